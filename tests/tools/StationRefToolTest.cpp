// The station, point and reference tools' commands, the pairing of a plan
// point with a field point and the geolocation dialog's rules, with the
// re-fit checked against numpy's least squares; the tools' dialogs drawn.
#include "ToolFixture.h"

#include "compute/CStationVavo.h"
#include "document/XUndoRecording.h"
#include "entities/XPoint.h"
#include "entities/XRef.h"
#include "fieldbook/CVisee.h"
#include "platform/drawing/Database.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "tests/ui/UiTestApp.h"
#include "tools/CPointIntersection.h"
#include "tools/CPointTool.h"
#include "tools/CRefTool.h"
#include "tools/CStationTool.h"
#include "tools/CViseeTool.h"
#include "tools/XGeolocation.h"
#include "tools/ui/CViseeToolDialogs.h"
#include "ui/GModalDialog.h"
#include "ui/XPopupMenu.h"
#include "view/CCadView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

using kst::test::ToolFixture;
// The values app.answer takes for a question: the Win32 message box results IDYES and IDNO.
constexpr int kYes = 6, kNo = 7;

// Each test starts with the three tools registered, the fixture's document current and one station
// "s" at (100, 200, 50); the tests measure what a command changed against those coordinates.
struct Tools : ToolFixture {
    Tools() {
        CStationTool::RegisterInstance();
        CPointTool::RegisterInstance();
        CRefTool::RegisterInstance();
        app.currentDoc = &doc;
        station = Station("s", 100, 200, 50);
    }
    // The dialog hooks are static, so a lambda one test installs would still answer in the next if
    // it were not cleared here.
    ~Tools() override {
        CStationTool::s_editKnowledge = nullptr;
        CStationTool::s_askInstrumentHeight = nullptr;
        CRefTool::s_editFieldPoint = nullptr;
    }
    // AddStation is handed the unique_ptr itself, so the plain pointer is taken before the call.
    // The document keeps the same object: FindStation later gives this very pointer.
    CStationVavo* Station(const char* name, double x, double y, double z) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name, s->m_dXst = x, s->m_dYst = y, s->m_dZst = z;
        CStationVavo* raw = s.get();
        doc.AddStation(s, -1, false);
        return raw;
    }
    // A sighting tied to its station by name only; these names are what a station's deletion is
    // checked against.
    void Obs(const char* station, const char* point) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station, v->m_strPoint = point;
        doc.AddVisee(v, -1);
    }
    // The registry hands out one tool object, so this also changes the edited station for whoever
    // else holds the tool. The cast relies on the fixture's constructor having registered the
    // tool.
    CStationTool& StationTool(CStationVavo* on) {
        auto* t = static_cast<CStationTool*>(CDrawTool::FindTool(CStationTool::kShape));
        t->m_pEntity = on;
        return *t;
    }
    CStationVavo* station = nullptr;
};

// Both ways a deletion can be stopped: sightings that name the station refuse it outright, and
// without sightings the user's No does.
TEST_F(Tools, AStationStillSightedIsNotDeleted) {
    Obs("s", "1");
    Obs("s", "2");
    StationTool(station).OnCommand(CStationTool::kCmdSupprimer, 0);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(), "Suppression impossible: la station s est référencée par 2 visée(s)");
    EXPECT_EQ(doc.FindStation("s"), station);
    // No sighting names "t", so its deletion gets as far as the question: No keeps the station,
    // Yes removes it.
    CStationVavo* free = Station("t", 0, 0, 0);
    app.answer = kNo;
    StationTool(free).OnCommand(CStationTool::kCmdSupprimer, 0);
    EXPECT_EQ(app.messages.back(), "Voulez-vous supprimer la station t?");
    EXPECT_NE(doc.FindStation("t"), nullptr);
    app.answer = kYes;
    StationTool(free).OnCommand(CStationTool::kCmdSupprimer, 0);
    // Looked up by name, because the pointer in free may no longer be valid once the station is
    // deleted.
    EXPECT_EQ(doc.FindStation("t"), nullptr);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

