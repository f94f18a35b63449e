// The catalogues of the codification: which definitions each takes, with
// and without themes, where they are drawn, and the line-type file form of
// the drawing's line types.
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XText.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Builds a small drawing with five layers, three line types, two blocks and two point codes, then
// checks which of them each catalogue lists, what it draws and what it throws. Output is observed
// through two channels: the text sent to the pad, gathered in one string, and the entities added
// to the document, picked out by type. Both pile up over the catalogue calls of one test, so a
// test clears the string or counts entities before it calls again. Further tests build their own
// documents to check the line-type text form and the sheet of coded observations.
class CataloguesTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.dwgMode = false;
        // The current document is global state, set before the set-up fills doc and cleared in
        // TearDown, before the fixture and its doc are destroyed.
        XEntityDocument::SetCurrent(&doc);
        doc.m_appendToPad = [this](const std::string& text) {
            report += text;
            return true;
        };
        doc.AddLineType(std::make_unique<XLineType>("CONTINU"));
        doc.AddLineType(std::make_unique<XLineType>("TIRET"));
        doc.AddLineType(std::make_unique<XLineType>("POINTILLE"));
        // The layers come before the blocks because AddBlock looks up "0" for its line. HORS is
        // the one layer that no code names.
        for (const char* layer : {"0", "NUMEROS", "EAU", "HORS", "CACHE"})
            doc.AddLayer(layer);
        doc.SetCurrentLayer(doc.FindLayer("0"));
        doc.AddStyle("EAUSTYLE");
        AddBlock("VANNE", {-1, -2, 3, 4, 0, 0});
        AddBlock("*U1", {0, 0, 1, 1, 0, 0});
        // A point code that draws its number, one that does not.
        CCode* regard = Add("REGARD", CCode::kPoint, "EAUX");
        // The CCode option constants are bit positions, so they are shifted into a mask before
        // use. Add leaves this bit as the constructor set it, hence the explicit set here and
        // clear for MUET.
        regard->m_nOptions |= 1u << CCode::kDrawNumber;
        regard->m_strPlanNumero = "NUMEROS";
        regard->m_strStyleNumero = "EAUSTYLE";
        regard->GetDeport(0)->m_strPlan = "EAU";
        regard->GetDeport(0)->m_strBlock = "VANNE";
        regard->GetDeport(0)->m_strTypeDeLigne = "TIRET";
        CCode* muet = Add("MUET", CCode::kPoint, "AUTRE");
        muet->m_nOptions &= ~(1u << CCode::kDrawNumber);
        muet->m_strPlanNumero = "CACHE";
        muet->GetDeport(0)->m_strPlan = "0";
        muet->GetDeport(0)->m_strBlock = "*U1";
    }
    void TearDown() override { XEntityDocument::SetCurrent(nullptr); }

    CCode* Add(const std::string& name, std::int16_t kind, const std::string& theme) {
        auto code = std::make_unique<CCode>(name, kind, &doc);
        code->m_strTheme = theme;
        // Clears four drawing options, so a code starts without altitude, attribute, comment or
        // point drawing and the expected lists rest on the number and deport settings made in
        // SetUp.
        code->m_nOptions &= ~((1u << CCode::kDrawAltitude) | (1u << CCode::kAttribut) |
                              (1u << CCode::kDrawComment) | (1u << CCode::kDrawPoint));
        return doc.m_arrCodes.Add(std::move(code));
    }
    void AddBlock(const std::string& name, XEntityExtents box) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        // The pointer is taken before the move, which leaves the unique_ptr empty. The single line
        // spans the given box and so gives the block its size.
        XBlock* raw = block.get();
        doc.AddBlock(std::move(block));
        raw->AddEntity(new XLine(box, 0), doc.FindLayer("0"));
    }
    // Returns the document's entities of type T in list order, including those of earlier
    // catalogues in the same test. The document keeps ownership.
    template <class T> std::vector<T*> Made() const {
        std::vector<T*> out;
        for (XEntity* e : doc.m_lstEntities.Items())
            if (auto* t = dynamic_cast<T*>(e)) out.push_back(t);
        return out;
    }

    // Declared before doc, so it exists when doc is constructed and outlives it.
    FakeAppServices app;
    CKestDoc doc;
    std::string report;
};

