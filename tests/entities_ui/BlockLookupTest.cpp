// The block picker: the icon files a block name may open, the preview drawn
// from the block and its tags, and the dialog "Symboles" (390) driven through
// the modal responder, its picture written beside the test program.
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/ui/CDialogSelectCode.h"
#include "document/CKestDoc.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XDisplaySettings.h"
#include "entities/XLine.h"
#include "entities/ui/CBlockLookup.h"
#include "platform/gui/Controls.h"
#include "tests/common/TempDir.h"
#include "ui/controls/BitmapRegistry.h"

#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

namespace {

// The tests share one document with layer "0" and the blocks BORNE and TAGS. The display settings,
// the current document and the modal responder are global, so the constructor sets up the first
// two and the destructor puts all three back for the next test.
class BlockLookupTest : public ::testing::Test {
protected:
    BlockLookupTest() {
        // Saved before the next line changes the colour; taken later, the copy would hold the
        // white background and the destructor would restore that.
        m_saved = XDisplaySettings::Current();
        // White, because Inked() counts every pixel that is not pure white as drawn.
        XDisplaySettings::Current().backgroundColour = 0xFFFFFF;
        // Puts the registry's cache under this test's own temporary folder, so that pictures
        // cached by one test are not found by another.
        BitmapRegistry::setCacheFolder((dir / "cache").string());
        doc.m_arrLineTypes.Add(std::make_unique<XLineType>("Continuous"));
        // The layer must exist before the two Block() calls in this constructor, which pass the
        // pointer to AddEntity.
        layer = doc.AddLayer("0");
        XEntityDocument::SetCurrent(&doc);
        // BORNE: a frame 10 × 4; TAGS: the same with the tags TAG1 and TAG2.
        Block("BORNE", false);
        Block("TAGS", true);
    }
    // The responder installed by Run() captures references to locals of that call, so it must not
    // outlive the test. The current document is reset here because doc is a member and is
    // destroyed right after this body.
    ~BlockLookupTest() override {
        GModalDialog::SetResponder({});
        XEntityDocument::SetCurrent(nullptr);
        XDisplaySettings::Current() = m_saved;
    }
    // Draws the frame as four lines. The first four numbers serve as start x, start y, end x, end
    // y, not as a sorted box: {10, 4, 0, 4} runs back from the right corner to the left one, and
    // the last line closes the frame at (0, 0).
    void Block(const std::string& name, bool tags) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        block->m_document = &doc;
        block->AddEntity(new XLine(XEntityExtents{0, 0, 10, 0, 0, 0}, 0), layer);
        block->AddEntity(new XLine(XEntityExtents{10, 0, 10, 4, 0, 0}, 0), layer);
        block->AddEntity(new XLine(XEntityExtents{10, 4, 0, 4, 0, 0}, 0), layer);
        block->AddEntity(new XLine(XEntityExtents{0, 4, 0, 0, 0, 0}, 0), layer);
        if (tags) {
            block->AddEntity(Tag("TAG1", 1, 0.5), layer);
            block->AddEntity(Tag("TAG2", 6, 2.5), layer);
        }
        // Comes after the last AddEntity, so that the extents the preview is fitted to cover the
        // frame and the tags.
        block->UpdateExtents();
        // The document takes the block over; from here on the tests reach it by name through
        // FindBlock().
        doc.AddBlock(std::move(block));
    }
    // Makes a tag one unit high at (x, y). The extents are computed last since they depend on the
    // text, the height and the position set before. The raw pointer goes straight to AddEntity in
    // Block().
    XAttDef* Tag(const std::string& tag, double x, double y) {
        auto* definition = new XAttDef;
        definition->m_pDoc = &doc;
        definition->m_tag = tag;
        definition->m_text = "valeur";
        definition->m_height = 1;
        definition->m_position[0] = x;
        definition->m_position[1] = y;
        definition->ComputeExtents();
        return definition;
    }
    // Runs dialog 390 with the name; the responder acts and answers.
    int Run(std::string& name, std::function<int(CLookupBlockDialog&)> act) {
        // The cast is unchecked, so no dialog other than the block picker may be run while this
        // responder is in place. Capturing act by reference is enough because the dialog is run
        // before this method returns.
        GModalDialog::SetResponder([&](GModalDialog& d) { return act(static_cast<CLookupBlockDialog&>(d)); });
        // The dialog works on the caller's string: after Run() the tests read name to see whether
        // the choice was written back.
        CLookupBlockDialog dialog(doc, name);
        return dialog.Run();
    }

