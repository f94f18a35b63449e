// Entry point of every test program: the user's own settings are never
// touched, whatever a test does.
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>

namespace kst::test {
// A test program may define this to set up what every one of its tests
// needs before the first test object is built (the widget tests' QApplication).
__attribute__((weak)) void PrepareTestProgram(int& argc, char** argv);
} // namespace kst::test

int main(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    if (kst::test::PrepareTestProgram) kst::test::PrepareTestProgram(argc, argv);
    kst::test::IsolatedUserFolders folders;
    return RUN_ALL_TESTS();
}
