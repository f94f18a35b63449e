// Coded observations becoming drawing: the code text cut into tokens, the
// open codes, the nodes of point objects with their texts and attribute
// block, the alignments with their links and operators, and the counters
// and choice lists of the attribute texts.
#include "FakeAppServices.h"
#include "codification/CCodeGenerationState.h"
#include "codification/CSurveyedLine.h"
#include "codification/CVariableGlobale.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XText.h"
#include "settings/XDico.h"
#include "settings/XValueType.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Tests adjust this mask for their own needs: clearing 0x200 takes the altitude text off offset
// points, and 0x80, which is not part of it, has to be added before offsets are drawn as lines.
constexpr std::uint32_t kFlags = 0x8 | 0x10 | 0x100 | 0x200 | 0x800 | 0x2000 | 0x10000;

class ApplyCodesTest : public ::testing::Test {
protected:
    // Builds the small code library the tests share: point codes PT, A and B, and alignments BORD
    // and MUR. Codes added or options set in one test never reach another, because gtest
    // constructs a new fixture for each test.
    ApplyCodesTest() {
        doc.OnNewDocument();
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_nGenererFlags = kFlags;
        doc.m_nLabelPrecision = 3;
        // The expected text positions follow from these numbers. For a point at (100, 200) the
        // number lands at (101.5, 202.0), so the -1.5 counts to the right, and the altitude's -0.5
        // gives y = 199.5.
        doc.m_labelOffsets = {-1.5, 2.0, 0, 0.5, -0.5, 0};
        auto& pt = Add("PT", CCode::kPoint);
        // Without these bits PT would make nodes with no marker, number or altitude. The comment
        // text stays off, so tests that need it set kDrawComment themselves.
        for (int bit : {CCode::kDrawPoint, CCode::kDrawNumber, CCode::kDrawAltitude})
            pt.SetOption(bit, true);
        Add("A", CCode::kPoint);
        Add("B", CCode::kPoint);
        // The first deport gets layer "0", which the document has from its creation, as the later
        // lookups with FindLayerByName rely on.
        Add("BORD", CCode::kAlignment).GetDeport(0)->m_strPlan = "0";
        Add("MUR", CCode::kAlignment).GetDeport(0)->m_strPlan = "0";
    }

    // The document's array owns the new code, so the reference is read back from its last place
    // after the pointer was moved in. Callers use it to finish the definition before the first
    // shot that names the code.
    CCode& Add(const char* name, std::int16_t kind) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }

    // An observation at (x, y, z) with the code text, applied.
    CVisee& Shoot(const std::string& code, double x, double y, double z = 10.5, int* result = nullptr) {
        // The number is taken from the vector's size before the push, so shots are numbered 100,
        // 101, 102 and so on in order of shooting. Expected messages such as "vers 103" or "Point
        // 106" depend on that count: adding a shot earlier in a test shifts them.
        auto visee = std::make_unique<CVisee>();
        visee->m_strStation = "S1";
        visee->m_strPoint = std::to_string(visees.size() + 100);
        visee->m_strCode = code;
        visee->m_dXpt = x, visee->m_dYpt = y, visee->m_dZpt = z;
        // The observation learns its document only after AddStationS1 has run; until then offsets
        // have no sight to be measured from.
        if (onStation) visee->SetDocument(&doc);
        // The observation is stored before its codes are applied, since the nodes keep referring
        // to it. A growing vector moves the unique_ptrs but not the observations, so references
        // returned by earlier calls stay valid.
        visees.push_back(std::move(visee));
        const int r = doc.ApplyObservationCodes(visees.back().get(), nullptr, false);
        // The return code is passed on only when a test asks: 1 where the text was accepted, 0
        // where applying it failed.
        if (result) *result = r;
        return *visees.back();
    }

    // Gives the n-th node the observation's text produced, counted from 0 in token order. A
    // missing node or one of another type comes back as null, so callers assert before they
    // dereference.
    static CCodeVertex* Node(const CVisee& visee, std::size_t n = 0) {
        const auto& nodes = visee.GetCodeVertices();
        return n < nodes.size() ? dynamic_cast<CCodeVertex*>(nodes[n]) : nullptr;
    }

    // Every node of an alignment points to the same object, so the polyline can be reached from
    // any observation of the line, usually the last one. Only the first node of the observation is
    // looked at: with two codes in one text, the second line must be fetched through Node(visee,
    // 1).
    static XPolyline* Axis(const CVisee& visee) {
        CCodeVertex* node = Node(visee);
        if (!node || !node->m_pObject || node->m_pObject->GetGraphics().empty()) return nullptr;
        return dynamic_cast<XPolyline*>(node->m_pObject->GetGraphics()[0]);
    }

    static std::string TextOf(const XEntity* entity) {
        auto* text = dynamic_cast<const XText*>(entity);
        return text ? text->m_text : std::string("<none>");
    }

    // A station S1 at the origin, oriented at 0, that the observations see from.
    void AddStationS1() {
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = "S1";
        doc.AddStation(station, -1, false);
        // Only observations shot after this call are tied to the document, so it has to come first
        // in a test.
        onStation = true;
    }

    static XVertex* VertexAt(const XPolyline& line, std::size_t n) { return line.VertexAt(n); }

    bool onStation = false;
    // Members are built in this order and destroyed in reverse, so the folders and the application
    // services exist before the document starts and are still there while it is torn down.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    // Before the document, so that they outlive its nodes.
    std::vector<std::unique_ptr<CVisee>> visees;
    CKestDoc doc;
};

// Each text should make two nodes; what differs is whether the second hangs on the first. After a
// blank or "=" the node of A is the pivot of B's, while "/" and "W" also cut the text but leave B
// without a pivot.
TEST_F(ApplyCodesTest, TokensPivotOnBlankAndEqualsButNotOnSlash) {
    struct Case {
        const char* text;
        bool pivoted;
    };
    // The first element is spelled as Case so that the list's type can be deduced; the bare braces
    // after it convert to the same type. Other loops here rely on the same form.
    for (Case c : {Case{"A B", true}, {"A=B", true}, {"A/B", false}, {"AWB", false}}) {
        CVisee& visee = Shoot(c.text, 1, 2);
        ASSERT_EQ(visee.GetCodeVertices().size(), 2u) << c.text;
        CCodeVertex* a = Node(visee, 0);
        CCodeVertex* b = Node(visee, 1);
        EXPECT_EQ(a->m_pObject->m_strCodeName, "A") << c.text;
        EXPECT_EQ(b->m_pObject->m_strCodeName, "B") << c.text;
        EXPECT_EQ(b->GetPivot(), c.pivoted ? a : nullptr) << c.text;
    }
    // The texts between '!' keep their blank: one token.
    EXPECT_EQ(Shoot("A!x y!", 0, 0).GetCodeVertices().size(), 1u);
    // A double quote starts the comment; two blanks start it at the second.
    CVisee& quoted = Shoot("A\"B C", 0, 0);
    ASSERT_EQ(quoted.GetCodeVertices().size(), 1u);
    // Once the comment has begun, blanks no longer cut tokens: "B C" stays whole and makes no node
    // for B or C.
    EXPECT_EQ(Node(quoted)->m_strCommentaire, "B C");
    CVisee& blanks = Shoot("A  B", 0, 0);
    ASSERT_EQ(blanks.GetCodeVertices().size(), 1u);
    // The first blank is the separator and the second belongs to the comment, hence the leading
    // blank in " B".
    EXPECT_EQ(Node(blanks)->m_strCommentaire, " B");
    // The streamed front() is evaluated only when the check fails, that is when there is at least
    // one message, so it is never called on an empty list.
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

// Three ways to get no drawing, or less than expected, without an error: an empty token, a sight
// on a station and the interpretation switched off.
TEST_F(ApplyCodesTest, NothingIsCreatedWhenInterpretationIsOffOrOnAStation) {
    // Empty tokens are looked up under the name "0", so the library needs such a code for the two
    // checks that follow.
    Add("0", CCode::kPoint);
    // An empty text is the code "0".
    EXPECT_EQ(Shoot("", 0, 0).GetCodeVertices().size(), 1u);
    // A text ending with a separator ends with an empty token, also "0".
    EXPECT_EQ(Shoot("A ", 0, 0).GetCodeVertices().size(), 2u);
    // A sight on a station is not coded.
    auto station = std::make_unique<CStationVavo>(&doc);
    // Two shots were made before this, numbered 100 and 101, so the next one is point 102 and
    // matches the station's number.
    station->m_strNumSt = "102";
    doc.AddStation(station, -1, false);
    EXPECT_TRUE(Shoot("PT", 0, 0).GetCodeVertices().empty());
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    app.options.m_bInterpretGeocodif = 0;
    int result = 0;
    EXPECT_TRUE(Shoot("PT", 0, 0, 1, &result).GetCodeVertices().empty());
    // Switching the interpretation off counts as success: the call returns 1 although no node was
    // made.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
}

// Link 1 leaves an alignment open, so two lines can be surveyed alternately. The open codes act as
// a list with one current entry: opening a code makes it current, and naming an open one again
// brings it back.
TEST_F(ApplyCodesTest, OpenCodesAreSelectedOrClosed) {
    Shoot("BORD.1", 0, 0);
    Shoot("MUR.1", 0, 5);
    ASSERT_EQ(doc.GetOpenCodeCount(), 2u);
    EXPECT_EQ(doc.GetCurrentOpenCode()->m_strCode, "MUR");
    // Naming an open code again selects it: BORD comes back on top and
    // takes the node.
    int result = 0;
    CVisee& again = Shoot("BORD.1", 1, 0, 0, &result);
    EXPECT_EQ(result, 1);
    // Still two: the second "BORD.1" joined the line that was already open instead of opening
    // another, which the node count of 2 on its object confirms.
    ASSERT_EQ(doc.GetOpenCodeCount(), 2u);
    EXPECT_EQ(doc.GetCurrentOpenCode()->m_strCode, "BORD");
    ASSERT_TRUE(Node(again));
    EXPECT_EQ(Node(again)->m_pObject->GetNodeCount(), 2);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();

    // A link beyond 9 on an open alignment closes it.
    app.messages.clear();
    // With no name before the dot the text addresses the current open code, BORD here. "A" is not
    // a link it accepts, so the shot fails and BORD goes.
    Shoot(".A", 2, 0, 0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(doc.GetOpenCodeCount(), 1u);
    // MUR is still open but does not become current by itself: after a failure it has to be named
    // again.
    EXPECT_EQ(doc.GetCurrentOpenCode(), nullptr);
    ASSERT_FALSE(app.messages.empty());
    // Fourth shot of the test, numbered from 100, hence 103.
    EXPECT_EQ(app.messages.back(), "Erreur sur visée de S1 vers 103");
}

TEST_F(ApplyCodesTest, AnOldSiteSelectsOpenCodesByNumber) {
    // Sites of file version below 20 wrote "S<n>" to select the n-th open
    // code counted back from the most recent.
    doc.m_header.m_nLoadedVersion = 19;
    Shoot("BORD.1", 0, 0);
    Shoot("MUR.1", 0, 5);
    ASSERT_EQ(doc.GetOpenCodeCount(), 2u);
    int result = -1;
    // The count starts at 0 with the most recent code: S0 would be MUR, S1 is BORD.
    Shoot("S1", 1, 0, 0, &result);
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(doc.GetCurrentOpenCode());
    EXPECT_EQ(doc.GetCurrentOpenCode()->m_strCode, "BORD");

    app.messages.clear();
    // S2 asks for a third code while two are open, which is why the message says 3 and not 2. The
    // specific reason is reported first, then the general line with station and point.
    Shoot("S2", 2, 0, 0, &result);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(app.messages.size(), 2u);
    EXPECT_EQ(app.messages[0],
              "Impossible de sélectionner le 3 ème code ouvert: nombre de codes actuellement ouverts 2");
    EXPECT_EQ(app.messages[1], "Erreur sur visée de S1 vers 103");
}

// The question is asked when the current object's name is the code name plus one letter. "BORDAB"
// has two letters more and returns false without asking; "BORDA" leads to the question.
TEST_F(ApplyCodesTest, ConfirmingANewObjectAsksOnlyForAnObjectOfTheCode) {
    doc.AddOpenCode(doc.FindCode("BORD")->Clone());
    // The open code is a clone, so renaming it leaves the library's BORD as it was.
    doc.GetCurrentOpenCode()->m_strCode = "BORDAB";
    std::string suffix = "x";
    EXPECT_FALSE(doc.ConfirmNewOpenObject("BORD", suffix));
    doc.GetCurrentOpenCode()->m_strCode = "BORDA";
    app.answer = 7;
    EXPECT_TRUE(doc.ConfirmNewOpenObject("BORD", suffix));
    // One message after both calls shows that the first one asked nothing.
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Un objet BORDA est déjà ouvert, voulez-vous en ouvrir un nouveau?");
}

// Follows one point code through to its graphics. Label 1 of a node is the number, 2 the altitude
// and 3, in later tests, the comment.
TEST_F(ApplyCodesTest, PointCodesDrawPointNumberAndAltitude) {
    CVisee& visee = Shoot("PT", 100, 200, 10.5);
    CCodeVertex* node = Node(visee);
    ASSERT_TRUE(node);
    ASSERT_TRUE(dynamic_cast<XCodePoint*>(node->m_pObject));
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u) << "a point code closes at once";
    auto* point = dynamic_cast<XPoint*>(node->GetPointMarker());
    ASSERT_TRUE(point);
    EXPECT_DOUBLE_EQ(point->m_x, 100);
    EXPECT_DOUBLE_EQ(point->m_z, 10.5);
    auto* number = dynamic_cast<XText*>(node->GetLabelText(1));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->m_text, visee.m_strPoint);
    EXPECT_DOUBLE_EQ(number->m_position[0], 101.5);
    EXPECT_DOUBLE_EQ(number->m_position[1], 202.0);
    auto* altitude = dynamic_cast<XText*>(node->GetLabelText(2));
    ASSERT_TRUE(altitude);
    // The three decimals come from m_nLabelPrecision = 3, so trailing zeros are kept.
    EXPECT_EQ(altitude->m_text, "10.500");
    EXPECT_DOUBLE_EQ(altitude->m_position[1], 199.5);

    // Offset points get no altitude unless asked.
    doc.m_nGenererFlags = kFlags & ~0x200;
    CVisee& offset = Shoot("PTX50", 0, 0, 3);
    ASSERT_TRUE(Node(offset));
    // Only the altitude depends on the cleared bit; the number of the offset point is still drawn.
    EXPECT_EQ(Node(offset)->GetLabelText(2), nullptr);
    EXPECT_NE(Node(offset)->GetLabelText(1), nullptr);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

// SOMMET is the one block name seen here that gets made when the drawing lacks it. Its single
// attribute NUMERO takes its text from the formula "=VISEE.POINT", and the separate number text is
// then left out, or the number would appear twice.
TEST_F(ApplyCodesTest, AMissingSummitBlockIsMadeOnceAndShowsTheNumber) {
    CCode& code = *doc.FindCode("PT");
    code.SetOption(CCode::kAttribut, true);
    code.m_strSymbAttribut = "SOMMET";
    code.m_strPlanAttribut = "0";
    CVisee& first = Shoot("PT", 5, 5, 1);
    CVisee& second = Shoot("PT", 6, 6, 1);
    XBlock* block = doc.FindBlock("SOMMET");
    ASSERT_TRUE(block);
    // Counting the definitions after two shots shows that the second one found the block of the
    // first and did not add NUMERO to it again.
    int definitions = 0;
    for (XEntity* e : block->GetEntities())
        if (auto* d = dynamic_cast<XAttDef*>(e)) {
            ++definitions;
            EXPECT_EQ(d->m_tag, "NUMERO");
            EXPECT_EQ(d->m_text, "=VISEE.POINT");
        }
    EXPECT_EQ(definitions, 1);
    for (CVisee* v : {&first, &second}) {
        CCodeVertex* node = Node(*v);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->GetLabelText(1), nullptr) << "the attribute shows the number";
        auto* insert = dynamic_cast<XInsert*>(node->GetSymbolInsert());
        ASSERT_TRUE(insert);
        EXPECT_EQ(insert->m_blockName, "SOMMET");
    }

    // Another missing block is named, and the rest is drawn.
    code.m_strSymbAttribut = "BORNE";
    CVisee& third = Shoot("PT", 7, 7, 1);
    ASSERT_TRUE(Node(third));
    EXPECT_EQ(Node(third)->GetSymbolInsert(), nullptr);
    // With no attribute to show it, the number comes back as an ordinary text, so a missing block
    // does not lose the point's number.
    EXPECT_NE(Node(third)->GetLabelText(1), nullptr);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages[0], "Le block attribut BORNE n'existe pas");
}