    // Declared before doc and therefore destroyed after it, so the folder is still there while the
    // document goes.
    kst::test::TempDir dir;
    CKestDoc doc;
    XEntityLayer* layer = nullptr;
    XDisplaySettings m_saved;
};

// The cast gives null when the control is not a list widget; the callers use the result without a
// check.
QListWidget* List(CLookupBlockDialog& d) {
    return qobject_cast<QListWidget*>(d.GetDlgItem(CLookupBlockDialog::kList));
}

// Counts the pixels of the area that are not pure white. QRect's right() and bottom() are the last
// pixels inside, hence the <= in both loops: QRect(0, 25, 120, 10) covers x 0 to 119 and y 25 to
// 34. Keep the area within the image, as a pixel outside it reads as an invalid colour and would
// count as ink.
int Inked(const QImage& image, const QRect& area) {
    int count = 0;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (image.pixelColor(x, y) != QColor(255, 255, 255)) ++count;
    return count;
}

// Writes a plain 20 × 20 bitmap, making the folders on the way. It returns void because
// ASSERT_TRUE needs that; a failed save leaves this helper but does not by itself stop the calling
// test.
void WriteImage(const std::filesystem::path& file, QColor colour) {
    std::filesystem::create_directories(file.parent_path());
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "BMP"));
}

} // namespace

TEST_F(BlockLookupTest, OnlyPlainNamesGiveIconFilesInTheCodificationFolder) {
    // Must come before the path is set: without a codification path even a good name gives no
    // file.
    EXPECT_TRUE(BlockIconFiles(&doc, "BORNE").empty()); // no codification
    doc.m_strCodificationPath = "/codes/base.cod";
    // The order counts as well as the names, since the SVG is the first choice. The folder is the
    // codification path without its extension: "/codes/base.cod" gives "/codes/base/icon115x95".
    EXPECT_EQ(BlockIconFiles(&doc, "BORNE"), (std::vector<std::string>{"/codes/base/icon115x95/BORNE.svg",
                                                                       "/codes/base/icon115x95/BORNE.bmp"}));
    // Spaces, dashes, underscores and single dots inside a name pass. The empty name, "..", both
    // slashes, the colon and control characters, 0x7f included, are refused.
    const struct {
        const char* name;
        bool plain;
    } cases[] = {{"BORNE", true},  {"A B-2_x.y", true}, {"", false},     {"../x", false},
                 {"..", false},    {"a/b", false},      {"a\\b", false}, {"c:x", false},
                 {"x\x01", false}, {"x\n", false},      {"x\x7f", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsPlainBlockName(c.name), c.plain) << c.name;
        // A refused name gives an empty list, not one file out of two, so a caller going through
        // the list has nothing to open.
        EXPECT_EQ(BlockIconFiles(&doc, c.name).size(), c.plain ? 2u : 0u) << c.name;
    }
}

