/*
 * Checks how the program for a file type is found and started, on a made-up desktop tree, so the
 * user's own settings do not decide the outcome. The fixture makes a viewer the default for
 * text/plain; the tests then go from the choice of a desktop entry, through the query that copies
 * its program into a caller's buffer, to the launch itself, where the viewer's recorded arguments
 * are compared. The last two tests need no association: they cover the splitting of a command line
 * and the start of its first word.
 */
#include "settings/AssociatedPrograms.h"
#include "settings/DocumentTypeRegistration.h"

#include "platform/system/Associations.h"

#include "tests/common/CommandOutput.h"
#include "tests/common/DesktopTree.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

// A desktop whose default for text/plain is a test viewer taking "%f".
class AssociatedPrograms : public testing::Test {
protected:
    void SetUp() override {
        m_viewer = m_tree.Program("kst-viewer");
        m_tree.Write("config/mimeapps.list", "[Default Applications]\ntext/plain=kst-viewer.desktop;\n");
        // Unquoted: xdg-mime reads the program as the Exec line's first
        // blank-separated word (the test folder has no blank).
        m_tree.Write("data/applications/kst-viewer.desktop",
                     "[Desktop Entry]\nType=Application\nName=Visionneuse\nExec=" + m_viewer.string() +
                         " %f\n");
    }

    kst::test::DesktopTree m_tree;
    std::filesystem::path m_viewer;
};

TEST_F(AssociatedPrograms, TheDefaultEntryIsTheOneXdgMimeNames) {
    if (!std::filesystem::exists("/usr/bin/xdg-mime")) GTEST_SKIP() << "xdg-utils is not installed";
    const auto entry = platform::DefaultDesktopEntry("text/plain");
    ASSERT_TRUE(entry);
    // The tool ends its answer with a line break, so one is added to the id before comparing.
    EXPECT_EQ(entry->id + "\n", kst::test::CommandOutput("/usr/bin/xdg-mime query default text/plain"));
    char buffer[260];
    // Goes in as the room in the buffer and comes back as the length of the path without its
    // terminator, which is why it is set again before a buffer is reused.
    std::uint32_t length = sizeof buffer;
    ASSERT_TRUE(FindAssociatedExecutable(".txt", buffer, &length));
    EXPECT_EQ(buffer, m_viewer.string());
    EXPECT_EQ(length, m_viewer.string().size());
}

TEST_F(AssociatedPrograms, TheXdgRulesChooseAmongEntries) {
    const auto other = m_tree.Program("kst-other");
    // Shared by the entries that must have a working program, so that when one of them is passed
    // over, the program is not the reason.
    const std::string exec = "Exec=" + other.string() + " %U\n";
    // Defaults whose entry is missing, hidden or without its program are
    // passed over; an entry in a subfolder has the folder in its id.
    m_tree.Write("config/mimeapps.list", "[Default Applications]\n"
                                         "application/x-kst-a=missing.desktop;hidden.desktop;gone.desktop;"
                                         "kst-sub-entry.desktop\n"
                                         "[Removed Associations]\napplication/x-kst-b=kst-b1.desktop\n");
    // Its program exists, so Hidden is the one thing that rules it out; gone.desktop below is
    // ruled out by its program alone. With missing.desktop having no file, the first type falls
    // through to the fourth name in its list.
    m_tree.Write("data/applications/hidden.desktop",
                 "[Desktop Entry]\nType=Application\nHidden=true\n" + exec);
    m_tree.Write("data/applications/gone.desktop", "[Desktop Entry]\nType=Application\nExec=/nowhere/prog\n");
    m_tree.Write("share/applications/kst/sub-entry.desktop", "[Desktop Entry]\nType=Application\n" + exec);
    // Without a default: the associations, then the MimeType lists, less
    // what a list removes.
    m_tree.Write("etc/mimeapps.list", "[Added Associations]\napplication/x-kst-c=kst-sub-entry.desktop\n");
    // This entry and the next both claim application/x-kst-b. The removal in config/mimeapps.list
    // strikes out the first, which leaves kst-b2.desktop.
    m_tree.Write("share/applications/kst-b1.desktop",
                 "[Desktop Entry]\nType=Application\nMimeType=application/x-kst-b;\n" + exec);
    m_tree.Write("share/applications/kst-b2.desktop",
                 "[Desktop Entry]\nType=Application\nMimeType=application/x-kst-b;\n" + exec);
    const struct {
        const char* type;
        const char* id;
    } cases[] = {
        {"application/x-kst-a", "kst-sub-entry.desktop"},
        {"application/x-kst-b", "kst-b2.desktop"},
        {"application/x-kst-c", "kst-sub-entry.desktop"},
        {"application/x-kst-none", nullptr},
    };
    for (const auto& c : cases) {
        const auto entry = platform::DefaultDesktopEntry(c.type);
        // No entry and a null id both become an empty string, so the type that nothing handles
        // goes through the same comparison.
        EXPECT_EQ(entry ? entry->id : "", c.id ? c.id : "") << c.type;
    }
}

