/*
 * Ties the in-memory IniDocument to a file on disk. Each read loads and decodes the whole file
 * again, and each write loads it, changes the document and replaces the file in one step, so no
 * settings are carried from one call to the next. An empty `iniFile` argument stands for the
 * program's own file, whose path is built on first use.
 */
#include "base/settings/SettingsFile.h"

#include "base/os/ByteOrderMark.h"
#include "base/os/Files.h"
#include "base/os/Windows1252.h"
#include "base/settings/IniWriteError.h"

#include <QFile>

SettingsFile::SettingsFile(ProgramInfo program) : m_program(std::move(program)) {}

QString SettingsFile::IniPath()
{
    if (m_path.isEmpty())
        m_path = m_program.pathOf(m_program.baseName + QStringLiteral(".ini"));
    return m_path;
}

QString SettingsFile::resolve(const QString& iniFile)
{
    return iniFile.isEmpty() ? IniPath() : iniFile;
}

std::optional<IniDocument> SettingsFile::load(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return IniDocument();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // A read that broke off counts as unreadable; taking the partial bytes would let the next
    // write drop the rest.
    if (file.error() != QFile::NoError)
        return std::nullopt;
    // Written back in the register's own Windows-1252, without the mark.
    return IniDocument(ByteOrderMark::decode(bytes));
}

IniDocument SettingsFile::snapshot(const QString& iniFile)
{
    // Unreadable and missing look alike here, so a write must start from load() instead.
    return load(resolve(iniFile)).value_or(IniDocument());
}

QString SettingsFile::IniRead(const QString& section, const QString& key,
                              const QString& defaultValue, const QString& iniFile)
{
    return snapshot(iniFile).read(section, key, defaultValue);
}

void SettingsFile::IniWrite(const QString& section, const QString& key, const QString& value,
                            const QString& iniFile)
{
    IniWriteAll({{section, key, value}}, iniFile);
}

void SettingsFile::IniWriteAll(const std::vector<Entry>& entries, const QString& iniFile)
{
    if (entries.empty())
        return;
    const QString path = resolve(iniFile);
    const Entry& first = entries.front();
    // A file that exists but cannot be read is never replaced: that would lose it.
    auto doc = load(path);
    if (!doc)
        throw IniWriteError(first.section, first.key, path);
    // A later entry for the same key replaces the line of an earlier one.
    for (const Entry& e : entries)
        doc->write(e.section, e.key, e.value, e.emptyLineAfter);
    if (!Files::replaceAtomically(path, Windows1252::encode(doc->text())))
        throw IniWriteError(first.section, first.key, path);
}

bool FileExists(const QString& path)
{
    return Files::fileExists(path);
}
