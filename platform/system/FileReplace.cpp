#include "platform/system/FileReplace.h"

#include "platform/system/Processes.h"

#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The name mkstemp completes: ".<name>.<process id>." and six letters or
// digits. The process id tells a later opening whether the writer may still
// be at work; temporaries of older versions carry none.
constexpr std::size_t kUniqueChars = 6;
std::string TemporaryPattern(const std::filesystem::path& file) {
    return (file.parent_path() / ("." + file.filename().string() + "." + std::to_string(::getpid()) + "." +
                                  std::string(kUniqueChars, 'X')))
        .string();
}

bool IsUniquePart(std::string_view part) {
    if (part.size() != kUniqueChars) return false;
    for (char c : part)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// pid, when given, receives the writer's process id (0 for a temporary
// that carries none).
bool IsTemporaryOf(const std::string& name, const std::string& prefix, long* pid = nullptr) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    if (IsUniquePart(rest)) {
        if (pid) *pid = 0;
        return true;
    }
    const std::size_t dot = rest.find('.');
    constexpr std::size_t kMostDigits = 10;
    if (dot == std::string_view::npos || dot == 0 || dot > kMostDigits || !IsUniquePart(rest.substr(dot + 1)))
        return false;
    long writer = 0;
    for (char c : rest.substr(0, dot)) {
        if (c < '0' || c > '9') return false;
        writer = writer * 10 + (c - '0');
    }
    if (pid) *pid = writer;
    return true;
}

// A temporary that nobody can be writing: its writer is gone (or is this
// program, which writes none while it opens a file).
bool WriterIsGone(long pid) {
    return pid <= 0 || pid == static_cast<long>(::getpid()) || !IsProcessAlive(static_cast<pid_t>(pid));
}

} // namespace

void RemoveStrayTemporaries(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    const std::string prefix = "." + file.filename().string() + ".";
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        long pid = 0;
        if (!IsTemporaryOf(name, prefix, &pid) || !WriterIsGone(pid)) continue;
        std::error_code kind;
        if (it->is_regular_file(kind) && !it->is_symlink(kind)) fs::remove(it->path(), kind);
    }
}

std::filesystem::path WrittenPath(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(file, ec)) return file;
    const std::filesystem::path target = std::filesystem::weakly_canonical(file, ec);
    return ec ? file : target;
}

bool IsReadOnlyFile(const std::filesystem::path& file) {
    struct stat st;
    // The mode, not access(): a program run as root may write anything.
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

void ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes,
                         const std::function<void(std::size_t)>& progress,
                         const std::function<void()>& beforeReplace) {
    ReplaceFileContents(
        file, [bytes](const ByteSink& write) { write(bytes); }, progress, beforeReplace);
}

namespace {

void WriteAll(int fd, std::string_view bytes, off_t at, const std::string& name) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("writing " + name);
        }
        done += static_cast<std::size_t>(n);
    }
}

// The bytes of a temporary written to it by a thread of their own, stretch
// after stretch, while the caller makes the next ones: a large site's
// records are made and its pages go to the disk at the same time, where one
// after the other they took as long again. A file of less than a stretch is
// written by the caller at the end, with no thread. The thread's first
// failure comes back to the caller at its next stretch or at the end, as
// the caller's own write would have failed.
class StretchWriter {
public:
    StretchWriter(int fd, off_t start, const std::string& name) : m_fd(fd), m_start(start), m_name(name) {}
    StretchWriter(const StretchWriter&) = delete;
    StretchWriter& operator=(const StretchWriter&) = delete;
    // A caller that failed leaves without what it handed over being written.
    ~StretchWriter() {
        {
            const std::lock_guard lock(m_mutex);
            m_dropping = true;
        }
        Stop();
    }

    void Write(std::string_view bytes) {
        while (!bytes.empty()) {
            if (m_filling.capacity() < kStretch) m_filling.reserve(kStretch);
            const std::size_t n = std::min(bytes.size(), kStretch - m_filling.size());
            m_filling.append(bytes.data(), n);
            bytes.remove_prefix(n);
            m_made += n;
            if (m_filling.size() == kStretch) HandOver();
        }
    }

