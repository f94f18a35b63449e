/*
 * Checks desktop-entry and MIME-list parsing, Exec line expansion, program lookup on PATH, MIME
 * types by name and running a program under a time limit. Parsing tests start from fixture files
 * read whole into strings, with short inline texts for edge cases. Expansion runs from a table in
 * which a row pairs an Exec line and its targets with the exact words expected. The lookup test
 * changes the process-wide PATH and puts the saved value back at its end.
 */
#include "platform/system/Associations.h"
#include "platform/system/Processes.h"

#include "tests/common/DesktopTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using platform::DesktopEntry;

const std::filesystem::path kFixtures = std::filesystem::path(KST_TEST_DATA) / "fuzz" / "desktopentry";

// A file that cannot be opened gives an empty string, not an error, so a missing fixture shows
// only through the expectations of the calling test.
std::string ReadFixture(const char* name) {
    std::ifstream in(kFixtures / name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using Words = std::vector<std::string>;

TEST(Associations, DesktopEntryKeysAreReadUnescapedFromTheirGroupOnly) {
    const auto entry = platform::ParseDesktopEntry(ReadFixture("viewer.desktop"));
    // Stops the test here when parsing fails, since the lines below dereference the result.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->type, "Application");
    EXPECT_EQ(entry->name, "Visionneuse");
    EXPECT_EQ(entry->icon, "kst-viewer");
    EXPECT_EQ(entry->tryExec, "kst-viewer");
    // The action's Exec, in a later group, does not replace the entry's.
    EXPECT_EQ(entry->exec,
              "\"/opt/kst viewer/bin/kst-viewer\" --title %c --file=%f %i \"quoted \\\"arg\\\"\" %%");
    // Three items, not four: the semicolon inside the last one belongs to its value and does not
    // split the list.
    EXPECT_EQ(entry->mimeTypes, (Words{"text/plain", "image/svg+xml", "x-scheme-handler/http;odd"}));
    EXPECT_FALSE(entry->hidden);
    EXPECT_FALSE(platform::ParseDesktopEntry("[Other]\nExec=x\n"));
    EXPECT_EQ(platform::ParseDesktopEntry("[Desktop Entry]\nName=a\\sb\\\\c\nHidden=true\n")->name, "a b\\c");

    const auto list = platform::ParseMimeAppsList(ReadFixture("mimeapps.list"));
    EXPECT_EQ(list.defaults.at("text/plain"), (Words{"kst-viewer.desktop", "other.desktop"}));
    EXPECT_EQ(list.defaults.at("x-scheme-handler/http"), Words{"browser.desktop"});
    EXPECT_EQ(list.added.at("image/svg+xml"), Words{"kst-viewer.desktop"});
    EXPECT_EQ(list.removed.at("image/svg+xml"), Words{"inkscape.desktop"});
}

TEST(Associations, ExecLinesSplitAndFillTheirCodesWithWholeArguments) {
    DesktopEntry entry;
    entry.name = "Visionneuse";
    entry.icon = "vis";
    entry.file = "/usr/share/applications/vis.desktop";
    const Words two{"/d/a b.txt", "c;d"};
    const struct {
        const char* exec;
        Words targets;
        bool append;
        // No value means the line is refused, which differs from an expansion that merely drops a
        // code. Splitting comes before filling: --file=%u with the target "/d/a b.txt" stays one
        // argument despite the space, while %i alone yields two, --icon and vis.
        std::optional<Words> expected;
    } cases[] = {
        {"prog %f", two, true, Words{"prog", "/d/a b.txt"}},
        {"prog %F", two, true, Words{"prog", "/d/a b.txt", "c;d"}},
        {"prog %U --", two, true, Words{"prog", "/d/a b.txt", "c;d", "--"}},
        {"prog --file=%u", two, true, Words{"prog", "--file=/d/a b.txt"}},
        {"prog %f", {}, true, Words{"prog"}},
        // Without a code the targets follow when asked.
        {"prog -n", two, true, Words{"prog", "-n", "/d/a b.txt", "c;d"}},
        {"prog -n", two, false, Words{"prog", "-n"}},
        {"prog %i %c %k 100%% %d %m",
         {},
         false,
         Words{"prog", "--icon", "vis", "Visionneuse", "/usr/share/applications/vis.desktop", "100%"}},
        {"\"/opt/a b/prog\" \"x \\\"y\\\" \\$z\" %f", {"t"}, true, Words{"/opt/a b/prog", "x \"y\" $z", "t"}},
        {"prog  \t  a", {}, false, Words{"prog", "a"}},
        // A target's own '%' or quotes are not read again.
        {"prog %f", {"%f \"q\""}, true, Words{"prog", "%f \"q\""}},
        // The program word never takes a target.
        {"%f -x", {"/bin/rm"}, true, std::nullopt},
        {"prog \"open", {}, true, std::nullopt},
        {"", {}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        entry.exec = c.exec;
        // The Exec text is printed on failure because the loop alone would not tell which row
        // broke.
        EXPECT_EQ(platform::ExpandExecLine(entry, c.targets, c.append), c.expected) << c.exec;
    }
}

TEST(Associations, ProgramsResolveOnPathAsExecWould) {
    kst::test::DesktopTree tree;
    const auto program = tree.Program("kst-found");
    std::ofstream(tree / "bin" / "kst-plain") << "not executable";
    const char* oldPath = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string saved = oldPath ? oldPath : "";
    // The order matters: /usr/bin stands before /bin, so sh must resolve to /usr/bin/sh even where
    // both directories have it.
    setenv("PATH", ("relative:" + (tree / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
    EXPECT_EQ(platform::FindProgramOnPath("kst-found"), program.string());
    EXPECT_EQ(platform::FindProgramOnPath("kst-plain"), "");
    EXPECT_EQ(platform::FindProgramOnPath("sh"), "/usr/bin/sh");
    EXPECT_EQ(platform::FindProgramOnPath(program.string()), program.string());
    EXPECT_EQ(platform::FindProgramOnPath("/nowhere/prog"), "");
    EXPECT_EQ(platform::FindProgramOnPath(""), "");
    // Reached even after a failed check, because the lines above use EXPECT and not ASSERT.
    setenv("PATH", saved.c_str(), 1);
}

TEST(Associations, TheMimeTypeOfAKeyComesFromItsName) {
    EXPECT_EQ(platform::MimeTypeOfKey(".txt"), "text/plain");
    EXPECT_EQ(platform::MimeTypeOfKey(".svg"), "image/svg+xml");
    // No such file is created here: the extension alone decides, and its upper case still matches.
    EXPECT_EQ(platform::MimeTypeOfKey("/srv/a b/note.RTF"), "application/rtf");
    EXPECT_EQ(platform::MimeTypeOfKey("plan.svg"), "image/svg+xml");
    EXPECT_EQ(platform::MimeTypeOfKey(".kst76-none"), "");
    EXPECT_EQ(platform::MimeTypeOfKey(""), "");
}

TEST(Processes, RunProgramWithinGivesTheStatusOrSaysItStillRuns) {
    using namespace std::chrono_literals;
    // The 30 seconds are a ceiling, not a wait; the call returns once the shell exits with 3.
    EXPECT_EQ(platform::RunProgramWithin("sh", {"-c", "exit 3"}, 30s), 3);
    // The sleep far outlasts the 50 ms limit, so the call must return before the program has
    // ended.
    EXPECT_EQ(platform::RunProgramWithin("sh", {"-c", "sleep 5"}, 50ms), platform::kStillRunning);
    EXPECT_EQ(platform::RunProgramWithin("/nowhere/prog", {}, 30s), -1);
}

} // namespace
