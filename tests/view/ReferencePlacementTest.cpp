// External references just attached: where they are offered to go, the
// caption of the load switch, and the order of the list.
#include "view/ReferencePlacement.h"

#include "document/CKestDoc.h"
#include "entities/XDisplaySettings.h"
#include "entities/XLine.h"
#include "entities/XRef.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "platform/drawing/DgnDatabase.h"
#include "tests/platform/DrawingTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "ui/controls/CustomControls.h"
#include "view/ui/CReferenceExterneDialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A reference 100 m wide centred on (500, 500).
constexpr XEntityExtents kPlan{450, 480, 550, 520, 0, 0};

// kPlan is centred on (500, 500), so the first two rows sit 900 m and 1100 m away along x and hold
// the limit for asking between those two distances.
TEST(ReferencePlacement, AReferenceFarFromWhereTheSurveyorLooksIsOfferedToMove) {
    using P = XReferencePrePosition;
    // The fields last and centre are the two possible targets, as x and y. A linked measurement
    // that is recent enough makes last the target, otherwise centre is. The fourth row shows the
    // priority: last is 20 m away and the screen more than 8 km, yet nothing is asked. In the
    // fifth row last is 4500 m away but too old, so the question is about the screen centre, 1100
    // m away. The ages 49999 and 60000 hold the recency limit between them.
    struct Case {
        const char* what;
        bool link;
        std::int64_t ageMs;
        double last[2], centre[2];
        P::Ask ask;
    } cases[] = {
        {"900 m from the screen centre", false, 0, {0, 0}, {1400, 500}, P::kNone},
        {"1100 m from the screen centre", false, 0, {0, 0}, {1600, 500}, P::kScreenCentre},
        {"a fresh measurement far away", true, 1000, {500, 5000}, {500, 500}, P::kLastPosition},
        {"a fresh measurement near, the screen far", true, 49999, {520, 500}, {9000, 9000}, P::kNone},
        {"a measurement 60 s old", true, 60000, {500, 5000}, {1600, 500}, P::kScreenCentre},
        {"a measurement without a link", false, 1000, {500, 5000}, {500, 500}, P::kNone},
    };
    for (const Case& c : cases) {
        const P p = ChooseReferencePrePosition(kPlan, c.link, c.ageMs, c.last, c.centre);
        EXPECT_EQ(p.ask, c.ask) << c.what;
        const double* target = c.link && c.ageMs < kRecentMeasurementMs ? c.last : c.centre;
        // The shift is filled in even when nothing is asked: the first row expects kNone together
        // with dx = 1400 - 500 = 900 and dy = 0. A caller therefore has to look at ask before it
        // applies dx and dy.
        EXPECT_DOUBLE_EQ(p.dx, target[0] - 500) << c.what;
        EXPECT_DOUBLE_EQ(p.dy, target[1] - 500) << c.what;
    }
    // The result is the text number of the question, and 0 stands for no question.
    EXPECT_EQ(PrePositionQuestion(P::kLastPosition), 61962u);
    EXPECT_EQ(PrePositionQuestion(P::kScreenCentre), 61963u);
    EXPECT_EQ(PrePositionQuestion(P::kNone), 0u);
}

TEST(ReferencePlacement, TheLoadSwitchReadsOffOnlyWhileEverySelectedReferenceIsLoaded) {
    EXPECT_EQ(ReferenceLoadCaption({true, true}, "&Voir"), GetString(25229));
    // One unloaded reference among loaded ones is enough to turn the caption to "&Voir", even
    // though the caption passed in was "&Off".
    EXPECT_EQ(ReferenceLoadCaption({true, false, true}, "&Off"), "&Voir");
    EXPECT_EQ(ReferenceLoadCaption({}, "&Off"), "&Off");
    // Ties text 25229 to its literal, so that the first expectation above really means "&Off".
    EXPECT_EQ(GetString(25229), "&Off");
}

TEST(ReferencePlacement, TheListShowsTheLastReferenceFirst) {
    FakeAppServices app;
    CKestDoc doc;
    app.currentDoc = &doc;
    doc.OnNewDocument();
    // The raw pointer is read before the move, since r may no longer hold the reference
    // afterwards. It serves as the identity compared in the expected order.
    auto ref = [&doc] {
        auto r = std::make_unique<XRef>();
        XRef* raw = r.get();
        doc.AddEntity(std::move(r));
        return raw;
    };
    XRef* first = ref();
    // A line between the two references shows that entities of other kinds are left out of the
    // list.
    doc.AddEntity(std::make_unique<XLine>());
    XRef* second = ref();
    EXPECT_EQ(ReferenceListOrder(doc), (std::vector<XRef*>{second, first}));
}

