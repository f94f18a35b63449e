// Batter-board stake-out (the dialog's field rules, the marker, the rod
// followed along the board) and the heights of stake-out: the Z offset, a
// fixed altitude and the reference terrain meshes.
#include "fieldwork/CFieldWork.h"
#include "fieldwork/ChaiseImplantation.h"
#include "fieldwork/CibleImplantation.h"
#include "fieldwork/Implantation.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/XLineType.h"
#include "entities/XChaise.h"
#include "entities/XLine.h"
#include "fieldbook/CVisee.h"
#include "surfaces/entities/XMaille.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The vertices keep the order of the list, so VertexAt(i) is the i-th point given. The caller owns
// the result until it is moved into the document.
std::unique_ptr<XPolyline> Polyline(std::initializer_list<std::array<double, 3>> points) {
    auto p = std::make_unique<XPolyline>();
    for (const auto& q : points)
        p->AddVertex(std::make_unique<XVertex>(q[0], q[1], q[2]));
    return p;
}

// A triangle of a mesh over (dx, 0), (dx + 10, 0), (dx, 10) at the height z.
std::unique_ptr<XPolyline> Mesh(double dx, double z) {
    auto m = Polyline({{dx, 0, z}, {dx + 10, 0, z}, {dx, 10, z}});
    // The face is built on the polyline's own vertices, so they have to be added first.
    m->AddFace(std::make_unique<XMaille>(m->VertexAt(0), m->VertexAt(1), m->VertexAt(2)));
    return m;
}

// A macro rather than a function, so that a failure is reported at the line of the test that uses
// it. `p` is evaluated three times, and the do/while makes the expansion one statement.
#define EXPECT_XYZ(p, x, y, z)                                                                               \
    do {                                                                                                     \
        EXPECT_NEAR((p)[0], (x), 1e-9);                                                                      \
        EXPECT_NEAR((p)[1], (y), 1e-9);                                                                      \
        EXPECT_NEAR((p)[2], (z), 1e-9);                                                                      \
    } while (0)