TEST_F(BlockLookupTest, TheIconIsTheSvgElseTheBmpAndANameOutsideTheFolderOpensNothing) {
    // The folder beside base.cod that bears its name without the extension, where the button looks
    // for its pictures.
    const std::filesystem::path base = dir / "codes" / "base";
    doc.m_strCodificationPath = (dir / "codes" / "base.cod").string();
    CBlockLookup button;
    button.resize(115, 95);
    // Nothing has been written yet, so the load gives 0 and leaves the button without an icon.
    EXPECT_EQ(button.LoadIcon("BORNE"), 0);
    EXPECT_FALSE(button.HasIcon());

    WriteImage(base / "icon115x95" / "BORNE.bmp", Qt::blue);
    ASSERT_EQ(button.LoadIcon("BORNE"), 1);
    QImage shown(115, 95, QImage::Format_RGB32);
    // Repaints on white each time, so a blue or red pixel can only come from the picture drawn in
    // this call. The painter ends with the lambda, before the pixels are read.
    auto paint = [&] {
        shown.fill(Qt::white);
        QPainter painter(&shown);
        button.DrawPreview(painter, shown.rect());
    };
    paint();
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(Qt::blue));

    std::filesystem::create_directories(base / "icon115x95");
    {
        // Written while the bitmap is still in place, so the next load finds both files and has to
        // prefer this one. The fclose() flushes the text to disk before LoadIcon reads it.
        std::FILE* svg = std::fopen((base / "icon115x95" / "BORNE.svg").c_str(), "w");
        ASSERT_NE(svg, nullptr);
        std::fputs("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                   "<rect width='10' height='10' fill='#ff0000'/></svg>",
                   svg);
        std::fclose(svg);
    }
    // The same button loads the same name again: the result must be the new file, not the blue
    // picture it already holds.
    ASSERT_EQ(button.LoadIcon("BORNE"), 1);
    paint();
    // The middle of 115 × 95 pixels, inside the red square whether the picture is stretched or
    // keeps its proportions.
    EXPECT_EQ(shown.pixelColor(57, 47), QColor(Qt::red));

    // "../x" would reach base/x.bmp, which is there: no file is tried.
    WriteImage(base / "x.bmp", Qt::green);
    EXPECT_EQ(button.LoadIcon("../x"), 0);
    // The red icon loaded before must be gone too: a load that fails clears the button instead of
    // leaving the former picture on show.
    EXPECT_FALSE(button.HasIcon());
}

TEST_F(BlockLookupTest, ABlockWithoutLayerZeroIsDroppedAndTheBoxIsEnlargedForThePreview) {
    // A document whose only layer is "1", so looking up layer "0" finds nothing and SetBlock()
    // keeps no block.
    CKestDoc bare;
    bare.m_arrLineTypes.Add(std::make_unique<XLineType>("Continuous"));
    bare.AddLayer("1");
    auto lone = std::make_unique<XBlock>();
    lone->m_name = "SEUL";
    lone->m_document = &bare;
    // Taken before the move, after which lone is null. The pointer stays good as long as bare owns
    // the block.
    XBlock* block = lone.get();
    bare.AddBlock(std::move(lone));
    CBlockLookup button;
    button.SetBlock(block, false);
    EXPECT_EQ(button.GetBlock(), nullptr);

    CBlockLookup preview;
    preview.SetBlock(doc.FindBlock("BORNE"), false);
    ASSERT_EQ(preview.GetBlock(), doc.FindBlock("BORNE"));
    QImage image(120, 60, QImage::Format_RGB32);
    {
        // The inner scope ends the painter before the image is read. The image was never filled,
        // so what is read below relies on DrawPreview() covering the whole rectangle.
        QPainter painter(&image);
        preview.DrawPreview(painter, image.rect());
    }
    // The frame runs from 0 to 10 and from 0 to 4. The margin is 0.5 on all four sides, so it is
    // not taken in proportion to each side. The result is a box of 11 × 5.
    const XEntityExtents& box = preview.GetPreviewExtents();
    EXPECT_NEAR(box.xmin, -0.5, 1e-3);
    EXPECT_NEAR(box.ymin, -0.5, 1e-3);
    EXPECT_NEAR(box.xmax, 10.5, 1e-3);
    EXPECT_NEAR(box.ymax, 4.5, 1e-3);
    // The frame fills the width; the half turn shows it mirrored both ways,
    // the green insertion mark moving from the lower left to the upper right.
    EXPECT_GT(Inked(image, QRect(0, 25, 120, 10)), 0);
    // Looks for one pixel of exactly this green; a shade blended with the background does not
    // count.
    auto green = [](const QImage& im, const QRect& area) {
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                if (im.pixelColor(x, y) == QColor(0, 255, 0)) return true;
        return false;
    };
    // The box of 11 × 5 on 120 × 60 pixels gives 11/120, about 0.092 units per pixel, as the width
    // needs more room than the height. The origin, 5 left of and 2 below the centre, lands near
    // pixel (5, 51).
    EXPECT_TRUE(green(image, QRect(0, 40, 20, 20)));
    // The image is not cleared in between, so the check at the lower left also shows that the
    // second drawing covers the first.
    preview.SetBlock(doc.FindBlock("BORNE"), true);
    {
        QPainter painter(&image);
        preview.DrawPreview(painter, image.rect());
    }
    EXPECT_FALSE(green(image, QRect(0, 40, 20, 20)));
    // Turned about the centre (60, 30), the mark near (5, 51) comes to about (114, 8), inside this
    // corner.
    EXPECT_TRUE(green(image, QRect(100, 0, 20, 20)));
}

