// What a model designer does with the page objects, and the model it
// leaves behind printing as it was edited.
#include "tests/reports/ReportTestSupport.h"

#include "tests/common/TempDir.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <sstream>

using namespace kst::test;

TEST(PageDesign, EachKindNamesItselfAndOffersItsProperties) {
    struct Case {
        int type;
        const char* name;
        bool graphic, text;
        int designerCode, properties;
    };
    // The OLE object answers yes to both graphic and text, so the two flags are not opposites and
    // one must not be inferred from the other.
    for (const Case& c : {Case{kPageRect, "Rectangle", true, false, -1, 175},
                          Case{kPageCircle, "Cercle", true, false, -1, 46},
                          Case{kPageLine, "Ligne", true, false, 516, 6},
                          Case{kPageVar, "Variable", false, true, -1, 531},
                          Case{kPageText, "Texte", false, true, -1, 275},
                          Case{kPageOle, "Objet OLE", true, true, -1, 65}}) {
        SCOPED_TRACE(c.name);
        auto o = CreatePageObject(c.type);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetType(), c.type);
        EXPECT_EQ(GetKindNameOfType(c.type), c.name);
        EXPECT_EQ(o->IsGraphic(), c.graphic);
        EXPECT_EQ(o->IsText(), c.text);
        EXPECT_EQ(o->GetDesignerCode(), c.designerCode);
        EXPECT_EQ(o->GetEditableProperties(), c.properties);
        EXPECT_EQ(o->GetDesignerInfo(), 0);
        EXPECT_EQ(o->HitTestHandle({0, 0}), kHandleNone);
    }
    // Numbers that belong to no kind give an empty name and no failure. Two of them sit directly
    // after 4662, the line's own number, as the listing test shows.
    for (int type : {4663, 4664, 4659, 4668, 0})
        EXPECT_EQ(GetKindNameOfType(type), "") << type;
}

TEST(PageDesign, AWrongTypeIsToldWithTheStopIcon) {
    MessageCatcher messages;
    XPageLine line;
    EXPECT_EQ(GetCheckedType(&line), kPageLine);
    EXPECT_TRUE(messages.texts.empty());
    // A bare object and a null pointer are handled alike: the caller gets 0 and the user is told
    // once per call, hence two messages.
    XPageGeneric bare;
    EXPECT_EQ(GetCheckedType(&bare), 0);
    EXPECT_EQ(GetCheckedType(nullptr), 0);
    ASSERT_EQ(messages.texts.size(), 2u);
    EXPECT_EQ(messages.texts[0], "Type objet incorrect !");
}

TEST(PageDesign, HandlesMoveTheirCornerOrSideAndTheMiddleMovesTheWhole) {
    // The rectangle is 1000 wide and 500 high, which puts its middle, where the move handle sits,
    // at 600, 450. The side handles sit at the middle of their side.
    const XReportRect start{100, 200, 1100, 700};
    struct Case {
        int handle;
        XReportPoint at;
        XReportRect after; // once the handle is moved by 10, 20
    };
    // The same shift of 10, 20 is given to the nine handles, and a side handle takes just the part
    // that crosses its side: the top one moves by 20 and ignores the 10, the left one moves by 10
    // and ignores the 20. Corners take both parts.
    for (const Case& c : {Case{kHandleTopLeft, {100, 200}, {110, 220, 1100, 700}},
                          Case{kHandleTopRight, {1100, 200}, {100, 220, 1110, 700}},
                          Case{kHandleBottomRight, {1100, 700}, {100, 200, 1110, 720}},
                          Case{kHandleBottomLeft, {100, 700}, {110, 200, 1100, 720}},
                          Case{kHandleTop, {600, 200}, {100, 220, 1100, 700}},
                          Case{kHandleRight, {1100, 450}, {100, 200, 1110, 700}},
                          Case{kHandleBottom, {600, 700}, {100, 200, 1100, 720}},
                          Case{kHandleLeft, {100, 450}, {110, 200, 1100, 700}},
                          Case{kHandleMove, {600, 450}, {110, 220, 1110, 720}}}) {
        SCOPED_TRACE(c.handle);
        XPageRect r;
        r.SetRect(start);
        XReportPoint p;
        ASSERT_TRUE(r.GetHandlePoint(c.handle, p));
        EXPECT_EQ(p, c.at);
        // A handle put back where it is changes nothing.
        ASSERT_TRUE(r.MoveHandlePoint(c.handle, p));
        EXPECT_EQ(r.GetRect(), start);
        // MoveHandlePoint takes the new absolute place of the handle, not an offset, so the shift
        // is added to the point read before.
        ASSERT_TRUE(r.MoveHandlePoint(c.handle, {p.x + 10, p.y + 20}));
        EXPECT_EQ(r.GetRect(), c.after);
    }
    XPageRect r;
    r.SetRect(start);
    // A point that lies on none of the handles, so that a refused GetHandlePoint can be seen to
    // leave its output alone.
    XReportPoint p{-5, -5};
    for (int handle : {-1, 9, 100}) {
        EXPECT_FALSE(r.GetHandlePoint(handle, p));
        EXPECT_FALSE(r.MoveHandlePoint(handle, {0, 0}));
    }
    EXPECT_EQ(r.GetRect(), start);
    EXPECT_EQ(p, (XReportPoint{-5, -5}));
}

