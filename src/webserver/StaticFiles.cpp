/*
 * Finds and reads pictures and style sheets from one flat folder. exists() and find() both rely on
 * pathOf(), so they apply the same rules for names, types, place and size. Nothing is cached: each
 * find() reads the disk again.
 */
#include "webserver/StaticFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
struct Type
{
    const char* extension;
    const char* contentType;
};
const Type kTypes[] = {
    {"png", "image/png"},     {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},   {"gif", "image/gif"},
    {"webp", "image/webp"},   {"ico", "image/x-icon"},
    {"svg", "image/svg+xml"}, {"css", "text/css; charset=utf-8"},
};
} // namespace

StaticFiles::StaticFiles(const QString& root) : m_folder(QDir(root).filePath(kFolder)) {}

std::optional<QString> StaticFiles::pathOf(const QString& name, QByteArray* contentType) const
{
    // Allows one dot and no slash: "logo.PNG" matches, "a.b.png" and ".png" do not.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_-]{0,63}"
                                                             "\\.([A-Za-z0-9]{1,5})$"));
    const auto match = plainName.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    const QString extension = match.captured(1).toLower();
    const Type* type = nullptr;
    for (const Type& t : kTypes)
        if (extension == QLatin1String(t.extension))
            type = &t;
    if (!type)
        return std::nullopt;
    // Canonical paths have their links resolved, so a link leading out of the folder fails the
    // comparison below. They are empty for what does not exist.
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    const QFileInfo file(QDir(m_folder).filePath(name));
    const QString real = file.canonicalFilePath();
    if (folder.isEmpty() || real.isEmpty() || QFileInfo(real).path() != folder)
        return std::nullopt;
    if (!QFileInfo(real).isFile() || QFileInfo(real).size() > kMaxFileBytes)
        return std::nullopt;
    if (contentType)
        *contentType = type->contentType;
    return real;
}

bool StaticFiles::exists(const QString& name) const
{
    return pathOf(name, nullptr).has_value();
}

std::optional<StaticFiles::File> StaticFiles::find(const QString& name) const
{
    File result;
    const auto path = pathOf(name, &result.contentType);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asks for one byte too many to notice a file that grew after pathOf() checked its size.
    result.bytes = file.read(kMaxFileBytes + 1);
    if (result.bytes.size() > kMaxFileBytes)
        return std::nullopt;
    return result;
}
