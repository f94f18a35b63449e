/*
 * These tests check that an entity in a document and its object in the drawing database follow
 * each other. A test usually builds a FakeDocument, passes an entity to Add, then opens the object
 * behind m_idDwg and compares the two. Changes to the entity reach the object directly, while
 * changes to the object come back through a reactor once its write access has ended. The
 * document's modifiedMaps list shows which maps this traffic marked, so tests that count marks
 * either clear it first or include the first write.
 */
#include "../platform/DrawingTestSupport.h"
#include "EntityFixture.h"
#include "entities/XDbPoint.h"
#include "entities/XDisplaySettings.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbPoint.h"
#include "platform/drawing/DxfWriter.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

using namespace platform::drawing;
using kst::test::FakeDocument;

namespace {

// An observation's mirror: the drawing always shows it.
class Observation : public XPoint {
public:
    // The kind is assigned in the body so that it replaces whatever the XPoint constructor set.
    // Nothing else tells this class from a plain point.
    explicit Observation(const XEntityExtents& e) : XPoint(e) { m_nKind = 13; }
};

// Counts what the model space lists. The tests below rely on erased objects dropping out of this
// count.
int LiveEntities(Database& db) {
    auto space = db.ModelSpaceId().Open<BlockTableRecord>();
    return int(space->Entities().size());
}

} // namespace

// The refusals are tried one at a time: mirroring off, entity inactive, mirror already there. Only
// the call with none of these in the way returns true, so one object is left.
TEST(XEntityMirror, NothingIsCreatedWithoutMirroringOrWhenInactive) {
    FakeDocument doc(true);
    doc.mirrors = false;
    auto* line = doc.Add(new XLine(XEntityExtents{0, 0, 10, 0, 0, 0}, 0));
    EXPECT_TRUE(line->m_idDwg.IsNull());
    EXPECT_FALSE(line->AddToDatabase());
    doc.mirrors = true;
    // Mirroring is on again here, so inactivity alone explains the refusal.
    line->m_bActive = 0;
    EXPECT_FALSE(line->AddToDatabase());
    line->m_bActive = 1;
    EXPECT_TRUE(line->AddToDatabase());
    EXPECT_FALSE(line->AddToDatabase()); // already mirrored
    EXPECT_EQ(LiveEntities(*doc.db), 1);
}

TEST(XEntityMirror, LineIsWrittenWithItsPropertiesAndFoundFromItsObject) {
    FakeDocument doc(true);
    doc.flags = XEntityDocument::kFlag3D;
    // The extents run xmin, ymin, xmax, ymax, zmax, zmin. The start therefore takes z 3 and the
    // end z 5, which needs the document's 3D flag to reach the object.
    auto* line = new XLine(XEntityExtents{1, 2, 11, 2, 5, 3}, 1);
    line->SetColorIndex(3);
    line->m_pLineType = doc.lineTypes[1].get();
    line->StoreLineTypeScale(2.0);
    doc.Add(line);
    ASSERT_FALSE(line->m_idDwg.IsNull());
    auto object = line->m_idDwg.Open<DbLine>();
    EXPECT_EQ(object->StartPoint(), Point3d(1, 2, 3));
    EXPECT_EQ(object->EndPoint(), Point3d(11, 2, 5));
    EXPECT_EQ(object->LayerId(), doc.layers[1]->dwgId);
    EXPECT_EQ(object->LinetypeId(), doc.lineTypes[1]->dwgId);
    EXPECT_EQ(object->LinetypeScale(), 2.0);
    EXPECT_EQ(object->ColorIndex(), 3);
    // The link works both ways: m_idDwg leads to the object, and the object leads back to the same
    // entity pointer.
    EXPECT_EQ(XEntity::FromDbObject(object.get()), line);
    EXPECT_EQ(line->m_nBackgroundMap, 0); // no parent: the site's own drawing
}

