// The layer renaming file: pairs split at ";" or, failing that, ",", and
// lines that hold no pair.
#include "codification/LayerRenameList.h"

#include <gtest/gtest.h>

namespace {

// Checks that ReadLayerRenameList appends each pair as two consecutive entries and returns the
// number of pairs.
TEST(LayerRenameList, PairsByLineAndLinesWithoutAPair) {
    struct Case {
        const char* bytes;
        std::vector<std::string> list;
    };
    // In "A,B;C" the ";" wins and the comma stays in the name; "E;F;G" drops its third part. The
    // split literals keep the "c" of "cole" out of the hex escape.
    for (const Case& c : {Case{"A;B", {"A", "B"}},
                          {"", {}},
                          {"A;B\r\n C , D \nSEUL\n;X\nE;F;G\n", {"A", "B", "C", "D", "E", "F"}},
                          {"A,B;C", {"A,B", "C"}},
                          {"\xe9"
                           "cole;ECOLE",
                           {"\xc3\xa9"
                            "cole",
                            "ECOLE"}}}) {
        // An entry already there must survive and not be counted: six new entries give 3.
        std::vector<std::string> list{"KEPT"};
        EXPECT_EQ(ReadLayerRenameList(c.bytes, list), static_cast<int>(c.list.size() / 2)) << c.bytes;
        list.erase(list.begin());
        EXPECT_EQ(list, c.list) << c.bytes;
    }
}

} // namespace
