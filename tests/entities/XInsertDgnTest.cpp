// Block references as DGN cells: copied from the cell library's models,
// placed, their tags bound to the attributes, and read back.
#include "BlockFixture.h"
#include "entities/XArc.h"
#include "entities/XAttDef.h"
#include "entities/XCircle.h"
#include "entities/XDisplaySettings.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgTransform.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "settings/XMessageHook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace platform::drawing;
using kst::test::BlockDocument;

namespace {

constexpr double kPi = std::numbers::pi;

// Adds to the fixture's document the hooks that the cell code asks for: a library to look models
// up in, a place for blocks made while reading, and a layer search by name.
class CellDocument : public BlockDocument {
public:
    // Lends the library; the document keeps ownership, so the pointer is good for as long as the
    // document lives.
    platform::drawing::DgnDatabase* GetCellLibrary() const override { return library.get(); }
    // Takes over a block made during a read and hands back a plain pointer to it. The pointer
    // outlives later growth of the list, since the list holds owning pointers and the block itself
    // does not move.
    XBlock* AdoptBlock(std::unique_ptr<XBlock> block) override {
        blocks.push_back(std::move(block));
        return blocks.back().get();
    }
    // Exact match on the name, the first hit winning; null when no layer has it.
    XEntityLayer* FindLayerByName(std::string_view name) const override {
        for (auto& l : layers)
            if (l->name == name) return l.get();
        return nullptr;
    }
    std::unique_ptr<DgnDatabase> library = std::make_unique<DgnDatabase>();
};

// Elements built here belong to no database yet, so no Open call has marked them as open for
// writing. The count is set by hand before the setters are used; Closed() must follow before the
// element is handed to a database.
template <class T> std::unique_ptr<T> Writable() {
    auto element = std::make_unique<T>();
    element->m_writeOpens = 1;
    return element;
}
// Undoes Writable() and clears the changed flag, so that the element enters the database like one
// that nobody has open or has touched.
template <class T> std::unique_ptr<T> Closed(std::unique_ptr<T> element) {
    element->m_writeOpens = 0;
    element->m_changed = false;
    return element;
}

std::unique_ptr<DgLine2d> Line(double x1, double y1, double x2, double y2) {
    auto line = Writable<DgLine2d>();
    line->SetStartPoint({x1, y1, 0});
    line->SetEndPoint({x2, y2, 0});
    return Closed(std::move(line));
}

// Every tag starts with the text "?", the numeric one included. A test can then tell a bound tag,
// which reads "V1" or "V2", from one that was left alone.
std::unique_ptr<DgTagElement> Tag(const std::string& name, std::uint16_t type, double x) {
    auto tag = Writable<DgTagElement>();
    tag->SetTagDefinition("SYM", name);
    tag->SetDataType(type);
    tag->SetString("?");
    tag->SetOrigin({x, 0, 0});
    return Closed(std::move(tag));
}

// Collects message texts instead of letting the previous handler have them, and answers OK to
// each. The handler captures this object's address, so a log must stay where it was built; the
// destructor puts the previous handler back before the address goes stale.
struct MessageLog {
    MessageLog() {
        previous = SetXMessageHandler([this](unsigned, const std::string& text) {
            texts.push_back(text);
            return kIdOk;
        });
    }
    ~MessageLog() { SetXMessageHandler(previous); }
    std::vector<std::string> texts;
    XMessageHandler previous;
};

class InsertDgn : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are shared by the whole process, so a full copy is taken before the back
        // end is switched, and TearDown puts it back for the tests that follow.
        m_saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = false;
        doc.MakeDgnDatabase();
    }
    void TearDown() override {
        // Entities go before the blocks, and both go while the document and its database are still
        // alive, since doc itself is destroyed after TearDown.
        doc.entities.clear();
        doc.blocks.clear();
        XDisplaySettings::Current() = m_saved;
    }

    // A model "SYM" of the library: a line (0,0)-(1,0), an arc and three
    // character tags with a numeric one between the first two.
    DgElementId SymbolModel() {
        DgnDatabase& lib = *doc.library;
        const DgElementId model = lib.AddModel("SYM", false);
        lib.AddElement(model, Line(0, 0, 1, 0));
        auto arc = Writable<DgArc2d>();
        arc->SetOrigin({0, 0, 0});
        arc->SetAxes(0.5, 0.5);
        arc->SetAngles(0, kPi / 2);
        lib.AddElement(model, Closed(std::move(arc)));
        lib.AddElement(model, Tag("T1", DgTagSet::kCharacter, 0));
        lib.AddElement(model, Tag("N", DgTagSet::kInt32, 0.5));
        lib.AddElement(model, Tag("T2", DgTagSet::kCharacter, 1));
        lib.AddElement(model, Tag("T3", DgTagSet::kCharacter, 2));
        return model;
    }

    // Builds a reference at (10,20) with scale 2 and a quarter turn, which sends a block point
    // (x,y) to (10 - 2y, 20 + 2x). The attributes get the texts V1, V2 and so on and belong to the
    // reference. The reference itself is returned bare: the caller must put it into doc.entities,
    // which then owns it.
    XInsert* Reference(const std::string& block, int attributes) {
        auto* reference = new XInsert();
        reference->m_pDoc = &doc;
        reference->m_pLayer = doc.layers[0].get();
        reference->m_blockName = block;
        reference->m_insertion[0] = 10;
        reference->m_insertion[1] = 20;
        reference->m_scaleX = reference->m_scaleY = 2;
        reference->m_rotation = kPi / 2;
        for (int i = 0; i < attributes; ++i) {
            auto attribute = std::make_unique<XAttrib>();
            attribute->m_pDoc = &doc;
            attribute->m_text = "V" + std::to_string(i + 1);
            reference->AddAttribute(std::move(attribute));
        }
        return reference;
    }

    // Ids of the cell headers among the default model's elements, in model order. The cast to the
    // base header lets 2D cells through and drops both other elements and ids for which the lookup
    // gives null.
    static std::vector<DgElementId> Cells(DgnDatabase& db) {
        std::vector<DgElementId> out;
        for (DgElementId id : db.ModelElements(db.DefaultModelId()))
            if (dynamic_cast<DgCellHeader*>(db.Lookup(id.GetNumber()))) out.push_back(id);
        return out;
    }

    CellDocument doc;
    XDisplaySettings m_saved;
};