TEST_F(CataloguesTest, TheLayerCatalogueListsTheLayersOutsideTheCodificationOnlyWithoutThemes) {
    doc.GenerateLayerCatalogue({});
    // CACHE belongs to a code that does not draw its number.
    EXPECT_EQ(report, "NUMEROS\r\nEAU\r\n0\r\n\r\nCALQUES HORS CODIFICATION\r\nHORS\r\nCACHE\r\n");
    const auto lines = Made<XLine>();
    ASSERT_EQ(lines.size(), 5u);
    // An empty drawing: the column starts at (1000, 5000), one row 2.5 up each.
    EXPECT_EQ(lines[0]->GetExtents().xmin, 1000);
    // The 2.5 step is applied before the first row too: 5000 + 2.5, then 5005 for the second.
    EXPECT_EQ(lines[0]->GetExtents().ymin, 5002.5);
    EXPECT_EQ(lines[1]->GetExtents().ymin, 5005);
    // Each sample is drawn on the layer it stands for, not on the current layer "0".
    EXPECT_EQ(static_cast<const XLayer*>(lines[0]->m_pLayer)->m_strName, "NUMEROS");
    ASSERT_FALSE(app.progress.empty());
    EXPECT_NE(app.progress.front().find("code: REGARD"), std::string::npos);

    // With themes: the codes' own layers, printed per code, never the rest.
    // "EAU" is not the theme "EAUX" for the layer catalogue.
    report.clear();
    doc.GenerateLayerCatalogue({"EAU"});
    EXPECT_EQ(report, "");
    doc.GenerateLayerCatalogue({"EAUX"});
    // The heading has no line break of its own, so the first row, NUMEROS, follows directly on the
    // heading's last layer name, EAU.
    EXPECT_EQ(report, "\r\nCode REGARD:  NUMEROS EAUNUMEROS\r\nEAU\r\n");
    // The second catalogue starts right of the first.
    EXPECT_GT(Made<XLine>().back()->GetExtents().xmin, 1000 + 10);
}

TEST_F(CataloguesTest, ThemesAreSubstringsForBlocksStylesAndLineTypes) {
    // "EAU" is found inside "EAUX", so REGARD takes part and its block VANNE is listed. MUET, with
    // theme AUTRE, stays out.
    doc.GenerateBlockCatalogue({"EAU"});
    EXPECT_EQ(report, "VANNE\r\n");
    const auto inserts = Made<XInsert>();
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0]->m_blockName, "VANNE");
    EXPECT_EQ(inserts[0]->m_insertion[0], 1000);
    // VANNE reaches 2 below its origin, so the insertion is raised by 2 and the box bottom rests
    // at 5002.5. The name sits at 5005.5, halfway up the 6-high box.
    EXPECT_EQ(inserts[0]->m_insertion[1], 5000 + 2 + 2.5);
    const auto names = Made<XText>();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0]->m_position[0], 1000 + 5 + 2.5);
    EXPECT_EQ(names[0]->m_position[1], 5000 + 3 + 2.5);

    report.clear();
    doc.GenerateTextStyleCatalogue({"EAU"});
    EXPECT_EQ(report, "EAUSTYLE\r\n");
    report.clear();
    doc.GenerateLineTypeCatalogue({"EAU"});
    EXPECT_EQ(report, "TIRET\r\n");

    // Without themes: every block but the anonymous one is listed, never inserted.
    report.clear();
    // One insert is already there from the themed call. The next call brings the count to 2: VANNE
    // again, and nothing for *U1.
    const auto before = Made<XInsert>().size();
    doc.GenerateBlockCatalogue({});
    EXPECT_EQ(report, "VANNE\r\n");
    EXPECT_EQ(Made<XInsert>().size(), before + 1);
    report.clear();
    // Without themes the line types come from the whole drawing, so CONTINU and POINTILLE appear
    // although no code set up here names them.
    doc.GenerateLineTypeCatalogue({});
    EXPECT_EQ(report, "CONTINU\r\nTIRET\r\nPOINTILLE\r\n");
}

