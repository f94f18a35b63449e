// The GIS values of coded objects carried by an R12 DXF as extended data of
// their drawn entities, and such a DXF read back into GIS objects; and the
// line an alignment's GIS object takes from its drawing at a GIS export.
#include "FakeAppServices.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XSymbole.h"
#include "document/CKestDoc.h"
#include "document/GisFiles.h"
#include "entities/XPoint.h"
#include "entities/XShape.h"
#include "fieldbook/CVisee.h"
#include "gis/XShapeOgr.h"
#include "platform/drawing/Database.h"
#include "settings/CShapeRecord.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Stands in for the user during an export or import: it keeps each message for the test to
// compare, answers yes to every question and drops status texts.
struct Quiet : XGisExchangeServices {
    std::vector<std::string> messages;
    void ShowMessage(const std::string& text, Icon) override { messages.push_back(text); }
    bool AskYesNo(const std::string&) override { return true; }
    void StatusText(const std::string&) override {}
};

constexpr std::uint32_t kFlags = 0x8 | 0x10 | 0x100 | 0x200 | 0x800 | 0x2000 | 0x10000;

// Members are built in the order written and destroyed in reverse, so the document goes before the
// folders and application services it was built on.
struct Site {
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::TempDir dir;
    CKestDoc doc;

    Site() {
        doc.OnNewDocument();
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_nGenererFlags = kFlags | XCode::kOptionGraphicsToDatabase;
        doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
        XEntityDocument::SetCurrent(&doc);
        // The folder name has a dot of its own. The export is expected at Lot2.old/rue.dxf, so
        // only the file name's extension may be replaced, not the text after the first dot of the
        // path.
        fs::create_directories(dir / "Lot2.old");
        doc.SetPathName((dir / "Lot2.old" / "rue.kst").string());
    }
    // The destructor body runs before the members are destroyed, so the current-document pointer
    // is cleared while the document still exists.
    ~Site() { XEntityDocument::SetCurrent(nullptr); }

    // The array takes ownership through Add, so the code is fetched back as its last element. The
    // table named here must be created by the test as well, with the fields it fills.
    CCode& Code(const char* name, std::int16_t kind, const std::string& table, std::int32_t geometry) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        CCode& code = *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
        code.m_strTable = table;
        code.m_nGeometrie = geometry;
        return code;
    }
    // All fields are text, so a value such as "1,5" is kept as typed, with its decimal comma.
    void Table(const std::string& name, std::vector<std::string> fields) {
        CShapeRecordDesc* table = doc.m_shapeDirectory.CreateTable(name);
        for (const std::string& f : fields)
            table->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>(f, kShapeString));
    }
    // Adds an observation and applies its code at once, as the order of the shots decides how a
    // line is joined.
    void Shoot(const std::string& code, double x, double y) {
        auto visee = std::make_unique<CVisee>();
        visee->m_strStation = "S1";
        // The number is taken before the observation is added: the first shot of a document is
        // 100, the second 101. The alignment test expects that 100 in a message.
        visee->m_strPoint = std::to_string(doc.m_arrVisees.GetCount() + 100);
        visee->m_strCode = code;
        visee->m_dXpt = x, visee->m_dYpt = y, visee->m_dZpt = 10;
        doc.AddVisee(visee, -1);
        // GetLast must be the observation just added, so this call has to follow AddVisee
        // directly.
        doc.ApplyObservationCodes(doc.m_arrVisees.GetLast(), nullptr, false);
    }
    // Every coded object of the code gets a GIS object with these values.
    void Values(const std::string& code, const std::vector<std::pair<std::string, std::string>>& values) {
        for (XEntity* e : doc.GetEntityList().Items()) {
            auto* object = dynamic_cast<XCode*>(e);
            if (!object || object->m_strCodeName != code) continue;
            XShape* shape = object->CreateShapeData();
            // A failed assertion leaves this helper only; the calling test goes on. A code that no
            // object carries passes without any check.
            ASSERT_NE(shape, nullptr);
            // Find is dereferenced unchecked, so each name must be a field of the table the code
            // refers to.
            for (const auto& [name, text] : values)
                CShapeRecord::SetValueFromText(*shape->GetRecord()->Find(name), text);
        }
    }
};

