/*
 * Checks that registering a document type writes a MIME description and a desktop entry below a
 * given data folder, and that the program's version queries agree with one another. The
 * registration tests each work in a temporary folder of their own and read the written files back
 * as text. They cover escaping, refused names and the rule that an unchanged registration does not
 * touch the entry.
 */
#include "settings/DocumentTypeRegistration.h"
#include "settings/VersionInfo.h"

#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// search in the checks.
std::string Contents(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(DocumentTypeTest, WritesTheMimeTypeAndTheDesktopEntry) {
    kst::test::TempDir data;
    // The description holds characters that XML must escape, and the path holds a space, so the
    // command must be quoted.
    const XDocumentType type{"Kestrane", "kst", "Relevé <topo> & co", "/opt/kest 1/bin/kestrane"};
    ASSERT_TRUE(RegisterDocumentTypes(data.Path(), type));
    const std::string xml = Contents(data / "mime/packages/kestrane.xml");
    EXPECT_NE(xml.find("<mime-type type=\"application/x-kestrane-kst\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<glob pattern=\"*.kst\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<comment>Relevé &lt;topo&gt; &amp; co</comment>"), std::string::npos) << xml;
    const std::string entry = Contents(data / "applications/kestrane.desktop");
    EXPECT_NE(entry.find("Exec=\"/opt/kest 1/bin/kestrane\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-kestrane-kst;\n"), std::string::npos) << entry;
    // Registering again replaces the files.
    ASSERT_TRUE(RegisterDocumentTypes(data.Path(), {"Kestrane", "kst", "Autre", "/usr/bin/kestrane"}));
    EXPECT_NE(Contents(data / "applications/kestrane.desktop").find("Comment=Autre\n"), std::string::npos);
}

// Every start registers the documents: what already says the same is left
// as it is, what differs is written again.
TEST(DocumentTypeTest, TheSameRegistrationLeavesTheFilesAsTheyAre) {
    kst::test::TempDir data;
    const XDocumentType type{"Kestrane", "kst", "Relevé", "/usr/bin/kestrane"};
    ASSERT_TRUE(RegisterDocumentTypes(data.Path(), type));
    const fs::path entry = data / "applications/kestrane.desktop";
    // Moving the time back an hour makes a rewrite visible even when the file system keeps coarse
    // times.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(entry, old);
    ASSERT_TRUE(RegisterDocumentTypes(data.Path(), type));
    EXPECT_EQ(fs::last_write_time(entry), old);
    ASSERT_TRUE(RegisterDocumentTypes(data.Path(), {"Kestrane", "kst", "Relevé", "/opt/bin/kestrane"}));
    EXPECT_NE(fs::last_write_time(entry), old);
    EXPECT_NE(Contents(entry).find("Exec=\"/opt/bin/kestrane\" %f\n"), std::string::npos);
}

TEST(DocumentTypeTest, ExecLineQuotesWhatTheDesktopWouldExpand) {
    EXPECT_EQ(DesktopExecLine("/a/$HOME`x`/100%/\"q\"\\b"), "\"/a/\\$HOME\\`x\\`/100%%/\\\"q\\\"\\\\b\" %f");
}

TEST(DocumentTypeTest, RefusesNamesThatWouldLeaveTheFolders) {
    kst::test::TempDir data;
    EXPECT_FALSE(RegisterDocumentTypes(data.Path(), {"../evil", "kst", "x", "/bin/k"}));
    EXPECT_FALSE(RegisterDocumentTypes(data.Path(), {"Kestrane", "k/t", "x", "/bin/k"}));
    // An empty description is refused as well. The folder must still be empty at the end, so a
    // refusal comes before anything is written.
    EXPECT_FALSE(RegisterDocumentTypes(data.Path(), {"Kestrane", "kst", "", "/bin/k"}));
    EXPECT_TRUE(fs::is_empty(data.Path()));
}

TEST(DocumentTypeTest, VersionOfTheProgram) {
    std::uint32_t major = 9, minor = 9, third = 9;
    ASSERT_TRUE(GetProductVersion(major, minor, third));
    const std::string text = GetFileVersionString("Version ");
    EXPECT_EQ(text,
              "Version " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(third));
    // Major and minor share one number and the third part is left out: version 2.3 would give 2 *
    // 256 + 3 = 515.
    EXPECT_EQ(GetProductVersionNumber(), major * 256 + minor);
    // Both start non-zero so that the check for 0 shows that a failed query clears the combined
    // number.
    std::uint32_t mm = 1, t = 1;
    EXPECT_FALSE(GetProductVersionOfFile(mm, t, "/bin/sh")) << "other files carry no version here";
    EXPECT_EQ(mm, 0u);
    EXPECT_TRUE(GetProductVersionOfFile(mm, t));
    EXPECT_EQ(mm, major * 256 + minor);
}