// A DWG-mode site attaching plans written by ezdxf; questions answered as told.
struct AttachReference : ::testing::Test {
    void SetUp() override {
        // The display settings and the message handler are shared by the whole process. Both are
        // kept here and put back in TearDown, so a test that switches mode does not affect the
        // next one.
        saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = true;
        app.dwgMode = true;
        handler = SetXMessageHandler([this](unsigned int, const std::string& text) {
            messages.push_back(text);
            return answer; // the loader's messages
        });
        NewSite(true);
    }
    void NewSite(bool dwg) {
        // The mode flags are set before the document is built and its drawing loaded, because the
        // back end follows from them: the DGN test expects a DGN database right after
        // NewSite(false).
        XDisplaySettings::Current().dwgBackEnd = dwg;
        app.dwgMode = dwg;
        // The old document is destroyed before the new one is constructed, so the two do not exist
        // at the same time.
        doc.reset();
        doc = std::make_unique<CKestDoc>();
        XEntityDocument::SetCurrent(doc.get());
        app.currentDoc = doc.get();
        doc->OnNewDocument();
        doc->LoadDrawingAtOpening();
    }
    void TearDown() override {
        // The document goes first, while the settings and the handler it ran with are still in
        // place.
        doc.reset();
        XEntityDocument::SetCurrent(nullptr);
        SetXMessageHandler(handler);
        XDisplaySettings::Current() = saved;
    }
    // A plan from (0, 0) to (w, h) with ezdxf; ezdxf's own box of it.
    XEntityExtents Plan(const std::filesystem::path& path, double w, double h) {
        // The two lines alone reach (0, 0) and (w, h). The circle stays inside: for 100 by 40 it
        // has radius 10 around (50, 20). The box is measured on the file read back, not on the
        // drawing in memory.
        const std::string script = R"(
import sys, ezdxf
from ezdxf import bbox
doc = ezdxf.new('R2000')
msp = doc.modelspace()
w, h = float(sys.argv[2]), float(sys.argv[3])
msp.add_line((0, 0), (w, 0))
msp.add_line((w, 0), (w, h))
msp.add_circle((w / 2, h / 2), h / 4)
doc.saveas(sys.argv[1])
b = bbox.extents(ezdxf.readfile(sys.argv[1]).modelspace())
print(b.extmin.x, b.extmin.y, b.extmax.x, b.extmax.y)
)";
        const auto r = kst::test::RunPython(
            dir.Path(), script, "'" + path.string() + "' " + std::to_string(w) + " " + std::to_string(h));
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns one.
        EXPECT_EQ(r.status, 0) << r.output;
        XEntityExtents box;
        std::istringstream(r.output) >> box.xmin >> box.ymin >> box.xmax >> box.ymax;
        return box;
    }
    int References() const {
        int n = 0;
        // The comparison adds 0 or 1, and an empty entry is skipped before its kind is read.
        for (XEntity* e : doc->GetEntityList().Items())
            n += e && e->m_nKind == XRef::kKind;
        return n;
    }

    FakeAppServices app;
    std::unique_ptr<CKestDoc> doc;
    XDisplaySettings saved;
    XMessageHandler handler;
    std::vector<std::string> messages;
    // What the message handler returns, as opposed to app.answer, which the attachment cases set
    // for the question about moving.
    int answer = 1;
    kst::test::TempDir dir;
};

TEST_F(AttachReference, APlanIsAttachedWithItsExtentsAndMovedOnlyWhenFarAndAccepted) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "ezdxf (python3-ezdxf) manquant";
    // 100 m wide, centred on (50, 20).
    const XEntityExtents peer = Plan(dir / "plan.dxf", 100, 40);
    struct Case {
        double centreX;
        int answer;
        bool asked;
        // With the plan centred on x = 50, a screen at 950 is 900 m away and raises no question,
        // while 1150 is 1100 m away and does. Answer 7 leaves the plan in place and 6 moves it by
        // 1150 - 50 = 1100.
        double movedX;
    } cases[] = {{950, 6, false, 0}, {1150, 7, true, 0}, {1150, 6, true, 1100}};
    for (const Case& c : cases) {
        app.messages.clear();
        app.answer = c.answer;
        XReferenceSite site;
        site.screenCentre[0] = c.centreX;
        // Equal to the plan's own centre in y, so an accepted move changes x alone.
        site.screenCentre[1] = 20;
        // Each case its own file: a reference is named after its file.
        const std::filesystem::path file = dir / ("plan" + std::to_string(References()) + ".dxf");
        // References() counts those attached so far, which gives plan0, plan1 and plan2.
        std::filesystem::copy_file(dir / "plan.dxf", file);
        XRef* ref = AttachReferenceFile(*doc, file.string(), site);
        ASSERT_NE(ref, nullptr) << (messages.empty() ? "" : messages.back());
        EXPECT_EQ(app.messages,
                  c.asked ? std::vector<std::string>{GetString(61963)} : std::vector<std::string>{})
            << c.centreX;
        ref->UpdateExtents();
        EXPECT_NEAR(ref->m_extents.xmin, peer.xmin + c.movedX, 1e-6) << c.centreX;
        EXPECT_NEAR(ref->m_extents.xmax, peer.xmax + c.movedX, 1e-6) << c.centreX;
        EXPECT_NEAR(ref->m_extents.ymin, peer.ymin, 1e-6);
        EXPECT_NEAR(ref->m_extents.ymax, peer.ymax, 1e-6);
    }
    // Declining the move still attaches the reference, so all three cases count.
    EXPECT_EQ(References(), 3);
}

