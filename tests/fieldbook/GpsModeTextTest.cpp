/*
 * Pins the text returned for eight mode numbers, where 3 and 5 share FLOAT and 7 gives UNK;
 * std::string makes the comparison one of characters.
 */
#include "fieldbook/GpsModeText.h"

#include <gtest/gtest.h>

#include <string>

TEST(GpsModeText, NamesEachSolutionMode) {
    EXPECT_EQ(std::string(GpsModeText(0)), "INV");
    EXPECT_EQ(std::string(GpsModeText(1)), "AUTO");
    EXPECT_EQ(std::string(GpsModeText(2)), "DGPS");
    EXPECT_EQ(std::string(GpsModeText(3)), "FLOAT");
    EXPECT_EQ(std::string(GpsModeText(4)), "FIXED");
    EXPECT_EQ(std::string(GpsModeText(5)), "FLOAT");
    EXPECT_EQ(std::string(GpsModeText(9)), "XFILL");
    EXPECT_EQ(std::string(GpsModeText(7)), "UNK");
}
