/*
 * Checks the drawing document's tables of layers, line types, styles and hatch patterns, along
 * with its paper size, file name and defaults. The fixture fills the tables directly, while later
 * tests go through the calls that ask, show a dialog or merge. Look-up rules differ from table to
 * table, so each has its own test. With a database attached, records are written by name and
 * linked by id, so line types must be written before the layers that use them. Dialogs and
 * questions are replaced by functions that answer at once.
 */
#include "document/XCadDoc.h"

#include "FakeAppServices.h"
#include "platform/drawing/Database.h"
#include "settings/XMessageHook.h"

#include <gtest/gtest.h>

namespace {

class XCadDocTest : public ::testing::Test {
protected:
    // Appends straight to the table, without the line type check, blank cutting and dialog of
    // XCadDoc::AddLayer, so tests can choose any state, even two layers without a line type.
    XLayer* AddLayer(const std::string& name) {
        return doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
    }
    // Bypasses the merge done by XCadDoc::AddLineType, so a name is stored exactly as given.
    XLineType* AddLineType(const std::string& name) {
        return doc.m_arrLineTypes.Add(std::make_unique<XLineType>(name));
    }
    std::vector<std::string> LayerNames() const {
        std::vector<std::string> out;
        for (XLayer* l : doc.m_arrLayers.Items())
            out.push_back(l->m_strName);
        return out;
    }
    FakeAppServices app;
    XCadDoc doc;
};

TEST_F(XCadDocTest, FindLayerCutsOnlyTrailingBlanksAndIsExact) {
    XLayer* zero = AddLayer("0");
    XLayer* murs = AddLayer("Murs");
    EXPECT_EQ(doc.FindLayer("0"), zero);
    // Trailing blanks, tabs included, are cut from the name asked for, but a leading one counts: "
    // 0" finds nothing.
    EXPECT_EQ(doc.FindLayer("0  "), zero);
    EXPECT_EQ(doc.FindLayer(" 0"), nullptr);
    EXPECT_EQ(doc.FindLayer("Murs\t"), murs);
    EXPECT_EQ(doc.FindLayer("murs"), nullptr);
    EXPECT_EQ(doc.FindLayer("Mur"), nullptr);
    EXPECT_EQ(doc.FindLayer(""), nullptr);
    EXPECT_EQ(doc.m_arrLayers.GetCount(), 2); // a look-up creates nothing
}

TEST_F(XCadDocTest, FindLineTypeIgnoresCaseAndRetriesTheEnglishNameOneWay) {
    XLineType* continuous = AddLineType("Continuous");
    XLineType* dashed = AddLineType("DISCONTINUOUS");
    // No line type is called CONTINU here, so the look-up tries again with the English name and
    // finds Continuous, still ignoring case.
    EXPECT_EQ(doc.FindLineType("CONTINU"), continuous);
    EXPECT_EQ(doc.FindLineType("continuous"), continuous);
    EXPECT_EQ(doc.FindLineType("Discontinu"), dashed);
    EXPECT_EQ(doc.FindLineType(""), nullptr);
    EXPECT_EQ(doc.FindLineType("tirets"), nullptr);

    // A second document that holds just the French name shows the direction: asking for the
    // English name does not lead back to it.
    XCadDoc other;
    XLineType* french = other.m_arrLineTypes.Add(std::make_unique<XLineType>("CONTINU"));
    EXPECT_EQ(other.FindLineType("continu"), french);
    EXPECT_EQ(other.FindLineType("continuous"), nullptr);
}

TEST_F(XCadDocTest, StylesAndPatternsAreCaseSensitive) {
    XStyle* standard = doc.m_arrStyles.Add(std::make_unique<XStyle>("STANDARD"));
    CMotifHachure* ansi = doc.m_arrHatchPatterns.Add(std::make_unique<CMotifHachure>("ANSI31"));
    EXPECT_EQ(doc.FindStyle("STANDARD"), standard);
    EXPECT_EQ(doc.FindStyle("Standard"), nullptr);
    // Unlike layers, styles do not have trailing blanks cut.
    EXPECT_EQ(doc.FindStyle("STANDARD "), nullptr);
    EXPECT_EQ(doc.FindHatchPattern("ANSI31"), ansi);
    EXPECT_EQ(doc.FindHatchPattern("ansi31"), nullptr);
}

TEST_F(XCadDocTest, AddLineTypeMergesIntoTheExistingOne) {
    XLineType* old = AddLineType("Tirets");
    old->m_arrDashes = {1.0};
    auto incoming = std::make_unique<XLineType>("TIRETS");
    incoming->m_strDescription = "__ __";
    incoming->m_arrDashes = {2.0, -1.0, 0.0};
    // The incoming object is not the one kept: the existing line type takes over its contents,
    // even the spelling of the name, and pointers to it stay valid. Callers must go on with the
    // returned pointer.
    EXPECT_EQ(doc.AddLineType(std::move(incoming)), old);
    EXPECT_EQ(doc.m_arrLineTypes.GetCount(), 1);
    EXPECT_EQ(old->m_strName, "TIRETS");
    EXPECT_EQ(old->m_strDescription, "__ __");
    EXPECT_EQ(old->m_arrDashes, (std::vector<double>{2.0, -1.0, 0.0}));
    // Gaps are stored as negative lengths and count by their size: 2 + 1 + 0 = 3.
    EXPECT_DOUBLE_EQ(old->PatternLength(), 3.0);
    XLineType* added = doc.AddLineType(std::make_unique<XLineType>("Points"));
    EXPECT_EQ(doc.m_arrLineTypes.GetCount(), 2);
    EXPECT_EQ(doc.m_arrLineTypes.GetAt(1), added);
}

TEST_F(XCadDocTest, MoveLayerEndsAtTheTarget) {
    for (const char* n : {"A", "B", "C", "D"})
        AddLayer(n);
    struct Case {
        std::ptrdiff_t target;
        const char* name;
        bool ok;
        std::vector<std::string> after;
    };
    // The rows build on each other, each starting from the order the previous one left. In the
    // first, A leaves place 0 and ends at place 2 of the finished list: A B C D becomes B C A D. A
    // target equal to the count is refused, so the last place is count - 1, here 3.
    const Case cases[] = {
        {2, "A", true, {"B", "C", "A", "D"}},                                          // forwards
        {0, "D", true, {"D", "B", "C", "A"}},                                          // backwards
        {3, "D", true, {"B", "C", "A", "D"}},                                          // to the last place
        {4, "A", false, {"B", "C", "A", "D"}},                                         // target outside
        {-1, "A", false, {"B", "C", "A", "D"}}, {1, "Z", false, {"B", "C", "A", "D"}}, // unknown name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doc.MoveLayer(c.target, c.name), c.ok) << c.target << c.name;
        EXPECT_EQ(LayerNames(), c.after) << c.target << c.name;
    }
}

TEST_F(XCadDocTest, LineWeightLevels) {
    doc.SetLineWeight(0);
    EXPECT_FALSE(doc.m_bDrawingLwDisplay);
    EXPECT_EQ(app.lineWeight, 0);
    // Levels above 4 keep the weight of 4, as the last pair shows with 7. Any level from 1 up also
    // turns the display of line weights back on, which level 0 had switched off.
    const std::pair<int, int> levels[] = {{1, 25}, {2, 35}, {3, 50}, {4, 70}, {7, 70}};
    for (auto [level, weight] : levels) {
        doc.SetLineWeight(level);
        EXPECT_EQ(app.lineWeight, weight) << level;
    }
    EXPECT_TRUE(doc.m_bDrawingLwDisplay);
}

TEST_F(XCadDocTest, PaperSizeFromTheDefaultPrinterElseA4) {
    doc.UpdatePaperSize();
    EXPECT_EQ(doc.m_nPaperWidth, 210);
    EXPECT_EQ(doc.m_nPaperHeight, 297);
    // The size is read afresh at each call, so a printer that appears later replaces the A4
    // fallback.
    app.hasPrinter = true;
    doc.UpdatePaperSize();
    EXPECT_EQ(doc.m_nPaperWidth, 216);
    EXPECT_EQ(doc.m_nPaperHeight, 279);
}

TEST_F(XCadDocTest, FileNameWithAnotherExtension) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/jd/chantiers/Lot 12.kst", "Lot 12.dxf"},
        {"/home/jd/v1.2/site", "unchanged"}, // the last "." is in a folder name
        {"site.kst", "unchanged"},           // no folder
        {"/home/jd/site", "unchanged"},
    };
    for (const Case& c : cases) {
        doc.SetPathName(c.path);
        // A marker value, because the call leaves its output alone when it finds no folder or no
        // extension in the last part of the path. A caller must therefore fill the string
        // beforehand. The new extension is passed without its dot.
        std::string out = "unchanged";
        doc.GetFileNameWithExtension(out, "dxf");
        EXPECT_EQ(out, c.expected) << c.path;
    }
}

