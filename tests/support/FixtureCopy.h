#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Copies a folder of tests/fixtures (by name, e.g. "festival") into `to`, so that a test
// may change or add files without touching the committed fixture.
inline void copyFixture(const QString& name, const QString& to)
{
    const QString from = qEnvironmentVariable("TOVI_TEST_FIXTURES") + u'/' + name;
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
}