// The library has no code PTC, so the name is split: PT is found as the code and the remaining C
// becomes the object's name.
TEST_F(ApplyCodesTest, AnOpenPointCodeNamedAfterALibraryCodeTakesTheLetterAsSuffix) {
    CVisee& visee = Shoot("PTC", 0, 0);
    ASSERT_TRUE(Node(visee));
    XCode* object = Node(visee)->m_pObject;
    EXPECT_EQ(object->m_strCodeName, "PT");
    EXPECT_EQ(object->m_strObjectName, "C");
}

// A layer or style the drawing lacks must stop the node before anything reaches the drawing. The
// failure is seen in four places: the return code, the node list, the entity count and the first
// message.
TEST_F(ApplyCodesTest, ABadLibraryCreatesNothingAndLeavesTheFieldBook) {
    struct Case {
        const char* what;
        const char* message;
    };
    for (Case c : {Case{"layer", "Le plan NUMEROS n'est pas défini en bibliothèque"},
                   {"style", "Le style TITRES n'est pas défini en bibliothèque"}}) {
        CCode& code = *doc.FindCode("PT");
        // One setting is wrong per pass and the other is put back to a valid name, so each message
        // has a single cause. The std::string makes the comparison go by content; two const char*
        // would be compared as addresses.
        code.m_strPlanNumero = std::string(c.what) == "layer" ? "NUMEROS" : "0";
        code.m_strStyleNumero = std::string(c.what) == "style" ? "TITRES" : "STANDARD";
        doc.CloseAllOpenCodes(); // a failed node leaves its code open
        app.messages.clear();
        // Taken after the open codes are closed, since closing could change the list and spoil the
        // comparison.
        const std::size_t entities = doc.GetEntityList().GetCount();
        // Starts at 1 so that the 0 expected below must have been written by the call.
        int result = 1;
        CVisee& visee = Shoot("PT", 0, 0, 1, &result);
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(visee.m_strCode, "PT");
        EXPECT_TRUE(visee.GetCodeVertices().empty()) << "the failed node is discarded";
        EXPECT_EQ(doc.GetEntityList().GetCount(), entities);
        ASSERT_FALSE(app.messages.empty());
        EXPECT_EQ(app.messages[0], c.message);
    }
}

// The number after the dot says how the line goes on from the node: 1 straight, 2 as a curve, 0
// ends it, 3 closes it, 9 and -9 complete a square. Each part ends its own line, so the next shot
// on BORD opens a new one.
TEST_F(ApplyCodesTest, AlignmentLinksDrawSegmentsArcsAndClosures) {
    // Links 1 then 0: one straight segment, and the code is closed.
    Shoot("BORD.1", 0, 0);
    CVisee& end = Shoot("BORD.0", 10, 0);
    XPolyline* line = Axis(end);
    ASSERT_TRUE(line);
    // Each shot gives one vertex here; links 9 and -9 further down add two that nobody surveyed.
    EXPECT_EQ(line->GetVertexList().size(), 2u);
    EXPECT_FALSE(line->IsClosed());
    EXPECT_EQ(line->FirstVertex()->m_bulge, 0.0);
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);

    // Links 2, 2, 0 on a circle of radius 5 around (0, 0).
    Shoot("BORD.2", 5, 0);
    Shoot("BORD.2", 0, 5);
    CVisee& arcEnd = Shoot("BORD.0", -5, 0);
    XPolyline* arc = Axis(arcEnd);
    ASSERT_TRUE(arc);
    ASSERT_EQ(arc->GetVertexList().size(), 3u);
    // A vertex carries the arc of the segment that starts at it, so three vertices hold two arcs
    // and the last is not checked.
    for (int i = 0; i < 2; ++i) {
        XVertex* v = arc->VertexAt(static_cast<std::size_t>(i));
        EXPECT_NEAR(v->m_radius, 5.0, 1e-9);
        EXPECT_NEAR(v->m_arcCentre[0], 0.0, 1e-9);
        // A quarter circle each, counter-clockwise.
        EXPECT_NEAR(v->m_bulge, std::tan(M_PI / 8), 1e-9);
    }

    // 9 closes the square on the left, -9 on the right.
    for (auto [link, side] : {std::pair{"BORD.9", 1.0}, {"BORD.-9", -1.0}}) {
        // The surveyed side runs from (0, 0) to (4, 0). Its length of 4 is laid off square to it:
        // the left of an eastward line gives (4, 4) and (0, 4), the right gives (4, -4) and (0,
        // -4).
        Shoot("BORD.1", 0, 0);
        CVisee& b = Shoot(link, 4, 0);
        XPolyline* square = Axis(b);
        ASSERT_TRUE(square) << link;
        ASSERT_EQ(square->GetVertexList().size(), 4u) << link;
        EXPECT_TRUE(square->IsClosed());
        EXPECT_NEAR(square->VertexAt(2)->m_x, 4.0, 1e-9);
        EXPECT_NEAR(square->VertexAt(2)->m_y, 4.0 * side, 1e-9);
        EXPECT_NEAR(square->VertexAt(3)->m_x, 0.0, 1e-9);
        EXPECT_NEAR(square->VertexAt(3)->m_y, 4.0 * side, 1e-9);
    }

    // 3 on the third node closes the triangle; on the first it fails.
    Shoot("BORD.1", 0, 0);
    // The second node keeps the line open, so the third, at (0, 3), can close it: three vertices,
    // with the closing side given by the closed flag and not by a repeated first vertex.
    Shoot("BORD.1", 4, 0);
    CVisee& third = Shoot("BORD.3", 0, 3);
    ASSERT_TRUE(Axis(third));
    EXPECT_EQ(Axis(third)->GetVertexList().size(), 3u);
    EXPECT_TRUE(Axis(third)->IsClosed());
    app.messages.clear();
    int result = 1;
    // The triangle above is finished, so this shot is the first node of a new line and has nothing
    // to close.
    Shoot("BORD.3", 0, 0, 0, &result);
    EXPECT_EQ(result, 0);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages[0], "On ne peut pas clore un alignement avec moins de 2 points");
}