TEST(PageDesign, ALineIsHitWithinItsToleranceAndItsHandleMarginIsHalfItsWidth) {
    struct Case {
        XReportRect line;
        int width;
        XReportPoint point;
        bool hit;
    };
    // The tolerance is the larger of 40 and half the pen width, so a width of 200 gives 100. A
    // point must lie inside the line's box inflated by it and that close to the line as well. On
    // the diagonal, 50 below the line is 50 divided by the root of two, about 35, and hits; 60
    // below is about 42 and misses. Without a length there is no direction to measure from: 340,
    // 260 is some 57 away from the point, yet the box accepts it.
    for (const Case& c : {
             Case{{0, 0, 1000, 0}, 0, {500, 40}, true},
             Case{{0, 0, 1000, 0}, 0, {500, 41}, false},
             Case{{0, 0, 1000, 0}, 0, {1040, 0}, true},   // past the end, inside the inflated box
             Case{{0, 0, 1000, 0}, 0, {1041, 0}, false},
             Case{{0, 0, 1000, 0}, 200, {500, 100}, true}, // half the width beats 40
             Case{{0, 0, 1000, 0}, 200, {500, 101}, false},
             Case{{0, 0, 1000, 1000}, 0, {500, 550}, true},  // 35 from the diagonal
             Case{{0, 0, 1000, 1000}, 0, {500, 560}, false}, // 42 from it
             Case{{1000, 1000, 0, 0}, 0, {500, 550}, true},  // drawn the other way
             Case{{300, 300, 300, 300}, 0, {340, 260}, true}, // no length: the box alone
             Case{{300, 300, 300, 300}, 0, {341, 300}, false},
         }) {
        XPageLine l;
        l.SetRect(c.line);
        l.m_Width = static_cast<std::int16_t>(c.width);
        // A hit on the body of the line is reported as the move handle, so the line can be dragged
        // from wherever it is touched.
        EXPECT_EQ(l.HitTest(c.point), c.hit ? kHandleMove : kHandleNone)
            << c.line.left << "," << c.line.top << " " << c.width << " at " << c.point.x << "," << c.point.y;
    }
    XPageLine l;
    l.SetPenWidth(31);
    // Half of 31 is cut to 15, and a negative width counts as no margin instead of giving a
    // negative one.
    EXPECT_EQ(l.GetHandleMargin(), 15);
    l.SetPenWidth(-4);
    EXPECT_EQ(l.GetHandleMargin(), 0);
    EXPECT_EQ(XPageRect().GetHandleMargin(), 0);
    EXPECT_EQ(XPageRect().HitTest({0, 0}), kHandleNone);
}

