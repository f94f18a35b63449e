#include "platform/system/SlotPool.h"
#include "platform/drawing/DbLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

// A size of its own, so that no other class shares the pool under test.
struct Sample {
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    std::uint64_t words[7] = {};
};
using SamplePool = platform::SlotPool<sizeof(Sample), alignof(Sample)>;

struct LargerSample : Sample {
    std::uint64_t more = 0;
};

KST_SLOT_POOL_ALLOCATION(Sample)

template <class F> void OnItsOwnThread(F&& work) {
    std::thread thread(std::forward<F>(work));
    thread.join();
}

} // namespace

// A fresh thread's objects lie side by side, nothing of the allocator's
// between them; a freed one is the next one made.
TEST(SlotPool, ObjectsLieSideBySideAndAFreedSlotIsTakenFirst) {
    if (platform::kSanitizedBuild) GTEST_SKIP() << "the allocator's own under a sanitizer";
    OnItsOwnThread([] {
        std::vector<std::unique_ptr<Sample>> made;
        for (int i = 0; i < 10; ++i)
            made.push_back(std::make_unique<Sample>());
        std::set<std::uintptr_t> places;
        for (const auto& s : made)
            places.insert(reinterpret_cast<std::uintptr_t>(s.get()));
        ASSERT_EQ(places.size(), made.size());
        // Those cut from one block follow each other at the object's size.
        std::size_t adjacent = 0;
        for (auto it = std::next(places.begin()); it != places.end(); ++it)
            adjacent += *it - *std::prev(it) == sizeof(Sample);
        EXPECT_GE(adjacent, 8u);

        Sample* freed = made[4].get();
        made[4].reset();
        auto again = std::make_unique<Sample>();
        EXPECT_EQ(again.get(), freed);
        again->words[6] = 7;
        EXPECT_EQ(made[5]->words[0], 0u); // its neighbour untouched
    });
}

// What a thread makes and keeps counts as in use once it has ended; what it
// freed, made on another thread or its own, goes back to the pool whole,
// and a thread that starts after takes those slots first.
TEST(SlotPool, EndedThreadsHandTheirSlotsOver) {
    if (platform::kSanitizedBuild) GTEST_SKIP() << "the allocator's own under a sanitizer";
    const std::size_t before = SamplePool::SlotsInUse();
    std::vector<std::unique_ptr<Sample>> kept;
    OnItsOwnThread([&] {
        for (int i = 0; i < 100; ++i)
            kept.push_back(std::make_unique<Sample>());
    });
    EXPECT_EQ(SamplePool::SlotsInUse(), before + 100);

    std::set<const Sample*> handed;
    OnItsOwnThread([&] {
        for (auto& s : kept) {
            handed.insert(s.get());
            s.reset(); // made on the other thread, freed on this one
        }
    });
    EXPECT_EQ(SamplePool::SlotsInUse(), before);

    std::size_t reused = 0;
    OnItsOwnThread([&] {
        std::vector<std::unique_ptr<Sample>> next;
        for (int i = 0; i < 100; ++i) {
            next.push_back(std::make_unique<Sample>());
            reused += handed.count(next.back().get());
        }
    });
    EXPECT_EQ(reused, 100u);
    EXPECT_EQ(SamplePool::SlotsInUse(), before);
}

// A class derived with members of its own is not of the pool's size: the
// allocator makes it, and takes it back through the base's delete.
TEST(SlotPool, ALargerDerivedClassComesFromTheAllocator) {
    if (platform::kSanitizedBuild) GTEST_SKIP() << "the allocator's own under a sanitizer";
    const std::size_t before = SamplePool::SlotsInUse();
    OnItsOwnThread([] {
        for (int i = 0; i < 10; ++i) {
            auto* larger = new LargerSample;
            larger->more = 5;
            delete larger;
        }
    });
    EXPECT_EQ(SamplePool::SlotsInUse(), before);
}

// The drawing's lines come from their pool: the counts of a thread's lines
// are the pool's.
TEST(SlotPool, DrawingLinesComeFromTheirPool) {
    if (platform::kSanitizedBuild) GTEST_SKIP() << "the allocator's own under a sanitizer";
    using LinePool =
        platform::SlotPool<sizeof(platform::drawing::DbLine), alignof(platform::drawing::DbLine)>;
    const std::size_t before = LinePool::SlotsInUse();
    std::vector<std::unique_ptr<platform::drawing::DbLine>> lines;
    OnItsOwnThread([&] {
        for (int i = 0; i < 3; ++i)
            lines.push_back(std::make_unique<platform::drawing::DbLine>());
    });
    EXPECT_EQ(LinePool::SlotsInUse(), before + 3);
}
