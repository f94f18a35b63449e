// The import's index of sightings by point name: every name keeps its own
// sightings in their order, however many names share the table's slots.
#include "document/XPointNameIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// Stand-ins for sightings, never read through.
CVisee* Sighting(std::uintptr_t n) {
    return reinterpret_cast<CVisee*>((n + 1) * 16);
}

TEST(PointNameIndex, EachNameKeepsItsSightingsInOrderThroughGrowth) {
    XPointNameIndex index;
    EXPECT_TRUE(index.Find("P1").empty());
    // Far more names than the first table holds, and every tenth name seen
    // three times, far apart.
    constexpr int kNames = 20000;
    for (int round = 0; round < 3; ++round)
        for (int n = 0; n < kNames; ++n)
            if (round == 0 || n % 10 == 0) index.Add(std::to_string(n), Sighting(round * kNames + n));
    EXPECT_EQ(index.NameCount(), std::size_t{kNames});
    for (int n = 0; n < kNames; ++n) {
        const std::vector<CVisee*>& found = index.Find(std::to_string(n));
        if (n % 10 == 0)
            ASSERT_EQ(found,
                      (std::vector<CVisee*>{Sighting(n), Sighting(kNames + n), Sighting(2 * kNames + n)}))
                << n;
        else
            ASSERT_EQ(found, std::vector<CVisee*>{Sighting(n)}) << n;
    }
    EXPECT_TRUE(index.Find("20000").empty());
    EXPECT_TRUE(index.Find("").empty());
}

TEST(PointNameIndex, NamesDifferingOnlyByBlanksOrCaseAreApartAndClearForgetsAll) {
    XPointNameIndex index;
    index.Reserve(3);
    index.Add("", Sighting(0));
    index.Add("a", Sighting(1));
    index.Add("A", Sighting(2));
    index.Add("a ", Sighting(3));
    index.Add("", Sighting(4));
    EXPECT_EQ(index.Find(""), (std::vector<CVisee*>{Sighting(0), Sighting(4)}));
    EXPECT_EQ(index.Find("a"), std::vector<CVisee*>{Sighting(1)});
    EXPECT_EQ(index.Find("A"), std::vector<CVisee*>{Sighting(2)});
    EXPECT_EQ(index.Find("a "), std::vector<CVisee*>{Sighting(3)});
    index.Clear();
    EXPECT_TRUE(index.Find("a").empty());
    index.Add("a", Sighting(5));
    EXPECT_EQ(index.Find("a"), std::vector<CVisee*>{Sighting(5)});
}

TEST(PointNameIndex, QuestionsBetweenNotingsSeeEverySightingNotedBefore) {
    // Names noted in runs, each run asked about before the next: a name may
    // come back within a run, in a later run, or be asked before it is noted.
    XPointNameIndex index;
    std::map<std::string, std::vector<CVisee*>> expected;
    std::uintptr_t next = 0;
    for (int run = 0; run < 300; ++run) {
        for (int k = 0; k < run % 37; ++k) {
            const std::string name = std::to_string((run * 7 + k * 13) % 500);
            index.Add(name, Sighting(next));
            expected[name].push_back(Sighting(next++));
        }
        const std::string asked = std::to_string((run * 11) % 520);
        const auto it = expected.find(asked);
        ASSERT_EQ(index.Find(asked), it == expected.end() ? std::vector<CVisee*>{} : it->second)
            << "run " << run << ", name " << asked;
    }
    EXPECT_EQ(index.NameCount(), expected.size());
    EXPECT_EQ(index.SightingCount(), std::size_t{next});
    for (const auto& [name, sightings] : expected)
        ASSERT_EQ(index.Find(name), sightings) << name;
}

} // namespace