TEST_F(AssociatedPrograms, QueryAnswersAreCutToTheCallersLength) {
    // The text is a marker: the calls with an empty or null extension, a null buffer, a null
    // length or a length of 0 must fail without writing to the buffer.
    char buffer[260] = "unchanged";
    std::uint32_t length = sizeof buffer;
    EXPECT_EQ(QueryAssociation(0, kAssocStrExecutable, "", nullptr, buffer, &length), kAssocFileNotFound);
    EXPECT_EQ(QueryAssociation(0, kAssocStrExecutable, nullptr, nullptr, buffer, &length),
              kAssocFileNotFound);
    EXPECT_EQ(QueryAssociation(0, kAssocStrExecutable, ".txt", nullptr, nullptr, &length),
              kAssocFileNotFound);
    EXPECT_EQ(QueryAssociation(0, kAssocStrExecutable, ".txt", nullptr, buffer, nullptr), kAssocFileNotFound);
    length = 0;
    EXPECT_EQ(QueryAssociation(0, kAssocStrExecutable, ".txt", nullptr, buffer, &length), kAssocFileNotFound);
    EXPECT_STREQ(buffer, "unchanged");
    // Room for 6 means 5 characters and the terminator. The cut answer still counts as success,
    // and the length comes back as 5.
    length = 6;
    EXPECT_EQ(QueryAssociation(0, kAssocStrExecutable, ".txt", "open", buffer, &length), kAssocOk);
    EXPECT_EQ(std::string(buffer), m_viewer.string().substr(0, 5));
    EXPECT_EQ(length, 5u);
    length = sizeof buffer;
    EXPECT_EQ(QueryAssociation(0, kAssocStrExecutable, ".kst76-none", nullptr, buffer, &length),
              kAssocNoAssociation);
    EXPECT_FALSE(FindAssociatedExecutable(".kst76-none", buffer, &length));
    EXPECT_FALSE(FindAssociatedExecutable(".svg-but-no-viewer.kst76", buffer, &length));
}

TEST_F(AssociatedPrograms, AnAnswerBeyondTheSystemsRoomIsRefused) {
    // 4 folders of 200 characters: a path of more than 776.
    std::filesystem::path folder = m_tree.Path();
    for (char c : {'a', 'b', 'c', 'd'})
        folder /= std::string(200, c);
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / "kst-viewer";
    // The copy makes the entry valid. Without a program at that path the entry would be passed
    // over, and the answer would be that there is no association.
    std::filesystem::copy_file(m_viewer, program);
    m_tree.Write("data/applications/kst-viewer.desktop",
                 "[Desktop Entry]\nType=Application\nExec=" + program.string() + " %f\n");
    char buffer[1024];
    // At 1024 the caller's room is larger than the limit of 776, so a refusal does not come from
    // the caller's buffer.
    std::uint32_t length = sizeof buffer;
    EXPECT_EQ(QueryAssociation(0, kAssocStrExecutable, ".txt", nullptr, buffer, &length),
              kAssocBufferTooSmall);
    EXPECT_FALSE(FindAssociatedExecutable(".txt", buffer, &length));
}