// What ezdxf finds in the file: its version, its registered applications,
// and each entity's layer with the extended data it carries.
const char* const kListing = R"(import ezdxf, sys
doc = ezdxf.readfile(sys.argv[1])
print(doc.dxfversion)
print(' '.join(sorted(a.dxf.name for a in doc.appids if a.dxf.name != 'ACAD')))
for e in doc.modelspace():
    if not e.xdata: continue
    parts = []
    for app in sorted(e.xdata.data):
        parts.append(app + '=' + '/'.join(str(v) for c, v in e.xdata.data[app] if c == 1000))
    at = e.dxf.start if e.dxftype() == 'LINE' else e.dxf.insert
    print(e.dxftype(), e.dxf.layer, '%g,%g' % (at[0], at[1]), ' '.join(parts))
)";

} // namespace

// The chain runs from shots to drawn objects, GIS values, the DXF file, a listing by an
// independent reader and an import into a second, empty document.
TEST(GisDxfAttributes, CodedObjectsCarryTheirValuesOnTheirDrawnEntityAndComeBackAsGisObjects) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    Site s;
    s.Table("BATI", {"NATURE", "HAUTEUR"});
    CCode& pt = s.Code("PT", CCode::kPoint, "BATI", 1);
    // The listing expects the point's values on a TEXT entity, so the code must draw its number.
    pt.SetOption(CCode::kDrawNumber, true);
    CCode& mur = s.Code("MUR", CCode::kAlignment, "BATI", 2);
    // The plan becomes the layer of the drawn line, and the import later names its table after
    // that layer, hence the table "0".
    mur.GetDeport(0)->m_strPlan = "0";
    // A parallel line: the wall's second drawn entity.
    auto offset = std::make_unique<CDeport>();
    // The type is a mask with one bit per kind, so the enumerator is shifted and not assigned as
    // it is.
    offset->m_nType = 1u << CDeport::kLigne;
    offset->m_strPlan = "0";
    offset->m_strDeport = "2";
    mur.m_lstDeports.push_back(std::move(offset));
    s.Shoot("PT", 1, 2);
    // The wall runs from (0,20) to (5,20). With an offset of 2 its parallel line starts at (0,22),
    // the point the listing shows for the LINE.
    s.Shoot("MUR.1", 0, 20);
    s.Shoot("MUR.0", 5, 20);
    // The streamed text is evaluated only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(s.app.messages.empty()) << s.app.messages.front();
    s.Values("PT", {{"NATURE", "Borne"}, {"HAUTEUR", "1,5"}});
    // The accent and the euro sign lie outside ASCII; they must come through the file unchanged,
    // both for the Python reader and for the import.
    s.Values("MUR", {{"NATURE", "Bâti"}, {"HAUTEUR", "12,5 €"}});

    Quiet quiet;
    // Twice: the second writing replaces the first one's data.
    ASSERT_TRUE(ExportDxfAttributes(s.doc, quiet));
    ASSERT_TRUE(ExportDxfAttributes(s.doc, quiet));
    const fs::path file = s.dir / "Lot2.old" / "rue.dxf";
    ASSERT_TRUE(fs::exists(file));
    const auto listed = kst::test::RunPython(s.dir.Path(), kListing, "'" + file.string() + "'");
    ASSERT_EQ(listed.status, 0) << listed.output;
    // One application per field, the symbol's on its label, the wall's on
    // its parallel line (2 m off the surveyed one, which carries nothing).
    EXPECT_EQ(listed.output, "AC1009\n"
                             "HAUTEUR NATURE\n"
                             "TEXT 0 2.5,3.5 HAUTEUR=1,5 NATURE=Borne\n"
                             "LINE 0 0,22 HAUTEUR=12,5 € NATURE=Bâti\n");

    // Read back: a line GIS object per entity with values, on a table named
    // after the layer, the entity its member.
    Site back;
    // The second document has no table or code for these values, so the import has to create the
    // table and its two fields itself.
    ASSERT_TRUE(ImportDxfAttributes(back.doc, file.string(), quiet));
    const CShapeRecordDesc* table = back.doc.m_shapeDirectory.Find("0");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->m_arrAttributes.size(), 2u);
    std::vector<const XShape*> shapes;
    // Two objects, not three: the surveyed line carries no data and gives none.
    ASSERT_EQ(CollectTableObjects(shapes, back.doc.GetEntityList().Items(), "0"), 2);
    std::vector<std::string> texts;
    for (const XShape* shape : shapes) {
        EXPECT_EQ(shape->m_nGeometryType, 2);
        EXPECT_EQ(shape->Members().size(), 1u);
        texts.push_back(shape->GetRecord()->Find("NATURE")->m_strText + " " +
                        shape->GetRecord()->Find("HAUTEUR")->m_strText);
    }
    // Sorting makes the check independent of the reading order. Strings compare by byte, so
    // "Borne" comes before "Bâti": the UTF-8 bytes of "â" are greater than "o".
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"Borne 1,5", "Bâti 12,5 €"}));
    EXPECT_TRUE(back.doc.IsModified());
}