// The operators after the link are in hundredths: X20 is 0.20, P100 is 1.00. They change the drawn
// vertex, and the node's own coordinates have to follow it, which is why both are checked.
TEST_F(ApplyCodesTest, AlignmentOperatorsMoveTheLine) {
    // EXCLIGNE 0.2 on every node shifts the line 0.2 to its left.
    Shoot("BORD.1X20", 0, 0);
    Shoot("BORD.1X20", 5, 0);
    CVisee& shifted = Shoot("BORD.0X20", 10, 0);
    XPolyline* line = Axis(shifted);
    ASSERT_TRUE(line);
    for (const auto& v : line->GetVertexList())
        EXPECT_NEAR(v->m_y, 0.2, 1e-9);
    // The survey point was at y = 0; the node reports the shifted place.
    EXPECT_NEAR(Node(shifted)->m_dY, 0.2, 1e-9);

    // PROLONGEMENT 1.0 on the last node carries it 1.0 further.
    Shoot("BORD.1", 0, 0);
    CVisee& longer = Shoot("BORD.0P100", 10, 0);
    ASSERT_TRUE(Axis(longer));
    EXPECT_NEAR(Axis(longer)->LastVertex()->m_x, 11.0, 1e-9);
    EXPECT_NEAR(Node(longer)->m_dX, 11.0, 1e-9);

    // PERPENDICULAIRE on a curve link is refused with a message.
    app.messages.clear();
    Shoot("BORD.1", 0, 0);
    // Five shots went before this pair, so the pair is 105 and 106 and the refused node is the one
    // named in the message.
    Shoot("BORD.2L100", 5, 0);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(
        app.messages[0],
        "Point 106: Seules les liaisons droites sont autorisées avec les cheminements perpendiculaires");
    // Leaves no refused line open, so the next "BORD.1" begins a new alignment.
    doc.CloseAllOpenCodes();

    // The same place twice: 53282, then the code goes with 53273.
    app.messages.clear();
    Shoot("BORD.1", 0, 0);
    int result = 1;
    Shoot("BORD.1", 0, 0, 0, &result);
    EXPECT_EQ(result, 0);
    ASSERT_GE(app.messages.size(), 2u);
    EXPECT_EQ(app.messages[0],
              "Point 108 dupliqué dans l'alignement BORD: vérifiez que ce point a bien été calculé");
    // A surveyed duplicate costs the whole open code. Compare the node that an operator moves on
    // to its neighbour, which is dropped while its line stays open.
    EXPECT_EQ(app.messages[1], "Erreur sur le point: 108\nCode supprimé");
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
}

// A text starting with "#" draws from a global counter: the call returns the current value and
// stores the next one. From 12 it writes "12" and leaves 13, whether the counter is kept as a
// number or as a string.
TEST_F(ApplyCodesTest, AttributeTextsFromCountersAndChoiceLists) {
    struct Case {
        int type;
        const char* written;
        const char* stored;
    };
    for (Case c : {Case{kVtLong, "12", "13"}, {kVtString, "12", "13"}}) {
        // The second pass adds a counter of the same name, so the first has to go or the lookup
        // would have two candidates.
        doc.m_arrVariablesGlobales.clear();
        auto counter = std::make_unique<CVariableGlobale>();
        counter->m_strName = "NUM";
        counter->m_nType = c.type;
        counter->m_nLong = 12;
        counter->m_strValue = "12";
        // Ownership moves to the document in the next statement; the raw pointer stays usable
        // because the array holds the object through its unique_ptr.
        CVariableGlobale* raw = counter.get();
        doc.m_arrVariablesGlobales.push_back(std::move(counter));
        EXPECT_EQ(doc.NextCounterValue("#NUM"), c.written);
        EXPECT_EQ(c.type == kVtLong ? std::to_string(raw->m_nLong) : raw->m_strValue, c.stored);
    }
    app.messages.clear();
    // The format in brackets is cut off before the lookup, so the message names AUTRE alone. An
    // unknown counter gives an empty text.
    EXPECT_EQ(doc.NextCounterValue("#AUTRE[F3]"), "");
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0],
              "Le compteur AUTRE doit être créé dans les variables globales de la codification");

    // A choice list fills an empty attribute with its default.
    auto block = std::make_unique<XBlock>();
    block->m_name = "BORNE";
    auto* counted = new XAttDef();
    counted->m_tag = "N";
    counted->m_text = "#NUM";
    auto* choice = new XAttDef();
    choice->m_tag = "NATURE";
    // Between the brackets are the choices, a and b; the braces hold the default that is written
    // when nothing else fills the attribute.
    choice->m_text = "[a|b]{b}";
    block->AddEntity(counted, doc.FindLayerByName("0"));
    block->AddEntity(choice, doc.FindLayerByName("0"));
    // The block has to be in the document before the shot: BORNE is not made on demand, and
    // without it the node gets no insert.
    doc.AdoptBlock(std::move(block));
    CCode& code = *doc.FindCode("PT");
    code.SetOption(CCode::kAttribut, true);
    code.m_strSymbAttribut = "BORNE";
    code.m_strPlanAttribut = "0";
    CVisee& visee = Shoot("PT", 1, 1, 1);
    ASSERT_TRUE(Node(visee));
    auto* insert = dynamic_cast<XInsert*>(Node(visee)->GetSymbolInsert());
    ASSERT_TRUE(insert);
    std::string value;
    EXPECT_TRUE(insert->GetAttributeValue(value, "N"));
    // The last pass of the loop left NUM at 13, so the insert shows 13.
    EXPECT_EQ(value, "13");
    EXPECT_TRUE(insert->GetAttributeValue(value, "NATURE"));
    EXPECT_EQ(value, "b");
}

} // namespace

#include "platform/drawing/DxfWriter.h"
#include "tests/platform/DrawingTestSupport.h"

#include <sstream>

namespace {

// Takes the drawing through a real reader: codes fill the drawing database, the database is
// written as DXF, and a Python script reports what ezdxf finds in it. The drawing is then saved
// once more through the document.
TEST_F(ApplyCodesTest, ACodedFieldBookWrittenToDxfOpensInEzdxf) {
    // The check needs an outside Python package, so a machine without it reports the test as
    // skipped, not failed.
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    // The record the summit block's "=VISEE.POINT" names, as the program's dictionary has it.
    static CVisee sample;
    XDico records;
    records.AddCategory("VISEE", &sample);
    records.AddString("POINT", &CVisee::m_strPoint, 256);
    // The database and the option that sends graphics to it must both be set before the first
    // shot, as the file is written from the database and not from the entity list.
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    doc.m_nGenererFlags |= XCode::kOptionGraphicsToDatabase;
    XEntityDocument::SetCurrent(&doc);
    CCode& pt = *doc.FindCode("PT");
    pt.SetOption(CCode::kAttribut, true);
    pt.m_strSymbAttribut = "SOMMET";
    pt.m_strPlanAttribut = "0";
    // Shot first so that the point is number 100, the value expected in the NUMERO attribute.
    Shoot("PT", 1, 1, 2);
    Shoot("BORD.2", 5, 0);
    Shoot("BORD.2", 0, 5);
    Shoot("BORD.0", -5, 0);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    kst::test::TempDir dir;
    const auto file = dir / "coded.dxf";
    platform::drawing::DxfWriter::Write(*doc.GetDwgDatabase(), file);
    // The script prints one line each for audit errors, bulges, attributes and text layers, and
    // the checks read them back in that same order. A change on one side has to be made on the
    // other.
    const std::string script = R"(import ezdxf, sys
doc = ezdxf.readfile(sys.argv[1])
print(len(doc.audit().errors))
msp = doc.modelspace()
p = msp.query('LWPOLYLINE')[0]
print('BULGES %d' % sum(1 for b in p.get_points('b') if abs(b[0]) > 1e-6))
i = msp.query('INSERT[name=="SOMMET"]')[0]
print('ATTRIB ' + ' '.join(a.dxf.tag + '=' + a.dxf.text for a in i.attribs))
print('TEXT ' + ' '.join(sorted(t.dxf.layer for t in msp.query('TEXT'))))
)";
    const auto result = kst::test::RunPython(dir.Path(), script, "'" + file.string() + "'");
    std::istringstream lines(result.output);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "0") << result.output;
    std::getline(lines, line);
    // Three vertices but two arcs: the last vertex starts no segment, so its bulge is 0 and is not
    // counted.
    EXPECT_EQ(line, "BULGES 2") << result.output;
    std::getline(lines, line);
    EXPECT_EQ(line, "ATTRIB NUMERO=100") << result.output;
    std::getline(lines, line);
    // One layer name means one TEXT entity. It is the altitude, since the number is shown by the
    // attribute and BORD draws no texts.
    EXPECT_EQ(line, "TEXT 0") << result.output;
    // The drawing saved as a file of its own keeps the line and the symbol.
    const auto plan = dir / "plan.dxf";
    ASSERT_TRUE(doc.WriteDrawingFile(plan.string()));
    const auto saved = kst::test::RunPython(dir.Path(), R"(import ezdxf, sys
doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
print(len(doc.audit().errors), len(msp.query('LWPOLYLINE')), len(msp.query('INSERT[name=="SOMMET"]')))
)",
                                            "'" + plan.string() + "'");
    // No audit errors, one polyline and one SOMMET insert, printed on a single line.
    EXPECT_EQ(saved.output, "0 1 1\n");
    // The current document is a global pointer to a fixture member, so it is cleared before that
    // member is destroyed.
    XEntityDocument::SetCurrent(nullptr);
}

} // namespace