TEST_F(AssociatedPrograms, TheAssociatedProgramGetsTheArgumentsAsOneArgument) {
    // The whole string reaches the program as one argument. Quotes around all of it are taken off,
    // quotes and shell characters inside stay as they are, and a leading dash gets ./ in front so
    // that it is not read as an option. An empty string passes no argument at all.
    const struct {
        std::string arguments;
        std::string received;
    } cases[] = {
        {(m_tree / "a b.txt").string(), "[" + (m_tree / "a b.txt").string() + "]\n"},
        {"\"c d.txt\"", "[c d.txt]\n"},
        {"x \"y\" $(z); w", "[x \"y\" $(z); w]\n"},
        {"-rf.txt", "[./-rf.txt]\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(OpenWithAssociatedProgram(c.arguments.c_str(), ".txt", kSwShow)) << c.arguments;
        EXPECT_EQ(kst::test::DesktopTree::ArgumentsOf(m_viewer), c.received) << c.arguments;
    }
    EXPECT_FALSE(OpenWithAssociatedProgram("a.kst76", ".kst76-none", kSwShow));
    EXPECT_FALSE(OpenWithAssociatedProgram("a", "", kSwShow));
}

TEST_F(AssociatedPrograms, TheProgramsOwnEntryReadsBackAsItWasWritten) {
    // A path with every character that the entry's two levels of quoting
    // must carry.
    const std::filesystem::path folder = m_tree / "opt" / "a b" / "$x%y\\z`";
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / "kestrane";
    std::filesystem::copy_file(m_viewer, program);
    const XDocumentType type{"Kestrane", "kst", "Relevé Kestrane", program};
    ASSERT_TRUE(RegisterDocumentTypes(m_tree / "data", type));
    const auto entry = platform::DefaultDesktopEntry(DocumentMimeType(type));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->id, "kestrane.desktop");
    // Comparing whole word lists shows that the blanks in the program's path and in the document's
    // name do not split either of them.
    EXPECT_EQ(platform::ExpandExecLine(*entry, {"/d/plan 1.kst"}, true),
              (Words{program.string(), "/d/plan 1.kst"}));
}

TEST(CommandLines, SplitIntoWordsByQuotesAlone) {
    // Inside quotes a doubled quote stands for one quote, and an empty pair gives an empty word.
    // Quotes in mid-word join their text to it, so a"b c"d becomes ab cd. Backslashes, dollars and
    // backquotes are plain characters, an unclosed quote runs to the end, and blanks alone give no
    // words.
    const struct {
        const char* line;
        Words words;
    } cases[] = {
        {"\"/bin/prog\" a \"b c\"", {"/bin/prog", "a", "b c"}},
        {"prog  \t a", {"prog", "a"}},
        {"prog \"say \"\"hi\"\"\"", {"prog", "say \"hi\""}},
        {"prog \"\" x", {"prog", "", "x"}},
        {"prog a\"b c\"d", {"prog", "ab cd"}},
        {"C:\\a\\b.exe $HOME `x` ; y", {"C:\\a\\b.exe", "$HOME", "`x`", ";", "y"}},
        {"prog \"open", {"prog", "open"}},
        {"   ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

TEST(CommandLines, LaunchProcessStartsTheFirstWordWithTheOthers) {
    kst::test::DesktopTree tree;
    // The blank in the name makes the quotes in the command line necessary; without them the first
    // word would end at kst.
    const auto prog = tree.Program("kst prog");
    EXPECT_TRUE(LaunchProcess(("\"" + prog.string() + "\" a \"b c\"").c_str(), kSwShow));
    EXPECT_EQ(kst::test::DesktopTree::ArgumentsOf(prog), "[a]\n[b c]\n");
    // Null, empty and blank lines have no first word to start. The last line has one, but no
    // program stands at that path, and this too must be reported as false.
    EXPECT_FALSE(LaunchProcess(nullptr, kSwShow));
    EXPECT_FALSE(LaunchProcess("", kSwShow));
    EXPECT_FALSE(LaunchProcess("  ", kSwShow));
    EXPECT_FALSE(LaunchProcess("/nowhere/kst-prog x", kSwShow));
}

} // namespace
