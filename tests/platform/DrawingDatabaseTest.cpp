/*
 * Checks the drawing database through its public calls: ids and typed opening, erasing, reactors,
 * symbol tables, dictionaries, extension data, viewports, blocks and extents. Most tests fill a
 * new Database, often through AddLine, change objects through ids opened for write, and look at
 * the result through a later open. Closing matters, since the notices of a change arrive when the
 * write open ends; blocks and temporaries in the tests set that moment. Refusals are checked with
 * CodeOf, which turns a thrown DrawingError into its code.
 */
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbEllipse.h"
#include "platform/drawing/DbHatch.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbPoint.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DbPolylines.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DbViewport.h"
#include "platform/drawing/Dictionary.h"
#include "platform/drawing/Group.h"
#include "platform/drawing/ObjectReactor.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace platform::drawing;

namespace {

// One degree in radians, so -103 * kDeg is an angle of -103 degrees.
constexpr double kDeg = std::numbers::pi / 180;

// Appends a line to model space. The space is opened for write and closed on return, so a call
// also counts as a change of the block record, which the reactor test relies on.
ObjectId AddLine(Database& db, const Point3d& a, const Point3d& b) {
    auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
    return space->AppendEntity(std::make_unique<DbLine>(a, b));
}

// Runs f and returns the code of the DrawingError it throws. If nothing is thrown the test is
// marked as failed here, because the value returned then, InvalidInput, could match what the
// caller expects. Exceptions of other types pass through.
ErrorCode CodeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DrawingError& e) {
        return e.Code();
    }
    ADD_FAILURE() << "no error";
    return ErrorCode::InvalidInput;
}

// Notes the notices of one object in the order they arrive, so that tests can compare both their
// kind and their order.
struct Recorder : ObjectReactor {
    std::vector<std::string> events;
    void OpenedForModify(const DbObject*) override { events.push_back("opened"); }
    void Modified(const DbObject*) override { events.push_back("modified"); }
    void ModifiedGraphics(const DbObject*) override { events.push_back("graphics"); }
    void Erased(const DbObject*, bool erasing) override { events.push_back(erasing ? "erased" : "unerased"); }
};

// Does the same for a whole database, adding the DXF name of the object concerned, as in "erased
// LINE".
struct DbRecorder : DatabaseReactor {
    std::vector<std::string> events;
    void ObjectAppended(const Database*, const DbObject* o) override {
        events.push_back(std::string("appended ") + o->DxfName());
    }
    void ObjectModified(const Database*, const DbObject* o) override {
        events.push_back(std::string("modified ") + o->DxfName());
    }
    void ObjectErased(const Database*, const DbObject* o, bool e) override {
        events.push_back(std::string(e ? "erased " : "unerased ") + o->DxfName());
    }
};

} // namespace

TEST(DrawingDatabaseTest, NewDatabaseHasTheStandardRecords) {
    Database db;
    EXPECT_FALSE(db.Layer0Id().IsNull());
    EXPECT_EQ(db.Clayer(), db.Layer0Id());
    EXPECT_EQ(db.LayerId("0"), db.Layer0Id());
    EXPECT_EQ(db.LinetypeId("BYLAYER"), db.LinetypeByLayerId()); // names compare without case
    EXPECT_FALSE(db.LinetypeId("Continuous").IsNull());
    EXPECT_FALSE(db.TextStyleId("Standard").IsNull());
    EXPECT_EQ(db.BlockId("*MODEL_SPACE"), db.ModelSpaceId());
    EXPECT_EQ(db.CurrentSpaceId(), db.ModelSpaceId());
    auto model = db.Open<BlockTableRecord>(db.ModelSpaceId());
    EXPECT_TRUE(model->IsLayout());
    EXPECT_FALSE(db.GroupDictionaryId().IsNull());
    EXPECT_FALSE(db.ActiveViewportId().IsNull());
    // Leaving tile mode makes paper space the current one, and the active viewport is then looked
    // for there.
    db.SetTileMode(false);
    EXPECT_EQ(db.CurrentSpaceId(), db.PaperSpaceId());
    EXPECT_TRUE(db.ActiveViewportId().IsNull()); // paper space without viewport
}

