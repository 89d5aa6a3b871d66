#pragma once

#include <QString>
#include <stdexcept>

// Raised when a setting could not be stored (read-only file or folder, full disk,
// unreadable file that must not be overwritten). The write is lost; the caller decides
// what to tell the cashier.
class IniWriteError : public std::runtime_error
{
public:
    IniWriteError(QString section, QString key, QString path);

    const QString& section() const { return m_section; }
    const QString& key() const { return m_key; }
    const QString& path() const { return m_path; }
    // A sentence for the cashier that names the setting and the file.
    QString germanMessage() const;

private:
    QString m_section;
    QString m_key;
    QString m_path;
};
