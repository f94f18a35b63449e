/*
 * Operates the point calculation assistant through its controls and checks what it files in a
 * survey document. The fixture records every message box, answers the yes/no questions from a
 * queue and counts the refresh hints sent to a view. A test chooses a page, fills controls
 * addressed by page and offset, sends OK, then compares messages, filed points and hints. The
 * application object and the custom controls have to be ready before a dialog is created. The last
 * tests need no dialog: they cover the hook that starts the assistant and the choice of a segment
 * from a picked entity.
 */
#include "compute/CStationVavo.h"
#include "compute/ui/CCalculPointsAssistant.h"
#include "document/CKestDoc.h"
#include "document/CalculatorHooks.h"
#include "document/XDocumentView.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/EditControl.h"
#include "settings/XMessageHook.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/controls/CustomControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
using A = CCalculPointsAssistant;

// Angles in gon, clockwise, from the north, as the surveyors' default.
class GonApp : public FakeAppServices {
public:
    // Subtracting from a full turn reverses the sense of rotation, and 400 gon make 2 pi. With an
    // origin of pi/2, 0 gon gives pi/2 (north) and 100 gon gives 0 (east).
    double AngleToRadian(double a) const override {
        double x = 2 * kPi - a * kPi / 200 + options.m_dOrigineAngles;
        x = std::fmod(x, 2 * kPi);
        // fmod keeps the sign of its first argument, so an angle beyond a full turn can come out
        // negative: 500 gon with origin 0 gives -pi/2, brought back to 3 pi/2.
        return x < 0 ? x + 2 * kPi : x;
    }
};

// Counts hint 13 and ignores other hints; the tests take the count as the number of refreshes
// after filing.
class HintCounter : public XDocumentView {
public:
    void OnUpdate(const void*, int hint, const void*) override {
        if (hint == 13) ++count;
    }
    int count = 0;
};

class CalculPointsAssistantTest : public ::testing::Test {
protected:
    CalculPointsAssistantTest() {
        kst::test::EnsureApplication();
        RegisterCustomControls();
        app.currentDoc = &doc;
        // Stands in for the message box. Messages without the yes/no style return OK and use up no
        // answer; a question with an empty queue is answered yes.
        previous = SetXMessageHandler([this](unsigned style, const std::string& text) {
            messages.push_back(text);
            if (!(style & kMbYesNo)) return kIdOk;
            const int a = answers.empty() ? kIdYes : answers.front();
            if (!answers.empty()) answers.pop_front();
            return a;
        });
        // The base line runs north for 10 units and climbs from 0 to 10, so a height interpolated
        // along it equals the distance covered.
        Known("B0", 0, 0, 0);
        Known("B10", 0, 10, 10);
        doc.AddView(&hints);
    }
    // The installed handler captures this fixture, so it must be replaced before the fixture goes.
    // The view must leave the document first too, because hints is destroyed before doc.
    ~CalculPointsAssistantTest() override {
        doc.RemoveView(&hints);
        SetXMessageHandler(previous);
    }
    // Files a point with given coordinates, by default without a station. The reference is taken
    // before the move, which leaves the local pointer empty; the document then owns the object.
    CVisee& Known(const char* name, double x, double y, double z, const char* station = "") {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = name;
        v->m_dXpt = x;
        v->m_dYpt = y;
        v->m_dZpt = z;
        CVisee& raw = *v;
        doc.m_arrVisees.Add(std::move(v));
        return raw;
    }
    CStationVavo& Station(const char* name, double x, double y) {
        doc.m_arrStations.Add(std::make_unique<CStationVavo>(&doc));
        CStationVavo& s = *doc.m_arrStations[doc.m_arrStations.GetCount() - 1];
        s.m_strNumSt = name;
        s.m_dXst = x;
        s.m_dYst = y;
        return s;
    }
    // A negative index means that no sighting has this point name, which becomes a null pointer
    // here.
    const CVisee* Point(const std::string& name) const {
        const std::ptrdiff_t i = doc.FindViseeIndex(name);
        return i < 0 ? nullptr : doc.GetViseeAt(static_cast<std::size_t>(i));
    }
    // Types into the editable combo as a user would, so a point name and a literal such as
    // "(10,0)" both go through the assistant's own reader. A failed ASSERT leaves this helper but
    // not the calling test.
    static void SetPoint(A& a, int page, int offset, const char* text) {
        auto* combo = qobject_cast<QComboBox*>(a.GetDlgItem(A::PageControl(page, offset)));
        ASSERT_TRUE(combo) << page << " " << offset;
        combo->setEditText(QString::fromUtf8(text));
    }
    static void SetText(A& a, int id, const char* text) {
        auto* edit = dynamic_cast<platform::EditControl*>(a.GetDlgItem(id));
        ASSERT_TRUE(edit) << id;
        edit->SetText(QString::fromUtf8(text));
    }
    // Hands the command straight to OnCommand without a mouse event, so it works for a hidden
    // button as well.
    static void Click(A& a, int id) {
        a.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
    }
    // Saves a picture for viewing; no test compares it.
    static void Shoot(QWidget& w, const char* name) {
        w.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/" + name));
    }

