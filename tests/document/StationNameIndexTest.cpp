// The index of stations by name: the first station noted under a name
// stays its answer, and the name asked last answers the same as any other.
#include "document/XStationNameIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Stand-ins for stations, never read through.
CStationVavo* Station(std::uintptr_t n) {
    return reinterpret_cast<CStationVavo*>((n + 1) * 16);
}

TEST(StationNameIndex, FirstStationOfANameStaysThroughGrowthAndRepeatedQuestions) {
    XStationNameIndex index;
    CStationVavo* found = nullptr;
    EXPECT_FALSE(index.Find("S1", found));
    constexpr int kNames = 5000;
    for (int n = 0; n < kNames; ++n)
        index.Add("S" + std::to_string(n), Station(n));
    for (int n = 0; n < kNames; n += 3)
        index.Add("S" + std::to_string(n), Station(kNames + n)); // a later station of the same name
    EXPECT_EQ(index.NameCount(), std::size_t{kNames});
    // Each name asked twice in a row and then after another, and names that
    // are no station between them.
    for (int n = 0; n < kNames; ++n)
        for (const std::string& asked : {"S" + std::to_string(n), "S" + std::to_string(n), std::to_string(n),
                                         "S" + std::to_string(n)}) {
            found = nullptr;
            const bool noted = index.Find(asked, found);
            ASSERT_EQ(noted, asked[0] == 'S') << asked;
            if (noted) ASSERT_EQ(found, Station(n)) << asked;
        }
}

TEST(StationNameIndex, NamesDifferingOnlyByBlanksOrCaseAreApartAndClearForgetsAll) {
    XStationNameIndex index;
    index.Reserve(2);
    index.Add("", Station(0));
    index.Add("a", Station(1));
    index.Add("A", Station(2));
    index.Add("a ", Station(3));
    CStationVavo* found = nullptr;
    for (const auto& [name, station] : {std::pair{"a", 1}, {"A", 2}, {"a ", 3}, {"", 0}, {"a", 1}}) {
        ASSERT_TRUE(index.Find(name, found)) << '"' << name << '"';
        EXPECT_EQ(found, Station(station)) << '"' << name << '"';
    }
    EXPECT_FALSE(index.Find("b", found));
    index.Clear();
    // The name asked last is forgotten too.
    EXPECT_FALSE(index.Find("a", found));
    EXPECT_FALSE(index.Find("", found));
    index.Add("a", Station(5));
    ASSERT_TRUE(index.Find("a", found));
    EXPECT_EQ(found, Station(5));
    EXPECT_FALSE(index.Find("A", found));
}

} // namespace
