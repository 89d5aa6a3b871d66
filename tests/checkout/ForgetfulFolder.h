#pragma once

#include "ForgetfulDiskImage.h"
#include "base/os/ProgramInfo.h"
#include "base/settings/SettingsFile.h"
#include "core/settings/FirstRunSettings.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <unistd.h>

// A register folder as its first start left it, all of it on the disk, and the journal in
// which the forgetful disk keeps what a process in it synced. A test starts the process
// with environment(), kills it and calls rebuild().
// The test target defines TOVI_FORGETFUL_DISK (the library's path).
class ForgetfulFolder
{
public:
    // The first run's settings with `entries` written over them.
    bool create(const std::vector<SettingsFile::Entry>& entries)
    {
        if (!m_dir.isValid() || !m_journal.isValid() ||
            !QDir(m_dir.path()).mkpath(QStringLiteral("Protokolle")))
            return false;
        SettingsFile settings(ProgramInfo::forFolder(m_dir.path()));
        WriteDefaultSettings(settings);
        settings.IniWriteAll(entries);
        ::sync();
        return true;
    }

    QString path() const { return m_dir.path(); }

    // The environment under which a child's files go through the forgetful disk.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TOVI_FORGETFUL_DISK));
        environment.insert(QStringLiteral("TOVI_FORGET_ROOT"), m_dir.path());
        environment.insert(QStringLiteral("TOVI_FORGET_JOURNAL"), m_journal.path());
        return environment;
    }

    // After the kill: the folder as the disk holds it after a power cut.
    bool rebuild(QString* error) const
    {
        return ForgetfulDiskImage::rebuild(m_dir.path(), m_journal.path(), error);
    }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_journal;
};
