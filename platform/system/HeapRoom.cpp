#include "platform/system/HeapRoom.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

constexpr std::size_t kMegabyte = std::size_t(1) << 20;
// Just below the threshold for blocks of their own, so that the room comes
// from the heap itself in as few pieces as can be: the heap writes at the
// start of each, and that page is made on the calling thread.
constexpr std::size_t kPiece = 32 * kMegabyte - 64 * 1024;
// What the heap keeps of what is freed, and the largest room, which must
// fit in it beside a top of the heap already free.
constexpr std::size_t kKept = 256 * kMegabyte;
constexpr std::size_t kLargestRoom = 128 * kMegabyte;

struct Range {
    std::uintptr_t begin, end;
};

class RoomMaker {
public:
    static RoomMaker& Instance() {
        static RoomMaker instance;
        return instance;
    }
    void Make(std::vector<Range> ranges) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_worker.joinable()) m_worker.join();
        try {
            m_worker = std::thread([ranges = std::move(ranges)] { Populate(ranges); });
        } catch (const std::system_error&) {
            // No thread to be had: the work touches its pages itself.
        }
    }
    void Wait() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_worker.joinable()) m_worker.join();
    }
    ~RoomMaker() {
        if (m_worker.joinable()) m_worker.join();
    }

private:
    // In the order the heap hands the room out, lowest first, a large page
    // at a time, so that the work finds its next pages made.
    static void Populate(const std::vector<Range>& ranges) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
        constexpr std::uintptr_t kStep = 2 * kMegabyte;
        for (const Range& r : ranges)
            for (std::uintptr_t at = r.begin; at < r.end; at += kStep) {
                const std::uintptr_t end = std::min(r.end, at + kStep);
                // Made as by a write, its contents untouched: safe on pages
                // the work already uses. A range the heap has given back
                // since fails, and is left.
                if (::madvise(reinterpret_cast<void*>(at), end - at, MADV_POPULATE_WRITE) != 0 &&
                    errno == EINVAL)
                    return; // a system without it
            }
#else
        (void)ranges;
#endif
    }
    std::mutex m_mutex;
    std::thread m_worker;
};

} // namespace

void KeepFreedHeap() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(32 * kMegabyte));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKept));
#endif
}

void PrepareHeapRoom(std::size_t bytes) {
#ifdef __linux__
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    bytes = std::min(bytes, kLargestRoom);
    std::vector<void*> pieces;
    std::vector<Range> ranges;
    pieces.reserve(bytes / kPiece + 1);
    ranges.reserve(bytes / kPiece + 1);
    for (std::size_t made = 0; made < bytes; made += kPiece) {
        const std::size_t size = std::min(kPiece, bytes - made);
        void* p = std::malloc(size);
        if (!p) break;
        pieces.push_back(p);
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        ranges.push_back({(at + page - 1) / page * page, (at + size) / page * page});
    }
    // Freed at once: the room is the heap's again, for whatever comes next.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        std::free(*it);
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
    if (!ranges.empty()) RoomMaker::Instance().Make(std::move(ranges));
#else
    (void)bytes;
#endif
}

void WaitForHeapRoom() {
    RoomMaker::Instance().Wait();
}

} // namespace platform