TEST_F(InsertDgn, AReferenceCopiesItsCellModelPlacedAndBindsTwoOfThreeCharacterTags) {
    XBlock* block = doc.NewBlock("");
    // Reading the model also names the block after it, and that name is what ties the reference
    // built below to this block.
    block->ReadDgnModel(SymbolModel());
    EXPECT_EQ(block->m_name, "SYM");
    // The members are the block's alone: none mirrors the library.
    ASSERT_FALSE(block->GetEntities().empty());
    for (XEntity* member : block->GetEntities()) {
        EXPECT_TRUE(member->DgnId().IsNull());
        EXPECT_EQ(member->m_bActive, 0);
    }

    XInsert* reference = Reference("SYM", 2);
    // Ownership passes to the document first, so a failing ASSERT below, which leaves the test at
    // once, does not leak the reference.
    doc.entities.emplace_back(reference);
    ASSERT_TRUE(reference->AddToDatabase());
    DgnDatabase& db = *doc.dgnDb;
    const auto cells = Cells(db);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(reference->DgnId(), cells[0]);
    auto cell = db.Open<DgCellHeader2d>(cells[0]);
    EXPECT_EQ(cell->Name(), "SYM");
    EXPECT_NEAR(cell->Origin().x(), 10, 1e-12);
    EXPECT_NEAR(cell->Origin().y(), 20, 1e-12);
    const auto parts = cell->Components();
    ASSERT_EQ(parts.size(), 6u);
    // The member (1,0) placed at (10,20), scale 2, turned a quarter: (10,22).
    auto line = db.Open<DgLine>(parts[0]);
    EXPECT_NEAR(line->EndPoint().x(), 10, 1e-12);
    EXPECT_NEAR(line->EndPoint().y(), 22, 1e-12);
    auto arc = db.Open<DgArcBase>(parts[1]);
    // The radius 0.5 doubled gives 1, and the quarter turn shows up in the arc's rotation.
    EXPECT_NEAR(arc->PrimaryAxis(), 1.0, 1e-12);
    EXPECT_NEAR(arc->Rotation(), kPi / 2, 1e-12);
    // The character tags in order take V1 and V2; the numeric one and the
    // third character tag are left alone.
    const auto& attributes = reference->GetAttributes();
    // A binding shows on both sides: the attribute carries the id of its tag, and the tag carries
    // the attribute's text. N at index 3 is passed over without using up an attribute, so V2 lands
    // on index 4.
    EXPECT_EQ(attributes[0]->DgnId(), parts[2]);
    EXPECT_EQ(attributes[1]->DgnId(), parts[4]);
    EXPECT_EQ(db.Open<DgTagElement>(parts[2])->String(), "V1");
    EXPECT_EQ(db.Open<DgTagElement>(parts[4])->String(), "V2");
    EXPECT_EQ(db.Open<DgTagElement>(parts[3])->String(), "?");
    EXPECT_EQ(db.Open<DgTagElement>(parts[5])->String(), "?");
    // The handles are closed here because the calls below move and then erase these same elements.
    cell.Close();
    line.Close();
    arc.Close();

    // A moved reference takes its cell along, its tags too.
    reference->m_insertion[0] = 11;
    // The field was set directly, so it is this call that brings the cell in line with it. The
    // elements are moved in place: the ids gathered before the move still open them. Members with
    // y = 0 all land on x = insertion x after the quarter turn, hence 11 for the line's end and
    // for T2 alike.
    reference->UpdateExtents();
    EXPECT_NEAR(db.Open<DgLine>(parts[0])->EndPoint().x(), 11, 1e-12);
    EXPECT_NEAR(db.Open<DgCellHeader2d>(cells[0])->Origin().x(), 11, 1e-12);
    EXPECT_NEAR(db.Open<DgTagElement>(parts[4])->Origin().x(), 11, 1e-12);

    // Erasing the reference takes the cell and its tags with it.
    reference->EraseDgnElement();
    EXPECT_TRUE(Cells(db).empty());
    // The attributes themselves live on in the reference; what they lose is the id of the erased
    // tag.
    EXPECT_TRUE(attributes[0]->DgnId().IsNull());
}

