// The tools' object snap of one mouse move over a drawing of 1,000,000
// lines: the search looks at the boxes near the cursor through the index of
// the drawing's entities, so a move costs the same in any drawing. The index
// is built once, before the moves are timed.
#include "document/CKestDoc.h"
#include "entities/XLine.h"
#include "view/CDrawTool.h"
#include "view/CKestScrollView.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct View : CKestScrollView {
    explicit View(CKestDoc* doc) : CKestScrollView(doc, 0) {
        gs.SetViewport(0, 0, 200, 200);
        gs.SetView({100, 100, 100}, {100, 100, 0}, {0, 1, 0}, 200, 200);
        m_transform.SetGsView(&gs);
        m_transform.m_dScaleX = m_transform.m_dScaleY = 1;
    }
    platform::drawing::GsView gs;
};

struct Tool : CDrawTool {
    Tool() : CDrawTool(kLocal) {}
};

// Short lines on a square grid of 10 m cells; the view shows 200 m.
void BM_ToolSnapMove(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CKestDoc doc;
    int side = 1;
    while (side * side < n)
        ++side;
    for (int i = 0; i < n; ++i) {
        const double x = (i % side) * 10.0, y = (i / side) * 10.0;
        doc.AddEntity(std::make_unique<XLine>(XEntityExtents{x, y, x + 6, y + 3, 0, 0}, 0));
    }
    doc.m_nSnapMode = (1u << 1) | (1u << 2) | (1u << 6);
    View view(&doc);
    CDrawTool::SetCurrentView(&view);
    Tool tool;
    double out[3] = {0, 0, 0};
    tool.SnapPoint(out, {100, 100}, false); // builds the index
    int k = 0, snapped = 0;
    for (auto _ : state) {
        // 100,000 moves sweep the view in a pattern of 1 px steps.
        const XDevicePoint p{k % 200, (k / 200) % 200};
        ++k;
        snapped += tool.SnapPoint(out, p, false) ? 1 : 0;
        benchmark::DoNotOptimize(out);
    }
    state.counters["snapped"] = snapped;
    CDrawTool::SetCurrentView(nullptr);
}
BENCHMARK(BM_ToolSnapMove)->Arg(1000000)->Iterations(100000)->Unit(benchmark::kMicrosecond);

} // namespace