TEST_F(CataloguesTest, ACatalogueNeedsALayer) {
    // No layer is added to this document and no current one is set, unlike the fixture's doc.
    CKestDoc bare;
    EXPECT_THROW(bare.GenerateLayerCatalogue({}), XInvalidArgument);
}

// A simple and two complex line types, written by ezdxf, come out in the
// line-type file form that ezdxf's own parser reads back with the same dashes.
TEST(LineTypeDefinition, TheFileFormReadsBackWithTheSameDashes) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    kst::test::TempDir tmp;
    // The leading 0.75 and the length arguments are pattern totals, for example 0.5 + 0.2 + 0.25 =
    // 0.95 for GAZ. They are not dashes and do not appear in the file form.
    const auto made = kst::test::RunPython(tmp.Path(), R"PY(
import sys, ezdxf
doc = ezdxf.new("R2000")
doc.linetypes.add("TIRET", [0.75, 0.5, -0.25])
doc.linetypes.add("GAZ", 'A,.5,-.2,["GAS",STANDARD,S=.1,U=0.0,X=-0.1,Y=-.05],-.25', length=0.95)
doc.linetypes.add("ARBRES", 'A,.25,-.1,[132,ltypeshp.shx,x=-.1,s=.1],-.1,1', length=1.45)
doc.saveas(sys.argv[1])
)PY",
                                           "'" + (tmp / "lt.dxf").string() + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    std::unique_ptr<platform::drawing::Database> db =
        platform::drawing::DxfReader::Read((tmp / "lt.dxf").string());
    auto table = db->Open<platform::drawing::SymbolTable>(db->LinetypeTableId());
    std::map<std::string, std::string> forms;
    for (platform::drawing::ObjectId id : table->Records()) {
        auto record = id.Open<platform::drawing::LinetypeTableRecord>();
        // Keyed by name because a new ezdxf drawing also holds its standard line types, so
        // positions in the table would not do.
        forms[record->Name()] = CKestDoc::FormatLineTypeDefinition(*record);
    }
    EXPECT_EQ(forms["TIRET"], "\n*TIRET\nA,0.500,-0.250\n");
    // The zero rotation U is left out, and the style is spelled as Standard, not as in the
    // definition given to ezdxf.
    EXPECT_EQ(forms["GAZ"], "\n*GAZ\nA,0.500,-0.200,[\"GAS\",Standard,S=0.100,X=-0.100,Y=-0.050],-0.250\n");
    // S is written before X whatever the input order, and the absent Y offset is omitted.
    EXPECT_EQ(forms["ARBRES"],
              "\n*ARBRES\nA,0.250,-0.100,[132,ltypeshp.shx,S=0.100,X=-0.100],-0.100,1.000\n");

    // Written again, the shapes, texts and their styles stay.
    platform::drawing::DxfWriteOptions options;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before Python opens it.
    std::ofstream(tmp / "again.dxf", std::ios::binary)
        << platform::drawing::DxfWriter::WriteToString(*db, options);
    // Group code 9 holds the text, 75 the shape number and 340 the handle of the style, which must
    // still lead to the shape font.
    const auto again = kst::test::RunPython(tmp.Path(), R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
assert not doc.audit().has_errors
gaz = doc.linetypes.get("GAZ").pattern_tags.tags
assert any(t.code == 9 and t.value == "GAS" for t in gaz), gaz
arbres = doc.linetypes.get("ARBRES").pattern_tags.tags
shape = [t.value for t in arbres if t.code == 75]
assert 132 in shape, arbres
style = [t.value for t in arbres if t.code == 340][0]
assert doc.entitydb[style].dxf.font == "ltypeshp.shx"
)PY",
                                            "'" + (tmp / "again.dxf").string() + "'");
    EXPECT_EQ(again.status, 0) << again.output;

    // Keeps only the pattern line of each form. Searching back from size - 2 skips the final
    // newline and finds the one after the name: index 5 in GAZ's form, so the copy starts at 6
    // with "A,".
    std::ofstream(tmp / "forms.txt")
        << forms["GAZ"].substr(forms["GAZ"].rfind('\n', forms["GAZ"].size() - 2) + 1)
        << forms["ARBRES"].substr(forms["ARBRES"].rfind('\n', forms["ARBRES"].size() - 2) + 1);
    // The float filter keeps the top-level dashes and passes over the bracketed part, so its scale
    // and offsets are not compared.
    const auto parsed = kst::test::RunPython(tmp.Path(), R"PY(
import sys
from ezdxf.tools.complex_ltype import lin_parser
lines = open(sys.argv[1]).read().split("\n")
assert [t for t in lin_parser(lines[0]) if isinstance(t, float)] == [0.5, -0.2, -0.25], lines[0]
assert [t for t in lin_parser(lines[1]) if isinstance(t, float)] == [0.25, -0.1, -0.1, 1.0], lines[1]
)PY",
                                             "'" + (tmp / "forms.txt").string() + "'");
    EXPECT_EQ(parsed.status, 0) << parsed.output;
}

} // namespace

