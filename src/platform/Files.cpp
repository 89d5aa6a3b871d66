/*
 * Wraps file and folder work in calls that answer with false or a null string on failure.
 * Replacing a file checks the permission bits first, then writes a temporary file and renames it
 * over the target.
 */
#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <fcntl.h>
#include <unistd.h>

namespace Files {

bool folderExists(const QString& path)
{
    return QFileInfo(path).isDir();
}

bool createFolder(const QString& path)
{
    return QDir().mkpath(path);
}

bool fileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

QString firstMatch(const QString& folder, const QString& pattern)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({pattern}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    return names.isEmpty() ? QString() : names.first();
}

bool deleteFile(const QString& path)
{
    return QFile::remove(path);
}

// Reads the owner's write bits without trying a write. A file that does not exist yet passes if
// its folder does.
bool isMarkedWritable(const QString& path)
{
    const QFileInfo file(path);
    if (file.exists() && !(file.permissions() & QFileDevice::WriteOwner))
        return false;
    const QFileInfo folder(file.absolutePath());
    return folder.isDir() && (folder.permissions() & QFileDevice::WriteOwner);
}

bool replaceAtomically(const QString& path, const QByteArray& bytes)
{
    if (!isMarkedWritable(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    // The bytes must be on the disk before commit() renames, or a power loss could leave the new
    // name on incomplete content. Any return before commit() leaves the old file as it was.
    if (::fsync(file.handle()) != 0)
        return false;
    if (!file.commit())
        return false;
    // The rename is durable only once the folder entry is on the disk.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

} // namespace Files
