/*
 * Checks how a multimedia object names its files, starts its recorder, camera and note editor, and
 * when the explorer may open. The document supplies the site path, the naming options and the
 * sights; the fake windows supply the dialog answers and note each request that reaches them. A
 * test changes those inputs, calls the object, then compares the returned path with what the
 * windows noted. The clock and the window hook live outside the object, so both have to be put
 * back after each test.
 */
#include "media/multimedia/XMultimedia.h"
#include "media/multimedia/XMultimediaWindows.h"

#include "fieldbook/CViseeDocument.h"
#include "media/multimedia/CMultimediaDocument.h"
#include "settings/XDico.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "tests/common/DesktopTree.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/entities/EntityFixture.h"
#include "tests/settings/FormulaTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Joins the entity test document with the two interfaces that the media code queries. The sights
// are held by unique_ptr, so a pointer from AddVisee stays valid while the vector grows.
class SiteDocument : public kst::test::FakeDocument, public CViseeDocument, public CMultimediaDocument {
public:
    std::size_t GetViseeCount() const override { return visees.size(); }
    CVisee* GetViseeAt(std::size_t i) const override { return i < visees.size() ? visees[i].get() : nullptr; }
    std::string GetMultimediaPathName() const override { return pathName; }
    const XGeneralOptions& GetViseeOptions() const override { return options; }
    CVisee* AddVisee(const std::string& point, double x, double y) {
        visees.push_back(std::make_unique<CVisee>());
        visees.back()->m_strPoint = point;
        visees.back()->m_dXpt = x, visees.back()->m_dYpt = y;
        return visees.back().get();
    }
    // The extents have no width or height because only the position counts here. The name is set
    // after the object has joined the layer, so it replaces whatever adding the object gave it.
    XMultimedia* Add(const std::string& name, double x = 0, double y = 0) {
        auto* m = new XMultimedia(XEntityExtents{x, y, x, y, 0, 0});
        AddEntityToLayer(layers[0].get(), m, false, true);
        m->m_strName = name;
        return m;
    }

    std::vector<std::unique_ptr<CVisee>> visees;
    std::string pathName;
    XGeneralOptions options;
};

// The windows of a test: answers given in advance, what was asked noted.
class FakeWindows : public XMultimediaWindows {
public:
    // The hook is taken for the lifetime of this object and handed back by the destructor, so one
    // test's answers cannot leak into the next.
    FakeWindows() { m_previous = SetMultimediaWindows(this); }
    ~FakeWindows() override { SetMultimediaWindows(m_previous); }
    int RunSelectorDialog() override { return selectorAnswer; }
    // The proposed name is noted before the answer is looked at, so a cancelled dialog leaves a
    // trace too. An empty keypadAnswer plays Cancel: the result is false and the name stays as
    // proposed.
    bool AskFileName(std::string& name) override {
        asked.push_back(name);
        if (!keypadAnswer) return false;
        name = *keypadAnswer;
        return true;
    }
    // The folder is dereferenced without a check, so this may be reached only for an object that
    // has one.
    void RunCameraDialog(XMultimedia& object) override { cameraFolders.push_back(*object.GetFolder()); }
    bool StartSoundRecorder(const fs::path& wav) override {
        recordings.push_back(wav);
        return true;
    }
    void RunExplorer(XEntityDocument*, const std::string& name) override { explored.push_back(name); }
    void Beep() override { ++beeps; }

    // The value 2 matches none of the photo, note and sound answers, so by default the selector
    // starts nothing.
    int selectorAnswer = 2;
    std::optional<std::string> keypadAnswer;
    std::vector<std::string> asked, explored;
    std::vector<fs::path> cameraFolders, recordings;
    int beeps = 0;

private:
    XMultimediaWindows* m_previous = nullptr;
};

using Messages = kst::test::MessageCapture;

std::vector<std::string> Texts(const Messages& messages) {
    std::vector<std::string> out;
    for (const kst::test::ShownMessage& m : messages.shown)
        out.push_back(m.text);
    return out;
}

