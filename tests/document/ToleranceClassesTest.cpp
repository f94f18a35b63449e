/*
 * Checks how the tolerances of four precision classes are stored under text keys and read back.
 * The table kClasses ties each class name to its code, its reader, its writer and its default
 * values, and the tests walk through it. A reader falls back on the class default field by field,
 * so a missing or unusable key never leaves a tolerance unset. The store is isolated for each
 * test, which the first test needs to find it empty.
 */
#include "document/ToleranceClasses.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Class {
    const char* name;
    std::int32_t code;
    void (*read)(XTolerance&);
    void (*write)(const XTolerance&);
    // Values are given in the order L1, L2, Hauteur, Coord, Angle.
    XTolerance defaults;
};

const Class kClasses[] = {
    {"TresHautePrecision",
     1,
     ReadKeyToleranceTresHautePrecision,
     WriteKeyToleranceTresHautePrecision,
     {0.008, 0.0008, 0.01, 0.01, 0.005}},
    {"HautePrecision",
     2,
     ReadKeyToleranceHautePrecision,
     WriteKeyToleranceHautePrecision,
     {0.02, 0.002, 0.03, 0.03, 0.02}},
    {"PrecisionNormale",
     4,
     ReadKeyTolerancePrecisionNormale,
     WriteKeyTolerancePrecisionNormale,
     {0.06, 0.006, 0.1, 0.1, 0.05}},
    {"PrecisionSommaire",
     8,
     ReadKeyTolerancePrecisionSommaire,
     WriteKeyTolerancePrecisionSommaire,
     {0.6, 0.06, 0.5, 0.5, 0.5}},
};

// For the third class and Coord this gives .\Tolerance\PrecisionNormale\Coord.
std::string Key(const Class& c, const char* key) {
    return std::string(".\\Tolerance\\") + c.name + "\\" + key;
}

} // namespace

class ToleranceClassesTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(ToleranceClassesTest, EmptyStoreGivesTheFourDefaultClasses) {
    for (const auto& c : kClasses) {
        // None of the defaults is 9, so a field the reader forgot to set would show.
        XTolerance t{9, 9, 9, 9, 9};
        c.read(t);
        EXPECT_EQ(t, c.defaults) << c.name;
        EXPECT_EQ(DefaultTolerance(c.code), c.defaults) << c.name;
    }
}

TEST_F(ToleranceClassesTest, OnlyStrictlyPositiveNumbersReplaceTheDefault) {
    const Class& normale = kClasses[2];
    const std::string tooLong = "0.0" + std::string(77, '1'); // 80 characters: not read
    // The number is read as far as it goes: 0.025xyz gives 0.025, but 0,02 stops at the comma and
    // gives 0, which is not positive and so leaves the default.
    struct Case {
        const char* stored;
        double read; // 0: the class default
    } cases[] = {{"0,02", 0},
                 {"-0.01", 0},
                 {"0", 0},
                 {"abc", 0},
                 {"nan", 0},
                 {"1e-3", 0.001},
                 {"0.025xyz", 0.025},
                 {"0.0000004", 0.0000004},
                 {tooLong.c_str(), 0}};
    for (const auto& c : cases) {
        WriteKeyString(Key(normale, "Coord"), c.stored);
        XTolerance t;
        normale.read(t);
        EXPECT_EQ(t.Coord, c.read == 0 ? normale.defaults.Coord : c.read) << c.stored;
        // A bad Coord costs only that field; the others keep their own value.
        EXPECT_EQ(t.L1, normale.defaults.L1);
    }
}

TEST_F(ToleranceClassesTest, WriteThenReadRoundsToSixDecimals) {
    for (const auto& c : kClasses) {
        // L1 is rounded to 0.012346. Angle is written as 0.000000, which reads as 0 and therefore
        // comes back as the class default, not as zero.
        XTolerance written{0.0123456789, 0.0015, 0.25, 1.5, 0.0000004};
        c.write(written);
        std::string stored;
        ASSERT_TRUE(ReadKeyString(Key(c, "Angle"), stored, 80, ""));
        EXPECT_EQ(stored, "0.000000");
        ASSERT_TRUE(ReadKeyString(Key(c, "L1"), stored, 80, ""));
        EXPECT_EQ(stored, "0.012346");
        XTolerance back;
        c.read(back);
        EXPECT_EQ(back.L1, 0.012346) << c.name;
        EXPECT_EQ(back.L2, 0.0015);
        EXPECT_EQ(back.Hauteur, 0.25);
        EXPECT_EQ(back.Coord, 1.5);
        EXPECT_EQ(back.Angle, c.defaults.Angle) << "too small for six decimals";
    }
    // Classes are stored apart.
    XTolerance t;
    ReadKeyToleranceOfClass(4, t);
    EXPECT_EQ(t.Coord, 1.5);
}

TEST_F(ToleranceClassesTest, ClassCodesChooseTheirReader) {
    // Each class gets its own value, a thousandth of its code, so the value read tells which
    // reader was chosen.
    kClasses[0].write({0.001, 0.001, 0.001, 0.001, 0.001});
    kClasses[1].write({0.002, 0.002, 0.002, 0.002, 0.002});
    kClasses[2].write({0.004, 0.004, 0.004, 0.004, 0.004});
    kClasses[3].write({0.008, 0.008, 0.008, 0.008, 0.008});
    // Codes are matched whole, not as bits: 3 is not classes 1 and 2 together. An unknown code,
    // zero and negative ones included, falls back on class 2, and DefaultTolerance does the same
    // for 16.
    struct Case {
        std::int32_t code;
        double value;
    } cases[] = {{1, 0.001}, {2, 0.002}, {4, 0.004},  {8, 0.008},
                 {0, 0.002}, {3, 0.002}, {16, 0.002}, {-1, 0.002}};
    for (const auto& c : cases) {
        XTolerance t;
        ReadKeyToleranceOfClass(c.code, t);
        EXPECT_EQ(t.L1, c.value) << c.code;
        EXPECT_EQ(t.Angle, c.value) << c.code;
    }
    EXPECT_EQ(DefaultTolerance(16), kClasses[1].defaults);
}
