// Room for objects of one size, handed out without the allocator's word in
// front of each.
//
// A drawing of a million lines holds a million of each of its two commonest
// classes: the C library's allocator puts eight bytes of its own before
// every one, megabytes in all, and takes longer to hand them out. A class
// takes its objects from the pool of its size through operator new and
// delete of its own. Each thread takes from and gives back to slots of its
// own, without a lock: a slot freed goes to the freeing thread and is taken
// again first, a thread that ends hands its slots to the others. The
// blocks the slots lie in stay the pool's for the program's life, for the
// next objects of that size: a freed drawing's room is the next drawing's.
// Under a sanitizer every object is the allocator's own again, so that a
// slot used after it was freed is caught.
#pragma once

#include "platform/system/Sanitizers.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

namespace platform {

namespace pooled {

struct Slot {
    Slot* next;
};

// What one thread holds of one pool: the slots it freed, and the rest of
// the block it cuts new ones from. Plain data, readable to the thread's
// very end.
struct Cache {
    Slot* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    std::size_t blockSlots = 0;
    // Fresh until the thread first takes or gives a slot, when its hand-over
    // at its end is armed; leaving as it ends, when what it frees goes to
    // the pool.
    enum class State : std::uint8_t { kFresh, kArmed, kLeaving };
    State state = State::kFresh;
};

// What the threads of one pool share: the slots of the threads that ended
// (and their count), and the count of slots cut from blocks.
struct Shared {
    std::mutex mutex;
    Slot* free = nullptr;
    std::size_t freeCount = 0;
    std::size_t cut = 0;
};

// The slow paths, out of line: a new block (or the ended threads' slots),
// the hand-over when a thread ends, one slot given back after it.
void* Refill(Shared& shared, Cache& cache, std::size_t size);
void HandOver(Shared& shared, Cache& cache, std::size_t size) noexcept;
void GiveToShared(Shared& shared, void* slot) noexcept;
void* TakeFromShared(Shared& shared, std::size_t size);
std::size_t CountInUse(Shared& shared);

} // namespace pooled

// The pool of objects of Size bytes aligned on Align (at most the
// allocator's own alignment); classes of one size and alignment share it.
template <std::size_t Size, std::size_t Align> class SlotPool {
    static_assert(Size >= sizeof(pooled::Slot) && Size % alignof(pooled::Slot) == 0,
                  "a slot holds the link of the free list");
    static_assert(Align <= alignof(std::max_align_t) && Size % Align == 0, "blocks come from malloc");

public:
    static void* Take() {
        if constexpr (kSanitizedBuild) return ::operator new(Size);
        pooled::Cache& cache = t_cache;
        if (pooled::Slot* slot = cache.free) {
            cache.free = slot->next;
            return slot;
        }
        if (cache.next != cache.end) {
            void* slot = cache.next;
            cache.next += Size;
            return slot;
        }
        if (cache.state == pooled::Cache::State::kLeaving) return pooled::TakeFromShared(SharedState(), Size);
        if (cache.state == pooled::Cache::State::kFresh) Arm(cache);
        return pooled::Refill(SharedState(), cache, Size);
    }

    static void Give(void* slot) noexcept {
        if (!slot) return;
        if constexpr (kSanitizedBuild) return ::operator delete(slot);
        pooled::Cache& cache = t_cache;
        if (cache.state != pooled::Cache::State::kArmed) {
            if (cache.state == pooled::Cache::State::kLeaving)
                return pooled::GiveToShared(SharedState(), slot);
            // A thread that only frees hands its slots over too.
            Arm(cache);
        }
        auto* s = static_cast<pooled::Slot*>(slot);
        s->next = cache.free;
        cache.free = s;
    }

    // Slots cut from blocks less those the ended threads handed over: the
    // slots in use once every thread that used the pool has ended.
    static std::size_t SlotsInUse() { return pooled::CountInUse(SharedState()); }

private:
    static void Arm(pooled::Cache& cache) {
        t_handOver.armed = true;
        cache.state = pooled::Cache::State::kArmed;
    }
    struct HandOverAtEnd {
        bool armed = false;
        ~HandOverAtEnd() {
            if (armed) pooled::HandOver(SharedState(), t_cache, Size);
        }
    };
    // Never destroyed: objects freed by the last static destructors still
    // find it.
    static pooled::Shared& SharedState() {
        static pooled::Shared* shared = new pooled::Shared;
        return *shared;
    }
    static inline thread_local pooled::Cache t_cache;
    static inline thread_local HandOverAtEnd t_handOver;
};

} // namespace platform

// Defines, in the class's source file, the operator new and delete that
// the class declares, of the pool of its size:
//     static void* operator new(std::size_t size);
//     static void operator delete(void* p, std::size_t size) noexcept;
// A derived class of another size falls back on the allocator.
#define KST_SLOT_POOL_ALLOCATION(Class)                                                                      \
    void* Class::operator new(std::size_t size) {                                                            \
        if (size != sizeof(Class)) return ::operator new(size);                                              \
        return ::platform::SlotPool<sizeof(Class), alignof(Class)>::Take();                                  \
    }                                                                                                        \
    void Class::operator delete(void* p, std::size_t size) noexcept {                                        \
        if (size != sizeof(Class)) return ::operator delete(p);                                              \
        ::platform::SlotPool<sizeof(Class), alignof(Class)>::Give(p);                                        \
    }
