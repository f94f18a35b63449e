// A label built from the codification's own records: the code and its main
// offset, an associated-code description and an attribute style, on a
// symbol with its node, as the symbol generation hands them to the label.
#include "CodeFixture.h"
#include "tests/entities/EntityFixture.h"
#include "tests/platform/DrawingTestSupport.h"

#include "codification/CCodeAssocieDesc.h"
#include "codification/CDeport.h"
#include "codification/CStyleAttribut.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XSymbole.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityStyle.h"
#include "entities/XMLeader.h"
#include "platform/drawing/DbMLeader.h"
#include "platform/drawing/DxfWriter.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

using namespace platform::drawing;

namespace {

// The document is drawn at 1/500, so a size of 1 mm on paper is 0.5 m in the drawing. The settings
// are paper sizes and the tests expect them converted. The code, its main offset, the line style
// and the symbol's node are ready before any label is built.
class CodeLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallPolylineMaker();
        doc.scale = 500;
        doc.AddLayer("REPERE", 5);
        doc.AddLayer("DESC", 6);
        doc.AddStyle("ROUTE", 1);
        // This setting is shared by the whole program, so TearDown has to clear it before the
        // document is destroyed.
        XEntityDocument::SetCurrent(&doc);
        XMLeader::MinLenForLeader() = 6;

        code.SetOption(CCode::kPonctuel, true);
        code.SetOption(CCode::kEtiquette, true);
        code.SetOption(CCode::kRattachementDeplacement, true);
        code.m_nTypeRepere = XMLeader::kMLeaderLine;
        code.m_nTypeAssociation = 1;
        code.m_nAssociation = 1;
        code.m_strPlanRepere = "REPERE";
        // Differs from the main offset's colour 1 on purpose, to show which of the two ends up on
        // the label.
        code.m_nCouleurRepere = 5;
        code.m_strTypeLigneRepere = "TIRETS";
        code.m_dEchelleTypeLigneRepere = 2;
        code.m_dTailleFleche = 2;    // 1 m at 1/500
        code.m_dLongueurGuidage = 4; // 2 m
        code.m_dDecalageOrigine = 1; // 0.5 m
        CDeport& main = *code.GetDeport(0);
        main.m_strPlan = "BATI";
        main.m_nCouleur = 1;
        main.m_strStyleAttribut = "ROUTE";
        main.Profondeur() = 1.6; // 0.8 m
        main.m_dEchelleSousBloc[0] = 1.5;
        // The first test expects these two options on the label as its mask and its frame.
        main.SetOption(24, true);
        main.SetOption(25, true);

        // No text style of the document has this name, so the style can change only height and
        // colour. Its height of 2 becomes 1 m at 1/500.
        style.m_strName = "B";
        style.m_strPlan = "0";
        style.m_nCouleur = 3;
        style.m_dHauteur = 2;

        auto node = std::make_unique<CCodeVertex>();
        symbol.m_pDoc = &doc;
        symbol.AddVertex(node, 1);
        // Vertices are numbered from 1. The displacement of 6 to the east is what
        // GetLabelDisplacement reads back.
        symbol.GetVertexAt(1)->SetDisplacementXY(6, 0);
    }
    void TearDown() override {
        XDisplaySettings::Current().dwgBackEnd = true;
        XEntityDocument::SetCurrent(nullptr);
    }

    // A label of lines A (no style) and B (the style) on the symbol, at its
    // node's displacement east of the point (10, 20).
    XMLeader* Label(const CCodeAssocieDesc* description = nullptr) {
        auto* label = new XMLeader(XEntityExtents{});
        label->m_pDoc = &doc;
        // The label joins the symbol's graphics before it is built, because a polyline leader is
        // added beside it there and dragging has to find the symbol.
        symbol.AddGraphic(label);
        label->m_lines.push_back(std::make_unique<XMLeaderTextDesc>("A", nullptr));
        label->m_lines.push_back(std::make_unique<XMLeaderTextDesc>("B", &style));
        double dx = 0, dy = 0;
        symbol.GetLabelDisplacement(dx, dy);
        // With the displacement (6, 0) the label stands at (16, 20) and its leader points to (10,
        // 20).
        const double point[3] = {10, 20, 0}, at[3] = {10 + dx, 20 + dy, 0};
        label->BuildFromCode(&code, description, at, point);
        return label;
    }
    // Gives the first polyline among the symbol's graphics, so graphics left from an earlier label
    // must be cleared before a new one is examined.
    XPolyline* Leader() const {
        for (XEntity* g : symbol.GetGraphics())
            if (auto* p = dynamic_cast<XPolyline*>(g)) return p;
        return nullptr;
    }

    // The order matters at destruction: the symbol goes first and the documents last, since the
    // symbol and the code keep pointers to them.
    kst::test::FakeDocument doc;
    TestCodeDocument codes;
    CCode code{"ETIQ", CCode::kSymbol, &codes};
    CStyleAttribut style;
    XSymbole symbol;
};

} // namespace

