// The drawing view's survey snap of one mouse move and one repaint of its
// survey overlay, over 100,000 observations, 1,000 stations and 1,000 coded
// objects of 100 nodes each; and the next free point name past 100,000 taken
// names. The snap reads the document's arrays directly, so its cost grows
// with the field book. The overlay's repaint puts down the marks it laid
// out; its layout, after a change of the survey, goes through an index of
// what is in view.
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "view/CCadView.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using platform::drawing::GsView;

namespace {

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "bench_SurveySnap";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

struct Window : XViewWindow {
    XDeviceRect ClientRect() const override { return {0, 0, 800, 600}; }
    void InvalidateRect(const XDeviceRect*, bool) override {}
    void UpdateWindow() override {}
    void PostPaint() override {}
    bool AskYesNo(const std::string&) override { return false; }
};

struct PlanView : CCadView {
    explicit PlanView(CKestDoc* doc) : CCadView(doc) {
        gs.SetViewport(0, 0, 800, 600);
        // 1 m a pixel over the 1 km square of the points.
        gs.SetView({500, 500, 100}, {500, 500, 0}, {0, 1, 0}, 800, 600);
        m_transform.SetGsView(&gs);
    }
    GsView* GetGsView() override { return &gs; }
    GsView gs;
};

struct Site {
    Site() {
        doc.m_nSnapMode = 0x10 | 0x4000 | 0x200;
        for (int i = 0; i < 100000; ++i) {
            auto v = std::make_unique<CVisee>();
            v->m_strPoint = std::to_string(i + 1);
            v->m_strStation = i % 2 ? "S1" : "";
            v->m_dXpt = (i % 316) * 3.16, v->m_dYpt = (i / 316) * 3.16;
            doc.m_arrVisees.Add(std::move(v));
        }
        for (int i = 0; i < 1000; ++i) {
            auto s = std::make_unique<CStationVavo>(&doc);
            s->m_strNumSt = "S" + std::to_string(i + 1);
            s->m_dXst = (i % 32) * 31.6 + 1.5, s->m_dYst = (i / 32) * 31.6 + 1.5;
            doc.m_arrStations.Add(std::move(s));
        }
        for (int i = 0; i < 1000; ++i) {
            auto object = std::make_unique<XAlignement>();
            for (int n = 0; n < 100; ++n) {
                auto node = std::make_unique<CCodeVertex>();
                node->m_dX = (i % 32) * 31.6 + n * 0.3 + 0.7, node->m_dY = (i / 32) * 31.6 + 0.7;
                object->AddVertex(node, 1);
            }
            doc.AddEntity(std::move(object));
        }
        view.SetWindow(&window);
        view.StoreExtents();
    }
    ~Site() { view.SetWindow(nullptr); }
    CKestDoc doc;
    Window window;
    PlanView view{&doc};
};

// Kept to the end of the process: a view going at static destruction would
// write its settings into a store already gone.
Site& TheSite() {
    App();
    static Site* site = new Site;
    return *site;
}

void SurveySnapOfOneMouseMove(benchmark::State& state) {
    Site& site = TheSite();
    // A place between the points: every array is walked to its end.
    for (auto _ : state) {
        double out[3] = {0, 0, 0};
        XDevicePoint p{-50, -50};
        benchmark::DoNotOptimize(site.view.SnapToSurveyObjects(out, p, nullptr));
    }
}
BENCHMARK(SurveySnapOfOneMouseMove)->Unit(benchmark::kMicrosecond);

// The repaint of the kept overlay: the first paint, which builds the index
// and lays the names out, is made before the timing.
void OverlayRepaint(benchmark::State& state) {
    Site& site = TheSite();
    QImage image(800, 600, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        site.view.DrawOverlay(painter);
    }
    for (auto _ : state) {
        QPainter painter(&image);
        site.view.DrawOverlay(painter);
    }
}
BENCHMARK(OverlayRepaint)->Unit(benchmark::kMillisecond);

// The first repaint at a new scale, the field width (metres) or a hair
// more: the marks laid out again from the index (the names' layouts kept).
void LayOutAtScale(benchmark::State& state, double width) {
    Site& site = TheSite();
    QImage image(800, 600, QImage::Format_RGB32);
    double w = width;
    for (auto _ : state) {
        w = w == width ? width * 1.000001 : width;
        site.view.gs.SetView({500, 500, 100}, {500, 500, 0}, {0, 1, 0}, w, w * 0.75);
        QPainter painter(&image);
        site.view.DrawOverlay(painter);
    }
    site.view.gs.SetView({500, 500, 100}, {500, 500, 0}, {0, 1, 0}, 800, 600);
    site.view.StoreExtents();
}

void OverlayLayout(benchmark::State& state) {
    LayOutAtScale(state, 800);
}
BENCHMARK(OverlayLayout)->Unit(benchmark::kMillisecond);

// The first repaint after the survey changed: the index built again too.
void OverlayAfterSurveyChange(benchmark::State& state) {
    Site& site = TheSite();
    QImage image(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        site.view.InvalidateOverlay();
        QPainter painter(&image);
        site.view.DrawOverlay(painter);
    }
}
BENCHMARK(OverlayAfterSurveyChange)->Unit(benchmark::kMillisecond);

// Zoomed on a tenth of the site's width: the marks outside are passed over.
void OverlayRepaintZoomed(benchmark::State& state) {
    Site& site = TheSite();
    site.view.gs.SetView({500, 500, 100}, {500, 500, 0}, {0, 1, 0}, 80, 60);
    site.view.StoreExtents();
    QImage image(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        site.view.DrawOverlay(painter);
    }
    site.view.gs.SetView({500, 500, 100}, {500, 500, 0}, {0, 1, 0}, 800, 600);
    site.view.StoreExtents();
}
BENCHMARK(OverlayRepaintZoomed)->Unit(benchmark::kMillisecond);

void OverlayLayoutZoomed(benchmark::State& state) {
    LayOutAtScale(state, 80);
}
BENCHMARK(OverlayLayoutZoomed)->Unit(benchmark::kMillisecond);

// A new observation on the kept overlay of the whole site: its mark is
// drawn onto the others.
void OverlayAfterNewObservation(benchmark::State& state) {
    Site& site = TheSite();
    QImage image(800, 600, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        site.view.DrawOverlay(painter);
    }
    int n = 0;
    for (auto _ : state) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = "N" + std::to_string(++n);
        // Between the marks, a new place each time.
        v->m_dXpt = (n % 300) * 3.16 + 1.3, v->m_dYpt = (n / 300 % 300) * 3.16 + 1.7;
        site.doc.m_arrVisees.Add(std::move(v));
        QPainter painter(&image);
        site.view.DrawOverlay(painter);
    }
    site.doc.m_arrVisees.TakeIf(
        [](const CVisee& v) { return !v.m_strPoint.empty() && v.m_strPoint[0] == 'N'; });
    site.view.InvalidateOverlay();
}
BENCHMARK(OverlayAfterNewObservation)->Unit(benchmark::kMillisecond);

void NextPointNamePastTakenNames(benchmark::State& state) {
    Site& site = TheSite();
    std::string name;
    for (auto _ : state) {
        site.view.m_strNumpt = "1";
        site.view.GetNextPointName(name);
        benchmark::DoNotOptimize(name);
    }
    if (name != "100001") state.SkipWithError("wrong name");
}
BENCHMARK(NextPointNamePastTakenNames)->Unit(benchmark::kMillisecond);

} // namespace
