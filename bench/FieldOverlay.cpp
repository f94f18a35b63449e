// The drawing view's field overlay at 1920 x 1080: one repaint of the
// device with every layer on (the correction bar, the scale bar, three pick
// candidates, 200 code-tool vertices, the instrument panel, the stake-out
// guidance with its arrows, 1,000 traverse legs and the operator palette),
// beside the same repaint without the overlay, into a plain picture and
// through a painter clipped as a window's is; and a new observation taken
// by the drawing view in a field book of 100,000 observations.
#include "codification/objects/CCodeVertex.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CPolygonalSegment.h"
#include "fieldbook/CVisee.h"
#include "platform/drawing/GsDevice.h"
#include "platform/text/Text.h"
#include "view/CCadView.h"
#include "view/COperatorSelector.h"
#include "view/XFieldOverlay.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

struct Overlay : platform::drawing::GsDrawable {
    void Draw(platform::drawing::ViewportDrawer& drawer) const override { DrawFieldOverlay(drawer, *in); }
    XOverlayInputs* in = nullptr;
};

struct Scene {
    Scene() : device(nullptr) {
        device.SetBackgroundColor(0x202020);
        device.SetOutputRect(0, 0, 1920, 1080);
        device.ActiveView().SetView({960, 540, 100}, {960, 540, 0}, {0, 1, 0}, 1920, 1080);
        std::mt19937 random(42);
        std::uniform_real_distribution<double> x(0, 1920), y(0, 1080), d(-200, 200);
        for (int i = 0; i < 1000; ++i) {
            auto leg = std::make_unique<CPolygonalSegment>();
            leg->m_p1[0] = x(random), leg->m_p1[1] = y(random);
            leg->m_p2[0] = leg->m_p1[0] + d(random), leg->m_p2[1] = leg->m_p1[1] + d(random);
            leg->m_nForward = 1 + i % 2, leg->m_nReverse = i % 3;
            leg->m_bKnownPlan2 = i % 2, leg->m_bKnownHeight1 = i % 5;
            legs.AddFront(std::move(leg));
        }
        pick.active = true;
        for (int i = 0; i < 200; ++i)
            pick.vertices.push_back({x(random), y(random), 0, 1});
        pick.cursor[0] = 960, pick.cursor[1] = 540;
        palette.m_pVertex = &node;
        palette.m_position = {900, 500, 0};
        palette.m_bSightingCells = palette.m_bObjectCells = true;
        arrow = QImage(48, 64, QImage::Format_ARGB32);
        arrow.fill(QColor(255, 200, 0));

        in.hasViewer = true;
        in.background = 0x202020;
        in.ntripThread = true;
        in.nowTicks = 105000, in.lastCorrectionTicks = 100000;
        in.candidates = &candidates;
        in.vertexPick = &pick;
        in.legs = &legs;
        in.palette = &palette;
        in.paletteVertex = &node;
        in.panel.linkThread = true;
        in.panel.gnss = true;
        in.panel.hasStart = true;
        in.panel.coordinateBits = 12 | 64;
        in.drawingState = 3, in.mode = 5;
        auto& so = in.stakeOut;
        so.clientWidth = 1920, so.clientHeight = 1080;
        so.hasTarget = true;
        so.target[0] = 1000, so.target[1] = 600;
        so.measured[0] = 950, so.measured[1] = 560;
        so.offsets = offsets;
        so.compute = [](double o[3]) {
            o[0] = -1.3, o[1] = 0.25, o[2] = -0.042;
            return true;
        };
        for (auto& a : so.arrows)
            a = &arrow;
        so.hasPointName = true, so.pointName = "P12";
        overlay.in = &in;
        QPainter p(&screen);
        device.Update(p);
    }
    platform::drawing::GsDevice device;
    QImage screen{1920, 1080, QImage::Format_RGB32};
    QImage arrow;
    CPolygonalSegmentList legs;
    XCodeVertexPick pick;
    CCodeVertex node;
    COperatorSelector palette;
    XSnapPointList candidates{{900, 600, 0, 1}, {920, 600, 0, 6}, {940, 600, 0, 7}};
    double offsets[3] = {0, 0, 0};
    XOverlayInputs in;
    Overlay overlay;
};

