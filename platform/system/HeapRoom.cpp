#include "platform/system/HeapRoom.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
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

// The pages are made by two threads at once, a large page at a time, in the
// order the heap hands the room out, lowest first, so that the work finds
// its next pages made: the first touch of a page given back to a virtual
// machine's host is the host's work, done faster by two at once.
constexpr std::size_t kMakers = 2;
constexpr std::uintptr_t kStep = 2 * kMegabyte;

class RoomMaker {
public:
    explicit RoomMaker(std::size_t makers) : m_makers(makers) {}
    static RoomMaker& Instance() {
        static RoomMaker instance(kMakers);
        return instance;
    }
    // Returns at once, also while the pages of an earlier room are still
    // being made: those makers go on beside the new ones.
    void Make(const std::vector<Range>& ranges) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        JoinFinished();
        auto steps = std::make_shared<Steps>();
        for (const Range& r : ranges)
            for (std::uintptr_t at = r.begin; at < r.end; at += kStep)
                steps->ranges.push_back({at, std::min(r.end, at + kStep)});
        m_workers.reserve(m_workers.size() + m_makers);
        for (std::size_t k = 0; k < m_makers; ++k) {
            try {
                auto done = std::make_shared<std::atomic<bool>>(false);
                std::thread thread([steps, done] {
                    Populate(*steps);
                    done->store(true, std::memory_order_release);
                });
                m_workers.push_back({std::move(thread), std::move(done)});
            } catch (const std::system_error&) {
                break; // no thread to be had: the work touches its pages itself
            }
        }
    }
    void Wait() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        JoinAll();
    }
    ~RoomMaker() { JoinAll(); }

private:
    struct Steps {
        std::vector<Range> ranges;
        std::atomic<std::size_t> next{0};
        std::atomic<bool> unsupported{false};
    };
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void JoinAll() {
        for (Worker& w : m_workers)
            if (w.thread.joinable()) w.thread.join();
        m_workers.clear();
    }
    void JoinFinished() {
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            if (!it->done->load(std::memory_order_acquire)) {
                ++it;
                continue;
            }
            if (it->thread.joinable()) it->thread.join();
            it = m_workers.erase(it);
        }
    }
    static void Populate(Steps& steps) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
        for (std::size_t i = steps.next++; i < steps.ranges.size() && !steps.unsupported; i = steps.next++) {
            const Range& r = steps.ranges[i];
            // Made as by a write, its contents untouched: safe on pages the
            // work already uses. A range the heap has given back since
            // fails, and is left.
            if (::madvise(reinterpret_cast<void*>(r.begin), r.end - r.begin, MADV_POPULATE_WRITE) != 0 &&
                errno == EINVAL)
                steps.unsupported = true; // a system without it
        }
#else
        (void)steps;
#endif
    }
    std::mutex m_mutex;
    std::vector<Worker> m_workers;
    std::size_t m_makers;
};

// The program's heap, as the system maps it: in several pieces where parts
// of it are on large pages.
std::optional<Range> MainHeap() {
#ifdef __linux__
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps) return std::nullopt;
    std::optional<Range> heap;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long begin = 0, end = 0;
        if (!std::strstr(line, "[heap]") || std::sscanf(line, "%lx-%lx", &begin, &end) != 2 || begin >= end)
            continue;
        if (!heap)
            heap = Range{begin, end};
        else if (begin == heap->end)
            heap->end = end;
        else
            break;
    }
    std::fclose(maps);
    return heap;
#else
    return std::nullopt;
#endif
}

} // namespace

void KeepFreedHeap() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(32 * kMegabyte));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKept));
#endif
}

void GiveBackFreedHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void PrepareHeapRoom(std::size_t bytes) {
#ifdef __linux__
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    bytes = std::min(bytes, kLargestRoom);
    try {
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
        std::sort(ranges.begin(), ranges.end(),
                  [](const Range& a, const Range& b) { return a.begin < b.begin; });
        // The heap hands out the free blocks it holds within before the room
        // at its top, and a block freed before its pages were ever written (a
        // large zeroed one) is as fresh as the room: the whole heap up to the
        // room's end is made ready, lowest first, its pages already made
        // costing nearly nothing.
        if (const std::optional<Range> heap = MainHeap();
            heap && !ranges.empty() && ranges.front().begin >= heap->begin && ranges.back().end <= heap->end)
            ranges = {{heap->begin, ranges.back().end}};
        if (!ranges.empty()) RoomMaker::Instance().Make(ranges);
    } catch (const std::bad_alloc&) {
        // No memory for the lists: the work touches its pages itself.
    }
#else
    (void)bytes;
#endif
}

void WaitForHeapRoom() {
    RoomMaker::Instance().Wait();
}

namespace {
// A mapping of the caller's own is filled as fast as it is made (a
// surface's faces): four threads keep ahead of it where two fall behind.
constexpr std::size_t kMappingMakers = 4;
RoomMaker& OwnMappingsMaker() {
    static RoomMaker instance(kMappingMakers);
    return instance;
}
} // namespace

void MakePagesReady(const std::vector<PageRange>& ranges) {
#ifdef __linux__
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    try {
        std::vector<Range> pages;
        pages.reserve(ranges.size());
        for (const PageRange& r : ranges) {
            const auto at = reinterpret_cast<std::uintptr_t>(r.begin);
            const std::uintptr_t begin = (at + page - 1) / page * page, end = (at + r.bytes) / page * page;
            if (begin < end) pages.push_back({begin, end});
        }
        if (!pages.empty()) OwnMappingsMaker().Make(pages);
    } catch (const std::bad_alloc&) {
        // No memory for the lists: the work touches its pages itself.
    }
#else
    (void)ranges;
#endif
}

void WaitForPagesReady() {
    OwnMappingsMaker().Wait();
}

} // namespace platform