    GonApp app;
    CKestDoc doc;
    HintCounter hints;
    XMessageHandler previous;
    // Grows over the whole test unless cleared, so indices count from the first message and not
    // from the latest click.
    std::vector<std::string> messages;
    // Replies for yes/no questions, taken from the front.
    std::deque<int> answers;
};

TEST_F(CalculPointsAssistantTest, OpensOnTheChoiceWithEqualNumbersAndTheLastStation) {
    Station("S1", 0, 0);
    Station("S2", 5, 5);
    A a(doc, nullptr);
    ASSERT_TRUE(a.Create());
    EXPECT_EQ(a.GetCurrentPage(), 0);
    EXPECT_EQ(a.windowTitle(), "Assistant au calcul de points (1/2)");
    EXPECT_EQ(a.m_strNumero[0], a.m_strNumero[1]);
    EXPECT_EQ(a.m_strNumero[1], a.m_strNumero[2]);
    EXPECT_FALSE(a.m_strNumero[0].empty());
    auto* station = qobject_cast<QComboBox*>(a.GetDlgItem(A::kStation));
    // Two stations and the entry "AUCUNE", which comes first; the station added last is
    // preselected.
    ASSERT_EQ(station->count(), 3);
    EXPECT_EQ(station->itemText(0), "AUCUNE");
    EXPECT_EQ(station->currentText(), "S2");
    EXPECT_TRUE(a.GetDlgItem(platform::kIdOk)->isHidden());
    a.show();
    Shoot(a, "assistant-calcul-points-page0.png");

    // OK with no calculation chosen only beeps.
    const int beeps = platform::BeepCount();
    const std::size_t count = doc.GetViseeCount();
    // The button is hidden on the first page, but its command can still arrive and must do nothing
    // except beep.
    a.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    EXPECT_EQ(doc.GetViseeCount(), count);
    EXPECT_TRUE(messages.empty());

    // The choice controls are numbered by page, so kChoice + 6 leads to page 6, which shows all
    // three number fields.
    Click(a, A::kChoice + 6);
    EXPECT_EQ(a.GetCurrentPage(), 6);
    EXPECT_EQ(a.windowTitle(), "Assistant au calcul de points (2/2)");
    EXPECT_FALSE(a.GetDlgItem(platform::kIdOk)->isHidden());
    EXPECT_FALSE(a.GetDlgItem(A::kNumero2)->isHidden());
    EXPECT_FALSE(a.GetDlgItem(A::kNumero3)->isHidden());
    EXPECT_TRUE(a.GetDlgItem(A::PageControl(6, 0))->font().bold());
    Shoot(a, "assistant-calcul-points-page6.png");
    // Going back to a calculation with a single result has to hide the second number again.
    Click(a, A::kChoice + 1);
    EXPECT_TRUE(a.GetDlgItem(A::kNumero2)->isHidden());
}