    // Every byte in the file, or the failure that kept one out.
    void Finish() {
        if (!m_thread.joinable()) return Throw(WriteOut(m_filling));
        if (!m_filling.empty()) HandOver();
        Stop();
        Throw(m_error);
    }

    std::size_t Made() const { return m_made; }

private:
    // Stretches handed over and not yet written: the memory a save holds.
    static constexpr std::size_t kStretch = std::size_t{1} << 20, kQueued = 4;
    // The disk starts on each finished stretch of this size while the rest
    // is still being written, so that the final flush finds little left to
    // do. Only a hint: the flush after is what makes the file durable.
    static constexpr std::size_t kWriteBack = 4 * 1024 * 1024;

    void HandOver() {
        if (!m_alone && !m_thread.joinable()) {
            try {
                m_thread = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                // No thread to be had: the caller writes its stretches itself.
                m_alone = true;
            }
        }
        if (m_alone) {
            const int error = WriteOut(m_filling);
            m_filling.clear();
            return Throw(error);
        }
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_queue.size() < kQueued || m_error; });
        const int error = m_error;
        if (!error) {
            m_queue.push_back(std::move(m_filling));
            m_ready.notify_one();
        }
        m_filling = m_spare.empty() ? std::string() : std::move(m_spare.back());
        if (!m_spare.empty()) m_spare.pop_back();
        m_filling.clear();
        lock.unlock();
        Throw(error);
    }

    void Run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_ready.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
            if (m_queue.empty()) return;
            std::string stretch = std::move(m_queue.front());
            m_queue.pop_front();
            const bool skip = m_error || m_dropping;
            lock.unlock();
            const int error = skip ? 0 : WriteOut(stretch);
            lock.lock();
            if (error && !m_error) m_error = error;
            stretch.clear();
            m_spare.push_back(std::move(stretch));
            m_room.notify_one();
        }
    }

    // The bytes at the end of what is written; the system's error number,
    // 0 when they are all there.
    int WriteOut(std::string_view bytes) {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done,
                                       m_start + static_cast<off_t>(m_written));
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            done += static_cast<std::size_t>(n);
            m_written += static_cast<std::size_t>(n);
        }
        if (m_written - m_handedToDisk >= kWriteBack) {
            ::sync_file_range(m_fd, m_start + static_cast<off_t>(m_handedToDisk),
                              static_cast<off_t>(m_written - m_handedToDisk), SYNC_FILE_RANGE_WRITE);
            m_handedToDisk = m_written;
        }
        return 0;
    }

    void Stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_ready.notify_one();
        if (m_thread.joinable()) m_thread.join();
    }

    void Throw(int error) const {
        if (!error) return;
        errno = error;
        Fail("writing " + m_name);
    }

    const int m_fd;
    const off_t m_start;
    const std::string& m_name;
    std::string m_filling;
    std::size_t m_made = 0;
    // The thread's own: what is in the file, and handed to the disk.
    std::size_t m_written = 0, m_handedToDisk = 0;
    std::mutex m_mutex;
    std::condition_variable m_ready, m_room;
    std::deque<std::string> m_queue;
    std::vector<std::string> m_spare;
    bool m_stopping = false, m_dropping = false, m_alone = false;
    int m_error = 0;
    std::thread m_thread;
};

// A new temporary beside target, opened for writing.
int NewTemporary(const std::filesystem::path& target, std::string& temporary) {
    temporary = TemporaryPattern(target);
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) Fail("creating a file beside " + target.string());
    return fd;
}

// What goes first in a temporary, made once the rest is written: headSize
// bytes are left for it ahead of the rest.
struct LateHead {
    std::size_t headSize = 0;
    const std::string* head = nullptr; // made by the time the rest is written
};

