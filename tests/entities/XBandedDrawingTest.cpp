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
#include "platform/drawing/PictureBands.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using kst::test::BlockDocument;

namespace {

constexpr int kWidth = 320, kHeight = 300;

struct Banded : ::testing::Test {
    Banded() : saved(XDisplaySettings::Current()) {
        XDisplaySettings::Current().penWidth = 1;
        XBlock* block = doc.NewBlock("ARBRE");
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
        std::mt19937 random(3);
        std::uniform_real_distribution<double> x(-20, kWidth + 20), y(-20, kHeight + 20), r(1, largest),
            a(0, 6.28);
        for (int i = 0; i < count; ++i) {
            const double cx = x(random), cy = y(random), radius = r(random);
            std::unique_ptr<XEntity> e;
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
                reference->m_scaleX = reference->m_scaleY = radius / 2 + 2;
                reference->m_rotation = a(random);
                reference->SetBlock(nullptr, nullptr, "ARBRE", 0, nullptr, nullptr, nullptr, false, 1, 1,
                                    false);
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
        const XPainterDevice::Held held(dc);
        for (auto& e : entities)
            e->Draw(dc, view, true);
        return image;
    }
    bool InBands(QImage& image) {
        image = QImage(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        return DrawEntitiesInBands(image, view, entities.size(),
                                   [&](std::size_t i) -> XEntity& { return *entities[i]; });
    }
    XDisplaySettings saved;
    BlockDocument doc;
    std::vector<std::unique_ptr<XEntity>> entities;
    const XPlanView view{0, 0, 1.0, kWidth, kHeight};
};

TEST_F(Banded, ThePictureIsTheOneDrawnEntityAfterEntity) {
    if (platform::drawing::BandThreads() < 2) GTEST_SKIP() << "one core: nothing drawn in bands";
    Fill(2000, 12);
    const QImage serial = Serial();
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
        EXPECT_GT(lit, 20000);
    }
}

// Entities too tall for the bands leave the list to the caller, untouched.
TEST_F(Banded, EntitiesTallerThanTheBandsAreLeftToTheCaller) {
    Fill(40, 12);
    auto large = std::make_unique<XCircle>(XEntityExtents{10, 10, 290, 290, 0, 0});
    large->m_pDoc = &doc;
    large->m_pLayer = doc.layers[1].get();
    entities.push_back(std::move(large));
    QImage image;
    EXPECT_FALSE(InBands(image));
    QImage white(kWidth, kHeight, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(image, white);
}

} // namespace