// Month, day, hour, minute and second all have a single digit, so any padding with zeros shows in
// the file name.
XDateTime FifthOfJanuary() {
    XDateTime t;
    t.SetDateTime(2021, 1, 5, 8, 4, 9);
    return t;
}

// The records the naming formulas read, declared as the application does.
void DeclareRecords() {
    // The static initialiser runs the lambda once per process. The FindCategory checks also cover
    // a category that was already declared elsewhere in the same program.
    static bool once = [] {
        // Static because the dictionary is given its address, which must stay valid after the
        // lambda returns.
        static CVisee visee;
        XDico dico;
        if (!XDico::FindCategory("VISEE")) {
            dico.AddCategory("VISEE", &visee);
            dico.AddString("POINT", &CVisee::m_strPoint, 256);
        }
        static XMultimedia prototype;
        if (!XDico::FindCategory("MULTIMEDIA")) XMultimedia::BindMultimediaRecord(dico, &prototype);
        return true;
    }();
    (void)once;
}

// Members are destroyed in reverse order: the windows give back the hook first, then the document
// goes, and the temporary folder last.
class MediaFiles : public testing::Test {
protected:
    void SetUp() override {
        DeclareRecords();
        XMultimedia::SetClock(&FifthOfJanuary);
        // The media root is the site path without its extension, so the object named "info" gets
        // the folder chantier/info beside chantier.kst.
        doc.pathName = (dir / "chantier.kst").string();
        object = doc.Add("info");
        fs::create_directories(*object->GetFolder());
    }
    void TearDown() override { XMultimedia::SetClock(nullptr); }
    // Computed afresh at each call, so it follows a change of the object's name or of the site
    // path. Both must be usable, since the optional is not checked.
    std::string Folder() const { return object->GetFolder()->string(); }

    kst::test::TempDir dir;
    SiteDocument doc;
    FakeWindows windows;
    XMultimedia* object = nullptr;
};

TEST_F(MediaFiles, DateNamesHaveNoLeadingZerosInTheDateAndTwoDigitTime) {
    std::string path;
    ASSERT_TRUE(object->MakeMediaFileName(path));
    EXPECT_EQ(path, Folder() + "/2021-1-5-080409.jpg");
    ASSERT_TRUE(object->MakeMediaFileName(path, ".avi"));
    EXPECT_EQ(path, Folder() + "/2021-1-5-080409.avi");
    EXPECT_TRUE(windows.asked.empty());
    int y, mo, d, h, mi, s;
    ASSERT_TRUE(object->m_date.GetDateTime(y, mo, d, h, mi, s));
    // Naming a file also stamps the object with the clock's date: 2021 * 10000 + 1 * 100 + 5 gives
    // 20210105.
    EXPECT_EQ(y * 10000 + mo * 100 + d, 20210105);
}

TEST_F(MediaFiles, AFormulaNamesAfterTheSightOrTheBlankObservation) {
    doc.options.m_strMultimediaNomFichier = "=VISEE.POINT";
    std::string path;
    ASSERT_TRUE(object->MakeMediaFileName(path)); // no sight: a blank observation
    EXPECT_EQ(path, Folder() + "/.jpg");
    object->LinkToVisee(doc.AddVisee("12", 5, 5));
    ASSERT_TRUE(object->MakeMediaFileName(path));
    EXPECT_EQ(path, Folder() + "/12.jpg");
}