TEST_F(Tools, KnownZAloneMovesOnlyZ) {
    // Stands in for the dialog: it fills the working station and returns true, as OK does. Only
    // the flag for a known Z is set, while X0 and Y0 get 1 and 2, so a command that copied
    // coordinates without looking at the flags would move the station to (1, 2).
    CStationTool::s_editKnowledge = [](CKestDoc&, CStationVavo& working, CStationVavo&) {
        working.m_nFlags = 0x2;
        working.m_dX0st = 1, working.m_dY0st = 2, working.m_dZ0st = 77;
        return true;
    };
    StationTool(station).OnCommand(CStationTool::kCmdConnaissances, 0);
    EXPECT_DOUBLE_EQ(station->m_dZst, 77);
    EXPECT_DOUBLE_EQ(station->m_dXst, 100);
    EXPECT_DOUBLE_EQ(station->m_dYst, 200);
    // The hook writes through the reference, and its true accepts the value.
    CStationTool::s_askInstrumentHeight = [](double& h) {
        h = 1.625;
        return true;
    };
    StationTool(station).OnCommand(CStationTool::kCmdHauteur, 0);
    EXPECT_DOUBLE_EQ(station->m_dHt, 1.625);
}

TEST_F(Tools, MenusWithoutALink) {
    XPopupMenu stationMenu;
    StationTool(station).BuildContextMenu(stationMenu);
    ASSERT_FALSE(stationMenu.Items().empty());
    EXPECT_EQ(stationMenu.Items().front().text, "Hauteur tourillons");
    XPopupMenu pointMenu;
    auto* points = static_cast<CPointTool*>(CDrawTool::FindTool(CPointTool::kShape));
    points->BuildContextMenu(pointMenu);
    ASSERT_EQ(pointMenu.Items().size(), 1u);
    EXPECT_EQ(pointMenu.Items().front().text, "Supprimer");
    // Without an edited point "Supprimer" does nothing.
    points->m_pEntity = nullptr;
    const auto before = doc.GetEntityList().GetCount();
    points->OnCommand(CPointTool::kCmdSupprimer, 0);
    EXPECT_EQ(doc.GetEntityList().GetCount(), before);
}

// A point deleted from its tool's menu is one undo step: undone, it is back
// at its place in the list with its drawing mirror; redone, it goes again.
TEST_F(Tools, APointDeletedByItsToolIsUndoneAndRedone) {
    // Keeps the undo and redo functions in groups, one group for each record started, so the test
    // can count the steps and run them by hand. A step that comes before any record is dropped,
    // since back() on an empty vector is undefined.
    struct Recorder : XUndoRecording {
        void StartUndoRecord(CKestDoc&) override { records.emplace_back(); }
        void Record(CKestDoc&, std::function<void()> undo, std::function<void()> redo) override {
            if (!records.empty()) records.back().push_back({std::move(undo), std::move(redo)});
        }
        std::vector<std::vector<std::pair<std::function<void()>, std::function<void()>>>> records;
    } recorder;
    // The recorder is local to this test, so the recording it replaces is kept and put back at the
    // end.
    XUndoRecording* previous = SetUndoRecording(&recorder);
    // With a drawing database the points get a mirror object, which the undo has to bring back
    // too.
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    auto* layer = doc.FindLayerByName("0");
    auto* first = new XPoint(XEntityExtents{1, 2, 1, 2, 0, 0});
    // The middle one of three is deleted, so that a point put back at the front or the end of the
    // list would be noticed.
    auto* point = new XPoint(XEntityExtents{5, 6, 5, 6, 0, 0});
    auto* last = new XPoint(XEntityExtents{7, 8, 7, 8, 0, 0});
    // The qualified name runs the base class's version, whatever CKestDoc declares under that
    // name.
    for (XPoint* p : {first, point, last})
        doc.XEntityDocument::AddEntityToLayer(layer, p, false, true);
    auto* points = static_cast<CPointTool*>(CDrawTool::FindTool(CPointTool::kShape));
    points->m_pEntity = point;
    points->OnCommand(CPointTool::kCmdSupprimer, 0);
    ASSERT_EQ(doc.GetEntityList().GetCount(), 2);
    // Records started without a step after them are empty and do not count; what remains must be
    // one record with one step.
    while (!recorder.records.empty() && recorder.records.back().empty())
        recorder.records.pop_back();
    ASSERT_EQ(recorder.records.size(), 1u);
    ASSERT_EQ(recorder.records.back().size(), 1u);

    // In each pair first is the undo and second the redo.
    recorder.records.back().front().first();
    ASSERT_EQ(doc.GetEntityList().GetCount(), 3);
    // The point is recognised by its place and its xmin of 5, not by its address, so the undo is
    // free to bring back another object. Its neighbours must be the same objects as before.
    const XEntity* back = doc.GetEntityList().GetAt(1);
    EXPECT_EQ(back->GetExtents().xmin, 5);
    EXPECT_EQ(back->m_pLayer, layer);
    EXPECT_FALSE(back->GetDbObjectId().IsNull());
    EXPECT_EQ(doc.GetEntityList().GetAt(0), first);
    EXPECT_EQ(doc.GetEntityList().GetAt(2), last);
    recorder.records.back().front().second();
    EXPECT_EQ(doc.GetEntityList().GetCount(), 2);
    SetUndoRecording(previous);
}

