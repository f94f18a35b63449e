// A list of entities drawn in bands of rows on several cores, against the
// same list drawn one entity after the other.
#include "entities/XBandedDrawing.h"
#include "BlockFixture.h"
#include "entities/XArc.h"
#include "entities/XAttDef.h"
#include "entities/XCircle.h"
#include "entities/XDisplaySettings.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPainterDevice.h"
#include "entities/XPlanView.h"
#include "entities/XSolid.h"
#include "platform/drawing/PictureBands.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using kst::test::BlockDocument;

namespace {

// The pictures and the view share this size, at one pixel to a unit, with y counted upwards in the
// drawing and downwards in the picture.
constexpr int kWidth = 320, kHeight = 300;

struct Banded : ::testing::Test {
    // The settings are shared by the whole program, so they are copied before the pen width
    // changes and put back by the destructor. Without that, later tests would run with this pen
    // width.
    Banded() : saved(XDisplaySettings::Current()) {
        XDisplaySettings::Current().penWidth = 1;
        XBlock* block = doc.NewBlock("ARBRE");
        // The six sides of a hexagon of radius 1. For i = 1 the side runs from 60 to 120 degrees,
        // from (0.5, 0.866) to (-0.5, 0.866).
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3, b = (i + 1) * M_PI / 3;
            block->AddEntity(
                new XLine(XEntityExtents{std::cos(a), std::sin(a), std::cos(b), std::sin(b), 0, 0}, 0));
        }
        // A member the references draw through its own pens, which they share.
        block->AddEntity(new XCircle(XEntityExtents{-0.5, -0.5, 0.5, 0.5, 0, 0}));
        for (const char* tag : {"NUM", "ALT"}) {
            auto* definition = new XAttDef;
            definition->m_tag = tag;
            definition->m_text = "12.5";
            definition->m_height = 0.9;
            definition->m_position[0] = 1.2;
            // NUM stands at 0.2 and ALT at -1.0. With a height of 0.9, ALT reaches up to about
            // -0.1 and stays clear of NUM.
            definition->m_position[1] = tag[0] == 'N' ? 0.2 : -1.0;
            definition->ComputeExtents();
            block->AddEntity(definition);
        }
        block->UpdateExtents();
    }
    ~Banded() override { XDisplaySettings::Current() = saved; }
    // Arcs, circles, lines and symbols of every colour over each other, many
    // across the bands' edges and some across the picture's.
    void Fill(int count, double largest) {
        // The seed is fixed, so a failure can be repeated. It also restarts with each call: a
        // second Fill places its entities at the same centres as the first, with radii spread up
        // to its own largest.
        std::mt19937 random(3);
        std::uniform_real_distribution<double> x(-20, kWidth + 20), y(-20, kHeight + 20), r(1, largest),
            a(0, 6.28);
        for (int i = 0; i < count; ++i) {
            const double cx = x(random), cy = y(random), radius = r(random);
            std::unique_ptr<XEntity> e;
            // Kinds repeat every 4 entities and colours every 7, so the pairs repeat only after 28
            // and each kind appears in each colour.
            switch (i % 4) {
            case 0: {
                auto arc = std::make_unique<XArc>();
                arc->m_center[0] = cx, arc->m_center[1] = cy, arc->m_radius = radius;
                arc->m_startAngle = a(random), arc->m_endAngle = a(random);
                e = std::move(arc);
                break;
            }
            case 1:
                e = std::make_unique<XCircle>(
                    XEntityExtents{cx - radius, cy - radius, cx + radius, cy + radius, 0, 0});
                break;
            case 2:
                e = std::make_unique<XLine>(XEntityExtents{cx, cy, cx + radius, cy - radius / 2, 0, 0}, 0);
                break;
            default: {
                auto reference = std::make_unique<XInsert>();
                reference->m_pDoc = &doc;
                reference->m_pLayer = doc.layers[1].get();
                reference->m_insertion[0] = cx, reference->m_insertion[1] = cy;
                // The hexagon has radius 1, so this scale is its drawn radius: from 2.5 for radius
                // 1 up to 8 for radius 12.
                reference->m_scaleX = reference->m_scaleY = radius / 2 + 2;
                reference->m_rotation = a(random);
                reference->SetBlock(nullptr, nullptr, "ARBRE", 0, nullptr, nullptr, nullptr, false, 1, 1,
                                    false);
                // Attributes carry a layer pointer of their own, and the lines after the switch
                // set only that of the reference. The loop has to follow SetBlock, which gives the
                // reference its block.
                for (const auto& attribute : reference->GetAttributes())
                    attribute->m_pLayer = doc.layers[1].get();
                e = std::move(reference);
            }
            }
            e->m_pDoc = &doc;
            e->m_pLayer = doc.layers[1].get();
            e->SetColorIndex(1 + i % 7);
            e->UpdateExtents();
            entities.push_back(std::move(e));
        }
    }
    QImage Serial() {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        XPainterDevice dc(painter);
        // Spans the whole list and, being declared last, ends before the device and the painter
        // do.
        const XPainterDevice::Held held(dc);
        for (auto& e : entities)
            e->Draw(dc, view, true);
        return image;
    }
    // Starts from the same size, format and white ground as Serial, so that pixels can be compared
    // directly. The result says whether the bands were drawn at all, and callers must check it
    // before comparing.
    bool InBands(QImage& image) {
        image = QImage(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        return DrawEntitiesInBands(image, view, entities.size(),
                                   [&](std::size_t i) -> XEntity& { return *entities[i]; });
    }
    XDisplaySettings saved;
    BlockDocument doc;
    // Declared after doc, and so destroyed before it: the entities point into the document and its
    // layers.
    std::vector<std::unique_ptr<XEntity>> entities;
    const XPlanView view{0, 0, 1.0, kWidth, kHeight};
};

TEST_F(Banded, ThePictureIsTheOneDrawnEntityAfterEntity) {
    if (platform::drawing::BandThreads() < 2) GTEST_SKIP() << "one core: nothing drawn in bands";
    Fill(2000, 12);
    const QImage serial = Serial();
    // Threads are timed differently from run to run, so one matching picture proves little.
    for (int round = 0; round < 3; ++round) {
        QImage banded;
        ASSERT_TRUE(InBands(banded));
        int differ = 0, lit = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                differ += banded.pixel(x, y) != serial.pixel(x, y);
                lit += serial.pixel(x, y) != 0xFFFFFFFFu;
            }
        EXPECT_EQ(differ, 0) << round;
        // Two blank pictures would match as well. Over a fifth of the 96,000 pixels must be drawn
        // on.
        EXPECT_GT(lit, 20000);
    }
}