TEST(DrawingDatabaseTest, AppendedEntityTakesDefaultsAndStableHandle) {
    Database db;
    ObjectId id = AddLine(db, {0, 0, 0}, {3, 4, 0});
    ASSERT_TRUE(id.IsValid());
    EXPECT_EQ(db.GetObjectId(id.GetHandle()), id);
    auto line = id.Open<DbLine>();
    EXPECT_EQ(line->LayerId(), db.Layer0Id());
    EXPECT_EQ(line->LinetypeId(), db.LinetypeByLayerId());
    EXPECT_EQ(line->ColorIndex(), DbEntity::kByLayer);
    EXPECT_EQ(line->OwnerId(), db.ModelSpaceId());
    Extents3d e;
    // The corner (3, 4, 0) is simply the line's end, as it starts at the origin.
    ASSERT_TRUE(line->GetGeomExtents(e));
    EXPECT_EQ(e.MaxPoint(), Point3d(3, 4, 0));
}

TEST(DrawingDatabaseTest, OpeningFailsWithTypedErrors) {
    Database db, other;
    ObjectId id = AddLine(db, {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(CodeOf([&] { db.Open<DbObject>(ObjectId()); }), ErrorCode::NullObjectId);
    EXPECT_EQ(CodeOf([&] { ObjectId().Open<DbObject>(); }), ErrorCode::NullObjectId);
    // An id belongs to its database: another one refuses it, even though it is valid in its own.
    EXPECT_EQ(CodeOf([&] { other.Open<DbObject>(id); }), ErrorCode::InvalidObjectId);
    // The handle is not in use, so the id is well formed but names no object.
    EXPECT_EQ(CodeOf([&] { db.Open<DbObject>(ObjectId(&db, 0xFFFFFF)); }), ErrorCode::InvalidObjectId);
    EXPECT_EQ(CodeOf([&] { id.Open<DbText>(); }), ErrorCode::NotThatKindOfClass);
    EXPECT_EQ(CodeOf([&] {
                  // The temporary is open for read, and the setter itself refuses the change.
                  id.Open<DbLine>(OpenMode::ForRead)->SetStartPoint({1, 1, 1});
              }),
              ErrorCode::NotOpenForWrite);
    {
        // The block closes the line after the erasure, before it is looked at through its id.
        auto line = id.Open<DbLine>(OpenMode::ForWrite);
        line->Erase();
    }
    // Erasing marks the object but keeps it: its id stays valid, and an open that does not ask for
    // erased objects fails with WasErased.
    EXPECT_TRUE(id.IsErased());
    EXPECT_TRUE(id.IsValid());
    EXPECT_EQ(CodeOf([&] { id.Open<DbLine>(); }), ErrorCode::WasErased);
    // A failed typed open leaves the object closed: it can be opened again.
    EXPECT_NO_THROW(id.Open<DbLine>(OpenMode::ForWrite, true));
}

TEST(DrawingDatabaseTest, EraseAndUneraseRestoreTheEntity) {
    Database db;
    ObjectId id = AddLine(db, {1, 2, 3}, {4, 5, 6});
    id.Open<DbLine>(OpenMode::ForWrite)->Erase();
    // The block record leaves erased entities out of its list.
    EXPECT_TRUE(db.Open<BlockTableRecord>(db.ModelSpaceId())->Entities().empty());
    // The extents are worked out again after the erasure; with no entity left they are not valid.
    db.UpdateExtents();
    EXPECT_FALSE(db.Extents().IsValid());
    // The third argument, true, lets an erased object be opened; without it the open would throw
    // WasErased before Erase(false) could run.
    id.Open<DbLine>(OpenMode::ForWrite, true)->Erase(false);
    auto space = db.Open<BlockTableRecord>(db.ModelSpaceId());
    ASSERT_EQ(space->Entities().size(), 1u);
    // The entity returns under the id it had before, with its geometry intact.
    EXPECT_EQ(space->Entities()[0], id);
    EXPECT_EQ(id.Open<DbLine>()->EndPoint(), Point3d(4, 5, 6));
}

TEST(DrawingDatabaseTest, ReactorsSeeModificationAndErasure) {
    // The database does not own its transient reactors: they must outlive it.
    Recorder r;
    DbRecorder dr;
    Database db;
    ObjectId id = AddLine(db, {0, 0, 0}, {1, 0, 0});
    // Attached after the first line was added, so that line's own "appended" does not appear in
    // the events below.
    db.AddReactor(&dr);
    id.Open<DbLine>(OpenMode::ForWrite)->AddReactor(&r);
    EXPECT_TRUE(r.events.empty()); // adding a transient reactor is no change
    {
        auto line = id.Open<DbLine>(OpenMode::ForWrite);
        line->SetEndPoint({2, 0, 0});
        line->SetColorIndex(1);
        // Two setters have run but one notice was sent; the others wait for the close.
        EXPECT_EQ(r.events, (std::vector<std::string>{"opened"})); // told at the first change
    }
    // Closing sends "modified" and "graphics" once each, however many setters ran.
    EXPECT_EQ(r.events, (std::vector<std::string>{"opened", "modified", "graphics"}));
    r.events.clear();
    id.Open<DbLine>(OpenMode::ForWrite).Close(); // opened and closed without change: silence
    EXPECT_TRUE(r.events.empty());
    // The opens are temporaries, so each one closes at the end of its statement and the two
    // notices come in this order.
    id.Open<DbLine>(OpenMode::ForWrite)->Erase();
    id.Open<DbLine>(OpenMode::ForWrite, true)->Erase(false);
    EXPECT_EQ(r.events, (std::vector<std::string>{"erased", "unerased"}));
    // The database heard of the modified line once. The open without change added nothing, and
    // neither erasing nor unerasing counted as a modification.
    EXPECT_EQ(dr.events, (std::vector<std::string>{"modified LINE", "erased LINE", "unerased LINE"}));
    AddLine(db, {0, 0, 0}, {1, 1, 0});
    // The line is appended while the block record is open, and the record is closed when AddLine
    // returns, so its change is the last event.
    EXPECT_EQ(dr.events.back(), "modified BLOCK_RECORD");
    EXPECT_NE(std::find(dr.events.begin(), dr.events.end(), "appended LINE"), dr.events.end());
    db.RemoveReactor(&dr);
}

TEST(DrawingDatabaseTest, ReactorMayRemoveItselfAndReopenDuringNotification) {
    Database db;
    ObjectId id = AddLine(db, {0, 0, 0}, {1, 0, 0});
    // Takes itself off the line's reactor list while the notice is being sent, and opens the
    // object again from inside the notice. The database must therefore bear both a reactor list
    // that shrinks during the walk and a second open of the object concerned.
    struct SelfRemoving : ObjectReactor {
        ObjectId id;
        Point3d seen{0, 0, 0};
        int calls = 0;
        void Erased(const DbObject* o, bool erasing) override {
            ++calls;
            // The object is already marked as erased when the notice arrives, so it must be asked
            // for with true.
            auto line = id.Open<DbLine>(OpenMode::ForWrite, true);
            line->RemoveReactor(this);
            seen = line->EndPoint();
        }
        void Modified(const DbObject*) override { ++calls; }
    } r;
    r.id = id;
    id.Open<DbLine>(OpenMode::ForWrite)->AddReactor(&r);
    id.Open<DbLine>(OpenMode::ForWrite)->Erase();
    // One call in all: erasing sends no "modified" to the object's reactor, and removing the
    // reactor in the second open causes no further notice.
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.seen, Point3d(1, 0, 0));
    // The list is read from the erased line, hence true again.
    EXPECT_TRUE(id.Open<DbLine>(OpenMode::ForRead, true)->TransientReactors().empty());
}

TEST(DrawingDatabaseTest, SymbolTablesRefuseDuplicatesAndProtectTheirStandardRecords) {
    Database db;
    auto layers = db.Open<SymbolTable>(db.LayerTableId(), OpenMode::ForWrite);
    auto rec = std::make_unique<LayerTableRecord>();
    rec->SetName("TOPO");
    ObjectId topo = layers->Add(std::move(rec));
    auto dup = std::make_unique<LayerTableRecord>();
    // Differs from TOPO in case alone, and is still a duplicate.
    dup->SetName("topo");
    EXPECT_EQ(CodeOf([&] { layers->Add(std::move(dup)); }), ErrorCode::DuplicateRecordName);
    auto wrong = std::make_unique<LinetypeTableRecord>();
    wrong->SetName("X");
    // A table takes records of its own kind; a linetype record is refused by the layer table even
    // though its name is free.
    EXPECT_EQ(CodeOf([&] { layers->Add(std::move(wrong)); }), ErrorCode::InvalidInput);
    layers.Close();
    // Layer 0 must stay, as new entities are put on it by default; the model space record is
    // protected in the same way.
    EXPECT_EQ(CodeOf([&] { db.Layer0Id().Open<LayerTableRecord>(OpenMode::ForWrite)->Erase(); }),
              ErrorCode::InvalidInput);
    EXPECT_EQ(CodeOf([&] { db.ModelSpaceId().Open<BlockTableRecord>(OpenMode::ForWrite)->Erase(); }),
              ErrorCode::InvalidInput);
    {
        auto t = topo.Open<LayerTableRecord>(OpenMode::ForWrite);
        // After the rename the old name finds nothing, while the new one leads to the same id, in
        // either case of letters.
        t->SetName("RESEAU");
    }
    EXPECT_TRUE(db.LayerId("TOPO").IsNull());
    EXPECT_EQ(db.LayerId("reseau"), topo);
    topo.Open<LayerTableRecord>(OpenMode::ForWrite)->Erase();
    EXPECT_TRUE(db.LayerId("RESEAU").IsNull());
    // The erased layer is not listed, which leaves layer 0.
    EXPECT_EQ(db.Open<SymbolTable>(db.LayerTableId())->Records().size(), 1u);
}

// Each setter checks its value and throws instead of adjusting it. Colour indices are refused
// below 0 and at 258, while 0 itself is valid and means "by block".
TEST(DrawingDatabaseTest, EntityPropertiesAreChecked) {
    Database db;
    ObjectId id = AddLine(db, {0, 0, 0}, {1, 0, 0});
    auto line = id.Open<DbLine>(OpenMode::ForWrite);
    EXPECT_EQ(CodeOf([&] { line->SetColorIndex(258); }), ErrorCode::InvalidInput);
    EXPECT_EQ(CodeOf([&] { line->SetColorIndex(-1); }), ErrorCode::InvalidInput);
    // An unknown name and an id of the wrong kind fail differently: KeyNotFound for the name,
    // InvalidObjectId for the linetype's id.
    EXPECT_EQ(CodeOf([&] { line->SetLayer(std::string_view("ABSENT")); }), ErrorCode::KeyNotFound);
    EXPECT_EQ(CodeOf([&] { line->SetLayer(db.LinetypeByLayerId()); }), ErrorCode::InvalidObjectId);
    EXPECT_EQ(CodeOf([&] { line->SetLinetypeScale(0); }), ErrorCode::InvalidInput);
    line->SetColorIndex(0);
    EXPECT_EQ(line->ColorIndex(), DbEntity::kByBlock);
}

TEST(DrawingDatabaseTest, DictionaryAndGroupsHoldObjects) {
    Database db;
    ObjectId a = AddLine(db, {0, 0, 0}, {1, 0, 0});
    ObjectId b = AddLine(db, {0, 0, 0}, {0, 1, 0});
    ObjectId groupId;
    {
        auto groups = db.Open<Dictionary>(db.GroupDictionaryId(), OpenMode::ForWrite);
        groupId = groups->SetAt("*A1", std::make_unique<Group>());
        // SetAt does not replace an entry: a key in use is refused and the first group stays.
        EXPECT_EQ(CodeOf([&] { groups->SetAt("*A1", std::make_unique<Group>()); }), ErrorCode::DuplicateKey);
        EXPECT_EQ(groups->NameOf(groupId), "*A1");
    }
    {
        auto g = groupId.Open<Group>(OpenMode::ForWrite);
        g->Append(a);
        g->Append(b);
        // Appending a member again changes nothing: the list stays a, b.
        g->Append(a);
        EXPECT_EQ(g->Entities(), (std::vector<ObjectId>{a, b}));
    }
    b.Open<DbLine>(OpenMode::ForWrite)->Erase();
    // The group does not list an erased entity, though nobody removed it from the group.
    EXPECT_EQ(groupId.Open<Group>()->Entities(), (std::vector<ObjectId>{a}));
}

TEST(DrawingDatabaseTest, ExtensionDataRegistersItsApplication) {
    Database db;
    ObjectId id = AddLine(db, {0, 0, 0}, {1, 0, 0});
    {
        auto line = id.Open<DbLine>(OpenMode::ForWrite);
        // Setting extension data also enters the application name in the table of registered
        // applications, where it is looked up below.
        line->SetXData("TOPO_APP",
                       {XDataItem::String("abc"), XDataItem::Real(2.5), XDataItem::Integer(7, 1070)});
        // Group codes of extension data start at 1000 in DXF, so 999 is refused.
        EXPECT_EQ(CodeOf([&] { line->SetXData("TOPO_APP", {XDataItem::String("x", 999)}); }),
                  ErrorCode::InvalidInput);
    }
    EXPECT_FALSE(db.Open<SymbolTable>(db.RegAppTableId())->GetAt("TOPO_APP").IsNull());
    auto line = id.Open<DbLine>();
    ASSERT_NE(line->GetXData("TOPO_APP"), nullptr);
    // Still three items: the refused call left the earlier data in place.
    EXPECT_EQ(line->GetXData("TOPO_APP")->items.size(), 3u);
    // An application without data on the line gives a null pointer, not an error.
    EXPECT_EQ(line->GetXData("OTHER"), nullptr);
}

TEST(DrawingDatabaseTest, PaperSpaceViewportsDecideTheActiveOne) {
    Database db;
    db.SetTileMode(false);
    ObjectId sheet, floating;
    {
        auto paper = db.Open<BlockTableRecord>(db.PaperSpaceId(), OpenMode::ForWrite);
        auto v1 = std::make_unique<DbViewport>();
        // Number 1 marks the viewport of the sheet itself, the one that is active when nothing
        // else has been chosen.
        v1->SetNumber(1);
        sheet = paper->AppendEntity(std::move(v1));
        // No number is given here; the check below shows that this viewport has one above 1 by the
        // time it is active.
        floating = paper->AppendEntity(std::make_unique<DbViewport>());
    }
    EXPECT_EQ(db.ActiveViewportId(), sheet);
    db.SetActiveViewportId(floating);
    EXPECT_EQ(db.ActiveViewportId(), floating);
    EXPECT_GT(db.ActiveViewportId().Open<DbViewport>()->Number(), 1);
    floating.Open<DbViewport>(OpenMode::ForWrite)->Erase();
    EXPECT_EQ(db.ActiveViewportId(), sheet); // an erased choice falls back to the sheet
}

TEST(DrawingDatabaseTest, BlockReferencePlacesItsBlock) {
    Database db;
    ObjectId block;
    {
        auto rec = std::make_unique<BlockTableRecord>();
        rec->SetName("CARRE");
        block = db.Open<SymbolTable>(db.BlockTableId(), OpenMode::ForWrite)->Add(std::move(rec));
        auto b = block.Open<BlockTableRecord>(OpenMode::ForWrite);
        b->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(1, 1, 1)));
    }
    auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
    auto r = std::make_unique<DbBlockReference>(Point3d(10, 20, 5), block);
    // Scaling comes before the move: (1, 1, 1) becomes (2, 3, 1), and adding (10, 20, 5) gives
    // (12, 23, 6).
    r->SetScaleFactors({2, 3, 1});
    ObjectId id = space->AppendEntity(std::move(r));
    auto ref = id.Open<DbBlockReference>(OpenMode::ForWrite);
    EXPECT_TRUE((ref->BlockTransform() * Point3d(1, 1, 1)).isApprox(Point3d(12, 23, 6)));
    // The block's origin goes to the position; a quarter turn swaps the axes.
    block.Open<BlockTableRecord>(OpenMode::ForWrite)->SetOrigin({1, 1, 1});
    // With the block's origin at (1, 1, 1), its line runs from (-1, -1, -1) to (0, 0, 0) relative
    // to the position. The quarter turn takes (-1, -1) to (1, -1), so the ends land on (11, 19, 4)
    // and (10, 20, 5), which gives the box expected below.
    ref->SetScaleFactors({1, 1, 1});
    ref->SetRotation(std::numbers::pi / 2);
    Extents3d e;
    ASSERT_TRUE(ref->GetGeomExtents(e));
    EXPECT_TRUE(e.MinPoint().isApprox(Point3d(10, 19, 4)));
    EXPECT_TRUE(e.MaxPoint().isApprox(Point3d(11, 20, 5)));
    // A scale of 0 would flatten the block, and it is refused.
    EXPECT_EQ(CodeOf([&] { ref->SetScaleFactors({0, 1, 1}); }), ErrorCode::InvalidInput);
}

