// Coded objects edited from the drawing: a polyline turned into coded
// observations and interpreted, the position look-ups that keep it linear,
// and the moves, copies, extensions, cuts, joins, inversions and
// dissociations that work on the nodes an object is generated from.
#include "FakeAppServices.h"
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/XSaisieCode.h"
#include "entities/XLine.h"
#include "entities/XPlanView.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XCoord.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr std::uint32_t kFlags = 0x8 | 0x10 | 0x100 | 0x200 | 0x800 | 0x2000 | 0x10000;

class CodedObjectEditsTest : public ::testing::Test {
protected:
    CodedObjectEditsTest() {
        doc.OnNewDocument();
        // The style is added only when the new document does not bring it, which avoids a second
        // one of the same name.
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_nGenererFlags = kFlags;
        Add("BORD", CCode::kAlignment).GetDeport(0)->m_strPlan = "0";
        Add("MUR", CCode::kAlignment).GetDeport(0)->m_strPlan = "0";
        // The chooser answers with the line code the test names.
        XCodeEntryDialogs dialogs = GetCodeEntryDialogs();
        dialogs.chooseCode = [this](CKestDoc&, int kind, std::string& name) {
            // The kind is noted before the answer is chosen, so a test can count the questions
            // even when the chooser is left without a code.
            chooserKinds.push_back(kind);
            // An empty name plays the user who leaves the chooser.
            if (chosen.empty()) return false;
            name = chosen;
            return true;
        };
        // Installing a set of dialogs hands back the previous one, which the destructor needs.
        saved = SetCodeEntryDialogs(std::move(dialogs));
    }
    // The installed chooser refers to this fixture, so it must be replaced before the fixture
    // goes.
    ~CodedObjectEditsTest() override { SetCodeEntryDialogs(std::move(saved)); }

    // Returns the code just filed, read back from the end of the list because the list has taken
    // ownership of it.
    CCode& Add(const char* name, std::int16_t kind) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }

    void AddStation(const char* name, double x, double y) {
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = name;
        station->m_dXst = x, station->m_dYst = y;
        doc.AddStation(station, -1, false);
    }

    // A polyline listed in the drawing through the points; bulges[i] makes
    // the segment leaving point i an arc of that bulge.
    XPolyline* Polyline(const std::vector<std::array<double, 3>>& points, bool closed,
                        const std::vector<double>& bulges = {}) {
        auto line = std::make_unique<XPolyline>();
        for (const auto& p : points)
            line->AddVertex(std::make_unique<XVertex>(p[0], p[1], p[2]));
        line->SetClosed(closed);
        for (std::size_t i = 0; i < bulges.size() && i < points.size(); ++i) {
            if (bulges[i] == 0) continue;
            const auto& a = points[i];
            // The modulo lets the last point of a closed polyline pair with the first one, where
            // its closing segment ends.
            const auto& b = points[(i + 1) % points.size()];
            SetBulge(*line->VertexAt(i), a, b, bulges[i]);
        }
        // The plain pointer is taken before the document becomes the owner; the tests use it to
        // follow the polyline.
        XPolyline* raw = line.get();
        doc.AddEntity(std::move(line));
        return raw;
    }

    // Fills in the arc data that go with a bulge, the tangent of a quarter of the arc's angle.
    // With bulge 1 from (0, 0) to (10, 0), the angle is pi, the chord 10, the radius 5 and h is 0,
    // so the centre is (5, 0). A zero bulge would divide by zero here; the caller skips it.
    static void SetBulge(XVertex& v, const std::array<double, 3>& a, const std::array<double, 3>& b,
                         double bulge) {
        const double theta = 4 * std::atan(bulge);
        const double chord = std::hypot(b[0] - a[0], b[1] - a[1]);
        // The absolute angle keeps the radius positive for clockwise arcs too.
        const double r = chord / (2 * std::sin(std::fabs(theta) / 2));
        const double mx = (a[0] + b[0]) / 2, my = (a[1] + b[1]) / 2;
        // Distance from the middle of the chord to the centre. It turns negative beyond half a
        // circle, which puts the centre on the other side of the chord.
        const double h = r * std::cos(theta / 2);
        // The centre lies left of the chord for a counter-clockwise arc.
        const double ux = (b[0] - a[0]) / chord, uy = (b[1] - a[1]) / chord;
        const double side = bulge > 0 ? 1 : -1;
        v.m_bulge = bulge;
        v.m_radius = r;
        v.m_arcCentre[0] = mx - uy * h * side;
        v.m_arcCentre[1] = my + ux * h * side;
    }

    // The result follows the order of the document's list, and the tests take its last element as
    // the alignment just made.
    std::vector<XAlignement*> Alignments() const {
        std::vector<XAlignement*> out;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* a = dynamic_cast<XAlignement*>(e)) out.push_back(a);
        return out;
    }

    std::vector<std::int32_t> Links(const XCode& object) const {
        std::vector<std::int32_t> out;
        for (const auto& node : object.m_vertices)
            out.push_back(node->m_nLiaison);
        return out;
    }

    bool Listed(const XEntity* entity) const { return doc.IsInEntityList(entity); }

    // An alignment of the code in the drawing, one node per point on an
    // observation filed there, with the link kinds given.
    XAlignement* Alignment(const std::vector<std::array<double, 2>>& points,
                           const std::vector<std::int32_t>& links, const char* code = "BORD") {
        // The object is placed in the document before it gets its nodes. A code the codification
        // lacks, such as "LOST" in several tests, gives an object with nodes but no code
        // definition behind it.
        auto* object = new XAlignement();
        object->m_strCodeName = code;
        object->m_pDoc = &doc;
        doc.AppendEntity(object);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The counter runs on across all alignments of a test, so two of them do not file
            // observations under the same name.
            std::string name = "P" + std::to_string(++named);
            CVisee* visee = doc.AddViseeFromCoord(points[i][0], points[i][1], 0, "", name, "", false, true);
            auto node = std::make_unique<CCodeVertex>();
            node->SetVisee(visee);
            // The node's own coordinates are set by hand, so tests that do not regenerate the
            // object still find its nodes in place.
            node->m_dX = points[i][0], node->m_dY = points[i][1];
            node->m_nLiaison = links[i];
            object->AddVertex(node, 1);
        }
        return object;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    XCodeEntryDialogs saved;
    std::string chosen;
    std::vector<int> chooserKinds;
    int named = 0;
};