TEST_F(AttachReference, AFileThatCannotBeLoadedLeavesNothing) {
    messages.clear();
    XReferenceSite site;
    EXPECT_EQ(AttachReferenceFile(*doc, (dir / "absent.dxf").string(), site), nullptr);
    EXPECT_EQ(References(), 0);
    // The reason may come through the message handler or through the application services, and
    // either one is enough.
    EXPECT_FALSE(messages.empty() && app.messages.empty()) << "the loader tells why";
}

TEST_F(AttachReference, ADgnPlanFromGdalIsAttachedWithTheExtentsOgrinfoGives) {
    if (!std::filesystem::exists("/usr/bin/ogr2ogr") || !kst::test::HasOgrinfo())
        GTEST_SKIP() << "ogr2ogr (gdal-bin) manquant";
    // SetUp opened a DWG-mode site, which is replaced here by a DGN one.
    NewSite(false);
    ASSERT_NE(doc->m_pDgnDatabase, nullptr);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before ogr2ogr reads it. The WKT values are quoted because they contain commas.
    std::ofstream(dir / "plan.csv") << "WKT,NOM\n"
                                       "\"LINESTRING (652000 6862000,652080 6862000,652080 6862030)\",a\n"
                                       "\"LINESTRING (652010 6862005,652020 6862025)\",b\n";
    const fs::path dgn = dir / "plan.dgn";
    ASSERT_EQ(kst::test::RunCommand("/usr/bin/ogr2ogr -f DGN '" + dgn.string() + "' '" +
                                    (dir / "plan.csv").string() + "' 2>&1")
                  .status,
              0);
    const auto info = kst::test::RunCommand("/usr/bin/ogrinfo -ro -al -so '" + dgn.string() + "'");
    ASSERT_EQ(info.status, 0) << info.output;
    const std::size_t at = info.output.find("Extent: (");
    ASSERT_NE(at, std::string::npos) << info.output;
    XEntityExtents peer;
    // All four numbers must be read, otherwise peer would be compared half filled.
    ASSERT_EQ(std::sscanf(info.output.c_str() + at, "Extent: (%lf, %lf) - (%lf, %lf)", &peer.xmin, &peer.ymin,
                          &peer.xmax, &peer.ymax),
              4)
        << info.output;

    XReferenceSite site; // the screen looks at the plan: no question
    // The middle of the plan, which spans 652000 to 652080 in x and 6862000 to 6862030 in y.
    site.screenCentre[0] = 652040;
    site.screenCentre[1] = 6862015;
    XRef* ref = AttachReferenceFile(*doc, dgn.string(), site);
    ASSERT_NE(ref, nullptr) << (messages.empty() ? "" : messages.back());
    EXPECT_TRUE(app.messages.empty());
    ASSERT_TRUE(ref->HasDgnAttachment());
    ref->UpdateExtents();
    // The DGN form keeps coordinates in whole units of resolution.
    EXPECT_NEAR(ref->m_extents.xmin, peer.xmin, 0.01);
    EXPECT_NEAR(ref->m_extents.ymin, peer.ymin, 0.01);
    EXPECT_NEAR(ref->m_extents.xmax, peer.xmax, 0.01);
    EXPECT_NEAR(ref->m_extents.ymax, peer.ymax, 0.01);

    // "&Niveaux" of the references dialog hands the plan's own database,
    // with its levels, to the level dialog.
    kst::test::EnsureApplication();
    RegisterCustomControls();
    // Others() is shared between dialogs, so its callbacks are copied here and restored after the
    // dialog has gone. This local copy hides the fixture's member of the same name.
    const CReferenceExterneDialog::OtherDialogs saved = CReferenceExterneDialog::Others();
    std::vector<std::size_t> levelCounts;
    platform::drawing::DgnDatabase* shown = nullptr;
    // The level count is taken inside the callback, while the database is at hand. The pointer
    // kept in shown is later compared and not followed.
    CReferenceExterneDialog::Others().levels = [&](platform::drawing::DgnDatabase& plan, CKestDoc&, QWidget*) {
        shown = &plan;
        levelCounts.push_back(plan.Levels().size());
    };
    {
        CReferenceExterneDialog dialog(*doc);
        ASSERT_TRUE(dialog.Create());
        // isHidden is tested because the dialog has been created but not shown: in Qt a child of
        // an unshown window is not visible even when nobody has hidden it.
        EXPECT_FALSE(dialog.GetDlgItem(CReferenceExterneDialog::kLevels)->isHidden()) << "DGN mode";
        dialog.ShowLevels({ref});
    }
    CReferenceExterneDialog::Others() = saved;
    ASSERT_EQ(levelCounts.size(), 1u);
    EXPECT_NE(shown, doc->m_pDgnDatabase.get()) << "the plan's, not the site's";
    EXPECT_GE(levelCounts[0], 1u);
}

} // namespace
