// GIS files read into the document and its tables written out: what is
// collected of a table, which lists are refused, and files read one after
// the other up to the first that cannot be read.
#include "FakeAppServices.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCodePoint.h"
#include "document/CKestDoc.h"
#include "document/GisFiles.h"
#include "fieldbook/CVisee.h"
#include "entities/XPoint.h"
#include "entities/XShape.h"
#include "gis/XShapeOgr.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Records messages for the checks and answers yes to each question, so no export or import waits
// for a user.
struct Services : XGisExchangeServices {
    std::vector<std::string> messages;
    void ShowMessage(const std::string& text, Icon) override { messages.push_back(text); }
    bool AskYesNo(const std::string&) override { return true; }
    void StatusText(const std::string&) override {}
};

// The process number in the name keeps test programs running side by side apart. Within one
// process two of these would share a folder, and the second would empty it, so only one may exist
// at a time.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("kst-gisfiles-" + std::to_string(::getpid()));
    TempDir() {
        // Removes what an earlier run with the same process number may have left; a test below
        // requires the folder to be empty.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Looks the format up by driver name. If it is not there a default format is returned, and the
// failure then shows in the export that uses it.
XOgrFormat Shapefile() {
    for (const XOgrFormat& f : BuildShapeFormats(false))
        if (f.m_driver == "ESRI Shapefile") return f;
    return {};
}

// A document with one table, EAU, holding one text field, and one point code, REGARD, linked to
// that table. Objects can thus reach the table in two ways: by their own record, or through their
// code.
struct Survey {
    CKestDoc doc;
    // A plain pointer to a table the document's directory holds; it is valid only while the
    // document lives.
    CShapeRecordDesc* eau = nullptr;
    Survey() {
        doc.OnNewDocument();
        eau = doc.m_shapeDirectory.CreateTable("EAU");
        eau->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("MATIERE", kShapeString));
        eau->m_arrAttributes.back()->m_nWidth = 20;
        doc.m_arrCodes.Add(std::make_unique<CCode>("REGARD", CCode::kPoint, &doc));
        CCode& code = *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
        code.m_strTable = "EAU";
        code.m_nGeometrie = 1;
    }
    // Adds a free-standing line object from (x,0) to (x+5,5). The record is created on the table
    // before the values are applied, as these are matched to fields by the name before the colon.
    XShape* AddPipe(const std::string& matiere, double x) {
        auto shape = std::make_unique<XShape>();
        shape->m_nGeometryType = 2;
        shape->CreateRecord(*eau).ApplyFieldValues({"MATIERE:" + matiere});
        auto* line = new XPolyline();
        line->AddVertex(std::make_unique<XVertex>(x, 0, 0));
        line->AddVertex(std::make_unique<XVertex>(x + 5, 5, 0));
        line->UpdateExtents();
        shape->AddMember(line);
        // Taken before the move, after which the unique_ptr is empty and the document owns the
        // object.
        XShape* raw = shape.get();
        doc.AddEntity(std::move(shape));
        return raw;
    }
    // The object names its code, which the constructor has already put in the document. It has no
    // GIS object yet: a test that needs one calls CreateShapeData.
    XCodePoint* AddManhole() {
        auto coded = std::make_unique<XCodePoint>("REGARD");
        XCodePoint* raw = coded.get();
        doc.AddEntity(std::move(coded));
        return raw;
    }
    int Shapes(const std::string& table) const {
        std::vector<const XShape*> list;
        return CollectTableObjects(list, doc.GetEntityList().Items(), table);
    }
};

} // namespace

// The filter is a pointer, and null differs from an empty list: null admits every code, an empty
// list none.
TEST(GisFiles, CodedObjectsJoinTheirTableWhenAskedAndAdmittedByTheCodeFilter) {
    Survey s;
    XShape* pipe = s.AddPipe("fonte", 0);
    XCodePoint* manhole = s.AddManhole();
    // Without this the manhole would have no GIS object to collect.
    ASSERT_NE(manhole->CreateShapeData(), nullptr);
    const std::vector<XEntity*> entities = s.doc.GetEntityList().Items();
    const std::vector<std::string> regard{"REGARD"}, other{"VANNE"}, empty;
    struct Case {
        bool coded;
        const std::vector<std::string>* filter;
        std::vector<const XShape*> expected;
    };
    for (const Case& c : {Case{false, nullptr, {pipe}}, Case{true, nullptr, {pipe, manhole->GetShapeData()}},
                          Case{true, &regard, {pipe, manhole->GetShapeData()}}, Case{true, &other, {pipe}},
                          Case{true, &empty, {pipe}}}) {
        std::vector<const XShape*> list;
        EXPECT_EQ(CollectTableObjects(list, entities, "EAU", c.coded, c.filter), int(c.expected.size()));
        // The vectors are compared in order, so the result must follow the document's entity list:
        // the pipe first, then the manhole.
        EXPECT_EQ(list, c.expected);
    }
    std::vector<const XShape*> list;
    EXPECT_EQ(CollectTableObjects(list, entities, "GAZ", true), 0);
}