// The prompts, beeps and clock of `impl` are replaced by recorders and canned answers, so no
// window is needed. `work` is built on `doc`, and `impl` on both, which fixes their order of
// declaration.
class StakeOutHeights : public ::testing::Test {
protected:
    void SetUp() override {
        impl.bringIntoView = [this](const double*, double) { ++views; };
        impl.beep = [this](unsigned) { ++beeps; };
        // The clock stands still unless a test changes `now`.
        impl.ticks = [this] { return now; };
        impl.message = [this](const std::string& text) { messages.push_back(text); };
        impl.askValue = [this](const std::string& title, double& value) {
            titles.push_back(title);
            // An empty `answer` plays the user cancelling: the title is still recorded, but
            // `value` is left untouched.
            if (!answer) return false;
            value = *answer;
            return true;
        };
        doc.m_arrLineTypes.Add(std::make_unique<XLineType>("CONTINU"));
    }
    // Writes the last measurement directly, without an instrument. The target and the readout do
    // not follow until UpdatePositionDisplay is called.
    void Rod(double x, double y, double z) {
        work.m_lastMesure.m_dXpt = x, work.m_lastMesure.m_dYpt = y, work.m_lastMesure.m_dZpt = z;
        work.m_lastMesure.m_dDsp = 10;
    }
    CImplantation::CommandState State(int id) {
        CImplantation::CommandState s;
        // Also checks that the command id is recognised, since OnUpdateCommand has to return true.
        EXPECT_TRUE(impl.OnUpdateCommand(id, s));
        return s;
    }
    // The layer is created on first use, so repeated calls put several meshes on one layer. The
    // document takes ownership; the returned pointer is for comparison and for staking, and must
    // not be deleted.
    XPolyline* AddMesh(const char* layer, double dx, double z) {
        if (!doc.FindLayer(layer)) {
            EXPECT_TRUE(doc.AddLayer(layer));
        }
        auto m = Mesh(dx, z);
        // Taken before the move, which leaves `m` empty.
        XPolyline* raw = m.get();
        EXPECT_TRUE(doc.AddEntityToLayer(layer, std::move(m)));
        return raw;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    CFieldWork work{doc};
    CImplantation impl{doc, work};
    int views = 0, beeps = 0;
    std::uint64_t now = 100000;
    std::vector<std::string> messages, titles;
    std::optional<double> answer;
};

// --- the board's fields ------------------------------------------------------

TEST_F(StakeOutHeights, ThePerpendicularMarkerOfTheBoard) {
    XChaise& board = impl.m_chaise;
    board.m_start[2] = 100;
    board.m_end[0] = 30, board.m_end[2] = 100;
    CChaiseSaisie s = PrepareChaiseSaisie(board);
    EXPECT_DOUBLE_EQ(s.longueur, 30);
    board.m_chainageOrigin = 5, board.m_chainageStep = 10, board.m_offsetNumber = 2;
    s.excentrement = 1.5, s.gauche = true, s.penteExcentrement = 0.02;
    ApplyChaiseSaisie(board, s);
    board.m_perpendicularMode = 1;
    board.ComputeMarkerPoint();
    // Along the board: 5 + 2 × 10 = 25. An offset to the left is towards positive y on a board
    // running along x. The height is 100 + 1.5 × 0.02 = 100.03.
    EXPECT_XYZ(board.m_marker, 25, 1.5, 100.030);
    // To the right, the offset turns negative and the height still rises.
    s.gauche = false;
    ApplyChaiseSaisie(board, s);
    board.ComputeMarkerPoint();
    EXPECT_XYZ(board.m_marker, 25, -1.5, 100.030);
}

TEST_F(StakeOutHeights, SlopesTypedAsHeightDifferencesAreStoredOverTheLength) {
    const struct {
        bool isRatio;
        double length, typed, stored;
    } cases[] = {
        {false, 10.0, 0.5, 0.05}, // a height difference over |distance|
        {true, 10.0, 0.5, 0.5},   // a slope as it stands
        {false, 0.0, 0.5, 0.5},   // nothing to divide by: kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        XChaise board;
        board.m_extensionSlopeIsRatio = board.m_crossSlopeIsRatio = c.isRatio;
        CChaiseSaisie s = PrepareChaiseSaisie(board);
        // With `apres` false the distance counts backwards, so 10 is stored as an extension of
        // -10. The slope is divided by the absolute value, which keeps its sign: 0.5 / 10 = 0.05.
        s.distance = c.length, s.apres = false, s.penteProlongement = c.typed;
        s.excentrement = c.length, s.penteExcentrement = c.typed;
        ApplyChaiseSaisie(board, s);
        // "Calculer" then "Implanter" apply the same fields twice.
        ApplyChaiseSaisie(board, s);
        // Dividing the stored slope again on the second pass would give 0.005 instead of 0.05.
        EXPECT_DOUBLE_EQ(board.m_extensionSlope, c.stored);
        EXPECT_DOUBLE_EQ(board.m_crossSlope, c.stored);
        EXPECT_DOUBLE_EQ(board.m_extension, -c.length);
        // Opened again, the dialog shows what was typed.
        const CChaiseSaisie again = PrepareChaiseSaisie(board);
        // Reopening reverses the division, 0.05 × 10 = 0.5, unless the slope was typed as a ratio
        // or the length is zero.
        EXPECT_DOUBLE_EQ(again.penteProlongement, c.typed);
        // The side is recovered from the sign of the extension, so a zero length comes back as
        // `apres` true although false was entered.
        EXPECT_EQ(again.apres, c.length == 0);
    }
}

TEST_F(StakeOutHeights, EditingTheBaseLineInBothModes) {
    XChaise& board = impl.m_chaise;
    board.m_start[2] = 10;
    board.m_end[0] = 10, board.m_end[2] = 11;
    CChaiseSaisie s = PrepareChaiseSaisie(board);

    // Two points: moving the second point turns the angle and the slope.
    board.m_end[0] = 0, board.m_end[1] = 20, board.m_end[2] = 12;
    ChaisePointEdited(board, s);
    // From (0, 0, 10) to (0, 20, 12) the length is 20 and the slope 2 / 20 = 0.1. Angles are in
    // radians from the x axis towards y, hence π/2.
    EXPECT_DOUBLE_EQ(s.longueur, 20);
    EXPECT_DOUBLE_EQ(board.m_slope, 0.1);
    EXPECT_DOUBLE_EQ(s.angle, M_PI / 2);

    // Direction: a new angle moves the second point, at the base slope.
    board.m_directionMode = 1;
    s.angle = M_PI;
    ChaiseDirectionEdited(board, s);
    // The length of 20 is kept and laid out along π, giving x = -20; the height is 10 + 20 × 0.1 =
    // 12.
    EXPECT_XYZ(board.m_end, -20, 0, 12);
    // A point moved in direction mode keeps the angle and the slope.
    board.m_end[0] = 5;
    ChaisePointEdited(board, s);
    // The second point now lies on the positive x side of the start, yet the bearing stays π: in
    // this mode the typed direction wins over the point.
    EXPECT_DOUBLE_EQ(board.m_bearing, M_PI);
    EXPECT_DOUBLE_EQ(board.m_slope, 0.1);
    // A new slope raises the second point.
    board.m_slope = -0.05;
    // The length is put back to 20 because the second point has just been moved. The new height is
    // then 10 + 20 × (-0.05) = 9.
    s.longueur = 20;
    ChaisePenteEdited(board, s);
    EXPECT_DOUBLE_EQ(board.m_end[2], 9);
}

TEST_F(StakeOutHeights, ANameTakesTheStationsElseTheObservationsPoint) {
    auto station = std::make_unique<CStationVavo>();
    station->m_strNumSt = "A";
    station->m_dXst = 1, station->m_dYst = 2, station->m_dZst = 3;
    doc.AddStation(station, -1, false);
    for (const char* name : {"A", "B", "B"}) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        // The count is read before the observation is added, so x is 10 for A, 20 for the first B
        // and 30 for the second.
        v->m_dXpt = doc.m_arrVisees.GetCount() * 10.0 + 10, v->m_dYpt = 0, v->m_dZpt = 5;
        doc.m_arrVisees.Add(std::move(v));
    }
    XChaise& board = impl.m_chaise;
    CChaiseSaisie s = PrepareChaiseSaisie(board);
    // The last argument chooses the point: false for the start, true for the end. A is both a
    // station and an observation, and the station's coordinates are taken.
    ASSERT_TRUE(ChaisePointFromName(board, s, doc, "A", false));
    EXPECT_XYZ(board.m_start, 1, 2, 3);
    ASSERT_TRUE(ChaisePointFromName(board, s, doc, "B", true));
    // Of the two observations named B, the first one, at x = 20, is used.
    EXPECT_XYZ(board.m_end, 20, 0, 5);
    // The length is horizontal: from (1, 2) to (20, 0), leaving out the height difference of 2.
    EXPECT_DOUBLE_EQ(s.longueur, std::hypot(19, 2));
    EXPECT_FALSE(ChaisePointFromName(board, s, doc, "Z", true));
    // An unknown name returns false and leaves the point as it was.
    EXPECT_XYZ(board.m_end, 20, 0, 5);
}