// In the database 256 means by layer and 0 means by block. By layer survives the round trip, but
// by block (-2) is written as 0 and read back as plain colour 0 with the own-colour flag set.
TEST(XEntityMirror, ColoursMapToTheDatabaseAndBack) {
    FakeDocument doc(true);
    auto* line = doc.Add(new XLine(XEntityExtents{0, 0, 1, 1, 0, 0}, 0));
    struct Case {
        int entity;
        short dwg;
        int back;
        int own;
    } cases[] = {{-1, 256, -1, 0}, {-2, 0, 0, 1}, {5, 5, 5, 1}};
    for (const auto& c : cases) {
        line->SetColorIndex(c.entity);
        EXPECT_EQ(line->m_idDwg.Open<DbEntity>()->ColorIndex(), c.dwg) << c.entity;
        // The setter has already updated the object, so this read replaces the entity's colour and
        // flag with what the database holds.
        line->ReadDwg(line->m_idDwg);
        EXPECT_EQ(line->m_nColor, c.back) << c.entity;
        EXPECT_EQ(line->m_bOwnColor, c.own) << c.entity;
    }
}

// A first write without a parent turns -1 into 0 and -2 into -1. With a parent, -1 stays as it is.
TEST(XEntityMirror, BackgroundMapNumberOnWriting) {
    FakeDocument doc(true);
    struct Case {
        int before;
        bool parent;
        int after;
    } cases[] = {{-1, false, 0}, {-1, true, -1}, {-2, false, -1}, {0, false, 0}};
    XEntity parent;
    // Rows one and four end on map 0 and mark it. Row two belongs to a parent and row three ends
    // at -1, so neither marks anything, and the line on map 2 below adds the last mark.
    for (const auto& c : cases) {
        auto* line = new XLine(XEntityExtents{0, 0, 1, 1, 0, 0}, 0);
        line->m_nBackgroundMap = static_cast<std::int16_t>(c.before);
        line->m_pParent = c.parent ? &parent : nullptr;
        doc.Add(line);
        EXPECT_EQ(line->m_nBackgroundMap, c.after) << c.before << " " << c.parent;
        // The parent is a local declared after the document and is destroyed before it, so the
        // link is cut while both still exist.
        line->m_pParent = nullptr;
    }
    auto* mapped = new XLine(XEntityExtents{0, 0, 1, 1, 0, 0}, 0);
    mapped->m_nBackgroundMap = 2;
    doc.Add(mapped);
    // Every write marks its map, map 0 (the site's own drawing) too; a
    // member of another entity marks none.
    EXPECT_EQ(doc.modifiedMaps, (std::vector<int>{0, 0, 2}));
}

TEST(XEntityMirror, EditsInTheDrawingComeBackThroughTheReactor) {
    FakeDocument doc(true);
    doc.flags = XEntityDocument::kFlag3D;
    auto* line = doc.Add(new XLine(XEntityExtents{0, 0, 10, 0, 1, 1}, 1));
    doc.modifiedMaps.clear(); // the first write marked the drawing
    {
        // The inner block ends the write access, and the entity is checked only after that. Three
        // changes under one opening give a single mark.
        auto object = line->m_idDwg.Open<DbLine>(OpenMode::ForWrite);
        object->SetEndPoint(Point3d(20, 5, 2));
        object->SetColorIndex(4);
        object->SetLayer(doc.layers[0]->dwgId);
    }
    EXPECT_EQ(line->m_x2, 20);
    EXPECT_EQ(line->m_y2, 5);
    EXPECT_EQ(line->m_z2, 2);
    // Reading back leaves this flag at 0 although the line now rises from z 1 to z 2.
    EXPECT_EQ(line->m_b3D, 0);
    EXPECT_EQ(line->m_nColor, 4);
    EXPECT_EQ(line->m_pLayer, doc.layers[0].get());
    // The box is rebuilt along with the end points, otherwise it would still stop at 10.
    EXPECT_EQ(line->m_extents.xmax, 20);
    EXPECT_EQ(doc.modifiedMaps.size(), 1u);

    // The entity's own writes do not come back, and the mirror keeps
    // following the drawing after them.
    line->SetColorIndex(6);
    EXPECT_EQ(doc.modifiedMaps.size(), 1u);
    {
        auto object = line->m_idDwg.Open<DbLine>(OpenMode::ForWrite);
        object->SetStartPoint(Point3d(-1, -1, 0));
    }
    EXPECT_EQ(line->m_x1, -1);
    EXPECT_EQ(line->m_nColor, 6);
}