Scene& TheScene() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    static Scene scene;
    return scene;
}

// window: through a painter clipped as the drawing window's whole repaint
// clips it, around the four floating buttons over the view (60-pixel ones).
void Repaint(benchmark::State& state, bool withOverlay, bool window = false) {
    Scene& s = TheScene();
    if (withOverlay)
        s.device.AddOverlay(&s.overlay);
    else
        s.device.EraseOverlay(&s.overlay);
    const int u = 60, w = 1920, h = 1080;
    const QRegion clip = QRegion(s.screen.rect())
                             .subtracted(QRect(w - u, 0, u, u))
                             .subtracted(QRect(w / 2 - 1.6 * u, h - 1.1 * u, u, u))
                             .subtracted(QRect(w / 2 - 0.5 * u, h - 1.1 * u, u, u))
                             .subtracted(QRect(w / 2 + 0.6 * u, h - 1.1 * u, u, u));
    for (auto _ : state) {
        QPainter p(&s.screen);
        if (window) p.setClipRegion(clip);
        s.device.Update(p);
        benchmark::DoNotOptimize(s.screen.constBits());
    }
    s.device.EraseOverlay(&s.overlay);
}

void BM_RepaintWithFieldOverlay(benchmark::State& state) {
    Repaint(state, true);
}
void BM_RepaintWithoutOverlay(benchmark::State& state) {
    Repaint(state, false);
}
void BM_RepaintWindowWithFieldOverlay(benchmark::State& state) {
    Repaint(state, true, true);
}
void BM_RepaintWindowWithoutOverlay(benchmark::State& state) {
    Repaint(state, false, true);
}

} // namespace

BENCHMARK(BM_RepaintWithFieldOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintWithoutOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintWindowWithFieldOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintWindowWithoutOverlay)->Unit(benchmark::kMillisecond);

namespace {

// 20 stations, each with 5,000 sightings of 5,000 points that every station
// sees; the last sighting is the new one.
struct FieldBook {
    static constexpr int kStations = 20, kVisees = 100000;
    FieldBook() {
        for (int s = 0; s < kStations; ++s) {
            auto station = std::make_unique<CStationVavo>(&doc);
            station->m_strNumSt = platform::text::Format("ST%d", s);
            station->m_dXst = 100.0 * s;
            doc.m_arrStations.Add(std::move(station));
        }
        for (int i = 0; i < kVisees; ++i) {
            auto v = std::make_unique<CVisee>();
            v->SetDocument(&doc);
            v->m_strStation = platform::text::Format("ST%d", i % kStations);
            v->m_strPoint = platform::text::Format("P%d", i % (kVisees / kStations));
            v->m_dAz = (i * 7) % 400;
            v->m_dDz = 100;
            v->m_dDsp = 10 + i % 50;
            doc.m_arrVisees.Add(std::move(v));
        }
        doc.CalculVisees();
    }
    CKestDoc doc;
    CCadView view{&doc};
};

// Kept to the end of the process: a view going at static destruction would
// write its settings into a store already gone.
FieldBook& TheFieldBook() {
    TheScene();
    static FieldBook* book = new FieldBook;
    return *book;
}

// A sighting of a plain point re-orients its station from the earlier
// sightings of that point; one of a station runs the traverse and
// recomputes every sighting.
void BM_AfterNewObservation(benchmark::State& state) {
    FieldBook& book = TheFieldBook();
    CVisee* last = book.doc.GetViseeAt(book.doc.GetViseeCount() - 1);
    last->m_strPoint = state.range(0) ? "ST3" : "P17";
    for (auto _ : state)
        book.view.AfterNewObservation(last);
}

} // namespace

BENCHMARK(BM_AfterNewObservation)->ArgName("traverse")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
