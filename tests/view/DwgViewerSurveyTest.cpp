// A site opened without a companion drawing, shown by the DWG view as the
// surveyor does it: the drawing view opened, then "Zoom étendu" from the
// ribbon. Its station and observations must be on screen as their mirrors'
// symbols, and the mirrors must follow the view's display switches.
#include "cad/dwgview/CDwgViewer.h"
#include "cad/ui/XDwgViewWidget.h"
#include "compute/CStationVavo.h"
#include "compute/XDbStation.h"
#include "document/CKestDoc.h"
#include "entities/XEntityDocument.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/XDbVisee.h"
#include "platform/drawing/Database.h"
#include "platform/gui/Commands.h"
#include "tests/ui/UiTestApp.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kZoomExtents = 6050;
constexpr int kWidth = 600, kHeight = 400;

struct SurveyDrawing : ::testing::Test {
    static void SetUpTestSuite() {
        kst::test::EnsureApplication();
        XDbVisee::RegisterClass();
        XDbStation::RegisterClass();
    }
    static void TearDownTestSuite() {
        XDbVisee::UnregisterClass();
        XDbStation::UnregisterClass();
    }
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        XEntityDocument::SetCurrent(&doc);
        // A station far from the origin and a row of sightings 20 m east of
        // it, as a site read from its file holds them; the drawing is the
        // new site's.
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = "S1";
        s->m_dXst = 1000.5;
        doc.AddStation(s, -1, false);
        for (int i = 0; i < 3; ++i) {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = "S1";
            v->m_strPoint = std::to_string(i + 1);
            v->m_dXpt = 1020.5 + 5 * i;
            v->m_dYpt = 0;
            v->m_dZpt = -1.5;
            doc.AddVisee(v, -1);
        }
        doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
        doc.WriteViseesToDrawing();
        doc.WriteStationsToDrawing();
    }
    void TearDown() override { XEntityDocument::SetCurrent(nullptr); }

    void Open() {
        auto owned = std::make_unique<CDwgViewer>(&doc);
        viewer = owned.get();
        widget = std::make_unique<XDwgViewWidget>(std::move(owned));
        widget->resize(kWidth, kHeight);
        viewer->OnInitialUpdate();
        viewer->OnSize(kWidth, kHeight);
    }
    QImage Paint() {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        QPainter p(&image);
        viewer->OnRedraw(p);
        return image;
    }
    XDevicePoint OnScreen(double x, double y) {
        const double world[3] = {x, y, 0};
        XDevicePoint p{0, 0};
        viewer->Transform().WorldToScreen(world, p);
        return p;
    }
    // Pixels of that colour in the square of half side r about p.
    static int Count(const QImage& image, XDevicePoint p, int r, QColor c) {
        int n = 0;
        for (int y = p.y - r; y <= p.y + r; ++y)
            for (int x = p.x - r; x <= p.x + r; ++x)
                n += image.rect().contains(x, y) && image.pixelColor(x, y) == c;
        return n;
    }

    CKestDoc doc;
    CDwgViewer* viewer = nullptr;
    std::unique_ptr<XDwgViewWidget> widget;
};