TEST_F(XCadDocTest, NewDocumentDefaults) {
    EXPECT_EQ(doc.m_nSnapType, 0x210);
    EXPECT_TRUE(doc.m_bMirrorToDatabase);
    EXPECT_EQ(doc.m_cadHeader.m_strStyle, "STANDARD");
    EXPECT_EQ(doc.m_cadHeader.m_pDoc, &doc);
    EXPECT_DOUBLE_EQ(doc.GetScaleFactor(), 1.0);
    double a = 180;
    // Converts in place; the argument itself changes.
    XCadDoc::DegreesToRadians(a);
    EXPECT_DOUBLE_EQ(a, 3.141592653589793);
}

} // namespace

#include "platform/drawing/Database.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

namespace {

using namespace platform::drawing;

TEST_F(XCadDocTest, TablesWrittenIntoTheDwgDatabase) {
    doc.m_pDwgDatabase = std::make_shared<Database>();
    Database& db = *doc.m_pDwgDatabase;

    // Written first, because a layer finds its line type in the database by name and needs the id
    // that this write stores in m_idDwg.
    XLineType* dashed = AddLineType("TIRETS");
    dashed->m_arrDashes = {1.0, -0.5};
    ASSERT_TRUE(dashed->WriteToDwg(db));
    EXPECT_FALSE(dashed->m_idDwg.IsNull());
    // The gap counts by its size: 1.0 + 0.5 = 1.5.
    EXPECT_DOUBLE_EQ(db.Open<LinetypeTableRecord>(dashed->m_idDwg)->PatternLength(), 1.5);
    // A second record of the same name is a database error, reported as false.
    XLineType twin("tirets");
    // The twin differs only in case, so names in the database's table are compared without regard
    // to it.
    EXPECT_FALSE(twin.WriteToDwg(db));

    XLayer* murs = AddLayer("Murs");
    murs->m_nColor = 3;
    murs->m_strLineType = "TIRETS";
    ASSERT_TRUE(murs->WriteToDwg());
    auto record = db.Open<LayerTableRecord>(murs->m_idDwgLayer);
    EXPECT_EQ(record->Name(), "Murs");
    EXPECT_EQ(record->Color(), 3);
    EXPECT_EQ(record->LinetypeId(), dashed->m_idDwg);
    record.Close();

    // An unknown line type falls back to the table's first record.
    XLayer* other = AddLayer("Autre");
    other->m_nColor = 1;
    other->m_strLineType = "inconnu";
    ASSERT_TRUE(other->WriteToDwg());
    auto lineTypes = db.Open<SymbolTable>(db.LinetypeTableId());
    // The write still succeeds, so a misspelt line type shows only in the id of the record, which
    // is that of the table's first entry.
    EXPECT_EQ(db.Open<LayerTableRecord>(other->m_idDwgLayer)->LinetypeId(), lineTypes->Records().front());
    lineTypes.Close();

    // The current layer becomes the database's.
    doc.SetCurrentLayer(murs);
    EXPECT_EQ(db.Clayer(), murs->m_idDwgLayer);

    // In DGN mode there is nothing to write.
    app.dwgMode = false;
    XLayer* dgn = AddLayer("12");
    // True means here that nothing went wrong, not that a record exists: the id stays null, and
    // code needing one must check it.
    EXPECT_TRUE(dgn->WriteToDwg());
    EXPECT_TRUE(dgn->m_idDwgLayer.IsNull());
}

} // namespace

