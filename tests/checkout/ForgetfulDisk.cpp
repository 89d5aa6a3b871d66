// A disk that forgets what was not synced, for power-cut tests (loaded with LD_PRELOAD).
//
// Killing a process keeps the page cache: everything it wrote survives, synced or not, so
// a kill alone cannot show a missing fsync. Loaded into the process under test, this file
// layer keeps a journal of what a real disk would hold after a power cut at any moment:
//
// - the contents of a file as of its last fsync/fdatasync (by inode and incarnation, so
//   that a reused inode number is a new file);
// - the entries of a folder (names to files, subfolders) as of the folder's last fsync.
//
// Everything present when the process starts counts as synced. After the kill, the test
// rebuilds the folder from the journal (ForgetfulDiskImage): a name that was created or
// renamed without its folder being synced is gone, a file whose data was never synced is
// empty. So the rebuilt folder really fails the test when any fsync of a file or of a folder
// is missing.
//
// Environment: TOVI_FORGET_ROOT, the folder to watch; TOVI_FORGET_JOURNAL, an empty folder
// for the journal. Without them the layer does nothing.
//
// Journal layout: content/<key> holds synced file contents; dirs/<hex of the folder's path
// below the root> lists a synced folder, one entry a line: "f\t<key>\t<name>" or
// "d\t-\t<name>". A file's key is its inode number and birth time, the same in every
// process, so that several processes on one folder (the register and its web server) can
// share one journal; where the file system keeps no birth time, the inode number and an
// incarnation count of this process. Each journal file is written under a temporary name
// of this process and renamed, so a kill never leaves half of one.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>

namespace {

struct State
{
    bool enabled = false;
    std::string root;
    std::string journal;
    std::unordered_map<ino_t, unsigned> incarnation;
    unsigned lastIncarnation = 0;
    std::mutex mutex;
};

State& state()
{
    static State s;
    return s;
}

// The real calls, straight to the kernel, so that the layer never sees its own files.
int realOpen(int dirfd, const char* path, int flags, mode_t mode)
{
    return int(::syscall(SYS_openat, dirfd, path, flags, mode));
}

bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::syscall(SYS_write, fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool readAll(int fd, std::string& out)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::syscall(SYS_read, fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(buffer, size_t(n));
    }
}

// Writes a journal file whole or not at all.
void putJournalFile(const std::string& name, const std::string& bytes)
{
    const std::string path = state().journal + "/" + name;
    const std::string temporary = path + "." + std::to_string(::getpid()) + ".part";
    const int fd =
        realOpen(AT_FDCWD, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const bool written = writeAll(fd, bytes);
    ::syscall(SYS_close, fd);
    if (written)
        ::syscall(SYS_renameat, AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str());
}

std::string hex(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "d-";
    for (const unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string keyOf(ino_t inode)
{
    const auto found = state().incarnation.find(inode);
    const unsigned incarnation = found == state().incarnation.end() ? 0 : found->second;
    return std::to_string(inode) + "-" + std::to_string(incarnation);
}

// The key of the file at `path` below `dirfd` (with AT_EMPTY_PATH: the descriptor itself).
std::string keyOf(int dirfd, const char* path, int flags, ino_t inode)
{
    struct statx sx
    {
    };
    if (::statx(dirfd, path, flags | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &sx) == 0 &&
        (sx.stx_mask & STATX_BTIME) && sx.stx_ino == inode)
        return std::to_string(inode) + "-b" + std::to_string(sx.stx_btime.tv_sec) + "." +
               std::to_string(sx.stx_btime.tv_nsec);
    return keyOf(inode);
}

// Where `path` lies below the root ("" for the root itself), or false when outside.
bool belowRoot(const std::string& path, std::string& relative)
{
    const std::string& root = state().root;
    if (path == root) {
        relative.clear();
        return true;
    }
    if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
        path[root.size()] == '/') {
        relative = path.substr(root.size() + 1);
        return true;
    }
    return false;
}

std::string pathOfDescriptor(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

void recordContent(int fd, ino_t inode)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // The descriptor may be write-only; a second one reads the same file.
    const int reader = realOpen(AT_FDCWD, link, O_RDONLY | O_CLOEXEC, 0);
    if (reader < 0)
        return;
    std::string bytes;
    const bool read = readAll(reader, bytes);
    ::syscall(SYS_close, reader);
    if (read)
        putJournalFile("content/" + keyOf(fd, "", AT_EMPTY_PATH, inode), bytes);
}

void recordFolder(const std::string& path, const std::string& relative)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return;
    std::string listing;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st
        {
        };
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            listing += "d\t-\t" + name + "\n";
        else if (S_ISREG(st.st_mode))
            listing +=
                "f\t" + keyOf(::dirfd(dir), entry->d_name, 0, st.st_ino) + "\t" + name + "\n";
    }
    ::closedir(dir);
    putJournalFile("dirs/" + hex(relative), listing);
}

// At the start everything on the disk counts as synced.
void recordTree(const std::string& path, const std::string& relative)
{
    recordFolder(path, relative);
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string child = path + "/" + name;
        struct stat st
        {
        };
        if (::lstat(child.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            recordTree(child, relative.empty() ? name : relative + "/" + name);
        } else if (S_ISREG(st.st_mode)) {
            const int fd = realOpen(AT_FDCWD, child.c_str(), O_RDONLY | O_CLOEXEC, 0);
            if (fd >= 0) {
                recordContent(fd, st.st_ino);
                ::syscall(SYS_close, fd);
            }
        }
    }
    ::closedir(dir);
}

__attribute__((constructor)) void start()
{
    const char* root = std::getenv("TOVI_FORGET_ROOT");
    const char* journal = std::getenv("TOVI_FORGET_JOURNAL");
    if (!root || !journal)
        return;
    char resolved[4096];
    if (!::realpath(root, resolved))
        return;
    State& s = state();
    s.root = resolved;
    s.journal = journal;
    ::mkdir((s.journal + "/content").c_str(), 0755);
    ::mkdir((s.journal + "/dirs").c_str(), 0755);
    recordTree(s.root, "");
    s.enabled = true;
}

// A file created by this call is a new incarnation of its inode number.
int trackedOpen(int dirfd, const char* path, int flags, mode_t mode)
{
    State& s = state();
    const bool tmpfile = (flags & O_TMPFILE) == O_TMPFILE;
    const bool mayCreate = s.enabled && ((flags & O_CREAT) || tmpfile);
    struct stat before
    {
    };
    const bool existed =
        mayCreate && !tmpfile && ::fstatat(dirfd, path, &before, AT_SYMLINK_NOFOLLOW) == 0;
    const int fd = realOpen(dirfd, path, flags, mode);
    if (fd < 0 || !mayCreate || existed)
        return fd;
    const int savedErrno = errno;
    struct stat st
    {
    };
    std::string relative;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && belowRoot(pathOfDescriptor(fd), relative)) {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.incarnation[st.st_ino] = ++s.lastIncarnation;
    }
    errno = savedErrno;
    return fd;
}