// Where nodes go: off the station's sight, off a pivot's line, and the
// curves, corners and closures the links make.
namespace {

// G moves a node to the left of the sight, D to the right and A further along it, in hundredths.
// The station gives the sight its origin, so it must exist before the first shot.
TEST_F(ApplyCodesTest, NodesAreMovedAcrossAndAlongTheSight) {
    AddStationS1();
    struct Case {
        const char* code;
        double x, y;
    };
    // Sights east from the station at the origin to (10, 0).
    for (const Case& c : {Case{"PT.G150", 10, 1.5}, Case{"PT.D150", 10, -1.5}, Case{"PT.A100", 11, 0},
                          Case{"PT.G100A100", 10.0 + 10 / std::hypot(10, 1), 1.0 + 1 / std::hypot(10, 1)}}) {
        // In the last case G acts first and gives (10, 1). A then adds 1.0 along the line from the
        // station through that new place, not along the original sight, which ends near (10.995,
        // 1.0995).
        CVisee& v = Shoot(c.code, 10, 0);
        ASSERT_TRUE(Node(v)) << c.code;
        EXPECT_NEAR(Node(v)->m_dX, c.x, 1e-9) << c.code;
        EXPECT_NEAR(Node(v)->m_dY, c.y, 1e-9) << c.code;
    }
    // An offset is drawn as a line on layer "0" when asked.
    doc.m_nGenererFlags |= 0x80;
    Shoot("PT.G150", 10, 0);
    // The flag came after the loop, so the offsets drawn there left no line and the count must be
    // exactly one. The line is recognised by its colour, its layer and its end at y = 1.5.
    int drawn = 0;
    for (std::ptrdiff_t i = 0; i < doc.GetEntityList().GetCount(); ++i)
        if (auto* line = dynamic_cast<XLine*>(doc.GetEntityList().GetAt(i)))
            drawn += line->m_nColor == 255 && std::fabs(line->GetVertex(2)[1] - 1.5) < 1e-9 &&
                     line->m_pLayer == doc.FindLayerByName("0");
    EXPECT_EQ(drawn, 1);

    // On a projection plane the height is the distance to it.
    auto onPlane = std::make_unique<CVisee>();
    onPlane->m_nNumScu = 0;
    onPlane->m_dDistPlan = 2.5;
    onPlane->m_dZpt = 10;
    CCodeVertex node;
    node.SetVisee(onPlane.get());
    ASSERT_TRUE(node.GetPosition(0.0));
    // The observation's own height of 10 is ignored in favour of the 2.5 to the plane.
    EXPECT_EQ(node.m_dZ, 2.5);
    // Takes the observation away so that the last call has nothing to place the node from.
    node.SetVisee(nullptr);
    // Neither observation nor pivot: no place.
    EXPECT_FALSE(node.GetPosition(0.0));
}

// A node that hangs on another is placed from the line its pivot belongs to. excLigne goes to the
// left of that line, prolongement along it, and deltaZ is added to the pivot's height.
TEST_F(ApplyCodesTest, NodesAreOffsetFromTheirPivotsLine) {
    // A right-angle corner (0, 0) (10, 0) (10, 10) and a straight line
    // (0, 20) (5, 20) (10, 20).
    CVisee& a = Shoot("BORD.1", 0, 0);
    CVisee& corner = Shoot("BORD.1", 10, 0);
    CVisee& end = Shoot("BORD.0", 10, 10);
    Shoot("MUR.1", 0, 20);
    CVisee& through = Shoot("MUR.1", 5, 20);
    Shoot("MUR.0", 10, 20);
    struct Case {
        const char* what;
        CVisee* pivot;
        double e, p, x, y;
    };
    // At the corner (10, 0) an offset of 1 meets both shifted sides, y = 1 and x = 9, at (9, 1).
    // Along the line the sign chooses the side: 2 follows the leaving segment to (10, 2), -2 goes
    // back on the arriving one to (8, 0). An end node has one segment and uses its direction.
    for (const Case& c :
         {Case{"mitre", &corner, 1, 0, 9, 1}, Case{"straight through", &through, 1, 0, 5, 21},
          Case{"first", &a, 1, 0, 0, 1}, Case{"last", &end, 1, 0, 9, 10},
          Case{"last, back", &end, 0, -0.5, 10, 9.5}, Case{"corner, forward", &corner, 0, 2, 10, 2},
          Case{"corner, backward", &corner, 0, -2, 8, 0}}) {
        CCodeVertex node;
        node.m_distances.excLigne = c.e;
        node.m_distances.prolongement = c.p;
        node.m_distances.deltaZ = 0.25;
        ASSERT_TRUE(node.PlaceOnPivot(*Node(*c.pivot))) << c.what;
        EXPECT_NEAR(node.m_dX, c.x, 1e-9) << c.what;
        EXPECT_NEAR(node.m_dY, c.y, 1e-9) << c.what;
        // 10.5 is the default height of a shot, plus the deltaZ of 0.25.
        EXPECT_NEAR(node.m_dZ, 10.75, 1e-9) << c.what;
    }
    // Without a line to follow an offset cannot be placed.
    CVisee& point = Shoot("PT", 3, 3);
    CCodeVertex node;
    node.m_distances.excLigne = 1;
    // A point object has no direction, so "left of the line" means nothing for it and the call
    // refuses.
    EXPECT_FALSE(node.PlaceOnPivot(*Node(point)));
}

// Each case shoots a whole line, then compares vertices, arcs and nodes with values worked out by
// hand. The last shot of each case ends or closes the line, so the cases do not run into each
// other.
TEST_F(ApplyCodesTest, CurvesGoOnTangentiallyAndMeetLines) {
    struct Arc {
        std::size_t vertex;
        double cx, cy, radius, bulge;
    };
    // arcs lists only the segments worth checking, by the index of the vertex they start at; a
    // bulge of 0 there means straight. places needs one entry per vertex, because its size is
    // compared with the line's.
    struct Case {
        const char* what;
        std::vector<std::tuple<const char*, double, double>> shots;
        std::vector<Arc> arcs;
        std::vector<std::pair<double, double>> places;
    };
    // A bulge is the tangent of a quarter of the arc's angle: for 90 degrees tan(22.5°), about
    // 0.4142. It is positive when the arc turns counter-clockwise.
    const double q = std::tan(M_PI / 8); // a quarter turn
    // The curve leaves (10, 0) eastwards, so its centre is (10, r). The surveyed point (15, 5)
    // must lie r + 1 from it: 25 + (5 - r)² = (r + 1)² gives 49 = 12r, about 4.083.
    const double r = 49.0 / 12;          // (d² - e²) / 2(d·m + e) for d (5, 5), e 1
    // Some places are not surveyed. The fillet joins y = 0 and x = 20, whose corner is (20, 0): as
    // the next node is 5 up, the arc starts 5 before the corner, at (15, 0). Link 7 moves (8, 0)
    // to where y = 0 and x = 10 meet. Link 4 returns clockwise from (10, -10) around (10, 0),
    // hence -q.
    const std::vector<Case> cases = {
        {"a fourth node goes on along the circle",
         {{"BORD.2", 5, 0}, {"BORD.2", 0, 5}, {"BORD.2", -5, 0}, {"BORD.0", 0, -5}},
         {{0, 0, 0, 5, q}, {1, 0, 0, 5, q}, {2, 0, 0, 5, q}},
         {{5, 0}, {0, 5}, {-5, 0}, {0, -5}}},
        {"a curve leaves a line along it",
         {{"BORD.1", 0, 0}, {"BORD.2", 10, 0}, {"BORD.0", 15, 5}},
         {{0, 0, 0, 0, 0}, {1, 10, 5, 5, q}},
         {{0, 0}, {10, 0}, {15, 5}}},
        {"a curve enters a line along it",
         {{"BORD.2", 0, 0}, {"BORD.1", 5, 5}, {"BORD.0", 5, 10}},
         {{0, 0, 5, 5, q}, {1, 0, 0, 0, 0}},
         {{0, 0}, {5, 5}, {5, 10}}},
        {"a curve node between two lines becomes a fillet",
         {{"BORD.1", 0, 0}, {"BORD.2", 10, 0}, {"BORD.1", 20, 5}, {"BORD.0", 20, 15}},
         {{1, 15, 5, 5, q}, {2, 0, 0, 0, 0}},
         {{0, 0}, {15, 0}, {20, 5}, {20, 15}}},
        {"link 7 makes the corner of two lines",
         {{"BORD.1", 0, 0}, {"BORD.7", 8, 0}, {"BORD.1", 10, 2}, {"BORD.0", 10, 10}},
         {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
         {{0, 0}, {10, 0}, {10, 2}, {10, 10}}},
        // Offsets to the left of a counter-clockwise curve carry it inwards.
        {"offsets carry a curve inwards",
         {{"BORD.2X100", 6, 0}, {"BORD.2X100", 0, 6}, {"BORD.0X100", -6, 0}},
         {{0, 0, 0, 5, q}, {1, 0, 0, 5, q}},
         {{5, 0}, {0, 5}, {-5, 0}}},
        // The curve passes 1.0 to the left of the last surveyed point.
        {"an offset end of a curve",
         {{"BORD.1", 0, 0}, {"BORD.2", 10, 0}, {"BORD.0X100", 15, 5}},
         {{1, 10, r, r, std::tan((std::atan2(5 - r, 5) + M_PI / 2) / 4)}},
         {{0, 0}, {10, 0}, {10 + 5 * r / (r + 1), r + (5 - r) * r / (r + 1)}}},
        // Link 8 carries the last side on to the line of the first.
        {"link 8 closes on the first side's line",
         {{"BORD.1", 5, 0}, {"BORD.1", 10, 0}, {"BORD.1", 10, 10}, {"BORD.1", 0, 10}, {"BORD.8", 0, 5}},
         {},
         {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"link 4 closes with an arc along the first segment",
         {{"BORD.1", 0, 0}, {"BORD.1", 0, 10}, {"BORD.4", 10, -10}},
         {{0, 0, 0, 0, 0}, {2, 10, 0, 10, -q}},
         {{0, 0}, {0, 10}, {10, -10}}},
    };
    for (const Case& c : cases) {
        CVisee* last = nullptr;
        for (const auto& [code, x, y] : c.shots)
            last = &Shoot(code, x, y);
        XPolyline* line = Axis(*last);
        ASSERT_TRUE(line) << c.what;
        // Stops the test when the sizes differ, so the loop below cannot index past the line's
        // end.
        ASSERT_EQ(line->GetVertexList().size(), c.places.size()) << c.what;
        EXPECT_EQ(doc.GetOpenCodeCount(), 0u) << c.what;
        // The expected closed flag is read from the case's title: a case that closes must contain
        // "closes", and no other title may.
        EXPECT_EQ(line->IsClosed(), std::string(c.what).find("closes") != std::string::npos) << c.what;
        for (std::size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_NEAR(VertexAt(*line, i)->m_x, c.places[i].first, 1e-9) << c.what << " vertex " << i;
            EXPECT_NEAR(VertexAt(*line, i)->m_y, c.places[i].second, 1e-9) << c.what << " vertex " << i;
        }
        for (const Arc& arc : c.arcs) {
            const XVertex* v = VertexAt(*line, arc.vertex);
            EXPECT_NEAR(v->m_bulge, arc.bulge, 1e-9) << c.what << " vertex " << arc.vertex;
            // A straight segment has no centre or radius to compare.
            if (arc.bulge == 0) continue;
            EXPECT_NEAR(v->m_radius, arc.radius, 1e-9) << c.what << " vertex " << arc.vertex;
            EXPECT_NEAR(v->m_arcCentre[0], arc.cx, 1e-9) << c.what << " vertex " << arc.vertex;
            EXPECT_NEAR(v->m_arcCentre[1], arc.cy, 1e-9) << c.what << " vertex " << arc.vertex;
        }
        // The nodes stand where their vertices went.
        for (const auto& v : line->GetVertexList())
            if (CCodeVertex* node = CCodeVertex::FromLinkId(v->m_codeNode)) {
                // The drawing may move a vertex away from the surveyed place, as with the fillet
                // or link 7, and the node has to follow it. Vertices that belong to no node, where
                // the link id finds nothing, are passed over.
                EXPECT_NEAR(node->m_dX, v->m_x, 1e-9) << c.what;
                EXPECT_NEAR(node->m_dY, v->m_y, 1e-9) << c.what;
            }
    }
}

// Covers operators that need a neighbour to get their direction. On a first node they have to wait
// for the second one, or take the direction of the line surveyed before.
TEST_F(ApplyCodesTest, SymmetryFirstNodeAndPerpendicularOperators) {
    struct Case {
        const char* what;
        std::vector<std::tuple<const char*, double, double>> shots;
        std::vector<std::pair<double, double>> places;
    };
    // With the nodes at (0, 0) and (10, 0), S200 on the second puts it 2.0 beyond the first, at
    // (-2, 0); on the first it gives (12, 0). L and R keep the surveyed point and add a vertex
    // square to the line, so two shots give three places.
    const std::vector<Case> cases = {
        // S on the second node: it goes beyond the first, as far again.
        {"S on the last node", {{"BORD.1", 0, 0}, {"BORD.0S200", 10, 0}}, {{0, 0}, {-2, 0}}},
        // S on the first node, applied with the second: beyond the second.
        {"S on the first node", {{"BORD.1S200", 0, 0}, {"BORD.0", 10, 0}}, {{12, 0}, {10, 0}}},
        // P on the first node carries it back along the line.
        {"P on the first node", {{"BORD.1P100", 0, 0}, {"BORD.0", 10, 0}}, {{-1, 0}, {10, 0}}},
        // L on a straight node: the surveyed point stays, the line turns square.
        {"L on the last node", {{"BORD.1", 0, 0}, {"BORD.0L100", 10, 0}}, {{0, 0}, {10, 0}, {10, 1}}},
        {"R on the last node", {{"BORD.1", 0, 0}, {"BORD.0R100", 10, 0}}, {{0, 0}, {10, 0}, {10, -1}}},
        // A lone node going on from the last line (east): P along it, L square to it.
        {"first node P after a line",
         {{"BORD.1", 0, 0}, {"BORD.0", 10, 0}, {"MUR.0P100", 20, 5}},
         {{20, 5}, {21, 5}}},
        {"first node L after a line",
         {{"BORD.1", 0, 0}, {"BORD.0", 10, 0}, {"MUR.0L100", 20, 5}},
         {{20, 5}, {20, 6}}},
    };
    for (const Case& c : cases) {
        // Closing the codes also forgets the last line surveyed, so a direction cannot leak from
        // one case into the next. The two "after a line" cases therefore shoot their own line
        // first.
        doc.CloseAllOpenCodes();
        CVisee* last = nullptr;
        for (const auto& [code, x, y] : c.shots)
            last = &Shoot(code, x, y);
        XPolyline* line = Axis(*last);
        ASSERT_TRUE(line) << c.what;
        ASSERT_EQ(line->GetVertexList().size(), c.places.size()) << c.what;
        for (std::size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_NEAR(VertexAt(*line, i)->m_x, c.places[i].first, 1e-9) << c.what << " vertex " << i;
            EXPECT_NEAR(VertexAt(*line, i)->m_y, c.places[i].second, 1e-9) << c.what << " vertex " << i;
        }
        // The node ends on the last vertex, which for L and R is the added one and not the
        // surveyed point.
        EXPECT_NEAR(Node(*last)->m_dX, c.places.back().first, 1e-9) << c.what;
        EXPECT_NEAR(Node(*last)->m_dY, c.places.back().second, 1e-9) << c.what;
    }
}

TEST_F(ApplyCodesTest, TheLastLineSurveyedAndTheSymbolsWaitingOnIt) {
    CVisee& a = Shoot("BORD.1", 0, 0);
    XPolyline* line = Axis(a);
    ASSERT_TRUE(line);
    // A symbol waiting on the first vertex takes its node as reference
    // once the vertex is settled.
    XSymbole symbol;
    std::unique_ptr<CCodeVertex> first = std::make_unique<CCodeVertex>();
    // Kept because the symbol takes the node out of the unique_ptr in the next step.
    CCodeVertex* firstNode = first.get();
    ASSERT_TRUE(symbol.AddVertex(first, 1));
    // The waiting node is registered on the vertex by its link id. It has no reference until the
    // line's next node settles that vertex.
    WaitOnVertex(line->FirstVertex(), firstNode->GetLinkId());
    EXPECT_EQ(firstNode->GetReference(), nullptr);
    Shoot("BORD.0", 10, 10);
    EXPECT_EQ(firstNode->GetReference(), Node(a));

    // The last line is shared state, not part of the document: it holds the two ends, the nodes
    // they came from and the bearing. A new alignment can then take its direction from it.
    const CSurveyedLine& last = CSurveyedLine::Last();
    EXPECT_TRUE(last.HasLine());
    // From (0, 0) to (10, 10), an eighth of a turn.
    EXPECT_NEAR(last.bearing, M_PI / 4, 1e-9);
    EXPECT_EQ(last.ax, 0.0);
    EXPECT_EQ(last.bx, 10.0);
    EXPECT_EQ(last.nodeA, Node(a)->GetLinkId());
    doc.CloseAllOpenCodes();
    EXPECT_FALSE(CSurveyedLine::Last().HasLine());
    // -1 marks that there is no bearing, as 0 would be a valid one.
    EXPECT_EQ(CSurveyedLine::Last().bearing, -1.0);
    // The symbol is a local and is destroyed before the document's nodes, so its node lets go of
    // the alignment's node first.
    firstNode->SetReference(nullptr);
}

TEST_F(ApplyCodesTest, HeightsWithoutTargetHeightAndCommentsAlongTheLine) {
    // Without a valid target height the line has no height there.
    app.options.m_bInvalideHP0 = 1;
    Shoot("BORD.1", 0, 0, 5);
    CVisee& b = Shoot("BORD.0", 10, 0, 6);
    ASSERT_TRUE(Axis(b));
    // The shots had heights 5 and 6; with the option on, neither reaches the line.
    for (const auto& v : Axis(b)->GetVertexList())
        EXPECT_EQ(v->m_z, 0.0);
    app.options.m_bInvalideHP0 = 0;

    // A parallel comment turns along the segment; a centred one sits in its middle.
    CCode& mur = *doc.FindCode("MUR");
    mur.SetOption(CCode::kDrawComment, true);
    mur.SetOption(CCode::kParallele, true);
    // The comment hangs on the first node, which has no direction yet. Its rotation is read only
    // after the second shot has given the segment.
    CVisee& first = Shoot("MUR.1\"bord", 0, 0);
    Shoot("MUR.0", 10, 10);
    auto* comment = dynamic_cast<XText*>(Node(first)->GetLabelText(3));
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->m_text, "bord");
    EXPECT_NEAR(comment->m_rotation, M_PI / 4, 1e-9);
    mur.SetOption(CCode::kCentre, true);
    CVisee& centred = Shoot("MUR.1\"axe", 0, 0, 2);
    Shoot("MUR.0", 10, 0, 4);
    comment = dynamic_cast<XText*>(Node(centred)->GetLabelText(3));
    ASSERT_TRUE(comment);
    // The middle of (0, 0, 2) and (10, 0, 4) is (5, 0, 3), so the height is averaged as well.
    EXPECT_NEAR(comment->m_position[0], 5.0, 1e-9);
    EXPECT_NEAR(comment->m_position[2], 3.0, 1e-9);
}

} // namespace

namespace {

TEST_F(ApplyCodesTest, CountersShowThroughTheirDisplayFormat) {
    auto counter = std::make_unique<CVariableGlobale>();
    counter->m_strName = "NUM";
    counter->m_nType = kVtLong;
    counter->m_nLong = 7;
    CVariableGlobale* raw = counter.get();
    doc.m_arrVariablesGlobales.push_back(std::move(counter));
    struct Case {
        const char* text;
        const char* shown;
    };
    // A format that does not parse leaves the plain value.
    for (Case c : {Case{"#NUM[0000]", "0007"}, {"#NUM[0,0]", "8,0"}, {"#NUM", "9"}, {"#NUM[]", "10"}}) {
        EXPECT_EQ(doc.NextCounterValue(c.text), c.shown) << c.text;
    }
    EXPECT_EQ(raw->m_nLong, 11);
}

// "+n" sets the draw order of the object and a lower-case z its marker; a capital Z leaves the
// marker at 0.
TEST_F(ApplyCodesTest, TheTokensPlusAndLowerZMarkTheObject) {
    struct Case {
        const char* code;
        std::int16_t order;
        std::uint8_t zMarker;
    };
    // A point code closes with its node: the object is reached all the same.
    const std::int16_t unchanged = [&] {
        // A plain PT supplies the ordinary draw order, so the z cases are compared with that and
        // not with a fixed number.
        CVisee& v = Shoot("PT", 0, 0);
        return Node(v)->m_pObject->m_nDrawOrder;
    }();
    for (Case c :
         {Case{"PT+5", 5, 0}, {"PT.z20", unchanged, 1}, {"PT.Z20", unchanged, 0}, {"BORD.1+3", 3, 0}}) {
        CVisee& v = Shoot(c.code, 1, 1);
        ASSERT_TRUE(Node(v) && Node(v)->m_pObject) << c.code;
        EXPECT_EQ(Node(v)->m_pObject->m_nDrawOrder, c.order) << c.code;
        EXPECT_EQ(Node(v)->m_pObject->m_nZMarker, c.zMarker) << c.code;
    }
}

TEST_F(ApplyCodesTest, CommentOffsetsComeFromTheCodesFormulas) {
    CCode& pt = *doc.FindCode("PT");
    pt.SetOption(CCode::kDrawComment, true);
    pt.m_strDeportCommentaireX = "1.5";
    // The offset is a formula, evaluated when the code is applied: 2*0.25 gives 0.5. The node
    // keeps the results, and the comment of the point at (10, 20) lands at (11.5, 20.5).
    pt.m_strDeportCommentaireY = "2*0.25";
    CVisee& v = Shoot("PT\"remarque", 10, 20);
    ASSERT_TRUE(Node(v));
    EXPECT_EQ(Node(v)->m_dSegLabelDistance, 1.5);
    EXPECT_EQ(Node(v)->m_dSegLabelOffset, 0.5);
    auto* comment = dynamic_cast<XText*>(Node(v)->GetLabelText(3));
    ASSERT_TRUE(comment);
    EXPECT_NEAR(comment->m_position[0], 11.5, 1e-9);
    EXPECT_NEAR(comment->m_position[1], 20.5, 1e-9);
}

} // namespace

namespace {

// "&" ties the second code to the alignment before it. The alignment holds plain pointers to the
// objects that follow it, so an object that ends on its own has to be taken out of that list.
TEST_F(ApplyCodesTest, AnAlignmentThatStopsFollowingLeavesTheLinkedObjects) {
    CVisee& a = Shoot("BORD.1&MUR.1", 0, 0);
    Shoot("BORD.1&MUR.1", 10, 0);
    auto* bord = dynamic_cast<XAlignement*>(Node(a, 0)->m_pObject);
    ASSERT_TRUE(bord);
    ASSERT_TRUE(Node(a, 1));
    XCode* mur = Node(a, 1)->m_pObject;
    // Two observations named MUR with BORD, yet it is listed once.
    ASSERT_EQ(bord->GetLinkedObjects().size(), 1u);
    EXPECT_EQ(bord->GetLinkedObjects()[0], mur);
    // This text ends MUR without BORD, which stays open.
    Shoot("MUR.0", 20, 5);
    EXPECT_TRUE(bord->GetLinkedObjects().empty());
}

} // namespace

#include "codification/CAttributDefaultValue.h"
#include "codification/CStyleAttribut.h"
#include "entities/XMLeader.h"

namespace {

// The distance of an attribute from its insertion point grows with the ratio of the drawing's
// scale to the reference scale: 500 / 500 = 1 on the first pass, 1000 / 500 = 2 on the second.
TEST_F(ApplyCodesTest, AttributesSpreadByTheDrawingsScaleFactor) {
    CCode& code = *doc.FindCode("PT");
    code.SetOption(CCode::kAttribut, true);
    code.m_strSymbAttribut = "SOMMET";
    code.m_strPlanAttribut = "0";
    double unscaled[2] = {0, 0};
    for (double factor : {1.0, 2.0}) {
        doc.m_nEchelle = static_cast<std::int32_t>(500 * factor);
        doc.m_nEchelleReference = 500;
        CVisee& v = Shoot("PT", 5, 5, 1);
        auto* insert = dynamic_cast<XInsert*>(Node(v)->GetSymbolInsert());
        ASSERT_TRUE(insert && !insert->GetAttributes().empty());
        auto* attribute = dynamic_cast<XText*>(insert->GetAttributes()[0].get());
        ASSERT_TRUE(attribute);
        if (factor == 1.0) {
            unscaled[0] = attribute->m_position[0] - 5, unscaled[1] = attribute->m_position[1] - 5;
            // A zero offset would make the doubled comparison pass for nothing.
            EXPECT_NE(unscaled[0], 0.0);
        } else {
            EXPECT_NEAR(attribute->m_position[0] - 5, 2 * unscaled[0], 1e-9);
            EXPECT_NEAR(attribute->m_position[1] - 5, 2 * unscaled[1], 1e-9);
            // The factor spreads the attribute in the plan only; its height is the node's.
            EXPECT_EQ(attribute->m_position[2], Node(v)->m_dZ);
        }
    }
}

} // namespace

#include "document/MacroExpansion.h"

namespace {

// A macro token is replaced by its associated text with the parameters filled in, and the result
// is what gets applied. The expansion works on the string it is given, while the observation keeps
// the text as typed.
TEST_F(ApplyCodesTest, MacroCodesAreWrittenOutBeforeTheTextIsApplied) {
    // $l is the link and $1 the parameter after it: "M.1.7" becomes "BORD.1.7". A parameter that
    // was not given becomes 0, so "M.1" gives "BORD.1.0".
    Add("M", CCode::kMacro).m_strCodeAssocie = "BORD.$l.$1";
    // Each $ letter takes the value of the operator of that name in the token, 0 when it is
    // absent: "OPD25A110" fills D with 25 and A with 110.
    Add("OP", CCode::kMacro).m_strCodeAssocie = "G$G/D$D/A$A/L$L/R$R";
    // SI chooses between two values, and bare parentheses are calculated. For "SI.1.3", 3 > 2
    // gives 1 and (3 + 1) * 2 gives 8; for "SI.1.1" the condition fails and gives 2, and the sum
    // gives 4.
    Add("SI", CCode::kMacro).m_strCodeAssocie = "BORD.SI($1>2;1;2).(($1+1)*2)";
    // $C stands for the current open code and $C1 for its first parameter after the link, so the
    // result depends on what was shot before.
    Add("OPEN", CCode::kMacro).m_strCodeAssocie = "$C.$C1";
    // The parenthesis of SI is left open on purpose, to give the failure cases a macro that cannot
    // be written out.
    Add("BAD", CCode::kMacro).m_strCodeAssocie = "BORD.SI($1>2;1";
    struct Case {
        const char* text;
        const char* expanded;
        bool ok;
    };
    // Text after a double quote is not expanded: in the third case "M.1" stays as it is within the
    // comment. The false cases show that a failure is returned to the caller while the string
    // still holds what could be written out.
    for (Case c : {Case{"PT=A/B", "PT=A/B", true},
                   {"M.1.7", "BORD.1.7", true},
                   {"PT M.0.4\"note M.1", "PT BORD.0.4\"note M.1", true},
                   {"OPG25", "G25/D0/A0/L0/R0", true},
                   {"OPD25A110", "G0/D25/A110/L0/R0", true},
                   {"OPR50", "G0/D0/A0/L0/R50", true},
                   // Offsets beyond what a text holds are its end, either side.
                   {"OPD99999999999", "G0/D2147483647/A0/L0/R0", true},
                   {"OPR99999999999", "G0/D0/A0/L0/R2147483647", true},
                   {"OPG99999999999", "G2147483647/D0/A0/L0/R0", true},
                   {"SI.1.3", "BORD.1.8", true},
                   {"SI.1.1", "BORD.2.4", true},
                   {"M.1.2!a!b!", "BORD.1.2!a!b!", true},
                   // A failed macro leaves with its separator; the later
                   // tokens are still written out and the comment stays.
                   {"PT/BAD.1.3 M.1", "PT BORD.1.0", false},
                   {"BAD.1.3/A\"note", "A\"note", false},
                   {"PT BAD.1.3", "PT", false}}) {
        app.messages.clear();
        std::string text = c.text;
        EXPECT_EQ(ExpandMacroCodes(doc, text), c.ok) << c.text;
        EXPECT_EQ(text, c.expanded) << c.text;
        if (!c.ok) {
            ASSERT_EQ(app.messages.size(), 1u);
            EXPECT_EQ(app.messages[0], "La condition SI n'est pas fermée (macro BAD)");
        }
    }

    // The codes on either side of a failed macro are drawn, and the
    // observation keeps what was typed.
    app.messages.clear();
    // The return code is not the point here: PT before the failed macro and A after it must both
    // reach the drawing, in that order.
    CVisee& after = Shoot("PT BAD.1.3 A", 3, 3);
    EXPECT_EQ(after.m_strCode, "PT BAD.1.3 A");
    std::vector<std::string> drawn;
    for (auto* vertex : after.GetCodeVertices())
        if (auto* node = dynamic_cast<CCodeVertex*>(vertex); node && node->m_pObject)
            drawn.push_back(node->m_pObject->m_strCodeName);
    EXPECT_EQ(drawn, (std::vector<std::string>{"PT", "A"}));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "La condition SI n'est pas fermée (macro BAD)");
    // Whatever is still open would otherwise decide what $C means in the next check.
    doc.CloseAllOpenCodes();