// A drawing view shown like the fixture's: one unit a pixel.
struct PlanView : CCadView {
    // The camera looks straight down from z 100 at (50, 50) with y upwards. A field 100 units high
    // over 100 pixel rows gives the scale of 1 that is set on the transform.
    explicit PlanView(CKestDoc* doc) : CCadView(doc) {
        gs.SetViewport(0, 0, 200, 100);
        gs.SetView({50, 50, 100}, {50, 50, 0}, {0, 1, 0}, 100, 100);
        m_transform.SetGsView(&gs);
        m_transform.m_dScaleX = m_transform.m_dScaleY = 1;
        SetWindow(&window);
    }
    platform::drawing::GsView gs;
    kst::test::ToolWindow window;
};

TEST_F(Tools, StakeOutOfAStationGoesToStakeOutModeOnIt) {
    PlanView cad(&doc);
    CDrawTool::SetCurrentView(&cad);
    StationTool(station).OnCommand(CStationTool::kCmdImplanter, 0);
    EXPECT_EQ(cad.GetMode(), 5);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    // The current view is static and cad ends with this test, so the fixture's view is put back.
    CDrawTool::SetCurrentView(&view);
}

TEST_F(Tools, APairMadeOnAScaledPlanAndNoRefit) {
    XRef reference;
    reference.m_insertion[0] = 1000, reference.m_insertion[1] = 2000;
    reference.m_scaleX = reference.m_scaleY = 2;
    const double plan[3] = {1010, 2020, 0};
    double raw[3];
    // The insertion is taken off first, then the scale: (1010 - 1000) / 2 = 5 and (2020 - 2000) /
    // 2 = 10.
    CRefTool::RawPoint(reference, plan, raw);
    EXPECT_DOUBLE_EQ(raw[0], 5);
    EXPECT_DOUBLE_EQ(raw[1], 10);
    // A quarter turn: the plan's x axis points north.
    reference.m_rotation = std::acos(-1.0) / 2;
    // The offset from the insertion is (0, 10). Turned back by 90 degrees it is (10, 0), and
    // divided by the scale of 2 it is (5, 0).
    const double turned[3] = {1000, 2010, 0};
    CRefTool::RawPoint(reference, turned, raw);
    // Compared with a tolerance, because the cosine of the rounded quarter turn is not exactly 0.
    EXPECT_NEAR(raw[0], 5, 1e-12);
    EXPECT_NEAR(raw[1], 0, 1e-12);
}

