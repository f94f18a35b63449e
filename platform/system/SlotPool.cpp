#include "platform/system/SlotPool.h"

#include <algorithm>
#include <cstdlib>

namespace platform::pooled {

namespace {

// A thread's first block is small (most threads make a few objects, if
// any); each next one twice the last, up to about a megabyte.
constexpr std::size_t kFirstBlockSlots = 64;
constexpr std::size_t kLargestBlock = std::size_t(1) << 20;

} // namespace

void* Refill(Shared& shared, Cache& cache, std::size_t size) {
    {
        // The slots of the threads that ended come first, all of them.
        const std::lock_guard<std::mutex> lock(shared.mutex);
        if (Slot* slot = shared.free) {
            cache.free = slot->next;
            shared.free = nullptr;
            shared.freeCount = 0;
            return slot;
        }
    }
    const std::size_t slotsInBlock =
        cache.blockSlots == 0
            ? kFirstBlockSlots
            : std::max(cache.blockSlots, std::min(2 * cache.blockSlots, kLargestBlock / size));
    void* block = std::malloc(slotsInBlock * size);
    if (!block) throw std::bad_alloc();
    {
        const std::lock_guard<std::mutex> lock(shared.mutex);
        shared.cut += slotsInBlock;
    }
    cache.blockSlots = slotsInBlock;
    char* first = static_cast<char*>(block);
    cache.next = first + size;
    cache.end = first + slotsInBlock * size;
    return first;
}

void HandOver(Shared& shared, Cache& cache, std::size_t size) noexcept {
    std::size_t handed = 0;
    Slot* head = cache.free;
    Slot* tail = nullptr;
    for (Slot* s = head; s; s = s->next) {
        tail = s;
        ++handed;
    }
    // What is left of the block goes too, slot by slot.
    for (char* at = cache.next; at != cache.end; at += size) {
        auto* s = reinterpret_cast<Slot*>(at);
        s->next = head;
        head = s;
        if (!tail) tail = s;
        ++handed;
    }
    cache.free = nullptr;
    cache.next = cache.end = nullptr;
    cache.state = Cache::State::kLeaving;
    if (!head) return;
    const std::lock_guard<std::mutex> lock(shared.mutex);
    tail->next = shared.free;
    shared.free = head;
    shared.freeCount += handed;
}

void GiveToShared(Shared& shared, void* slot) noexcept {
    auto* s = static_cast<Slot*>(slot);
    const std::lock_guard<std::mutex> lock(shared.mutex);
    s->next = shared.free;
    shared.free = s;
    ++shared.freeCount;
}

void* TakeFromShared(Shared& shared, std::size_t size) {
    {
        const std::lock_guard<std::mutex> lock(shared.mutex);
        if (Slot* slot = shared.free) {
            shared.free = slot->next;
            --shared.freeCount;
            return slot;
        }
    }
    // A thread that is ending makes one more object: a block of one.
    void* slot = std::malloc(size);
    if (!slot) throw std::bad_alloc();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    ++shared.cut;
    return slot;
}

std::size_t CountInUse(Shared& shared) {
    const std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.cut - shared.freeCount;
}

} // namespace platform::pooled
