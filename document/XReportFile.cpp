#include "document/XReportFile.h"

#include "platform/system/PlainFile.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

constexpr std::size_t kGathered = 64 * 1024;

// A link or another kind of file planted under the report's name is not
// written through.
int OpenForAppend(const std::string& path, int* error) {
    const int fd = platform::OpenPlainFileForWriting(path, O_CREAT | O_WRONLY | O_APPEND, 0644);
    if (fd < 0 && error) *error = errno;
    return fd;
}

// The bytes of text written to fd, up to the first failure.
std::size_t WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    return written;
}

} // namespace

XReportFile::~XReportFile() {
    Flush();
    Close();
}

void XReportFile::BeginBatch() {
    ++m_nDepth;
}

void XReportFile::EndBatch() {
    if (m_nDepth == 0) return;
    if (--m_nDepth > 0) return;
    Flush();
    Close();
}

long XReportFile::AppendOnce(const std::string& path, const std::string& text, int* error) {
    const int fd = OpenForAppend(path, error);
    if (fd < 0) return -1;
    const std::size_t written = WriteAll(fd, text);
    ::close(fd);
    return static_cast<long>(written);
}

long XReportFile::Append(const std::string& path, const std::string& text, int* error) {
    if (m_nDepth == 0) return AppendOnce(path, text, error);
    if (m_fd >= 0 && path != m_path) {
        Flush();
        Close();
    }
    if (m_fd < 0) {
        m_fd = OpenForAppend(path, error);
        if (m_fd < 0) return -1;
        m_path = path;
    }
    m_pending += text;
    if (m_pending.size() >= kGathered) Flush();
    return static_cast<long>(text.size());
}

bool XReportFile::Flush() {
    if (m_pending.empty() || m_fd < 0) return true;
    // The file may have been replaced since it was opened (the pad saves
    // its text to a new file renamed over the log): the lines go to the
    // file the name now stands for.
    struct stat open {
    }, named{};
    if (::fstat(m_fd, &open) != 0 || ::lstat(m_path.c_str(), &named) != 0 || open.st_ino != named.st_ino ||
        open.st_dev != named.st_dev) {
        const int fd = OpenForAppend(m_path, nullptr);
        ::close(m_fd);
        m_fd = fd;
        // What stands under the name now is no report: the lines are lost
        // rather than written through it.
        if (m_fd < 0) {
            m_pending.clear();
            return false;
        }
    }
    const bool whole = WriteAll(m_fd, m_pending) == m_pending.size();
    m_pending.clear();
    return whole;
}

void XReportFile::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

namespace {

std::mutex g_batchesLock;
std::unordered_map<const CKestDoc*, std::unique_ptr<XReportFile>> g_batches;

} // namespace

namespace kst::document {

void BeginReportBatch(const CKestDoc& document) {
    const std::lock_guard<std::mutex> lock(g_batchesLock);
    auto& batch = g_batches[&document];
    if (!batch) batch = std::make_unique<XReportFile>();
    batch->BeginBatch();
}

void EndReportBatch(const CKestDoc& document) {
    const std::lock_guard<std::mutex> lock(g_batchesLock);
    const auto it = g_batches.find(&document);
    if (it == g_batches.end()) return;
    it->second->EndBatch();
    if (!it->second->InBatch()) g_batches.erase(it); // written and closed
}

long AppendReport(const CKestDoc& document, const std::string& path, const std::string& text, bool box,
                  int* error) {
    {
        const std::lock_guard<std::mutex> lock(g_batchesLock);
        const auto it = g_batches.find(&document);
        if (it != g_batches.end()) {
            const long written = it->second->Append(path, text, error);
            if (box) it->second->Flush();
            return written;
        }
    }
    return XReportFile::AppendOnce(path, text, error);
}

} // namespace kst::document