TEST_F(Tools, PairingAsksTheFieldPointThenTheRefit) {
    auto* reference = new XRef();
    reference->m_insertion[0] = 1000, reference->m_insertion[1] = 2000;
    reference->m_scaleX = reference->m_scaleY = 2;
    // The document takes over the reference; the plain pointer stays usable for the checks as long
    // as the document holds it.
    doc.AddEntityTail(std::unique_ptr<XEntity>(reference));
    doc.Select(reference);
    // Plays the field point's dialog closed with OK, with (5, 10) entered.
    CRefTool::s_editFieldPoint = [](CKestDoc&, CVisee& point) {
        point.m_dXpt = 5, point.m_dYpt = 10;
        return true;
    };
    auto* tool = static_cast<CRefTool*>(CDrawTool::FindTool(CRefTool::kShape));
    tool->OnCommand(CRefTool::kCmdHomologue, 0);
    ASSERT_EQ(CDrawTool::GetCurrentId(), CRefTool::kShape);
    Click(1010, 20);
    Click(1010, 2020);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    Click(3, 3); // the selection tool's
    // The question about the re-fit is answered with No, so the pair is kept but the insertion
    // must stay where it was.
    app.answer = kNo;
    tool->OnCommand(CRefTool::kCmdHomologue, 0);
    Click(1010, 2020);
    Click(7, 7);
    ASSERT_EQ(reference->m_homologousPoints.size(), 2u);
    // The plan click (1010, 2020) is stored in the drawing's own units, without insertion and
    // scale: (5, 10), which is also what RawPoint gives above.
    EXPECT_DOUBLE_EQ(reference->m_homologousPoints[1]->m_rawPoint[0], 5);
    EXPECT_DOUBLE_EQ(reference->m_homologousPoints[1]->m_rawPoint[1], 10);
    EXPECT_DOUBLE_EQ(reference->m_homologousPoints[1]->m_fieldPoint[0], 5);
    EXPECT_EQ(app.messages.back(), GetString(26199));
    EXPECT_DOUBLE_EQ(reference->m_insertion[0], 1000);
    // Cancel in the field point's dialog ends the pairing without a question.
    CRefTool::s_editFieldPoint = [](CKestDoc&, CVisee&) { return false; };
    // Counted before the command, so that any message of the cancelled run would show. The clicks
    // are those of the run before; only the hook's answer differs.
    const std::size_t asked = app.messages.size();
    tool->OnCommand(CRefTool::kCmdHomologue, 0);
    Click(1010, 2020);
    Click(7, 7);
    EXPECT_EQ(app.messages.size(), asked);
    EXPECT_EQ(reference->m_homologousPoints.size(), 2u);
}

// Each array holds raw x, raw y, field x, field y; z is 0 throughout. The pairs are appended in
// order, so on an empty reference pair i becomes homologous point i, which the checks by index
// rely on.
XRef& WithPairs(XRef& reference, const std::vector<std::array<double, 4>>& pairs) {
    for (const auto& p : pairs) {
        const double raw[3] = {p[0], p[1], 0}, field[3] = {p[2], p[3], 0};
        reference.AddHomologousPoint(std::make_unique<CPointHomologue>(raw, field, false));
    }
    return reference;
}

TEST_F(Tools, GeolocationRowsAndItsRules) {
    XRef reference;
    // All three pairs are the same shift by (10, 10), so any two of them can be fitted exactly.
    WithPairs(reference, {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 10, 10, 20}});
    reference.m_homologousPoints[1]->m_excluded = true;
    XGeolocation geo(reference);
    geo.Fill();
    // Fill derives the selection from the pairs: an excluded pair starts as an unselected row.
    EXPECT_EQ(geo.m_selected, (std::vector<bool>{true, false, true}));
    // The row names count from 1, so index 2 is PC003.
    EXPECT_EQ(geo.Rows()[2]->m_strPoint, "PC003");
    // Two rows are selected here, enough for a fit; the refusal is only because Calculer has not
    // run yet.
    EXPECT_EQ(geo.Appliquer(), XGeolocation::kNotComputed);
    // A pair gives two equations and the fit has four unknowns (rotation and scale together, and
    // two shifts), so one row is too few and two are the least.
    geo.m_selected = {true, false, false};
    EXPECT_EQ(geo.Calculer(), XGeolocation::kTooFewRows);
    EXPECT_FALSE(geo.IsComputed());
    geo.m_selected = {true, true, false};
    EXPECT_EQ(geo.Calculer(), XGeolocation::kDone);
    // Calculer writes the selection back to the pairs: the third becomes excluded and the second,
    // excluded before, counts again.
    EXPECT_TRUE(reference.m_homologousPoints[2]->m_excluded);
    EXPECT_FALSE(reference.m_homologousPoints[1]->m_excluded);
    geo.m_selected = {false, true, false};
    geo.SupprimerSelection();
    // The deletion reaches the reference itself, and the rows follow, so both counts drop from 3
    // to 2.
    ASSERT_EQ(reference.m_homologousPoints.size(), 2u);
    EXPECT_EQ(geo.Rows().size(), 2u);
}