TEST_F(StakeOutHeights, TheOffsetNumberStopsAtZeroWithAnError) {
    XChaise board;
    board.m_offsetNumber = 2;
    EXPECT_TRUE(StepChaiseOffsetNumber(board, -1));
    EXPECT_EQ(board.m_offsetNumber, 1);
    // The step from 1 to 0 is carried out and still returns false, so false means that zero has
    // been reached, not that nothing changed. A further step down stays at 0.
    EXPECT_FALSE(StepChaiseOffsetNumber(board, -1));
    EXPECT_EQ(board.m_offsetNumber, 0);
    EXPECT_FALSE(StepChaiseOffsetNumber(board, -1));
    EXPECT_EQ(board.m_offsetNumber, 0);
    EXPECT_TRUE(StepChaiseOffsetNumber(board, +1));
    EXPECT_EQ(board.m_offsetNumber, 1);
}

// --- the command -------------------------------------------------------------

TEST_F(StakeOutHeights, TheCommandTakesTheSelectedSegmentAndStakesTheBoard) {
    auto p = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 20, 4}});
    XPolyline* axis = p.get();
    ASSERT_TRUE(doc.AddLayer("AXE"));
    ASSERT_TRUE(doc.AddEntityToLayer("AXE", std::move(p)));
    // Next to the second segment, which runs along x = 10 from y = 0 to y = 20, so that segment
    // and not the first must be taken.
    const double pick[3] = {10.2, 12, 0};
    doc.AddToSelection(axis, pick, false, 0);
    // The pick is given to the polyline's own hit point as well as to the selection entry.
    axis->HitPoint()[0] = pick[0], axis->HitPoint()[1] = pick[1];
    int dialogs = 0;
    bool ok = false;
    // `ok` is captured by reference, so the same dialog first cancels and later accepts.
    impl.chaiseDialog = [&] {
        ++dialogs;
        // The selection is cleared before the dialog.
        EXPECT_EQ(doc.GetSelection().GetCount(), 0);
        return ok;
    };
    impl.OnCommand(CImplantation::kCmdChaise);
    EXPECT_EQ(dialogs, 1);
    XChaise& board = impl.m_chaise;
    // The dialog was cancelled, but the board still holds the picked segment, with its slope of 4
    // / 20 = 0.2. The next run relies on this.
    EXPECT_XYZ(board.m_start, 10, 0, 0);
    EXPECT_XYZ(board.m_end, 10, 20, 4);
    EXPECT_DOUBLE_EQ(board.m_bearing, M_PI / 2);
    EXPECT_DOUBLE_EQ(board.m_slope, 0.2);
    // Cancel: nothing staked.
    EXPECT_EQ(impl.m_pCibleObjet, nullptr);
    EXPECT_NE(work.m_nMode, CImplantation::kModeStakeOut);

    // Without a selection the board keeps its line; OK stakes it out.
    ok = true;
    impl.OnCommand(CImplantation::kCmdChaise);
    EXPECT_XYZ(board.m_start, 10, 0, 0);
    // The target is the member `m_chaise` itself, not a copy, so later edits of the board act on
    // what is being staked.
    EXPECT_EQ(impl.m_pCibleObjet, &board);
    EXPECT_EQ(work.m_nMode, CImplantation::kModeStakeOut);
}