TEST_F(CodeLabelTest, TheCodeAndItsMainOffsetAndTheLineStylesReachTheLabel) {
    XMLeader* label = Label();
    EXPECT_EQ(label->m_nLeaderMode, XMLeader::kMLeaderLine);
    // Arrow 2, dogleg 4 and gap 1 on paper, each times 0.5.
    EXPECT_DOUBLE_EQ(label->m_dArrowSize, 1.0);
    EXPECT_DOUBLE_EQ(label->m_dDoglegLength, 2.0);
    EXPECT_DOUBLE_EQ(label->m_dLandingGap, 0.5);
    EXPECT_EQ(label->m_nTextAssociation, 1);
    EXPECT_EQ(label->m_nAttachment, 1);
    ASSERT_NE(label->m_pLeaderLayer, nullptr);
    EXPECT_EQ(label->m_pLeaderLayer->GetLayerName(), "REPERE");
    ASSERT_NE(label->m_pLineType, nullptr);
    EXPECT_DOUBLE_EQ(label->GetLineTypeScale(), 2.0);
    // The label's own text settings come from the main offset.
    ASSERT_NE(label->m_pTextStyle, nullptr);
    EXPECT_EQ(label->m_pTextStyle->GetStyleName(), "ROUTE");
    // The main offset's 1.6 times 0.5. It differs from line B's own height, which the contents
    // show as a change inside the text.
    EXPECT_DOUBLE_EQ(label->m_dTextHeight, 0.8);
    EXPECT_DOUBLE_EQ(label->m_dLineSpacing, 1.5);
    EXPECT_EQ(label->m_bMask, 1);
    EXPECT_EQ(label->m_bFrame, 1);
    EXPECT_EQ(label->m_nTextColor, 1);
    EXPECT_EQ(label->m_nColor, 1) << "the label's colour replaces the leader's";
    EXPECT_EQ(label->m_pLayer->GetLayerName(), "BATI");
    // Line B takes its attribute style's height and colour; its text style
    // is none of the document's, so the label's face stands.
    const std::string face = label->m_pTextStyle->GetFontRecord().faceName;
    // Line A follows the label's settings and needs no codes. After the paragraph break, B states
    // its font, its height of 2 x 0.5 = 1.00 and its colour 3.
    EXPECT_EQ(label->m_strContents, "A\\P\\F" + face + ";\\H1.00;\\C3;B");
    EXPECT_EQ(Leader(), nullptr) << "a multileader line draws no polyline";
}