int trackedSync(int fd, long call)
{
    const int result = int(::syscall(call, fd));
    State& s = state();
    if (result != 0 || !s.enabled)
        return result;
    const int savedErrno = errno;
    std::string relative;
    const std::string path = pathOfDescriptor(fd);
    struct stat st
    {
    };
    if (belowRoot(path, relative) && ::fstat(fd, &st) == 0) {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (S_ISDIR(st.st_mode))
            recordFolder(path, relative);
        else if (S_ISREG(st.st_mode))
            recordContent(fd, st.st_ino);
    } else if (path.size() > 10 && path.compare(path.size() - 10, 10, " (deleted)") == 0 &&
               ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // An unnamed temporary file (O_TMPFILE) of the watched folder.
        std::string stripped = path.substr(0, path.size() - 10);
        stripped = stripped.substr(0, stripped.rfind('/'));
        if (belowRoot(stripped, relative)) {
            std::lock_guard<std::mutex> lock(s.mutex);
            recordContent(fd, st.st_ino);
        }
    }
    errno = savedErrno;
    return result;
}

mode_t modeArgument(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return trackedOpen(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return trackedOpen(AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return trackedOpen(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return trackedOpen(dirfd, path, flags, mode);
}

// The variants that fortified builds call.
int __open_2(const char* path, int flags)
{
    return trackedOpen(AT_FDCWD, path, flags, 0);
}

int __open64_2(const char* path, int flags)
{
    return trackedOpen(AT_FDCWD, path, flags, 0);
}

int __openat_2(int dirfd, const char* path, int flags)
{
    return trackedOpen(dirfd, path, flags, 0);
}

int __openat64_2(int dirfd, const char* path, int flags)
{
    return trackedOpen(dirfd, path, flags, 0);
}

int creat(const char* path, mode_t mode)
{
    return trackedOpen(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

int creat64(const char* path, mode_t mode)
{
    return trackedOpen(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

int fsync(int fd)
{
    return trackedSync(fd, SYS_fsync);
}

int fdatasync(int fd)
{
    return trackedSync(fd, SYS_fdatasync);
}

} // extern "C"
