#include "platform/system/BlockPool.h"

#include "platform/system/HeapRoom.h"
#include "platform/system/Sanitizers.h"

#include <algorithm>
#include <new>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace platform {

namespace {

constexpr bool kSanitized = kSanitizedBuild;
#ifdef __linux__
constexpr bool kOwnRegions = !kSanitized;
#else
constexpr bool kOwnRegions = false;
#endif

// A region is aligned on its own size, so that a block finds its region's
// header by its address alone; sixteen large pages each.
constexpr std::size_t kRegion = std::size_t(32) << 20;
// Empty regions kept as they are: as much as the heap keeps of what is
// freed (HeapRoom.cpp). Beyond it, up to kLentRegions more are kept mapped
// with their pages lent back to the system, which takes them when it needs
// them and otherwise leaves them for the next blocks at no cost; the rest
// are given back.
constexpr std::size_t kKeptRegions = 8;
constexpr std::size_t kLentRegions = 64;

} // namespace

struct BlockPool::Region {
    // The partial list (both ways) or the spare list (forwards).
    Region* prev = nullptr;
    Region* next = nullptr;
    // Freed blocks, each holding the next; then the blocks never handed
    // out, from the bump on.
    void* free = nullptr;
    std::size_t bump = 0;
    std::size_t live = 0;
    bool partial = false;
    // Its pages lent back: made again ahead by a reservation.
    bool lent = false;
};

BlockPool::BlockPool(std::size_t blockSize) {
    m_blockSize = (std::max<std::size_t>(blockSize, sizeof(void*)) + 15) / 16 * 16;
    m_firstBlock = (sizeof(Region) + m_blockSize - 1) / m_blockSize * m_blockSize;
    m_perRegion = (kRegion - m_firstBlock) / m_blockSize;
}

BlockPool::~BlockPool() {
#ifdef __linux__
    // With no block in use, every region is the current one or a spare.
    if (m_inUse != 0) return;
    if (m_current) ::munmap(m_current, kRegion);
    for (std::size_t k = m_freshTaken; k < m_fresh.size(); ++k)
        ::munmap(m_fresh[k], kRegion);
    for (Region* r = m_spareFirst; r;) {
        Region* next = r->next;
        ::munmap(r, kRegion);
        r = next;
    }
#endif
}