TEST_F(CodeLabelTest, AnAssociatedCodeDescriptionGivesItsOwnLeaderLayerAndColour) {
    CCodeAssocieDesc description;
    description.m_nTypeRepere = XMLeader::kPolyline;
    description.m_nTypeAssociation = 2;
    description.m_dTailleFleche = 2;
    description.m_dLongueurGuidage = 0;
    description.m_dDecalageOrigine = 0;
    description.m_strPlanRepere = "REPERE";
    description.m_strPlan = "DESC";
    description.m_nCouleur = 6;
    // The two flags let the description's layer and colour replace those of the main offset; the
    // flag for the leader is left out at first.
    description.m_nFlags = CCodeAssocieDesc::kForcerCalque | CCodeAssocieDesc::kForcerCouleur;

    // Without its leader flag the description asks for no leader.
    XMLeader* label = Label(&description);
    // The polyline type set above has no effect until the leader flag is there.
    EXPECT_EQ(label->m_nLeaderMode, XMLeader::kNoLeader);
    EXPECT_EQ(Leader(), nullptr);
    EXPECT_EQ(label->m_pLayer->GetLayerName(), "DESC");
    EXPECT_EQ(label->m_nColor, 6);
    // Without this, the search for a leader below could meet graphics of the previous label.
    symbol.ClearGraphics();

    // With it, a polyline leader in the symbol's graphics: one wide
    // segment for the arrowhead, an outline while the symbol regenerates.
    description.m_nFlags |= CCodeAssocieDesc::kRattachementDeplacement;
    for (bool regenerating : {false, true}) {
        SCOPED_TRACE(regenerating);
        symbol.m_bRegenerating = regenerating;
        label = Label(&description);
        EXPECT_EQ(label->m_nLeaderMode, XMLeader::kPolyline);
        EXPECT_EQ(label->m_nTextAssociation, 2);
        XPolyline* leader = Leader();
        ASSERT_NE(leader, nullptr);
        EXPECT_EQ(leader->m_pParent, &symbol);
        // The leader keeps the layer named for it, while it shares the forced colour 6 with the
        // label.
        EXPECT_EQ(leader->m_pLayer->GetLayerName(), "REPERE");
        EXPECT_EQ(leader->m_nColor, 6);
        // The plain leader has three vertices, the last being the tip. The outline has six, with
        // the tip at the fourth. Both tips must lie on the point itself, not on the label.
        ASSERT_EQ(leader->GetVertexCount(), regenerating ? 6 : 3);
        const auto tip = leader->GetVertex(regenerating ? 4 : 3);
        EXPECT_DOUBLE_EQ(tip[0], 10);
        EXPECT_DOUBLE_EQ(tip[1], 20);
        if (!regenerating) {
            XVertex* head = leader->GetVertexAt(2, nullptr, nullptr);
            ASSERT_NE(head, nullptr);
            // The width starts at vertex 2 and the tip is vertex 3, so the arrowhead is the last
            // segment.
            EXPECT_DOUBLE_EQ(head->m_startWidth, 0.33);
        }
        symbol.ClearGraphics();
    }
}

TEST_F(CodeLabelTest, DraggingTheMultileaderMovesTheSymbolsNodeDisplacement) {
    // The label needs a database to be written to, so this comes before AddToDatabase.
    doc.MakeDatabase();
    XMLeader* label = Label();
    label->AddToDatabase();
    ASSERT_FALSE(label->m_idDwg.IsNull());
    {
        // The object is opened for writing inside its own block, so that it is closed, and the
        // move passed on to the symbol, before the displacement is read.
        auto leader = label->m_idDwg.Open<DbMLeader>(OpenMode::ForWrite);
        leader->SetTextLocation(leader->TextLocation() + Vector3d(1, 2, 0));
    }
    double dx = 0, dy = 0;
    ASSERT_TRUE(symbol.GetLabelDisplacement(dx, dy));
    // The node's displacement was (6, 0) and the text moved by (1, 2), which gives (7, 2).
    EXPECT_DOUBLE_EQ(dx, 7);
    EXPECT_DOUBLE_EQ(dy, 2);

    // The peer reads the settings of the code in the written multileader.
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    kst::test::TempDir dir;
    // Written after the drag, so the file also proves that a moved label is still valid for
    // another reader.
    DxfWriter::Write(*doc.db, dir / "label.dxf");
    const char* script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print(len(doc.audit().errors))
ml = doc.modelspace().query("MULTILEADER")[0]
print(ml.dxf.arrow_head_size, ml.dxf.dogleg_length, ml.dxf.layer, ml.context.mtext.default_content)
)";
    auto r = kst::test::RunPython(dir.Path(), script, "'" + (dir / "label.dxf").string() + "'");
    // Checked first, with the output as the message, because a failed script leaves nothing worth
    // comparing.
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.substr(0, 2), "0\n");
    // Arrow size, dogleg length and layer come just before the contents. The contents are checked
    // in two pieces because the font name between them depends on the document's style.
    EXPECT_NE(r.output.find("1.0 2.0 BATI A\\P\\F"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(";\\H1.00;\\C3;B"), std::string::npos) << r.output;
}