// --- conversion -------------------------------------------------------------

TEST_F(CodedObjectEditsTest, StraightPolylineBecomesOneObservationPerVertexWithItsLinks) {
    struct Case {
        bool closed;
        std::vector<std::int32_t> links;
    };
    for (const Case& c : {Case{false, {5, 5, 5, 0}}, Case{true, {5, 5, 5, 3}}}) {
        // Observations from the previous case remain in the field book, so the test counts from
        // here.
        const std::ptrdiff_t before = doc.m_arrVisees.GetCount();
        // Each case at a height of its own, so that it meets no observation of another.
        const double z = c.closed ? 2 : 1;
        XPolyline* line = Polyline({{{0, 0, z}, {10, 0, z}, {10, 10, z}, {0, 10, z}}}, c.closed);
        std::string code = "BORD";
        ASSERT_TRUE(doc.ConvertToCodedObject(line, code)) << c.closed;
        EXPECT_EQ(code, "BORD");
        EXPECT_FALSE(Listed(line)) << "the polyline goes once converted";
        EXPECT_EQ(doc.m_arrVisees.GetCount() - before, 4) << "no midpoint on straight segments";
        XAlignement* object = Alignments().back();
        EXPECT_EQ(Links(*object), c.links) << c.closed;
        for (std::ptrdiff_t i = before; i < doc.m_arrVisees.GetCount(); ++i) {
            const CVisee* v = doc.m_arrVisees.GetAt(i);
            EXPECT_TRUE(v->m_strCode.empty()) << "the code text is emptied once interpreted";
            // Without a station every observation is a known point.
            EXPECT_EQ(v->m_nFlags & (CVisee::kKnownXY | CVisee::kKnownZ), CVisee::kKnownXY | CVisee::kKnownZ);
            EXPECT_TRUE(v->m_strStation.empty());
        }
    }
}

TEST_F(CodedObjectEditsTest, ArcsGetAThirdPointOnlyWhereNoTangentGivesTheirEnd) {
    // A first arc: digit 2 and a midpoint at half its angle, interpreted
    // before the second vertex.
    {
        const std::ptrdiff_t before = doc.m_arrVisees.GetCount();
        // Half a circle of radius 5 about (5, 0), clockwise over the top... bulge 1.
        XPolyline* line = Polyline({{{0, 0, 0}, {10, 0, 2}, {20, 0, 2}}}, false, {1.0, 0});
        std::string code = "BORD";
        ASSERT_TRUE(doc.ConvertToCodedObject(line, code));
        // Three vertices and one midpoint on the arc make four observations.
        EXPECT_EQ(doc.m_arrVisees.GetCount() - before, 4);
        XAlignement* object = Alignments().back();
        ASSERT_EQ(object->GetNodeCount(), 4);
        // The midpoint is a node of its own and repeats the digit 2 of the arc's start; the
        // straight segment follows with 5.
        EXPECT_EQ(Links(*object), (std::vector<std::int32_t>{2, 2, 5, 0}));
        const CCodeVertex& middle = *object->m_vertices[1];
        // Counter-clockwise from (0, 0) about (5, 0): half way is (5, -5).
        EXPECT_NEAR(middle.GetVisee()->m_dXpt, 5.0, 1e-9);
        EXPECT_NEAR(middle.GetVisee()->m_dYpt, -5.0, 1e-9);
        // The midpoint's height lies half way along the arc as well, between 0 and 2.
        EXPECT_NEAR(middle.GetVisee()->m_dZpt, 1.0, 1e-9);
    }
    // A straight segment, then an arc tangent to it: digit 2, no midpoint.
    // The same arc after a kink: digit 6 and a midpoint.
    struct Case {
        // The angle in radians between the straight segment's direction and the arc's tangent at
        // its start. One thousandth is enough for the arc to need a third point.
        double kink;
        std::int32_t digit;
        std::ptrdiff_t observations;
    };
    for (const Case& c : {Case{0.0, 2, 4}, Case{1e-3, 6, 5}}) {
        const std::ptrdiff_t before = doc.m_arrVisees.GetCount();
        // From (10, 0) an arc leaving along +x when not kinked: centre (10, 5).
        const double a = c.kink;
        // The heights 14 and 15 keep each case clear of the observations filed by the others,
        // which a vertex at the same place would reuse.
        const double z = 10 + c.observations;
        std::array<double, 3> p0{0, 0, z}, p1{10, 0, z};
        // The end of a quarter turn about a centre turned by the kink.
        const double cx = 10 - 5 * std::sin(a), cy = 5 * std::cos(a);
        std::array<double, 3> p2{cx + 5 * std::cos(a), cy + 5 * std::sin(a), z}, p3{30, 30, z};
        auto line = std::make_unique<XPolyline>();
        for (const auto& p : {p0, p1, p2, p3})
            line->AddVertex(std::make_unique<XVertex>(p[0], p[1], p[2]));
        XVertex& arc = *line->VertexAt(1);
        // A quarter turn has the bulge tan(pi / 8), the tangent of a quarter of its angle.
        arc.m_bulge = std::tan(kPi / 8);
        arc.m_radius = 5;
        arc.m_arcCentre[0] = cx, arc.m_arcCentre[1] = cy;
        XPolyline* raw = line.get();
        doc.AddEntity(std::move(line));
        std::string code = "BORD";
        ASSERT_TRUE(doc.ConvertToCodedObject(raw, code));
        EXPECT_EQ(doc.m_arrVisees.GetCount() - before, c.observations) << c.kink;
        XAlignement* object = Alignments().back();
        ASSERT_GE(object->GetNodeCount(), 2);
        // Node 1 is where the arc starts. Its digit is 2 when the segment before gives the
        // tangent, and 6 when the midpoint has to define the arc.
        EXPECT_EQ(object->m_vertices[1]->m_nLiaison, c.digit) << c.kink;
    }
}