    // The current open code and its parameters.
    Shoot("MUR.1.5.6", 0, 0);
    std::string open = "OPEN";
    EXPECT_TRUE(ExpandMacroCodes(doc, open));
    // "MUR.1.5.6" has link 1 and parameters 5 and 6; $C1 takes the 5.
    EXPECT_EQ(open, "MUR.5");
    doc.CloseAllOpenCodes();

    // The application draws the macro's codes; the observation keeps its text.
    CVisee& first = Shoot("M.1", 0, 0);
    CVisee& last = Shoot("M.0", 10, 0);
    EXPECT_EQ(first.m_strCode, "M.1");
    ASSERT_TRUE(Axis(last));
    // The node belongs to BORD, not to M: the macro itself leaves no object behind. Both shots
    // reach the same open alignment, so it has two vertices.
    EXPECT_EQ(Node(last)->m_pObject->m_strCodeName, "BORD");
    EXPECT_EQ(Axis(last)->GetVertexList().size(), 2u);

    // With code interpretation off the text is left as typed.
    app.options.m_bInterpretGeocodif = 0;
    std::string off = "M.1";
    // Doing nothing is a success here, as it is when a whole observation is applied with the
    // option off.
    EXPECT_TRUE(ExpandMacroCodes(doc, off));
    EXPECT_EQ(off, "M.1");
}

} // namespace

