// The import of an outside text codification: each code line checked
// against the drawing that serves as its prototype.
#include "codification/CovadisCodification.h"
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "entities/XBlock.h"
#include "entities/XLine.h"
#include "settings/Texts.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The fixture's document plays the prototype drawing: a code can be imported only if the line
// type, layer or block it names is defined here. The pad's text gathers in report, and message
// boxes are read from app.messages.
class CovadisImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.dwgMode = false;
        doc.m_appendToPad = [this](const std::string& text) {
            report += text;
            return true;
        };
        XEntityDocument::SetCurrent(&doc);
        // These two are the definitions that the file's words CONTINU and DUCALQUE are resolved
        // to; neither word is itself a line type of the drawing.
        doc.AddLineType(std::make_unique<XLineType>("CONTINUOUS"));
        doc.AddLineType(std::make_unique<XLineType>("BYLAYER"));
        doc.SetCurrentLayer(doc.AddLayer("0"));
        doc.AddLayer("VEGETATION");
        doc.AddLayer("VOIRIE");
        AddBlock("TCPOINT", {-0.5, -0.5, 0.5, 0.5, 0, 0});
        // The box runs from (-1, -0.5) to (1.5, 1.5), so it is 2.5 wide and 2 high. These sizes
        // come back as the divisors 250 and 200 in the scale formulas.
        AddBlock("ARBRE", {-1, -0.5, 1.5, 1.5, 0, 0});
        AddBlock("PLAT", {0, 0, 2, 0, 0, 0});
        // This value returns as the divisor in ECHELLE/500, the scale used when no dimension is
        // given.
        doc.m_nEchelleReference = 500;
        // Already in the list before the import, so the file's EXISTE line meets a code of the
        // same name and must not add a second one.
        doc.m_arrCodes.Add(std::make_unique<CCode>("EXISTE", CCode::kPoint, &doc));
    }
    void TearDown() override { XEntityDocument::SetCurrent(nullptr); }

    // The block's only entity is a line along the diagonal of the box, which is enough to give it
    // these extents. The raw pointer is taken before the move, since the unique_ptr is empty
    // afterwards, and layer "0" must have been added first because the line is placed on it.
    void AddBlock(const std::string& name, XEntityExtents box) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        XBlock* raw = block.get();
        doc.AddBlock(std::move(block));
        raw->AddEntity(new XLine(box, 0), doc.FindLayer("0"));
    }
    // Binary mode keeps the mixed line ends and the single-byte accent exactly as given. The
    // temporary stream closes at the end of its statement, so the file is complete on return; a
    // second call overwrites the first file.
    fs::path Write(const std::string& bytes) {
        const fs::path file = tmp / "covadis.cod";
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    FakeAppServices app;
    CKestDoc doc;
    kst::test::TempDir tmp;
    std::string report;
};