namespace {

// The coded sheet: one observation "1" per code of the themes (by the theme
// test), coded and labelled; nothing without the label set-up.
TEST(CodificationSheet, EachCodeOfTheThemesIsShotAndLabelled) {
    FakeAppServices app;
    app.dwgMode = false;
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
    doc.m_nCodificationState = 1;
    doc.m_nEchelle = 500;
    // The first entry spells out std::pair so that the list's element type can be deduced for the
    // others.
    for (auto [name, kind] :
         {std::pair{"PT", CCode::kPoint}, {"MUR", CCode::kAlignment}, {"REGARD", CCode::kPoint}}) {
        auto code = std::make_unique<CCode>(name, kind, &doc);
        // The alignment MUR gets the other theme, so it must be missing from the sheet although it
        // stands between the two point codes.
        code->m_strTheme = kind == CCode::kPoint ? "EAUX" : "AUTRE";
        code->m_strDescription = std::string("desc ") + name;
        code->m_dTailleNumero = code->m_dTailleCommentaire = 2;
        code->GetDeport(0)->m_strPlan = "0";
        doc.m_arrCodes.Add(std::move(code));
    }
    int asked = 0;
    bool accept = false;
    // Stands in for the label dialog: it counts its calls and answers with accept, which the test
    // changes later.
    doc.m_labelSettingsDialog = [&](CKestDoc::LabelSettings&, CKestDoc&) {
        ++asked;
        return accept;
    };
    // The dialog is asked once and refuses, so no observation may be stored.
    doc.GenerateCodificationSheet(10, 10, 5, 5, {"EAUX"});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);

    accept = true;
    doc.GenerateCodificationSheet(10, 10, 5, 5, {"EAU"});
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0) << "EAU is not the theme EAUX";
    doc.GenerateCodificationSheet(10, 10, 5, 5, {"EAUX"});
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    EXPECT_EQ(doc.m_arrVisees[0]->m_strPoint, "1");
    EXPECT_EQ(doc.m_arrVisees[0]->m_strCode, "PT");
    EXPECT_EQ(doc.m_arrVisees[1]->m_strCode, "REGARD");
    // One step of 5 above the start at 10: MUR, which is skipped, uses up no row.
    EXPECT_EQ(doc.m_arrVisees[1]->m_dYpt, 15);
    std::vector<std::string> labels;
    for (XEntity* e : doc.m_lstEntities.Items())
        if (auto* text = dynamic_cast<XText*>(e); text && text->m_position[0] == 17.5)
            labels.push_back(text->m_text);
    // Each label joins the code name, its description and the layer of its first deport. The exact
    // comparison with 17.5 holds because that value has an exact binary form.
    EXPECT_EQ(labels, (std::vector<std::string>{"PT:desc PT - PLAN 0", "REGARD:desc REGARD - PLAN 0"}));
    // The streamed front() is evaluated only when the check fails, that is, when there is a
    // message to show.
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    XEntityDocument::SetCurrent(nullptr);
}

} // namespace