TEST_F(StakeOutHeights, AZeroProlongationFollowsTheRodAlongTheBoard) {
    XChaise& board = impl.m_chaise;
    board.m_start[2] = 100;
    board.m_end[0] = 10, board.m_end[2] = 101;
    // The slope is set by hand because writing the end points directly does not recompute it.
    board.m_slope = 0.1;
    // Arbitrary values that no computation on this board would give, so an overwritten target
    // shows up.
    impl.m_cible[0] = 7, impl.m_cible[1] = 8, impl.m_cible[2] = 9;
    // A zero distance keeps the previous target.
    impl.ImplanterChaise();
    EXPECT_XYZ(impl.m_cible, 7, 8, 9);

    impl.m_pCibleObjet = &board;
    work.m_nMode = CImplantation::kModeStakeOut;
    Rod(3, 2, 0);
    impl.UpdatePositionDisplay(false);
    // The rod at (3, 2) is projected onto the board at x = 3, where the height is 100 + 3 × 0.1 =
    // 100.3.
    EXPECT_XYZ(impl.m_cible, 3, 0, 100.3);
    EXPECT_NE(impl.m_strReadout.find(" D3.000"), std::string::npos) << impl.m_strReadout;
    Rod(8, -1, 0);
    impl.UpdatePositionDisplay(false);
    // The distance shown is to the nearer end of the board: 3 from the start before, and now 10 -
    // 8 = 2 from the end.
    EXPECT_NE(impl.m_strReadout.find(" D2.000"), std::string::npos) << impl.m_strReadout;

    // With a distance, the marker is the target, readout after readout.
    CChaiseSaisie s = PrepareChaiseSaisie(board);
    s.distance = 5;
    ApplyChaiseSaisie(board, s);
    impl.ImplanterChaise();
    // 5 beyond the end at x = 10. The prolongation has its own slope, so the height stays at the
    // end's 101 and does not climb on to 101.5.
    EXPECT_XYZ(impl.m_cible, 15, 0, 101);
    impl.UpdatePositionDisplay(false);
    // The rod is still at (8, -1), but a target set by a distance no longer follows it.
    EXPECT_XYZ(impl.m_cible, 15, 0, 101);
    EXPECT_EQ(impl.m_strReadout.find(" D"), std::string::npos);
}

