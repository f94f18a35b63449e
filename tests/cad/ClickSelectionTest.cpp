// The left click of the DWG view's editor: grips first, the drag test, and
// the pick with the document's snap suspended.
#include "cad/dwgview/OdExClickSelection.h"
#include "cad/dwgview/OdExGripManager.h"
#include "document/CKestDoc.h"
#include "document/XUndoRecording.h"
#include "entities/OdDbXGripPointsPE.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/Editor.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/HostServices.h"
#include "platform/drawing/SymbolTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace platform::drawing;

namespace {

// A console whose every point is the one given.
class FixedIO : public UserIO {
public:
    Point3d GetPoint(const std::string&, std::uint32_t, PointTracker*) override {
        ++asked;
        return answer;
    }
    std::string GetString(const std::string&, std::uint32_t, StringTracker*) override { return {}; }
    void PutString(const std::string&) override {}
    Point3d answer{0, 0, 0};
    int asked = 0;
};

struct Click : ::testing::Test {
    Click() : device(&db) {
        device.SetOutputRect(0, 0, 400, 300);
        // One drawing unit a pixel: world (x, y) is device (x, 300 - y).
        device.ActiveView().SetView({200, 150, 100}, {200, 150, 0}, {0, 1, 0}, 400, 300);
        editor.Initialize(&device, &db);
        editor.EnableSnap(true);
        grips.Initialize(&editor);
        grips.m_pIO = &io;
        click.m_pEditor = &editor;
        click.m_pGrips = &grips;
        click.m_pDocument = &doc;
        click.m_pIO = &io;
        click.m_clearViewSelection = [this] { ++viewCleared; };
        line = AddLine({100, 100, 0}, {200, 100, 0});
        HostServices::SetPickAdd(1);
        OdExClickSelection::s_bWindowSelectionMode = false;
    }
    ObjectId AddLine(const Point3d& a, const Point3d& b) {
        return db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite)
            ->AppendEntity(std::make_unique<DbLine>(a, b));
    }
    bool ClickAt(unsigned flags, int x, int y) {
        drags = 0;
        const OdExClickSelection::DragCallback drag = [this](const Point3d&) {
            ++drags;
            return true;
        };
        return click.OnMouseLeftButtonClick(flags, x, y, &drag);
    }
    CKestDoc doc;
    Database db;
    GsDevice device;
    Editor editor;
    OdExGripManager grips;
    OdExClickSelection click;
    FixedIO io;
    ObjectId line;
    int viewCleared = 0;
    int drags = 0;
};

TEST_F(Click, APlainClickPicksAndTheOverrideIsZeroAfterEveryClick) {
    doc.m_nSnapMode = 2;
    for (unsigned flags : {0u, OdExClickSelection::kShift, OdExClickSelection::kControl}) {
        doc.SnapOverride = 64;
        EXPECT_TRUE(ClickAt(flags, 130, 200));
        EXPECT_EQ(doc.SnapOverride, 0) << flags;
        EXPECT_EQ(doc.m_nSnapMode, 2) << flags;
        EXPECT_TRUE(editor.IsSnapOn()) << flags;
    }
    // A plain click on the selected line clears both selections and picks
    // it again: no drag outside the window-selection mode.
    EXPECT_TRUE(ClickAt(0, 130, 200));
    EXPECT_TRUE(editor.WorkingSet().Contains(line));
    EXPECT_EQ(drags, 0);
    EXPECT_GE(viewCleared, 1);
    // In that mode the click on it asks for a drag, which empties the set.
    OdExClickSelection::s_bWindowSelectionMode = true;
    EXPECT_TRUE(ClickAt(0, 130, 200));
    EXPECT_EQ(drags, 1);
    EXPECT_TRUE(editor.WorkingSet().IsEmpty());
}

TEST_F(Click, ShiftRemovesWithPickAddAndCtrlTakesTheEntityInsideTheBlock) {
    EXPECT_TRUE(ClickAt(0, 130, 200));
    ASSERT_TRUE(editor.WorkingSet().Contains(line));
    EXPECT_TRUE(ClickAt(OdExClickSelection::kShift, 130, 200));
    EXPECT_FALSE(editor.WorkingSet().Contains(line));
    EXPECT_TRUE(click.LastOptions() & OdExClickSelection::kRemove);

    ObjectId block;
    {
        auto blocks = db.Open<SymbolTable>(db.BlockTableId(), OpenMode::ForWrite);
        auto record = std::make_unique<BlockTableRecord>();
        record->SetName("B");
        block = blocks->Add(std::move(record));
    }
    const ObjectId inner = db.Open<BlockTableRecord>(block, OpenMode::ForWrite)
                               ->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(20, 0, 0)));
    db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite)
        ->AppendEntity(std::make_unique<DbBlockReference>(Point3d(300, 50, 0), block));
    // The grips of the selection are not offered to a Ctrl click, nor dragged.
    EXPECT_TRUE(ClickAt(0, 130, 200));
    ASSERT_FALSE(grips.Grips().empty());
    EXPECT_TRUE(ClickAt(OdExClickSelection::kControl, 310, 250));
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(io.asked, 0);
    EXPECT_TRUE(editor.WorkingSet().Contains(inner));
    EXPECT_TRUE(click.LastOptions() & OdExClickSelection::kSubEntities);
}