TEST_F(InsertDgn, ForcedLayerPutsTheCopiedElementsOnTheReferencesLevelAndColour) {
    XBlock* block = doc.NewBlock("");
    block->ReadDgnModel(SymbolModel());
    // Both passes write a reference to the same block into the same drawing. The second cell
    // therefore joins the first, which is why each is opened through its reference's id and not by
    // searching the model.
    for (bool forced : {false, true}) {
        XInsert* reference = Reference("SYM", 0);
        reference->m_pLayer = doc.layers[1].get(); // "BATI", colour 1, level 2
        // With colour -1 on the reference, the forced pass expects the layer's colour 1 on the
        // copied line; the unforced pass expects the model's own 0.
        reference->m_nColor = -1;
        reference->m_forceLayer = forced;
        doc.entities.emplace_back(reference);
        ASSERT_TRUE(reference->AddToDatabase());
        DgnDatabase& db = *doc.dgnDb;
        auto cell = db.Open<DgCellHeader2d>(reference->DgnId());
        auto line = db.Open<DgLine>(cell->Components().at(0));
        if (forced) {
            EXPECT_EQ(line->LevelId(), doc.layers[1]->dgnLevel);
            EXPECT_EQ(line->Color(), 1u);
        } else {
            // As the model has them: no level of the drawing's layers, colour 0.
            EXPECT_NE(line->LevelId(), doc.layers[1]->dgnLevel);
            EXPECT_EQ(line->Color(), 0u);
        }
    }
}

