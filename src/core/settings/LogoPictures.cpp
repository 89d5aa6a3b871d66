#include "core/settings/LogoPictures.h"

#include "base/os/Windows1252.h"
#include "base/settings/IniDocument.h"

#include <QDir>
#include <QImageReader>

namespace LogoPictures {

namespace {
// Whether a name comes back unchanged from the settings file (BONBild).
bool storable(const QString& name)
{
    IniDocument written;
    written.write(QStringLiteral("General"), QStringLiteral("BONBild"), name);
    const IniDocument read(Windows1252::decode(Windows1252::encode(written.text())));
    return read.read(QStringLiteral("General"), QStringLiteral("BONBild")) == name;
}
} // namespace

QString folder(const ProgramInfo& program, const QString& logoFolderSetting)
{
    return logoFolderSetting.isEmpty() ? program.folder : program.pathOf(logoFolderSetting);
}

QStringList names(const QString& folder)
{
    // Name filters of QDir match without regard to case unless told otherwise.
    QStringList all = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files,
                                             QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    all.removeIf([](const QString& name) { return !storable(name); });
    return all;
}

Picture loadFile(const QString& path, const QSize& fitInto)
{
    // The content decides, not the extension: a text file named "x.jpg" is no picture.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && fitInto.isValid() &&
        (size.width() > fitInto.width() || size.height() > fitInto.height()))
        reader.setScaledSize(size.scaled(fitInto, Qt::KeepAspectRatio).expandedTo({1, 1}));
    Picture picture;
    picture.image = reader.read();
    if (!picture.image.isNull())
        return picture;
    // Decoding needs the whole picture at four bytes a pixel (formats that cannot decode
    // scaled); beyond Qt's limit it is refused for its size, not for its content.
    const qint64 needed = qint64(size.width()) * size.height() * 4;
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    picture.problem = size.isValid() && limit > 0 && needed > limit ? Picture::Problem::TooLarge
                                                                    : Picture::Problem::Unreadable;
    return picture;
}

Picture load(const QString& folder, const QString& name, const QSize& fitInto)
{
    if (name.isEmpty())
        return {QImage(), Picture::Problem::Unreadable};
    return loadFile(QDir(folder).filePath(name), fitInto);
}

} // namespace LogoPictures