// --- heights -----------------------------------------------------------------

TEST_F(StakeOutHeights, OffsetAndFixedAltitude) {
    EXPECT_FALSE(State(CImplantation::kCmdOffsetZ).checked);
    answer = 0.150;
    impl.OnCommand(CImplantation::kCmdOffsetZ);
    EXPECT_EQ(titles.back(), "Offset en Z");
    EXPECT_EQ(messages.back(),
              "L'altimétrie de tous les points à implanter sera corrigée de l'offset 0.150 m");
    EXPECT_DOUBLE_EQ(impl.m_dOffsetZ, 0.15);
    EXPECT_TRUE(State(CImplantation::kCmdOffsetZ).checked);

    answer = 152.3;
    impl.OnCommand(CImplantation::kCmdAltimetrieFixe);
    EXPECT_EQ(titles.back(), "Référence altimétrique");
    EXPECT_EQ(messages.back(),
              "L'altimétrie de tous les points à implanter sera de 152.300 corrigée d'un éventuel offset");
    // The mode is 0 for no reference, 1 for a fixed altitude and 2 for meshes. The parent entry
    // kCmdReference is checked for 1 as well as 2, while each sub-entry is checked for its own
    // mode.
    EXPECT_EQ(impl.m_reference.mode, 1);
    EXPECT_TRUE(State(CImplantation::kCmdAltimetrieFixe).checked);
    EXPECT_TRUE(State(CImplantation::kCmdReference).checked);
    EXPECT_FALSE(State(CImplantation::kCmdSurMnt).checked);

    // Cancel changes nothing.
    impl.OnCommand(CImplantation::kCmdAnnulerReference);
    answer.reset();
    const std::size_t shown = messages.size();
    impl.OnCommand(CImplantation::kCmdAltimetrieFixe);
    EXPECT_EQ(impl.m_reference.mode, 0);
    // Neither leaving the reference nor the cancelled question clears the altitude entered
    // earlier.
    EXPECT_DOUBLE_EQ(impl.m_reference.altitude, 152.3);
    EXPECT_EQ(messages.size(), shown);
    EXPECT_FALSE(State(CImplantation::kCmdReference).checked);
}

TEST_F(StakeOutHeights, MeshesGroupedByLayer) {
    // The document has no mesh yet, so the command gives a message and leaves the mode alone.
    impl.OnCommand(CImplantation::kCmdSurMnt);
    EXPECT_EQ(messages.back(), "Aucun MNT détecté dans la fenêtre dessin");
    EXPECT_EQ(impl.m_reference.mode, 0);

    XPolyline* first = AddMesh("MNT", 0, 1);
    // A second mesh on the same layer adds no choice: with a single layer the question is skipped.
    AddMesh("MNT", 100, 2);
    bool asked = false;
    impl.chooseMnts = [&](const std::vector<std::string>&, std::vector<int>&) { return asked = true; };
    impl.OnCommand(CImplantation::kCmdSurMnt);
    EXPECT_FALSE(asked);
    EXPECT_EQ(messages.back(), "L'altimétrie de tous les points à implanter sera calculée à partir de sa "
                               "projection sur le MNT MNT et corrigée d'un éventuel offset");
    // A layer is represented by its first mesh alone; the one at x = 100 is not in the list.
    EXPECT_EQ(impl.m_reference.mnts, (std::vector<const XPolyline*>{first}));
    EXPECT_EQ(impl.m_reference.mode, 2);
    EXPECT_TRUE(State(CImplantation::kCmdSurMnt).checked);
}