namespace {

// Exercises the ownership of a node given to a macro code that was opened directly, without being
// written out first. The open code keeps the node until it is closed, and the observation lists it
// for just as long.
TEST_F(ApplyCodesTest, AMacroCodeAppliedAsItStandsKeepsItsNodeWhileOpen) {
    Add("MAC", CCode::kMacro).m_strCodeAssocie = "PT";
    CCode* open = doc.OpenCode("MAC", -1);
    ASSERT_TRUE(open);
    // This observation is local and dies before the fixture's document, so the code holding its
    // node is closed while the observation still exists.
    CVisee visee;
    auto* node = new CCodeVertex(&visee, nullptr, 1, 2, 3, -1, 0, {}, {}, 0.0, "");
    EXPECT_EQ(open->ProcessVertex(node, 1, nullptr, false, nullptr), node);
    // The node handed back is alive and its observation still lists it.
    ASSERT_EQ(visee.GetCodeVertices().size(), 1u);
    EXPECT_EQ(visee.GetCodeVertices()[0], node);
    doc.CloseAllOpenCodes();
    // Destroying the node also removes it from the observation's list, which would otherwise hold
    // a dangling pointer.
    EXPECT_TRUE(visee.GetCodeVertices().empty());
}

} // namespace

namespace {

// With equal offsets the circle through the points only needs a smaller radius; with unequal ones
// both centre and radius must be solved for. The test checks the defining property instead of
// fixed coordinates.
TEST_F(ApplyCodesTest, UnequalOffsetsFitTheCircleThatPassesEachPointAtItsOffset) {
    struct Shot {
        const char* code;
        double x, y, offset;
    };
    // The offset column repeats in metres what the code text says in hundredths: X50 is 0.5, X-20
    // is -0.2. The two have to be changed together.
    const Shot shots[] = {{"BORD.2X100", 6, 0, 1.0}, {"BORD.2X50", 0, 6, 0.5}, {"BORD.0X-20", -6, 0, -0.2}};
    CVisee* last = nullptr;
    for (const Shot& shot : shots)
        last = &Shoot(shot.code, shot.x, shot.y);
    XPolyline* line = Axis(*last);
    ASSERT_TRUE(line);
    ASSERT_EQ(line->GetVertexList().size(), 3u);
    const XVertex* first = line->FirstVertex();
    const double cx = first->m_arcCentre[0], cy = first->m_arcCentre[1], r = first->m_radius;
    // Guards against a straight result, for which a radius of 0 would make the distances
    // meaningless.
    ASSERT_GT(r, 0.0);
    for (std::size_t i = 0; i < 3; ++i) {
        const XVertex* v = VertexAt(*line, i);
        EXPECT_NEAR(std::hypot(v->m_x - cx, v->m_y - cy), r, 1e-9) << i;
        // The curve runs counter-clockwise, so its centre is on the left. A positive offset puts
        // the drawn point nearer the centre, and the surveyed one lies that much outside the
        // circle: r + 1.0, r + 0.5 and r - 0.2.
        EXPECT_NEAR(std::hypot(shots[i].x - cx, shots[i].y - cy), r + shots[i].offset, 1e-9) << i;
    }
}

} // namespace

namespace {

// When an operator, and not the survey, brings two nodes together, the later node is discarded and
// the line survives. The call still returns 1, and the notice goes to the status line instead of a
// message.
TEST_F(ApplyCodesTest, ANodeMovedOntoTheOneBeforeIsDropped) {
    // Numbers are switched on to show that the dropped node does not leave its text on the
    // remaining one.
    doc.FindCode("BORD")->SetOption(CCode::kDrawNumber, true);
    CVisee& first = Shoot("BORD.1", 0, 0);
    int result = 0;
    // Carried 10 back along the line, the node lands on the first one.
    CVisee& duplicate = Shoot("BORD.1P-1000", 10, 0, 10.5, &result);
    EXPECT_EQ(result, 1);
    ASSERT_FALSE(app.status.empty());
    EXPECT_EQ(app.status.back(),
              "Point 101 dupliqué dans l'alignement BORD: vérifiez que ce point a bien été calculé");
    EXPECT_TRUE(duplicate.GetCodeVertices().empty());
    ASSERT_TRUE(Axis(first));
    EXPECT_EQ(Axis(first)->GetVertexList().size(), 1u);
    // Node count and vertex count are checked together, as they have to stay in step for the next
    // node to join at the right place.
    EXPECT_EQ(Node(first)->m_pObject->GetNodeCount(), 1);
    // The first node keeps its own number.
    EXPECT_EQ(TextOf(Node(first)->GetLabelText(1)), "100");
    // The line goes on from the first node.
    Shoot("BORD.0", 5, 5);
    EXPECT_EQ(Axis(first)->GetVertexList().size(), 2u);
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
}

} // namespace

