#include "platform/system/FileLock.h"
#include "platform/system/FileLockError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The locks this program holds, by lock file, with the count of their
// owners: a second owner of the same file shares the lock, and the last one
// to let go drops it.
struct Held {
    int fd = -1;
    int owners = 0;
    pid_t process = 0; // a child made by fork has the table, not the locks
};
thread_local int t_lockError = 0;

std::map<std::string, Held>& HeldLocks() {
    static std::map<std::string, Held> held;
    return held;
}

LockHolder ReadHolder(int fd) {
    char buffer[1024];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    return n > 0 ? ParseLockHolder(std::string_view(buffer, static_cast<std::size_t>(n))) : LockHolder{};
}

// The name itself, not what a link there points at: a link put in place of
// the lock file must not pass for it.
bool SameFile(int fd, const std::filesystem::path& path) {
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Only a plain file with no other name may be a lock file: the holder's
// lines are written into it, and a hard link to a file of the user's would
// have that file truncated.
bool IsLockFile(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_nlink == 1;
}

// Whoever may write the folder may take the lock: a lock file that a second
// user could not open for writing would leave that user's program unable to
// see it taken. Readable by all, so that the holder's name can be shown.
mode_t LockFileMode(const std::filesystem::path& lockFile) {
    mode_t mode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    struct stat folder;
    const std::filesystem::path parent = lockFile.has_parent_path() ? lockFile.parent_path() : ".";
    if (::stat(parent.c_str(), &folder) == 0) {
        if (folder.st_mode & S_IWGRP) mode |= S_IWGRP;
        if (folder.st_mode & S_IWOTH) mode |= S_IWOTH;
    }
    return mode;
}

// Whether another program holds the lock of a file this user can only
// read (a lock file made by another user, or by an older program that
// made it for its owner alone): a conflicting lock is seen through a
// descriptor open for reading.
bool HeldByAnother(int fd) {
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// The lock file exists and this user cannot open it for writing: held
// elsewhere, or removed (kTaken: to be made again) when no one holds it.
FileLock::Result TakeFromAnotherUser(const std::filesystem::path& lockFile, LockHolder* holder) {
    const int fd = ::open(lockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Not even readable: whether it is held cannot be known.
        t_lockError = errno;
        std::fprintf(stderr, "kestrane: %s: %s\n", lockFile.c_str(), std::strerror(t_lockError));
        return t_lockError == ELOOP ? FileLock::Result::kUnsafe : FileLock::Result::kFailed;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !IsLockFile(opened)) {
        ::close(fd);
        return FileLock::Result::kUnsafe;
    }
    if (HeldByAnother(fd)) {
        if (holder) *holder = ReadHolder(fd);
        ::close(fd);
        return FileLock::Result::kHeldElsewhere;
    }
    // Left behind. A read lock keeps its owner's program, should it come
    // back now, from taking it while it is removed: that program then
    // finds it held and its name gone, and takes the new one.
    struct flock shared = {};
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &shared) != 0) {
        if (holder) *holder = ReadHolder(fd);
        ::close(fd);
        return FileLock::Result::kHeldElsewhere;
    }
    const bool removed = SameFile(fd, lockFile) && ::unlink(lockFile.c_str()) == 0;
    const int error = errno;
    ::close(fd);
    if (removed) return FileLock::Result::kTaken;
    // A folder whose files only their owners may remove (the sticky bit).
    t_lockError = error;
    std::fprintf(stderr, "kestrane: %s: %s\n", lockFile.c_str(), std::strerror(error));
    return FileLock::Result::kFailed;
}

} // namespace

LockHolder ParseLockHolder(std::string_view text) {
    auto line = [&text]() {
        const std::size_t end = text.find('\n');
        const std::string_view first = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        return first;
    };
    // A name that is no name (a control character, an absurd length) is
    // not shown to the user.
    auto printable = [](std::string_view s) {
        constexpr std::size_t kLongest = 255;
        if (s.size() > kLongest) return std::string();
        for (unsigned char c : s)
            if (c < 0x20 || c == 0x7F) return std::string();
        return std::string(s);
    };
    LockHolder holder;
    holder.user = printable(line());
    holder.host = printable(line());
    const std::string_view pid = line();
    long value = 0;
    bool digits = !pid.empty() && pid.size() <= 10;
    for (char c : pid)
        digits = digits && c >= '0' && c <= '9';
    if (digits)
        for (char c : pid)
            value = value * 10 + (c - '0');
    holder.pid = digits ? value : 0;
    return holder;
}