TEST_F(InsertDgn, AGroupWithoutCellModelIsWrittenAsItsMembersInOneGraphicGroup) {
    XBlock* group = doc.NewBlock("*X7");
    // The line is owned by doc.entities, and the group's list merely points at it. The flag marks
    // the block as such a list of borrowed entities.
    group->m_sharedEntities = true;
    auto* member = new XLine(XEntityExtents{0, 0, 5, 5, 0, 0}, 0);
    member->m_pDoc = &doc;
    member->m_pLayer = doc.layers[0].get();
    doc.entities.emplace_back(member);
    group->GetEntities().push_back(member);
    XInsert* reference = Reference("*X7", 0);
    doc.entities.emplace_back(reference);
    EXPECT_TRUE(reference->WriteDgn(doc.dgnDb->DefaultModelId(), 0));
    ASSERT_FALSE(member->DgnId().IsNull());
    // The graphic group number 7 is the one in the name "*X7".
    EXPECT_EQ(doc.dgnDb->Open<DgGraphicsElement>(member->DgnId())->GraphicGroup(), 7);
    // Erasing the reference also takes away the element of the borrowed member, although the
    // member object stays in the document.
    reference->EraseDgnElement();
    EXPECT_TRUE(member->DgnId().IsNull());
    // TearDown destroys the entities before the blocks, so the borrowed pointer is dropped here,
    // ahead of the line it points to.
    group->GetEntities().clear();
}

TEST_F(InsertDgn, ACellReadBackMakesItsBlockOnceInTheBlocksFrame) {
    DgnDatabase& db = *doc.dgnDb;
    auto cell = Writable<DgCellHeader2d>();
    cell->SetName("ARBRE");
    cell->SetOrigin({10, 20, 0});
    // Scale 2, turned a quarter.
    cell->SetTransformation({0, -2, 0, 2, 0, 0, 0, 0, 1});
    const DgElementId id = db.AddElement(db.DefaultModelId(), Closed(std::move(cell)));
    // Components are stored in drawing coordinates, block members in the block's own frame. Taking
    // off the origin leaves (0,0)-(0,2); undoing the quarter turn and the scale 2 gives
    // (0,0)-(1,0).
    db.AddComponent(id, Line(10, 20, 10, 22));
    auto ellipse = Writable<DgEllipse2d>();
    ellipse->SetOrigin({10, 20, 0});
    // The circle takes its radius from the first axis: 4 over scale 2 is 2, where the second axis
    // would give 1.
    ellipse->SetAxes(4, 2);
    db.AddComponent(id, Closed(std::move(ellipse)));
    auto arc = Writable<DgArc2d>();
    arc->SetOrigin({10, 20, 0});
    arc->SetAxes(2, 2);
    arc->SetAngles(0, kPi);
    db.AddComponent(id, Closed(std::move(arc)));
    // An unnamed nested cell is not kept.
    auto unnamed = Writable<DgCellHeader2d>();
    const DgElementId inner = db.AddComponent(id, Closed(std::move(unnamed)));
    db.AddComponent(inner, Line(0, 0, 1, 1));

    XInsert reference;
    reference.m_pDoc = &doc;
    reference.ReadDgn(id);
    EXPECT_EQ(reference.DgnId(), id);
    EXPECT_EQ(reference.m_blockName, "ARBRE");
    EXPECT_DOUBLE_EQ(reference.m_insertion[0], 10);
    EXPECT_DOUBLE_EQ(reference.m_insertion[1], 20);
    EXPECT_NEAR(reference.m_scaleX, 2, 1e-12);
    EXPECT_NEAR(reference.m_scaleY, 2, 1e-12);
    EXPECT_NEAR(reference.m_rotation, kPi / 2, 1e-12);
    ASSERT_EQ(doc.blocks.size(), 1u);
    XBlock* block = doc.blocks[0].get();
    // Four components went in; the unnamed nested cell is left out, with the line inside it, so
    // three members remain.
    ASSERT_EQ(block->GetEntities().size(), 3u);
    auto* line = dynamic_cast<XLine*>(block->GetEntities()[0]);
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->m_x1, 0, 1e-12);
    EXPECT_NEAR(line->m_y1, 0, 1e-12);
    EXPECT_NEAR(line->m_x2, 1, 1e-12);
    EXPECT_NEAR(line->m_y2, 0, 1e-12);
    // Arcs and ellipses of a cell come back as arcs and circles.
    auto* circle = dynamic_cast<XCircle*>(block->GetEntities()[1]);
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->m_radius, 2, 1e-12);
    auto* blockArc = dynamic_cast<XArc*>(block->GetEntities()[2]);
    ASSERT_NE(blockArc, nullptr);
    EXPECT_NEAR(blockArc->m_radius, 1, 1e-12);
    // The members are copies in the block's frame and must not carry the ids of the cell's
    // components.
    for (XEntity* member : block->GetEntities())
        EXPECT_TRUE(member->DgnId().IsNull());

    // A second cell of the name finds the block.
    XInsert again;
    again.m_pDoc = &doc;
    again.ReadDgn(id);
    // The block is found by the name "ARBRE", so the second read adds none and does not double its
    // members.
    EXPECT_EQ(doc.blocks.size(), 1u);
    // Both references carry the same cell id, and both let go of it before they are destroyed at
    // the end of the test.
    again.SetDgnId({});
    reference.SetDgnId({});
}