// The beginning written in the room left for it. Of another size, it goes
// to a new temporary with a copy of the rest, which takes the place of the
// first one (fd and temporary then name it).
void WriteLateHead(const std::filesystem::path& target, const LateHead& late, int& fd, std::string& temporary,
                   std::size_t restSize) {
    const std::string& head = *late.head;
    if (head.size() == late.headSize) return WriteAll(fd, head, 0, temporary);
    std::string other;
    const int out = NewTemporary(target, other);
    try {
        WriteAll(out, head, 0, other);
        char buffer[64 * 1024];
        for (std::size_t done = 0; done < restSize;) {
            const ssize_t n = ::pread(fd, buffer, std::min(sizeof buffer, restSize - done),
                                      static_cast<off_t>(late.headSize + done));
            if (n < 0 && errno == EINTR) continue;
            if (n == 0) errno = EIO; // the rest is shorter than was written
            if (n <= 0) Fail("reading " + temporary);
            WriteAll(out, std::string_view(buffer, static_cast<std::size_t>(n)),
                     static_cast<off_t>(head.size() + done), other);
            done += static_cast<std::size_t>(n);
        }
    } catch (...) {
        ::close(out);
        ::unlink(other.c_str());
        throw;
    }
    ::close(fd);
    ::unlink(temporary.c_str());
    fd = out;
    temporary = std::move(other);
}

// Writes the contents to a new temporary beside target, flushed and with the
// rights target has (or the usual ones for a new file), and answers its
// name; on failure nothing is left behind.
std::string WriteTemporary(const std::filesystem::path& target,
                           const std::function<void(const ByteSink&)>& produce,
                           const std::function<void(std::size_t)>& progress, const LateHead* late = nullptr) {
    if (IsReadOnlyFile(target)) {
        errno = EACCES;
        Fail("fichier en lecture seule " + target.string());
    }
    struct stat old;
    const bool existed = ::stat(target.c_str(), &old) == 0;
    std::string temporary;
    int fd = NewTemporary(target, temporary);
    bool open = true;
    try {
        // The rest goes behind the room left for the beginning.
        const std::size_t start = late ? late->headSize : 0;
        std::size_t written = 0;
        {
            StretchWriter writer(fd, static_cast<off_t>(start), temporary);
            // Told block by block, as a large piece is taken.
            const ByteSink write = [&](std::string_view bytes) {
                constexpr std::size_t kBlock = 64 * 1024;
                while (!bytes.empty()) {
                    const std::size_t n = std::min(kBlock, bytes.size());
                    writer.Write(bytes.substr(0, n));
                    bytes.remove_prefix(n);
                    if (progress) progress(writer.Made());
                }
            };
            produce(write);
            writer.Finish();
            written = writer.Made();
        }
        if (late) WriteLateHead(target, *late, fd, temporary, written);
        if (::fsync(fd) != 0) Fail("flushing " + temporary);
        // mkstemp makes the file private: a replaced file keeps its rights,
        // a new one gets the usual ones.
        mode_t mode = old.st_mode & 07777;
        if (!existed) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd, mode);
        open = false;
        if (::close(fd) != 0) Fail("closing " + temporary);
    } catch (...) {
        if (open) ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    return temporary;
}

// The renames of a folder reach the disk only with the folder itself.
void FlushFolder(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void ReplaceFileContents(const std::filesystem::path& file,
                         const std::function<void(const ByteSink&)>& produce,
                         const std::function<void(std::size_t)>& progress,
                         const std::function<void()>& beforeReplace) {
    const std::filesystem::path target = WrittenPath(file);
    const std::string temporary = WriteTemporary(target, produce, progress);
    try {
        if (beforeReplace) beforeReplace();
        if (std::rename(temporary.c_str(), target.c_str()) != 0) Fail("replacing " + target.string());
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

void ReplaceFileContentsHeadLast(const std::filesystem::path& file, std::size_t headSize,
                                 const std::function<std::string(const ByteSink&)>& produce) {
    const std::filesystem::path target = WrittenPath(file);
    std::string head;
    const LateHead late{headSize, &head};
    const std::string temporary = WriteTemporary(
        target, [&](const ByteSink& sink) { head = produce(sink); }, {}, &late);
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        Fail("replacing " + target.string());
    }
}

namespace {

// Copies source into the new file out, flushed, with the source's rights.
void CopyInto(const std::filesystem::path& source, int out, const std::string& outName) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) Fail("reading " + source.string());
    try {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                Fail("reading " + source.string());
            }
            if (n == 0) break;
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
                if (w < 0) {
                    if (errno == EINTR) continue;
                    Fail("writing " + outName);
                }
                done += w;
            }
        }
        struct stat st;
        if (::fstat(in, &st) == 0) ::fchmod(out, st.st_mode & 07777);
        if (::fsync(out) != 0) Fail("flushing " + outName);
    } catch (...) {
        ::close(in);
        throw;
    }
    ::close(in);
}

} // namespace

