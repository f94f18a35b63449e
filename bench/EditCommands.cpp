// The command tool's edits of a selection of 100,000 lines: a move, a
// rotation by a typed angle and a copy, each one undo record and the view
// repainted once (its invalidations gather into one paint).
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "document/XUndoRecording.h"
#include "entities/XLine.h"
#include "settings/XMessageHook.h"
#include "tools/CCmdTool.h"
#include "view/CDrawTool.h"
#include "view/CKestScrollView.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Selection : CDrawTool {
    Selection() : CDrawTool(kSelection) {}
};

struct CountingWindow : XViewWindow {
    XDeviceRect ClientRect() const override { return {0, 0, 800, 600}; }
    void InvalidateRect(const XDeviceRect*, bool) override { dirty = true; }
    // A paint takes whatever was invalidated since the last one.
    void UpdateWindow() override {
        if (dirty) ++paints;
        dirty = false;
    }
    void PostPaint() override {}
    bool AskYesNo(const std::string&) override { return false; }
    bool GetCursorPos(XDevicePoint& p) const override {
        p = {400, 300};
        return true;
    }
    bool dirty = false;
    int paints = 0;
};

struct PlanView : CKestScrollView {
    explicit PlanView(CKestDoc* doc) : CKestScrollView(doc, 0) {
        gs.SetViewport(0, 0, 800, 600);
        gs.SetView({500, 500, 100}, {500, 500, 0}, {0, 1, 0}, 800, 600);
        m_transform.SetGsView(&gs);
        SetWindow(&window);
    }
    platform::drawing::GsView gs;
    CountingWindow window;
};

struct Records : XUndoRecording {
    void StartUndoRecord(CKestDoc&) override { ++count; }
    int count = 0;
};

struct Site {
    static constexpr int kLines = 100000;
    Site() {
        doc.OnNewDocument();
        XLayer* layer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
        doc.m_pCurLayer = layer;
        for (int i = 0; i < kLines; ++i) {
            const double x = (i % 1000) * 3.0, y = (i / 1000) * 3.0;
            auto* line = new XLine(XEntityExtents{x, y, x + 2, y + 1, 0, 0}, 0);
            layer->AddEntity(line, false, true);
            doc.Select(line);
        }
        CDrawTool::ClearRegistry();
        CDrawTool::Register(std::make_unique<Selection>());
        CCmdTool::RegisterInstance();
        CDrawTool::SetCurrentView(&view);
        tool = CDrawTool::FindTool(CDrawTool::kCommand);
        SetUndoRecording(&records);
        SetXMessageHandler([](unsigned, const std::string&) { return kIdNo; });
    }
    ~Site() {
        SetXMessageHandler({});
        SetUndoRecording(nullptr);
        CDrawTool::ClearRegistry();
    }
    void Point(double x, double y) {
        const double p[3] = {x, y, 0};
        tool->OnPoint(p, {0, 0}, true);
    }
    // One command, then the paint that follows it.
    void Run(benchmark::State& state, int option, const char* typed, double x, double y) {
        const int recordsBefore = records.count, paintsBefore = view.window.paints;
        for (auto _ : state) {
            CDrawTool::SelectTool(CDrawTool::kCommand, option);
            Point(0, 0);
            if (typed)
                tool->OnTypedInput(typed, &view);
            else
                Point(x, y);
            view.UpdateWindow();
        }
        const auto runs = static_cast<double>(state.iterations());
        state.counters["undo_records_per_edit"] = (records.count - recordsBefore) / runs;
        state.counters["paints_per_edit"] = (view.window.paints - paintsBefore) / runs;
    }

    CKestDoc doc;
    PlanView view{&doc};
    CDrawTool* tool = nullptr;
    Records records;
};

// Kept to the end of the process, as the program keeps its documents: the
// statics it reaches go first.
Site& TheSite() {
    static Site* site = new Site;
    return *site;
}

void BM_MoveSelection(benchmark::State& state) {
    TheSite().Run(state, CCmdTool::kOptMove, nullptr, 1.5, -0.5);
}
BENCHMARK(BM_MoveSelection)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RotateSelection(benchmark::State& state) {
    TheSite().Run(state, CCmdTool::kOptRotate, "12.5", 0, 0);
}
BENCHMARK(BM_RotateSelection)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each copy files 100,000 new lines beside the selection.
void BM_CopySelection(benchmark::State& state) {
    TheSite().Run(state, CCmdTool::kOptCopy, nullptr, 0, 5000);
}
BENCHMARK(BM_CopySelection)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