// Both kinds of slash become hyphens, so a sight's name cannot lead into another folder. A result
// of one or two dots is refused, while three dots are an ordinary name and simply receive the
// extension.
TEST_F(MediaFiles, AFormulaResultStaysOneFileOfTheFolder) {
    CVisee* sight = doc.AddVisee("", 0, 0);
    object->LinkToVisee(sight);
    doc.options.m_strMultimediaNomFichier = "=VISEE.POINT";
    const struct {
        const char* point;
        const char* file; // null: refused with a beep
    } cases[] = {
        {"../x", "..-x.jpg"}, {"a\\b/c", "a-b-c.jpg"}, {"..", nullptr}, {".", nullptr}, {"...", "....jpg"},
    };
    for (const auto& c : cases) {
        sight->m_strPoint = c.point;
        // The counter runs on through all cases, so each one is compared with its value just
        // before the call.
        const int beeps = windows.beeps;
        // A refusal must leave the caller's string alone, which this marker text makes visible.
        std::string path = "unchanged";
        const bool made = object->MakeMediaFileName(path);
        EXPECT_EQ(made, c.file != nullptr) << c.point;
        EXPECT_EQ(windows.beeps, beeps + (c.file ? 0 : 1)) << c.point;
        if (c.file)
            EXPECT_EQ(path, Folder() + "/" + c.file) << c.point;
        else
            EXPECT_EQ(path, "unchanged") << c.point;
    }
}

// With validation switched on, the generated name is offered once and the answer goes through the
// same slash and dot rules as a formula result.
TEST_F(MediaFiles, TheKeypadNameIsTakenAsTypedOrTheProposalKept) {
    doc.options.m_bMultimediaValidationNom = 1;
    const struct {
        std::optional<std::string> answer;
        std::string file; // empty: refused with a beep
    } cases[] = {
        {"facade", "facade"},                     // no extension added
        {"", "2021-1-5-080409.jpg"},              // an empty answer keeps the proposal
        {std::nullopt, "2021-1-5-080409.jpg"},    // so does Cancel
        {"../../etc/passwd", "..-..-etc-passwd"}, // one file of the folder
        {"..", ""},
    };
    for (const auto& c : cases) {
        windows.keypadAnswer = c.answer;
        windows.asked.clear();
        std::string path;
        const bool made = object->MakeMediaFileName(path);
        ASSERT_EQ(windows.asked.size(), 1u);
        EXPECT_EQ(windows.asked[0], "2021-1-5-080409.jpg"); // the name only, offered
        EXPECT_EQ(made, !c.file.empty());
        if (made) {
            EXPECT_EQ(path, Folder() + "/" + c.file);
        }
    }
    // Of the five answers only the last, the two dots, is refused.
    EXPECT_EQ(windows.beeps, 1);
}

TEST_F(MediaFiles, APathBeyond260CharactersIsRefusedWithABeep) {
    // A site path whose media folder is 255 characters long.
    const std::size_t base = (dir / "").string().size();
    // The folder is base + site + "/info", so a site name of 255 - base - 5 characters brings it
    // to 255. The subtraction is unsigned: the temporary path must be short enough not to wrap it.
    // Adding the 20 characters of "/2021-1-5-080409.jpg" gives 275, which is over the limit.
    const std::string site(255 - base - std::string("/info").size(), 's');
    doc.pathName = (dir / (site + ".kst")).string();
    ASSERT_EQ(Folder().size(), 255u);
    std::string path;
    EXPECT_FALSE(object->MakeMediaFileName(path));
    EXPECT_EQ(windows.beeps, 1);
    // 240 characters and the 20 of a date name make 260: kept.
    doc.pathName = (dir / (std::string(240 - base - 5, 's') + ".kst")).string();
    ASSERT_TRUE(object->MakeMediaFileName(path));
    EXPECT_EQ(path.size(), 260u);
}

