/*
 * Takes the typed reading from the settings file it holds.
 */
#include "base/settings/RegisterFile.h"

#include "base/settings/RegisterSettings.h"

RegisterSettings RegisterFile::read()
{
    return RegisterSettings::read(m_file);
}