// With no 3D flag the object is written at z 0, so a height read from it means nothing. The entity
// must take x and y from an edit and keep its own z.
TEST(XEntityMirror, PlanEditsKeepTheHeightsOfA2DDocument) {
    FakeDocument doc(true);
    auto* line = doc.Add(new XLine(XEntityExtents{0, 0, 10, 0, 7.5, 2.5}, 0));
    auto* point = doc.Add(new XPoint(XEntityExtents{5, 5, 5, 5, 12.5, 12.5}));
    EXPECT_EQ(line->m_idDwg.Open<DbLine>()->StartPoint().z(), 0); // the mirror is flat
    {
        auto object = line->m_idDwg.Open<DbLine>(OpenMode::ForWrite);
        object->SetEndPoint(Point3d(12, 1, 0));
    }
    EXPECT_EQ(line->m_x2, 12);
    EXPECT_EQ(line->m_z1, 2.5);
    // The edit gave the end z 0, yet the entity keeps 7.5.
    EXPECT_EQ(line->m_z2, 7.5);
    {
        auto object = point->m_idDwg.Open<DbPoint>(OpenMode::ForWrite);
        object->SetPosition(Point3d(6, 7, 0));
    }
    EXPECT_EQ(point->m_x, 6);
    EXPECT_EQ(point->m_z, 12.5);
}

// Either flag lets a point's height through on the first write, whereas the line's height depends
// on bit 0 of the flags alone.
TEST(XEntityMirror, PointHeightFollowsTheDrawingFlags) {
    struct Case {
        std::uint32_t flags;
        double z;
    } cases[] = {{0, 0}, {XEntityDocument::kFlagPoints3D, 5}, {XEntityDocument::kFlag3D, 5}};
    for (const auto& c : cases) {
        // The flags are set before Add because the first write happens inside it, hence a new
        // document for each row.
        FakeDocument doc(true);
        doc.flags = c.flags;
        auto* point = doc.Add(new XPoint(XEntityExtents{10, 20, 10, 20, 5, 5}));
        auto* line = doc.Add(new XLine(XEntityExtents{0, 0, 1, 1, 5, 5}, 0));
        EXPECT_EQ(point->m_idDwg.Open<DbPoint>()->Position().z(), c.z) << c.flags;
        EXPECT_EQ(line->m_idDwg.Open<DbLine>()->StartPoint().z(), c.flags & 1 ? 5 : 0) << c.flags;
        // An explicit update writes the height whatever the flags are: with flags 0 the object
        // goes from z 0 to z 5.
        point->UpdateDwgEntity();
        EXPECT_EQ(point->m_idDwg.Open<DbPoint>()->Position().z(), 5) << c.flags;
    }
}

TEST(XEntityMirror, ErasedMirrorsOfObservationsComeBack) {
    FakeDocument doc(true);
    auto* observation = doc.Add(new Observation(XEntityExtents{1, 1, 1, 1, 0, 0}));
    auto* line = doc.Add(new XLine(XEntityExtents{0, 0, 10, 0, 0, 0}, 0));
    doc.modifiedMaps.clear(); // the line's first write marked the drawing
    // The id is copied because erasing the object makes the entity point to another one.
    const ObjectId first = observation->m_idDwg;
    first.Open<DbObject>(OpenMode::ForWrite)->Erase();
    EXPECT_FALSE(observation->m_idDwg.IsNull());
    EXPECT_NE(observation->m_idDwg, first);
    // The mirror made again is a new object of the site's drawing.
    EXPECT_EQ(doc.modifiedMaps, std::vector<int>{0});

    // An ordinary line gets no new mirror: its id becomes null, and the erasure marks map 0 a
    // second time.
    line->m_idDwg.Open<DbObject>(OpenMode::ForWrite)->Erase();
    EXPECT_TRUE(line->m_idDwg.IsNull());
    EXPECT_EQ(doc.modifiedMaps, (std::vector<int>{0, 0}));
    EXPECT_EQ(LiveEntities(*doc.db), 1);
}