TEST_F(Tools, TheRefitMatchesNumpysLeastSquares) {
    const char* python = "/usr/bin/python3";
    if (std::system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-numpy is missing (tools/install-deps installs it)";
    // A fixed seed, so that a failure can be repeated with the same noise.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 0.01);
    // A rotation of 0.3 radians with a scale of 1.0002, written as the two coefficients of x' = ax
    // - by + tx and y' = bx + ay + ty.
    const double a = 1.0002 * std::cos(0.3), b = 1.0002 * std::sin(0.3);
    std::vector<std::array<double, 4>> pairs;
    for (int i = 0; i < 10; ++i) {
        // The i % 4 term keeps the points off a single line: i = 1 gives (13, 4), i = 4 gives (52,
        // -12).
        const double x = 13.0 * i, y = 7.0 * (i % 4) - 3 * i;
        pairs.push_back({x, y, 5000 + a * x - b * y + noise(random), 8000 + b * x + a * y + noise(random)});
    }
    XRef reference;
    WithPairs(reference, pairs);
    XGeolocation geo(reference);
    geo.Fill();
    ASSERT_EQ(geo.Calculer(), XGeolocation::kDone);

    kst::test::TempDir dir;
    const std::filesystem::path in = dir.Path() / "pairs.txt", out = dir.Path() / "fit.txt";
    {
        std::ofstream f(in);
        // 17 significant digits bring a double back unchanged. The default of 6 would cut
        // 5012.3456 to 5012.35, far coarser than the 1e-9 compared below.
        f.precision(17);
        for (const auto& p : pairs)
            f << p[0] << ' ' << p[1] << ' ' << p[2] << ' ' << p[3] << '\n';
    }
    // Solves for a, b, tx and ty at once. Even rows of A hold the x equation (x, -y, 1, 0), odd
    // rows the y equation (y, x, 0, 1). The first line written is the four parameters, the second
    // the length of each pair's residual, in the order of the input.
    const std::string script = "import numpy as n,sys\n"
                               "d=n.loadtxt(sys.argv[1])\n"
                               "A=n.zeros((2*len(d),4));t=n.zeros(2*len(d))\n"
                               "A[0::2]=n.c_[d[:,0],-d[:,1],n.ones(len(d)),n.zeros(len(d))]\n"
                               "A[1::2]=n.c_[d[:,1],d[:,0],n.zeros(len(d)),n.ones(len(d))]\n"
                               "t[0::2]=d[:,2];t[1::2]=d[:,3]\n"
                               "p=n.linalg.lstsq(A,t,rcond=None)[0]\n"
                               "r=(A@p-t).reshape(-1,2)\n"
                               "f=open(sys.argv[2],'w')\n"
                               "f.write(' '.join('%.17g'%v for v in p)+'\\n')\n"
                               "f.write(' '.join('%.17g'%v for v in n.hypot(r[:,0],r[:,1]))+'\\n')\n";
    const std::filesystem::path py = dir.Path() / "fit.py";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before Python starts.
    std::ofstream(py) << script;
    const std::string command =
        std::string(python) + " " + py.string() + " " + in.string() + " " + out.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream f(out);
    double pa, pb, tx, ty;
    f >> pa >> pb >> tx >> ty;
    const CHelmert& fit = reference.m_helmert;
    // The two fits are compared by where they send points rather than by their parameters, so the
    // test does not depend on how CHelmert stores its own.
    for (const auto& probe : {std::array<double, 2>{0, 0}, {100, 0}, {0, 100}, {57, -31}}) {
        double X = 0, Y = 0;
        fit.Convert(probe[0], probe[1], &X, &Y);
        EXPECT_NEAR(X, pa * probe[0] - pb * probe[1] + tx, 1e-9);
        EXPECT_NEAR(Y, pb * probe[0] + pa * probe[1] + ty, 1e-9);
    }
    // Continues in the same stream with the second line. No pair is excluded, so row i took part
    // in the fit and belongs to residual i.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        double residual = 0;
        f >> residual;
        EXPECT_NEAR(geo.Rows()[i]->m_dEcartXY, residual, 1e-9) << i;
    }
}