TEST_F(StakeOutHeights, SeveralLayersChosenInOrderAndTheFirstCoveringAnswers) {
    XPolyline* low = AddMesh("BAS", 0, 1);
    AddMesh("BAS", 50, 7);
    XPolyline* high = AddMesh("HAUT", 0, 2);
    XPolyline* far = AddMesh("LOIN", 30, 3);
    std::vector<std::string> offered;
    // Indexes into the offered lines. `choice` and `ok` are captured by reference, so the steps
    // below change the dialog's answer without replacing it.
    std::vector<int> choice = {2, 1};
    bool ok = true;
    impl.chooseMnts = [&](const std::vector<std::string>& lines, std::vector<int>& chosen) {
        offered = lines;
        chosen = choice;
        return ok;
    };
    impl.OnCommand(CImplantation::kCmdSurMnt);
    // Each line gives the layer and its number of meshes, so the two on BAS make one entry.
    EXPECT_EQ(offered, (std::vector<std::string>{"BAS:2", "HAUT:1", "LOIN:1"}));
    // The order of choosing is kept, not that of the layers: index 2 (LOIN) comes before index 1
    // (HAUT).
    EXPECT_EQ(impl.m_reference.mnts, (std::vector<const XPolyline*>{far, high}));
    EXPECT_EQ(impl.m_reference.mode, 2);

    // Covered by both BAS and HAUT: the layer listed first answers.
    choice = {1, 0};
    impl.OnCommand(CImplantation::kCmdSurMnt);
    EXPECT_EQ(impl.m_reference.mnts, (std::vector<const XPolyline*>{high, low}));
    double z = 0;
    ASSERT_TRUE(impl.ReferenceAltitude(2, 2, z));
    // The point (2, 2) lies under BAS at height 1 and under HAUT at height 2; HAUT was chosen
    // first, so the answer is 2.
    EXPECT_DOUBLE_EQ(z, 2);
    EXPECT_FALSE(impl.ReferenceAltitude(40, 40, z));

    // A target covered by none keeps its height and raises the flag.
    auto line = std::make_unique<XLine>();
    // The start (2, 2) is covered by both meshes and the end (40, 40) by neither, while both have
    // the height 9. Switching the target from one end to the other tests both outcomes.
    line->m_x1 = 2, line->m_y1 = 2, line->m_x2 = 40, line->m_y2 = 40, line->m_z1 = line->m_z2 = 9;
    work.m_nMode = CImplantation::kModeStakeOut;
    CibleImplantation* r = CibleImplantation::GetOrCreate(line.get());
    r->m_nMode = CibleImplantation::kDeportDebutArriere;
    // Copies three consecutive values from `m_x1` and from `m_x2`, so it depends on x, y and z
    // following each other in XLine.
    std::copy_n(&line->m_x1, 3, r->m_ptDebut), std::copy_n(&line->m_x2, 3, r->m_ptFin);
    UpdateCibleImplantation(*r);
    impl.m_pCibleObjet = line.get();
    Rod(1, 1, 0);
    impl.UpdatePositionDisplay(false);
    EXPECT_DOUBLE_EQ(impl.m_cible[2], 2);
    EXPECT_FALSE(impl.m_reference.horsMnt);
    r->m_nMode = CibleImplantation::kDeportFinAvant;
    // A change of mode does not move the target point by itself; the record has to be updated
    // before the display.
    UpdateCibleImplantation(*r);
    impl.UpdatePositionDisplay(false);
    EXPECT_DOUBLE_EQ(impl.m_cible[2], 9);
    EXPECT_TRUE(impl.m_reference.horsMnt);
    // The line is a local of this test and is destroyed before `impl`, so the pointer must not
    // outlive it.
    impl.m_pCibleObjet = nullptr;

    // An empty choice beeps and keeps the mode and the list's use.
    choice.clear();
    impl.OnCommand(CImplantation::kCmdAnnulerReference);
    impl.OnCommand(CImplantation::kCmdSurMnt);
    // The dialog was accepted with nothing chosen. That beeps and leaves the mode at 0, as the
    // cancelled reference had set it.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(impl.m_reference.mode, 0);
    // Cancel changes nothing.
    ok = false;
    choice = {0};
    impl.OnCommand(CImplantation::kCmdSurMnt);
    EXPECT_EQ(impl.m_reference.mode, 0);
    // kCmdAnnulerReference keeps the list, so it was the accepted empty choice that emptied it.
    // The cancelled dialog did not add index 0.
    EXPECT_TRUE(impl.m_reference.mnts.empty());
}

