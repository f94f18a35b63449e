// The SVG icon of a symbol code, checked by outside readers: well-formed
// XML for xmllint, and rendered by rsvg-convert with its reference marks
// where the block's frame puts them.
#include "codification/SvgDC.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/XCode.h"
#include "entities/XAttDef.h"
#include "entities/XLine.h"
#include "tests/common/TempDir.h"
#include "tests/entities/BlockFixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

bool Tool(const char* path) {
    return fs::exists(path);
}

// Pixels near p whose colour is mostly that channel.
int CountNear(const QImage& image, QPoint p, int radius, QRgb colour) {
    int n = 0;
    for (int y = p.y() - radius; y <= p.y() + radius; ++y)
        for (int x = p.x() - radius; x <= p.x() + radius; ++x)
            if (image.rect().contains(x, y)) {
                const QColor c = image.pixelColor(x, y);
                const QColor want(colour);
                if (std::abs(c.red() - want.red()) < 60 && std::abs(c.green() - want.green()) < 60 &&
                    std::abs(c.blue() - want.blue()) < 60 && c.alpha() > 200)
                    ++n;
            }
    return n;
}

struct SvgIconTest : ::testing::Test {
    SvgIconTest() {
        block = doc.NewBlock("ARBRE");
        block->AddEntity(new XLine(XEntityExtents{0, 0, 2, 1, 0, 0}, 0));
        block->UpdateExtents();
        code.SetOption(CCode::kPonctuel, true);
    }
    QImage Render(const fs::path& svg) {
        const fs::path png = fs::path(svg).replace_extension(".png");
        const std::string command =
            "/usr/bin/rsvg-convert -w 48 -h 48 -o '" + png.string() + "' '" + svg.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_ARGB32);
    }
    kst::test::BlockDocument doc;
    XBlock* block = nullptr;
    CCode code{"ARBRE", CCode::kSymbol};
    kst::test::TempDir dir;
};

TEST_F(SvgIconTest, MarksTheReferencePointAndTheOriginOnlyWhenApart) {
    if (!Tool("/usr/bin/xmllint") || !Tool("/usr/bin/rsvg-convert"))
        GTEST_SKIP() << "xmllint (libxml2-utils) or rsvg-convert (librsvg2-bin) missing";
    // View box of a 2 x 1 block in 48 x 48: x from -0.1, 2.2 wide and high,
    // y from -0.6; (0.5, 0) lands at pixel (13, 35), the origin at (2, 35).
    struct Case {
        double x;
        bool green;
    };
    for (const Case& c : {Case{0.5, true}, {0.0, false}}) {
        code.GetDeport(0)->m_ptRef[0] = {c.x, 0, 0};
        const fs::path svg = dir / (c.green ? "apart.svg" : "origin.svg");
        ASSERT_TRUE(WriteSymbolIconSvg(code, *block, 48, 48, "ARBRE", svg.string()));
        const std::string lint = "/usr/bin/xmllint --noout '" + svg.string() + "'";
        EXPECT_EQ(std::system(lint.c_str()), 0);
        const QImage image = Render(svg);
        ASSERT_EQ(image.size(), QSize(48, 48));
        const QPoint red(static_cast<int>((c.x + 0.1) / 2.2 * 48), 35);
        EXPECT_GE(CountNear(image, red, 2, qRgb(255, 0, 0)), 9) << c.x;
        EXPECT_EQ(CountNear(image, QPoint(2, 35), 1, qRgb(0, 255, 0)) > 0, c.green) << c.x;
    }
}

TEST_F(SvgIconTest, AWideBlockIsCentredVertically) {
    const QRectF box = IconViewBox(0, 0, 2, 1, 115, 95);
    EXPECT_DOUBLE_EQ(box.width(), 2.2);
    EXPECT_DOUBLE_EQ(box.height(), 2.2 * 95 / 115);
    EXPECT_DOUBLE_EQ(box.x(), -0.1);
    EXPECT_DOUBLE_EQ(box.y() + box.height() / 2, 0.5);
    // A tall one: centred across.
    const QRectF tall = IconViewBox(0, 0, 1, 2, 48, 48);
    EXPECT_DOUBLE_EQ(tall.x() + tall.width() / 2, 0.5);
    EXPECT_DOUBLE_EQ(tall.y(), -0.1);
    const fs::path svg = dir / "wide.svg";
    ASSERT_TRUE(WriteSymbolIconSvg(code, *block, 115, 95, "ARBRE", svg.string()));
    std::ifstream in(svg);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<title>ARBRE</title>"), std::string::npos);
    EXPECT_NE(text.find("SVG exported from Kestrane"), std::string::npos);
    // A name that is no plain file name writes nothing.
    EXPECT_FALSE(WriteSymbolIconSvg(code, *block, 48, 48, "x", (dir / "..").string()));
}

TEST_F(SvgIconTest, TheBlocksDefinitionsAreDrawnAsTheReferencesAttributes) {
    auto* definition = new XAttDef;
    definition->m_pDoc = &doc;
    definition->m_tag = "HAUTEUR";
    definition->m_text = "12";
    definition->m_height = 0.3;
    definition->m_position[0] = 0.5;
    definition->m_position[1] = 0.5;
    definition->ComputeExtents();
    block->AddEntity(definition);
    block->UpdateExtents();
    const fs::path svg = dir / "texts.svg";
    ASSERT_TRUE(WriteSymbolIconSvg(code, *block, 48, 48, "ARBRE", svg.string()));
    std::ifstream in(svg);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The reference leaves its block's definitions out: only the attribute
    // made from it shows the text, once.
    const std::size_t at = text.find(">12<");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.find(">12<", at + 1), std::string::npos);
    EXPECT_EQ(block->GetEntities().size(), 2u) << "the block itself is left as it was";
}