TEST_F(CodedObjectEditsTest, VertexOnAnObservationReusesItAndLeavesItsNameToTheNext) {
    // This observation lies 0.00005 from the middle vertex, near enough to be taken for the same
    // point. Its name "7" sets where the numbering continues, and its own code must be gone after
    // the conversion.
    CVisee* existing = doc.AddViseeFromCoord(10.00005, 0, 0, "", "7", "MUR", false, true);
    ASSERT_TRUE(existing);
    const std::ptrdiff_t before = doc.m_arrVisees.GetCount();
    XPolyline* line = Polyline({{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}}, false);
    std::string code = "BORD";
    ASSERT_TRUE(doc.ConvertToCodedObject(line, code));
    // Two of the three vertices need a new observation; the middle one takes the existing one.
    EXPECT_EQ(doc.m_arrVisees.GetCount() - before, 2);
    XAlignement* object = Alignments().back();
    ASSERT_EQ(object->GetNodeCount(), 3);
    EXPECT_EQ(object->m_vertices[1]->GetVisee(), existing);
    EXPECT_TRUE(existing->m_strCode.empty());
    // The names run on from the last point: 8 for the first vertex, and 9,
    // which the reused vertex did not take, for the third.
    EXPECT_EQ(object->m_vertices[0]->GetVisee()->m_strPoint, "8");
    EXPECT_EQ(object->m_vertices[2]->GetVisee()->m_strPoint, "9");
}

TEST_F(CodedObjectEditsTest, ParametersGoOnTheFirstVertexAndSightingsFromTheLastStation) {
    CCode* bord = doc.FindCode("BORD");
    // A code that wants one parameter makes the conversion open the parameter dialog, answered
    // below.
    bord->m_nNbParam = 1;
    // Setting an empty set is the way to obtain the current dialogs. They are put back with one
    // entry replaced, and restored in full after the conversion.
    CCode::Dialogs dialogs = CCode::SetDialogs({});
    CCode::Dialogs mine = dialogs;
    mine.enterParameters = [](CCode& code) {
        code.m_nParam[0] = 3;
        code.m_nParamCount = 1;
        return true;
    };
    CCode::SetDialogs(mine);
    AddStation("S1", 0, -50);
    // Added last, so this is the station the new sightings must start from.
    AddStation("S2", 0, -100);
    XPolyline* line = Polyline({{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}}, false);
    std::string code = "BORD";
    const bool converted = doc.ConvertToCodedObject(line, code);
    // The dialogs are restored before the first assertion, because a failing ASSERT leaves the
    // test at once and would keep the replacement installed.
    CCode::SetDialogs(dialogs);
    ASSERT_TRUE(converted);
    XAlignement* object = Alignments().back();
    ASSERT_EQ(object->GetNodeCount(), 3);
    EXPECT_EQ(object->m_vertices[0]->m_nNbParam, 1);
    EXPECT_EQ(object->m_vertices[0]->m_nParam[0], 3);
    for (const auto& node : object->m_vertices) {
        EXPECT_EQ(node->GetVisee()->m_strStation, "S2");
        // Although each vertex is now a sighting from S2, its computed position must still lie on
        // the original line.
        EXPECT_NEAR(node->GetVisee()->m_dYpt, 0.0, 1e-6);
    }
}

TEST_F(CodedObjectEditsTest, ConversionThatCannotStartChangesNothing) {
    CCode* bord = doc.FindCode("BORD");
    struct Case {
        const char* what;
        std::string code;
        int parameters; // 0: none asked; 1: asked and refused
    };
    CCode::Dialogs dialogs = CCode::SetDialogs({});
    CCode::Dialogs refusing = dialogs;
    // Plays a user who cancels the parameter dialog.
    refusing.enterParameters = [](CCode&) { return false; };
    CCode::SetDialogs(refusing);
    for (const Case& c : {Case{"unknown code", "NOPE", 0}, Case{"chooser left", "", 0},
                          Case{"parameters refused", "BORD", 1}}) {
        // With 0 the parameter dialog is not reached, so each case stops at the step it names.
        bord->m_nNbParam = c.parameters;
        const std::ptrdiff_t visees = doc.m_arrVisees.GetCount();
        XPolyline* line = Polyline({{{0, 0, 0}, {10, 0, 0}}}, false);
        std::string code = c.code;
        EXPECT_FALSE(doc.ConvertToCodedObject(line, code)) << c.what;
        EXPECT_TRUE(Listed(line)) << c.what;
        // A refused conversion must leave neither a new observation nor an object, and the
        // polyline stays in the drawing.
        EXPECT_EQ(doc.m_arrVisees.GetCount(), visees) << c.what;
        EXPECT_TRUE(Alignments().empty()) << c.what;
    }
    CCode::SetDialogs(dialogs);
    // Of the three cases, the one without a code name is the one that reaches the chooser, hence a
    // single entry.
    EXPECT_EQ(chooserKinds, std::vector<int>{2}) << "the chooser asks for a line code";
}

TEST_F(CodedObjectEditsTest, ChosenCodeNamesEachNewObjectFreely) {
    chosen = "BORD";
    XPolyline* first = Polyline({{{0, 0, 0}, {10, 0, 0}}}, false);
    std::string code;
    ASSERT_TRUE(doc.ConvertToCodedObject(first, code));
    EXPECT_EQ(code, "BORD");
    // The name comes back and serves the next conversion of the command.
    XPolyline* second = Polyline({{{0, 5, 0}, {10, 5, 0}}}, false);
    ASSERT_TRUE(doc.ConvertToCodedObject(second, code));
    EXPECT_EQ(Alignments().size(), 2u);
    // The second conversion found "BORD" already in the variable, so the chooser was opened once
    // for two objects.
    EXPECT_EQ(chooserKinds.size(), 1u);
}

// --- position look-ups ----------------------------------------------------

