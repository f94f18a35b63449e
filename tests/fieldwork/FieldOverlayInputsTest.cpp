// What the field work of a drawing view gives the view's overlay: its
// station and last measurement for the panel, its stake-out target, record
// and guidance.
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "entities/XLine.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/CibleImplantation.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "tests/common/ImageDrawer.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "view/CCadView.h"
#include "view/XFieldOverlay.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fills the field work of a drawing view by hand and checks what the view then hands its overlay.
// The constructor attaches a CFieldWorkPart to the view and finds it again through
// CFieldWorkPart::Of, so the test writes through the same part that GatherOverlayInputs reads.
// Station, last measurement, stake-out target and stake-out record are set first, then gathered
// once into an XOverlayInputs and compared field by field.
class FieldOverlayInputs : public ::testing::Test {
protected:
    FieldOverlayInputs() {
        doc.OnNewDocument();
        view.AttachPart(std::make_unique<CFieldWorkPart>(doc, view, nullptr));
        part = CFieldWorkPart::Of(view);
    }
    // The user folders and the application services come before the document and the view, so they
    // are built first and destroyed last.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CCadView view{&doc};
    CFieldWorkPart* part = nullptr;
};

TEST_F(FieldOverlayInputs, StationMeasurementAndStakeOutRecord) {
    CStationVavo station;
    station.m_strNumSt = "S12";
    CFieldWork& work = part->Work();
    work.m_pCurStation = &station;
    work.m_nMode = CImplantation::kModeStakeOut;
    CVisee& m = work.m_lastMesure;
    m.m_dXpt = 10, m.m_dYpt = 20, m.m_dZpt = 3;
    m.m_nNbSat = 11, m.m_dGpsHPos = 0.014, m.m_dDh = 4;
    m.EditDetection().m_dProfondeur = 1.5;
    CImplantation& stake = part->Implantation();
    // The target differs from the measured point on each axis, so a mix-up of the two would show
    // in so.target and so.measured.
    stake.m_cible[0] = 11, stake.m_cible[1] = 22, stake.m_cible[2] = 1;
    XLine line;
    stake.m_pCibleObjet = &line;
    CibleImplantation* r = CibleImplantation::GetOrCreate(&line);
    ASSERT_NE(r, nullptr);
    r->m_nMode = CibleImplantation::kDeportDebutGauche;
    // The vector (3, 4) has length 5, hence the unit direction (0.6, 0.8) expected below.
    r->m_ptFin[0] = 3, r->m_ptFin[1] = 4;
    r->m_ptCible[0] = 7, r->m_ptBase[0] = 8;
    r->m_dDeport = -2, r->m_dDeportZ = 0.5, r->m_bPente = 1;

    XOverlayInputs in;
    view.GatherOverlayInputs(in);
    EXPECT_EQ(in.mode, CImplantation::kModeStakeOut);
    EXPECT_TRUE(in.panel.hasStation);
    EXPECT_EQ(in.panel.stationName, "S12");
    EXPECT_EQ(in.panel.last.satellites, 11);
    EXPECT_DOUBLE_EQ(in.panel.last.hpos, 0.014);
    EXPECT_DOUBLE_EQ(in.panel.last.dh, 4);
    EXPECT_DOUBLE_EQ(in.panel.last.depth, 1.5);
    const auto& so = in.stakeOut;
    EXPECT_TRUE(so.hasTarget);
    EXPECT_DOUBLE_EQ(so.target[1], 22);
    EXPECT_DOUBLE_EQ(so.measured[0], 10);
    // No position dated yet: no fresh guidance.
    double offsets[3] = {9, 9, 9};
    ASSERT_TRUE(so.compute);
    // With no guidance the callback returns false and leaves the caller's array as it was, hence
    // the 9 still found in offsets.
    EXPECT_FALSE(so.compute(offsets));
    EXPECT_DOUBLE_EQ(offsets[0], 9);
    ASSERT_TRUE(so.hasRecord);
    EXPECT_EQ(so.record.kind, CibleImplantation::kDeportDebutGauche);
    EXPECT_DOUBLE_EQ(so.record.direction[0], 0.6);
    EXPECT_DOUBLE_EQ(so.record.direction[1], 0.8);
    EXPECT_DOUBLE_EQ(so.record.p1[0], 7);
    EXPECT_DOUBLE_EQ(so.record.p2[0], 8);
    EXPECT_DOUBLE_EQ(so.record.lateralOffset, -2);
    EXPECT_TRUE(so.record.secondSlopeFlag);
    // A line is no polyline: the record's height offset is not the line's.
    EXPECT_FALSE(so.hasVerticalOffset);
    // The record draws its defining segment.
    kst::test::EnsureGuiApplication();
    kst::test::ImageDrawer drawer(100, 100, 1, {0, 0, 0});
    ASSERT_TRUE(so.record.draw);
    so.record.draw(drawer);
    ASSERT_EQ(drawer.Primitives().size(), 1u);
    EXPECT_EQ(drawer.Primitives()[0].points.back(), platform::drawing::Point3d(3, 4, 0));
    // The line and the station are locals that die before the fixture's view and document, so the
    // part must not keep their addresses.
    stake.m_pCibleObjet = nullptr;
    work.m_pCurStation = nullptr;
}

} // namespace