// ---- layers and styles made by name ----

namespace {

// Answers every question as told and keeps the texts.
struct Questions {
    std::vector<std::string> texts;
    // Read at the moment of each question, so a test can change the answer between two calls.
    int answer = kIdYes;
    XMessageHandler previous;
    Questions() {
        previous = SetXMessageHandler([this](unsigned, const std::string& t) {
            texts.push_back(t);
            return answer;
        });
    }
    ~Questions() { SetXMessageHandler(previous); }
};

} // namespace

TEST_F(XCadDocTest, AddLayerNeedsALineTypeAndAskedDialogMayRefuse) {
    // With no line type in the document there is nothing to give the layer, so the call beeps and
    // returns null.
    EXPECT_EQ(doc.AddLayer("Murs"), nullptr);
    EXPECT_EQ(app.beeps, 1);
    AddLineType("CONTINU");
    AddLineType("TIRETS");
    int asked = 0;
    // The dialog sees the layer already filled with its defaults, the first line type among them,
    // before it joins the table. Returning false drops it, which is why the list of names is still
    // empty afterwards.
    doc.m_layerDialog = [&](XLayer& layer, XCadDoc&) {
        ++asked;
        EXPECT_EQ(layer.m_strLineType, "CONTINU");
        EXPECT_EQ(layer.m_nColor, 0);
        EXPECT_EQ(layer.m_bOn, 1);
        return false;
    };
    EXPECT_EQ(doc.AddLayer("  Murs", -1, true), nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(LayerNames().empty());
    // Without the flag no dialog; the leading blanks go, an existing layer comes back as it is.
    XLayer* murs = doc.AddLayer("  Murs");
    ASSERT_NE(murs, nullptr);
    EXPECT_EQ(murs->m_strName, "Murs");
    // The existing layer is returned before any dialog, even though the flag asks for one; asked
    // stays at 1.
    EXPECT_EQ(doc.AddLayer("Murs", 0, true), murs);
    EXPECT_EQ(asked, 1);
    // Blanks only make a layer of an empty name: only the question refuses it.
    ASSERT_NE(doc.AddLayer("   "), nullptr);
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Murs", ""}));
}

TEST_F(XCadDocTest, AskAddLayerPutsTheNewLayerSecond) {
    AddLineType("CONTINU");
    Questions questions;
    EXPECT_EQ(doc.AskAddLayer("   "), nullptr);
    // A blank name is turned down before the question, so the user sees nothing.
    EXPECT_TRUE(questions.texts.empty());
    AddLayer("0");
    ASSERT_NE(doc.AskAddLayer(" Bâti"), nullptr);
    ASSERT_EQ(questions.texts.size(), 1u);
    // The question shows the name as typed, hence the two spaces, while the layer itself is stored
    // without the leading one.
    EXPECT_EQ(questions.texts[0], "Voulez-vous ajouter le plan  Bâti?");
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"0", "Bâti"})); // appended: one layer before
    AddLayer("Murs");
    ASSERT_NE(doc.AskAddLayer("Haies"), nullptr);
    // With three layers present the new one goes to index 1, pushing Bâti and Murs down and
    // leaving "0" first.
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"0", "Haies", "Bâti", "Murs"}));
    questions.answer = kIdNo;
    EXPECT_EQ(doc.AskAddLayer("Clôtures"), nullptr);
    EXPECT_EQ(LayerNames().size(), 4u);
}