TEST_F(InsertDgn, ACellOfNoXScaleReadsScaleOne) {
    DgnDatabase& db = *doc.dgnDb;
    auto cell = Writable<DgCellHeader2d>();
    cell->SetName("PLAT");
    // The first column is zero, so the X axis has no length. Members are brought into the block's
    // frame by undoing the scale, which cannot be done with 0; the scale reads as 1 instead, and
    // the line's end keeps its height of 3.
    cell->SetTransformation({0, 0, 0, 0, 1, 0, 0, 0, 1});
    const DgElementId id = db.AddElement(db.DefaultModelId(), Closed(std::move(cell)));
    db.AddComponent(id, Line(0, 0, 0, 3));
    XInsert reference;
    reference.m_pDoc = &doc;
    reference.ReadDgn(id);
    EXPECT_EQ(reference.m_scaleX, 1.0);
    ASSERT_EQ(doc.blocks.size(), 1u);
    auto* line = dynamic_cast<XLine*>(doc.blocks[0]->GetEntities().at(0));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(std::isfinite(line->m_y2));
    EXPECT_NEAR(line->m_y2, 3, 1e-12);
    reference.SetDgnId({});
}

// A attaches B and B attaches A, so following the attachments from A leads back to A. Each model
// also holds a line, so there is something to write before the circle is met.
TEST_F(InsertDgn, CellsReferringToEachOtherAreReportedOnceAndLeaveNoCell) {
    DgnDatabase& lib = *doc.library;
    const DgElementId a = lib.AddModel("A", false);
    const DgElementId b = lib.AddModel("B", false);
    lib.AddElement(a, Line(0, 0, 1, 0));
    lib.AddElement(b, Line(0, 0, 0, 1));
    auto toB = std::make_unique<DgReferenceAttachmentHeader>();
    toB->m_modelName = "B";
    lib.AddElement(a, std::move(toB));
    auto toA = std::make_unique<DgReferenceAttachmentHeader>();
    toA->m_modelName = "A";
    lib.AddElement(b, std::move(toA));
    XBlock* block = doc.NewBlock("");
    block->ReadDgnModel(a);

    // The log starts after the model has been read, so the single message expected comes from
    // AddToDatabase alone.
    MessageLog log;
    XInsert* reference = Reference("A", 0);
    doc.entities.emplace_back(reference);
    EXPECT_FALSE(reference->AddToDatabase());
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(log.texts[0], "Référence circulaire sur la cellule A");
    // The failure must leave nothing half written: no cell in the default model and no id on the
    // reference.
    EXPECT_TRUE(Cells(*doc.dgnDb).empty());
    EXPECT_TRUE(reference->DgnId().IsNull());
}