// A move does not edit the object in place: the old one is erased and a new one takes over, so an
// id taken before the move is stale.
TEST(XEntityMirror, GeometricEditsReplaceTheLineObject) {
    FakeDocument doc(true);
    auto* line = doc.Add(new XLine(XEntityExtents{0, 0, 10, 0, 0, 0}, 0));
    const ObjectId first = line->m_idDwg;
    const double from[3] = {0, 0, 0}, to[3] = {1, 1, 0};
    line->Move(from, to);
    EXPECT_NE(line->m_idDwg, first);
    EXPECT_TRUE(first.IsErased());
    EXPECT_EQ(line->m_idDwg.Open<DbLine>()->StartPoint(), Point3d(1, 1, 0));
    EXPECT_EQ(LiveEntities(*doc.db), 1);
    // The first write and the new object each mark the site's drawing once;
    // the erased object's reactor says nothing more.
    EXPECT_EQ(doc.modifiedMaps, (std::vector<int>{0, 0}));
}

TEST(XEntityMirror, RemovingAnEntityErasesItsMirror) {
    FakeDocument doc(true);
    auto* line = doc.Add(new XLine(XEntityExtents{0, 0, 10, 0, 0, 0}, 0));
    EXPECT_EQ(doc.layers[1]->count, 1);
    // Removal undoes the whole of Add: list entry, layer count, layer pointer and drawing object.
    line->RemoveFromDatabase();
    EXPECT_FALSE(doc.IsInEntityList(line));
    EXPECT_EQ(doc.layers[1]->count, 0);
    EXPECT_EQ(line->m_pLayer, nullptr);
    EXPECT_EQ(LiveEntities(*doc.db), 0);
    // The line has left the document's list, so the test has to free it.
    delete line;

    // Detaching leaves the object in the drawing, without the entity behind it.
    auto* kept = doc.Add(new XLine(XEntityExtents{0, 0, 5, 0, 0, 0}, 0));
    // Detaching clears the entity's id, so it is kept here to find the object afterwards.
    const ObjectId id = kept->m_idDwg;
    kept->DetachOdaObject();
    EXPECT_TRUE(kept->m_idDwg.IsNull());
    EXPECT_EQ(XEntity::FromDbObject(id.Open<DbObject>().get()), nullptr);
    EXPECT_EQ(LiveEntities(*doc.db), 1);
}

TEST(XEntityMirror, ExtentsAreReadFromTheObject) {
    FakeDocument doc(true);
    auto* point = doc.Add(new XPoint(XEntityExtents{3, 4, 3, 4, 0, 0}));
    // A bare XEntity was never added, so it gets its document by hand. Reading the point's object
    // then fills its box from the object's extents.
    XEntity base;
    base.m_pDoc = &doc;
    base.ReadDwg(point->m_idDwg);
    EXPECT_EQ(base.m_idDwg, point->m_idDwg);
    EXPECT_EQ(base.m_extents.xmin, 3);
    EXPECT_EQ(base.m_extents.ymax, 4);
    base.m_idDwg = {}; // the point owns that mirror
}

TEST(XEntityMirror, LineOpensInEzdxfOnItsLayerWithItsColour) {
    // The skip leaves the test at once, so nothing below runs without the Python package.
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    FakeDocument doc(true);
    auto* line = new XLine(XEntityExtents{1, 2, 30, 40, 0, 0}, 0);
    line->SetColorIndex(5);
    doc.Add(line);
    kst::test::TempDir dir;
    const auto file = dir.Path() / "lignes.dxf";
    DxfWriter::Write(*doc.db, file);
    // The path is quoted for the shell, and the script prints one row per LINE of the model space.
    const auto r = kst::test::RunPython(dir.Path(), R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace().query('LINE'):
    print(e.dxf.layer, e.dxf.color, e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y)
)",
                                        "'" + file.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // Python prints whole floats with one decimal, so the expected text has 1.0 rather than 1.
    EXPECT_EQ(r.output, "BATI 5 1.0 2.0 30.0 40.0\n");
}