TEST_F(CalculPointsAssistantTest, RadiatedPointIsFiledWithItsHeightAndOneHint) {
    A a(doc, nullptr);
    ASSERT_TRUE(a.Create());
    qobject_cast<QComboBox*>(a.GetDlgItem(A::kStation))->setCurrentIndex(0);
    a.Choose(1);
    SetPoint(a, 1, 1, "B0");
    SetPoint(a, 1, 3, "B10");
    // Halfway along B0-B10: the point falls at (0, 5), and its height is 10 x 5 / 10 = 5.
    SetText(a, A::PageControl(1, 7), "5");
    SetText(a, A::kNumero1, "N1");
    Click(a, platform::kIdOk);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Coordonnées du point calculé:\nx = 0.000  y = 5.000 z = 5.000");
    const CVisee* v = Point("N1");
    ASSERT_TRUE(v);
    EXPECT_NEAR(v->m_dXpt, 0, 1e-9);
    EXPECT_NEAR(v->m_dYpt, 5, 1e-9);
    EXPECT_NEAR(v->m_dZpt, 5, 1e-9);
    EXPECT_EQ(hints.count, 1);
    EXPECT_EQ(a.Created().size(), 1u);

    // A quarter to the right, in the clockwise convention: east.
    SetText(a, A::PageControl(1, 6), "100");
    SetText(a, A::kNumero1, "N2");
    Click(a, platform::kIdOk);
    ASSERT_TRUE(Point("N2"));
    EXPECT_NEAR(Point("N2")->m_dXpt, 5, 1e-9);
    EXPECT_NEAR(Point("N2")->m_dYpt, 0, 1e-9);
}

TEST_F(CalculPointsAssistantTest, BadInputsTellTheirMessageAndFileNothing) {
    A a(doc, nullptr);
    ASSERT_TRUE(a.Create());
    const std::size_t count = doc.GetViseeCount();
    struct Case {
        int page;
        std::vector<std::pair<int, const char*>> points;
        std::vector<std::pair<int, const char*>> numbers;
        const char* message;
    };
    // All cases share one dialog, and the one without a distance comes before any case that types
    // 5 on page 1. The circle around (5,5) with radius 2 stays 5 away from the line y = 0, and the
    // three points of page 7 all lie on that line.
    const Case cases[] = {
        {1, {{1, "B0"}, {3, "B10"}}, {}, "Vous devez renseigner la distance"},
        {1,
         {{1, "B0"}, {3, "(0,0)"}},
         {{7, "5"}},
         "Les points de base doivent avoir des coordonnées différentes"},
        {1, {{1, "NOPE"}, {3, "B10"}}, {{7, "5"}}, "Il n'existe pas de visée sur NOPE"},
        {3,
         {{1, "(0,0)"}, {3, "(10,0)"}, {8, "(5,5)"}, {10, "(0,0)"}},
         {{9, "2"}},
         "Il n'y a pas d'intersection entre la droite et le cercle"},
        {4,
         {{1, "(0,0)"}, {3, "(10,0)"}, {11, "(0,5)"}, {13, "(10,5)"}},
         {},
         "Pas d'intersection: les deux droites sont parallèles"},
        {7, {{1, "(10,0)"}, {3, "(0,0)"}, {8, "(-10,0)"}}, {{7, "2"}}, "Calcul impossible: points alignés"},
    };
    for (const Case& k : cases) {
        messages.clear();
        a.Choose(k.page);
        for (const auto& [offset, text] : k.points)
            SetPoint(a, k.page, offset, text);
        for (const auto& [offset, text] : k.numbers)
            SetText(a, A::PageControl(k.page, offset), text);
        // Two sources can speak, the message handler and the application, so both lists are
        // emptied before the click and joined after it. Exactly one message in total is allowed.
        app.messages.clear();
        Click(a, platform::kIdOk);
        // The point reader speaks through the application.
        messages.insert(messages.end(), app.messages.begin(), app.messages.end());
        ASSERT_EQ(messages.size(), 1u) << k.message;
        EXPECT_EQ(messages[0], k.message);
        EXPECT_EQ(doc.GetViseeCount(), count) << k.message;
    }
    // No case filed a point, so no view may have been told to refresh.
    EXPECT_EQ(hints.count, 0);
}