TEST_F(StakeOutHeights, CancellingTheReferenceKeepsWhatItHeld) {
    AddMesh("MNT", 0, 1);
    answer = 0.2;
    impl.OnCommand(CImplantation::kCmdOffsetZ);
    answer = 50;
    impl.OnCommand(CImplantation::kCmdAltimetrieFixe);
    // With one mesh layer no chooser is called, so `chooseMnts` can stay unset here.
    impl.OnCommand(CImplantation::kCmdSurMnt);
    impl.OnCommand(CImplantation::kCmdAnnulerReference);
    // Of all that was entered, the cancellation resets just the mode; the altitude, the offset and
    // the mesh list stay ready for reuse.
    EXPECT_EQ(impl.m_reference.mode, 0);
    EXPECT_DOUBLE_EQ(impl.m_reference.altitude, 50);
    EXPECT_DOUBLE_EQ(impl.m_dOffsetZ, 0.2);
    EXPECT_EQ(impl.m_reference.mnts.size(), 1u);
}

TEST_F(StakeOutHeights, AStakedMeshHasItsOwnOffset) {
    XPolyline* mesh = AddMesh("MNT", 0, 1);
    CibleImplantation* r = CibleImplantation::GetOrCreate(mesh);
    ASSERT_NE(r, nullptr);
    impl.m_pCibleObjet = mesh;
    work.m_nMode = CImplantation::kModeStakeOut;
    // A staked mesh supplies the height itself, so the reference entry is disabled while the
    // offset entry remains usable.
    EXPECT_FALSE(State(CImplantation::kCmdReference).enabled);
    EXPECT_TRUE(State(CImplantation::kCmdOffsetZ).enabled);
    answer = 0.4;
    // The same command now writes to the mesh's record: the title gets a prefix, no message is
    // shown and the document's offset stays 0.
    impl.OnCommand(CImplantation::kCmdOffsetZ);
    EXPECT_EQ(titles.back(), "MNT Offset en Z");
    EXPECT_TRUE(messages.empty());
    EXPECT_DOUBLE_EQ(r->OffsetMnt(), 0.4);
    EXPECT_DOUBLE_EQ(impl.m_dOffsetZ, 0);
    EXPECT_TRUE(State(CImplantation::kCmdOffsetZ).checked);
    // The guidance adds the mesh's offset to its altitude under the rod.
    Rod(1, 1, 0.5);
    // Against the frozen clock this gives the position an age of zero.
    impl.m_nLastPositionTicks = now;
    impl.UpdatePositionDisplay(false);
    CGuidage g;
    ASSERT_TRUE(impl.ComputeGuidage(g));
    // Target minus rod: the mesh at height 1 plus its offset of 0.4, less the rod at 0.5, gives
    // 0.9.
    EXPECT_NEAR(g.dz, 0.4 + 1 - 0.5, 1e-12);
    // Out of stake-out the document's offset is the one in force.
    work.m_nMode = 0;
    EXPECT_FALSE(State(CImplantation::kCmdOffsetZ).checked);
    EXPECT_TRUE(State(CImplantation::kCmdReference).enabled);
    impl.m_pCibleObjet = nullptr;
}

