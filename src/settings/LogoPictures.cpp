#include "settings/LogoPictures.h"

#include <QDir>
#include <QImageReader>

namespace LogoPictures {

QString folder(const ProgramInfo& program, const QString& logoFolderSetting)
{
    return logoFolderSetting.isEmpty() ? program.folder : program.pathOf(logoFolderSetting);
}

QStringList names(const QString& folder)
{
    // Name filters of QDir match without regard to case unless told otherwise.
    return QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files,
                                  QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
}

QImage load(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return QImage();
    // The content decides, not the extension: a text file named "x.jpg" is no picture.
    QImageReader reader(QDir(folder).filePath(name));
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

} // namespace LogoPictures