TEST_F(Click, AGripMovesItsPointUnlessGripsAreOff) {
    ASSERT_TRUE(ClickAt(0, 130, 200));
    io.answer = Point3d(120, 140, 0);
    // Grips off: the press on the end goes on to the pick.
    click.m_bGripsActive = false;
    EXPECT_TRUE(ClickAt(0, 200, 200));
    EXPECT_EQ(io.asked, 0);
    click.m_bGripsActive = true;
    EXPECT_TRUE(ClickAt(0, 200, 200));
    EXPECT_EQ(io.asked, 1);
    EXPECT_EQ(grips.m_nDrags, 1);
    EXPECT_EQ(db.Open<DbLine>(line)->EndPoint(), Point3d(120, 140, 0));
}

TEST_F(Click, TheGripsOfACircleAreItsExtensionsAndMoveThroughIt) {
    RegisterGripPointsExtensions(nullptr);
    const ObjectId circle = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite)
                                ->AppendEntity(std::make_unique<DbCircle>(Point3d(300, 150, 0), 20));
    ASSERT_TRUE(ClickAt(0, 300, 130)); // on the top quadrant
    std::vector<Point3d> points;
    for (const OdExGripManager::Grip& g : grips.Grips())
        if (g.entity == circle) points.push_back(g.point);
    EXPECT_EQ(points, (std::vector<Point3d>{
                          {300, 170, 0}, {320, 150, 0}, {300, 130, 0}, {280, 150, 0}, {300, 150, 0}}));
    // The right quadrant dragged outwards widens the circle, which stays.
    io.answer = Point3d(325, 150, 0);
    EXPECT_TRUE(ClickAt(0, 320, 150));
    EXPECT_EQ(io.asked, 1);
    EXPECT_DOUBLE_EQ(db.Open<DbCircle>(circle)->Radius(), 25);
    EXPECT_EQ(db.Open<DbCircle>(circle)->Center(), Point3d(300, 150, 0));
    UnregisterGripPointsExtensions();
}

// The steps a drag records, played back by hand.
struct DragSteps : XUndoRecording {
    using Change = std::pair<std::function<void()>, std::function<void()>>;
    void StartUndoRecord(CKestDoc&) override { steps.emplace_back(); }
    void Record(CKestDoc&, std::function<void()> undo, std::function<void()> redo) override {
        if (!steps.empty()) steps.back().push_back({std::move(undo), std::move(redo)});
    }
    void Forget(const CKestDoc&) override {
        steps.clear();
        ++forgotten;
    }
    void Undo() {
        for (auto it = steps.back().rbegin(); it != steps.back().rend(); ++it)
            it->first();
    }
    void Redo() {
        for (Change& c : steps.back())
            c.second();
    }
    std::vector<std::vector<Change>> steps;
    int forgotten = 0;
};

// A grip dragged on an object of the drawing alone, through its class's
// extension (a circle's quadrant widens it, a polyline's vertex moves on its
// bulges and widths): one step each, which puts the object back as it was
// and again as the drag left it, to the last bit.
TEST_F(Click, AGripDraggedOnAnObjectOfTheDrawingAloneIsOneStep) {
    RegisterGripPointsExtensions(nullptr);
    DragSteps steps;
    XUndoRecording* previous = SetUndoRecording(&steps);
    grips.m_pDoc = &doc;
    auto space = [&] { return db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite); };
    const ObjectId circle = space()->AppendEntity(std::make_unique<DbCircle>(Point3d(300.1, 150.3, 0), 20.7));
    auto outline = std::make_unique<DbPolyline>();
    outline->AddVertex({40.25, 250.5}, 0, 0.1, 0.2);
    outline->AddVertex({80.125, 260.75}, -0.7);
    outline->AddVertex({120.5, 240.0});
    const ObjectId polyline = space()->AppendEntity(std::move(outline));
    auto radius = [&] { return db.Open<DbCircle>(circle)->Radius(); };
    auto vertices = [&] {
        std::vector<double> out;
        for (const PolylineVertex& v : db.Open<DbPolyline>(polyline)->Vertices())
            out.insert(out.end(), {v.point.x(), v.point.y(), v.bulge, v.startWidth, v.endWidth});
        return out;
    };

    ASSERT_TRUE(ClickAt(0, 300, 130)); // the circle's bottom quadrant
    io.answer = Point3d(325.9, 150.3, 0);
    EXPECT_TRUE(ClickAt(0, 321, 150)); // its right quadrant
    ASSERT_EQ(steps.steps.size(), 1u);
    const double widened = radius();
    EXPECT_NEAR(widened, 25.8, 1e-9);
    steps.Undo();
    EXPECT_EQ(radius(), 20.7);
    EXPECT_EQ(db.Open<DbCircle>(circle)->Center(), Point3d(300.1, 150.3, 0));
    steps.Redo();
    EXPECT_EQ(radius(), widened);

    const std::vector<double> before = vertices();
    ASSERT_TRUE(ClickAt(0, 60, 44)); // on the polyline's first segment
    io.answer = Point3d(90.0625, 270.875, 0);
    EXPECT_TRUE(ClickAt(0, 80, 39)); // its middle vertex
    ASSERT_EQ(steps.steps.size(), 2u);
    const std::vector<double> after = vertices();
    ASSERT_NE(after, before);
    steps.Undo();
    EXPECT_EQ(vertices(), before);
    steps.Redo();
    EXPECT_EQ(vertices(), after);
    EXPECT_EQ(steps.forgotten, 0);

    grips.m_pDoc = nullptr;
    SetUndoRecording(previous);
    UnregisterGripPointsExtensions();
}

} // namespace