TEST_F(CodedObjectEditsTest, PositionLookupsAnswerAsTheWalkDoes) {
    for (int i = 0; i < 50; ++i)
        doc.AddViseeFromCoord(i * 0.5, -i * 0.25, 1, "", std::to_string(i + 1), "", false, true);
    // A second observation at the place of the first, filed later.
    CVisee* twin = doc.AddViseeFromCoord(0, 0, 1, "", "T", "", false, true);
    struct Probe {
        double x, y, z;
    };
    // The probes lie on an observation, 0.00005 or 0.0001 beside one, or far from all of them.
    // Near the edge of the tolerance the indexed search could easily differ from the walk.
    const std::vector<Probe> probes = {{0, 0, 1},         {0.99995, -0.49995, 1}, {1.0001, -0.5, 1},
                                       {12, -6, 1.00009}, {12, -6, 1.0001},       {-0.00005, 0.00005, 1},
                                       {3, 3, 3}};
    // The answers are collected before the look-ups begin, so they come from the plain walk and
    // serve as the reference.
    std::vector<CVisee*> walked;
    for (const Probe& p : probes)
        walked.push_back(doc.FindViseeXYZ(p.x, p.y, p.z));
    EXPECT_NE(walked[0], twin) << "the first in field-book order";
    doc.BeginPositionLookups();
    for (std::size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ(doc.FindViseeXYZ(probes[i].x, probes[i].y, probes[i].z), walked[i]) << i;
    // Filed during the run, found at once.
    CVisee* late = doc.AddViseeFromCoord(100.5, 100.5, 0, "", "L", "", false, true);
    EXPECT_EQ(doc.FindViseeXYZ(100.50001, 100.49999, 0), late);
    // Taken out during the run: never answered.
    std::unique_ptr<CVisee> gone = doc.RemoveViseeAt(doc.GetViseeIndex(late));
    EXPECT_EQ(doc.FindViseeXYZ(100.5, 100.5, 0), nullptr);
    doc.EndPositionLookups();
    // After the end of the run the search must still work. The second observation was filed at
    // (0.5, -0.25).
    EXPECT_EQ(doc.FindViseeXYZ(0.5, -0.25, 1), doc.m_arrVisees.GetAt(1));
}

// --- moves and copies ---------------------------------------------------------

TEST_F(CodedObjectEditsTest, MovingAnAlignmentChangesOnlyItsLineOperators) {
    XAlignement* object = Alignment({{{0, 0}}, {{10, 0}}, {{20, 0}}}, {1, 1, 0});
    // No segment leaves the last node, so its direction is given here: along the x axis, like the
    // rest of the line.
    object->m_vertices.back()->SetAngleXY(0);
    const double origin[3] = {0, 0, 0};
    // The line runs along +x, so a displacement of 2 in y is entirely across it and must end up in
    // the line offset.
    const double across[3] = {0, 2, 0};
    object->Move(origin, across);
    for (const auto& node : object->m_vertices) {
        EXPECT_DOUBLE_EQ(node->m_distances.excLigne, 2.0);
        EXPECT_DOUBLE_EQ(node->m_distances.prolongement, 0.0);
    }
    const double along[3] = {3, 0, 0};
    object->Move(origin, along);
    // The first node's extension is measured backwards, out of the line. Moving 3 forwards
    // therefore gives -3 there and +3 at the other nodes.
    EXPECT_DOUBLE_EQ(object->m_vertices[0]->m_distances.prolongement, -3.0);
    EXPECT_DOUBLE_EQ(object->m_vertices[1]->m_distances.prolongement, 3.0);
    EXPECT_DOUBLE_EQ(object->m_vertices[2]->m_distances.prolongement, 3.0);
    for (const auto& node : object->m_vertices)
        EXPECT_DOUBLE_EQ(node->m_distances.excLigne, 2.0) << "unchanged by a move along";
}

TEST_F(CodedObjectEditsTest, SecondMoveOfASymbolAddsToTheFirst) {
    auto symbol = std::make_unique<XSymbole>();
    symbol->m_strCodeName = "NONE";
    auto node = std::make_unique<CCodeVertex>();
    symbol->AddVertex(node, 1);
    const double from[3] = {0, 0, 0};
    const double step1[3] = {1, 2, 0.5};
    const double step2[3] = {3, -1, 0.25};
    symbol->Move(from, step1);
    // Both moves start from the same origin, so what counts is each vector: 1 + 3 = 4 in x, 2 - 1
    // = 1 in y and 0.5 + 0.25 = 0.75 in height.
    symbol->Move(from, step2);
    double dx = 0, dy = 0;
    symbol->GetSymbolDisplacement(dx, dy);
    EXPECT_NEAR(dx, 4, 1e-12);
    EXPECT_NEAR(dy, 1, 1e-12);
    EXPECT_NEAR(symbol->m_vertices.front()->m_dDeplacementZ, 0.75, 1e-12);
}

TEST_F(CodedObjectEditsTest, CopyOntoExistingObservationsCreatesNone) {
    XAlignement* object = Alignment({{{0, 0}}, {{10, 0}}, {{20, 0}}}, {1, 1, 0});
    std::vector<CVisee*> targets;
    // One observation is filed exactly where each copied node will land, 5 further in x and in y.
    for (double x : {0.0, 10.0, 20.0})
        targets.push_back(
            doc.AddViseeFromCoord(x + 5, 5, 0, "", "C" + std::to_string(int(x)), "", false, true));
    // Counted after the targets are filed, so any increase from here on comes from copying.
    const std::ptrdiff_t visees = doc.m_arrVisees.GetCount();
    const double from[3] = {0, 0, 0}, to[3] = {5, 5, 0};
    // The copy is one of the site's entities, which owns it.
    XEntity* copy = object->Copy(from, to);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(doc.IsInEntityList(copy));
    auto* moved = dynamic_cast<XAlignement*>(copy);
    ASSERT_TRUE(moved);
    ASSERT_EQ(moved->GetNodeCount(), 3);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), visees);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(moved->m_vertices[static_cast<std::size_t>(i)]->GetVisee(),
                  targets[static_cast<std::size_t>(i)]);
    // Elsewhere, each node gets a new observation under a free name.
    const double far[3] = {100, 100, 0};
    // Nothing is filed around (100, 100), so the three nodes need three new observations.
    XEntity* second = object->Copy(from, far);
    ASSERT_TRUE(second);
    EXPECT_TRUE(doc.IsInEntityList(second));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), visees + 3);
    // The count taken earlier is also the index of the first observation added since.
    const CVisee* made = doc.m_arrVisees.GetAt(visees);
    EXPECT_NEAR(made->m_dXpt, 100, 1e-9);
    // The copy must not carry the name of the original's observation, or two points of the field
    // book would share it.
    EXPECT_NE(made->m_strPoint, object->m_vertices[0]->GetVisee()->m_strPoint);
}

