/*
 * Chooses the register's name, taking the trimmed setting first, then the folder name, then the
 * program's base name, and can reduce a name to a usable folder name.
 */
#include "core/settings/RegisterName.h"

#include "base/settings/IniDocument.h"
#include "base/settings/RegisterSettings.h"
#include "base/settings/SettingsSchema.h"

#include <QDir>
#include <QFileInfo>

QString RegisterName::of(const IniDocument& settings, const ProgramInfo& program)
{
    return of(RegisterSettings::read(settings, program), program);
}

QString RegisterName::of(const RegisterSettings& settings, const ProgramInfo& program)
{
    const QString stored = settings.registerName.trimmed();
    if (!stored.isEmpty())
        return stored;
    // cleanPath() drops a trailing slash, which would make fileName() empty; for a root folder it
    // stays empty and baseName steps in.
    const QString folder = QFileInfo(QDir::cleanPath(program.folder)).fileName();
    return folder.isEmpty() ? program.baseName : folder;
}

QString RegisterName::asFolderName(const QString& name)
{
    QString out;
    for (const QChar c : name.trimmed()) {
        const bool unsafe = c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':' ||
                            c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
                            c == u'|' || c == u'\x7F';
        out += unsafe ? QChar(u'_') : c;
    }
    // Replacing the first dot is enough: ".." becomes "_.".
    while (out.startsWith(u'.'))
        out[0] = u'_';
    if (out.isEmpty())
        out = QStringLiteral("Kasse");
    return out.left(60);
}
