/*
 * Defines two classes of its own, an entity and a plain object, and checks that they survive a
 * trip through DXF. Registration puts them in the registry for as long as it lives, and that
 * lifetime decides what a reader makes of the file: the own objects again, or the standard
 * entities they are drawn with. Build makes the small drawing the tests share. The s_class
 * pointers tie objects to their registry entries, so objects of these classes are to be made and
 * written while a Registration is alive.
 */
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbPoint.h"
#include "platform/drawing/Dictionary.h"
#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::drawing;
using kst::test::TempDir;

namespace {

// A point of our own: drawn as a point, a circle and its label.
class XTestPoint : public DbPoint {
public:
    // Set by Registration and null outside its lifetime; CustomClass hands it out, so an object
    // made then names no class.
    static inline const ClassInfo* s_class = nullptr;
    std::string label;

    const ClassInfo* CustomClass() const override { return s_class; }
    bool DrawsOwnGraphics() const override { return true; }
    // The order of these calls matters: the tests expect POINT, CIRCLE, TEXT in the file, as drawn
    // here.
    void WorldDraw(Drawer& d) const override {
        DbPoint::WorldDraw(d);
        d.Circle(Position(), 0.5, Vector3d::UnitZ());
        TextPrimitive t;
        t.position = Position() + Vector3d(0.6, 0, 0);
        t.height = 0.4;
        t.text = label;
        d.Text(t);
    }
    void CustomDataOut(std::vector<XDataItem>& items) const override {
        items.push_back(XDataItem::String(label));
    }
    // Reads the items in the order CustomDataOut wrote them, with the label first. An empty list
    // leaves the label as it was.
    void CustomDataIn(const std::vector<XDataItem>& items) override {
        if (!items.empty()) label = items[0].text;
    }
};

// A non-graphic object of our own.
class XTestRecord : public DbObject {
public:
    static inline const ClassInfo* s_class = nullptr;
    double value = 0;
    const ClassInfo* CustomClass() const override { return s_class; }
    const char* DxfName() const override { return "XTESTRECORD"; }
    // The value goes out under group code 40 and DxfInFields reads the same code; the two must be
    // changed together.
    void DxfOutFields(DxfOut& out) const override {
        out.Subclass("XTestRecord");
        out.Real(40, value);
    }
    void DxfInFields(DxfIn& in) override { value = in.Real(40); }
};

// Fills in what a class has to state about itself. isEntity and standardDxfName are not set here,
// yet the first test expects them to be right, so Register works them out. The create function
// makes the empty object that a reader then fills.
ClassInfo Info(const char* name, const char* dxf, const char* app, int flags,
               std::function<std::unique_ptr<DbObject>()> create) {
    ClassInfo info;
    info.className = name;
    info.dxfName = dxf;
    info.appName = app;
    info.proxyFlags = flags;
    info.dwgVersion = 23;
    info.maintenanceVersion = 55;
    info.create = std::move(create);
    return info;
}

// Registers both classes on construction and removes them on destruction. The registry outlives a
// single test, so an entry left behind would make the next Registration fail with
// ClassAlreadyRegistered.
struct Registration {
    Registration() {
        XTestPoint::s_class = &ClassRegistry::Register(Info("XTestPoint", "XTESTPOINT",
                                                            "XTestPointDb|Description: test extension", 14,
                                                            [] { return std::make_unique<XTestPoint>(); }));
        XTestRecord::s_class = &ClassRegistry::Register(Info("XTestRecord", "XTESTRECORD", "XTestRecordDb", 0,
                                                             [] { return std::make_unique<XTestRecord>(); }));
    }
    ~Registration() { Unregister(); }
    // Can be called twice: the pointers are set to null, so the destructor does nothing after a
    // call by hand. Without that the destructor would unregister a missing class, which throws.
    void Unregister() {
        if (XTestPoint::s_class) ClassRegistry::Unregister("XTestPoint");
        if (XTestRecord::s_class) ClassRegistry::Unregister("XTestRecord");
        XTestPoint::s_class = nullptr;
        XTestRecord::s_class = nullptr;
    }
};

// Puts one XTestPoint, one plain point and one XTestRecord in the database and returns it as DXF
// text. The blocks end the write opens before the writer runs.
std::string Build(Database& db) {
    {
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        auto p = std::make_unique<XTestPoint>();
        p->SetPosition({10, 20, 3});
        p->label = "P12";
        p->SetColorIndex(2);
        space->AppendEntity(std::move(p));
        // The plain point follows the own one, so the tests can see that a standard entity next to
        // it is left alone.
        space->AppendEntity(std::make_unique<DbPoint>(Point3d(1, 1, 0)));
    }
    {
        auto root = db.Open<Dictionary>(db.NamedObjectsDictionaryId(), OpenMode::ForWrite);
        auto r = std::make_unique<XTestRecord>();
        r->value = 42.5;
        root->SetAt("KST_RECORD", std::move(r));
    }
    return DxfWriter::WriteToString(db);
}

} // namespace