namespace {

// The present contents of file under a temporary name beside backup, to be
// renamed over it: a second name for the old file costs nothing and cannot
// fill the disk; where the file system has no links, a copy.
std::string PrepareBackup(const std::filesystem::path& file, const std::filesystem::path& backup) {
    const std::filesystem::path source = WrittenPath(file);
    std::string temporary = TemporaryPattern(backup);
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) Fail("creating a file beside " + backup.string());
    try {
        bool linked = false;
        if (::unlink(temporary.c_str()) == 0 && ::link(source.c_str(), temporary.c_str()) == 0) {
            linked = true;
        } else {
            ::close(fd);
            fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) Fail("creating " + temporary);
            CopyInto(source, fd, temporary);
        }
        const int closing = fd;
        fd = -1;
        if (::close(closing) != 0 && !linked) Fail("closing " + temporary);
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    return temporary;
}

} // namespace

void KeepBackup(const std::filesystem::path& file, const std::filesystem::path& backup) {
    const std::string temporary = PrepareBackup(file, backup);
    if (std::rename(temporary.c_str(), backup.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        Fail("replacing " + backup.string());
    }
}

bool WriteFileReplacing(const std::filesystem::path& file, std::string_view bytes) {
    try {
        ReplaceFileContents(file, bytes);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace platform

namespace platform {

std::filesystem::path ReplaceNoteOf(const std::filesystem::path& file) {
    const std::filesystem::path target = WrittenPath(file);
    return target.parent_path() / ("." + target.filename().string() + ".ensemble");
}

void ReplaceFileSet(const std::vector<FileInSet>& files, const ReplaceWatcher& watch,
                    std::size_t* failedIndex, bool* committed) {
    if (committed) *committed = false;
    if (files.empty()) return;
    std::vector<std::filesystem::path> targets;
    std::vector<std::string> temporaries;
    // The old files under temporary names beside their backups, with the
    // backup each replaces.
    std::vector<std::pair<std::string, std::filesystem::path>> backups;
    auto dropTemporaries = [&] {
        for (const std::string& t : temporaries)
            ::unlink(t.c_str());
        for (const auto& b : backups)
            ::unlink(b.first.c_str());
    };
    std::size_t step = 0;
    try {
        for (; step < files.size(); ++step) {
            targets.push_back(WrittenPath(files[step].file));
            temporaries.push_back(WriteTemporary(targets.back(), files[step].produce, {}));
            if (watch) watch(ReplaceStep::TemporaryWritten, step);
        }
        // The old files are held for their backups, which are replaced only
        // once the new set is in place: a set that fails leaves its backups
        // as they were.
        for (std::size_t i = 0; i < files.size(); ++i) {
            std::error_code ec;
            if (files[i].backup.empty() || !std::filesystem::exists(targets[i], ec)) continue;
            // A backup name that a file cannot replace fails the set now,
            // while the old set is still the set.
            if (std::filesystem::is_directory(files[i].backup, ec)) {
                errno = EISDIR;
                Fail("replacing " + files[i].backup.string());
            }
            backups.emplace_back(PrepareBackup(targets[i], files[i].backup), files[i].backup);
        }
        // A file alone, with no backup to keep, is replaced by its one
        // rename: there is nothing for a note to complete after a fall.
        if (files.size() == 1 && backups.empty()) {
            step = 0;
            if (std::rename(temporaries[0].c_str(), targets[0].c_str()) != 0)
                Fail("replacing " + targets[0].string());
            temporaries.clear();
            if (committed) *committed = true;
            if (watch) watch(ReplaceStep::Renamed, 0);
            FlushFolder(targets[0]);
            return;
        }
        // Until the note is whole on disk the old set is the set.
        std::string note;
        for (std::size_t i = 0; i < files.size(); ++i)
            note += temporaries[i] + '\t' + targets[i].string() + '\n';
        for (const auto& [temporary, backup] : backups)
            note += temporary + '\t' + backup.string() + '\n';
        note += "fin\n";
        ReplaceFileContents(ReplaceNoteOf(targets.front()), note);
        FlushFolder(targets.front());
    } catch (...) {
        if (failedIndex) *failedIndex = step;
        dropTemporaries();
        throw;
    }
    if (committed) *committed = true;
    if (watch) watch(ReplaceStep::NoteWritten, 0);
    // The new set counts now: a rename that fails leaves the note, and the
    // next opening completes what is left.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (std::rename(temporaries[i].c_str(), targets[i].c_str()) != 0) {
            if (failedIndex) *failedIndex = i;
            Fail("replacing " + targets[i].string());
        }
        if (watch) watch(ReplaceStep::Renamed, i);
    }
    for (std::size_t i = 0; i < backups.size(); ++i) {
        if (std::rename(backups[i].first.c_str(), backups[i].second.c_str()) != 0) {
            if (failedIndex) *failedIndex = files.size();
            Fail("replacing " + backups[i].second.string());
        }
        if (watch) watch(ReplaceStep::BackupKept, i);
    }
    FlushFolder(targets.front());
    ::unlink(ReplaceNoteOf(targets.front()).c_str());
}

std::vector<std::pair<std::filesystem::path, std::filesystem::path>> ParseReplaceNote(std::string_view text) {
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> pairs;
    bool ended = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos || ended) return {};
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (line == "fin") {
            ended = true;
            continue;
        }
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return {};
        const std::filesystem::path temporary(std::string(line.substr(0, tab)));
        const std::filesystem::path file(std::string(line.substr(tab + 1)));
        const std::string name = file.filename().string();
        // Only a temporary of the file itself, in its folder, may replace it.
        if (name.empty() || name == "." || name == ".." || temporary.parent_path() != file.parent_path() ||
            !IsTemporaryOf(temporary.filename().string(), "." + name + "."))
            return {};
        pairs.emplace_back(temporary, file);
    }
    if (!ended || pairs.empty()) return {};
    return pairs;
}