// Each case makes an entity that belongs to no database and states its exact box. The curves are
// chosen so that a box taken from end points, or from points sampled along the curve, would be too
// small.
TEST(DrawingDatabaseTest, ExtentsOfCurvedEntities) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<DbEntity>()> make;
        Point3d min, max;
    };
    const std::vector<Case> cases = {
        {"circle", [] { return std::make_unique<DbCircle>(Point3d(1, 2, 3), 2); }, {-1, 0, 3}, {3, 4, 3}},
        {"quarter arc",
         [] { return std::make_unique<DbArc>(Point3d(0, 0, 0), 1, 0, std::numbers::pi / 2); },
         {0, 0, 0},
         {1, 1, 0}},
        {"arc through 180",
         [] {
             // The arc runs from 45 to 225 degrees and passes 90 and 180, so the top, y = 1, and
             // the left side, x = -1, come from inside the arc. The other two bounds come from its
             // ends.
             return std::make_unique<DbArc>(Point3d(0, 0, 0), 1, std::numbers::pi / 4,
                                            5 * std::numbers::pi / 4);
         },
         {-1, -std::sqrt(0.5), 0},
         {std::sqrt(0.5), 1, 0}},
        {"half-circle bulge",
         [] {
             auto p = std::make_unique<DbPolyline>();
             // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle.
             // Positive means counterclockwise, which from (0, 0) to (2, 0) goes below the chord,
             // down to y = -1.
             p->AddVertex({0, 0}, 1);
             p->AddVertex({2, 0});
             return p;
         },
         {0, -1, 0},
         {2, 0, 0}},
        // Extremes that fall between the steps of a drawn curve.
        {"elliptic arc, tilted axes",
         [] {
             // The minor axis is the major one turned by 90 degrees and halved, (-2, 1.5, 0). The
             // largest x on the full ellipse lies before the start at 0.3, so the arc's own start
             // gives that bound. The largest y falls at about 0.36, just after the start.
             auto e = std::make_unique<DbEllipse>(Point3d(30, 0, 0), Vector3d(3, 4, 0), 0.5);
             e->Set(Point3d(30, 0, 0), Vector3d::UnitZ(), Vector3d(3, 4, 0), 0.5, 0.3, 4.0);
             return e;
         },
         // x = 30 + 3 cos t - 2 sin t, y = 4 cos t + 1.5 sin t
         {30 - std::sqrt(13.0), -std::sqrt(18.25), 0},
         {30 + 3 * std::cos(0.3) - 2 * std::sin(0.3), std::sqrt(18.25), 0}},
        {"bulge over the bottom of its circle",
         [] {
             // The arc spans 20 degrees of a circle of radius 10 around the origin, so its bulge
             // is the tangent of 5 degrees. It passes -90 degrees, where y is -10, lower than both
             // ends.
             const double a = -103 * kDeg, b = -83 * kDeg;
             auto p = std::make_unique<DbPolyline>();
             p->AddVertex({10 * std::cos(a), 10 * std::sin(a)}, std::tan((b - a) / 4));
             p->AddVertex({10 * std::cos(b), 10 * std::sin(b)});
             return p;
         },
         {10 * std::cos(-103 * kDeg), -10, 0},
         {10 * std::cos(-83 * kDeg), 10 * std::sin(-103 * kDeg), 0}},
        {"arc in a tilted plane",
         [] {
             auto arc = std::make_unique<DbArc>(Point3d(0, 0, 0), 1, 0, 2 * std::numbers::pi);
             // The normal is not of unit length. The plane holds the y axis, where the circle
             // reaches 1 in full, and lies at 45 degrees to x and z, where it reaches the square
             // root of 0.5.
             arc->SetNormal(Vector3d(1, 0, 1));
             return arc;
         },
         {-std::sqrt(0.5), -1, -std::sqrt(0.5)},
         {std::sqrt(0.5), 1, std::sqrt(0.5)}},
        {"hatch loop below its plane",
         [] {
             auto h = std::make_unique<DbHatch>();
             // With the normal along -z the plane's x runs to world -x while y stays, and
             // elevation 2 becomes z = -2. The half circle from 0 to 10 bulges down to y = -5, so
             // x covers -10 to 0 in world.
             h->SetNormal(-Vector3d::UnitZ());
             h->SetElevation(2);
             HatchLoop loop;
             loop.vertices = {{{0, 0}, 1}, {{10, 0}, 0}};
             h->AppendLoop(loop);
             return h;
         },
         {-10, -5, -2},
         {0, 0, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Extents3d e;
        ASSERT_TRUE(c.make()->GetGeomExtents(e));
        // isApprox is relative to the size of the points, which fails for tiny errors against a
        // point at zero, such as the quarter arc's minimum. The distance is the second chance for
        // those cases.
        EXPECT_TRUE(e.MinPoint().isApprox(c.min, 1e-9) || (e.MinPoint() - c.min).norm() < 1e-9)
            << e.MinPoint().transpose();
        EXPECT_TRUE(e.MaxPoint().isApprox(c.max, 1e-9) || (e.MaxPoint() - c.max).norm() < 1e-9)
            << e.MaxPoint().transpose();
    }
}

TEST(DrawingDatabaseTest, ExtentsOfA2dPolylineLieInItsPlaneWithItsArcs) {
    // A half circle from (0, 0) to (10, 0), seen from below at elevation 2:
    // the plane's x runs to world -x, its z to world -z.
    Database db;
    auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
    ObjectId id = space->AppendEntity(std::make_unique<Db2dPolyline>());
    // Ends the write open on model space before the polyline is opened through its id.
    space.Close();
    {
        auto p = id.Open<Db2dPolyline>(OpenMode::ForWrite);
        p->SetNormal(-Vector3d::UnitZ());
        p->SetElevation(2);
        for (double x : {0.0, 10.0}) {
            // The vertices carry the plane's elevation as their z. The first one alone gets a
            // bulge, since a bulge describes the segment that starts at its vertex.
            auto v = std::make_unique<Db2dVertex>(Point3d(x, 0, 2));
            if (x == 0) v->SetBulge(1);
            p->AppendVertex(std::move(v));
        }
    }
    // Opens the polyline anew on each call, so the box is that of the state after the last
    // transform.
    auto box = [&] {
        Extents3d e;
        EXPECT_TRUE(id.Open<Db2dPolyline>()->GetGeomExtents(e));
        return std::make_pair(e.MinPoint(), e.MaxPoint());
    };
    auto expect = [&](const Point3d& min, const Point3d& max) {
        const auto [lo, hi] = box();
        EXPECT_TRUE(lo.isApprox(min, 1e-12) || (lo - min).norm() < 1e-12) << lo.transpose();
        EXPECT_TRUE(hi.isApprox(max, 1e-12) || (hi - max).norm() < 1e-12) << hi.transpose();
    };
    // The plane's x from 0 to 10 becomes world -10 to 0, and the half circle reaches down to y =
    // -5.
    expect({-10, -5, -2}, {0, 0, -2});

    // Moved, then mirrored: the arc goes along, still bulging the same way in world.
    id.Open<Db2dPolyline>(OpenMode::ForWrite)->TransformBy(Matrix3d(Eigen::Translation3d(5, 1, 3)));
    // The box before, shifted by (5, 1, 3).
    expect({-5, -4, 1}, {5, 1, 1});
    // Mirrored in x, a box from -5 to 5 stays the same, so this step tests the arc alone: if it
    // flipped to the other side of its chord, y would run from 1 to 6.
    Matrix3d mirror = Matrix3d::Identity();
    mirror.linear()(0, 0) = -1;
    id.Open<Db2dPolyline>(OpenMode::ForWrite)->TransformBy(mirror);
    expect({-5, -4, 1}, {5, 1, 1});
    // The x entry is put back to 1 before y is mirrored, otherwise the matrix would be a half
    // turn. The y range of -4 to 1 becomes -1 to 4.
    mirror.linear()(0, 0) = 1;
    mirror.linear()(1, 1) = -1;
    id.Open<Db2dPolyline>(OpenMode::ForWrite)->TransformBy(mirror);
    expect({-5, -1, 1}, {5, 4, 1});
}

TEST(DrawingDatabaseTest, BlockInUseCannotBeErased) {
    Database db;
    ObjectId block;
    {
        auto rec = std::make_unique<BlockTableRecord>();
        rec->SetName("B");
        block = db.Open<SymbolTable>(db.BlockTableId(), OpenMode::ForWrite)->Add(std::move(rec));
    }
    // The block record is a temporary here, so model space is closed again at the end of the
    // statement.
    ObjectId ref = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite)
                       ->AppendEntity(std::make_unique<DbBlockReference>(Point3d(0, 0, 0), block));
    // One reference in model space is enough to keep the block from being erased.
    EXPECT_EQ(CodeOf([&] { block.Open<BlockTableRecord>(OpenMode::ForWrite)->Erase(); }),
              ErrorCode::InvalidInput);
    ref.Open<DbBlockReference>(OpenMode::ForWrite)->Erase();
    // The erased reference no longer counts as a use, although the object still exists and could
    // be unerased.
    EXPECT_NO_THROW(block.Open<BlockTableRecord>(OpenMode::ForWrite)->Erase());
}