TEST_F(CalculPointsAssistantTest, NoForTheSecondNumberTakesTheFirstPointOutAgain) {
    Known("EXIST", 50, 50, 0);
    A a(doc, nullptr);
    ASSERT_TRUE(a.Create());
    a.Choose(2);
    SetPoint(a, 2, 1, "(0,0)");
    SetPoint(a, 2, 3, "(10,0)");
    // An offset of 2 from the base (0,0)-(10,0) gives two results, (0,2) and (10,2), filed under
    // the two numbers.
    SetText(a, A::PageControl(2, 7), "2");
    SetText(a, A::kNumero1, "NEW1");
    SetText(a, A::kNumero2, "EXIST");
    answers = {kIdNo};
    Click(a, platform::kIdOk);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "Le point EXIST existe déjà dans le carnet, voulez-vous le mettre à jour?");
    // Both points are filed or neither: refusing the second undoes the first, and EXIST keeps its
    // old position.
    EXPECT_FALSE(Point("NEW1"));
    EXPECT_NEAR(Point("EXIST")->m_dXpt, 50, 1e-9);
    EXPECT_TRUE(a.Created().empty());
    EXPECT_EQ(hints.count, 0);

    // Yes updates it.
    answers = {kIdYes};
    Click(a, platform::kIdOk);
    ASSERT_TRUE(Point("NEW1"));
    EXPECT_NEAR(Point("NEW1")->m_dYpt, 2, 1e-9);
    EXPECT_NEAR(Point("EXIST")->m_dXpt, 10, 1e-9);
    EXPECT_NEAR(Point("EXIST")->m_dYpt, 2, 1e-9);
}

TEST_F(CalculPointsAssistantTest, AbscissaAndOrdinateAsksBeforeUpdatingAnExistingPoint) {
    Known("P7", 1, 1, 0);
    A a(doc, nullptr);
    ASSERT_TRUE(a.Create());
    a.Choose(8);
    SetPoint(a, 8, 1, "(0,0)");
    SetPoint(a, 8, 3, "(100,0)");
    // Turns on the compensation: the base is 100 long by coordinates but measured as 99.9, so the
    // factor is 100 / 99.9 = 1.001001. The abscissa 10 becomes 10.01001, while the ordinate stays
    // 5.
    qobject_cast<QCheckBox*>(a.GetDlgItem(A::PageControl(8, 6)))->setChecked(true);
    SetText(a, A::PageControl(8, 7), "99.9");
    SetText(a, A::PageControl(8, 8), "10");
    SetText(a, A::PageControl(8, 9), "5");
    SetText(a, A::kNumero1, "P7");
    answers = {kIdNo};
    Click(a, platform::kIdOk);
    // The result is announced first and the question comes after it.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "X= 10.010\nY= 5.000\nComp= 1.001");
    EXPECT_EQ(messages[1], "Le point P7 existe déjà dans le carnet, voulez-vous le mettre à jour?");
    EXPECT_NEAR(Point("P7")->m_dXpt, 1, 1e-9) << "No leaves it";
    answers = {kIdYes};
    Click(a, platform::kIdOk);
    EXPECT_NEAR(Point("P7")->m_dXpt, 10.01001, 1e-5);
    EXPECT_NEAR(Point("P7")->m_dYpt, 5, 1e-9);
}

TEST_F(CalculPointsAssistantTest, PerpendicularTraverseFilesUntilTheSyntaxError) {
    A a(doc, nullptr);
    ASSERT_TRUE(a.Create());
    a.Choose(10);
    SetPoint(a, 10, 1, "(0,0)");
    SetPoint(a, 10, 3, "(10,0)");
    // Each leg turns at right angles to the one before, positive to the left. From (10,0), heading
    // east, 5 goes north to (10,5); from there, heading north, -3 goes right to (13,5). The second
    // point takes the next number, P13.
    SetText(a, A::PageControl(10, 7), "5 -3");
    SetText(a, A::kNumero1, "P12");
    Click(a, platform::kIdOk);
    ASSERT_TRUE(Point("P12") && Point("P13"));
    EXPECT_NEAR(Point("P12")->m_dXpt, 10, 1e-9);
    EXPECT_NEAR(Point("P12")->m_dYpt, 5, 1e-9);
    EXPECT_NEAR(Point("P13")->m_dXpt, 13, 1e-9);
    EXPECT_NEAR(Point("P13")->m_dYpt, 5, 1e-9);
    // Two points filed, but a single refresh for the whole traverse.
    EXPECT_EQ(hints.count, 1);

    messages.clear();
    // The first leg is valid and filed before the second is read, so Q12 remains in the document
    // when the error is reported.
    SetText(a, A::PageControl(10, 7), "5 x");
    SetText(a, A::kNumero1, "Q12");
    Click(a, platform::kIdOk);
    EXPECT_TRUE(Point("Q12"));
    EXPECT_FALSE(Point("Q13"));
    EXPECT_EQ(messages.back(), kMsgSyntaxeDeports);
    EXPECT_EQ(hints.count, 1) << "views not refreshed after the syntax error";
}