// Sighted from (0, 0) along +x, an offset of 1 to the left points to +y. After a copy to (0, 10)
// the sight itself runs along +y, so the same offset becomes 1 of added distance. Towards (0, -10)
// it becomes -1, and at (20, 0) it stays a sideways offset of 1.
TEST_F(CodedObjectEditsTest, CopiedStationOffsetKeepsItsDirectionInTheDrawing) {
    AddStation("S1", 0, 0);
    CVisee* visee = doc.AddViseeFromCoord(10, 0, 0, "S1", "1", "", false, true);
    ASSERT_TRUE(visee);
    struct Case {
        double toX, toY, a, d;
    };
    // The sight turns a quarter left, a quarter right, or not at all.
    for (const Case& c : {Case{0, 10, 1, 0}, Case{0, -10, -1, 0}, Case{20, 0, 0, 1}}) {
        CCodeVertex node;
        node.SetVisee(visee);
        node.m_distances.excVisee = 1;
        const double from[3] = {10, 0, 0}, to[3] = {c.toX, c.toY, 0};
        std::unique_ptr<CCodeVertex> copy = node.CopyDisplaced(from, to);
        ASSERT_TRUE(copy);
        EXPECT_NEAR(copy->m_distances.ajoutDist, c.a, 1e-9) << c.toX << " " << c.toY;
        EXPECT_NEAR(copy->m_distances.excVisee, c.d, 1e-9) << c.toX << " " << c.toY;
        // The observation belongs to the document and the node ends with this pass, so they are
        // separated first.
        node.SetVisee(nullptr);
    }
    CCodeVertex bare;
    const double from[3] = {0, 0, 0}, to[3] = {1, 1, 0};
    EXPECT_EQ(bare.CopyDisplaced(from, to), nullptr) << "a node without observation gives none";
}

// --- offset, extension, picking ------------------------------------------------

TEST_F(CodedObjectEditsTest, OffsetAsksWhetherTheLineBecomesACodedObject) {
    XAlignement* object = Alignment({{{0, 0}}, {{10, 0}}}, {1, 0});
    // The offset is built from the graphics, which exist once the object has been generated.
    object->Regenerate(1);
    ASSERT_FALSE(object->GetGraphics().empty());
    // The point picks the side: y = 3 lies above the line.
    const double side[2] = {5, 3};
    app.answer = 7; // No
    XEntity* plain = object->Offset(side, 2.0);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(dynamic_cast<XPolyline*>(plain));
    EXPECT_TRUE(Listed(plain)) << "the drawing keeps it";
    EXPECT_EQ(app.messages.back(), "Voulez-vous créer un nouvel objet topographique?");
    const std::size_t before = Alignments().size();
    app.answer = 6; // Yes
    chosen = "MUR";
    const std::ptrdiff_t entities = doc.GetEntityList().GetCount();
    // When the line becomes a coded object the call returns null, since the line no longer exists.
    // The new object has to be looked up in the document.
    EXPECT_EQ(object->Offset(side, 2.0), nullptr);
    ASSERT_EQ(Alignments().size(), before + 1);
    // One entity more in all, the new alignment.
    EXPECT_EQ(doc.GetEntityList().GetCount(), entities + 1) << "the offset line went with its conversion";
    EXPECT_EQ(Alignments().back()->m_strCodeName, "MUR");
}

// The last node starts at -2 and the boundary is 3 beyond the end of the line, from x = 10 to x =
// 13. The value grows away from zero and keeps its sign, giving -5 rather than +1, and the
// extension field stays at 0.
TEST_F(CodedObjectEditsTest, ExtensionGrowsTheEndNodesPerpendicularAwayFromZero) {
    XAlignement* object = Alignment({{{0, 0}}, {{10, 0}}}, {1, 0}, "LOST");
    auto axis = std::make_unique<XPolyline>();
    axis->AddVertex(std::make_unique<XVertex>(0, 0, 0));
    axis->AddVertex(std::make_unique<XVertex>(10, 0, 0));
    // The extents do not follow from adding vertices here; they are brought up to date once the
    // axis is complete.
    axis->UpdateExtents();
    object->AddGraphic(axis.release());
    object->m_vertices.back()->m_distances.perpendiculaire = -2;
    XLine boundary(XEntityExtents{13, -5, 13, 5, 0, 0}, 0);
    // A point near x = 10 on the axis, so the last node is the end to extend.
    const double pick[2] = {9, 0.001};
    double out[3] = {};
    ASSERT_TRUE(object->ExtendToEntity(pick, out, {&boundary}, 0));
    EXPECT_NEAR(object->m_vertices.back()->m_distances.perpendiculaire, -5, 1e-9);
    EXPECT_NEAR(object->m_vertices.back()->m_distances.prolongement, 0, 1e-12);
}

TEST_F(CodedObjectEditsTest, PickingANodeAndTheNearestNode) {
    XAlignement* object = Alignment({{{0, 0}}, {{10, 0}}}, {1, 0}, "LOST");
    object->m_vertices[1]->m_dZ = 55;
    // The pick is 0.05 off in both directions, about 0.071 from the node and so inside the
    // tolerance of 0.1.
    const double pick[3] = {10.05, -0.05, 0};
    double hit[3] = {1, 1, 1};
    // The second node, counted from 1, comes back as a negative number; 0 means that nothing was
    // hit.
    EXPECT_EQ(object->HitTest(pick, hit, 0.1, 0, nullptr), -2);
    EXPECT_DOUBLE_EQ(hit[0], 10);
    EXPECT_DOUBLE_EQ(hit[2], 0) << "in plan, whatever the node's height";
    const double far[3] = {50, 50, 0};
    EXPECT_EQ(object->HitTest(far, hit, 0.1, 0, nullptr), 0);

    // An axis whose vertices no node owns.
    auto axis = std::make_unique<XPolyline>();
    axis->AddVertex(std::make_unique<XVertex>(0, 0, 0));
    axis->AddVertex(std::make_unique<XVertex>(10, 0, 0));
    axis->UpdateExtents();
    object->AddGraphic(axis.release());
    const double near[3] = {9, 0.5, 0};
    // The nearest axis vertex is the second one. As no node owns it, its number comes back
    // negative.
    EXPECT_EQ(object->FindNearestVertex(near), -2);
    // Without an axis: the nearest node.
    XAlignement* bare = Alignment({{{0, 0}}, {{10, 0}}}, {1, 0}, "LOST");
    // Here the answer is the number of a node, counted from 1, and is positive.
    EXPECT_EQ(bare->FindNearestVertex(near), 2);
}

// --- structure ----------------------------------------------------------------