TEST(DrawingCustomClassTest, RegistrationIsCheckedByName) {
    Registration reg;
    EXPECT_EQ(ClassRegistry::Find("XTestPoint"), XTestPoint::s_class);
    // The lookup by DXF name ignores case.
    EXPECT_EQ(ClassRegistry::FindByDxfName("xtestpoint"), XTestPoint::s_class);
    EXPECT_TRUE(XTestPoint::s_class->isEntity);
    EXPECT_EQ(XTestPoint::s_class->standardDxfName, "POINT");
    EXPECT_EQ(XTestPoint::s_class->proxyFlags, 14);
    EXPECT_FALSE(XTestRecord::s_class->isEntity);
    try {
        // The class name alone is enough for a refusal: the DXF name given here, OTHER, is not
        // taken.
        ClassRegistry::Register(
            Info("XTestPoint", "OTHER", "", 0, [] { return std::make_unique<XTestPoint>(); }));
        FAIL();
    } catch (const DrawingError& e) {
        EXPECT_EQ(e.Code(), ErrorCode::ClassAlreadyRegistered);
    }
    reg.Unregister();
    try {
        ClassRegistry::Unregister("XTestPoint");
        FAIL();
    } catch (const DrawingError& e) {
        EXPECT_EQ(e.Code(), ErrorCode::ClassNotRegistered);
    }
}

TEST(DrawingCustomClassTest, OwnObjectsAreRecognisedAgainOnReading) {
    Registration reg;
    Database db;
    std::string text = Build(db);
    std::unique_ptr<Database> back = DxfReader::ReadFromString(text);
    auto ids = back->Open<BlockTableRecord>(back->ModelSpaceId())->Entities();
    ASSERT_EQ(ids.size(), 2u); // the drawing written for other programs is not read as entities
    auto p = ids[0].Open<XTestPoint>();
    EXPECT_EQ(p->label, "P12");
    EXPECT_EQ(p->Position(), Point3d(10, 20, 3));
    EXPECT_EQ(p->ColorIndex(), 2);
    // The marks by which the file names the class are used up in reading and do not show as
    // extension data of the object.
    EXPECT_EQ(p->GetXData(DxfWriter::kClassApplication), nullptr);
    auto record =
        back->Open<Dictionary>(back->NamedObjectsDictionaryId())->GetAt("KST_RECORD").Open<XTestRecord>();
    EXPECT_EQ(record->value, 42.5);
    // Written again, the file is the same.
    EXPECT_EQ(kst::test::NormalizedDxf(DxfWriter::WriteToString(*back)), kst::test::NormalizedDxf(text));
}

TEST(DrawingCustomClassTest, WithoutTheClassTheStandardKindAndMarksRemain) {
    Database db;
    // The inner block ends the registration once the text is written, so the reader below does not
    // know the classes.
    std::string text;
    {
        Registration reg;
        text = Build(db);
    }
    std::unique_ptr<Database> plain = DxfReader::ReadFromString(text);
    auto ids = plain->Open<BlockTableRecord>(plain->ModelSpaceId())->Entities();
    std::vector<std::string> kinds;
    for (ObjectId id : ids)
        kinds.push_back(id.Open<DbEntity>()->DxfName());
    // The first POINT is the own object, read as its standard kind. POINT, CIRCLE and TEXT after
    // it are what WorldDraw drew, here read as ordinary entities, and the last POINT is the plain
    // one.
    EXPECT_EQ(kinds, (std::vector<std::string>{"POINT", "POINT", "CIRCLE", "TEXT", "POINT"}));
    EXPECT_EQ(dynamic_cast<XTestPoint*>(ids[0].Open<DbEntity>().get()), nullptr);
    // Kept marks let a later reader with the class rebuild the object.
    std::string again = DxfWriter::WriteToString(*plain);
    // Registered after the plain database was written again, so the label can have come back only
    // through marks that database kept.
    Registration reg;
    std::unique_ptr<Database> back = DxfReader::ReadFromString(again);
    auto ids2 = back->Open<BlockTableRecord>(back->ModelSpaceId())->Entities();
    // Five entities become two again: the three drawn ones are dropped once the class is known.
    ASSERT_EQ(ids2.size(), 2u);
    EXPECT_EQ(ids2[0].Open<XTestPoint>()->label, "P12");
}

TEST(DrawingCustomClassTest, OtherProgramsSeeTheGraphics) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    Registration reg;
    TempDir dir;
    Database db;
    // Called to fill the database; the text it returns is not needed, since the drawing is written
    // to a file next.
    Build(db);
    DxfWriter::Write(db, dir / "own.dxf");
    const char* script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print("ERRORS", len(doc.audit().errors))
print("KINDS", " ".join(e.dxftype() for e in doc.modelspace()))
print("TEXT", doc.modelspace().query("TEXT")[0].dxf.text)
print("CLASS", "XTESTPOINT" in doc.classes.classes.keys().__str__() or any(c.dxf.name == "XTESTPOINT" for c in doc.classes))
)";
    // The script prints one labelled line for each fact, and the checks below search the output
    // for those labels. They run only if the script ended with status 0.
    auto r = kst::test::RunPython(dir.Path(), script, "'" + (dir / "own.dxf").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ERRORS 0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("KINDS POINT POINT CIRCLE TEXT POINT"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("TEXT P12"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("CLASS True"), std::string::npos) << r.output;
}