#include "codification/CCodeAssocieDesc.h"

namespace {

// Opening can fail because the name is unknown, which is reported, or because the code refuses the
// link, here 12. In both cases null comes back and the list of open codes is unchanged.
TEST_F(ApplyCodesTest, OpeningACodeByName) {
    app.messages.clear();
    EXPECT_EQ(doc.OpenCode("INCONNU", -1), nullptr);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Le code INCONNU n'est pas défini");
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
    // A link the code's kind refuses opens nothing.
    EXPECT_EQ(doc.OpenCode("BORD", 12), nullptr);
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
    CCode* open = doc.OpenCode("BORD", 1);
    ASSERT_TRUE(open);
    // Working on a clone keeps the node count and other running state out of the library's
    // definition, so the same code can be opened again from a fresh start.
    EXPECT_NE(open, doc.FindCode("BORD")) << "the open code is a clone";
    EXPECT_EQ(open->m_strCode, "BORD");
    EXPECT_EQ(open->m_nNodeCount, 0);
    EXPECT_EQ(doc.GetCurrentOpenCode(), open);
}

// Copies the value, the style or both of one attribute default to the same tag in other codes of
// the chosen themes, and returns how many fields were written.
TEST_F(ApplyCodesTest, AnAttributeDefaultIsGeneralisedAcrossTheThemes) {
    auto attribute = [](const char* block, const char* tag, const char* value, const char* style) {
        auto d = std::make_unique<CAttributDefaultValue>();
        d->m_strBlock = block, d->m_strTag = tag, d->m_strValeur = value, d->m_strStyle = style;
        return d;
    };
    // A (the model's code), B with the tag in the same block, C in another
    // block, an associated code of C, and a macro: all of theme "RESEAU".
    for (const char* name : {"GA", "GB", "GC", "GM"}) {
        // The second letter of the name decides the set-up: M is made a macro, and C gets its
        // default in another block, so it is reached only when any block is allowed.
        CCode& c = Add(name, name[1] == 'M' ? CCode::kMacro : CCode::kPoint);
        c.m_strTheme = "EAU;RESEAU";
        c.m_arrAttributDefaults.push_back(attribute(name[1] == 'C' ? "AUTRE" : "REGARD", "PROF", "0", "S0"));
    }
    auto associated = std::make_unique<CCodeAssocieDesc>();
    associated->m_arrAttributs.push_back(attribute("REGARD", "PROF", "0", "S0"));
    CCodeAssocieDesc* assoc = associated.get();
    doc.FindCode("GC")->m_arrCodesAssocies.push_back(std::move(associated));
    // The model lives inside GA, one of the codes searched, and yet is not counted among the
    // changes.
    CAttributDefaultValue* model = doc.FindCode("GA")->m_arrAttributDefaults[0].get();
    model->m_strValeur = "=2.5";
    model->m_strStyle = "GRAS";

    struct Case {
        std::vector<std::string> themes;
        bool inCodes, inAssociated, value, style, anyBlock;
        int count;
    };
    // Value and style count separately: GB alone with the value gives 1; GB and GC with both give
    // 4. In the last case GB and the associated code of GC give 4, and "SEAU" shows that part of a
    // theme's name is enough to match.
    for (const Case& c : {Case{{"RESEAU"}, false, false, true, true, false, 0},
                          Case{{"RESEAU"}, true, false, false, false, false, 0},
                          Case{{"ROUTE"}, true, true, true, true, true, 0},
                          Case{{"RESEAU"}, true, false, true, false, false, 1},
                          Case{{"RESEAU"}, true, false, true, true, true, 4},
                          Case{{"SEAU"}, true, true, true, true, false, 4}}) {
        // Only the values are put back. GB's style is already "GRAS" when the last case runs and
        // is still counted, so the result counts writes and not differences.
        for (const char* name : {"GB", "GC"})
            doc.FindCode(name)->m_arrAttributDefaults[0]->m_strValeur = "0";
        assoc->m_arrAttributs[0]->m_strValeur = "0";
        EXPECT_EQ(
            doc.GeneraliseAttribute(c.themes, c.inCodes, c.inAssociated, c.value, c.style, c.anyBlock, model),
            c.count)
            << c.themes[0] << c.inCodes << c.inAssociated << c.value << c.style << c.anyBlock;
    }
    EXPECT_EQ(doc.FindCode("GB")->m_arrAttributDefaults[0]->m_strValeur, "=2.5");
    EXPECT_EQ(doc.FindCode("GB")->m_arrAttributDefaults[0]->m_strStyle, "GRAS");
    EXPECT_EQ(assoc->m_arrAttributs[0]->m_strValeur, "=2.5");
    EXPECT_EQ(doc.FindCode("GM")->m_arrAttributDefaults[0]->m_strValeur, "0") << "macros are left alone";
    // Without a model there is nothing to copy, and the call returns 0.
    EXPECT_EQ(doc.GeneraliseAttribute({"RESEAU"}, true, true, true, true, true, nullptr), 0);
}

} // namespace

namespace {

// The blank between the two codes makes BORD's node the pivot of MUR's, so MUR is built from
// BORD's line and not from the surveyed points.
TEST_F(ApplyCodesTest, AParallelLineFollowsItsPivotsLineAtItsOffset) {
    // MUR hangs on BORD's node of the same observation, 1.0 to its left.
    Shoot("BORD.1 MUR.1X100", 0, 0);
    Shoot("BORD.1 MUR.1X100", 10, 0);
    CVisee& last = Shoot("BORD.0 MUR.0X100", 10, 10);
    CCodeVertex* mur = Node(last, 1);
    ASSERT_TRUE(mur && mur->m_pObject);
    // Axis looks at the first node of an observation, which is BORD's here, so MUR's polyline is
    // fetched from the second node.
    auto* line = dynamic_cast<XPolyline*>(mur->m_pObject->GetGraphics()[0]);
    ASSERT_TRUE(line);
    // Each node is placed from its pivot's line as it stands: the corner
    // the line turned later is mitred.
    const std::vector<std::pair<double, double>> places = {{0, 1}, {9, 1}, {9, 10}};
    // When the second pair was shot there was no corner yet, and an offset of 1.0 from (10, 0)
    // would be (10, 1). The expected (9, 1) shows that the vertex is placed again once BORD turns
    // north.
    ASSERT_EQ(line->GetVertexList().size(), places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_NEAR(VertexAt(*line, i)->m_x, places[i].first, 1e-9) << i;
        EXPECT_NEAR(VertexAt(*line, i)->m_y, places[i].second, 1e-9) << i;
    }
    // The node keeps its operator for the record.
    EXPECT_EQ(mur->m_distances.excLigne, 1.0);
}

} // namespace

#include "codification/objects/AltitudePlacement.h"
#include "document/XLayer.h"
#include "settings/CodeGenerationSections.h"

// The altitude texts that the altitude command places for each node: fixed
// on the point, off the alignment the node belongs to or lies beside, or in
// the first free place around the point.
namespace {

struct Placed {
    double x, y, rotation;
    int mode; // the text's horizontal mode: 0 left, 1 centred, 2 right
};

// A text that is not left aligned is located by its alignment point, so that is the place to
// compare. Anything that is not a text gives NaN and mode -1, which fail every comparison.
Placed WhereIs(const XEntity* entity) {
    auto* text = dynamic_cast<const XText*>(entity);
    if (!text) return {NAN, NAN, NAN, -1};
    const double* at = text->m_horizontalMode == 0 ? text->m_position : text->m_alignmentPoint;
    return {at[0], at[1], text->m_rotation, text->m_horizontalMode};
}

// mode picks the way of placing: 1 on the point, 2 along the alignments, 4 in the first free place
// around the point. For mode 4, occupied is asked about each candidate rectangle.
AltitudeTextRequest Request(int mode, double d = 0, double d2 = 0, const char* overflow = "",
                            std::function<bool(const AltitudeRect&)> occupied = {}) {
    AltitudeTextRequest r;
    r.mode = mode, r.d = d, r.d2 = d2, r.overflowLayer = overflow, r.occupied = std::move(occupied);
    return r;
}

void ExpectPlaced(const XEntity* entity, const Placed& expected, const char* what) {
    const Placed got = WhereIs(entity);
    EXPECT_NEAR(got.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-9) << what;
    EXPECT_NEAR(got.rotation, expected.rotation, 1e-9) << what;
    EXPECT_EQ(got.mode, expected.mode) << what;
}

// The same node is used throughout, so each successful call replaces its altitude text and each
// refused one must leave the last text in place.
TEST_F(ApplyCodesTest, AltitudeTextsFixedOrInTheFirstFreePlaceAroundThePoint) {
    doc.FindCode("PT")->m_dTailleAlti = 2;
    doc.m_header.m_dAngleDessin = 0.25;
    doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, "DEBORD"));
    CCodeVertex* node = Node(Shoot("PT", 10, 20, 10.5));
    ASSERT_TRUE(node);
    // The size is in millimetres on paper and becomes ground units through the scale: at 1:500 a
    // size of 2 would be 1.0.
    const double h = 2 * doc.GetScaleDenominator() / 1000;
    auto taken = [](const AltitudeRect&) { return true; };
    // Answers "taken" for the first n questions and "free" afterwards, which forces place n + 1.
    // The counter lives inside the lambda, so each request counts for itself.
    auto takenUpTo = [](int n) { return [n, k = 0](const AltitudeRect&) mutable { return k++ < n; }; };
    struct Case {
        const char* what;
        AltitudeTextRequest request;
        Placed placed;
        const char* layer;
    };
    // Signs are dropped from the distances: d = -0.5 still puts the first place at (10.5, 20.5).
    // With all places taken the text goes to the overflow layer at 0.5 right and 0.25 up, turned
    // by the drawing's angle; texts in a free place stay horizontal.
    const std::vector<Case> cases = {
        {"fixed", Request(1), {10, 20, 0.25, 0}, "0"},
        {"first place free", Request(4, -0.5, 0.25), {10.5, 20.5, 0, 0}, "0"},
        {"centred below", Request(4, 0.5, 0.25, "", takenUpTo(4)), {10, 20 - 0.5 - h, 0, 1}, "0"},
        {"left centred", Request(4, 0.5, 0.25, "", takenUpTo(6)), {9.5, 20 - h / 2, 0, 2}, "0"},
        {"all taken, overflow layer",
         Request(4, 0.5, -0.25, "DEBORD", taken),
         {10.5, 20.25, 0.25, 0},
         "DEBORD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(node->GenerateAltitudeText(c.request), 1) << c.what;
        auto* text = dynamic_cast<XText*>(node->GetLabelText(2));
        ASSERT_TRUE(text) << c.what;
        EXPECT_EQ(text->m_text, "10.500") << c.what;
        EXPECT_NEAR(text->m_height, h, 1e-9) << c.what;
        EXPECT_EQ(text->m_pLayer, doc.FindLayerByName(c.layer)) << c.what;
        ExpectPlaced(text, c.placed, c.what);
    }
    // All eight places taken and no overflow layer (or one the drawing
    // lacks): no text is made, the text there was stays.
    const XEntity* before = node->GetLabelText(2);
    for (const char* overflow : {"", "ABSENT"}) {
        // Returns 1 although no text was made: finding no room does not stop the run over the
        // nodes.
        EXPECT_EQ(node->GenerateAltitudeText(Request(4, 0.5, 0.25, overflow, taken)), 1);
        EXPECT_EQ(node->GetLabelText(2), before) << overflow;
    }
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();

    // A missing style or layer stops or skips by the answer; a node without
    // object stops.
    doc.FindCode("PT")->m_strStyleAlti = "ABSENT";
    app.answer = 2;
    // The return value tells the caller whether to go on: answer 2 to the question stops with 2,
    // answer 1 skips this node and returns 1.
    EXPECT_EQ(node->GenerateAltitudeText(Request(1)), 2);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Code PT: Le style ABSENT n'est pas défini en bibliothèque");
    doc.FindCode("PT")->m_strPlanAlti = "PERDU";
    app.answer = 1;
    EXPECT_EQ(node->GenerateAltitudeText(Request(1)), 1);
    EXPECT_EQ(app.messages.back(), "Code PT: Le plan PERDU n'est pas défini en bibliothèque");
    EXPECT_EQ(node->GetLabelText(2), before);
    // A node without an object has no code to take a size, style or layer from.
    EXPECT_EQ(CCodeVertex().GenerateAltitudeText(Request(1)), 2);
}