TEST(ObjectIcon, SquareViewBoxWithOrWithoutCaption) {
    double T = -1;
    // Vertical, no caption: the square starts at the object's left edge.
    QRectF box = ObjectIconViewBox(10, 0, 12, 10, false, T);
    EXPECT_EQ(T, 0.0);
    EXPECT_DOUBLE_EQ(box.width(), 11.0);
    EXPECT_DOUBLE_EQ(box.height(), 11.0);
    EXPECT_DOUBLE_EQ(box.x(), 10.0);
    EXPECT_DOUBLE_EQ(box.y(), -0.5);
    // Wide, with a caption: a band of 0.35 of the width over it.
    box = ObjectIconViewBox(0, 0, 10, 2, true, T);
    EXPECT_DOUBLE_EQ(T, 3.5);
    EXPECT_DOUBLE_EQ(box.width(), 11.0);
    EXPECT_DOUBLE_EQ(box.x(), -0.5);
    EXPECT_DOUBLE_EQ(box.y(), -(0.95 * 11.0 - 3.5 - 2) / 2);
}

TEST(ObjectIcon, AnObjectWithoutNodesStillGivesAWellFormedPicture) {
    if (!Tool("/usr/bin/xmllint")) GTEST_SKIP() << "xmllint (libxml2-utils) missing";
    kst::test::TempDir dir;
    XCode object("MUR");
    const fs::path svg = dir / "MUR.svg";
    ASSERT_TRUE(WriteObjectIconSvg(object, "Mur", "MUR", svg.string()));
    const std::string lint = "/usr/bin/xmllint --noout '" + svg.string() + "'";
    EXPECT_EQ(std::system(lint.c_str()), 0);
}

// The device on an image of 100 x 100 pixels of one world unit each, at 72
// dots an inch so that a font's height in world units is its pixel height.
struct SvgDCOnImage : ::testing::Test {
    SvgDCOnImage() : image(100, 100, QImage::Format_ARGB32) {
        image.fill(Qt::white);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
    }
    QImage image;
};

TEST_F(SvgDCOnImage, PensAndFontsReachThePainterAndComeBack) {
    QPainter painter(&image);
    painter.setPen(QPen(Qt::green));
    SvgDC dc(painter, QRectF(0, 0, 100, 100), 100, 100);
    auto* first = dynamic_cast<SvgPen*>(dc.GetPen().get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_pen.color(), QColor(Qt::green));
    struct Case {
        int style;
        Qt::PenStyle qt;
    };
    for (const Case& c : {Case{0, Qt::SolidLine},
                          {1, Qt::DashLine},
                          {2, Qt::DotLine},
                          {3, Qt::DashDotLine},
                          {4, Qt::DashDotDotLine},
                          {5, Qt::NoPen},
                          {-1, Qt::NoPen}}) {
        const auto pen = dc.CreatePen(c.style, 1.5f, 0x0000FF);
        const auto previous = dc.SelectPen(pen);
        EXPECT_EQ(painter.pen().style(), c.qt) << c.style;
        EXPECT_EQ(painter.pen().color(), QColor(255, 0, 0)) << "red is the low byte";
        EXPECT_DOUBLE_EQ(painter.pen().widthF(), 1.5);
        EXPECT_EQ(dc.SelectPen(previous), pen);
    }
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    dc.SelectPen(dc.CreateDashedPen({2, 1}, 1, 0xFF0000));
    EXPECT_EQ(painter.pen().dashPattern(), (QVector<qreal>{2, 1}));
    EXPECT_EQ(painter.pen().color(), QColor(0, 0, 255));

    const auto font = dc.CreateTextFont("Arial", 10, 700, true, true, false);
    const auto before = dc.SelectFont(font);
    EXPECT_NE(before, nullptr) << "the painter's own font";
    EXPECT_DOUBLE_EQ(painter.font().pointSizeF(), 10.0);
    EXPECT_EQ(painter.font().weight(), QFont::Bold);
    EXPECT_TRUE(painter.font().italic());
    EXPECT_TRUE(painter.font().underline());
    EXPECT_FALSE(painter.font().strikeOut());
    EXPECT_EQ(dc.SelectFont(before), font);
    EXPECT_EQ(dc.SetBackgroundMode(1), 0);
    EXPECT_EQ(painter.backgroundMode(), Qt::OpaqueMode);
    EXPECT_EQ(dc.SetBackgroundMode(0), 1);
}

TEST_F(SvgDCOnImage, ATurnedTextStaysAtItsCorner) {
    int inside = 0, outside = 0;
    {
        QPainter painter(&image);
        SvgDC dc(painter, QRectF(0, 0, 100, 100), 100, 100);
        dc.SelectPen(dc.CreatePen(0, 1, 0));
        dc.SelectFont(dc.CreateTextFont("Arial", 10, 400, false, false, false));
        const double flat[3] = {200, 200, 0}; // off the picture
        dc.DrawTextAt(flat, "M", 0);
        EXPECT_TRUE(painter.transform().isIdentity());
        // A quarter turn counter-clockwise from (50, 20): the text reads
        // upwards from there, its letters to the right of the corner.
        const double at[3] = {50, 20, 0};
        dc.DrawTextAt(at, "MMMM", static_cast<float>(M_PI / 2));
        EXPECT_TRUE(painter.transform().isIdentity());
    }
    // (50, 20) is pixel (50, 80).
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++(x >= 48 && x <= 64 && y >= 20 && y <= 82 ? inside : outside);
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

} // namespace
