// What a settings path holds, for the tests of the sections that write it.
#pragma once

#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <string>

namespace kst::test {

// The text at path; the test fails when there is none.
inline std::string StoredText(const std::string& path) {
    std::string text;
    EXPECT_TRUE(ReadKeyString(path, text, 256, "")) << path;
    return text;
}

// The text at path, or "<missing>" when there is none.
inline std::string StoredOrMissing(const std::string& path) {
    std::string text;
    ReadKeyString(path, text, 256, "<missing>");
    return text;
}

} // namespace kst::test
