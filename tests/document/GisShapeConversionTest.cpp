// GIS objects turned into coded objects: alignments through the vertices of
// lines and polygons, symbols at points, the observations found or made at
// each place, the record handed to the coded object, the refusals, and the
// import rules run one after the other with their report.
#include "FakeAppServices.h"
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/CShapeToObjectRule.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "document/CKestDoc.h"
#include "document/GisFiles.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XShape.h"
#include "fieldbook/CVisee.h"
#include "settings/CShapeRecord.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Converts GIS objects in a live document with faked application services, then checks the
// drawing, the observations, the code's own fields and the messages. The fixture prepares two
// tables, a line code and a symbol code; its helpers put objects and observations into the
// document and read the results back out. Tests steer a conversion through app.answer and
// app.onProgress, and learn what it asked or showed from app.messages and app.progress. Those
// lists grow through a test, so one that counts the messages of a later call clears them first.
struct Pt {
    double x, y, z;
};

class GisShapeConversion : public ::testing::Test {
protected:
    GisShapeConversion() {
        app.currentDoc = &doc;
        // 6 is Yes in a message box and 7 is No. Yes is the default here, so a test only sets the
        // answer when it wants a refusal or goes back to Yes.
        app.answer = 6;
        doc.OnNewDocument();
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        // The report goes into the test's own temporary directory, where Report() reads it back.
        doc.m_szReportFile = (dir.Path() / "site.log").string();
        auto block = std::make_unique<XBlock>();
        block->m_name = "ARBRE";
        // The extents are given as x1, y1, x2, y2, z1, z2, so this line runs from (0, 0) to (2, 1)
        // and the block measures 2 by 1.
        XEntityExtents ends{0, 0, 2, 1, 0, 0};
        block->AddEntity(new XLine(ends, 0), doc.FindLayerByName("0"));
        if (XBlock* kept = doc.AdoptBlock(std::move(block))) kept->UpdateExtents();
        // Both tables have the same two text fields. The second lets a test start with a code tied
        // to GAZ and see it move to EAU.
        for (const char* name : {"EAU", "GAZ"}) {
            CShapeRecordDesc* table = doc.m_shapeDirectory.CreateTable(name);
            for (const char* field : {"NATURE", "ETAT"})
                table->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>(field, kShapeString));
        }
        Add("BORD", CCode::kAlignment);
        CCode& regard = Add("REGARD", CCode::kSymbol);
        regard.GetDeport(0)->m_strBlock = "ARBRE";
        // The two reference points match the block's width of 2 along x and its height of 1 along
        // y, so they must change together with the line drawn in ARBRE.
        regard.GetDeport(0)->m_ptRef[1] = {2, 0, 0};
        regard.GetDeport(0)->m_ptRef[2] = {0, 1, 0};
    }

    // Adds a code whose first offset draws on layer "0". The pointer has been moved into the
    // array, so the code is fetched back as the last element before it is completed.
    CCode& Add(const char* name, std::int16_t kind) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        CCode& code = *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
        code.GetDeport(0)->m_strPlan = "0";
        return code;
    }

    // A GIS object of the table with one polyline through the points, or
    // with point members for a point type.
    XShape* Shape(const char* table, std::vector<std::string> values, std::int32_t type,
                  std::vector<Pt> points) {
        // Values are written as "FIELD:value", and the table must already be in the directory
        // because Find's result is dereferenced unchecked. The document takes ownership at the
        // end. A converted object leaves the drawing, so the returned pointer serves only until
        // its conversion succeeds.
        auto shape = std::make_unique<XShape>();
        shape->m_nGeometryType = type;
        shape->CreateRecord(*doc.m_shapeDirectory.Find(table)).ApplyFieldValues(values);
        if (type == 1) {
            // Only type 1 gets point members. Other types, the collection type 7 included, receive
            // a single polyline, and an empty point list gives an object without members.
            for (const Pt& p : points)
                shape->AddMember(new XPoint(XEntityExtents{p.x, p.y, p.x, p.y, p.z, p.z}, p.z));
        } else if (!points.empty()) {
            auto* line = new XPolyline();
            for (const Pt& p : points)
                line->AddVertex(std::make_unique<XVertex>(p.x, p.y, p.z));
            line->UpdateExtents();
            shape->AddMember(line);
        }
        XShape* raw = shape.get();
        doc.AddEntity(std::move(shape));
        return raw;
    }

    CVisee* Observation(const char* name, double x, double y, double z) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        // The flags declare both the position and the height as known, on top of whatever flags a
        // new observation already has.
        v->m_nFlags |= CVisee::kKnownXY | CVisee::kKnownZ;
        CVisee* kept = nullptr;
        // The current count as position appends the observation. The pointer to use afterwards is
        // the one handed back in kept, not v.
        doc.AddVisee(v, doc.m_arrVisees.GetCount(), 0, &kept);
        return kept;
    }

    // Collects the entities of one class in the order of the entity list. Tests rely on that order
    // when they take back() or index 1 as the newest object.
    template <class T> std::vector<T*> Objects() const {
        std::vector<T*> found;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* t = dynamic_cast<T*>(e)) found.push_back(t);
        return found;
    }

    std::vector<std::string> NodeCodes(const XCode& object) const {
        std::vector<std::string> codes;
        // A node without an observation shows as "?", so a missing link appears as a difference in
        // the compared list instead of a crash.
        for (const auto& node : object.m_vertices)
            codes.push_back(node->GetVisee() ? node->GetVisee()->m_strCode : "?");
        return codes;
    }

    std::string Report() const {
        // Binary mode keeps the "\r\n" line ends as written, which the expected report text spells
        // out.
        std::ifstream in(doc.m_szReportFile, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Members are destroyed in reverse order: the document goes first, while the services that
    // point to it, the isolated folders and the temporary directory still exist. Keep doc last.
    kst::test::TempDir dir;
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(GisShapeConversion, ALineBecomesAnAlignmentOnObservationsFoundOrMadeAndTakesItsRecord) {
    CVisee* existing = Observation("100", 0, 0, 5);
    CCode& bord = *doc.FindCode("BORD");
    // The code starts tied to GAZ with one use counted, so the end of the test can check that the
    // count drops from 1 to 0 there and rises from 0 to 1 on EAU.
    bord.m_strTable = "GAZ";
    bord.m_nGeometrie = 2;
    doc.m_shapeDirectory.Find("GAZ")->m_nUseCount = 1;
    // The first vertex lies 0.00005 from observation 100 at the same height, inside the 0.0001
    // tolerance. The two others have nothing near them, so two observations are made and the total
    // becomes 3.
    XShape* pipe = Shape("EAU", {"NATURE:FONTE", "ETAT:NEUF"}, 2, {{0.00005, 0, 5}, {10, 0, 6}, {10, 10, 7}});

    ASSERT_TRUE(ConvertShapesToCodedObjects(doc, bord, {pipe}, true));
    EXPECT_EQ(app.messages.front(),
              "Voulez-vous associer la table SIG EAU au code BORD et générer l'ensemble des "
              "objets topographiques correspondants?");
    EXPECT_TRUE(Objects<XShape>().empty()) << "the GIS object left the drawing";
    const std::vector<XAlignement*> lines = Objects<XAlignement>();
    ASSERT_EQ(lines.size(), 1u);
    const XAlignement& line = *lines.front();
    ASSERT_EQ(line.GetNodeCount(), 3);
    EXPECT_EQ(line.m_vertices[0]->GetVisee(), existing) << "within 0.0001 of an observation: it is used";
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 3);
    // The number after the dot is the node's link: 1 carries the line on to the next node, 0 ends
    // it at the last one.
    EXPECT_EQ(NodeCodes(line), (std::vector<std::string>{"BORD.1", "BORD.1", "BORD.0"}));
    EXPECT_EQ(line.m_vertices[2]->m_nLiaison, 0);
    EXPECT_DOUBLE_EQ(line.m_vertices[2]->m_dZ, 7);
    ASSERT_NE(line.GetShapeData(), nullptr);
    const CShapeRecord* record = line.GetShapeData()->GetRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_strTable, "EAU");
    EXPECT_EQ(record->Find("NATURE")->m_strText, "FONTE");
    EXPECT_EQ(record->Find("ETAT")->m_strText, "NEUF");
    ASSERT_FALSE(line.GetGraphics().empty());
    const auto* axis = dynamic_cast<const XPolyline*>(line.GetGraphics().front());
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->GetVertexList().size(), 3u);

    // The code moved from its table to the objects'.
    EXPECT_EQ(bord.m_strTable, "EAU");
    EXPECT_EQ(bord.m_nGeometrie, 2);
    // The code's field list is rebuilt from the fields of EAU, in table order, as names followed
    // by a colon with no value.
    EXPECT_EQ(bord.m_arrChamps, (std::vector<std::string>{"NATURE:", "ETAT:"}));
    EXPECT_EQ(doc.m_shapeDirectory.Find("GAZ")->m_nUseCount, 0);
    EXPECT_EQ(doc.m_shapeDirectory.Find("EAU")->m_nUseCount, 1);
    EXPECT_TRUE(doc.m_bCodificationModified);
    EXPECT_EQ(app.progress.front(), "0 ShapeFile EAU");
}