// The text is set off from its point along and across the line it belongs to, then turned where it
// would read upside down. k converts paper millimetres to ground units, so the places hold at
// whatever scale the document has.
TEST_F(ApplyCodesTest, AltitudeTextsAlongTheLinesReadUprightOnTheObjectsOtherSide) {
    WriteKeyGenerer("", 0, 1.5, 1.5, 2.0, 1.0, 3, 0.0);
    doc.FindCode("PT")->m_dTailleAlti = 2;
    doc.FindCode("BORD")->m_dTailleAlti = 2;
    doc.FindCode("MUR")->m_dTailleAlti = 2;
    const double k = doc.GetScaleDenominator() / 1000, h = 2 * k;
    CVisee& east = Shoot("BORD.1", 0, 0);
    Shoot("BORD.1", 10, 0);
    CVisee& north = Shoot("BORD.0", 10, 10);
    CVisee& west = Shoot("MUR.1", 10, 20);
    Shoot("MUR.0", 0, 20);
    // Lies 1 above BORD's first segment and 19 below MUR, so the nearest alignment is not in
    // doubt.
    CVisee& beside = Shoot("PT", 5, 1);
    auto* bord = dynamic_cast<XAlignement*>(Node(east)->m_pObject);
    auto* mur = dynamic_cast<XAlignement*>(Node(west)->m_pObject);
    ASSERT_TRUE(bord && mur);
    struct Case {
        const char* what;
        CVisee* visee;
        int sens;
        std::vector<const XAlignement*> near;
        Placed placed;
    };
    // Along an eastward line the text starts 2k on and k above; on the other side its own height
    // is added, giving -k - h. In the case of two alignments BORD is listed second and still wins,
    // which the rotation shows: 0 from BORD, not 2π from MUR. The half turn for upright reading is
    // added and not reduced, so 2π is expected, not 0.
    const std::vector<Case> cases = {
        {"along the first segment", &east, 0, {}, {2 * k, k, 0, 0}},
        {"the object's direction puts it on the other side", &east, 1, {}, {2 * k, -k - h, 0, 0}},
        // Arriving north at the last node: the alignment's end takes the right.
        {"last node", &north, 0, {}, {10 - k, 10 + 2 * k, M_PI / 2, 2}},
        // Westwards reads upside down: turned round, right aligned.
        {"turned round", &west, 1, {}, {10 + 2 * k, 20 + k, 2 * M_PI, 2}},
        // Other objects follow the nearest alignment, left aligned.
        {"the nearer of two alignments", &beside, 0, {mur, bord}, {5 + 2 * k, 1 + k, 0, 0}},
        {"a westward alignment", &beside, 0, {mur}, {5 + 2 * k, 1 + k, 2 * M_PI, 0}},
        {"no alignment around: the text angle", &beside, 0, {}, {5 + 2 * k, 1 + k, 0, 0}},
    };
    for (const Case& c : cases) {
        CCodeVertex* node = Node(*c.visee);
        ASSERT_TRUE(node && node->m_pObject) << c.what;
        // The direction belongs to the object, which several cases share, so it is set for each
        // case and not left from the one before.
        node->m_pObject->m_nSens = c.sens;
        AltitudeTextRequest request;
        request.mode = 2;
        request.alignments = c.near;
        EXPECT_EQ(node->GenerateAltitudeText(request), 1) << c.what;
        ExpectPlaced(node->GetLabelText(2), c.placed, c.what);
    }
}

} // namespace

#include "entities/XEntityLayer.h"
#include "platform/text/Text.h"

// What each applied code leaves in the drawing is what the library builds
// from the nodes: a regeneration of everything changes nothing.
namespace {

// Puts an entity into one line of text so that two drawings can be compared as lists of strings,
// with a readable difference. Six decimals hide rounding noise. Extents stand for the geometry,
// and inserts add block, place, scales, rotation and attribute texts.
std::string Describe(const XEntity& e) {
    const XEntityExtents& x = e.GetExtents();
    std::string out = platform::text::Format("%d %s %.6f %.6f %.6f %.6f", static_cast<int>(e.m_nKind),
                                             e.m_pLayer ? e.m_pLayer->GetLayerName().c_str() : "-", x.xmin,
                                             x.ymin, x.xmax, x.ymax);
    if (auto* text = dynamic_cast<const XText*>(&e)) out += " '" + text->m_text + "'";
    if (auto* insert = dynamic_cast<const XInsert*>(&e)) {
        out += platform::text::Format(" %s %.6f %.6f %.6f %.6f %.6f", insert->m_blockName.c_str(),
                                      insert->m_insertion[0], insert->m_insertion[1], insert->m_scaleX,
                                      insert->m_scaleY, insert->m_rotation);
        for (const auto& a : insert->GetAttributes())
            if (auto* t = dynamic_cast<const XText*>(a.get())) out += " " + t->m_text;
    }
    return out;
}

// Draws a mixed survey code by code, records it, regenerates everything and compares. The shots
// are chosen for cases where a later node changes earlier graphics, because there the step-by-step
// result and the full rebuild could part.
TEST_F(ApplyCodesTest, TheDrawingAfterEachCodeIsTheOneARegenerationBuilds) {
    AddStationS1();
    doc.m_nGenererFlags |= 0x80; // offsets drawn as lines
    auto tree = std::make_unique<XBlock>();
    tree->m_name = "ARBRE";
    tree->AddEntity(new XLine(XEntityExtents{0, 0, 2, 1, 0, 0}, 0), doc.FindLayerByName("0"));
    // The extents are needed once the block's line is in place; adoption may hand back no block,
    // hence the check.
    if (XBlock* kept = doc.AdoptBlock(std::move(tree))) kept->UpdateExtents();
    CCode& arb = Add("ARB", CCode::kSymbol);
    arb.GetDeport(0)->m_strPlan = "0";
    arb.GetDeport(0)->m_strBlock = "ARBRE";
    // The two reference points span the block's line, 2 wide and 1 high, and give the symbol's own
    // axes for fitting it on two or three nodes.
    arb.GetDeport(0)->m_ptRef[1] = {2, 0, 0};
    arb.GetDeport(0)->m_ptRef[2] = {0, 1, 0};
    // Point attribute blocks numbered by a counter.
    auto counter = std::make_unique<CVariableGlobale>();
    counter->m_strName = "NUM";
    counter->m_nType = kVtLong;
    // PT draws its attribute from this counter, and the comparison includes attribute texts. A
    // regeneration that took fresh numbers would therefore show up as a difference.
    counter->m_nLong = 7;
    doc.m_arrVariablesGlobales.push_back(std::move(counter));
    auto borne = std::make_unique<XBlock>();
    borne->m_name = "BORNE";
    auto* numbered = new XAttDef();
    numbered->m_tag = "N";
    numbered->m_text = "#NUM";
    borne->AddEntity(numbered, doc.FindLayerByName("0"));
    doc.AdoptBlock(std::move(borne));
    CCode& pt = *doc.FindCode("PT");
    pt.SetOption(CCode::kAttribut, true);
    pt.m_strSymbAttribut = "BORNE";
    pt.m_strPlanAttribut = "0";

    // Order matters, because each shot continues what the earlier ones left open. The third ARB
    // node is worked out from the first two: the line from (40, 0) to (43, 4) is 5 long, and the
    // point lies 4 to the left of its end, at (39.8, 6.4).
    const std::vector<std::tuple<const char*, double, double>> shots = {
        {"PT.G150", 10, 0},
        {"PT", 12, 3},
        // A line hung 1.0 to the left of another, whose corner comes later.
        {"BORD.1 MUR.1X100", 0, 20},
        {"BORD.1 MUR.1X100", 10, 20},
        {"BORD.0 MUR.0X100", 10, 30},
        // A curve leaving a line and a corner after it.
        {"BORD.1", 20, 20},
        {"BORD.2", 30, 20},
        {"BORD.2", 35, 25},
        {"BORD.1", 35, 35},
        {"BORD.0", 45, 35},
        // Symbols turned, fitted on two then three nodes, and on both scales
        // with the nodes' own P and X.
        {"ARB", 30, 0},
        {"ARB.1", 30, 5},
        {"ARB", 40, 0},
        {"ARB.2", 43, 4},
        {"ARB.3", 43 - 4 * 0.8, 4 + 3 * 0.8},
        {"ARB.P50", 50, 0},
        {"ARB.4X30", 54, 0},
        // Left open: the regeneration takes it up where it stands.
        {"BORD.1", 60, 0},
        {"BORD.1", 70, 0},
    };
    for (const auto& [code, x, y] : shots)
        Shoot(code, x, y);
    // Objects are written with their graphics indented beneath them, so an entity that moved from
    // one object to another counts as a change. Null places in the list are skipped.
    auto drawing = [this] {
        std::vector<std::string> lines;
        for (XEntity* e : doc.GetEntityList().Items()) {
            if (auto* object = dynamic_cast<XCode*>(e)) {
                lines.push_back("object " + object->GetFullName());
                for (XEntity* g : object->GetGraphics())
                    lines.push_back("  " + Describe(*g));
            } else if (e) {
                lines.push_back(Describe(*e));
            }
        }
        return lines;
    };
    const std::vector<std::string> applied = drawing();
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    // Keeps the comparison from passing on two empty drawings.
    ASSERT_GT(applied.size(), 20u);
    EXPECT_EQ(doc.RegenerateCodeObjects(1), 0);
    // Order counts as well as content: the rebuilt list must hold the same entries at the same
    // places.
    EXPECT_EQ(drawing(), applied);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

} // namespace
