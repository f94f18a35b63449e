#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbAttribute.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbEllipse.h"
#include "platform/drawing/DbHatch.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbMLeader.h"
#include "platform/drawing/DbMText.h"
#include "platform/drawing/DbPoint.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DbPolylines.h"
#include "platform/drawing/DbRasterImage.h"
#include "platform/drawing/DbSolid.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DbViewport.h"
#include "platform/drawing/Dictionary.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/Group.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

using namespace platform::drawing;
using kst::test::TempDir;

namespace {

const char* kAudit = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
for e in auditor.errors:
    print("ERROR", e.code, e.message)
for e in auditor.fixes:
    print("FIX", e.code, e.message)
for e in doc.modelspace():
    print("ENTITY", e.dxftype(), e.dxf.layer, e.dxf.color)
print("ERRORS", len(auditor.errors))
)";

void BuildSmall(Database& db) {
    ObjectId layer;
    {
        auto layers = db.Open<SymbolTable>(db.LayerTableId(), OpenMode::ForWrite);
        auto rec = std::make_unique<LayerTableRecord>();
        rec->SetName("TOPO");
        rec->SetColor(3);
        layer = layers->Add(std::move(rec));
    }
    auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
    auto line = std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(10, 5, 1));
    line->SetLayer(layer);
    line->SetColorIndex(1);
    space->AppendEntity(std::move(line));
    space->AppendEntity(std::make_unique<DbPoint>(Point3d(2, 3, 4)));
    space->AppendEntity(std::make_unique<DbText>(Point3d(1, 1, 0), "Borne €ÿ ✓", 2.5));
}

template <class T>
ObjectId AddRecord(Database& db, ObjectId table, const std::string& name, std::function<void(T&)> fill = {}) {
    auto rec = std::make_unique<T>();
    rec->SetName(name);
    if (fill) fill(*rec);
    return db.Open<SymbolTable>(table, OpenMode::ForWrite)->Add(std::move(rec));
}