TEST(GisDxfAttributes, TheDxfFormIsRefusedInDgnModeAndWithoutASurveyFile) {
    Quiet quiet;
    {
        // The inner block ends this site before the next one is built, so its destructor cannot
        // reset the current document of the other.
        Site s;
        // The DXF is named after the survey file; with an empty path there is no name to derive.
        s.doc.SetPathName("");
        EXPECT_FALSE(ExportDxfAttributes(s.doc, quiet));
    }
    Site s;
    // This site keeps its valid path, so the drawing mode alone accounts for the refusal.
    s.app.dwgMode = false;
    EXPECT_FALSE(ExportDxfAttributes(s.doc, quiet));
    EXPECT_FALSE(fs::exists(s.dir / "Lot2.old" / "rue.dxf"));
    // The import does nothing there, and says it went well.
    EXPECT_TRUE(ImportDxfAttributes(s.doc, (s.dir / "absent.dxf").string(), quiet));
    EXPECT_TRUE(s.app.messages.empty());
}

// One wall with two drawn lines is rebuilt under three masks, and each build must replace the
// members of the one before.
TEST(GisDxfAttributes, AnAlignmentsGisObjectTakesTheLineItsExportMaskPicks) {
    Site s;
    s.Table("MURS", {"NATURE"});
    CCode& mur = s.Code("MUR", CCode::kAlignment, "MURS", 2);
    mur.GetDeport(0)->m_strPlan = "0";
    auto offset = std::make_unique<CDeport>();
    offset->m_nType = 1u << CDeport::kLigne;
    offset->m_strPlan = "0";
    offset->m_strDeport = "2";
    mur.m_lstDeports.push_back(std::move(offset));
    s.Shoot("MUR.1", 0, 20);
    s.Shoot("MUR.0", 5, 20);
    s.Values("MUR", {{"NATURE", "Bâti"}});
    XCode* wall = nullptr;
    for (XEntity* e : s.doc.GetEntityList().Items())
        if (auto* o = dynamic_cast<XAlignement*>(e)) wall = o;
    ASSERT_NE(wall, nullptr);
    // The object belongs to the wall and is shared by all the cases below.
    XShape* data = wall->GetShapeData();
    struct Case {
        std::uint32_t mask;
        std::size_t members;
        double y; // of the line taken
    };
    // Bit 0 the surveyed line, bit 2 the offset 2 m away, bit 5 nothing drawn.
    for (const Case& c : {Case{1, 1, 20}, Case{1u << 2, 1, 22}, Case{1u << 5, 0, 0}}) {
        // The mask sits on the code, not on the wall, and is read at each build, so changing it
        // between builds is enough.
        mur.m_nExportShape = c.mask;
        Quiet quiet;
        BuildMembersFromCodedObject(*data, *wall, &quiet);
        ASSERT_EQ(data->Members().size(), c.members) << c.mask;
        // A mask that matches no drawn line must also remove the member left by the previous case,
        // and must report it.
        if (c.members == 0) {
            // Said, with the observation of its first node.
            EXPECT_EQ(quiet.messages,
                      std::vector<std::string>{"Impossible d'exporter le shape lié à la visée de S1 "
                                               "vers 100. Un seul point est défini"});
            continue;
        }
        EXPECT_TRUE(quiet.messages.empty());
        const auto* line = dynamic_cast<const XPolyline*>(data->Members()[0].get());
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->GetVertexList().size(), 2u);
        // Both ends of the wall have the same y, so the first vertex is enough to tell the
        // surveyed line (20) from the offset one (22).
        EXPECT_NEAR(line->GetVertexList().front()->m_y, c.y, 1e-9) << c.mask;
    }
}