std::filesystem::path FileLock::LockFileOf(const std::filesystem::path& file) {
    return file.parent_path() / ("." + file.filename().string() + "-verrou");
}

LockHolder FileLock::Self() {
    LockHolder self;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) self.user = pw->pw_name;
    if (self.user.empty())
        if (const char* user = std::getenv("USER")) self.user = user;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) self.host = host;
    self.pid = static_cast<long>(::getpid());
    return self;
}

int LastLockError() {
    return t_lockError;
}

FileLock::~FileLock() {
    Release();
}

FileLock::Result FileLock::Take(const std::filesystem::path& file, LockHolder* holder) {
    if (IsHeld() && m_file == file) return Result::kTaken;
    Release();
    t_lockError = 0;
    const std::filesystem::path lockFile = LockFileOf(file);
    auto& held = HeldLocks();
    if (auto it = held.find(lockFile.string()); it != held.end()) {
        if (it->second.process == ::getpid()) {
            ++it->second.owners;
            m_file = file;
            return Result::kTaken;
        }
        // Inherited through fork: the lock is the parent's. Closing this
        // copy of its descriptor leaves the parent's lock as it is.
        ::close(it->second.fd);
        held.erase(it);
    }
    // A holder that lets go removes the lock file: the file locked must be
    // the one that still bears the name, else the lock is taken again.
    constexpr int kTries = 8;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // Opened without following a link and without waiting on a pipe;
        // created only where nothing bears the name, so that nothing else is
        // ever truncated or written.
        constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        struct stat named;
        if (::lstat(lockFile.c_str(), &named) == 0 && !IsLockFile(named)) {
            std::fprintf(stderr, "kestrane: %s: not a plain lock file, left alone\n", lockFile.c_str());
            return Result::kUnsafe;
        }
        int fd = ::open(lockFile.c_str(), kFlags);
        if (fd < 0 && errno == EACCES) {
            // Another user's lock file: held, or left by a program that
            // ended without removing it.
            const Result seen = TakeFromAnotherUser(lockFile, holder);
            if (seen == Result::kTaken) continue; // the stale file is gone: made anew
            return seen;
        }
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(lockFile.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
            if (fd < 0 && errno == EEXIST) continue; // another program made it first
            // The mode asked at creation passes through the user's mask.
            if (fd >= 0 && ::fchmod(fd, LockFileMode(lockFile)) != 0)
                std::fprintf(stderr, "kestrane: %s: %s\n", lockFile.c_str(), std::strerror(errno));
        }
        if (fd < 0) {
            const int error = errno;
            std::fprintf(stderr, "kestrane: %s: %s\n", lockFile.c_str(), std::strerror(error));
            t_lockError = error;
            return error == ELOOP ? Result::kUnsafe : Result::kFailed;
        }
        struct stat opened;
        if (::fstat(fd, &opened) != 0 || !IsLockFile(opened)) {
            std::fprintf(stderr, "kestrane: %s: not a plain lock file, left alone\n", lockFile.c_str());
            ::close(fd);
            return Result::kUnsafe;
        }
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
            const int error = errno;
            if (error == EAGAIN || error == EACCES) {
                if (holder) *holder = ReadHolder(fd);
                ::close(fd);
                return Result::kHeldElsewhere;
            }
            std::fprintf(stderr, "kestrane: %s: %s\n", lockFile.c_str(), std::strerror(error));
            ::close(fd);
            t_lockError = error;
            return Result::kFailed;
        }
        if (!SameFile(fd, lockFile)) {
            ::close(fd);
            continue;
        }
        const LockHolder self = Self();
        const std::string text = self.user + "\n" + self.host + "\n" + std::to_string(self.pid) + "\n";
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) < 0)
            std::fprintf(stderr, "kestrane: %s: %s\n", lockFile.c_str(), std::strerror(errno));
        held[lockFile.string()] = Held{fd, 1, ::getpid()};
        m_file = file;
        return Result::kTaken;
    }
    t_lockError = EAGAIN;
    return Result::kFailed;
}


void FileLock::Release() {
    if (!IsHeld()) return;
    const std::filesystem::path lockFile = LockFileOf(m_file);
    m_file.clear();
    auto& held = HeldLocks();
    auto it = held.find(lockFile.string());
    if (it == held.end() || it->second.process != ::getpid() || --it->second.owners > 0) return;
    // Removed while still locked, so that no one takes a file about to go.
    if (SameFile(it->second.fd, lockFile)) ::unlink(lockFile.c_str());
    ::close(it->second.fd);
    held.erase(it);
}

} // namespace platform
