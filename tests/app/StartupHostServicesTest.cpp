/*
 * Drives the services the program gives its CAD side: file lookup, file dialog, progress meter,
 * class registration, and the start and stop of the runtime in DWG and DGN mode. The lookup tests
 * put a table in place of the registry and a set of paths in place of the disk, so the order of
 * the tries can be compared exactly. The runtime tests isolate the user folders before they make
 * the application object, and pair Start with Stop because what Start registers is visible to the
 * whole process.
 */
#include "app/CKestApp.h"
#include "app/XCadHostServices.h"
#include "app/XCadRuntime.h"
#include "app/XCommandServices.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "gis/cadastre/CContour.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/GripPoints.h"
#include "surfaces/profiles/XProfil.h"

#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The other CAD program's registry, as a table of values.
class TableProfile : public XCadProfile {
public:
    std::optional<std::string> ReadText(int root, const std::string& key,
                                        const std::string& name) const override {
        // Entries are keyed as root|key|name; an empty name leaves the key ending in a bar, as the
        // Profiles entry below does. A missing entry gives nullopt, which stays distinct from an
        // entry holding empty text.
        auto it = values.find(std::to_string(root) + "|" + key + "|" + name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    std::map<std::string, std::string> values;
};

class FindFileTest : public ::testing::Test {
protected:
    FindFileTest() {
        auto profile = std::make_unique<TableProfile>();
        const std::string v = "SOFTWARE\\Autodesk\\AutoCAD";
        auto& t = profile->values;
        // The lookup follows a chain: CurVer gives R24, CurVer under R24 gives ACAD-1, and the
        // unnamed value of Profiles gives Mine, whose General key lists the folders. The version
        // entries exist under both roots, but the install folder is under root 2 and the profile
        // under root 1.
        for (int root : {1, 2}) {
            t[std::to_string(root) + "|" + v + "|CurVer"] = "R24";
            t[std::to_string(root) + "|" + v + "\\R24|CurVer"] = "ACAD-1";
        }
        t["2|" + v + "\\R24\\ACAD-1|AcadLocation"] = "/cad";
        t["1|" + v + "\\R24\\ACAD-1\\Profiles|"] = "Mine";
        const std::string general = "1|" + v + "\\R24\\ACAD-1\\Profiles\\Mine\\General|";
        t[general + "ACAD"] = "/support/a;/support/b";
        t[general + "AVEMAPS"] = "/maps";
        t[general + "PrinterStyleSheetDir"] = "/styles";
        // Taken before the move, because the unique_ptr is empty afterwards. The pointer stays
        // good while m_host keeps the profile.
        m_profile = profile.get();
        m_host.m_profile = std::move(profile);
        m_host.m_canRead = [this](const std::string& path) {
            // Recorded before the answer is given, so failed tries are listed too, in the order
            // they were made.
            m_tried.push_back(path);
            return m_files.count(path) != 0;
        };
    }

    XCadHostServices m_host;
    TableProfile* m_profile;
    std::set<std::string> m_files;
    std::vector<std::string> m_tried;
};

TEST_F(FindFileTest, FontWithoutExtensionGoesAlongTheSupportPathsThenTheInstallFolder) {
    // No file exists yet, so the search runs to its end and m_tried holds the full order. The bare
    // name gets .shx; a name with an extension, such as arial.TTF below, is used as it is.
    EXPECT_EQ(m_host.FindFile("romans", XFindFileHint::FontFile), "");
    EXPECT_EQ(m_tried, (std::vector<std::string>{"/support/a/romans.shx", "/support/b/romans.shx",
                                                 "/cad/Fonts/romans.shx", "/cad/Support/romans.shx"}));
    m_files = {"/support/b/romans.shx"};
    EXPECT_EQ(m_host.FindFile("romans", XFindFileHint::FontFile), "/support/b/romans.shx");
    m_files = {"/cad/Support/arial.TTF"};
    EXPECT_EQ(m_host.FindFile("arial.TTF", XFindFileHint::TrueTypeFontFile), "/cad/Support/arial.TTF");
}

// The .ctb extension is recognised without regard to case and outweighs the hint, but the file
// name itself keeps its case in the path tried.
TEST_F(FindFileTest, PlotStyleByExtensionInAnyCaseWhateverTheHint) {
    m_files = {"/styles/mono.Ctb"};
    EXPECT_EQ(m_host.FindFile("mono.Ctb", XFindFileHint::Default), "/styles/mono.Ctb");
    EXPECT_EQ(m_host.FindFile("other.ctb", XFindFileHint::FontFile), "");
}

TEST_F(FindFileTest, TextureByItsBareNameAlongTheMapFolders) {
    m_files = {"/maps/wood.jpg"};
    EXPECT_EQ(m_host.FindFile("materials/textures/wood.jpg", XFindFileHint::TextureMapFile),
              "/maps/wood.jpg");
    m_files.clear();
    // Forgets the tries of the lookup above, so the list compared below comes from one call.
    m_tried.clear();
    EXPECT_EQ(m_host.FindFile("wood.jpg", XFindFileHint::TextureMapFile), "");
    EXPECT_EQ(m_tried, std::vector<std::string>{"/maps/wood.jpg"}); // never the install folder
}

TEST_F(FindFileTest, OwnLookupFirstAndOtherHintsFindNothing) {
    m_host.m_ownLookup = [](const std::string& n) {
        return n == "known.shx" ? std::string("/own/known.shx") : "";
    };
    // The own lookup's answer comes back although m_files is empty, so it is not put to m_canRead.
    EXPECT_EQ(m_host.FindFile("known.shx", XFindFileHint::FontFile), "/own/known.shx");
    m_files = {"/support/a/image.png"};
    EXPECT_EQ(m_host.FindFile("image.png", XFindFileHint::EmbeddedImageFile), "");
}

TEST_F(FindFileTest, WithoutTheOtherProgramEveryLookupIsEmpty) {
    // With no entry there is no folder to search, so nothing is tried even though m_files holds a
    // matching path.
    m_profile->values.clear();
    m_files = {"/support/a/romans.shx"};
    EXPECT_EQ(m_host.FindFile("romans", XFindFileHint::FontFile), "");
    EXPECT_EQ(m_host.GetFontMapFileName(), "");
    EXPECT_TRUE(m_tried.empty());
}

TEST(HostFileDialogTest, CancelStopsTheCommand) {
    XCadHostServices host;
    // An empty optional stands for Cancel. FileDialog turns it into an exception, so the calling
    // command unwinds instead of going on with an empty path.
    host.m_fileDialogImpl = [](int, const std::string&, const std::string&, const std::string&,
                               const std::string&) { return std::optional<std::string>(); };
    EXPECT_THROW(host.FileDialog(0, "Ouvrir", "dwg", "", "*.dwg"), XCommandCancel);
}

TEST(ProgressMeterTest, TenStepsThenStop) {
    XProgressMeter meter;
    std::vector<int> shown;
    meter.m_display = [&](const std::string& text, int percent) {
        EXPECT_EQ(text, "Chargement");
        shown.push_back(percent);
    };
    meter.Start("Chargement");
    meter.SetLimit(10);
    for (int i = 0; i < 10; ++i)
        meter.MeterProgress();
    meter.Stop();
    // A step shows the count as it was before that step: the first of ten shows 0 and the tenth
    // 90. The closing 100 comes from Stop.
    EXPECT_EQ(shown, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    // A limit of 0 is raised to 1, which keeps the percentage from dividing by zero.
    meter.SetLimit(0);
    EXPECT_EQ(meter.Limit(), 1);
}

TEST(ProgressMeterTest, UnchangedPercentShowsNothing) {
    XProgressMeter meter;
    int shown = 0;
    meter.m_display = [&](const std::string&, int) { ++shown; };
    meter.Start("x");
    // One percent is ten steps here. Twenty steps show counts 0 to 19, that is 0 and 1 percent,
    // and the display is called when the percentage changes, not at each step.
    meter.SetLimit(1000);
    for (int i = 0; i < 20; ++i)
        meter.MeterProgress();
    EXPECT_EQ(shown, 2); // 0 and 1
}

TEST(DgnListTest, SplitDropsEmptyPiecesAndTrims) {
    // Empty pieces are dropped before trimming: those at the two ends vanish, while the piece of
    // two blanks is not empty yet and stays as an empty string.
    EXPECT_EQ(SplitToStringArray(";/fonts/a;  ;/fonts/b;"),
              (std::vector<std::string>{"/fonts/a", "", "/fonts/b"}));
    EXPECT_EQ(SplitToStringArray("/one"), std::vector<std::string>{"/one"});
}

TEST(DatabaseClassTest, TwiceIsAnErrorAndSoIsRemovingAnUnknownOne) {
    XCadRuntime::RegisterDatabaseClass("Probe");
    // EXPECT_THROW would not give access to the error code, so the exception is caught by hand and
    // ADD_FAILURE covers the case where none comes.
    try {
        XCadRuntime::RegisterDatabaseClass("Probe");
        ADD_FAILURE();
    } catch (const XCadError& e) {
        EXPECT_EQ(e.Code(), kCadErrorAlreadyRegistered);
    }
    XCadRuntime::UnregisterDatabaseClass("Probe");
    try {
        XCadRuntime::UnregisterDatabaseClass("Probe");
        ADD_FAILURE();
    } catch (const XCadError& e) {
        EXPECT_EQ(e.Code(), kCadErrorNotRegistered);
    }
}

} // namespace

namespace {

TEST(CadRuntimeTest, DwgDefaultsWithoutProfileValues) {
    kst::test::IsolatedUserFolders folders;
    CKestApp app;
    // Set to the opposite of the expected defaults, so that the values checked below must have
    // been written by Start.
    app.m_bDiscardBackFaces = 0;
    app.m_bUseGsModel = 0;
    XCadRuntime cad(true);
    cad.Start(app);
    EXPECT_EQ(app.m_bDiscardBackFaces, 1);
    EXPECT_EQ(app.m_bBlocksCache, 0);
    EXPECT_EQ(app.m_bUseGsModel, 1);
    EXPECT_EQ(app.m_bSoftwareHlr, 0);
    EXPECT_EQ(app.m_nBackgroundColour, 0);
    EXPECT_EQ(app.GetRecentGsModule(), "VuvIvovavU.txv");
    EXPECT_EQ(cad.Stop(), "");
}

// The DWG mode gives circles and polylines the program's grips, refused
// for the polylines whose shape the program makes again.
TEST(CadRuntimeTest, DwgGripsOfCirclesAndPolylinesRefusedForRegeneratedOutlines) {
    using namespace platform::drawing;
    kst::test::IsolatedUserFolders folders;
    CKestApp app;
    XCadRuntime cad(true);
    cad.Start(app);
    GripPointsExtension* pe = FindGripPointsExtension("LWPOLYLINE");
    ASSERT_NE(pe, nullptr);
    EXPECT_NE(FindGripPointsExtension("CIRCLE"), nullptr);
    DbPolyline pl;
    pl.AddVertex({0, 0});
    pl.AddVertex({1, 0});
    XAlignement alignment;
    XCode plainCode;
    XProfil profile;
    CContour contour;
    XEntity outline, loose;
    // The refusal depends on the entity mirrored by the polyline: its parent being an alignment or
    // a profile, or the entity itself being a contour. A parent that is a plain XCode does not
    // refuse.
    struct Case {
        const char* what;
        XEntity* mirrored;
        XEntity* parent;
        int result;
    } cases[] = {
        {"a loose polyline", &loose, nullptr, kGripOk},
        {"of a plain code object", &outline, &plainCode, kGripOk},
        {"of an alignment", &outline, &alignment, kGripNotApplicable},
        {"of a profile", &outline, &profile, kGripNotApplicable},
        {"a contour line", &contour, nullptr, kGripNotApplicable},
    };
    for (const Case& c : cases) {
        c.mirrored->m_pParent = c.parent;
        // The reactor is what ties the polyline to the entity. It is removed at the end of the
        // turn so that one entity at a time is attached, since outline is used again under another
        // parent.
        pl.AddReactor(c.mirrored->DwgReactor());
        std::vector<Point3d> points;
        EXPECT_EQ(pe->GetGripPoints(pl, points), c.result) << c.what;
        // Two vertices give two grips; a refusal must leave the list empty.
        EXPECT_EQ(points.size(), c.result == kGripOk ? 2u : 0u) << c.what;
        pl.RemoveReactor(c.mirrored->DwgReactor());
        c.mirrored->m_pParent = nullptr;
    }
    EXPECT_EQ(cad.Stop(), "");
    EXPECT_EQ(FindGripPointsExtension("LWPOLYLINE"), nullptr);
}

TEST(CadRuntimeTest, DgnHostVariablesFromTheProfile) {
    kst::test::IsolatedUserFolders folders;
    // Written before Start, which reads them.
    WriteKeyString(CKestApp::ProfilePath("RegVars", "MS_FONTPATH"), ";/fonts/a;  ;/fonts/b;");
    WriteKeyString(CKestApp::ProfilePath("RegVars", "DG_GRIPSIZE"), "9");
    WriteKeyString(CKestApp::ProfilePath("options", "UseMTLoading"), "0");
    WriteKeyString(CKestApp::ProfilePath("options", "UseMTRendering"), "1");
    CKestApp app;
    XCadRuntime cad(false);
    cad.Start(app);
    EXPECT_EQ(cad.m_dgnLists["MS_FONTPATH"], (std::vector<std::string>{"/fonts/a", "", "/fonts/b"}));
    EXPECT_EQ(cad.m_dgnNumbers["DG_GRIPSIZE"], 9);
    // Nothing was stored for this name or the next, so these are the values used without an entry.
    EXPECT_EQ(cad.m_dgnNumbers["DG_GRIPCOLOR"], 119);
    EXPECT_EQ(cad.m_dgnNumbers["DG_PROCESSTAGASSOC"], 1);
    // An empty entry leaves the host's own value.
    EXPECT_EQ(cad.m_dgnTexts.count("MS_RSRC"), 0u);
    EXPECT_FALSE(cad.m_bMtLoading);
    EXPECT_TRUE(cad.m_bMtRendering);
    EXPECT_EQ(cad.Commands().Lookup("SELECT"), nullptr);
    EXPECT_EQ(cad.Stop(), "");
}

} // namespace