TEST(PageDesign, RectanglesTakeOnePenForFourSidesAndKeepStyleValuesNotGiven) {
    XPageRect r;
    // GetPenWidth has to sum up four sides in one number. It answers 40 here from side 2 and
    // further down from side 3, so it does not read one fixed side.
    r.m_Width1[2] = 40;
    EXPECT_EQ(r.GetPenWidth(), 40);
    r.SetPenWidth(15);
    EXPECT_EQ(r.GetRectStyle().width[0], 15);
    EXPECT_EQ(r.GetRectStyle().width[3], 15);

    // In a style, -1 stands for a value not given and leaves the field as it was: the third width
    // keeps the 15 set just before, and the two other fields given as -1 keep their initial 0.
    XRectStyle s{{10, 20, -1, 40}, {5, -1}, 3, -1, 50};
    r.SetRectStyle(s);
    const XRectStyle got = r.GetRectStyle();
    EXPECT_EQ(got, (XRectStyle{{10, 20, 15, 40}, {5, 0}, 3, 0, 50}));
    EXPECT_EQ(r.GetPenWidth(), 40);

    r.SetFillColor(0x00FF00);
    r.SetTransparent(false);
    EXPECT_EQ(r.m_Color2, 0x00FF00u);
    EXPECT_FALSE(r.GetTransparent());
    XPageCircle c;
    c.SetFillColor(0x123456);
    // A circle stores the -1 as it is, unlike SetRectStyle above, where the same number means that
    // nothing is to change.
    c.SetPenWidth(-1);
    EXPECT_EQ(c.GetFillColor(), 0x123456u);
    EXPECT_EQ(c.m_Width, -1);
}

TEST(PageDesign, BlackSquareFramesAndStraightBlackLinesGoThroughTheRulePath) {
    struct Case {
        const char* what;
        std::uint32_t border, fill;
        bool transparent;
        int round;
        bool unequal;
        bool rule;
    };
    // With equal sides, a black square frame takes the rule path when it has no fill, a white one
    // or a black one, and grey keeps it out. Unequal sides bring even a grey frame back to the
    // rule path. Rounded corners or a coloured border rule it out. A fill of 0xFFFFFFFF is treated
    // as white.
    for (const Case& c : {Case{"transparent", 0, 0x00FF00, true, 0, false, true},
                          Case{"white", 0, 0xFFFFFF, false, 0, false, true},
                          Case{"black", 0, 0, false, 0, false, true},
                          Case{"unset white", 0, 0xFFFFFFFF, false, 0, false, true},
                          Case{"grey, unequal", 0, 0xC0C0C0, false, 0, true, true},
                          Case{"grey", 0, 0xC0C0C0, false, 0, false, false},
                          Case{"rounded", 0, 0xFFFFFF, true, 20, false, false},
                          Case{"red border", 0x0000FF, 0xFFFFFF, true, 0, false, false}}) {
        XPageRect r;
        r.m_Color1 = c.border;
        r.m_Color2 = c.fill;
        r.m_bTransparent = c.transparent;
        r.m_Round = static_cast<std::int16_t>(c.round);
        if (c.unequal) r.m_Width1[1] = 30;
        EXPECT_EQ(r.UsesRuleEscape(true), c.rule) << c.what;
        // When the argument is true the two questions have opposite answers, so a frame is drawn
        // by one path and not by both. When it is false no frame takes the rule path.
        EXPECT_EQ(r.IsPlainGraphic(true), !c.rule) << c.what;
        EXPECT_FALSE(r.UsesRuleEscape(false)) << c.what;
    }
    XPageLine l;
    l.SetRect({0, 100, 500, 100});
    EXPECT_TRUE(l.UsesRuleEscape(true));
    EXPECT_FALSE(l.UsesRuleEscape(false));
    // One unit of slope over a length of 500 is enough to leave the rule path.
    l.SetRect({0, 100, 500, 101});
    EXPECT_FALSE(l.UsesRuleEscape(true));
    l.SetRect({0, 100, 0, 600});
    l.SetColor(0x0000FF);
    EXPECT_FALSE(l.UsesRuleEscape(true));
    EXPECT_TRUE(l.IsPlainGraphic(true));
}

