// The hooks the lower folders call, filled by the real application and its
// site: the coded drawing after "Exécuter tout", the instrument's station,
// a block's attribute defaults, the drawing view's ribbon and the drawing
// format commands of the site.
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/XAlignement.h"
#include "compute/CCalculVavo.h"
#include "compute/CStationVavo.h"
#include "document/XDrawingFormatHooks.h"
#include "frame/CMainFrame.h"
#include "instruments/XLinkView.h"
#include "platform/gui/Ribbon.h"
#include "properties/ui/CLevelDialog.h"
#include "settings/Profile.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/app/StartupFixture.h"
#include "tests/instruments/LinkTestSupport.h"
#include "view/CCadView.h"
#include "view/ui/XCadViewWidget.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

using namespace std::chrono_literals;

// The station is inserted at the index equal to the present count, so the last element read back
// is the one just made. The reference points to the document's own station and must not be used
// once DeleteStation has removed it.
CStationVavo& AddStation(CKestDoc& doc, const std::string& name, double x, double y) {
    doc.InsertNewStation(static_cast<int>(doc.m_arrStations.GetCount()));
    CStationVavo& s = *doc.m_arrStations.GetAt(doc.m_arrStations.GetCount() - 1);
    s.m_strNumSt = name;
    // The two abscissa fields are kept equal, and likewise the ordinates and heights. The test
    // that moves S1 to 1500 also writes both fields before it computes.
    s.m_dXst = s.m_dX0st = x;
    s.m_dYst = s.m_dY0st = y;
    s.m_dZst = s.m_dZ0st = 100;
    s.m_dV0 = 0;
    // The bits are added to those the new station already has. They mark the position, the height
    // and V0 as known.
    s.m_nFlags |= CStationVavo::kKnownXY | CStationVavo::kKnownZ | CStationVavo::kKnownV0;
    return s;
}

// A sighting from the station, computed, its code applied.
CVisee& Shoot(CKestDoc& doc, const std::string& station, const std::string& point, const std::string& code,
              double az) {
    auto v = std::make_unique<CVisee>();
    v->m_strStation = station;
    v->m_strPoint = point;
    v->m_strCode = code;
    v->m_dAz = az;
    v->m_dDz = 100;
    v->m_dDsp = 20;
    // AddVisee takes the pointer variable itself, so v is not used after the call and the sighting
    // is read back from the end of the document's array. The caller still has to run CalculVisees
    // and ApplyObservationCodes when it needs coordinates or a coded line.
    doc.AddVisee(v, -1);
    CVisee* added = doc.m_arrVisees.GetLast();
    return *added;
}

// Takes the first alignment that has graphics and reads its front graphic. The result is null when
// no alignment has been drawn, and also when that front graphic is not a polyline. Callers fetch
// it again after a computation instead of keeping the old pointer.
const XPolyline* AxisOf(const CKestDoc& doc) {
    for (XEntity* e : doc.GetEntityList().Items())
        if (auto* o = dynamic_cast<const XAlignement*>(e); o && !o->GetGraphics().empty())
            return dynamic_cast<const XPolyline*>(o->GetGraphics().front());
    return nullptr;
}

// Lists the shown categories in ribbon order. Hidden ones are skipped, so a tab missing from the
// result may still exist in the ribbon.
std::vector<std::string> VisibleTabs(CMainFrame& frame) {
    std::vector<std::string> out;
    platform::Ribbon* r = frame.Ribbon();
    for (int i = 0; i < r->CategoryCount(); ++i)
        if (r->IsCategoryVisible(i)) out.push_back(r->Category(i)->Name().toStdString());
    return out;
}

