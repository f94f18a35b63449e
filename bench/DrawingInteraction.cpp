// The selection tool on 100,000 lines in a 1920 x 1080 view: the frames of a
// window drag, of a grip's rubber band and of a drag-pan step, each with its
// paint (the view's kept picture of the drawing, then the tool's shape over
// it), beside the full redraw of the lines that no such frame makes; and the
// searches of a click and of a window over 10,000 lines.
#include "bench/DrawIntoImage.h"
#include "document/CKestDoc.h"
#include "entities/XLine.h"
#include "tools/CLineTool.h"
#include "tools/CSelectTool.h"
#include "view/CKestScrollView.h"

#include "platform/drawing/GsView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

struct Window : XViewWindow {
    XDeviceRect ClientRect() const override { return {0, 0, kWidth, kHeight}; }
    void InvalidateRect(const XDeviceRect*, bool) override {}
    void UpdateWindow() override {}
    void PostPaint() override {}
    bool AskYesNo(const std::string&) override { return true; }
};

// One world unit a pixel, world (0, 0) at the bottom left.
struct View : CKestScrollView {
    explicit View(CKestDoc* doc) : CKestScrollView(doc, 0) {
        gs.SetViewport(0, 0, kWidth, kHeight);
        gs.SetView({kWidth / 2.0, kHeight / 2.0, 100}, {kWidth / 2.0, kHeight / 2.0, 0}, {0, 1, 0}, kWidth,
                   kHeight);
        m_transform.SetGsView(&gs);
        m_transform.m_dScaleX = m_transform.m_dScaleY = 1;
        m_transform.m_dPickTolerance = 6;
        SetWindow(&window);
    }
    platform::drawing::GsView gs;
    Window window;
};

struct Site {
    Site() {
        kst::bench::EnsureGuiApplication();
        doc.OnNewDocument();
        doc.m_pCurLayer = doc.FindLayer("0");
        std::mt19937 random(42);
        std::uniform_real_distribution<double> x(0, kWidth), y(0, kHeight), d(-20, 20);
        for (int i = 0; i < 100000; ++i) {
            const double x1 = x(random), y1 = y(random), x2 = x1 + d(random), y2 = y1 + d(random);
            auto* l = new XLine(XEntityExtents{x1, y1, x2, y2, 0, 0}, 0);
            l->m_x1 = x1, l->m_y1 = y1, l->m_x2 = x2, l->m_y2 = y2;
            l->UpdateExtents();
            doc.m_pCurLayer->AddEntity(l, false, true);
        }
        CDrawTool::ClearRegistry();
        CSelectTool::RegisterInstance();
        CLineTool::RegisterInstance();
        CDrawTool::SetCurrentView(&view);
        select = static_cast<CSelectTool*>(CDrawTool::FindTool(CDrawTool::kSelection));
        // The view's kept picture of the drawing, made once.
        frame = QImage(kWidth, kHeight, QImage::Format_RGB32);
        Redraw(frame);
    }
    ~Site() { CDrawTool::ClearRegistry(); }
    void Redraw(QImage& image) {
        image.fill(Qt::white);
        QPainter painter(&image);
        XPainterDevice dc(painter);
        for (XEntity* e : doc.GetEntityList().Items())
            e->Draw(dc, view.Transform(), true);
    }
    // A frame of the window: the kept picture (shifted by a pan), then the
    // tools' shapes.
    void Paint(QImage& target, int dx = 0, int dy = 0) {
        QPainter painter(&target);
        painter.drawImage(dx, dy, frame);
        select->PaintTracking(painter, view);
        if (CDrawTool* current = CDrawTool::Current(); current != select)
            current->PaintTracking(painter, view);
    }

    CKestDoc doc;
    View view{&doc};
    CSelectTool* select = nullptr;
    QImage frame;
};

Site& TheSite() {
    static Site& site = *new Site;
    return site;
}

void FullRedraw(benchmark::State& state) {
    Site& s = TheSite();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state)
        s.Redraw(image);
}

void RectangleUpdate(benchmark::State& state) {
    Site& s = TheSite();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    s.select->OnCancel();
    s.select->OnLButtonDown(&s.view, 0, {1, 1}); // may land on a line: retried below
    if (s.select->GetStep() != 1) {
        s.view.Select(nullptr, false, nullptr, false);
        s.select->SetStep(1);
    }
    int i = 0;
    for (auto _ : state) {
        s.select->OnMouseMove(&s.view, CSelectTool::kLeftButton, {400 + i % 200, 300 + i % 150});
        s.Paint(image);
        ++i;
    }
    s.select->OnCancel();
}

void GripRubberBand(benchmark::State& state) {
    Site& s = TheSite();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    s.select->OnCancel();
    XEntity* first = s.doc.GetEntityList().GetAt(0);
    auto* line = static_cast<XLine*>(first);
    s.view.Select(line, false, nullptr, false);
    const double start[3] = {line->m_x1, line->m_y1, 0};
    XDevicePoint grip{0, 0};
    s.view.Transform().WorldToScreen(start, grip);
    s.select->OnLButtonDown(&s.view, 0, grip);
    if (s.select->GetStep() != 6) state.SkipWithError("no grip taken");
    int i = 0;
    for (auto _ : state) {
        s.select->OnMouseMove(&s.view, 0, {grip.x + i % 200, grip.y + i % 150});
        s.Paint(image);
        ++i;
    }
    s.select->OnCancel();
    s.view.Select(nullptr, false, nullptr, false);
}

void DragPanStep(benchmark::State& state) {
    Site& s = TheSite();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    int i = 0;
    for (auto _ : state) {
        const int d = i % 2 ? -3 : 3;
        s.view.PanView({960, 540}, {960 + d, 540});
        s.Paint(image, d, 0);
        ++i;
    }
}

void ClickSearch(benchmark::State& state) {
    Site& s = TheSite();
    std::vector<XEntity*> list;
    for (auto _ : state) {
        list.clear();
        const double at[3] = {960, 540, 0};
        double hit[3];
        s.doc.FindEntitiesAt(at, hit, 6, &list, &s.view.Transform(), false);
        benchmark::DoNotOptimize(list.data());
    }
}

void WindowOfTenThousand(benchmark::State& state) {
    Site& s = TheSite();
    // A tenth of the view's area holds about a tenth of the lines.
    for (auto _ : state) {
        s.view.SelectInRect({0, 0, 607, 341}, false);
        benchmark::DoNotOptimize(s.doc.GetSelection().GetCount());
    }
    state.counters["selected"] = static_cast<double>(s.doc.GetSelection().GetCount());
    s.view.Select(nullptr, false, nullptr, false);
}

} // namespace

BENCHMARK(FullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(RectangleUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(GripRubberBand)->Unit(benchmark::kMillisecond);
BENCHMARK(DragPanStep)->Unit(benchmark::kMillisecond);
BENCHMARK(ClickSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(WindowOfTenThousand)->Unit(benchmark::kMillisecond);
