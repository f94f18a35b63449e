#include "platform/system/HeapRoom.h"
#include "platform/system/Sanitizers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/resource.h>

namespace {

// A sanitizer's allocator keeps what is freed aside for a while and hands
// out other memory: the room is the C library's heap's.
constexpr bool kOwnAllocator = platform::kSanitizedBuild;

long FaultsOfThisThread() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

} // namespace

// The room's pages are made while the work begins: what the work writes at
// once stays as written, and what it allocates later finds its pages made
// (the heap keeps the room though it was freed at once).
TEST(HeapRoom, TheWorkFindsItsPagesMadeAndKeepsWhatItWrote) {
    if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator";
    platform::KeepFreedHeap();
    constexpr std::size_t kBlock = 4u << 20, kBlocks = 10;
    platform::PrepareHeapRoom(kBlocks * kBlock + (8u << 20));
    std::vector<unsigned char*> blocks{static_cast<unsigned char*>(std::malloc(kBlock))};
    // Written while the pages may still be in the making.
    for (std::size_t k = 0; k < kBlock; ++k)
        blocks[0][k] = static_cast<unsigned char>(k * 7 + 3);
    platform::WaitForHeapRoom();

    const long before = FaultsOfThisThread();
    for (std::size_t i = 1; i < kBlocks; ++i) {
        blocks.push_back(static_cast<unsigned char*>(std::malloc(kBlock)));
        std::memset(blocks.back(), 0x5a, kBlock);
    }
    const long faults = FaultsOfThisThread() - before;
    // Fresh pages would fault once each (1,024 a block of small pages).
    EXPECT_LT(faults, static_cast<long>((kBlocks - 1) * kBlock / 4096 / 20));

    std::size_t changed = 0;
    for (std::size_t k = 0; k < kBlock; ++k)
        changed += blocks[0][k] != static_cast<unsigned char>(k * 7 + 3);
    EXPECT_EQ(changed, 0u);
    for (unsigned char* b : blocks)
        std::free(b);
}