bool FinishReplaceSet(const std::filesystem::path& first, const std::vector<std::filesystem::path>& others) {
    const std::filesystem::path notePath = ReplaceNoteOf(first);
    bool finished = false;
    std::error_code ec;
    if (std::filesystem::is_regular_file(notePath, ec)) {
        std::string text;
        constexpr std::uintmax_t kMostNote = 64 * 1024;
        if (std::filesystem::file_size(notePath, ec) <= kMostNote) {
            if (FILE* in = std::fopen(notePath.c_str(), "rb")) {
                char buffer[4096];
                for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
                    text.append(buffer, n);
                std::fclose(in);
            }
        }
        const auto pairs = ParseReplaceNote(text);
        for (const auto& [temporary, file] : pairs) {
            std::error_code kind;
            if (std::filesystem::is_regular_file(temporary, kind) &&
                !std::filesystem::is_symlink(temporary, kind))
                std::rename(temporary.c_str(), file.c_str());
        }
        finished = !pairs.empty();
        if (finished) FlushFolder(first);
        ::unlink(notePath.c_str());
    }
    RemoveStrayTemporaries(notePath);
    RemoveStrayTemporaries(WrittenPath(first));
    for (const std::filesystem::path& other : others)
        RemoveStrayTemporaries(WrittenPath(other));
    return finished;
}

} // namespace platform