// Three refusals come first: no objects, a table name the document does not know, and an object
// without a record. Then the same call with a real pipe succeeds.
TEST(GisFiles, ATableIsRefusedWithoutObjectsOrUnknownAndWrittenOtherwise) {
    Survey s;
    const XShape* pipe = s.AddPipe("fonte", 0);
    TempDir dir;
    Services services;
    const std::string folder = dir.path.string();
    EXPECT_FALSE(ExportShapeTable(s.doc, Shapefile(), folder, "EAU", "EAU", {}, 0, services));
    EXPECT_FALSE(ExportShapeTable(s.doc, Shapefile(), folder, "GAZ", "GAZ", {pipe}, 0, services));
    const XShape bare;
    EXPECT_FALSE(ExportShapeTable(s.doc, Shapefile(), folder, "EAU", "EAU", {&bare}, 0, services));
    // A refusal must come before any file is created.
    EXPECT_TRUE(fs::is_empty(dir.path));
    // Starts at -1 so that the 0 checked below can only have been written by the export.
    int failed = -1;
    EXPECT_TRUE(ExportShapeTable(s.doc, Shapefile(), folder, "EAU", "EAU", {pipe}, 2154, services, &failed));
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(fs::exists(dir.path / "EAU.shp"));
}

// The list is a good file, a DXF, a broken file and the good file again; reading stops at the
// third and keeps what came before.
TEST(GisFiles, FilesReadBeforeOneThatCannotBeOpenedStayImported) {
    Survey source;
    source.AddPipe("fonte", 0);
    source.AddPipe("pvc", 10);
    TempDir dir;
    Services services;
    std::vector<const XShape*> pipes;
    CollectTableObjects(pipes, source.doc.GetEntityList().Items(), "EAU");
    // The layer is called RESEAU while the table is EAU, so the import can be seen to name its
    // table after the file's layer.
    ASSERT_TRUE(ExportShapeTable(source.doc, Shapefile(), dir.path.string(), "RESEAU", "EAU", pipes, 0, services));
    // A shapefile cut short: only part of its header is left.
    const fs::path broken = dir.path / "broken.shp";
    {
        std::ifstream in(dir.path / "RESEAU.shp", std::ios::binary);
        // A shapefile header takes 100 bytes, so 40 cannot make a complete one.
        std::string bytes(40, '\0');
        in.read(bytes.data(), 40);
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the import opens the file.
        std::ofstream(broken, std::ios::binary) << bytes;
    }
    Survey target;
    int dxf = -1;
    // plan.dxf does not exist on disk: DXF files are only counted here, not opened, so it causes
    // no error. The last entry is never reached; had it been, the table would hold four objects
    // and not two.
    EXPECT_FALSE(ImportShapeFiles(target.doc,
                                  {(dir.path / "RESEAU.shp").string(), (dir.path / "plan.dxf").string(),
                                   broken.string(), (dir.path / "RESEAU.shp").string()},
                                  services, &dxf));
    EXPECT_EQ(dxf, 1);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].find("Impossible d'ouvrir le fichier"), std::string::npos);
    EXPECT_NE(services.messages[0].find("broken.shp"), std::string::npos);
    // The first file's two objects, on a table named after its layer.
    EXPECT_EQ(target.Shapes("RESEAU"), 2);
    ASSERT_NE(target.doc.m_shapeDirectory.Find("RESEAU"), nullptr);
    EXPECT_TRUE(target.doc.IsModified());
}