TEST_F(CovadisImportTest, EachLineBecomesACodeOfItsKindOnTheDrawingsDefinitions) {
    // Lines end in CR LF, LF alone or CR alone, and each must be split correctly. AVANT stands
    // before the definitions section and COURT stops after three fields, so neither may become a
    // code.
    const fs::path file = Write("[Entete]\r\n"
                                "AVANT;1;Avant;;;;;;;;;;\r\n"
                                "[Definitions_Codes]\r\n"
                                "ARBRE-2;1;Arbre \xe9;;;;;;;ARBRE;;VEGETATION;;\r\n"
                                "HAIE-L-0;2;Haie;;;;;;;;CONTINU;;VEGETATION\n"
                                "BORD#1;3;Bord;;;;;;;;DUCALQUE;;VOIRIE\r"
                                "-X;4;Moins;;;;\r\n"
                                "PLAT-1;5;Plat;;;;;;;PLAT;;VEGETATION\r\n"
                                "EXISTE;6;Deja;;;;\r\n"
                                "COURT;7;Court\r\n"
                                "MANQ-L-0;8;Manque;;;;;;;;TIRET;;ABSENT\r\n"
                                "SYMB;9;Sans bloc;;;;;;;INCONNU;;VEGETATION\r\n"
                                "[Autre]\r\n");
    // The call returns 1 even though some lines are refused: a bad line is reported and passed
    // over without stopping the import.
    ASSERT_EQ(doc.ImportCovadisCodification(file.string()), 1);
    ASSERT_EQ(app.messages.size(), 1u);
    // The five are ARBRE, HAIE, BORDL, -X and PLAT.
    EXPECT_EQ(app.messages[0], FillText(GetString(25360), {"5", "3"}));
    // MANQ lacks both its line type and its layer, and each is reported; the check does not stop
    // at the first fault of a line.
    EXPECT_NE(report.find("Code MANQ: le type de ligne TIRET doit être défini dans votre prototype"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Code MANQ: le calque ABSENT doit être défini"), std::string::npos);
    EXPECT_NE(report.find("Code SYMB:Le symbole INCONNU doit être défini"), std::string::npos);

    const CCode* arbre = doc.FindCode("ARBRE");
    ASSERT_NE(arbre, nullptr);
    EXPECT_EQ(arbre->m_nType, CCode::kSymbol);
    // The file holds é as the single byte E9, so the text has been converted on reading.
    EXPECT_EQ(arbre->m_strDescription, "Arbre é");
    // The suffix -2 means two points, which makes the symbol oriented; PLAT-1 below, with one
    // point, is kPonctuel instead.
    EXPECT_TRUE(arbre->TestOption(CCode::kOriente));
    EXPECT_FALSE(arbre->TestOption(CCode::kPonctuel));
    EXPECT_TRUE(arbre->TestOption(CCode::kAttribut));
    EXPECT_EQ(arbre->m_strSymbAttribut, "TCPOINT");
    EXPECT_EQ(arbre->m_strStyleNumero, "STANDARD");
    EXPECT_EQ(arbre->m_dTailleNumero, 1.8);
    const CDeport* offset = arbre->GetDeport(0);
    EXPECT_EQ(offset->m_strBlock, "ARBRE");
    EXPECT_EQ(offset->m_strPlan, "VEGETATION");
    EXPECT_EQ(offset->m_ptRef[2][0], 1.5);
    EXPECT_EQ(offset->m_ptRef[2][1], 1.5);
    // With a first parameter of 500 the X scale is 500/250 = 2; with none it follows the drawing
    // scale. Y uses the second parameter over 200, and falls back on the X formula when only one
    // is given, which keeps the symbol's proportions.
    EXPECT_EQ(offset->m_strEchelleX, "SI($*>0;$1/250;ECHELLE/500)");
    EXPECT_EQ(offset->m_strEchelleY, "SI($*>1;$2/200;SI($*>0;$1/250;ECHELLE/500))");
    EXPECT_EQ(arbre->m_strNomParam[0], "largeur");
    EXPECT_EQ(arbre->m_strNomParam[1], "profondeur");

    const CCode* haie = doc.FindCode("HAIE");
    ASSERT_NE(haie, nullptr);
    EXPECT_EQ(haie->m_nType, CCode::kAlignment);
    EXPECT_EQ(haie->GetDeport(0)->m_strTypeDeLigne, "CONTINUOUS");
    EXPECT_EQ(haie->GetDeport(0)->m_strPlan, "VEGETATION");
    // The # suffix puts an L at the end of the name, so the code has to be looked up as BORDL and
    // not BORD.
    const CCode* bord = doc.FindCode("BORDL");
    ASSERT_NE(bord, nullptr);
    EXPECT_EQ(bord->m_nType, CCode::kAlignment);
    EXPECT_EQ(bord->GetDeport(0)->m_strTypeDeLigne, "BYLAYER");
    // A hyphen in first place belongs to the name and starts no suffix. With no block and no line
    // type, the code is a plain point.
    const CCode* moins = doc.FindCode("-X");
    ASSERT_NE(moins, nullptr);
    EXPECT_EQ(moins->m_nType, CCode::kPoint);
    // A block without height gets no formula.
    const CCode* plat = doc.FindCode("PLAT");
    ASSERT_NE(plat, nullptr);
    EXPECT_TRUE(plat->TestOption(CCode::kPonctuel));
    // PLAT is 2 wide but 0 high, and a height divisor would be zero, so the scale stays the
    // constant 1 and no parameter is named.
    EXPECT_EQ(plat->GetDeport(0)->m_strEchelleX, "1");
    EXPECT_EQ(plat->m_strNomParam[0], "");

    EXPECT_EQ(doc.FindCode("AVANT"), nullptr);
    EXPECT_EQ(doc.FindCode("COURT"), nullptr);
    EXPECT_EQ(doc.FindCode("MANQ"), nullptr);
    EXPECT_EQ(doc.FindCode("SYMB"), nullptr);
    // EXISTE from SetUp plus the five imported codes.
    EXPECT_EQ(doc.m_arrCodes.GetCount(), 6);
    EXPECT_EQ(doc.m_arrCodes.GetLast()->m_strCode, "PLAT") << "added at the end";
}

TEST_F(CovadisImportTest, AnUnfitDrawingOrAnUnreadableFileImportsNothing) {
    EXPECT_EQ(doc.ImportCovadisCodification((tmp / "absent.cod").string()), 0);
    EXPECT_EQ(app.messages.back(), FillText(GetString(53295), {(tmp / "absent.cod").string()}));

    CKestDoc bare;
    XEntityDocument::SetCurrent(&bare);
    bare.AddLineType(std::make_unique<XLineType>("TIRET"));
    bare.SetCurrentLayer(bare.AddLayer("0"));
    // The code line asks for no block, layer or line type, so the refusals below come from the
    // drawing's own lacks.
    const fs::path file = Write("[Definitions_Codes]\nA;1;a;;;;\n");
    EXPECT_EQ(bare.ImportCovadisCodification(file.string()), 0);
    EXPECT_EQ(app.messages.back(), "Le bloc TCPOINT doit être dans votre fichier prototype");
    // With TCPOINT supplied, the check gets past the block and stops at the next requirement, the
    // continuous line type.
    auto block = std::make_unique<XBlock>();
    block->m_name = "TCPOINT";
    bare.AddBlock(std::move(block));
    int asked = 0;
    bare.m_askImportPath = [&]() -> std::optional<std::string> {
        ++asked;
        return file.string();
    };
    EXPECT_EQ(bare.ImportCovadisCodification(), 0);
    EXPECT_EQ(app.messages.back(), "Le type de ligne CONTINU doit être défini dans votre fichier prototype");
    EXPECT_EQ(asked, 0) << "the drawing is checked before the file is asked";
    EXPECT_EQ(bare.m_arrCodes.GetCount(), 0);
    // bare is destroyed at the end of this body, before TearDown, so the current document is set
    // back to one that is still alive.
    XEntityDocument::SetCurrent(&doc);
}

TEST(CovadisNames, TheSuffixGivesTheKindAndTheNumberOfPoints) {
    struct Case {
        const char* field;
        const char* name;
        bool line;
        int points;
    };
    // Only the letter L marks a line: MUR-X-3 drops its X and keeps 3 points. The figure after #
    // is not a number of points, a missing number gives 0, and one too large for an int is held at
    // 2147483647.
    for (const Case& c : {Case{"ARBRE-2", "ARBRE", false, 2}, Case{"HAIE-L-0", "HAIE", true, 0},
                          Case{"MUR-X-3", "MUR", false, 3}, Case{"BORD#1", "BORDL", true, 0},
                          Case{"-A", "-A", false, 0}, Case{"#A", "#A", false, 0}, Case{"A-", "A", false, 0},
                          Case{"A-99999999999999", "A", false, 2147483647}, Case{"", "", false, 0}}) {
        CovadisCodeLine line;
        DecodeCovadisName(c.field, line);
        EXPECT_EQ(line.name, c.name) << c.field;
        EXPECT_EQ(line.lineCode, c.line) << c.field;
        EXPECT_EQ(line.points, c.points) << c.field;
    }
}

} // namespace