TEST_F(GisShapeConversion, APolygonClosesOnItsFirstNodeAndHeightsDecideForThreeDimensionalLines) {
    CCode& bord = *doc.FindCode("BORD");
    struct Case {
        std::int32_t type;
        const char* last;
        int observations; // made for the four corners
    };
    const Case cases[] = {
        {3, "BORD.3", 3}, {int(0x80000003u), "BORD.3", 4}, {2, "BORD.0", 3}, {3002, "BORD.0", 4}};
    double x = 0;
    for (const Case& c : cases) {
        // Moving 100 along x for each case keeps the 20 m plots apart, so no corner can pick up an
        // observation left by an earlier case.
        x += 100;
        Observation(std::to_string(int(x)).c_str(), x, 0, 50);
        // Counted after the observation at height 50 is added, so the difference holds only what
        // the conversion made. Types 3 and 2 ignore the height and reuse it, 4 - 1 = 3; the two
        // others compare heights and make all 4.
        const int before = int(doc.m_arrVisees.GetCount());
        XShape* plot = Shape("EAU", {"NATURE:PARCELLE"}, c.type,
                             {{x, 0, 1}, {x + 20, 0, 1}, {x + 20, 20, 1}, {x, 20, 1}});
        ASSERT_TRUE(ConvertShapesToCodedObjects(doc, bord, {plot}, false)) << c.type;
        const XAlignement& line = *Objects<XAlignement>().back();
        EXPECT_EQ(NodeCodes(line).back(), c.last) << c.type;
        EXPECT_EQ(int(doc.m_arrVisees.GetCount()) - before, c.observations)
            << c.type << ": the first corner lies 49 m under the observation there";
    }
    EXPECT_TRUE(app.messages.empty()) << "nothing asked without ask";
}