TEST_F(CodedObjectEditsTest, SplittingReopensOrCutsInTwo) {
    // The 3 on the last node closes the figure back to the first one.
    XAlignement* closed = Alignment({{{0, 0}}, {{10, 0}}, {{10, 10}}}, {1, 1, 3});
    const std::size_t before = Alignments().size();
    EXPECT_EQ(closed->SplitAtVertex(3, false), nullptr);
    EXPECT_EQ(Alignments().size(), before) << "reopened, not cut";
    // The closing link 3 has turned into an ordinary 1, with the nodes still in one object.
    EXPECT_EQ(closed->m_vertices.back()->m_nLiaison, 1);

    XAlignement* five = Alignment({{{0, 0}}, {{10, 0}}, {{20, 0}}, {{30, 0}}, {{40, 0}}}, {1, 1, 1, 1, 0});
    // Kept to check that the observation at the cut serves the remainder too.
    CVisee* second = five->m_vertices[1]->GetVisee();
    XAlignement* head = five->SplitAtVertex(2, true);
    ASSERT_TRUE(head);
    EXPECT_TRUE(Listed(head));
    ASSERT_EQ(head->GetNodeCount(), 2);
    // The cut node stands in both parts: 2 + 4 nodes from the original five.
    ASSERT_EQ(five->GetNodeCount(), 4);
    // The first part now ends at the cut, so no segment may leave its last node.
    EXPECT_EQ(head->m_vertices[1]->m_nLiaison, 0);
    EXPECT_EQ(five->m_vertices[0]->GetVisee(), second) << "the cut node starts the remainder";

    // A single node left in the part cut off gets a link.
    XAlignement* three = Alignment({{{0, 50}}, {{10, 50}}, {{20, 50}}}, {0, 1, 0});
    XAlignement* single = three->SplitAtVertex(1, false);
    ASSERT_TRUE(single);
    ASSERT_EQ(single->GetNodeCount(), 1);
    EXPECT_EQ(single->m_vertices[0]->m_nLiaison, 1);
    // Cut with false, the node is not shared: one node in the part cut off and two left make the
    // original three.
    EXPECT_EQ(three->GetNodeCount(), 2);

    // Out of range: nothing.
    EXPECT_EQ(three->SplitAtVertex(0, false), nullptr);
    EXPECT_EQ(three->SplitAtVertex(7, true), nullptr);
    EXPECT_EQ(three->GetNodeCount(), 2);
}

// A link describes the segment leaving its node, so after the reversal each segment's link sits on
// its other end. In {1, 6, 1} the new first node takes the 6, which becomes 2, the middle one
// takes the first 1, and the last node's own link stays in last place. In {0, 1, 1, 2} the three
// segment links turn round to {1, 1, 0} and the 2 stays last.
TEST_F(CodedObjectEditsTest, InvertingReversesTheLinks) {
    struct Case {
        std::vector<std::int32_t> before, after;
    };
    for (const Case& c : {Case{{1, 6, 1}, {2, 1, 1}}, Case{{0, 1, 1, 2}, {1, 1, 0, 2}}}) {
        std::vector<std::array<double, 2>> points;
        for (std::size_t i = 0; i < c.before.size(); ++i)
            points.push_back({double(i) * 10, 0});
        XAlignement* object = Alignment(points, c.before, "LOST");
        // The address identifies this node after the inversion, when it must be the last one.
        CCodeVertex* first = object->m_vertices.front().get();
        first->m_nNbParam = 1;
        first->m_nParam[0] = 42;
        EXPECT_EQ(object->Invert(true), 1);
        EXPECT_EQ(Links(*object), c.after);
        EXPECT_EQ(object->m_vertices.back().get(), first);
        // The parameters entered at the old first node move to the new one.
        EXPECT_EQ(object->m_vertices.front()->m_nNbParam, 1);
        EXPECT_EQ(object->m_vertices.front()->m_nParam[0], 42);
        // The parameters are moved, not copied; the node that is now last must have none.
        EXPECT_EQ(first->m_nNbParam, 0);
    }
}

TEST_F(CodedObjectEditsTest, InvertingRefusesWhatItCannotReverse) {
    struct Case {
        std::vector<std::int32_t> links;
        double perpendicular;
        int message;
    };
    // One case per reason for refusal: a closed line, a perpendicular offset on a node, and a link
    // 7. Each has its own message.
    for (const Case& c : {Case{{1, 1, 3}, 0, 25326}, Case{{1, 1, 0}, -2, 25325}, Case{{1, 7, 5}, 0, 25323}}) {
        XAlignement* object = Alignment({{{0, 0}}, {{10, 0}}, {{10, 10}}}, c.links, "LOST");
        object->m_vertices[1]->m_distances.perpendiculaire = c.perpendicular;
        CCodeVertex* first = object->m_vertices.front().get();
        // Cleared for each case, so that exactly one message is expected from the interactive
        // call.
        app.messages.clear();
        EXPECT_EQ(object->Invert(false), 0) << c.message;
        EXPECT_TRUE(app.messages.empty()) << "silent when not interactive";
        EXPECT_EQ(object->Invert(true), 0) << c.message;
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_EQ(app.messages[0], GetString(c.message));
        EXPECT_EQ(object->m_vertices.front().get(), first) << "nothing changed";
        // A refusal has to come before any change: both the order of the nodes and their links are
        // as they were.
        EXPECT_EQ(Links(*object), c.links);
    }
}

TEST_F(CodedObjectEditsTest, DissociatingNeedsTheSightsStation) {
    XAlignement* carrier = Alignment({{{0, 0}}, {{10, 0}}}, {1, 0}, "LOST");
    XAlignement* hung = Alignment({{{0, 2}}, {{10, 2}}}, {1, 0}, "LOST");
    CCodeVertex* pivot = carrier->m_vertices[0].get();
    CCodeVertex* node = hung->m_vertices[0].get();
    // The first node of "hung" now depends on a node of the other alignment. Dissociating it must
    // cut that tie.
    pivot->AddSubVertex(node);
    ASSERT_EQ(node->GetPivot(), pivot);
    app.messages.clear();
    // The observation was filed without a station name, so the request is refused and explained.
    EXPECT_FALSE(hung->DissociateVertex(node, true));
    ASSERT_EQ(app.messages.size(), 1u);
    // Part of the text is enough here, as the rest of the message is not what the test is about.
    EXPECT_NE(app.messages[0].find("station valide"), std::string::npos);
    EXPECT_EQ(node->GetPivot(), pivot) << "not dissociated";

    // A node of another object is refused at once.
    EXPECT_FALSE(carrier->DissociateVertex(node, false));

    // With a station: the pivot's height offset passes to the node.
    AddStation("S9", 0, -10);
    node->GetVisee()->m_strStation = "S9";
    // The node has been getting this height through its pivot. On its own it must hold the 0.5
    // itself, or it would change height.
    pivot->m_distances.deltaZ = 0.5;
    app.answer = 6;
    EXPECT_TRUE(hung->DissociateVertex(node, true));
    EXPECT_EQ(node->GetPivot(), nullptr);
    // The tie is recorded on both sides, and both records must be gone.
    EXPECT_TRUE(pivot->GetSubVertices().empty());
    EXPECT_DOUBLE_EQ(node->m_distances.deltaZ, 0.5);
}