TEST(PageDesign, FontHeightAndHeightModeFollowTheRectangleUnlessFixed) {
    XPageText t;
    t.SetRect({0, 0, 2000, 300});
    EXPECT_EQ(t.GetFontHeight(), 300);
    t.SetFontHeight(250); // automatic: the rectangle follows
    EXPECT_EQ(t.GetRect(), (XReportRect{0, 0, 2000, 250}));
    EXPECT_EQ(t.m_Size, 0);
    t.SetOrientation(90);
    t.SetHeightMode(1); // fixed at the rectangle's height, horizontal again
    EXPECT_EQ(t.m_Orientation, 0);
    EXPECT_EQ(t.m_Size, std::abs(t.GetRect().Height()));
    EXPECT_EQ(t.GetHeightMode(), 1);
    // Once the height is fixed, the same setter that reshaped the rectangle above stores its value
    // in m_Size.
    t.SetFontHeight(140);
    EXPECT_EQ(t.m_Size, 140);
    t.SetHeightMode(0);
    EXPECT_EQ(t.m_Size, 0);
    EXPECT_EQ(t.GetHeightMode(), 0);

    XPageVar v;
    v.SetRect({0, 0, 1000, 200});
    struct Step {
        int mode, size;
    };
    // The steps run on one object, so each starts from the mode the one before left. m_Size
    // carries the mode as well as the height: -1 and -5 both store -1, 0 stores 0, and 1 and 3
    // both store the rectangle's height of 200. GetHeightMode then reads the mode back from the
    // sign.
    for (const Step& s : {Step{1, 200}, Step{1, 200}, Step{-1, -1}, Step{0, 0}, Step{-5, -1}, Step{3, 200}}) {
        v.SetHeightMode(s.mode);
        EXPECT_EQ(v.m_Size, s.size) << s.mode;
        EXPECT_EQ(v.GetHeightMode(), s.size < 0 ? -1 : s.size > 0 ? 1 : 0);
    }
    // The rectangle's height is taken when the fixed mode is entered, not when it is asked for
    // again: the rectangle has grown to 400, but the size stays at 120.
    v.m_Size = 120;
    v.SetRect({0, 0, 1000, 400});
    v.SetHeightMode(1); // already fixed: stays
    EXPECT_EQ(v.m_Size, 120);
}

TEST(PageDesign, ATurnedTextTakesItsTurnedExtentAndKeepsItsAlignment) {
    XPageText t;
    t.SetRect({1000, 500, 3000, 700});
    t.SetAlignment(2);
    EXPECT_EQ(t.GetAlignment(), 2);
    t.SetOrientation(90);
    EXPECT_EQ(t.GetAlignment(), 1); // turned texts are centred
    t.SetAlignment(2);              // and stay so
    EXPECT_EQ(t.GetAlignment(), 1);
    // Turning the text recomputes the rectangle from the text's extent. The top left corner stays
    // at 1000, 500, while a frame of 2000 by 200 becomes taller than it is wide. The exact extent
    // depends on font metrics, so proportions are checked and not numbers.
    const XReportRect turned = t.GetRect();
    EXPECT_EQ(turned.left, 1000);
    EXPECT_EQ(turned.top, 500);
    EXPECT_GT(turned.Height(), turned.Width());
    // A longer text makes a taller rectangle.
    t.SetText("Texte beaucoup plus long");
    EXPECT_GT(t.GetRect().Height(), turned.Height() * 2);
    EXPECT_EQ(t.GetRect().left, 1000);
    // Horizontal texts keep the rectangle they are given.
    XPageText flat;
    flat.SetRect({0, 0, 500, 100});
    flat.SetText("Un texte bien plus long que le cadre");
    flat.SetFontFlags(1);
    EXPECT_EQ(flat.GetRect(), (XReportRect{0, 0, 500, 100}));
}