TEST_F(BlockLookupTest, ThePictureDrawnLastIsReusedUntilTheBlockOrTheSettingsChange) {
    CBlockLookup preview;
    // The state of a button that was given nothing; -1 stands for no colour index.
    EXPECT_EQ(preview.GetBlock(), nullptr);
    EXPECT_EQ(preview.GetLayer(), nullptr);
    EXPECT_EQ(preview.GetColorIndex(), -1);
    EXPECT_FALSE(preview.IsTurnedHalf());
    EXPECT_FALSE(preview.HasPicture());
    QImage image(120, 60, QImage::Format_RGB32);
    // Fills with a colour that is neither of the backgrounds used here, so "nothing drawn" can be
    // told from "background drawn".
    auto draw = [&] {
        image.fill(QColor(1, 2, 3));
        QPainter painter(&image);
        preview.DrawPreview(painter, image.rect());
    };
    draw();
    // No filled pixel is white, so the count is the full 120 × 60 = 7200; a single white pixel
    // drawn would lower it.
    EXPECT_EQ(Inked(image, image.rect()), image.width() * image.height()) << "no block draws nothing";
    preview.SetBlock(doc.FindBlock("BORNE"), false);
    draw();
    // Without a picture kept here, the next drawing could not show that an outdated one is
    // replaced.
    ASSERT_TRUE(preview.HasPicture());
    // Pixel (60, 5) is background: the top line of the frame, at y = 4, falls near row 8.
    EXPECT_EQ(image.pixelColor(60, 5), QColor(255, 255, 255));
    // A new background is drawn anew, not taken from the old picture.
    XDisplaySettings::Current().backgroundColour = 0x000000;
    // SetBlock() is not called again, so the drawing itself has to notice the changed setting;
    // reusing the kept picture would leave this pixel white.
    draw();
    EXPECT_EQ(image.pixelColor(60, 5), QColor(0, 0, 0));
    // No block: no picture, nothing drawn.
    preview.SetBlock(nullptr, false);
    // The picture goes as soon as the block does, before the next drawing.
    EXPECT_FALSE(preview.HasPicture());
    draw();
    EXPECT_EQ(image.pixelColor(60, 5), QColor(1, 2, 3));
}

