/*
 * Carries the section, key and path of a failed settings write and words them for the cashier.
 */
#include "base/settings/IniWriteError.h"

#include <QDir>

IniWriteError::IniWriteError(QString section, QString key, QString path)
    : std::runtime_error("settings write failed"), m_section(std::move(section)),
      m_key(std::move(key)), m_path(std::move(path))
{
}

QString IniWriteError::germanMessage() const
{
    // The three-argument arg() fills the places in one pass, so a "%1" inside the path stays text.
    return QStringLiteral("Die Einstellung \u201E%1\u201C (Abschnitt [%2]) konnte nicht in der "
                          "Datei\n%3\ngespeichert werden.\n\nDie Datei oder ihr Ordner ist "
                          "schreibgesch\u00FCtzt, der Datentr\u00E4ger ist voll oder die Datei "
                          "ist nicht lesbar.")
        .arg(m_key, m_section, QDir::toNativeSeparators(m_path));
}