// The displacement wins over the outline's centre, and the centre over the node; the height comes
// from the node in each case.
TEST(GisDxfAttributes, APointObjectsGisPointIsWhereItsSymbolIsDrawnOrAtTheCentreOfItsOutline) {
    Site s;
    s.Table("ARBRES", {"ESSENCE"});
    CCode& arbre = s.Code("ARBRE", CCode::kPoint, "ARBRES", 1);
    auto owned = std::make_unique<XSymbole>(arbre);
    // The raw pointer is taken before the move and stays usable because the document then owns the
    // same object.
    XSymbole* tree = owned.get();
    s.doc.AddEntity(std::move(owned));
    auto node = std::make_unique<CCodeVertex>();
    node->m_dX = 100, node->m_dY = 200, node->m_dZ = 10;
    node->m_nLiaison = 5;
    ASSERT_TRUE(tree->AddVertex(node, 1));
    s.Values("ARBRE", {{"ESSENCE", "chêne"}});
    // Its outline: a square of side 2 whose centre is (111, 211).
    auto* square = new XPolyline();
    for (const auto& [x, y] : {std::pair{110.0, 210.0}, {112.0, 210.0}, {112.0, 212.0}, {110.0, 212.0}})
        square->AddVertex(std::make_unique<XVertex>(x, y, 0));
    square->SetClosed(true);
    // The extents are computed once all the corners are in; earlier they would cover only part of
    // the square.
    square->UpdateExtents();
    tree->AddGraphic(square);
    XShape* data = tree->GetShapeData();
    struct Case {
        const char* what;
        bool centre;
        double dx, dy;
        double x, y;
    };
    // In the last case the centre option is still on, yet the result is the node plus the
    // displacement: 100 + 3 = 103 and 200 - 4 = 196.
    for (const Case& c : {Case{"on its node", false, 0, 0, 100, 200},
                          Case{"at the centre of its outline", true, 0, 0, 111, 211},
                          Case{"where its symbol is moved to", true, 3, -4, 103, 196}}) {
        arbre.SetOption(28, c.centre);
        // Set in each case, also to zero, so that no case depends on what the one before left.
        tree->SetSymbolDisplacement(c.dx, c.dy);
        BuildMembersFromCodedObject(*data, *tree);
        ASSERT_EQ(data->Members().size(), 1u) << c.what;
        const auto* p = dynamic_cast<const XPoint*>(data->Members()[0].get());
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_NEAR(p->m_x, c.x, 1e-9) << c.what;
        EXPECT_NEAR(p->m_y, c.y, 1e-9) << c.what;
        // The outline's vertices have height 0, so 10 shows that the height is the node's even
        // when x and y come from the outline.
        EXPECT_NEAR(p->m_z, 10, 1e-9) << c.what;
    }
}