// Widgets need a QApplication before the first one is created, hence the call in the constructor,
// ahead of any test body.
struct Dialogs : Tools {
    Dialogs() {
        kst::test::EnsureApplication();
        LoadUiResources();
    }
    static void Save(QWidget& dialog, const char* name) {
        QDir(KST_TEST_OUTPUT).mkpath("screenshots");
        // The dialog is shown and its pending events run before the grab, so that the picture has
        // the final layout. The folder is made first because QImage::save does not create it.
        dialog.show();
        QCoreApplication::processEvents();
        const QString path = QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath(name);
        EXPECT_TRUE(dialog.grab().toImage().save(path)) << name;
    }
};

TEST_F(Dialogs, TheDistanceEntryTakesMeterReadings) {
    CPointIntersection entry(4);
    CDialogCreerViseeIntersection dialog(&entry, nullptr, &doc);
    ASSERT_TRUE(dialog.Create());
    auto* distance = dynamic_cast<QLineEdit*>(dialog.GetDlgItem(CDialogCreerViseeIntersection::kDistance));
    auto* delta = dynamic_cast<QLineEdit*>(dialog.GetDlgItem(CDialogCreerViseeIntersection::kDeltaAltitude));
    // The casts give null for a missing control as well as for one of another type; either stops
    // the test here.
    ASSERT_TRUE(distance && delta);
    EXPECT_EQ(distance->text().toStdString(), "4.000");
    XDistoReading level;
    level.Distance = 12.5;
    dialog.TakeReading(level);
    EXPECT_EQ(distance->text().toStdString(), "12.500");
    EXPECT_EQ(delta->text().toStdString(), "0.000");
    XDistoReading inclined;
    // The inclination is in radians and the distance counts as horizontal: 10 × tan(atan(0.25)) =
    // 2.500. Taken as a slope distance it would give 2.425.
    inclined.Distance = 10, inclined.Inclination = std::atan(0.25), inclined.HasInclination = true;
    dialog.TakeReading(inclined);
    EXPECT_EQ(delta->text().toStdString(), "2.500");
    // A bracketed reading typed into the distance is decoded.
    distance->setFocus();
    QCoreApplication::processEvents();
    // A decimal comma and the degree sign as its two UTF-8 bytes; only the 8,250 before the m goes
    // into the distance field.
    distance->setText("[8,250m0,0\xC2\xB0]");
    QCoreApplication::processEvents();
    EXPECT_EQ(distance->text().toStdString(), "8.250");
    Save(dialog, "dialog_9285.png");
}