TEST_F(InsertDgn, AReferenceAttachmentNestsItsModelTurnedAndScaled) {
    DgnDatabase& lib = *doc.library;
    const DgElementId outer = lib.AddModel("OUT", false);
    const DgElementId inner = lib.AddModel("IN", false);
    lib.AddElement(inner, Line(0, 0, 1, 0));
    auto attach = std::make_unique<DgReferenceAttachmentHeader>();
    attach->m_modelName = "IN";
    attach->m_masterOrigin = {5, 0, 0};
    attach->m_entireScale = 3;
    // X axis (0, -1, 0): three quarters of a turn.
    attach->m_transform = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    lib.AddElement(outer, std::move(attach));

    XBlock* block = doc.NewBlock("");
    block->ReadDgnModel(outer);
    ASSERT_EQ(block->GetEntities().size(), 1u);
    auto* nested = dynamic_cast<XInsert*>(block->GetEntities()[0]);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->m_blockName, "IN");
    // The X axis (0,-1) lies at -90 degrees, and the rotation is expected as the positive angle
    // 270 degrees.
    EXPECT_NEAR(nested->m_rotation, 3 * kPi / 2, 1e-12);
    EXPECT_EQ(nested->m_scaleX, 3);
    EXPECT_EQ(nested->m_insertion[0], 5);

    XInsert* reference = Reference("OUT", 0);
    // The outer reference is reduced to a plain shift by (10,20), so scale and turn in the result
    // stem from the attachment.
    reference->m_scaleX = reference->m_scaleY = 1;
    reference->m_rotation = 0;
    doc.entities.emplace_back(reference);
    ASSERT_TRUE(reference->AddToDatabase());
    DgnDatabase& db = *doc.dgnDb;
    auto cell = db.Open<DgCellHeader2d>(reference->DgnId());
    ASSERT_EQ(cell->Components().size(), 1u);
    // The nested reference becomes a cell inside the outer cell, as its component, and keeps its
    // own name.
    auto innerCell = db.Open<DgCellHeader2d>(cell->Components()[0]);
    EXPECT_EQ(innerCell->Name(), "IN");
    // (1,0) scaled 3, turned 3/4, at (5,0), then at (10,20): (15,17).
    auto line = db.Open<DgLine>(innerCell->Components().at(0));
    // Step by step: (1,0) becomes (3,0), then (0,-3), then (5,-3) and last (15,17).
    EXPECT_NEAR(line->EndPoint().x(), 15, 1e-9);
    EXPECT_NEAR(line->EndPoint().y(), 17, 1e-9);
}

TEST_F(InsertDgn, AV7DrawingOfReferencesReadsBackWithItsArcsAndCircles) {
    XBlock* block = doc.NewBlock("");
    block->ReadDgnModel(SymbolModel());
    XInsert* reference = Reference("SYM", 2);
    doc.entities.emplace_back(reference);
    ASSERT_TRUE(reference->AddToDatabase());
    const std::string bytes = DgnWriter::WriteToString(*doc.dgnDb);
    const std::unique_ptr<DgnDatabase> read = DgnReader::ReadFromBytes(bytes);
    const auto cells = Cells(*read);
    ASSERT_EQ(cells.size(), 1u);

    // A fresh document with no blocks, so the block checked below can come from nowhere but the
    // cell just read. The id passed to ReadDgn belongs to the database in read, which must stay
    // alive until then.
    CellDocument other;
    other.MakeDgnDatabase();
    XInsert back;
    back.m_pDoc = &other;
    back.ReadDgn(cells[0]);
    back.SetDgnId({});
    EXPECT_EQ(back.m_blockName, "SYM");
    // The tolerance is far wider than in the other tests, because a V7 file keeps coordinates as
    // whole numbers of its smallest unit and rounds them on the way.
    EXPECT_NEAR(back.m_insertion[0], 10, 1e-4);
    EXPECT_NEAR(back.m_scaleX, 2, 1e-4);
    EXPECT_NEAR(back.m_rotation, kPi / 2, 1e-4);
    ASSERT_EQ(other.blocks.size(), 1u);
    const auto& members = other.blocks[0]->GetEntities();
    // The check covers the line and the arc, which come first; whatever the tags add behind them
    // is left open.
    ASSERT_GE(members.size(), 2u);
    auto* line = dynamic_cast<XLine*>(members[0]);
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->m_x2, 1, 1e-4);
    EXPECT_NEAR(line->m_y2, 0, 1e-4);
    auto* arc = dynamic_cast<XArc*>(members[1]);
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->m_radius, 0.5, 1e-4);
    // TearDown looks after doc alone, so this second document's blocks are released by hand.
    other.blocks.clear();
}