// A drawing with every kind of table record and entity the database holds.
void BuildFull(Database& db) {
    ObjectId dashed = AddRecord<LinetypeTableRecord>(db, db.LinetypeTableId(), "TIRETS", [](auto& lt) {
        lt.SetComments("Tirets __ __ __");
        lt.SetDashes({0.5, -0.25});
    });
    ObjectId topo = AddRecord<LayerTableRecord>(db, db.LayerTableId(), "TOPO", [&](auto& l) {
        l.SetColor(3);
        l.SetLinetypeId(dashed);
    });
    ObjectId frozen = AddRecord<LayerTableRecord>(db, db.LayerTableId(), "GELE", [](auto& l) {
        l.SetIsFrozen(true);
        l.SetIsOff(true);
        l.SetIsLocked(true);
        l.SetColor(200);
    });
    ObjectId style = AddRecord<TextStyleTableRecord>(db, db.TextStyleTableId(), "ROMANS", [](auto& s) {
        s.SetFileName("romans.shx");
        s.SetXScale(0.8);
        s.SetObliquingAngle(0.2);
    });
    db.SetClayer(topo);
    db.SetInsBase({1, 2, 0});

    // A block with two attribute definitions.
    ObjectId block;
    {
        auto rec = std::make_unique<BlockTableRecord>();
        rec->SetName("BORNE");
        rec->SetOrigin({0.5, 0.5, 0});
        block = db.Open<SymbolTable>(db.BlockTableId(), OpenMode::ForWrite)->Add(std::move(rec));
        auto b = block.Open<BlockTableRecord>(OpenMode::ForWrite);
        b->AppendEntity(std::make_unique<DbCircle>(Point3d(0.5, 0.5, 0), 0.5));
        b->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0.5, 0), Point3d(1, 0.5, 0)));
        auto def = std::make_unique<DbAttributeDefinition>();
        def->SetTag("MATRICULE");
        def->SetPrompt("Matricule ?");
        def->SetTextString("0000");
        def->SetPosition({1.2, 0.5, 0});
        def->SetHeight(0.3);
        b->AppendEntity(std::move(def));
        auto hidden = std::make_unique<DbAttributeDefinition>();
        hidden->SetTag("ALTITUDE");
        hidden->SetFlags(DbAttributeDefinition::kInvisible);
        hidden->SetPosition({1.2, 0, 0});
        hidden->SetHeight(0.3);
        b->AppendEntity(std::move(hidden));
    }

    auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
    auto add = [&](std::unique_ptr<DbEntity> e) { return space->AppendEntity(std::move(e)); };
    {
        auto l = std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(100, 50, 2.5));
        l->SetColorIndex(1);
        l->SetLinetype(dashed);
        l->SetLinetypeScale(2.5);
        add(std::move(l));
    }
    add(std::make_unique<DbPoint>(Point3d(10, 20, 5)));
    {
        auto t = std::make_unique<DbText>(Point3d(5, 5, 0), "Station S1 — ☂", 1.5);
        t->SetTextStyle(style);
        t->SetRotation(0.5);
        t->SetHorizontalMode(DbText::kCenter);
        t->SetAlignmentPoint({6, 6, 0});
        add(std::move(t));
    }
    add(std::make_unique<DbArc>(Point3d(30, 30, 0), 5, 0.25, 2.5));
    {
        auto c = std::make_unique<DbCircle>(Point3d(40, 10, 1), 3);
        c->SetLayer(frozen);
        add(std::move(c));
    }
    add(std::make_unique<DbEllipse>(Point3d(60, 10, 0), Vector3d(4, 2, 0), 0.5));
    add(std::make_unique<DbSolid>(Point3d(0, 60, 0), Point3d(5, 60, 0), Point3d(0, 65, 0),
                                  Point3d(5, 65, 0)));
    add(std::make_unique<DbTrace>(Point3d(10, 60, 0), Point3d(15, 60, 0), Point3d(10, 61, 0),
                                  Point3d(15, 61, 0)));
    {
        auto f = std::make_unique<DbFace>(Point3d(20, 60, 0), Point3d(25, 60, 1), Point3d(25, 65, 2),
                                          Point3d(20, 65, 1));
        f->SetEdgeVisible(2, false);
        add(std::move(f));
    }
    {
        auto p = std::make_unique<DbPolyline>();
        p->AddVertex({0, 70}, 0, 0.1, 0.2);
        p->AddVertex({10, 70}, 0.5);
        p->AddVertex({10, 80});
        p->SetClosed(true);
        p->SetElevation(3);
        add(std::move(p));
    }
    {
        ObjectId id = add(std::make_unique<Db2dPolyline>());
        auto p = id.Open<Db2dPolyline>(OpenMode::ForWrite);
        p->SetElevation(1.5);
        for (Point3d v : {Point3d(20, 70, 1.5), Point3d(30, 70, 1.5), Point3d(30, 80, 1.5)}) {
            auto vx = std::make_unique<Db2dVertex>(v);
            vx->SetBulge(0.25);
            p->AppendVertex(std::move(vx));
        }
    }
    {
        ObjectId id = add(std::make_unique<Db3dPolyline>());
        auto p = id.Open<Db3dPolyline>(OpenMode::ForWrite);
        for (Point3d v : {Point3d(40, 70, 1), Point3d(50, 70, 2), Point3d(50, 80, 3)})
            p->AppendVertex(std::make_unique<Db3dPolylineVertex>(v));
        p->SetClosed(true);
    }
    {
        ObjectId id = add(std::make_unique<DbPolyFaceMesh>());
        auto m = id.Open<DbPolyFaceMesh>(OpenMode::ForWrite);
        for (Point3d v : {Point3d(60, 70, 0), Point3d(70, 70, 0), Point3d(70, 80, 1), Point3d(60, 80, 1)})
            m->AppendVertex(std::make_unique<DbPolyFaceMeshVertex>(v));
        m->AppendVertex(std::make_unique<DbFaceRecord>(std::array<int, 4>{1, 2, -3, 0}));
        m->AppendVertex(std::make_unique<DbFaceRecord>(std::array<int, 4>{1, 3, 4, 0}));
    }
    // Two references to the block, one scaled and turned, with attributes.
    for (int k = 0; k < 2; ++k) {
        auto r = std::make_unique<DbBlockReference>(Point3d(80 + 10 * k, 20, 0), block);
        if (k) {
            r->SetScaleFactors({2, 2, 1});
            r->SetRotation(0.75);
        }
        Matrix3d placement = r->BlockTransform();
        ObjectId id = add(std::move(r));
        auto ref = id.Open<DbBlockReference>(OpenMode::ForWrite);
        placement = ref->BlockTransform();
        for (ObjectId e : block.Open<BlockTableRecord>()->Entities()) {
            auto def = e.Open<DbEntity>();
            auto* d = dynamic_cast<DbAttributeDefinition*>(def.get());
            if (!d) continue;
            auto a = std::make_unique<DbAttribute>();
            a->SetAttributeFromBlock(*d, placement);
            a->SetTextString(d->Tag() == "MATRICULE" ? "B" + std::to_string(k + 1) : "12.50");
            ref->AppendAttribute(std::move(a));
        }
    }
    {
        auto t = std::make_unique<DbMText>();
        t->SetLocation({0, 100, 0});
        t->SetContents("Première ligne\\Pdeuxième {\\C1;rouge}");
        t->SetTextHeight(2);
        t->SetWidth(40);
        t->SetAttachmentPoint(DbMText::kMiddleCenter);
        add(std::move(t));
    }
    {
        auto m = std::make_unique<DbMLeader>();
        m->SetContents("P12");
        m->SetTextLocation({110, 55, 0});
        m->SetTextHeight(2.5);
        MLeaderLine line;
        line.vertices = {Point3d(100, 40, 0), Point3d(105, 50, 0)};
        line.landingPoint = Point3d(108, 53.75, 0);
        m->AddLeaderLine(line);
        add(std::move(m));
    }
    {
        ObjectId defId;
        {
            auto images = db.Open<Dictionary>(db.ImageDictionaryId(true), OpenMode::ForWrite);
            auto def = std::make_unique<DbRasterImageDef>();
            def->SetSourceFileName("ortho.png");
            def->SetSize({640, 480});
            defId = images->SetAt("ORTHO", std::move(def));
        }
        auto img = std::make_unique<DbRasterImage>();
        space.Close();
        space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        ObjectId id = add(std::move(img));
        auto i = id.Open<DbRasterImage>(OpenMode::ForWrite);
        i->SetImageDefId(defId);
        i->SetOrientation({120, 0, 0}, {64, 0, 0}, {0, 48, 0});
        i->SetDisplay(60, 40, 10);
    }
    {
        auto h = std::make_unique<DbHatch>();
        HatchLoop outer;
        outer.vertices = {{{140, 0}}, {{150, 0}, 0.4}, {{150, 10}}, {{140, 10}}};
        h->AppendLoop(outer);
        h->SetColorIndex(5);
        add(std::move(h));
        auto p = std::make_unique<DbHatch>();
        p->SetPattern(DbHatch::kPreDefined, "ANSI31");
        p->SetPatternScale(2);
        p->SetPatternAngle(0.5);
        HatchPatternLine pl;
        pl.angle = 0.785398;
        pl.offset = {-2.2, 2.2};
        p->SetPatternLines({pl});
        HatchLoop loop;
        loop.vertices = {{{160, 0}}, {{170, 0}}, {{165, 8}}};
        p->AppendLoop(loop);
        add(std::move(p));
    }
    space.Close();
    // Paper space with its sheet viewport and one floating viewport.
    {
        auto paper = db.Open<BlockTableRecord>(db.PaperSpaceId(), OpenMode::ForWrite);
        auto sheet = std::make_unique<DbViewport>();
        sheet->SetNumber(1);
        sheet->SetCenterPoint({148.5, 105, 0});
        paper->AppendEntity(std::move(sheet));
        auto vp = std::make_unique<DbViewport>();
        vp->SetCenterPoint({100, 100, 0});
        vp->SetSize(150, 100);
        vp->SetViewCenter({80, 40});
        vp->SetViewHeight(120);
        paper->AppendEntity(std::move(vp));
        paper->AppendEntity(std::make_unique<DbText>(Point3d(10, 10, 0), "Cartouche", 3.5));
    }
    // A group of the two first lines and extension data on the point.
    {
        auto entities = db.Open<BlockTableRecord>(db.ModelSpaceId())->Entities();
        auto groups = db.Open<Dictionary>(db.GroupDictionaryId(), OpenMode::ForWrite);
        ObjectId gid = groups->SetAt("RESEAU", std::make_unique<Group>());
        auto g = gid.Open<Group>(OpenMode::ForWrite);
        g->SetDescription("Réseau d'eau");
        g->Append(entities[0]);
        g->Append(entities[3]);
        entities[1]
            .Open<DbPoint>(OpenMode::ForWrite)
            ->SetXData("KST_TEST", {XDataItem::String("é"), XDataItem::Real(1.25),
                                    XDataItem::Integer(-3, 1070), XDataItem::Point({1, 2, 3}, 1010)});
    }
}

} // namespace