TEST_F(GisShapeConversion, APointBecomesASymbolAndTheDuplicateSwitchMakesANewObservation) {
    CVisee* existing = Observation("100", 5, 5, 2);
    CCode& regard = *doc.FindCode("REGARD");
    // The point lies at height 0 and the observation at height 2, yet the observation is used: for
    // this plain point type only x and y have to agree.
    XShape* manhole = Shape("EAU", {"NATURE:REGARD"}, 1, {{5, 5, 0}});
    ASSERT_TRUE(ConvertShapesToCodedObjects(doc, regard, {manhole}, false));
    std::vector<XSymbole*> symbols = Objects<XSymbole>();
    ASSERT_EQ(symbols.size(), 1u);
    ASSERT_EQ(symbols[0]->GetNodeCount(), 1);
    EXPECT_EQ(symbols[0]->m_vertices[0]->GetVisee(), existing);
    // The reused observation receives the code itself, with link 5 instead of the 0 seen below.
    EXPECT_EQ(existing->m_strCode, "REGARD.5");
    EXPECT_EQ(symbols[0]->m_vertices[0]->m_nLiaison, 5);
    EXPECT_EQ(symbols[0]->GetShapeData()->GetRecord()->Find("NATURE")->m_strText, "REGARD");
    bool drawn = false;
    for (XEntity* g : symbols[0]->GetGraphics())
        drawn = drawn || dynamic_cast<XInsert*>(g);
    EXPECT_TRUE(drawn) << "the symbol shows its block at once";

    // With duplication on and the code's kPonctuel option set, a point 0.00002 away still finds
    // the observation but gets one of its own. It copies the place found, x = 5 and z = 2, not the
    // 5.00002 and 0 of the GIS point.
    app.options.m_bDupliquerVisee = 1;
    regard.SetOption(CCode::kPonctuel, true);
    XShape* second = Shape("EAU", {"NATURE:REGARD"}, 1, {{5.00002, 5, 0}});
    ASSERT_TRUE(ConvertShapesToCodedObjects(doc, regard, {second}, false));
    symbols = Objects<XSymbole>();
    ASSERT_EQ(symbols.size(), 2u);
    CVisee* made = symbols[1]->m_vertices[0]->GetVisee();
    ASSERT_NE(made, existing);
    EXPECT_DOUBLE_EQ(made->m_dXpt, 5) << "at the existing observation's place";
    EXPECT_DOUBLE_EQ(made->m_dZpt, 2);
    EXPECT_EQ(made->m_strCode, "REGARD.0");
    EXPECT_EQ(symbols[1]->m_vertices[0]->m_nLiaison, 0);
}

