// What the drawing benchmarks share: a layer that is on, and the timed
// drawing of a list of entities into a 1920 x 1080 picture, one after the
// other or in bands of rows on the machine's cores.
#pragma once

#include "entities/XBandedDrawing.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityLayer.h"
#include "entities/XPainterDevice.h"
#include "entities/XPlanView.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/PictureBands.h"
#include "platform/drawing/ScreenPicture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kst::bench {

struct Layer : XEntityLayer {
    const std::string& GetLayerName() const override { return name; }
    int GetLayerIndex() const override { return 0; }
    bool IsLayerFrozen() const override { return false; }
    bool IsLayerOn() const override { return true; }
    int GetLayerColor() const override { return 1; }
    std::string name = "0";
};

// Texts need Qt's fonts, and these the GUI application (off screen).
inline void EnsureGuiApplication() {
    if (QCoreApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    static_cast<void>(application);
}

// Each entity drawn by draw(entity, device, view).
template <class T, class F>
void DrawIntoImage(benchmark::State& state, const std::vector<std::unique_ptr<T>>& entities, F draw) {
    EnsureGuiApplication();
    XDisplaySettings::Current().penWidth = 1;
    // The picture as the drawing view keeps it.
    QImage image = platform::drawing::NewScreenPicture(QSize(1920, 1080), QImage::Format_RGB32);
    const XPlanView view(0, 0, 1.0, 1920, 1080);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        XPainterDevice dc(painter);
        // The painter is left alone while the list is drawn, as the views
        // leave it while they draw theirs.
        const XPainterDevice::Held held(dc);
        for (auto& entity : entities)
            draw(*entity, dc, view);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(entities.size()));
}

template <class T>
void DrawIntoImage(benchmark::State& state, const std::vector<std::unique_ptr<T>>& entities) {
    DrawIntoImage(state, entities, [](T& entity, XDeviceContext& dc, const XEntityView& view) {
        entity.Draw(dc, view, true);
    });
}

// The same list drawn in bands of rows on the machine's cores.
template <class T>
void DrawIntoImageInBands(benchmark::State& state, const std::vector<std::unique_ptr<T>>& entities) {
    EnsureGuiApplication();
    XDisplaySettings::Current().penWidth = 1;
    QImage image = platform::drawing::NewScreenPicture(QSize(1920, 1080), QImage::Format_RGB32);
    const XPlanView view(0, 0, 1.0, 1920, 1080);
    for (auto _ : state) {
        image.fill(Qt::white);
        if (!DrawEntitiesInBands(image, view, entities.size(),
                                 [&](std::size_t i) -> XEntity& { return *entities[i]; })) {
            state.SkipWithError("not drawn in bands");
            break;
        }
    }
    state.counters["threads"] = platform::drawing::BandThreads();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(entities.size()));
}

// A drawing as the view's own device draws it, one zoom step a frame: each a
// new scale, so nothing of the last frame is kept. The first frame fills the
// device's caches untimed; bands as state.range(0) says.
inline void ZoomStepsInView(benchmark::State& state, platform::drawing::Database& db, std::int64_t items) {
    platform::drawing::GsDevice device(&db);
    device.SetOutputRect(0, 0, 1920, 1080);
    device.ActiveView().SetView({960, 540, 100}, {960, 540, 0}, {0, 1, 0}, 1920, 1080);
    device.SetProperty("DrawInBands", state.range(0) != 0);
    QImage screen(1920, 1080, QImage::Format_RGB32);
    {
        QPainter p(&screen);
        device.Update(p);
    }
    double factor = 1.0001;
    for (auto _ : state) {
        device.ActiveView().Zoom(factor);
        factor = 1 / factor;
        QPainter p(&screen);
        device.Update(p);
    }
    state.counters["primitives"] = device.Stats().primitivesPainted;
    state.SetItemsProcessed(state.iterations() * items);
}

} // namespace kst::bench