TEST(PageDesign, TheListingShowsTheCommonFieldsThenTheKinds) {
    XPageLine l;
    l.m_NumAsso = 3;
    l.SetRect({10, 20, 30, 40});
    l.SetColor(255);
    l.SetPenWidth(7);
    std::ostringstream out;
    l.Dump(out);
    EXPECT_EQ(out.str(), "====================================== objet\nType = 4662\nNumAsso = 3\nleft = 10\n"
                         "top = 20\nright = 30\nbottom = 40\nColor = 255\nWidth = 7\n");
    XPageVar v;
    v.SetFormat("0.000");
    std::ostringstream vout;
    v.Dump(vout);
    EXPECT_NE(vout.str().find("Face = Arial\n"), std::string::npos);
    EXPECT_NE(vout.str().find("Text = Catégorie.Champ\nFormat = 0.000\n"), std::string::npos);
}

TEST(PageDesign, OleObjectsKeepTheirItemAndTheirPlaceInTheModel) {
    XPageOle ole;
    EXPECT_EQ(ole.EditOle(kOleInsertNew, nullptr), 0); // no insert-object dialog: never confirmed
    EXPECT_EQ(ole.m_pItem, nullptr);
    // Activation creates an item when there is none, then counts itself on it.
    EXPECT_EQ(ole.EditOle(kOleActivate, nullptr), 1);
    ASSERT_NE(ole.m_pItem, nullptr);
    EXPECT_EQ(ole.m_pItem->activations, 1);
    auto given = std::make_unique<XOleItem>();
    given->data = {1, 2, 3};
    EXPECT_EQ(ole.EditOle(kOleReplace, std::move(given)), 1);
    EXPECT_EQ(ole.m_pItem->data, (std::vector<std::uint8_t>{1, 2, 3}));
    // Replacing with null leaves a fresh, empty item and not a null pointer, so the bytes 1, 2, 3
    // are gone but m_pItem can still be followed.
    EXPECT_EQ(ole.EditOle(kOleReplace, nullptr), 1);
    ASSERT_NE(ole.m_pItem, nullptr);
    EXPECT_TRUE(ole.m_pItem->data.empty());
    EXPECT_EQ(ole.EditOle(999, nullptr), 0);
    ole.m_nHandleMargin = 4;
    EXPECT_EQ(ole.GetHandleMargin(), 4);
    EXPECT_EQ(XPageRect().EditOle(kOleActivate, nullptr), 0);

    XReportModel m;
    XReportSection& s = AddSection(m, 50, 1000);
    AddLine(s, {0, 100, 1000, 100}, 10);
    auto placed = std::make_unique<XPageOle>();
    placed->m_NumAsso = 7;
    placed->SetRect({100, 200, 900, 800});
    s.m_objects.push_back(std::move(placed));
    // A line on either side of the OLE object guards its length in the stored bytes: if it were
    // read too short or too long, the reader would be out of step and this line's width of 20
    // would hardly come back.
    AddLine(s, {0, 900, 1000, 900}, 20);
    XReportModel back;
    std::string error;
    ASSERT_TRUE(back.LoadBytes(m.Write(), "ole", error)) << error;
    const auto& objects = back.m_sections.at(0).m_objects;
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(GetCheckedType(objects[1].get()), kPageOle);
    EXPECT_EQ(objects[1]->GetRect(), (XReportRect{100, 200, 900, 800}));
    EXPECT_EQ(objects[1]->m_NumAsso, 7);
    EXPECT_EQ(objects[2]->GetPenWidth(), 20);
    // Writing the reloaded model must give the same bytes, which also covers fields that are not
    // compared one by one.
    EXPECT_EQ(back.Write(), m.Write());
}

namespace {

// The box starts inside out, so the first point added sets its four sides. While count is 0 the
// sides mean nothing, and callers check count before comparing them.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
    void Add(int x, int y) {
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x), bottom = std::max(bottom, y);
        ++count;
    }
};

