// The object snap of one mouse move over drawings of 10,000 and 100,000
// entities, in the DWG and DGN views: the managers look only at what lies
// near the cursor, so the cost must not grow with the drawing. Beside them,
// the editor's plain search, which walks the whole drawing.
#include "cad/DgOSnapManager.h"
#include "cad/OSnapManager.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/Editor.h"
#include "platform/drawing/GsDevice.h"
#include "view/CDrawTool.h"
#include "view/CLocalTool.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace platform::drawing;

namespace {

// n short lines on a square grid of 10 m cells; the view shows 200 m.
int Side(int n) {
    return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
}

std::unique_ptr<Database> DwgDrawing(int n) {
    auto db = std::make_unique<Database>();
    auto space = db->Open<BlockTableRecord>(db->ModelSpaceId(), OpenMode::ForWrite);
    const int side = Side(n);
    for (int i = 0; i < n; ++i) {
        const double x = (i % side) * 10.0, y = (i / side) * 10.0;
        space->AppendEntity(std::make_unique<DbLine>(Point3d(x, y, 0), Point3d(x + 6, y + 3, 0)));
    }
    return db;
}

std::unique_ptr<DgnDatabase> DgnDrawing(int n) {
    auto db = std::make_unique<DgnDatabase>();
    const int side = Side(n);
    for (int i = 0; i < n; ++i) {
        const double x = (i % side) * 10.0, y = (i / side) * 10.0;
        auto line = std::make_unique<DgLine2d>();
        line->m_writeOpens = 1;
        line->SetStartPoint({x, y, 0});
        line->SetEndPoint({x + 6, y + 3, 0});
        line->m_writeOpens = 0;
        line->m_changed = false;
        db->AddElement(db->DefaultModelId(), std::move(line));
    }
    return db;
}

GsView ViewAt(double cx, double cy) {
    GsView view;
    view.SetViewport(0, 0, 800, 600);
    view.SetView({cx, cy, 100}, {cx, cy, 0}, {0, 1, 0}, 200, 150);
    return view;
}

// The cursor walks along a line of the drawing's middle, one step a move.
Point3d Cursor(int side, long step) {
    // At a node of the grid whatever its size, so that both drawings offer
    // the cursor the same neighbourhood.
    const double mid = (side / 2) * 10.0;
    return {mid + static_cast<double>(step % 97) * 0.37, mid + 1.5, 0};
}

void DwgSnap(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CDrawTool::ClearRegistry();
    CLocalTool::RegisterInstance();
    auto db = DwgDrawing(n);
    const int side = Side(n);
    GsView view = ViewAt(side * 5.0, side * 5.0);
    OSnapManager manager;
    manager.SetDatabase(db.get());
    Point3d warm = Cursor(side, 0);
    manager.findSnapPoint(view, warm, nullptr); // builds the index
    long step = 0;
    for (auto _ : state) {
        Point3d p = Cursor(side, ++step);
        benchmark::DoNotOptimize(manager.findSnapPoint(view, p, nullptr));
    }
    manager.SetDatabase(nullptr);
}

void DgnSnap(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CDrawTool::ClearRegistry();
    CLocalTool::RegisterInstance();
    auto db = DgnDrawing(n);
    const int side = Side(n);
    GsView view = ViewAt(side * 5.0, side * 5.0);
    DgOSnapManager manager;
    manager.SetModel(db.get(), db->DefaultModelId());
    Point3d warm = Cursor(side, 0);
    manager.findSnapPoint(view, warm, nullptr, false);
    long step = 0;
    for (auto _ : state) {
        Point3d p = Cursor(side, ++step);
        benchmark::DoNotOptimize(manager.findSnapPoint(view, p, nullptr, false));
    }
}

// The peer: the editor's plain search of every entity of the drawing.
void PlainEditorSnap(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto db = DwgDrawing(n);
    const int side = Side(n);
    GsDevice device(db.get());
    device.SetOutputRect(0, 0, 800, 600);
    device.ActiveView().SetView({side * 5.0, side * 5.0, 100}, {side * 5.0, side * 5.0, 0}, {0, 1, 0}, 200,
                                150);
    Editor editor;
    editor.Initialize(&device, db.get());
    editor.SetSnapModes(0x7FE);
    editor.EnableSnap(true);
    long step = 0;
    for (auto _ : state) {
        Point3d p = Cursor(side, ++step);
        benchmark::DoNotOptimize(editor.Snap(p, nullptr));
    }
    editor.Uninitialize();
}

} // namespace

BENCHMARK(DwgSnap)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DgnSnap)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainEditorSnap)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