TEST_F(CodedObjectEditsTest, JoinTakesTheNodesAndEveryEntryNamingTheAbsorbedAlignment) {
    XAlignement* a = Alignment({{{0, 0}}, {{10, 0}}}, {1, 1}, "LOST");
    XAlignement* b = Alignment({{{20, 0}}, {{30, 0}}}, {1, 0}, "LOST");
    XAlignement* carrier = Alignment({{{0, 5}}, {{30, 5}}}, {1, 0}, "LOST");
    XAlignement* hungOnB = Alignment({{{0, 9}}, {{30, 9}}}, {1, 0}, "LOST");
    // "b" takes part in two relations, as the one carried by "carrier" and as the carrier of
    // "hungOnB". The join must redirect both to "a", and each is recorded at both of its ends.
    carrier->AddAssociatedOffset(1, b);
    b->AddAssociatedOffset(2, hungOnB);
    ASSERT_TRUE(a->MergeWith(b));
    EXPECT_EQ(a->GetNodeCount(), 4);
    // Four alignments were made and one was absorbed.
    EXPECT_EQ(Alignments().size(), 3u) << "the absorbed alignment left the drawing";
    ASSERT_EQ(carrier->GetAssociatedOffsets().size(), 1u);
    EXPECT_EQ(carrier->GetAssociatedOffsets()[0]->m_pObject, a);
    ASSERT_EQ(a->GetCarriers().size(), 1u);
    EXPECT_EQ(a->GetCarriers()[0]->m_pObject, carrier);
    ASSERT_EQ(a->GetAssociatedOffsets().size(), 1u);
    EXPECT_EQ(a->GetAssociatedOffsets()[0]->m_pObject, hungOnB);
    ASSERT_EQ(hungOnB->GetCarriers().size(), 1u);
    EXPECT_EQ(hungOnB->GetCarriers()[0]->m_pObject, a);
    // Every alignment deleted, in either order, leaves nothing dangling.
    for (XAlignement* gone : {carrier, a, hungOnB})
        gone->DeleteObject();
    EXPECT_TRUE(Alignments().empty());
}

// --- outlines, gathering and nearest points -----------------------------------

// A graphic that answers as told and notes the height the view raises it by.
class ProbeGraphic : public XEntity {
public:
    explicit ProbeGraphic(bool stop) : m_stop(stop) {}
    bool GatherRelated(const double*, double*, double, const XEntityView* view,
                       std::vector<XEntity*>* list) override {
        ++asked;
        // The world origin seen through the view gives the height by which the caller raised it,
        // whatever else the view does.
        if (view) {
            const double world[3] = {0, 0, 0};
            double eye[3] = {};
            view->WorldToEye(world, eye);
            seenZ = eye[2];
        }
        // A probe that stops the search does not list itself, so the list tells which graphics let
        // it continue.
        if (list && !m_stop) list->push_back(this);
        return m_stop;
    }
    bool GetNearestPoint(double px, double py, double, double* x, double* y, double* b,
                         int mode) const override {
        // A probe stays silent in modes below its own, which lets a test see in which mode it was
        // asked.
        if (mode < m_mode) return false;
        *x = px + m_distance, *y = py, *b = m_distance;
        return true;
    }
    int asked = 0;
    double seenZ = -1;
    double m_distance = 0;
    int m_mode = 0;

private:
    bool m_stop;
};

TEST_F(CodedObjectEditsTest, OutlineOfTheGraphicsAndThePointsItHolds) {
    // The fifth node lies in the middle of the square: a vertex of the line, but not of its
    // outline.
    XAlignement* square = Alignment({{{0, 0}}, {{10, 0}}, {{10, 10}}, {{0, 10}}, {{5, 5}}}, {1, 1, 1, 1, 0});
    square->Regenerate(1);
    std::unique_ptr<XPolyline> outline = square->BuildOutline();
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->GetVertexList().size(), 4u) << "the inner vertex is not on the hull";
    EXPECT_TRUE(outline->IsClosed());
    const double inside[3] = {5, 2, 0}, outside[3] = {15, 5, 0};
    EXPECT_TRUE(square->ContainsPoint(inside));
    EXPECT_FALSE(square->ContainsPoint(outside));

    // The outline added below must raise this count by exactly one.
    const std::size_t graphics = square->GetGraphics().size();
    XPolyline* kept = square->BuildClosedPolyline(true);
    ASSERT_TRUE(kept);
    EXPECT_EQ(square->GetGraphics().size(), graphics + 1);
    ASSERT_EQ(square->GetOutlines().size(), 1u);
    EXPECT_EQ(square->GetOutlines()[0], kept);
    EXPECT_TRUE(kept->IsClosed());
    EXPECT_EQ(kept->m_nColor, 10);
    // The outline is a figure in plan, so its vertices lie at height 0.
    for (const auto& v : kept->GetVertexList())
        EXPECT_EQ(v->m_z, 0.0);
    // Called with false, the object does not keep the polyline, so the test takes ownership to
    // have it deleted.
    std::unique_ptr<XPolyline> loose(square->BuildClosedPolyline(false));
    EXPECT_TRUE(loose);
    EXPECT_EQ(square->GetOutlines().size(), 1u) << "without add the polyline is the caller's";

    // Three points, or four on one line, have no outline.
    XAlignement* three = Alignment({{{0, 20}}, {{10, 20}}, {{10, 30}}}, {1, 1, 0});
    three->Regenerate(1);
    EXPECT_FALSE(three->BuildOutline());
    EXPECT_FALSE(three->ContainsPoint(inside));
    XAlignement* straight = Alignment({{{0, 40}}, {{10, 40}}, {{20, 40}}, {{30, 40}}}, {1, 1, 1, 0});
    straight->Regenerate(1);
    EXPECT_FALSE(straight->BuildOutline());
    EXPECT_EQ(straight->BuildClosedPolyline(true), nullptr);
}