TEST_F(CalculPointsAssistantTest, StationFilesASightingAndTheGivenPointFillsTheFirstFields) {
    Station("S1", 0, 0);
    Known("G1", 3, 4, 0);
    // Same coordinates as G1, so the assistant shows the name of that point in the first field of
    // every calculation page.
    const double given[3] = {3, 4, 0};
    A a(doc, given);
    ASSERT_TRUE(a.Create());
    for (int page = 1; page < A::kPageCount; ++page)
        EXPECT_EQ(qobject_cast<QComboBox*>(a.GetDlgItem(A::PageControl(page, 1)))->currentText(), "G1")
            << page;
    a.Choose(11);
    qobject_cast<QRadioButton*>(a.GetDlgItem(A::PageControl(11, 4)))->setChecked(true);
    // Sets the direction of the line through G1 (3,4). Projecting (10,10) onto this eastward line
    // keeps x = 10 and takes y = 4 from G1.
    SetText(a, A::PageControl(11, 5), "100"); // east
    SetPoint(a, 11, 8, "(10,10)");
    SetText(a, A::kNumero1, "F1");
    Click(a, platform::kIdOk);
    EXPECT_EQ(messages[0], "Coordonnées du point projeté:\nx = 10.000  y = 4.000 z = 0.000");
    const CVisee* v = Point("F1");
    ASSERT_TRUE(v);
    // The last station is preselected and was not changed, so the point is filed as a sighting
    // from S1 at the origin, with its horizontal distance of about 10.770.
    EXPECT_EQ(v->m_strStation, "S1");
    EXPECT_NEAR(v->m_dDh, std::hypot(10.0, 4.0), 1e-6);
}

TEST_F(CalculPointsAssistantTest, TheHookRunsTheInstalledAssistant) {
    // Setting a hook returns the one installed before. With an empty hook the run reports false,
    // which tells the caller that nothing was started.
    const auto before = SetCalculPointsAssistantHook({});
    EXPECT_FALSE(RunCalculPointsAssistant(doc, nullptr));
    int runs = 0;
    SetCalculPointsAssistantHook([&](CKestDoc& d, const double* p) {
        ++runs;
        EXPECT_EQ(&d, &doc);
        EXPECT_EQ(p, nullptr);
    });
    EXPECT_TRUE(RunCalculPointsAssistant(doc, nullptr));
    EXPECT_EQ(runs, 1);
    // The hook outlives this test, and the lambda refers to its local variables, so the earlier
    // hook has to be put back.
    SetCalculPointsAssistantHook(before);
}

} // namespace

#include "entities/XLine.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

namespace {

TEST(CalculPointsAssistantPick, ALineGivesItsEndsAndAPolylineTheSegmentAtThePoint) {
    XLine line;
    line.m_x1 = 0;
    line.m_y1 = 0;
    line.m_x2 = 10;
    line.m_y2 = 0;
    // The end nearer the picked point comes first: x = 8 is 2 from the end at 10 and 8 from the
    // end at 0.
    const double nearEnd[3] = {8, 0, 0};
    XPlanPoint first, second;
    ASSERT_TRUE(CCalculPointsAssistant::SegmentAt(line, nearEnd, first, second));
    EXPECT_EQ(first.x, 10);
    EXPECT_EQ(second.x, 0);

    XPolyline polyline;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
        polyline.AddVertex(std::make_unique<XVertex>(x, y, 0.0));
    // On the second segment, nearer its start.
    const double onSecond[3] = {10, 3, 0};
    ASSERT_TRUE(CCalculPointsAssistant::SegmentAt(polyline, onSecond, first, second));
    EXPECT_EQ(first.x, 10);
    EXPECT_EQ(first.y, 0);
    EXPECT_EQ(second.x, 10);
    EXPECT_EQ(second.y, 10);
    // Nearer its end.
    const double onSecondHigh[3] = {10, 8, 0};
    ASSERT_TRUE(CCalculPointsAssistant::SegmentAt(polyline, onSecondHigh, first, second));
    EXPECT_EQ(first.y, 10);
    EXPECT_EQ(second.y, 0);
    EXPECT_EQ(second.x, 10);
}

} // namespace