void BlockPool::Lock() const noexcept {
    while (m_lock.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

void* BlockPool::MapRaw() noexcept {
#ifdef __linux__
    // Twice the size, then the slack at both ends given back.
    void* reserved = ::mmap(nullptr, 2 * kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED) return nullptr;
    char* const base = static_cast<char*>(reserved);
    const auto misaligned = reinterpret_cast<std::uintptr_t>(base) % kRegion;
    char* const start = misaligned ? base + (kRegion - misaligned) : base;
    if (start != base) ::munmap(base, static_cast<std::size_t>(start - base));
    if (char* const tail = start + kRegion; tail != base + 2 * kRegion)
        ::munmap(tail, static_cast<std::size_t>(base + 2 * kRegion - tail));
#ifdef MADV_HUGEPAGE
    // A system without large pages keeps small ones: nothing lost.
    ::madvise(start, kRegion, MADV_HUGEPAGE);
#endif
    return start;
#else
    return nullptr;
#endif
}

BlockPool::Region* BlockPool::MapRegion() noexcept {
    if (m_perRegion == 0) return nullptr;
    void* raw = MapRaw();
    if (!raw) return nullptr;
    m_held += m_perRegion;
    return new (raw) Region();
}

BlockPool::Region* BlockPool::TakeRegion() {
    if (Region* r = m_partial) {
        m_partial = r->next;
        if (m_partial) m_partial->prev = nullptr;
        r->prev = r->next = nullptr;
        r->partial = false;
        return r;
    }
    if (Region* r = m_spareFirst) {
        m_spareFirst = r->next;
        if (!m_spareFirst) m_spareLast = nullptr;
        r->next = nullptr;
        r->lent = false; // the blocks' own writes take its pages back
        --m_spares;
        return r;
    }
    if (m_freshTaken < m_fresh.size()) {
        // Its header written only now, when its pages are made, or being
        // made, elsewhere: not a fault of a large page on the reserving thread.
        Region* r = new (m_fresh[m_freshTaken++]) Region();
        if (m_freshTaken == m_fresh.size()) {
            m_fresh.clear();
            m_freshTaken = 0;
        }
        return r;
    }
    return MapRegion();
}

void BlockPool::Retire(Region* region) noexcept {
    region->free = nullptr;
    region->bump = 0;
    region->prev = nullptr;
    if (m_spares < kKeptRegions) {
        // Its pages are made already: handed out before those still in the making.
        region->next = m_spareFirst;
        m_spareFirst = region;
        if (!m_spareLast) m_spareLast = region;
        ++m_spares;
        return;
    }
#ifdef __linux__
#ifdef MADV_FREE
    if (m_spares < kKeptRegions + kLentRegions && ::madvise(region, kRegion, MADV_FREE) == 0) {
        // The header's page too: a write to it takes it back, the rest
        // stay lent until a reservation makes them again.
        region->lent = true;
        region->next = nullptr;
        (m_spareLast ? m_spareLast->next : m_spareFirst) = region;
        m_spareLast = region;
        ++m_spares;
        return;
    }
#endif
    m_held -= m_perRegion;
    ::munmap(region, kRegion);
#endif
}

void* BlockPool::Allocate() {
    if constexpr (!kOwnRegions) {
        void* block = ::operator new(m_blockSize);
        Lock();
        ++m_inUse;
        Unlock();
        return block;
    }
    Lock();
    Region* r = m_current;
    if (!r || (!r->free && r->bump == m_perRegion)) {
        r = TakeRegion();
        if (!r) {
            Unlock();
            throw std::bad_alloc();
        }
        // The region left is full: it comes back to the partial list when
        // one of its blocks is freed.
        m_current = r;
    }
    void* block;
    if (r->free) {
        block = r->free;
        r->free = *static_cast<void**>(block);
    } else {
        block = reinterpret_cast<char*>(r) + m_firstBlock + r->bump++ * m_blockSize;
    }
    ++r->live;
    ++m_inUse;
    Unlock();
    return block;
}

void BlockPool::Free(void* block) noexcept {
    if (!block) return;
    if constexpr (!kOwnRegions) {
        ::operator delete(block);
        Lock();
        --m_inUse;
        Unlock();
        return;
    }
    auto* r = reinterpret_cast<Region*>(reinterpret_cast<std::uintptr_t>(block) & ~(kRegion - 1));
    Lock();
    --m_inUse;
    if (--r->live == 0) {
        // All free: handed out again from its start, in address order.
        if (r->partial) {
            (r->prev ? r->prev->next : m_partial) = r->next;
            if (r->next) r->next->prev = r->prev;
            r->partial = false;
        }
        if (r == m_current) {
            r->free = nullptr;
            r->bump = 0;
        } else {
            Retire(r);
        }
        Unlock();
        return;
    }
    *static_cast<void**>(block) = r->free;
    r->free = block;
    if (r != m_current && !r->partial) {
        r->prev = nullptr;
        r->next = m_partial;
        if (m_partial) m_partial->prev = r;
        m_partial = r;
        r->partial = true;
    }
    Unlock();
}

void BlockPool::Reserve(std::size_t count) noexcept {
    if constexpr (!kOwnRegions) return;
    if (count == 0 || m_perRegion == 0) return;
    std::vector<PageRange> ranges;
    std::size_t missing = 0;
    Lock();
    try {
        const std::size_t free = m_held - m_inUse;
        for (Region* r = m_spareFirst; r; r = r->next)
            if (r->lent) {
                ranges.push_back({r, kRegion});
                r->lent = false;
            }
        if (count > free) missing = (count - free + m_perRegion - 1) / m_perRegion;
    } catch (const std::bad_alloc&) {
        // The lent regions are made by the blocks' own writes.
    }
    Unlock();
    // Mapped without a word written: their pages are all made elsewhere.
    std::vector<void*> fresh;
    try {
        fresh.reserve(missing);
        ranges.reserve(ranges.size() + missing);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (std::size_t k = 0; k < missing; ++k) {
        void* raw = MapRaw();
        if (!raw) break;
        fresh.push_back(raw);
        ranges.push_back({raw, kRegion});
    }
    if (!fresh.empty()) {
        Lock();
        try {
            m_fresh.insert(m_fresh.end(), fresh.begin(), fresh.end());
            m_held += fresh.size() * m_perRegion;
        } catch (const std::bad_alloc&) {
            Unlock();
#ifdef __linux__
            for (void* raw : fresh)
                ::munmap(raw, kRegion);
#endif
            return;
        }
        Unlock();
    }
    if (!ranges.empty()) MakePagesReady(ranges);
}

std::size_t BlockPool::BlocksInUse() const {
    Lock();
    const std::size_t n = m_inUse;
    Unlock();
    return n;
}

std::size_t BlockPool::BlocksHeld() const {
    Lock();
    const std::size_t n = m_held;
    Unlock();
    return n;
}

} // namespace platform