// A station moves, its sightings are computed again, and "Exécuter tout"
// rebuilds the coded line on them while CalculDoRegen is on.
TEST_F(StartupTest, ExecuterToutRebuildsTheCodedDrawingWhenCalculDoRegenIsOn) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc& doc = *app.GetCurrentDocument();
    // The library's text style, without its dialog.
    const auto styleDialog = std::exchange(doc.m_styleDialog, nullptr);
    // The style is added while the dialog hook is null. The test keeps the hook and puts it back
    // on the next line, so that the rest runs with the application's own.
    if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
    doc.m_styleDialog = styleDialog;
    doc.m_arrCodes.Add(std::make_unique<CCode>("BORD", CCode::kAlignment, &doc));
    doc.m_arrCodes.GetAt(0)->GetDeport(0)->m_strPlan = "0";
    doc.m_nCodificationState = 1;
    AddStation(doc, "S1", 1000, 2000);
    // Both sightings carry BORD.1, the code BORD with the same suffix, and so join one line. Their
    // directions differ by 100, which gives the line two distinct ends.
    Shoot(doc, "S1", "1", "BORD.1", 0);
    Shoot(doc, "S1", "2", "BORD.1", 100);
    // Coordinates come first, then the codes, then the objects. The line takes its vertices from
    // the computed points, so regenerating before CalculVisees would have no positions to draw on.
    doc.CalculVisees();
    for (CVisee* v : doc.m_arrVisees.Items())
        doc.ApplyObservationCodes(v, nullptr, false);
    doc.RegenerateCodeObjects(1);
    const XPolyline* axis = AxisOf(doc);
    ASSERT_NE(axis, nullptr) << "no coded line to follow";
    // The reference follows the sighting through later computations, while the copy kept in
    // "before" holds the abscissa at which the line was first drawn.
    const CVisee& first = *doc.m_arrVisees[0];
    ASSERT_NEAR(axis->FirstVertex()->m_x, first.m_dXpt, 1e-6);
    const double before = first.m_dXpt;

    // Off: the line stays where it was drawn.
    CStationVavo& s1 = *doc.FindStationByName("S1");
    s1.m_dXst = s1.m_dX0st = 1500;
    // Moving the station from 1000 to 1500 shifts the sighted point by 500. The sighting now
    // differs from the line, so the next checks can tell a rebuilt line from an old one.
    doc.CalculVisees();
    ASSERT_NEAR(first.m_dXpt, before + 500, 1e-6);
    app.GetOptions().m_bCalculDoRegen = 0;
    ExecuteAllCalculs(doc);
    // The axis is looked up afresh because a rebuild may have replaced the object the earlier
    // pointer led to.
    axis = AxisOf(doc);
    ASSERT_NE(axis, nullptr);
    EXPECT_NEAR(axis->FirstVertex()->m_x, before, 1e-6);

    // On: the line follows its sightings.
    app.GetOptions().m_bCalculDoRegen = 1;
    const CalculRunOutcome outcome = ExecuteAllCalculs(doc);
    EXPECT_FALSE(outcome.stopped);
    axis = AxisOf(doc);
    ASSERT_NE(axis, nullptr);
    // The sighting is now at before + 500, so a line left where it was would miss this check by
    // 500.
    EXPECT_NEAR(axis->FirstVertex()->m_x, first.m_dXpt, 1e-6);
    EXPECT_NEAR(axis->FirstVertex()->m_y, first.m_dYpt, 1e-6);
    // A depth of zero means that the progress displays opened during the run have been closed
    // again.
    EXPECT_EQ(app.ProgressDepth(), 0u);
    // The text after << is evaluated when the check fails, that is when there is a message, so
    // front() is not called on an empty list.
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();

    // A coded sighting never computed stops the rebuild with its message.
    CVisee& lost = Shoot(doc, "S1", "3", "BORD.1", 200);
    doc.ApplyObservationCodes(&lost, nullptr, false);
    // Shoot computes nothing. Setting the three coordinates to zero makes sure the sighting has no
    // position when the rebuild reaches it.
    lost.m_dXpt = lost.m_dYpt = lost.m_dZpt = 0;
    EXPECT_FALSE(doc.RebuildCodedObjects());
    EXPECT_TRUE(Shown("La visée de S1 vers 3 n'est pas calculée"));
    app.ExitInstance();
}

// While the instrument runs, the station the drawing view measures from
// stays, with a French message; another station goes.
TEST_F(StartupTest, TheStationTheInstrumentMeasuresFromCannotBeDeleted) {
    // The pair and the emulator are declared before the application, so they are destroyed after
    // it and the port outlives its user.
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    kst::test::InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc& doc = *app.GetCurrentDocument();
    // The pointers remain good while further stations are added. The identity check on S1 after
    // the refused deletions relies on that.
    CStationVavo* s1 = &AddStation(doc, "S1", 0, 0);
    CStationVavo* s2 = &AddStation(doc, "S2", 10, 0);
    CStationVavo* s3 = &AddStation(doc, "S3", 20, 0);
    ASSERT_TRUE(app.OpenDrawingView());
    ASSERT_NE(doc.m_pLinkView, nullptr) << "the drawing view drives the main link";
    // Being the current station of the link is not enough to be protected: IsInstrumentStation
    // still answers false until the instrument is connected.
    doc.m_pLinkView->SetCurStation(s1);
    EXPECT_FALSE(doc.IsInstrumentStation(*s1)) << "no instrument runs yet";

    // The application opens the near end of the pair while the emulator answers on the far end.
    // The port must be named before ConnectInstrument uses it.
    doc.m_linkInstrument.Port.PortName = pty.Near();
    doc.m_linkInstrument.FormatFichier = 2;
    doc.ConnectInstrument();
    ASSERT_TRUE(doc.m_pThreadInstrument);
    EXPECT_TRUE(doc.IsInstrumentStation(*s1));
    EXPECT_FALSE(doc.IsInstrumentStation(*s2));
    m_messages.clear();
    // The deletion is refused with either value of the second argument, and each refusal adds one
    // message, hence the count of two.
    EXPECT_FALSE(doc.DeleteStation(s1, true));
    EXPECT_FALSE(doc.DeleteStation(s1, false));
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[0], "Impossible de supprimer la station courante");
    EXPECT_EQ(doc.FindStationByName("S1"), s1) << "deleted all the same";
    EXPECT_FALSE(s1->CanDelete());
    EXPECT_EQ(m_messages.back(), "Impossible de supprimer la station courante");
    // S2 can go while the instrument runs because it is not the link's station. Three stations
    // less one leaves two.
    EXPECT_TRUE(doc.DeleteStation(s2, false));
    EXPECT_EQ(doc.m_arrStations.GetCount(), 2);

    // S1 has not been replaced as the link's current station. Disconnecting alone lifts the
    // protection, and the same deletion now succeeds.
    doc.DisconnectInstrument();
    EXPECT_FALSE(doc.IsInstrumentStation(*s1));
    EXPECT_TRUE(doc.DeleteStation(s3, false));
    EXPECT_TRUE(doc.DeleteStation(s1, false));
    EXPECT_EQ(doc.m_arrStations.GetCount(), 0);
    app.ExitInstance();
}