TEST(DgTransform, AMirroringMapRunsAnArcTheOtherWay) {
    DgnDatabase db;
    auto arc = Writable<DgArc2d>();
    arc->SetOrigin({1, 0, 0});
    arc->SetAxes(1, 1);
    arc->SetAngles(0, kPi / 2);
    const DgElementId id = db.AddElement(db.DefaultModelId(), Closed(std::move(arc)));
    // The point is kept by value and the handle is a temporary, gone at the end of this statement,
    // before the element is transformed.
    const Point3d before = db.Open<DgArcBase>(id)->PointAt(kPi / 2);
    Matrix3d mirror = Matrix3d::Identity();
    mirror.scale(Vector3d(-1, 1, 1));
    TransformDgElement(db, id, mirror);
    auto moved = db.Open<DgArcBase>(id);
    EXPECT_NEAR(moved->Origin().x(), -1, 1e-12);
    // The arc about (1,0) runs from (2,0) to (1,1), so its mirror image must run from (-2,0) to
    // (-1,1). Keeping the old direction from (-2,0) would end at (-1,-1), so the y check catches a
    // sweep that was not reversed.
    const Point3d end = moved->PointAt(moved->StartAngle() + moved->SweepAngle());
    EXPECT_NEAR(end.x(), -before.x(), 1e-12);
    EXPECT_NEAR(end.y(), before.y(), 1e-12);
}

TEST(DgnCellLibrary, ADesignFileOfCellsGivesOneModelPerCellInItsOwnFrame) {
    DgnDatabase db;
    auto cell = Writable<DgCellHeader2d>();
    cell->SetName("ARBRE");
    cell->SetOrigin({100, 50, 0});
    cell->SetTransformation({0, -1, 0, 1, 0, 0, 0, 0, 1});
    const DgElementId id = db.AddElement(db.DefaultModelId(), Closed(std::move(cell)));
    // Relative to the origin the line ends at (0,2); with the cell's quarter turn undone that is
    // (2,0), the end expected in the model.
    db.AddComponent(id, Line(100, 50, 100, 52));
    const std::unique_ptr<DgnDatabase> read = DgnReader::ReadFromBytes(DgnWriter::WriteToString(db));
    EXPECT_EQ(read->MakeModelsOfCells(), 1);
    const auto models = read->Models();
    // The default model comes first and stays, so the model made from the cell is at index 1.
    ASSERT_EQ(models.size(), 2u);
    const DgElementId model = read->ModelByName("ARBRE");
    ASSERT_EQ(model, models[1]);
    const auto elements = read->ModelElements(model);
    ASSERT_EQ(elements.size(), 1u);
    auto line = read->Open<DgLine>(elements[0]);
    EXPECT_NEAR(line->StartPoint().x(), 0, 1e-4);
    EXPECT_NEAR(line->EndPoint().x(), 2, 1e-4);
    EXPECT_NEAR(line->EndPoint().y(), 0, 1e-4);
}

} // namespace
