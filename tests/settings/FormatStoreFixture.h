// A fixture for the format tests: the store holds the built-in formats and the
// neutral locale; both come back as they were afterwards.
#pragma once

#include "settings/FormatBase.h"
#include "settings/XFormatStore.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace kst::test {

class FormatStoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saved = FormatLocale();
        CreateBuiltInFormats(false);
        FormatLocale() = XFormatLocale{};
    }
    void TearDown() override {
        FormatLocale() = saved;
        LoadFormats();
    }
    IsolatedUserFolders folders;
    XFormatLocale saved;
};

} // namespace kst::test
