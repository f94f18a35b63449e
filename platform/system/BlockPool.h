// Room for many objects of one size, for a class's own operator new and
// delete, on large pages of regions of its own.
//
// A surface of a million points has two million faces, half a gigabyte of
// them: from the heap, the first such surface of a process has every page
// of its faces made by the work itself, a fault at each (on a virtual
// machine, its host's too). A pool's blocks lie side by side in regions
// mapped on large pages, and a caller that knows how many blocks are coming
// has the regions mapped and their pages made ahead, on threads of their
// own, while it still computes. Freed blocks are handed out again first; a
// region whose blocks are all free is kept for the next ones, up to a
// limit, and given back beyond it. Any thread may allocate and free.
//
// Under a sanitizer every block comes from the global operator new, so
// that a block used after its object went is still caught.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class BlockPool {
public:
    // Blocks of blockSize bytes (rounded up to 16), each aligned as the
    // global operator new aligns. Meant to live as long as the program
    // (a function's static that is never destroyed): objects may still go
    // when static destructors run.
    explicit BlockPool(std::size_t blockSize);
    // Gives the regions back when no block is in use; leaves them otherwise.
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // One block; throws std::bad_alloc when no room can be had.
    void* Allocate();
    // A block that Allocate of this pool returned; null is ignored.
    void Free(void* block) noexcept;
    // Makes room for count more blocks than are in use: the regions missing
    // are mapped now and their pages made on threads of their own; returns
    // at once. Nothing that the blocks hold depends on it; without memory
    // for the regions it does nothing.
    void Reserve(std::size_t count) noexcept;

    // What the pool holds now: blocks in use, and the blocks of all its
    // regions, in use or free (none under a sanitizer).
    std::size_t BlocksInUse() const;
    std::size_t BlocksHeld() const;

private:
    struct Region;
    static void* MapRaw() noexcept;
    Region* MapRegion() noexcept;
    Region* TakeRegion();
    void Retire(Region* region) noexcept;
    void Lock() const noexcept;
    void Unlock() const noexcept { m_lock.clear(std::memory_order_release); }

    std::size_t m_blockSize;
    std::size_t m_perRegion = 0;
    std::size_t m_firstBlock = 0;
    mutable std::atomic_flag m_lock = ATOMIC_FLAG_INIT;
    // Blocks are taken from the current region; the others with free
    // blocks wait in the partial list, the empty ones in the spare list
    // (warm ones first, then those lent back).
    Region* m_current = nullptr;
    Region* m_partial = nullptr;
    Region* m_spareFirst = nullptr;
    Region* m_spareLast = nullptr;
    std::size_t m_spares = 0;
    // Regions mapped ahead by a reservation, their headers not yet written,
    // taken in order from m_freshTaken on after the spares.
    std::vector<void*> m_fresh;
    std::size_t m_freshTaken = 0;
    std::size_t m_inUse = 0;
    std::size_t m_held = 0;
};

} // namespace platform