TEST_F(GisShapeConversion, RefusalsChangeNothingAndAnObjectThatCannotBeConvertedAsksWhetherToGoOn) {
    CCode& bord = *doc.FindCode("BORD");
    XShape* pipe = Shape("EAU", {"NATURE:FONTE"}, 2, {{0, 0, 0}, {1, 1, 0}});

    // The parameter check comes before the question: although ask is true, the refusal is the only
    // message.
    bord.m_nNbParam = 1;
    EXPECT_FALSE(ConvertShapesToCodedObjects(doc, bord, {pipe}, true));
    EXPECT_EQ(app.messages, (std::vector<std::string>{"Vous devez choisir un code qui n'a pas de paramètres "
                                                      "obligatoires, aucune association réalisée"}));
    bord.m_nNbParam = 0;
    app.answer = 7;
    EXPECT_FALSE(ConvertShapesToCodedObjects(doc, bord, {pipe}, true)) << "No to the question";
    EXPECT_FALSE(ConvertShapesToCodedObjects(doc, bord, {}, false));
    // This object has no record, hence no table. Placed first, it has the whole call refused, even
    // though the pipe behind it can be converted.
    XShape bare;
    EXPECT_FALSE(ConvertShapesToCodedObjects(doc, bord, {&bare, pipe}, false));
    EXPECT_EQ(bord.m_strTable, "");
    EXPECT_TRUE(Objects<XAlignement>().empty());
    EXPECT_EQ(Objects<XShape>().size(), 1u);

    // A collection, a line with one vertex and a point for a line code
    // cannot be converted: No after the first stops the loop.
    XShape* collection = Shape("EAU", {"NATURE:A"}, 7, {{0, 0, 0}, {2, 2, 0}});
    XShape* lone = Shape("EAU", {"NATURE:B"}, 2, {{3, 3, 0}});
    app.messages.clear();
    app.answer = 7;
    // The result is true although nothing was converted: it tells that the run was started, not
    // that objects were made.
    EXPECT_TRUE(ConvertShapesToCodedObjects(doc, bord, {collection, lone, pipe}, false));
    EXPECT_EQ(app.messages, (std::vector<std::string>{"Erreur d'affectation. Voulez-vous continuer?"}));
    EXPECT_TRUE(Objects<XAlignement>().empty());
    app.messages.clear();
    app.answer = 6;
    XShape* point = Shape("EAU", {"NATURE:C"}, 1, {{4, 4, 0}});
    EXPECT_TRUE(ConvertShapesToCodedObjects(doc, bord, {collection, lone, point, pipe}, false));
    // Three objects fail and each failure asks once, so three Yes answers lead to the pipe, the
    // only one of the four to leave the drawing.
    EXPECT_EQ(app.messages.size(), 3u);
    EXPECT_EQ(Objects<XAlignement>().size(), 1u) << "Yes goes on to the pipe";
    EXPECT_EQ(Objects<XShape>().size(), 3u) << "the objects not converted stay";
}