TEST_F(XCadDocTest, NewStylesGoThroughTheirDialogAndIntoTheDrawing) {
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    // What the dialog writes into the style is kept when it returns true; a false return means the
    // style is not added, as with "Refusé" below.
    doc.m_styleDialog = [](XStyle& style, XCadDoc&) {
        style.m_dHauteur = 2.5;
        return style.m_strName != "Refusé";
    };
    EXPECT_EQ(doc.AddStyle("Refusé"), nullptr);
    XStyle* cotes = doc.AddStyle("  Cotes");
    ASSERT_NE(cotes, nullptr);
    EXPECT_EQ(cotes->m_strName, "Cotes");
    EXPECT_DOUBLE_EQ(cotes->m_dHauteur, 2.5);
    // A known name gives back the existing style, and the count stays at 1.
    EXPECT_EQ(doc.AddStyle("Cotes"), cotes);
    EXPECT_EQ(doc.GetStyleCount(), 1);
    // Adding the style also wrote it to the attached database; no separate write is made here.
    EXPECT_FALSE(doc.m_pDwgDatabase->TextStyleId("Cotes").IsNull());
    Questions questions;
    questions.answer = kIdNo;
    EXPECT_EQ(doc.AskAddStyle("Titres"), nullptr);
    EXPECT_EQ(questions.texts.at(0), "Voulez-vous ajouter le style Titres?");
    questions.answer = kIdYes;
    ASSERT_NE(doc.AskAddStyle("Titres"), nullptr);
    EXPECT_EQ(doc.GetStyleAt(1)->m_strName, "Titres");
}

TEST_F(XCadDocTest, MergeStyleUpdatesTheStyleOfTheNameElseAppends) {
    auto first = std::make_unique<XStyle>();
    first->m_strName = "Cotes";
    XStyle* kept = doc.MergeStyle(std::move(first));
    ASSERT_EQ(doc.GetStyleCount(), 1);
    auto update = std::make_unique<XStyle>();
    update->m_strName = "Cotes";
    update->m_strPolice = "romans.shx";
    update->m_dHauteur = 3;
    update->m_dEpaisseur = 0.8;
    update->m_dInclinaison = 15;
    update->m_nFlags[1] = 0x8;
    // The contents are copied into the style already present and the incoming object is not kept,
    // so pointers to the old style stay valid and see the new values.
    EXPECT_EQ(doc.MergeStyle(std::move(update)), kept);
    EXPECT_EQ(doc.GetStyleCount(), 1);
    EXPECT_EQ(kept->m_strPolice, "romans.shx");
    EXPECT_DOUBLE_EQ(kept->m_dHauteur, 3);
    EXPECT_DOUBLE_EQ(kept->m_dEpaisseur, 0.8);
    EXPECT_DOUBLE_EQ(kept->m_dInclinaison, 15);
    EXPECT_EQ(kept->m_nFlags[1], 0x8);
}