TEST_F(BlockLookupTest, ASymbolCodesPointsAreMarkedRedThenBlueAndTheOriginGreenUnlessTheFirstStandsOnIt) {
    // Three points (empty links); a point symbol on its insertion point; no code.
    CCode oriented("ORIENTE", CCode::kSymbol, &doc);
    // The first reference point is off the origin, so both the red mark and the green one have
    // room to show.
    oriented.GetDeport(0)->m_ptRef = {{{2, 1, 0}, {8, 1, 0}, {8, 3, 0}}};
    CCode point("PONCTUEL", CCode::kSymbol, &doc);
    // With this option the first point alone is marked: the two others are filled in below, yet
    // blue must be absent. The first stands on (0, 0), where the red mark takes the place of the
    // green one.
    point.SetOption(CCode::kPonctuel, true);
    point.GetDeport(0)->m_ptRef = {{{0, 0, 0}, {8, 1, 0}, {8, 3, 0}}};
    const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0);
    // Each case gives the marks to find at their places in the drawing and the colours that must
    // not occur at all. Without a code the green origin mark remains.
    const struct {
        const CCode* code;
        std::vector<std::pair<QPointF, QColor>> marks;
        std::vector<QColor> absent; // anywhere in the picture
    } cases[] = {
        {&oriented, {{{2, 1}, red}, {{8, 1}, blue}, {{8, 3}, blue}, {{0, 0}, green}}, {}},
        {&point, {{{0, 0}, red}}, {blue, green}},
        {nullptr, {{{0, 0}, green}}, {red, blue}},
    };
    // A new button for each case, so no picture or code is carried over from the case before.
    for (const auto& c : cases) {
        CBlockLookup preview;
        preview.SetCode(c.code);
        preview.SetBlock(doc.FindBlock("BORNE"), false);
        // Larger than in the other tests to keep the marks apart: with a box 11 wide, one unit is
        // about 22 pixels, far more than the 4 pixels of tolerance used below.
        QImage image(240, 120, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            preview.DrawPreview(painter, image.rect());
        }
        const XEntityExtents& box = preview.GetPreviewExtents();
        // Units per pixel. The larger of the two ratios is taken, so that the whole box fits in
        // both directions.
        const double scale =
            std::max((box.xmax - box.xmin) / image.width(), (box.ymax - box.ymin) / image.height());
        // Turns a point of the drawing into a pixel, y pointing up in one and down in the other,
        // and searches 9 × 9 pixels around it. With the box -0.5 to 10.5 by -0.5 to 4.5, the point
        // (2, 1) gives the pixel (54, 81). Pixels beyond the edge are skipped.
        auto near = [&](QPointF world, QColor colour) {
            const double cx = (box.xmin + box.xmax) / 2, cy = (box.ymin + box.ymax) / 2;
            const int px = int(image.width() / 2 + (world.x() - cx) / scale);
            const int py = int(image.height() / 2 - (world.y() - cy) / scale);
            for (int x = px - 4; x <= px + 4; ++x)
                for (int y = py - 4; y <= py + 4; ++y)
                    if (image.valid(x, y) && image.pixelColor(x, y) == colour) return true;
            return false;
        };
        const std::string name = c.code ? c.code->m_strCode : "none";
        for (const auto& [world, colour] : c.marks)
            EXPECT_TRUE(near(world, colour)) << name << " " << world.x() << "," << world.y();
        // ASSERT stops at the first pixel found, where EXPECT could report thousands of them.
        for (const QColor& colour : c.absent)
            for (int x = 0; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    ASSERT_NE(image.pixelColor(x, y), colour) << name << " " << x << "," << y;
    }
}