TEST(XEntityMirror, UndoneChangesAndAClosedDatabase) {
    auto doc = std::make_unique<FakeDocument>(true);
    doc->flags = XEntityDocument::kFlag3D;
    auto line = std::make_unique<XLine>(XEntityExtents{0, 0, 10, 0, 0, 0}, 0);
    // The line bypasses Add because it must outlive the database, so its document and layer are
    // set by hand before it is mirrored.
    line->m_pDoc = doc.get();
    line->m_pLayer = doc->layers[1].get();
    ASSERT_TRUE(line->AddToDatabase());
    {
        // A change the entity does not hear of, then the notice of its undoing.
        auto object = line->m_idDwg.Open<DbLine>(OpenMode::ForWrite);
        // Without the reactor the end of the write access goes unnoticed, and m_x2 stays at 10
        // although the object ends at 4.
        object->RemoveReactor(line->DwgReactor());
        object->SetEndPoint(Point3d(4, 4, 0));
    }
    EXPECT_EQ(line->m_x2, 10);
    {
        auto object = line->m_idDwg.Open<DbLine>();
        object->AddReactor(line->DwgReactor());
        // The undo notice alone makes the entity read its object again, which brings m_x2 to 4.
        object->NotifyModifyUndone();
    }
    EXPECT_EQ(line->m_x2, 4);
    // The database goes before the entity: the entity forgets its mirror.
    doc->db.reset();
    EXPECT_TRUE(line->m_idDwg.IsNull());
    // Destroying the line must also work once its database is gone.
    line.reset();
}

// Registering twice and unregistering twice both throw, so each call needs its counterpart.
TEST(XDbPoint, RegistersOnceUnderItsNames) {
    XDbPoint::RegisterClass();
    const auto* info = ClassRegistry::Find("XDbPoint");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->dxfName, "XDbPoint");
    EXPECT_EQ(info->proxyFlags, 14);
    EXPECT_EQ(info->appName, "XPointDb|Description: Kestrane Run-time Extension");
    EXPECT_EQ(XDbPoint().CustomClass(), info);
    EXPECT_THROW(XDbPoint::RegisterClass(), DrawingError);
    // The registry is shared by the whole process, and a class left in it would make the next
    // registration throw.
    XDbPoint::UnregisterClass();
    EXPECT_THROW(XDbPoint::UnregisterClass(), DrawingError);
}

TEST(XEntityMirror, PointCopiesAndTheDgnBackEnd) {
    FakeDocument doc(true);
    auto* point = doc.Add(new XPoint(XEntityExtents{1, 2, 1, 2, 3, 3}));
    point->SetColorIndex(4);
    point->m_dSpare = 7;
    const double from[3] = {0, 0, 0}, to[3] = {10, 0, 1};
    // The copy is shifted by the difference of the two points, (10, 0, 1): x 1 becomes 11 and z 3
    // becomes 4. It gets an object of its own.
    auto* copy = static_cast<XPoint*>(point->Copy(from, to));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_x, 11);
    EXPECT_EQ(copy->m_z, 4);
    EXPECT_EQ(copy->m_dSpare, 7);
    EXPECT_EQ(copy->m_nColor, 4);
    EXPECT_EQ(copy->m_pLayer, point->m_pLayer);
    EXPECT_NE(copy->m_idDwg, point->m_idDwg);
    EXPECT_EQ(LiveEntities(*doc.db), 2);

    // This is a copy of the settings, not a reference, so it still holds the old values for the
    // restoration below.
    XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().dwgBackEnd = false;
    auto* other = doc.Add(new XLine(XEntityExtents{0, 0, 1, 1, 0, 0}, 0));
    // With the DWG back end off, Add creates no object. A failed EXPECT does not leave the test,
    // so the shared settings are still restored.
    EXPECT_TRUE(other->m_idDwg.IsNull());
    XDisplaySettings::Current() = saved;
    EXPECT_EQ(LiveEntities(*doc.db), 2);
}