// Entities across many bands, drawn by each of them at once: the picture is
// still the one drawn entity after entity.
TEST_F(Banded, EntitiesAcrossManyBandsAreDrawnByEachOfThemAlike) {
    if (platform::drawing::BandThreads() < 2) GTEST_SKIP() << "one core: nothing drawn in bands";
    Fill(600, 12);
    const auto add = [&](std::unique_ptr<XEntity> e, int colour) {
        e->m_pDoc = &doc;
        e->m_pLayer = doc.layers[1].get();
        e->SetColorIndex(colour);
        e->UpdateExtents();
        entities.push_back(std::move(e));
    };
    // The first circle's box runs from y 5 to 295 and the last one's from 20 to 280. The lines go
    // from -10 to 310, past both edges of the picture.
    for (int i = 0; i < 6; ++i) {
        add(std::make_unique<XCircle>(XEntityExtents{10.0 + i, 5.0 + 3 * i, 290.0 - i, 295.0 - 3 * i, 0, 0}),
            1 + i);
        add(std::make_unique<XLine>(XEntityExtents{5.0 + 50 * i, -10, 300.0 - 40 * i, 310, 0, 0}, 0), 2 + i);
    }
    // The large entities now lie in the middle of the list, with small ones below and above them,
    // so a band that broke the order would show it on either side.
    Fill(300, 30);
    const QImage serial = Serial();
    QImage banded;
    ASSERT_TRUE(InBands(banded));
    int differ = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            differ += banded.pixel(x, y) != serial.pixel(x, y);
        }
    EXPECT_EQ(differ, 0);
}

// An entity that holds its pens while it draws, drawn by several threads at
// once into pictures of their own, each keeping the pens on its thread:
// every picture is the one drawn alone, and the entity holds no pen after.
TEST_F(Banded, AnEntityHoldingItsPensIsDrawnByThreadsAtOnce) {
    XSolid solid(XEntityExtents{20, 30, 140, 250, 0, 0}, XSolid::kSolid);
    solid.m_pDoc = &doc;
    solid.m_pLayer = doc.layers[1].get();
    solid.SetColorIndex(3);
    solid.UpdateExtents();
    const auto draw = [&](QImage& image, int rounds) {
        image = QImage(kWidth, kHeight, QImage::Format_RGB32);
        for (int round = 0; round < rounds; ++round) {
            image.fill(Qt::white);
            QPainter painter(&image);
            XPainterDevice dc(painter);
            // The device's pen before, which the solid puts back.
            dc.SelectPen(XPen{});
            solid.Draw(dc, view, true);
        }
    };
    QImage alone;
    // Drawn on this thread before the others start, as the picture to match.
    draw(alone, 1);
    // Sized in advance and not grown afterwards, because the threads keep references to its
    // elements.
    std::vector<QImage> drawn(4);
    std::vector<std::thread> threads;
    for (QImage& image : drawn)
        threads.emplace_back([&] {
            // Has to exist before the first Draw and last until the check below, since all four
            // threads draw the same solid.
            const XEntity::PensOfThisThread pens;
            // Many rounds make the threads overlap. Each round clears the picture, so what remains
            // is a single drawing, like the one made alone.
            draw(image, 200);
            EXPECT_FALSE(solid.GetCurrentPen());
        });
    for (std::thread& t : threads)
        t.join();
    for (const QImage& image : drawn)
        EXPECT_EQ(image, alone);
    EXPECT_FALSE(solid.GetCurrentPen());
    // The solid's lowest y is 30, which is row 270 counted from the top, and x 80 is midway
    // between 20 and 140. A drawn pixel here rules out five blank pictures that agree.
    EXPECT_NE(alone.pixel(80, 300 - 30), 0xFFFFFFFFu) << "the solid's lower edge";
}

} // namespace