TEST(DrawingDxfTest, WrittenFilePassesTheAuditOfEzdxf) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TempDir dir;
    Database db;
    BuildSmall(db);
    DxfWriter::Write(db, dir / "small.dxf");
    auto r = kst::test::RunPython(dir.Path(), kAudit, "'" + (dir / "small.dxf").string() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ERRORS 0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ENTITY LINE TOPO 1"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ENTITY POINT 0 256"), std::string::npos) << r.output;
}

namespace {} // namespace

TEST(DrawingDxfTest, SmallDrawingRoundTrips) {
    Database db;
    BuildSmall(db);
    std::string first = DxfWriter::WriteToString(db);
    std::unique_ptr<Database> back = DxfReader::ReadFromString(first);
    std::string second = DxfWriter::WriteToString(*back);
    EXPECT_EQ(kst::test::NormalizedDxf(first), kst::test::NormalizedDxf(second));
    auto space = back->Open<BlockTableRecord>(back->ModelSpaceId());
    auto ids = space->Entities();
    ASSERT_EQ(ids.size(), 3u);
    auto text = ids[2].Open<DbText>();
    EXPECT_EQ(text->TextString(), "Borne €ÿ ✓");
    EXPECT_EQ(ids[0].Open<DbLine>()->Layer(), "TOPO");
    EXPECT_EQ(ids[0].Open<DbLine>()->ColorIndex(), 1);
}