TEST_F(BlockLookupTest, TheDialogListsTheBlocksPreviewsTheTagsAndOkGivesTheSelection) {
    // An initial name not in the list: no selection, OK keeps the name.
    std::string name = "ABSENT";
    // The responder returns the result that Press() has set, so Run() gives back the button the
    // dialog was closed with.
    EXPECT_EQ(Run(name,
                  [](CLookupBlockDialog& d) {
                      EXPECT_EQ(List(d)->count(), 2);
                      // An unknown name must not fall back to the first row; otherwise OK would
                      // replace the name with a block nobody chose.
                      EXPECT_EQ(List(d)->currentItem(), nullptr);
                      EXPECT_EQ(d.Preview()->GetBlock(), nullptr);
                      d.Press(platform::kIdOk);
                      return d.Result();
                  }),
              platform::kIdOk);
    EXPECT_EQ(name, "ABSENT");

    // The initial name selected and previewed; another row chosen, Cancel.
    name = "BORNE";
    EXPECT_EQ(Run(name,
                  [&](CLookupBlockDialog& d) {
                      EXPECT_EQ(List(d)->currentItem()->text(), "BORNE");
                      EXPECT_EQ(d.Preview()->GetBlock(), doc.FindBlock("BORNE"));
                      // Row 1 is TAGS. The selection handler is then called directly, and the
                      // preview is checked before any button closes the dialog.
                      List(d)->setCurrentRow(1);
                      d.SelChange(CLookupBlockDialog::kList);
                      EXPECT_EQ(d.Preview()->GetBlock(), doc.FindBlock("TAGS"));
                      d.Press(platform::kIdCancel);
                      return d.Result();
                  }),
              platform::kIdCancel);
    // The preview had already moved to TAGS; Cancel still leaves the caller's name as it was.
    EXPECT_EQ(name, "BORNE");

    // TAGS chosen: its tags in the preview at their places, the texts French.
    Run(name, [&](CLookupBlockDialog& d) {
        List(d)->setCurrentRow(1);
        d.SelChange(CLookupBlockDialog::kList);
        EXPECT_EQ(d.windowTitle(), "Symboles");
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(56453)), "Aperçu");
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(1)), "&Ok");
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(2)), "&Annuler");
        d.show();
        const QImage picture = d.grab().toImage();
        // Kept for looking at; the checks below work on the image in memory and do not read this
        // file.
        picture.save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/symboles-390.png"));
        CBlockLookup* preview = d.Preview();
        const QImage button = preview->grab().toImage();
        d.hide();
        // The box fitted to the button: TAG1 sits low at the left, TAG2 high
        // at the right, each over its own quarter of the frame.
        const XEntityExtents& box = preview->GetPreviewExtents();
        const double scale =
            std::max((box.xmax - box.xmin) / button.width(), (box.ymax - box.ymin) / button.height());
        // Turns a point of the drawing into a pixel of the grabbed button, with the centre of the
        // box at the centre of the button.
        auto at = [&](double x, double y) {
            const double cx = (box.xmin + box.xmax) / 2, cy = (box.ymin + box.ymax) / 2;
            return QPoint(int(button.width() / 2 + (x - cx) / scale),
                          int(button.height() / 2 - (y - cy) / scale));
        };
        // The corners are crossed because y points up in the drawing and down in the image: the
        // top left pixel comes from (x0, y1), the bottom right one from (x1, y0).
        auto area = [&](double x0, double y0, double x1, double y1) { return QRect(at(x0, y1), at(x1, y0)); };
        // TAG1 starts at (1, 0.5) and is one unit high, so this strip from 0.7 to 1.3 runs through
        // its letters and stays clear of the frame, whose lines would count as ink.
        EXPECT_GT(Inked(button, area(1.5, 0.7, 4, 1.3)), 10); // TAG1
        EXPECT_GT(Inked(button, area(6.5, 2.7, 9, 3.3)), 10); // TAG2
        // The strip above TAG1 and left of TAG2, which starts at x = 6. It must be blank, so a tag
        // drawn at the wrong height or side is noticed.
        EXPECT_EQ(Inked(button, area(1.5, 2.7, 4, 3.3)), 0);  // between them
        d.Press(platform::kIdOk);
        return d.Result();
    });
    EXPECT_EQ(name, "TAGS");
}