TEST_F(StartupTest, ABlocksAttributeEntriesBecomeTheDefaultsOfItsNextInsertions) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc& doc = *app.GetCurrentDocument();
    XEntityDocument* current = XEntityDocument::GetCurrent();
    ASSERT_EQ(current, &doc);
    // The first list has two entries and the third, for the same name, has one. Comparing the
    // whole list afterwards would reveal a merge, as HAUTEUR would still be there.
    current->SetBlockAttributeList("ARBRE", {"ESSENCE:Chêne[;;;;]", "HAUTEUR:12[;;;;]"});
    current->SetBlockAttributeList("arbre", {"ESSENCE:Hêtre[;;;;]"});
    current->SetBlockAttributeList("ARBRE", {"ESSENCE:Frêne[;;;;]"});
    ASSERT_NE(doc.FindNamedValue("ARBRE"), nullptr);
    EXPECT_EQ(doc.FindNamedValue("ARBRE")->m_arrValues, std::vector<std::string>{"ESSENCE:Frêne[;;;;]"})
        << "the last list of the block replaces the earlier one";
    ASSERT_NE(doc.FindNamedValue("arbre"), nullptr) << "block names keep their case";
    EXPECT_EQ(doc.FindNamedValue("arbre")->m_arrValues.size(), 1u);
    app.ExitInstance();
}

TEST_F(StartupTest, TheDrawingViewBringsBackTheRibbonOfItsContext) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    ASSERT_TRUE(app.OpenDrawingView());
    auto* widget = dynamic_cast<XCadViewWidget*>(frame.MdiArea()->currentSubWindow()->widget());
    ASSERT_NE(widget, nullptr);
    CKestScrollView* drawing = widget->View();
    ASSERT_NE(drawing, nullptr);
    // Opening the field book takes the ribbon away from the drawing. The check that "Dessin" is
    // gone gives the later check its meaning.
    ASSERT_TRUE(app.OpenCarnetView());
    std::vector<std::string> tabs = VisibleTabs(frame);
    ASSERT_EQ(std::find(tabs.begin(), tabs.end(), "Dessin"), tabs.end()) << "the field book's ribbon";
    // The drawing's window is not activated first: the call on the view itself has to bring its
    // tabs back.
    drawing->RefreshRibbonContext();
    tabs = VisibleTabs(frame);
    EXPECT_NE(std::find(tabs.begin(), tabs.end(), "Dessin"), tabs.end());
    EXPECT_EQ(std::find(tabs.begin(), tabs.end(), "Carnet"), tabs.end());
    app.ExitInstance();
}

TEST_F(StartupTest, TheFormatCommandsReachTheSiteWhenNoDrawingViewAnswers) {
    ResumeModalLoops();
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    CKestDoc& doc = *app.GetCurrentDocument();
    ASSERT_TRUE(app.OpenCarnetView());
    // "Couleur de fond...": the application's dialog answered red.
    ASSERT_TRUE(DrawingFormatHooks().chooseColour);
    // DrawingFormatHooks returns the shared table, so this replaces the application's function
    // until the table is reset at the end of the test. The lambda writes the colour through its
    // reference and returns true, as an accepted dialog would.
    DrawingFormatHooks().chooseColour = [](std::uint32_t& colour) {
        colour = 0x0000FF;
        return true;
    };
    app.GetOptions().m_wFond = 0;
    app.GetOptions().m_wAffichageCouleur = 0;
    ASSERT_TRUE(frame.m_routeCommand(32856));
    EXPECT_EQ(app.m_nBackgroundColour, 0x0000FF);
    // The default of -1 differs from any colour tested here, so a value that was not stored cannot
    // pass for the right one.
    EXPECT_EQ(GetProfileInt("format", "Background colour", -1), 0x0000FF);
    // "Calques...": the layer dialog of the DWG drawing, modal.
    ASSERT_NE(doc.GetDwgDatabase(), nullptr);
    bool seen = false;
    // The answer is prepared before the command is sent, because a modal dialog keeps the command
    // from returning until it is closed.
    AnswerModal<CLevelDialog>(
        [](CLevelDialog& d) {
            d.OnCommand(platform::MakeCommand(platform::kIdCancel, platform::kNotifyClicked), nullptr);
        },
        &seen);
    EXPECT_TRUE(frame.m_routeCommand(32853));
    EXPECT_TRUE(seen);
    app.ExitInstance();
    // The table outlives this test, so it is emptied to keep the replaced colour function from
    // answering in a later one.
    DrawingFormatHooks() = {};
}

} // namespace
