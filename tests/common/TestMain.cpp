// Entry point of every test program: the user's own settings are never
// touched, whatever a test does.
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    kst::test::IsolatedUserFolders folders;
    return RUN_ALL_TESTS();
}