// The geometry type decides how many nodes become points: type 1 takes the first, type 4 all of
// them and type 0 none.
TEST(GisFiles, ACodedObjectsGisObjectTakesItsPointsFromTheNodesAtExport) {
    Survey s;
    XCodePoint* manhole = s.AddManhole();
    XShape* data = manhole->CreateShapeData();
    ASSERT_NE(data, nullptr);
    for (int i = 0; i < 2; ++i) {
        auto node = std::make_unique<CCodeVertex>();
        node->m_dX = 100 + i;
        node->m_dY = 200;
        node->m_dZ = 3;
        ASSERT_TRUE(manhole->AddVertex(node, 1));
    }
    ASSERT_EQ(manhole->GetNodeCount(), 2);
    struct Case {
        std::int32_t geometry;
        std::size_t points;
    };
    for (const Case& c : {Case{1, 1}, Case{4, 2}, Case{0, 0}}) {
        // The same object is rebuilt each time, so going from two points to none shows that old
        // members are dropped.
        data->m_nGeometryType = c.geometry;
        BuildMembersFromCodedObject(*data, *manhole);
        ASSERT_EQ(data->Members().size(), c.points) << c.geometry;
        for (std::size_t i = 0; i < c.points; ++i) {
            const auto* p = dynamic_cast<const XPoint*>(data->Members()[i].get());
            ASSERT_NE(p, nullptr);
            // The nodes lie at x = 100 and 101, so this also checks that the points keep the order
            // of the nodes.
            EXPECT_DOUBLE_EQ(p->m_x, 100.0 + double(i));
            EXPECT_DOUBLE_EQ(p->m_z, 3);
        }
    }
    // A GIS object that is not the coded object's own is left alone.
    XShape* pipe = s.AddPipe("fonte", 0);
    BuildMembersFromCodedObject(*pipe, *manhole);
    EXPECT_EQ(pipe->Members().size(), 1u);

    // The export rebuilds the members before writing.
    data->m_nGeometryType = 1;
    // The members are emptied on purpose: the single one found after the export can then only come
    // from the export itself. One is right for type 1, although the manhole has two nodes.
    data->ClearMembers();
    TempDir dir;
    Services services;
    std::vector<const XShape*> list;
    ASSERT_EQ(CollectTableObjects(list, s.doc.GetEntityList().Items(), "EAU", true), 2);
    // Only the manhole is written, since a shapefile holds a single kind of geometry and the pipe
    // is a line.
    std::vector<const XShape*> manholes{data};
    int failed = -1;
    EXPECT_TRUE(ExportShapeTable(s.doc, Shapefile(), dir.path.string(), "REGARDS", "EAU", manholes, 0, services,
                                 &failed));
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(data->Members().size(), 1u);
}

// Three objects cover the combinations that matter: both terms true, only the first, and only the
// second.
TEST(GisFiles, RulesAreAddedOnceAndSelectTheObjectsHoldingEveryTerm) {
    Survey s;
    // The field must exist before the objects are made, because the helper below dereferences the
    // result of Find on their new records.
    s.eau->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("ETAT", kShapeString));
    auto add = [&s](const std::string& matiere, const std::string& etat) {
        XShape* shape = s.AddPipe(matiere, 0);
        CShapeRecord::SetValueFromText(*shape->GetRecord()->Find("ETAT"), etat);
        return shape;
    };
    XShape* both = add("BORNE", "NEUF");
    add("BORNE", "ANCIEN");
    add("REGARD", "NEUF");
    CShapeToObjectRule rule;
    rule.m_strLayer = "EAU";
    rule.m_strCondition = "MATIERE=BORNE & ETAT=NEUF";
    rule.m_strCode = "REGARD";
    EXPECT_TRUE(AddShapeToObjectRule(s.doc, rule));
    // Adding an equal rule again still returns true; only the count shows that nothing was stored.
    // A different code alone is enough to make it a new rule.
    EXPECT_TRUE(AddShapeToObjectRule(s.doc, rule));
    EXPECT_EQ(s.doc.m_arrShapeRules.GetCount(), 1);
    rule.m_strCode = "VANNE";
    AddShapeToObjectRule(s.doc, rule);
    EXPECT_EQ(s.doc.m_arrShapeRules.GetCount(), 2);

    std::vector<XShape*> out;
    CollectRuleShapes(s.doc, out, rule);
    EXPECT_EQ(out, std::vector<XShape*>{both});
    // An empty condition sets no limit, so all three objects of the layer match. The list is
    // replaced, not extended, or it would now hold four.
    rule.m_strCondition = "";
    CollectRuleShapes(s.doc, out, rule);
    EXPECT_EQ(out.size(), 3u);
    // Two objects in the document satisfy ETAT=NEUF, but only those in the given list are
    // considered, which leaves one.
    const std::vector<XShape*> some{both};
    rule.m_strCondition = "ETAT=NEUF";
    CollectRuleShapes(s.doc, out, rule, &some);
    EXPECT_EQ(out, some);
    rule.m_strLayer = "GAZ";
    CollectRuleShapes(s.doc, out, rule);
    // The list held one object before this call, so an unknown layer must still clear it.
    EXPECT_TRUE(out.empty());
}