TEST_F(Dialogs, TheToolsDialogsAreDrawn) {
    // The dialog gets the address of this variable, which therefore has to outlive it.
    double height = 1.5;
    CHtDialog ht(&height);
    ASSERT_TRUE(ht.Create());
    Save(ht, "dialog_11330.png");
    XRef reference;
    WithPairs(reference, {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 10, 10, 20}});
    reference.m_homologousPoints[1]->m_excluded = true;
    CChangementSCUDialog geo(reference, &doc);
    ASSERT_TRUE(geo.Create());
    ASSERT_NE(geo.List(), nullptr);
    EXPECT_TRUE(geo.List()->item(0, 0)->isSelected());
    EXPECT_FALSE(geo.List()->item(1, 0)->isSelected());
    EXPECT_TRUE(geo.List()->item(2, 0)->isSelected());
    Save(geo, "dialog_866.png");
    // OK before Calculer keeps the dialog open with its message.
    geo.OnCommand(1, nullptr);
    EXPECT_EQ(app.messages.back(), GetString(26201));
    EXPECT_TRUE(geo.isVisible());
    // Leaves one selected row, below the two a fit needs, so Calculer answers with a message.
    geo.List()->clearSelection();
    geo.List()->item(0, 0)->setSelected(true);
    geo.Calculer();
    EXPECT_EQ(app.messages.back(), GetString(53145));

    // The intersection's list: a row per reference; arrays that do not pair
    // up close it at once with a beep.
    CViseeTool::RegisterInstance();
    auto* visee = static_cast<CViseeTool*>(CDrawTool::FindTool(CViseeTool::kShape));
    CVisee a, b, p;
    // A 6-8-10 triangle: p at (3.6, 4.8) is 6 from A at the origin and 8 from B at (10, 0). The
    // distances added below are exactly these, so B's row shows a deviation of 0.000.
    a.m_strPoint = "A", b.m_strPoint = "B", b.m_dXpt = 10, p.m_dXpt = 3.6, p.m_dYpt = 4.8;
    visee->SetEdited(&p);
    visee->m_arrReferences = {&a, &b};
    visee->AddPointIntersection(6);
    visee->AddPointIntersection(8);
    {
        CCogoIntersectionDialog list(*visee);
        ASSERT_TRUE(list.Create());
        ASSERT_EQ(list.List()->rowCount(), 2);
        EXPECT_EQ(list.List()->item(1, 0)->text().toStdString(), "B");
        EXPECT_EQ(list.List()->item(1, 4)->text().toStdString(), "0.000");
        Save(list, "dialog_9234.png");
    }
    // A third distance against two references makes the arrays uneven.
    visee->AddPointIntersection(9);
    const int beeps = platform::BeepCount();
    CCogoIntersectionDialog uneven(*visee);
    ASSERT_TRUE(uneven.Create());
    EXPECT_TRUE(uneven.ClosedAtOnce());
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    // The tool stays registered while a, b and p end with this test, so its pointers to them are
    // dropped first.
    visee->m_arrReferences.clear();
    visee->m_arrDistances.clear();
    visee->SetEdited(nullptr);
}

} // namespace

TEST_F(Tools, KnownsHookRunsTheStationKnownsDialog) {
    kst::test::EnsureApplication();
    // Puts the real dialogs behind the tools' hooks, in place of the lambdas of the other tests.
    InstallToolDialogs();
    CStationVavo* resumed = Station("sR1", 0, 0, 0);
    // Names "s" as the station this one resumes, so a new Z for "s" has to reach it as well.
    resumed->m_strReprise = "s";
    // The dialog ticks "Z Connu", types a Z and a V0 it makes known, then OK.
    GModalDialog::SetResponder([](GModalDialog& d) {
        // Any other dialog is cancelled, so an unexpected one neither waits for a user nor gets
        // accepted.
        if (d.TemplateId() != 737) return static_cast<int>(platform::kIdCancel);
        for (int id : {1400, 1018})
            if (auto* box = qobject_cast<QAbstractButton*>(d.GetDlgItem(id))) box->setChecked(true);
        // setChecked changes the box without a click, so the dialog is told of each tick
        // separately. The values are typed after that, when the ticks have been dealt with.
        d.Press(1400);
        d.Press(1018);
        platform::SetControlText(d.GetDlgItem(1403), "12.5");
        platform::SetControlText(d.GetDlgItem(1017), "123.4567");
        d.Press(platform::kIdOk);
        return d.Result();
    });
    StationTool(station).OnCommand(CStationTool::kCmdConnaissances, 0);
    // The responder is static as well; left in place it would answer the dialogs of later tests.
    GModalDialog::SetResponder({});
    // Masked, so only the bits for a known Z (0x2) and a known V0 (0x4) are checked and the other
    // flags may have any value.
    EXPECT_EQ(station->m_nFlags & 0x06, 0x06);
    EXPECT_DOUBLE_EQ(station->m_dZst, 12.5);
    EXPECT_DOUBLE_EQ(station->m_dZ0st, 12.5);
    EXPECT_DOUBLE_EQ(station->m_dV0, 123.4567);
    EXPECT_DOUBLE_EQ(station->m_dXst, 100) << "X and Y stay as they were";
    EXPECT_DOUBLE_EQ(resumed->m_dZst, 12.5) << "the resumed set-up follows";
}