// Boxes of the blue, red and green pixels of the first printed page.
struct Printed {
    Box blue, red, green;
};

// Prints the saved model through the real queue into recording printers, then plays the first
// recorded page into an image and measures where the colours fall. The inner block destroys the
// job before the queue is asked to print.
Printed PrintModel(const std::string& path) {
    RecordingPrinters printers;
    {
        XReportJob job(path, "Modèle édité", false, 0);
        job.PrintSection(50);
    }
    PrintNextQueued();
    DrainQueue();
    Printed out;
    // Without a recorded page the boxes go back empty, and the caller's checks on count fail
    // instead of pages[0] being read out of range.
    if (printers.log->pages.empty()) return out;
    QImage image(827, 1170, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(0.1, 0.1);
    printers.log->pages[0].play(&p);
    p.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const int r = qRed(c), g = qGreen(c), b = qBlue(c);
            // Thresholds let a pixel softened at an edge still count. The three conditions exclude
            // one another, and white meets none of them because its channels are all at 255.
            if (b > 150 && r < 100 && g < 100) out.blue.Add(x, y);
            if (r > 150 && g < 100 && b < 100) out.red.Add(x, y);
            if (g > 150 && r < 100 && b < 100) out.green.Add(x, y);
        }
    return out;
}

} // namespace

TEST(PageDesign, AModelEditedThroughItsObjectsPrintsAsEdited) {
    TempDir dir;
    XReportModel m;
    XReportSection& s = AddSection(m, 50, 1500);
    XPageLine& line = AddLine(s, {500, 200, 3000, 200}, 30);
    line.SetColor(0xFF0000); // blue
    auto frame = std::make_unique<XPageRect>();
    frame->SetRect({500, 400, 2500, 1200});
    frame->SetColor(0x0000FF); // red
    frame->SetPenWidth(30);
    // The reference is taken before the pointer moves into the section. The object itself stays
    // where it is on the heap, so later edits through the reference reach the model that is saved.
    XPageRect& rect = *frame;
    s.m_objects.push_back(std::move(frame));
    const std::string before = SaveModel(m, (dir / "avant.cnt").string());
    const Printed a = PrintModel(before);
    ASSERT_GT(a.blue.count, 0);
    ASSERT_GT(a.red.count, 0);
    EXPECT_EQ(a.green.count, 0);

    // The line is dragged by its middle, the frame widened by its right
    // side and turned green.
    XReportPoint middle;
    ASSERT_TRUE(line.GetHandlePoint(kHandleMove, middle));
    ASSERT_TRUE(line.MoveHandlePoint(kHandleMove, {middle.x + 1000, middle.y + 100}));
    XReportPoint side;
    ASSERT_TRUE(rect.GetHandlePoint(kHandleRight, side));
    ASSERT_TRUE(rect.MoveHandlePoint(kHandleRight, {side.x + 2000, side.y}));
    rect.SetColor(0x00FF00);
    const std::string after = SaveModel(m, (dir / "apres.cnt").string());
    const Printed b = PrintModel(after);
    // The recording printer is at 600 dpi, played at a tenth: 60 pixels an
    // inch.
    EXPECT_NEAR(b.blue.left - a.blue.left, 60, 1);
    // A thousand model units make one inch, so the drag of 1000 by 100 shows as 60 by 6 pixels,
    // and the widening by 2000 as 120. The tolerance of one pixel absorbs rounding.
    EXPECT_NEAR(b.blue.top - a.blue.top, 6, 1);
    EXPECT_NEAR(b.blue.right - a.blue.right, 60, 1);
    EXPECT_EQ(b.red.count, 0);
    ASSERT_GT(b.green.count, 0);
    EXPECT_NEAR(b.green.left, a.red.left, 1);
    EXPECT_NEAR(b.green.right - a.red.right, 120, 1);
    EXPECT_NEAR(b.green.bottom, a.red.bottom, 1);
}