namespace {

// Feeds mouse and drop events straight to the handlers and notes each drag instead of starting
// one, so the test needs no pointer and no drag loop of the system.
struct DragButton : CDragDropBlockLookup {
    using CDragDropBlockLookup::CDragDropBlockLookup;
    // Keeps the text carried under the button's own type. No drag takes the data over here, so it
    // is deleted on the spot.
    void StartDrag(QMimeData* data) override {
        dragged.push_back(data->data(kMimeType).toStdString());
        delete data;
    }
    // A move is not caused by a button, so it names none; the left button is given as held, which
    // is how a drag is recognised.
    void Mouse(QEvent::Type type, QPoint at) {
        QMouseEvent e(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        if (type == QEvent::MouseButtonPress) mousePressEvent(&e);
        if (type == QEvent::MouseMove) mouseMoveEvent(&e);
        if (type == QEvent::MouseButtonRelease) mouseReleaseEvent(&e);
    }
    bool Drop(const QByteArray& source) {
        QMimeData data;
        data.setData(kMimeType, source);
        QDropEvent e(QPointF(5, 5), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starts from "ignored", so that a true result can come only from dropEvent() accepting
        // the drop.
        e.ignore();
        dropEvent(&e);
        return e.isAccepted();
    }
    std::vector<std::string> dragged;
};

} // namespace

TEST_F(BlockLookupTest, ASymbolButtonDraggedPastTenPixelsCarriesItsIdAndADropNamesBoth) {
    DragButton button(3080);
    button.resize(100, 60);
    button.SetBlock(doc.FindBlock("BORNE"), false);
    button.Mouse(QEvent::MouseButtonPress, {5, 5});
    // From (5, 5) this is 8 across and 6 down: the root of 64 + 36 is 10, which does not yet start
    // a drag. The next move, 9 and 6, gives about 10.8 and does.
    button.Mouse(QEvent::MouseMove, {13, 11}); // exactly 10 pixels
    EXPECT_TRUE(button.dragged.empty());
    button.Mouse(QEvent::MouseMove, {14, 11});
    // One entry: the control's id written as text, which is also the form Drop() hands in.
    EXPECT_EQ(button.dragged, std::vector<std::string>{"3080"});
    button.Mouse(QEvent::MouseButtonRelease, {14, 11});

    std::vector<std::pair<int, int>> drops;
    button.m_onDropped = [&](int source, int target) { drops.emplace_back(source, target); };
    EXPECT_TRUE(button.Drop("3075"));
    // A text that is not a number is refused and reaches no callback.
    EXPECT_FALSE(button.Drop("x"));
    EXPECT_TRUE(button.Drop("3080")); // onto itself: nothing moves
    // Three drops, one call: the button's own id is accepted as a drop but not reported.
    EXPECT_EQ(drops, (std::vector<std::pair<int, int>>{{3075, 3080}}));
}

TEST_F(BlockLookupTest, TheSymbolPickersButtonsShowTheCodesPictureElseItsBlockOnItsLayer) {
    // Done before Create(), since the picker's buttons are expected below to be of this class.
    CBlockLookup::RegisterControlClass();
    doc.m_strCodificationPath = (dir / "codes" / "base.cod").string();
    // PICTO also names the block BORNE, so its button shows that the picture file goes before the
    // block.
    WriteImage(dir / "codes" / "base" / "icon115x95" / "PICTO.bmp", Qt::blue);
    XEntityLayer* borders = doc.AddLayer("BORDURES");
    // Adds a symbol code with its block, layer and surveyed side. The code is read back from the
    // end of the array because the array owns it by then.
    auto add = [&](const char* name, const char* block, const char* layer, int side) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kSymbol, &doc));
        CCode& code = *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
        code.GetDeport(0)->m_strBlock = block;
        code.GetDeport(0)->m_strPlan = layer;
        code.m_nSens = side;
    };
    add("BORNE", "BORNE", "BORDURES", 0);
    add("GAUCHE", "TAGS", "ABSENT", 2);
    add("PICTO", "BORNE", "0", 0);
    // Neither a block of this name nor a picture exists: the code still gets a button, which stays
    // empty.
    add("PERDU", "INCONNU", "0", 0);
    std::string name;
    CDialogSelectCodeBloc picker(doc, 0, name);
    ASSERT_TRUE(picker.Create());
    // Both sides shown, so that the code surveyed on its left has a button.
    picker.Picker().m_nSide = 0;
    picker.OnCommand(platform::MakeCommand(CDialogSelectCode::kSideAll, platform::kNotifyClicked), nullptr);
    std::map<std::string, CDragDropBlockLookup*> shown;
    // Place i in this list belongs to the control kFirstButton + i. A null entry is a button
    // without a code; the control must exist all the same.
    const auto& codes = picker.Picker().Buttons();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        auto* button = dynamic_cast<CDragDropBlockLookup*>(
            picker.GetDlgItem(CDialogSelectCode::kFirstButton + static_cast<int>(i)));
        ASSERT_NE(button, nullptr) << i;
        if (codes[i]) shown[codes[i]->m_strCode] = button;
    }
    // Has to stop the test on failure: looking up a missing name in the map would insert a null
    // pointer, which the lines below would then use.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown["BORNE"]->GetCode(), doc.FindCode("BORNE"));
    EXPECT_EQ(shown["BORNE"]->GetBlock(), doc.FindBlock("BORNE"));
    EXPECT_EQ(shown["BORNE"]->GetLayer(), borders);
    EXPECT_FALSE(shown["BORNE"]->IsTurnedHalf());
    // A layer the drawing lacks gives layer "0"; a code surveyed on its left turns.
    EXPECT_EQ(shown["GAUCHE"]->GetBlock(), doc.FindBlock("TAGS"));
    EXPECT_EQ(shown["GAUCHE"]->GetLayer(), layer);
    EXPECT_TRUE(shown["GAUCHE"]->IsTurnedHalf());
    EXPECT_TRUE(shown["PICTO"]->HasIcon());
    EXPECT_EQ(shown["PERDU"]->GetBlock(), nullptr);
    EXPECT_FALSE(shown["PERDU"]->HasIcon());

    // The last picture dropped onto the first: its code comes first, the
    // others move down one, and the codification is to be saved.
    auto names = [&] {
        // Reads the order anew at each call and leaves out the empty buttons, so two results can
        // be compared before and after a drop.
        std::vector<std::string> out;
        for (const CCode* c : picker.Picker().Buttons())
            if (c) out.push_back(c->m_strCode);
        return out;
    };
    // The starting order is taken as found; the checks below depend on the move alone, not on how
    // the picker sorts its codes.
    const std::vector<std::string> before = names();
    ASSERT_EQ(before.size(), 4u);
    auto* first = dynamic_cast<CDragDropBlockLookup*>(picker.GetDlgItem(CDialogSelectCode::kFirstButton));
    ASSERT_TRUE(first && first->m_onDropped);
    // Calls the callback directly with control ids, not places: the fourth button is the source
    // and the first the target. An order a, b, c, d becomes d, a, b, c.
    first->m_onDropped(CDialogSelectCode::kFirstButton + 3, CDialogSelectCode::kFirstButton);
    EXPECT_EQ(names(), (std::vector<std::string>{before[3], before[0], before[1], before[2]}));
    EXPECT_TRUE(doc.m_bCodificationModified);
    // The tenth button holds no code, so dropping it must leave the order as it is.
    first->m_onDropped(CDialogSelectCode::kFirstButton + 9, CDialogSelectCode::kFirstButton); // empty
    EXPECT_EQ(names(), (std::vector<std::string>{before[3], before[0], before[1], before[2]}));
    // After the move the codes sit on other buttons, so the map is filled again before a button is
    // looked up by its code.
    for (std::size_t i = 0; i < picker.Picker().Buttons().size(); ++i)
        if (const CCode* c = picker.Picker().Buttons()[i])
            shown[c->m_strCode] = dynamic_cast<CDragDropBlockLookup*>(
                picker.GetDlgItem(CDialogSelectCode::kFirstButton + static_cast<int>(i)));
    // A click on a picture chooses its code.
    const int gauche = shown["GAUCHE"]->ControlId();
    shown["GAUCHE"]->click();
    EXPECT_EQ(picker.result(), platform::kIdOk);
    // Choose() counts from 1 while the ids start at kFirstButton, hence the + 1: the first button
    // is number 1.
    EXPECT_EQ(name, picker.Picker().Choose(gauche - CDialogSelectCode::kFirstButton + 1));
    // Only the start is compared, as the chosen text may carry more than the code's name.
    EXPECT_EQ(name.substr(0, 6), "GAUCHE");
}
