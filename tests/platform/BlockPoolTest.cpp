#include "platform/system/BlockPool.h"
#include "platform/system/HeapRoom.h"
#include "platform/system/Sanitizers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

// Under a sanitizer the pool hands out the global operator new's blocks.
constexpr bool kSanitized = platform::kSanitizedBuild;

long FaultsOfThisThread() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Each block filled with a pattern of its own number, so that two blocks
// that overlap, or a block handed out twice, show as a pattern overwritten.
constexpr std::size_t kBlockSize = 250; // rounded up to 256
void Fill(void* block, std::uint32_t tag) {
    auto* words = static_cast<std::uint32_t*>(block);
    for (std::size_t i = 0; i < kBlockSize / sizeof(std::uint32_t); ++i)
        words[i] = tag * 2654435761u + static_cast<std::uint32_t>(i);
}
bool Holds(const void* block, std::uint32_t tag) {
    const auto* words = static_cast<const std::uint32_t*>(block);
    for (std::size_t i = 0; i < kBlockSize / sizeof(std::uint32_t); ++i)
        if (words[i] != tag * 2654435761u + static_cast<std::uint32_t>(i)) return false;
    return true;
}

} // namespace

// Over several regions, freed in a random order and taken again: every
// block aligned, apart from all others, and keeping what was written in it
// while others come and go; the counts follow.
TEST(BlockPool, BlocksStayApartAndKeepTheirContentsAcrossRegions) {
    platform::BlockPool pool(kBlockSize);
    constexpr std::uint32_t kCount = 300000; // some 75 MB: three regions and more
    std::vector<void*> blocks(kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        blocks[i] = pool.Allocate();
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % 16, 0u);
        Fill(blocks[i], i);
    }
    EXPECT_EQ(pool.BlocksInUse(), kCount);
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), kCount);

    std::mt19937 random(7);
    std::vector<std::uint32_t> order(kCount);
    for (std::uint32_t i = 0; i < kCount; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    // Two thirds go, and as many come back under new numbers.
    const std::uint32_t gone = kCount / 3 * 2;
    for (std::uint32_t k = 0; k < gone; ++k) {
        pool.Free(blocks[order[k]]);
        blocks[order[k]] = nullptr;
    }
    EXPECT_EQ(pool.BlocksInUse(), kCount - gone);
    for (std::uint32_t k = 0; k < gone; ++k) {
        blocks[order[k]] = pool.Allocate();
        Fill(blocks[order[k]], kCount + order[k]);
    }
    std::size_t wrong = 0;
    for (std::uint32_t k = 0; k < kCount; ++k)
        wrong += !Holds(blocks[order[k]], k < gone ? kCount + order[k] : order[k]);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), kCount);

    for (void* b : blocks)
        pool.Free(b);
    pool.Free(nullptr);
    EXPECT_EQ(pool.BlocksInUse(), 0u);
}

// Threads allocating and freeing at once never get the same block.
TEST(BlockPool, ThreadsAtOnceNeverShareABlock) {
    platform::BlockPool pool(kBlockSize);
    constexpr int kThreads = 4;
    constexpr std::uint32_t kRounds = 20000;
    std::vector<std::size_t> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::vector<std::pair<void*, std::uint32_t>> held;
            std::mt19937 random(static_cast<unsigned>(t));
            for (std::uint32_t r = 0; r < kRounds; ++r) {
                const std::uint32_t tag = static_cast<std::uint32_t>(t) << 24 | r;
                void* b = pool.Allocate();
                Fill(b, tag);
                held.emplace_back(b, tag);
                // Freed from the middle now and then, so that freed blocks come back.
                if (random() % 3 == 0) {
                    const std::size_t at = random() % held.size();
                    if (!Holds(held[at].first, held[at].second)) ++wrong[t];
                    pool.Free(held[at].first);
                    held[at] = held.back();
                    held.pop_back();
                }
            }
            for (const auto& [b, tag] : held) {
                if (!Holds(b, tag)) ++wrong[t];
                pool.Free(b);
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(wrong[t], 0u) << "thread " << t;
    EXPECT_EQ(pool.BlocksInUse(), 0u);
}

// The room reserved is held at once and its pages are made elsewhere: the
// blocks that fill it fault hardly at all on the thread that writes them.
// Blocks given back are reserved again without new regions.
TEST(BlockPool, ReservedRoomComesWithItsPagesMade) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer's allocator";
    platform::BlockPool pool(kBlockSize);
    constexpr std::size_t kCount = 200000; // some 50 MB
    pool.Reserve(kCount);
    EXPECT_GE(pool.BlocksHeld(), kCount);
    platform::WaitForPagesReady();

    std::vector<void*> blocks(kCount); // its own pages made here, before the count
    const long before = FaultsOfThisThread();
    for (std::size_t i = 0; i < kCount; ++i) {
        blocks[i] = pool.Allocate();
        std::memset(blocks[i], 0x5a, kBlockSize);
    }
    const long faults = FaultsOfThisThread() - before;
    // Fresh pages would fault once each: some 12,000 of 4 KB, or 25 large ones.
    EXPECT_LT(faults, static_cast<long>(kCount * 256 / (2u << 20) / 2));

    const std::size_t held = pool.BlocksHeld();
    for (void* b : blocks)
        pool.Free(b);
    pool.Reserve(kCount);
    EXPECT_EQ(pool.BlocksHeld(), held);
    platform::WaitForPagesReady();
}

// More regions than are kept as they are: those beyond have their pages
// lent back to the system, stay held, and serve again as any other.
TEST(BlockPool, RegionsBeyondTheKeptOnesServeAgainAfterBeingLentBack) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer's allocator";
    platform::BlockPool pool(kBlockSize);
    // Ten regions' worth: eight kept, two lent.
    std::vector<void*> blocks(1);
    blocks[0] = pool.Allocate();
    const std::size_t perRegion = pool.BlocksHeld();
    const std::size_t count = 10 * perRegion;
    blocks.resize(count);
    for (std::size_t i = 1; i < count; ++i)
        blocks[i] = pool.Allocate();
    ASSERT_EQ(pool.BlocksHeld(), count);
    for (void* b : blocks)
        pool.Free(b);
    EXPECT_EQ(pool.BlocksHeld(), count);
    EXPECT_EQ(pool.BlocksInUse(), 0u);

    pool.Reserve(count);
    EXPECT_EQ(pool.BlocksHeld(), count);
    for (std::size_t i = 0; i < count; ++i) {
        blocks[i] = pool.Allocate();
        Fill(blocks[i], static_cast<std::uint32_t>(i));
    }
    EXPECT_EQ(pool.BlocksHeld(), count);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < count; ++i)
        wrong += !Holds(blocks[i], static_cast<std::uint32_t>(i));
    EXPECT_EQ(wrong, 0u);
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(std::adjacent_find(blocks.begin(), blocks.end()), blocks.end());
    for (void* b : blocks)
        pool.Free(b);
    platform::WaitForPagesReady();
}
