/*
 * Passes the held settings file to RegisterSettings::read and returns its result.
 */
#include "settings/RegisterFile.h"

#include "settings/RegisterSettings.h"

RegisterSettings RegisterFile::read()
{
    return RegisterSettings::read(m_file);
}