// Names and values are parallel lists that the call may extend, so that they cover every field of
// the table found.
TEST(GisFiles, ALayersExtendedDataFindsOrMakesItsTextTable) {
    Survey s;
    XShape* pipe = s.AddPipe("fonte", 0);
    Services services;
    std::vector<std::string> names{"NATURE", "HAUTEUR"}, values{"Bâti", "12,5"};
    // A new table: one text field per name.
    CShapeRecordDesc* bati = AddTextTable(s.doc, "  BATI ", names, values, services);
    ASSERT_NE(bati, nullptr);
    // The spaces around the layer name are trimmed before the table is looked up or created.
    EXPECT_EQ(bati->m_strName, "BATI");
    ASSERT_EQ(bati->m_arrAttributes.size(), 2u);
    EXPECT_EQ(bati->m_arrAttributes[1]->m_nFieldType, kShapeString);
    EXPECT_EQ(bati->m_arrAttributes[1]->m_nWidth, 255);
    // An existing table: it gains the new name, the lists gain its field.
    names = {"DIAM"};
    values = {"200"};
    ASSERT_EQ(AddTextTable(s.doc, "EAU", names, values, services), s.eau);
    EXPECT_NE(s.eau->FindField("DIAM"), nullptr);
    // The caller's own names stay in front, and fields known only to the table follow with an
    // empty value, which keeps both lists aligned.
    EXPECT_EQ(names, (std::vector<std::string>{"DIAM", "MATIERE"}));
    EXPECT_EQ(values, (std::vector<std::string>{"200", ""}));
    // The pipe was made before the field was added, so its record must be extended too, with its
    // old value kept.
    EXPECT_EQ(pipe->GetRecord()->m_arrFields.size(), 2u) << "the record got a value for the new field";
    EXPECT_EQ(pipe->GetRecord()->Find("MATIERE")->m_strText, "fonte");

    names.clear();
    values.clear();
    // A blank layer name gives no table and no message, whereas a table left without any field is
    // reported. That is why one message is expected for two null results.
    EXPECT_EQ(AddTextTable(s.doc, " ", names, values, services), nullptr);
    s.doc.m_shapeDirectory.CreateTable("VIDE");
    EXPECT_EQ(AddTextTable(s.doc, "VIDE", names, values, services), nullptr);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].find("VIDE"), std::string::npos);
}

// The point is passed as an array that the call may overwrite, and the list receives the
// observation found or created. The two flags ask for heights to match and for a duplicate to be
// made.
TEST(GisFiles, AVertexUsesTheObservationThereOrANewKnownPoint) {
    Survey s;
    std::vector<CVisee*> list;
    double a[3] = {10, 20, 5};
    FindOrCreateObservationAt(s.doc, a, list, false, false);
    ASSERT_EQ(list.size(), 1u);
    CVisee* first = list[0];
    EXPECT_TRUE(first->IsKnownXY());
    EXPECT_DOUBLE_EQ(first->m_dXpt, 10);
    EXPECT_EQ(s.doc.m_arrVisees.GetCount(), 1);
    // The same place again: already in the list, nothing added.
    double again[3] = {10.00005, 20, 7};
    // An x that differs by 0.00005 still counts as the same place, and the height 7 against 5 is
    // ignored because heights need not match here.
    FindOrCreateObservationAt(s.doc, again, list, false, false);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_DOUBLE_EQ(again[2], 5) << "the point takes the observation's coordinates";
    // Into a new list: the existing observation is reused...
    std::vector<CVisee*> other;
    double b[3] = {10, 20, 5};
    // Heights must match this time, and they do (5 and 5), so no new observation is made.
    FindOrCreateObservationAt(s.doc, b, other, true, false);
    EXPECT_EQ(other, std::vector<CVisee*>{first});
    // ...unless heights must match and differ, or duplicates are asked for.
    struct Case {
        double z;
        bool heights, duplicate;
    };
    // The first case differs in height (9 against 5) with heights compared; the second is the very
    // same point, so only the duplicate flag can force a new observation.
    for (const Case& c : {Case{9, true, false}, Case{5, false, true}}) {
        std::vector<CVisee*> fresh;
        double p[3] = {10, 20, c.z};
        FindOrCreateObservationAt(s.doc, p, fresh, c.heights, c.duplicate);
        ASSERT_EQ(fresh.size(), 1u);
        EXPECT_NE(fresh[0], first);
        // A new observation at an occupied place must get a point number of its own, or the two
        // could not be told apart.
        EXPECT_NE(fresh[0]->m_strPoint, first->m_strPoint);
    }
}
