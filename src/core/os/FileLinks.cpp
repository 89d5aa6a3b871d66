/*
 * Moves and duplicates files through hard links, and falls back to a synced copy or a checked
 * rename where link() reports that none can be made. moveRaw works on raw bytes so that
 * moveUnreadableNames can move names a QString cannot carry. addName pairs with sameFile, which
 * recognises a link by its inode and a copy by size, time and content.
 */
#include "core/os/FileLinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace FileLinks {

namespace {
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Where the file system has no hard links (FAT on a USB stick): a copy, synced, carrying
// the original's modification time so that sameFile() recognises it.
bool copyWithTime(const QString& from, const QString& to)
{
    struct stat st
    {
    };
    if (::stat(native(from).constData(), &st) != 0)
        return false;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    // O_EXCL makes an existing target fail here, so the unlink below can only hit a file this call
    // created.
    const int fd = ::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // The times are set after the write, which would change them again, and before fsync, so that
    // both are synced together.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ok = ok && ::futimens(fd, times) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok)
        ::unlink(native(to).constData());
    return ok;
}

// EEXIST is deliberately not among these: a taken name must stay a failure and not lead to the
// fallback.
bool noLinksHere(int error)
{
    return error == EPERM || error == EXDEV || error == ENOTSUP || error == EMLINK;
}

bool moveRaw(const QByteArray& f, const QByteArray& t)
{
    if (::link(f.constData(), t.constData()) == 0)
        return ::unlink(f.constData()) == 0;
    if (!noLinksHere(errno))
        return false;
    // Without links a rename is the only move; it must not replace what is there.
    struct stat st
    {
    };
    // Only ENOENT means the name is free. lstat does not follow links, so a dangling symbolic link
    // counts as taken too.
    if (::lstat(t.constData(), &st) == 0 || errno != ENOENT)
        return false;
    return ::rename(f.constData(), t.constData()) == 0;
}
} // namespace

bool addName(const QString& from, const QString& to)
{
    if (::link(native(from).constData(), native(to).constData()) == 0)
        return true;
    return noLinksHere(errno) && copyWithTime(from, to);
}

bool moveWithoutReplacing(const QString& from, const QString& to)
{
    return moveRaw(native(from), native(to));
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    if (::stat(native(a).constData(), &sa) != 0 || ::stat(native(b).constData(), &sb) != 0)
        return false;
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino)
        return true;
    // Size and time come first, so contents are read only for likely copies.
    if (sa.st_size != sb.st_size || sa.st_mtim.tv_sec != sb.st_mtim.tv_sec ||
        sa.st_mtim.tv_nsec != sb.st_mtim.tv_nsec)
        return false;
    QFile fa(a);
    QFile fb(b);
    return fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) &&
           fa.readAll() == fb.readAll();
}

QStringList moveUnreadableNames(const QString& folder, const QString& toFolder,
                                const QString& prefix)
{
    QStringList given;
    const QByteArray from = native(folder);
    DIR* dir = ::opendir(from.constData());
    if (!dir)
        return given;
    // Names are collected before the first move, so the folder does not change while readdir walks
    // it.
    std::vector<QByteArray> unreadable;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.') || !name.toLower().endsWith(".txt"))
            continue;
        // Bytes that are not UTF-8 do not survive the round trip: a lone E4 comes back as EF BF
        // BD.
        if (native(QFile::decodeName(name)) != name)
            unreadable.push_back(name);
    }
    ::closedir(dir);
    if (unreadable.empty() || !QDir().mkpath(toFolder))
        return given;
    for (const QByteArray& name : unreadable) {
        // With 1 and 2 taken the file gets 3; if no number up to 999 is free, it stays where it
        // is.
        for (int n = 1; n < 1000; ++n) {
            const QString target =
                QDir(toFolder).filePath(QStringLiteral("%1 %2.txt").arg(prefix).arg(n));
            if (moveRaw(from + '/' + name, native(target))) {
                given << QFileInfo(target).fileName();
                break;
            }
            // The move failed although the name is free, so a higher number would not help.
            // exists() follows links, hence the second test for a dangling one.
            if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
                break;
        }
    }
    return given;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace FileLinks