TEST_F(CodedObjectEditsTest, GatheringAsksEachGraphicAndListsTheObjectAfterThem) {
    // The symbol needs a code the document knows, because an option of that code is changed later
    // to alter how the view is raised.
    Add("ARB", CCode::kSymbol).GetDeport(0)->m_strPlan = "0";
    XSymbole symbol;
    symbol.m_strCodeName = "ARB";
    symbol.m_pDoc = &doc;
    auto node = std::make_unique<CCodeVertex>();
    // The height by which the view is expected to be raised while the graphics are asked.
    node->m_dZ = 7;
    symbol.AddVertex(node, 1);
    auto* listing = new ProbeGraphic(false);
    auto* stopping = new ProbeGraphic(true);
    *symbol.GetChildList() = {listing, stopping};
    const double pick[3] = {0, 0, 0};
    double point[3] = {};
    XPlanView view(0, 0, 1, 100, 100);
    std::vector<XEntity*> list;
    // The first probe lists itself and lets the search go on; the second ends it with true.
    EXPECT_TRUE(symbol.GatherRelated(pick, point, 0.001, &view, &list))
        << "the second graphic stops the search";
    EXPECT_EQ(list, std::vector<XEntity*>{listing}) << "a stopped search does not list the object";
    EXPECT_EQ(listing->seenZ, stopping->seenZ);
    double plain[3] = {}, raisedEye[3] = {};
    // The expected value comes from the same view applied to a point 7 higher, so the test does
    // not depend on how the view turns heights into eye coordinates.
    const double origin[3] = {0, 0, 0}, high[3] = {0, 0, 7};
    view.WorldToEye(origin, plain);
    view.WorldToEye(high, raisedEye);
    EXPECT_EQ(listing->seenZ, raisedEye[2]) << "a symbol's graphics are asked raised by its node's height";

    *symbol.GetChildList() = {listing};
    list.clear();
    EXPECT_FALSE(symbol.GatherRelated(pick, point, 0.001, &view, &list));
    // When no graphic stops the search, the object adds itself after its graphics.
    EXPECT_EQ(list, (std::vector<XEntity*>{listing, &symbol}));
    // A code whose symbols keep their own heights: the view as it is.
    doc.FindCode("ARB")->SetOption(3, true);
    // The search is also run without a list; just the height seen by the probe matters here.
    symbol.GatherRelated(pick, point, 0.001, &view, nullptr);
    EXPECT_EQ(listing->seenZ, plain[2]);
    // The probes are taken out of the symbol before they are deleted, so it is not left holding
    // destroyed graphics when it goes out of scope.
    symbol.GetChildList()->clear();
    delete listing;
    delete stopping;
}

TEST_F(CodedObjectEditsTest, NearestPointKeepsTheFirstOfTheClosestAnswers) {
    XSymbole symbol;
    auto* far = new ProbeGraphic(false);
    auto* near = new ProbeGraphic(false);
    auto* tie = new ProbeGraphic(false);
    far->m_distance = 5, near->m_distance = 2, tie->m_distance = 2;
    *symbol.GetChildList() = {far, near, tie};
    double x = 0, y = 0, b = 0;
    ASSERT_TRUE(symbol.GetNearestPoint(1, 1, 0, &x, &y, &b, 1));
    // The nearest probe answers 2 to the right of the point asked about, so 1 + 2 = 3.
    EXPECT_EQ(x, 3);
    EXPECT_EQ(b, 2) << "an answer as close as the one kept does not replace it";
    // A symbol asks in mode 0 first, then in the caller's mode.
    for (auto* g : {far, near, tie})
        g->m_mode = 1;
    // With every probe silent below mode 1, neither the first round nor the caller's mode 0 gets
    // an answer.
    EXPECT_FALSE(symbol.GetNearestPoint(1, 1, 0, &x, &y, &b, 0));
    EXPECT_TRUE(symbol.GetNearestPoint(1, 1, 0, &x, &y, &b, 1));
    // As in the gathering test, the list is emptied before the probes are deleted by hand.
    symbol.GetChildList()->clear();
    delete far;
    delete near;
    delete tie;

    XAlignement* object = Alignment({{{0, 0}}, {{10, 0}}}, {1, 0});
    object->Regenerate(1);
    // A ray from below the axis, northwards.
    ASSERT_TRUE(object->GetNearestPoint(4, -5, kPi / 2, &x, &y, &b, 0));
    // The angle pi / 2 points along +y, so the ray from (4, -5) meets the axis at (4, 0).
    EXPECT_NEAR(x, 4, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
}

// The axis lies at y = 0 between two further lines at y = 3 and y = -4. The closing line must span
// the outermost pair, past the end of the axis, and take each end's own height.
TEST_F(CodedObjectEditsTest, ClosingTheEndsJoinsTheFarthestOpenEnds) {
    XAlignement* object = Alignment({{{0, 0}}, {{10, 0}}}, {1, 0});
    object->Regenerate(1);
    auto line = [&](double y, double z) {
        auto* p = new XPolyline();
        p->AddVertex(std::make_unique<XVertex>(0, y, z));
        p->AddVertex(std::make_unique<XVertex>(10, y, z));
        p->UpdateExtents();
        object->AddGraphic(p);
    };
    line(3, 1);
    line(-4, 2);
    // An end that already has its graphic is left as it is, so the start is cleared to have it
    // closed.
    object->m_pStartGraphic = nullptr;
    // True asks for the start of the object and false for its end.
    object->CloseEnds(true);
    auto* closing = dynamic_cast<XLine*>(object->m_pStartGraphic);
    ASSERT_TRUE(closing);
    std::vector<XCoord> ends;
    closing->GetVertices(ends);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].y, 3);
    // The heights 1 and 2 come from the lines joined, so the closing line may slope.
    EXPECT_EQ(ends[0].z, 1);
    EXPECT_EQ(ends[1].y, -4);
    EXPECT_EQ(ends[1].z, 2);
    // Once set, the start keeps its line.
    object->CloseEnds(true);
    EXPECT_EQ(object->m_pStartGraphic, closing);

    // A symbol code's object, or one whose code is gone, only beeps.
    XAlignement* lost = Alignment({{{0, 50}}, {{10, 50}}}, {1, 0}, "LOST");
    lost->CloseEnds(false);
    // The end has received no closing line, because the document has no code of that name.
    EXPECT_EQ(lost->m_pEndGraphic, nullptr);
}

} // namespace