TEST_F(SurveyDrawing, ZoomExtentsFromTheRibbonFramesTheMirroredObservations) {
    Open();
    ASSERT_EQ(doc.GetDwgViewer(), viewer);
    // A site without a view window of its own opens on its drawing, the
    // mirrors included, though they stand in a row.
    for (double x : {1000.5, 1030.5}) {
        const XDevicePoint p = OnScreen(x, 0);
        EXPECT_GE(p.x, 0) << x;
        EXPECT_LE(p.x, kWidth) << x;
        EXPECT_GT(p.y, 0) << x;
        EXPECT_LT(p.y, kHeight) << x;
    }
    // The frame hands the active view's window the ribbon's command first.
    auto* target = static_cast<platform::CommandTarget*>(widget.get());
    ASSERT_TRUE(target->OnCommand(kZoomExtents, nullptr));
    // Station and sightings in the window, with room about them.
    for (const auto& [x, y] : {std::pair{1000.5, 0.0}, {1020.5, 0.0}, {1030.5, 0.0}}) {
        const XDevicePoint p = OnScreen(x, y);
        EXPECT_GT(p.x, 5) << x;
        EXPECT_LT(p.x, kWidth - 5) << x;
        EXPECT_GT(p.y, 5) << y;
        EXPECT_LT(p.y, kHeight - 5) << y;
    }
    // A command the view does not know goes on to the application.
    EXPECT_FALSE(target->OnCommand(1348, nullptr));

    const QImage image = Paint();
    EXPECT_TRUE(image.save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/dwg-survey-marks.png")));
    // Each sighting's mirror draws its red cross of 10 pixels: the overlay's
    // own cross reaches 3 pixels only, so the ends 5 pixels out are the mirror's.
    const QColor red(255, 0, 0);
    for (double x : {1020.5, 1025.5, 1030.5}) {
        const XDevicePoint p = OnScreen(x, 0);
        EXPECT_GE(Count(image, {p.x + 5, p.y}, 1, red) + Count(image, {p.x - 5, p.y}, 1, red), 2) << x;
    }
    // The station's mirror: its cross, and its triangle's top corner 10 to
    // 15 pixels above it, clear of the overlay's name.
    const XDevicePoint st = OnScreen(1000.5, 0);
    EXPECT_GE(Count(image, {st.x + 5, st.y}, 1, red) + Count(image, {st.x - 5, st.y}, 1, red), 2);
    const int ground = Count(image, {st.x, st.y - 12}, 2, QColor(0, 0, 0));
    EXPECT_LT(ground, 25);
}

TEST_F(SurveyDrawing, ANameWrittenIntoTheDrawingIsNotDrawnAgainOverIt) {
    Open();
    viewer->OnCommand(kZoomExtents);
    // The pixels the view's own marks give to names: opaque and not the red
    // of the crosses, beside each point.
    const auto names = [this] {
        QImage overlay(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        overlay.fill(Qt::transparent);
        {
            QPainter p(&overlay);
            viewer->DrawOverlay(p);
        }
        int n = 0;
        for (const auto& [x, y] : {std::pair{1000.5, 0.0}, {1020.5, 0.0}, {1025.5, 0.0}, {1030.5, 0.0}}) {
            const XDevicePoint at = OnScreen(x, y);
            for (int py = at.y - 30; py <= at.y - 4; ++py)
                for (int px = at.x + 5; px <= at.x + 30; ++px)
                    if (overlay.rect().contains(px, py)) {
                        const QColor c = overlay.pixelColor(px, py);
                        n += c.alpha() > 0 && c != QColor(255, 0, 0);
                    }
        }
        return n;
    };
    EXPECT_EQ(names(), 0) << "the drawing's own marks name the points";
    // Without their marks in the drawing, the view names them itself. The
    // marks let their records go too: a mark left with the reactor of a
    // record it no longer belongs to would call it once it is gone.
    for (CVisee* v : doc.m_arrVisees.Items())
        v->DetachOdaObject();
    for (CStationVavo* s : doc.m_arrStations.Items())
        s->DetachOdaObject();
    viewer->InvalidateOverlay();
    EXPECT_GT(names(), 40);
}

TEST_F(SurveyDrawing, MirrorsDrawTheLabelsOfTheOpenView) {
    CViseeDocument::ViseeLabels labels;
    bool names = false, heights = false;
    // No drawing view: the mirrors draw nothing.
    EXPECT_FALSE(doc.GetViseeLabels(labels));
    EXPECT_FALSE(doc.GetStationLabels(names, heights));
    Open();
    viewer->m_bNumptVisee = 1;
    viewer->m_bNumptPoint = 0;
    viewer->m_bAltiVisee = 0;
    viewer->m_bAltiPoint = 1;
    viewer->m_bCodeVisee = 1;
    viewer->m_bNumptStation = 0;
    viewer->m_bAltiStation = 1;
    ASSERT_TRUE(doc.GetViseeLabels(labels));
    EXPECT_TRUE(labels.nameSightings);
    EXPECT_FALSE(labels.nameKnown);
    EXPECT_FALSE(labels.heightSightings);
    EXPECT_TRUE(labels.heightKnown);
    EXPECT_TRUE(labels.code);
    ASSERT_TRUE(doc.GetStationLabels(names, heights));
    EXPECT_FALSE(names);
    EXPECT_TRUE(heights);
    // The view gone, its switches are no longer asked.
    widget.reset();
    viewer = nullptr;
    EXPECT_FALSE(doc.GetViseeLabels(labels));
    EXPECT_FALSE(doc.GetStationLabels(names, heights));
}

} // namespace