TEST_F(GisShapeConversion, TheCodeTakesTheGeometryOfItsOwnTableAndATableOutsideTheDirectoryIsRefused) {
    CCode& bord = *doc.FindCode("BORD");
    bord.m_strTable = "EAU";
    // The table already matches, so only the geometry is left to settle: it goes from 0 to the
    // object's type 2.
    bord.m_nGeometrie = 0;
    XShape* pipe = Shape("EAU", {"NATURE:FONTE"}, 2, {{0, 0, 0}, {1, 1, 0}});
    ASSERT_TRUE(ConvertShapesToCodedObjects(doc, bord, {pipe}, false));
    EXPECT_EQ(bord.m_nGeometrie, 2);
    ASSERT_EQ(Objects<XAlignement>().size(), 1u);
    ASSERT_NE(Objects<XAlignement>().front()->GetShapeData(), nullptr);
    EXPECT_EQ(Objects<XAlignement>().front()->GetShapeData()->GetRecord()->Find("NATURE")->m_strText,
              "FONTE");

    // This table is never put into the document's directory, and its object is never added to the
    // drawing; the test owns both. The refusal must leave the code on EAU.
    CShapeRecordDesc loose("SANS");
    loose.m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("NATURE", kShapeString));
    auto stray = std::make_unique<XShape>();
    stray->m_nGeometryType = 2;
    stray->CreateRecord(loose);
    EXPECT_FALSE(ConvertShapesToCodedObjects(doc, bord, {stray.get()}, false));
    EXPECT_EQ(bord.m_strTable, "EAU");
}

TEST_F(GisShapeConversion, ACancelledProgressStopsBeforeTheNextObject) {
    CCode& bord = *doc.FindCode("BORD");
    XShape* a = Shape("EAU", {"NATURE:A"}, 2, {{0, 0, 0}, {1, 0, 0}});
    XShape* b = Shape("EAU", {"NATURE:B"}, 2, {{0, 5, 0}, {1, 5, 0}});
    // The first progress text leaves one entry and lets the run go on; the second, at 50 for one
    // object of two, makes two entries and cancels. The first object stays converted and the call
    // still returns true.
    app.onProgress = [this] { app.cancelled = app.progress.size() > 1; };
    EXPECT_TRUE(ConvertShapesToCodedObjects(doc, bord, {a, b}, false));
    EXPECT_EQ(Objects<XAlignement>().size(), 1u);
    EXPECT_EQ(app.progress, (std::vector<std::string>{"0 ShapeFile EAU", "50 ShapeFile EAU"}));
}

TEST_F(GisShapeConversion, TheRulesRunInOrderWithTheirReport) {
    EXPECT_TRUE(ApplyShapeToObjectRules(doc, false)) << "no rules";
    Shape("EAU", {"NATURE:BORNE", "ETAT:NEUF"}, 2, {{0, 0, 0}, {5, 0, 0}});
    Shape("EAU", {"NATURE:BORNE", "ETAT:VIEUX"}, 2, {{0, 5, 0}, {5, 5, 0}});
    Shape("EAU", {"NATURE:REGARD"}, 1, {{9, 9, 0}});
    const auto rule = [](const char* table, const char* condition, const char* code) {
        CShapeToObjectRule r;
        // The rule's table name goes into m_strLayer; an empty condition sets no limit on the
        // field values.
        r.m_strLayer = table;
        r.m_strCondition = condition;
        r.m_strCode = code;
        return r;
    };
    // Order matters: the second rule's condition also fits the NEUF object, which the first rule
    // has already converted by then. Only the VIEUX object is left for VANNE.
    AddShapeToObjectRule(doc, rule("EAU", "NATURE=BORNE & ETAT=NEUF", "BORD"));
    AddShapeToObjectRule(doc, rule("EAU", "NATURE=BORNE", "VANNE"));
    AddShapeToObjectRule(doc, rule("GAZ", "", "BORD"));
    AddShapeToObjectRule(doc, rule("EAU", "NATURE=REGARD", "REGARD"));

    // An unknown code makes the overall result false but does not stop the run: the REGARD rule
    // after it still makes its symbol.
    EXPECT_FALSE(ApplyShapeToObjectRules(doc, true)) << "VANNE is not in the codification";
    EXPECT_EQ(Objects<XAlignement>().size(), 1u);
    EXPECT_EQ(Objects<XSymbole>().size(), 1u);
    EXPECT_EQ(Objects<XShape>().size(), 1u) << "ETAT=VIEUX stays";
    // The GAZ rule finds no object and leaves no line, while the unknown code is reported in its
    // place between the two conversions.
    EXPECT_EQ(Report(),
              "\r\nAffectation de données SIG\r\n"
              "Affectation de 1 méta-donnée(s) sur table EAU: code BORD\r\n"
              "Régle d'affectation sur table EAU: le code VANNE n'est pas défini en bibliothèque\r\n"
              "Affectation de 1 méta-donnée(s) sur table EAU: code REGARD\r\n");
    EXPECT_EQ(app.messages.size(), 2u) << "one question per rule that converts";
}

} // namespace
