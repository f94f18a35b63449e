// A sighting the field work files reaches the drawing view that owns it:
// the view orients the station from the point's earlier sightings and
// computes the sighting again, whichever way it was filed; the operator
// codes it once, and a cancelled entry takes back only the new sighting.
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/XSaisieCode.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fieldwork/FieldWorkTestSupport.h"
#include "tests/instruments/LinkTestSupport.h"
#include "view/CCadView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class NewObservationView : public ::testing::Test {
protected:
    NewObservationView() {
        app.currentDoc = &doc;
        app.options.m_bInterpretGeocodif = 0;
        doc.OnNewDocument();
        for (const char* name : {"ST0", "ST1"}) {
            auto s = std::make_unique<CStationVavo>();
            s->m_strNumSt = name;
            doc.AddStation(s, -1, false);
        }
        st0 = doc.FindStationByName("ST0");
        st1 = doc.FindStationByName("ST1");
        // ST0 is oriented; ST1 stands 100 m east of it with no V0 yet.
        st0->m_nFlags = 0x07;
        st1->m_dXst = 100;
        st1->m_nFlags = 0x03;
        // P, 100 m north of ST1, was sighted from ST0.
        auto p = std::make_unique<CVisee>();
        p->SetDocument(&doc);
        p->m_strStation = "ST0";
        p->m_strPoint = "P";
        p->m_dXpt = 100, p->m_dYpt = 100;
        doc.m_arrVisees.Add(std::move(p));
    }
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    CStationVavo* st0 = nullptr;
    CStationVavo* st1 = nullptr;
};

// P is sighted from ST1 at 50 gon: V0 = 0 - 50 = 350 gon puts it north.
TEST_F(NewObservationView, AFiledSightingOrientsItsStationThroughTheView) {
    struct Case {
        const char* name;
        bool withView, recordCommand;
        double v0;
    } cases[] = {
        {"filed as it comes, in a drawing view", true, false, 350},
        {"filed by the record command, in a drawing view", true, true, 350},
        {"without a drawing view", false, false, 0},
    };
    for (const Case& c : cases) {
        st1->m_dV0 = 0;
        while (doc.m_arrVisees.GetCount() > 1)
            doc.RemoveViseeAt(doc.m_arrVisees.GetCount() - 1);
        CCadView view{&doc};
        std::unique_ptr<CFieldWork> alone;
        CFieldWork* work = nullptr;
        if (c.withView) {
            view.AttachPart(std::make_unique<CFieldWorkPart>(doc, view, nullptr));
            work = &CFieldWorkPart::Of(view)->Work();
        } else {
            alone = std::make_unique<CFieldWork>(doc);
            work = alone.get();
        }
        std::uint64_t clock = 1000000;
        work->ticks = [&clock] { return clock; };
        work->SetCurStation(st1);
        if (c.recordCommand) {
            // Only shown as it comes; the command files it.
            doc.m_linkInstrument.ContinuActive = 1;
            ASSERT_TRUE(work->ProcessMesure(kst::test::Sighting("P", 50, 100, 100))) << c.name;
            ASSERT_EQ(doc.m_arrVisees.GetCount(), 1) << c.name;
            work->OnEnregistrer();
            doc.m_linkInstrument.ContinuActive = 0;
        } else {
            ASSERT_TRUE(work->ProcessMesure(kst::test::Sighting("P", 50, 100, 100))) << c.name;
        }
        ASSERT_EQ(doc.m_arrVisees.GetCount(), 2) << c.name;
        const CVisee& filed = *doc.m_arrVisees.GetAt(1);
        EXPECT_EQ(filed.m_strStation, "ST1") << c.name;
        EXPECT_NEAR(st1->m_dV0, c.v0, 1e-9) << c.name;
        if (c.withView) {
            EXPECT_NEAR(filed.m_dXpt, 100, 1e-6) << c.name;
            EXPECT_NEAR(filed.m_dYpt, 100, 1e-6) << c.name;
        }
        EXPECT_EQ(st0->m_dV0, 0) << c.name;
    }
}

TEST_F(NewObservationView, TheOperatorCodesASightingOnceAndACancelTakesBackOnlyTheNewOne) {
    app.options.m_bInterpretGeocodif = 1;
    doc.m_arrCodes.Add(std::make_unique<CCode>("A", CCode::kPoint, &doc));
    int asked = 0;
    bool answer = true;
    XCodeEntryDialogs dialogs;
    dialogs.assistant = [&](CKestDoc&, CVisee& v, XCodeEntryView*, int, bool, bool) {
        ++asked;
        if (answer) v.m_strCode = "A";
        return answer;
    };
    struct Restore {
        XCodeEntryDialogs before;
        ~Restore() { SetCodeEntryDialogs(before); }
    } restore{SetCodeEntryDialogs(dialogs)};
    CCadView view{&doc};
    view.AttachPart(std::make_unique<CFieldWorkPart>(doc, view, nullptr));
    CFieldWork& work = CFieldWorkPart::Of(view)->Work();
    work.SetCurStation(st1);

    ASSERT_TRUE(work.ProcessMesure(kst::test::Sighting("P", 50, 100, 100)));
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    CVisee& coded = *doc.m_arrVisees.GetAt(1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(coded.m_strCode, "A");
    ASSERT_EQ(coded.GetCodeVertices().size(), 1u) << "its codes applied once";
    // Coded before the view oriented ST1 on P: the node followed it there.
    auto* node = dynamic_cast<const CCodeVertex*>(coded.GetCodeVertices()[0]);
    ASSERT_TRUE(node);
    EXPECT_NEAR(st1->m_dV0, 350, 1e-9);
    EXPECT_NEAR(node->m_dX, 100, 1e-6);
    EXPECT_NEAR(node->m_dY, 100, 1e-6);

    // Cancelled: the new sighting goes, the earlier ones stay as they were.
    answer = false;
    ASSERT_TRUE(work.ProcessMesure(kst::test::Sighting("Q", 150, 100, 20)));
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    EXPECT_EQ(doc.m_arrVisees.GetAt(0)->m_strPoint, "P");
    EXPECT_EQ(doc.m_arrVisees.GetAt(1), &coded);
    EXPECT_EQ(coded.GetCodeVertices().size(), 1u);
    // A sighting the document did not take as a new entry is not the
    // step's to take back.
    ASSERT_TRUE(work.onCodeStep);
    EXPECT_TRUE(work.onCodeStep(coded, false));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 2);
    EXPECT_EQ(coded.m_strCode, "A");
}

} // namespace