// An empty site path leaves the object without a folder, so each action must give up before it
// reaches a window.
TEST_F(MediaFiles, WithoutASavedSiteNothingIsNamedOrStarted) {
    doc.pathName.clear();
    std::string path;
    EXPECT_FALSE(object->MakeMediaFileName(path));
    EXPECT_FALSE(object->RecordSound());
    EXPECT_FALSE(object->EditNote());
    for (int answer : {kMultimediaPhoto, kMultimediaNote, kMultimediaSound, 2}) {
        windows.selectorAnswer = answer;
        EXPECT_FALSE(object->RunSelector()) << answer;
    }
    EXPECT_TRUE(windows.cameraFolders.empty());
    EXPECT_TRUE(windows.recordings.empty());
    Messages messages;
    ShowMultimediaExplorer(&doc, "info");
    EXPECT_EQ(Texts(messages), std::vector<std::string>{"Aucune donnée Multimédia"});
    EXPECT_TRUE(windows.explored.empty());
}

TEST_F(MediaFiles, TheSelectorActsOnTheObjectsFolder) {
    windows.selectorAnswer = kMultimediaPhoto;
    EXPECT_TRUE(object->RunSelector());
    EXPECT_EQ(windows.cameraFolders, std::vector<fs::path>{Folder()});
    windows.selectorAnswer = kMultimediaSound;
    EXPECT_TRUE(object->RunSelector());
    EXPECT_EQ(windows.recordings, std::vector<fs::path>{fs::path(Folder()) / "dictaphone.wav"});
    windows.selectorAnswer = 2;
    EXPECT_FALSE(object->RunSelector());
}

// The check is on the site's root and not on the object's own folder, and the name is passed on
// with its case unchanged.
TEST_F(MediaFiles, TheExplorerOpensOnlyOverAnExistingRoot) {
    Messages messages;
    ShowMultimediaExplorer(&doc, "INFO");
    EXPECT_EQ(windows.explored, std::vector<std::string>{"INFO"});
    fs::remove_all(dir / "chantier");
    ShowMultimediaExplorer(&doc, "info");
    EXPECT_EQ(windows.explored.size(), 1u);
    EXPECT_EQ(Texts(messages), std::vector<std::string>{"Aucune donnée Multimédia"});
}

constexpr auto& Contents = kst::test::ReadFile;

TEST_F(MediaFiles, TheNoteIsMadeOnceAndOpenedInTheProgramOfRtf) {
    kst::test::DesktopTree desktop;
    const fs::path editor = desktop.Program("kst-editor");
    desktop.Write("config/mimeapps.list", "[Default Applications]\ntext/rtf=kst-editor.desktop;\n"
                                          "application/rtf=kst-editor.desktop;\n");
    desktop.Write("data/applications/kst-editor.desktop",
                  "[Desktop Entry]\nType=Application\nName=Notes\nExec=" + editor.string() + " %f\n");
    // A name with a quote and a blank stays one argument.
    object->m_strName = "la \"cour\"";
    // Taken after the renaming, so it points into a folder that SetUp did not make; EditNote has
    // to create it.
    const fs::path note = fs::path(Folder()) / "note.rtf";
    ASSERT_TRUE(object->EditNote());
    EXPECT_EQ(kst::test::DesktopTree::ArgumentsOf(editor), "[" + note.string() + "]\n");
    EXPECT_TRUE(fs::exists(note));
    // A new note is an empty file. The second call must find the text written below and leave it
    // as it is.
    EXPECT_EQ(fs::file_size(note), 0u);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // note is opened again.
    std::ofstream(note) << "{\\rtf1 texte}";
    ASSERT_TRUE(object->EditNote());
    EXPECT_EQ(kst::test::DesktopTree::ArgumentsOf(editor), "[" + note.string() + "]\n");
    EXPECT_EQ(Contents(note), "{\\rtf1 texte}");
}

TEST_F(MediaFiles, WithoutAProgramForRtfTheNoteSaysSo) {
    kst::test::DesktopTree desktop(false);
    Messages messages;
    EXPECT_FALSE(object->EditNote());
    EXPECT_EQ(Texts(messages), std::vector<std::string>{"Aucun programme n'est associé aux fichiers .rtf"});
    // The note is created before a program is looked for, so it remains even though the call
    // fails.
    EXPECT_TRUE(fs::exists(fs::path(Folder()) / "note.rtf"));
}

} // namespace
