// One program at a time on a file: an advisory lock (fcntl, on a small lock
// file beside it) that says who holds it.
//
// The lock is an open-file-description lock: the system drops it when the
// program ends, however it ends, so a program that dies leaves nothing that
// keeps the file closed. The lock file holds the user, the machine and the
// process id of the holder, for the message of a program that finds the
// file taken; its holder removes it when it lets go. Within one program the
// same file may be taken by several owners, who share the one lock.
// User-interface thread only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Who holds a file's lock, as its lock file says.
struct LockHolder {
    std::string user;
    std::string host;
    long pid = 0;
};

// What a lock file says of its holder: the user, the machine and the
// process id, a line each; what is missing or damaged stays empty (0).
LockHolder ParseLockHolder(std::string_view text);

class FileLock {
public:
    enum class Result {
        kTaken,         // this program holds the file now
        kHeldElsewhere, // another program holds it; holder says who
        kFailed,        // no lock can be taken there (a folder that cannot be written)
        kUnsafe,        // the lock file's name is something else's (a link, a folder, a
                        // file with other names): left as it is, no lock taken
    };

    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Takes the lock of file (which need not exist yet), letting go of the
    // one held before. holder, when given, learns who holds it on
    // kHeldElsewhere.
    Result Take(const std::filesystem::path& file, LockHolder* holder = nullptr);
    void Release();
    bool IsHeld() const { return !m_file.empty(); }
    // The file held; empty when none.
    const std::filesystem::path& File() const { return m_file; }

    // The lock file of file: ".<name>-verrou" beside it.
    static std::filesystem::path LockFileOf(const std::filesystem::path& file);
    // This program's user and machine.
    static LockHolder Self();

private:
    std::filesystem::path m_file;
};

} // namespace platform