namespace {

const char* kFullAudit = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
for e in auditor.errors:
    print("ERROR", e.code, e.message)
for e in auditor.fixes:
    print("FIX", e.code, e.message)
kinds = sorted({e.dxftype() for e in doc.modelspace()})
print("KINDS", " ".join(kinds))
print("PAPER", " ".join(sorted({e.dxftype() for e in doc.layout("Layout1")})))
print("BLOCK", " ".join(e.dxftype() for e in doc.blocks.get("BORNE")))
ref = doc.modelspace().query("INSERT")[1]
print("ATTRIBS", " ".join(a.dxf.tag + "=" + a.dxf.text for a in ref.attribs))
print("GROUP", len(doc.groups.get("RESEAU")))
print("XDATA", doc.modelspace().query("POINT")[0].get_xdata("KST_TEST"))
print("LAYER", doc.layers.get("GELE").is_frozen(), doc.layers.get("GELE").is_off(), doc.layers.get("TOPO").dxf.linetype)
print("ERRORS", len(auditor.errors))
)";

} // namespace

TEST(DrawingDxfTest, FullDrawingPassesTheAuditOfEzdxfWithEveryKind) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TempDir dir;
    Database db;
    BuildFull(db);
    DxfWriter::Write(db, dir / "full.dxf");
    auto r = kst::test::RunPython(dir.Path(), kFullAudit, "'" + (dir / "full.dxf").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ERRORS 0"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("FIX"), std::string::npos) << r.output;
    EXPECT_NE(
        r.output.find(
            "KINDS 3DFACE ARC CIRCLE ELLIPSE HATCH IMAGE INSERT LINE LWPOLYLINE MTEXT MULTILEADER POINT "
            "POLYLINE SOLID TEXT TRACE"),
        std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("PAPER TEXT VIEWPORT"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("BLOCK CIRCLE LINE ATTDEF ATTDEF"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ATTRIBS MATRICULE=B2 ALTITUDE=12.50"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("GROUP 2"), std::string::npos) << r.output;
    EXPECT_NE(
        r.output.find("(1000, 'é'), DXFTag(1040, 1.25), DXFTag(1070, -3), DXFVertex(1010, (1.0, 2.0, 3.0))"),
        std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("LAYER True True TIRETS"), std::string::npos) << r.output;
}

TEST(DrawingDxfTest, GdalListsTheEntitiesByLayer) {
    if (!kst::test::HasOgrinfo()) GTEST_SKIP() << "gdal-bin is not installed";
    TempDir dir;
    Database db;
    BuildFull(db);
    DxfWriter::Write(db, dir / "full.dxf");
    auto r = kst::test::RunCommand("/usr/bin/ogrinfo -ro -al -q '" + (dir / "full.dxf").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::map<std::string, int> byLayer;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        if (auto at = line.find("Layer (String) = "); at != std::string::npos)
            ++byLayer[line.substr(at + 17)];
    // The circle alone is on the frozen layer; the rest was drawn on the current one.
    EXPECT_EQ(byLayer["GELE"], 1) << r.output;
    EXPECT_GE(byLayer["TOPO"], 18) << r.output;
    EXPECT_NE(r.output.find("Text (String) = Station S1"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Text (String) = P12"), std::string::npos) << r.output; // the multileader
    EXPECT_NE(r.output.find("Text (String) = B2"), std::string::npos) << r.output;  // an attribute
    EXPECT_NE(r.output.find("POLYGON"), std::string::npos) << r.output;             // solids and hatches
}

TEST(DrawingDxfTest, FullDrawingRoundTripsEveryField) {
    Database db;
    BuildFull(db);
    for (int precision : {6, 16}) {
        SCOPED_TRACE(precision);
        std::string first = DxfWriter::WriteToString(db, {DxfVersion::R2000, precision});
        std::unique_ptr<Database> back = DxfReader::ReadFromString(first);
        std::string second = DxfWriter::WriteToString(*back, {DxfVersion::R2000, precision});
        EXPECT_EQ(kst::test::NormalizedDxf(first), kst::test::NormalizedDxf(second));
        EXPECT_GT(first.size(), 10000u);
        EXPECT_EQ(back->Open<BlockTableRecord>(back->ModelSpaceId())->EntityCount(),
                  db.Open<BlockTableRecord>(db.ModelSpaceId())->EntityCount());
        // Extents come from the same entities.
        back->UpdateExtents();
        EXPECT_TRUE(back->Extents().MinPoint().isApprox(db.Extents().MinPoint(), 1e-6));
        EXPECT_TRUE(back->Extents().MaxPoint().isApprox(db.Extents().MaxPoint(), 1e-6));
        EXPECT_EQ(back->Open<LayerTableRecord>(back->Clayer())->Name(), "TOPO");
        EXPECT_EQ(back->InsBase(), Point3d(1, 2, 0));
    }
}

TEST(DrawingDxfTest, R12FormCarriesEveryKindAsItsPrimitives) {
    TempDir dir;
    Database db;
    BuildFull(db);
    DxfWriter::Write(db, dir / "r12.dxf", {DxfVersion::R12, 4});
    std::unique_ptr<Database> back = DxfReader::Read(dir / "r12.dxf");
    std::set<std::string> kinds;
    for (ObjectId id : back->Open<BlockTableRecord>(back->ModelSpaceId())->Entities())
        kinds.insert(id.Open<DbEntity>()->DxfName());
    // R12 kinds only: lightweight polylines, ellipses, hatches, multi-line
    // texts, multileaders and images come as polylines, solids, texts.
    EXPECT_EQ(kinds, (std::set<std::string>{"3DFACE", "ARC", "CIRCLE", "INSERT", "LINE", "POINT", "POLYLINE",
                                            "SOLID", "TEXT", "TRACE"}));
    back->UpdateExtents();
    EXPECT_NEAR(back->Extents().MaxPoint().x(), db.Extents().MaxPoint().x(), 1e-3);
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const char* script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
a = doc.audit()
for e in a.errors: print("ERROR", e.code, e.message)
print("VERSION", doc.dxfversion)
print("ERRORS", len(a.errors))
)";
    auto r = kst::test::RunPython(dir.Path(), script, "'" + (dir / "r12.dxf").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("VERSION AC1009"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ERRORS 0"), std::string::npos) << r.output;
}

TEST(DrawingDxfTest, CoordinatesCarryTheDecimalsAsked) {
    struct Case {
        int precision;
        double x;
        const char* written;
    };
    const std::vector<Case> cases = {
        {3, 1.23456, "1.235"},         {6, 1.23456, "1.23456"}, {0, 2.6, "3.0"},
        {6, -0.0000001, "0.0"},        {16, 0.1, "0.1"},        {16, 1.0 / 3, "0.3333333333333333"},
        {6, 600000.125, "600000.125"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        Database db;
        db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite)
            ->AppendEntity(std::make_unique<DbPoint>(Point3d(c.x, 0, 0)));
        std::string text = DxfWriter::WriteToString(db, {DxfVersion::R2000, c.precision});
        size_t at = text.find("AcDbPoint\n 10\n");
        ASSERT_NE(at, std::string::npos);
        std::string value = text.substr(at + 14, text.find('\n', at + 14) - at - 14);
        EXPECT_EQ(value, c.written);
    }
}
