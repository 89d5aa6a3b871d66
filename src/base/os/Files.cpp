/*
 * Wraps simple file and folder queries in Qt calls and does the durable changes with POSIX calls,
 * which give access to errno and fsync(). replaceAtomically() writes a temporary file beside the
 * target and renames it over the target; temporaryName() builds that name and isTemporaryOf()
 * recognises it for removeLeftoverTemporaries(), so both must agree on its form. The durable
 * changes end in syncFolder(), because syncing a file does not make its folder entry durable.
 */
#include "base/os/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

bool isMarkedWritable(const QString& path)
{
    const QFileInfo file(path);
    if (file.exists() && !(file.permissions() & QFileDevice::WriteOwner))
        return false;
    const QFileInfo folder(file.absolutePath());
    return folder.isDir() && (folder.permissions() & QFileDevice::WriteOwner);
}

namespace {
const QLatin1String kTemporaryMark(".~");
constexpr int kTemporaryLetters = 6;

bool fail(int* error, int value)
{
    if (error)
        *error = value;
    return false;
}

QString temporaryName(const QString& path)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString name = path + kTemporaryMark;
    // sizeof counts the closing NUL, so 37 - 1 = 36 keeps the index within 0..35.
    for (int i = 0; i < kTemporaryLetters; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return name;
}

// For "a.ini", "a.ini.~k3x9q0" qualifies with 5 + 2 + 6 characters; "a.ini.~backup1" is one too
// long and is left alone.
bool isTemporaryOf(const QString& name, const QString& fileName)
{
    if (name.size() != fileName.size() + kTemporaryMark.size() + kTemporaryLetters ||
        !name.startsWith(fileName + kTemporaryMark))
        return false;
    for (const QChar c : QStringView(name).right(kTemporaryLetters))
        if (!(c.isDigit() || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write() may take fewer bytes than asked: after 4096 of 10000 the next round offers the
        // other 5904.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}
} // namespace

// Written here rather than with QSaveFile: the register must know the names of the
// temporary files to remove those a power cut leaves, and must see every sync's result.
bool replaceAtomically(const QString& givenPath, const QByteArray& bytes, int* error)
{
    if (error)
        *error = 0;
    // A link is followed: its target gets the new contents.
    const QFileInfo given(givenPath);
    // Renaming over the link itself would put a plain file in its place; the temporary file goes
    // beside the target, too.
    const QString path = given.isSymLink() ? given.symLinkTarget() : givenPath;
    if (!isMarkedWritable(path))
        return fail(error, 0);
    const QFileInfo existing(path);
    struct stat old
    {
    };
    const bool hadFile = ::stat(QFile::encodeName(path).constData(), &old) == 0;
    const QString temporary = temporaryName(path);
    const QByteArray tmp = QFile::encodeName(temporary);
    // The new file keeps the old one's permissions.
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(error, errno);
    // open() subjects 0666 to the umask, fchmod() does not, so a 0660 file stays 0660; 07777 cuts
    // off the file type bits.
    if (hadFile)
        ::fchmod(fd, old.st_mode & 07777);
    // The contents must be on the disk before the rename, or a power cut could leave the final
    // name with incomplete contents.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        // Saved first, because close() and unlink() may overwrite errno.
        const int e = errno;
        ::close(fd);
        ::unlink(tmp.constData());
        return fail(error, e);
    }
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(tmp.constData());
        return fail(error, e);
    }
    if (::rename(tmp.constData(), QFile::encodeName(path).constData()) != 0) {
        const int e = errno;
        ::unlink(tmp.constData());
        return fail(error, e);
    }
    // The rename is durable only once the folder entry is on the disk.
    syncFolder(existing.absolutePath());
    return true;
}

int removeLeftoverTemporaries(const QString& path)
{
    const QFileInfo file(path);
    const QDir folder = file.absoluteDir();
    const QString pattern = file.fileName() + kTemporaryMark + QStringLiteral("*");
    int removed = 0;
    // The wildcard only preselects; isTemporaryOf() decides. Hidden is needed for files whose own
    // name starts with a dot.
    for (const QString& name : folder.entryList({pattern}, QDir::Files | QDir::Hidden))
        if (isTemporaryOf(name, file.fileName()) && QFile::remove(folder.filePath(name)))
            ++removed;
    if (removed > 0)
        syncFolder(folder.path());
    return removed;
}

bool syncFolder(const QString& folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Works from the top down by recursion: with only /a present, /a/b/c makes b and syncs /a, then
// makes c and syncs /a/b.
bool createFolderDurably(const QString& path, int* error)
{
    if (error)
        *error = 0;
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    if (!QFileInfo(parent).isDir() && !createFolderDurably(parent, error))
        return false;
    // EEXIST is no failure yet: another process may have made the folder meanwhile, or a file
    // holds the name, which the check below reports as ENOTDIR.
    if (::mkdir(QFile::encodeName(info.absoluteFilePath()).constData(), 0777) != 0 &&
        errno != EEXIST)
        return fail(error, errno);
    if (!QFileInfo(path).isDir())
        return fail(error, ENOTDIR);
    syncFolder(parent);
    return true;
}

bool removeDurably(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        return false;
    // Synced even when the file was already gone, so that an earlier unsynced removal becomes
    // durable as well.
    return syncFolder(QFileInfo(path).absolutePath());
}

} // namespace Files