// --- the stake-out report ------------------------------------------------------

TEST_F(StakeOutHeights, TheReportLinesOfTheStakedRecord) {
    const double T[3] = {5, 1, 0};
    // Without a target object the report is empty.
    EXPECT_EQ(impl.RecordReportLines(T), "");
    auto line = std::make_unique<XLine>();
    line->m_x2 = 10;
    CibleImplantation* r = CibleImplantation::GetOrCreate(line.get());
    std::copy_n(&line->m_x1, 3, r->m_ptDebut), std::copy_n(&line->m_x2, 3, r->m_ptFin);
    impl.m_pCibleObjet = line.get();
    const std::string base = "Base (0.000, 0.000, 0.000) -> (10.000, 0.000, 0.000)\n";
    r->m_nMode = CibleImplantation::kFile;
    // The distance runs from the start of the base to the measured point (5, 1): √26 = 5.099.
    EXPECT_EQ(impl.RecordReportLines(T), "Implantation direction\n" + base + "Distance: 5.099 m\n");
    r->m_nMode = CibleImplantation::kLigne;
    EXPECT_EQ(impl.RecordReportLines(T), "Implantation axe\n" + base);
    EXPECT_FALSE(impl.AsksNextPoint());

    // A platform at an inner vertex: the mitre scales the offset and the slope.
    r->m_nMode = CibleImplantation::kPKDroite;
    r->m_dPK = 12.345, r->m_dDeport = 2, r->m_dDevers = 0.02, r->m_bSommet = 1, r->m_dEchelleOnglet = 2;
    EXPECT_EQ(impl.RecordReportLines(T),
              "Implantation plateforme à droite\n" + base + "PK 12.35\nDéport 1.000m\tpente 4.00%\n");
    r->m_nMode = CibleImplantation::kPKGauche;
    // The length is in bytes: "à" takes two in UTF-8, so 35 covers the title, the line break and
    // the first letter of the base line.
    EXPECT_EQ(impl.RecordReportLines(T).substr(0, 35), "Implantation plateforme à gauche\nB");

    // An offset of none, and the slope stake from the offset point.
    r->m_nMode = CibleImplantation::kDeportFinGauche;
    r->m_dDeport = 0, r->m_bPente = 1, r->m_dPente = 0.5;
    r->m_ptCible[0] = 0, r->m_ptCible[1] = 0, r->m_ptCible[2] = 10;
    const double U[3] = {3, 4, 12};
    // With a zero offset the "Déport" line is left out. From (0, 0, 10) to (3, 4, 12) the
    // horizontal distance is 5, the height difference 2 and the slope distance √29 = 5.385.
    EXPECT_EQ(impl.RecordReportLines(U), "Implantation déport fin gauche\n" + base +
                                             "Entrée en terre\tPente 50.000%\tDistance 5.385\t Distance Hori "
                                             "5.000\tdeltaZ 2.00\n");
    EXPECT_TRUE(impl.AsksNextPoint());
    EXPECT_FALSE(impl.OnNextPoint()) << "a line goes on with Suivant";

    // Along a polyline no question; on the board Yes sets it out again.
    auto p = Polyline({{0, 0, 0}, {10, 0, 0}});
    impl.m_pCibleObjet = p.get();
    EXPECT_FALSE(impl.AsksNextPoint());
    impl.m_pCibleObjet = &impl.m_chaise;
    EXPECT_TRUE(impl.AsksNextPoint());
    int dialogs = 0;
    // Counts the call and then returns false, as a cancelled dialog. OnNextPoint still returns
    // true, so its result tells that the board was taken up again, not that it was staked.
    impl.chaiseDialog = [&] { return ++dialogs, false; };
    EXPECT_TRUE(impl.OnNextPoint());
    EXPECT_EQ(dialogs, 1);
    impl.m_pCibleObjet = nullptr;
}

} // namespace
