/*
 * Checks XText from its own fields out to its mirrors and its drawing. The first tests work on the
 * bare entity: box, justification, number increment, archive and geometry. The mirror tests put a
 * text into a fake document, look at the DWG or DGN element this creates, then edit the element
 * and expect the change back in the entity, with heights that a flat element cannot hold left
 * alone. The drawing tests use recording devices in place of real output and compare positions,
 * fonts, colours and pens. Which back-end is active is a global setting, so tests that depend on
 * it change it for their own duration.
 */
#include "entities/XText.h"
#include "EntityFixture.h"
#include "entities/InsertTransform.h"
#include "entities/XAttDef.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityView.h"
#include "entities/XInsertPlacement.h"
#include "entities/XPlanView.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DgnDatabase.h"
#include "tests/entities/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform::drawing;
using kst::test::FakeDocument;

namespace {

// The fields are set directly, so the box has to be computed last or it would not match them. The
// text belongs to no document; tests that need one release it into doc.Add.
std::unique_ptr<XText> Text(const std::string& value, double height, double x = 0, double y = 0,
                            double z = 0) {
    auto text = std::make_unique<XText>();
    text->m_text = value;
    text->m_height = height;
    text->m_position[0] = x, text->m_position[1] = y, text->m_position[2] = z;
    text->ComputeExtents();
    return text;
}

// The back-end chosen at start, for the length of a test.
class BackEnd {
public:
    // The whole settings object is saved in the initialiser, before the body changes the flag.
    explicit BackEnd(bool dwg) : m_saved(XDisplaySettings::Current()) {
        XDisplaySettings::Current().dwgBackEnd = dwg;
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT, so
    // the setting cannot leak into the next test.
    ~BackEnd() { XDisplaySettings::Current() = m_saved; }

private:
    XDisplaySettings m_saved;
};

} // namespace

TEST(XText, BoxFollowsLengthHeightAndRotation) {
    auto text = Text("ABCDE", 2, 0, 0, 4);
    const XEntityExtents& e = text->GetExtents();
    EXPECT_DOUBLE_EQ(e.xmin, 0);
    // The width is 0.8 of the height for each character: 5 * 2 * 0.8 = 8.
    EXPECT_DOUBLE_EQ(e.xmax, 8);
    EXPECT_DOUBLE_EQ(e.ymin, 0);
    EXPECT_DOUBLE_EQ(e.ymax, 2);
    EXPECT_DOUBLE_EQ(e.zmin, 4);
    // A flat text still gets a box 0.001 thick, so zmax lies just above zmin.
    EXPECT_DOUBLE_EQ(e.zmax, 4.001);

    struct Case {
        double given, stored;
    } cases[] = {{-M_PI / 2, 3 * M_PI / 2}, {5 * M_PI, M_PI}, {2 * M_PI, 2 * M_PI}};
    for (const Case& c : cases) {
        text->m_rotation = c.given;
        // ComputeExtents also normalises the stored angle, adding or removing full turns: -90
        // degrees becomes 270 and 900 becomes 180. A full turn is left as it is and does not
        // become 0.
        text->ComputeExtents();
        EXPECT_NEAR(text->m_rotation, c.stored, 1e-12) << c.given;
    }
    // Turned a quarter turn clockwise, the text runs down from its point.
    text->m_rotation = -M_PI / 2;
    text->ComputeExtents();
    // The far corner (8, 2) lands on (2, -8): the width now runs down and the height runs to the
    // right.
    EXPECT_NEAR(text->GetExtents().ymin, -8, 1e-9);
    EXPECT_NEAR(text->GetExtents().xmax, 2, 1e-9);

    // Without characters or without height there is nothing to measure, so the box shrinks to
    // 0.001 each way at the insertion point instead of being empty.
    for (auto [value, height] : {std::pair{std::string(), 2.0}, std::pair{std::string("AB"), 0.0}}) {
        auto empty = Text(value, height, 3, 4);
        EXPECT_DOUBLE_EQ(empty->GetExtents().xmin, 3);
        EXPECT_DOUBLE_EQ(empty->GetExtents().xmax, 3.001);
        EXPECT_DOUBLE_EQ(empty->GetExtents().ymax, 4.001);
    }

    // Built from extents, the text takes the minimum corner as its position, and its box is 0.01
    // thick here.
    XText boxed(XEntityExtents{10, 20, 15, 25, 3, 3});
    EXPECT_EQ(boxed.m_position[2], 3);
    EXPECT_EQ(boxed.m_position[0], 10);
    EXPECT_DOUBLE_EQ(boxed.GetExtents().zmax, 3.01);
}

TEST(XText, JustificationSetsTheTwoModes) {
    struct Case {
        std::uint32_t code;
        int h, v;
        std::uint32_t result;
    } cases[] = {{0, 0, 3, 0},   {4, 0, 2, 4},   {5, 0, 1, 5},   {6, 4, 3, 6},   {7, 4, 2, 7},
                 {8, 4, 1, 8},   {12, 2, 3, 12}, {13, 2, 2, 13}, {14, 2, 1, 14}, {20, 4, 0, 20},
                 {24, 2, 0, 24}, {17, 0, 0, 0},  {25, 0, 0, 0}};
    XText text;
    for (const Case& c : cases) {
        // An unknown code such as 17 or 25 returns 0 and clears both modes.
        EXPECT_EQ(text.SetJustification(c.code), c.result) << c.code;
        EXPECT_EQ(text.m_horizontalMode, c.h) << c.code;
        EXPECT_EQ(text.m_verticalMode, c.v) << c.code;
        // The code is stored as given even when it was not recognised, so 17 reads back as 17
        // although SetJustification returned 0 for it.
        EXPECT_EQ(text.GetJustification(), c.code);
    }
    text.m_verticalMode = 2;
    // This setter changes the horizontal mode and the code but leaves the vertical mode alone. The
    // pair therefore differs from that of SetJustification(20), which gives 4 and 0.
    text.SetCenterAlignment(1, 2, 3);
    EXPECT_EQ(text.m_horizontalMode, 1);
    EXPECT_EQ(text.m_verticalMode, 2);
    EXPECT_EQ(text.GetJustification(), 20u);
    text.SetRightAlignment(1, 2, 3);
    EXPECT_EQ(text.m_horizontalMode, 2);
    EXPECT_EQ(text.GetJustification(), 24u);
}

TEST(XText, IncrementNumberAddsToNumbersAndRefusesAnythingElse) {
    struct Case {
        const char* before;
        const char* after;
        int result;
    } cases[] = {{"12.50", "13.50", 0}, {"-3", "-2", 0}, {"7", "8", 0},     {"1,5", "2.0", 0},
                 {"A12", "A12", 'A'},   {"-", "-", '-'}, {".,", ".,", '.'}, {"12 ", "12 ", ' '}};
    for (const Case& c : cases) {
        XText text;
        text.m_text = c.before;
        // The result is 0 on success, otherwise the character that stopped it: "12 " gives the
        // space and leaves the text as it was. A decimal count is kept, so 12.50 becomes 13.50.
        EXPECT_EQ(text.IncrementNumber(1), c.result) << c.before;
        EXPECT_EQ(text.m_text, c.after) << c.before;
    }
    XText empty;
    // An empty text has no character to report, so the test asks just for a result other than 0.
    EXPECT_NE(empty.IncrementNumber(1), 0);
    EXPECT_EQ(empty.m_text, "");
}

TEST(XText, DgnWidthFollowsTheHeightOnlyInDgnMode) {
    for (bool dwg : {false, true}) {
        BackEnd mode(dwg);
        XText text;
        text.m_height = 2;
        text.m_dgnWidth = 1.6;
        text.SetHeight(3);
        // In DGN mode the width keeps its ratio to the height: 1.6 * 3 / 2 = 2.4.
        EXPECT_DOUBLE_EQ(text.m_dgnWidth, dwg ? 1.6 : 2.4);
        text.SetHeight(0);
        EXPECT_EQ(text.m_height, 0);
        // A zero height does not scale the width down to 0; it stays at 2.4, because the ratio
        // could not be recovered afterwards.
        EXPECT_DOUBLE_EQ(text.m_dgnWidth, dwg ? 1.6 : 2.4);
        // The old height is 0 as well, so there is no ratio to apply and the width is not
        // involved.
        text.SetTextAndHeight(0, "X");
        EXPECT_EQ(text.m_text, "X");
        EXPECT_EQ(text.m_height, 0);
    }
}

TEST(XText, ArchiveKeepsTheFieldsAndMendsWhatItCannotUse) {
    FakeDocument doc;
    doc.AddStyle("ROMAN", 1.5);
    // The fallback for a text without a style. It is the second style of the document, so a
    // fallback to the first one would fail the test.
    XEntityStyle* standard = doc.AddStyle("STANDARD", 2.5);
    auto text = Text("P12", 1.2, 1, 2, 3);
    text->m_style = doc.styles[0].get();
    text->SetJustification(7);
    // The modes are overwritten after SetJustification so that they no longer follow from code 7.
    // They come back from the archive, while the code, the DGN width and the DGN font return to
    // their defaults.
    text->m_verticalMode = 2;
    text->m_horizontalMode = 1;
    // A value that is not a number must come back as 0, or it would spread into every later
    // computation on the point.
    text->m_alignmentPoint[1] = std::numeric_limits<double>::quiet_NaN();
    text->m_dgnWidth = 4;

    // Format 7 does not carry the vertical mode, so 2 comes back as 0 there; format 11 keeps it. A
    // style of -1 stands for a null pointer.
    for (auto [format, style, vertical] :
         {std::tuple{11, 0, 2}, std::tuple{7, 0, 0}, std::tuple{11, -1, 2}}) {
        doc.format = static_cast<std::uint16_t>(format);
        text->m_style = style == 0 ? doc.styles[0].get() : nullptr;
        platform::Archive out;
        // The writer needs the document too, since the format decides which fields are written.
        // Both sides see the same format, or the bytes would not line up.
        out.SetDocument(&doc);
        text->Serialize(out);
        platform::Archive in(out.Bytes());
        in.SetDocument(&doc);
        XText copy;
        copy.Serialize(in);
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_EQ(copy.m_text, "P12");
        EXPECT_EQ(copy.m_position[2], 3);
        EXPECT_EQ(copy.m_alignmentPoint[1], 0);
        EXPECT_EQ(copy.m_verticalMode, vertical) << format;
        EXPECT_EQ(copy.m_horizontalMode, 1);
        EXPECT_EQ(copy.m_style, style == 0 ? doc.styles[0].get() : standard);
        EXPECT_EQ(copy.GetJustification(), 0u);
        EXPECT_EQ(copy.m_dgnWidth, 0);
        EXPECT_EQ(copy.m_dgnFont, -1);
    }
}

TEST(XText, GeometryMovesTurnsAndScalesBothPoints) {
    auto text = Text("AB", 1, 1, 0, 2);
    text->m_alignmentPoint[0] = 2;
    const double centre[2] = {0, 0};
    // A quarter turn about the origin takes (1, 0) to (0, 1) and the alignment point (2, 0) to (0,
    // 2), and adds the same angle to the rotation.
    text->Rotate2(centre, M_PI / 2);
    EXPECT_NEAR(text->m_position[1], 1, 1e-12);
    EXPECT_NEAR(text->m_alignmentPoint[1], 2, 1e-12);
    EXPECT_NEAR(text->m_rotation, M_PI / 2, 1e-12);
    const double c3[3] = {0, 0, 0};
    // Scaling works on the height of the point and of the letters too: z goes from 2 to 4 and the
    // text height from 1 to 2.
    text->Scale(c3, 2);
    EXPECT_NEAR(text->m_position[1], 2, 1e-12);
    EXPECT_EQ(text->m_position[2], 4);
    EXPECT_EQ(text->m_height, 2);
    text->AddZ(1);
    EXPECT_EQ(text->m_position[2], 5);
    // Flatten clears the heights of both points but not the box, so code that needs a correct box
    // must call ComputeExtents afterwards.
    const double box = text->GetExtents().zmin;
    text->Flatten();
    EXPECT_EQ(text->m_position[2], 0);
    EXPECT_EQ(text->m_alignmentPoint[2], 0);
    EXPECT_EQ(text->GetExtents().zmin, box);

    XInsertPlacement placement;
    placement.scale[0] = 0;
    placement.scale[1] = 3;
    placement.insertion[0] = 10;
    auto placed = Text("AB", 1, 1, 1);
    placed->m_dgnWidth = 2;
    // x becomes 1 * 1 + 10 = 11, with the zero scale taken as 1, and y becomes 1 * 3 = 3. The text
    // height follows the y scale, while the DGN width stays as it was.
    placed->TransformByInsert(placement);
    EXPECT_EQ(placement.scale[0], 1.0);
    EXPECT_EQ(placed->m_position[0], 11);
    EXPECT_EQ(placed->m_position[1], 3);
    EXPECT_EQ(placed->m_height, 3);
    EXPECT_EQ(placed->m_dgnWidth, 2);
}

TEST(XText, CopyIsOnTheSameLayerWithoutMirror) {
    FakeDocument doc(true);
    auto* text = doc.Add(Text("T", 1).release());
    text->m_keepUpright = 1;
    ASSERT_FALSE(text->m_idDwg.IsNull());
    const double from[3] = {0, 0, 0}, to[3] = {5, 0, 0};
    // Copy moves the new text by to - from, clears the upright flag and gives it an id of its own,
    // never that of the source.
    auto* copy = static_cast<XText*>(text->Copy(from, to));
    EXPECT_EQ(copy->m_pLayer, text->m_pLayer);
    EXPECT_EQ(copy->m_position[0], 5);
    EXPECT_EQ(copy->m_keepUpright, 0);
    EXPECT_NE(copy->m_idDwg, text->m_idDwg);
    // Clone returns a raw pointer that the caller owns. The clone has neither a layer nor a
    // database object until someone gives it one.
    std::unique_ptr<XEntity> clone(text->Clone());
    EXPECT_TRUE(clone->m_idDwg.IsNull());
    EXPECT_EQ(clone->m_pLayer, nullptr);
}

TEST(XTextMirror, DwgTextKeepsTheHeightsOfA2DDocument) {
    FakeDocument doc(true);
    auto* text = Text("12.5", 1, 3, 4, 12.5).release();
    text->m_alignmentPoint[2] = 12.5;
    doc.Add(text);
    {
        auto object = text->m_idDwg.Open<DbText>();
        EXPECT_EQ(object->Position(), Point3d(3, 4, 0));
        EXPECT_EQ(object->AlignmentPoint().z(), 0);
        EXPECT_EQ(object->TextString(), "12.5");
        EXPECT_EQ(object->WidthFactor(), 1.0);
    }
    {
        // An edit in the drawing comes back through the reactor.
        auto object = text->m_idDwg.Open<DbText>(OpenMode::ForWrite);
        object->SetPosition(Point3d(7, 8, 0));
        object->SetTextString("13");
    }
    EXPECT_EQ(text->m_position[0], 7);
    // The edited object has z 0 because the document is flat; the entity must keep its own 12.5
    // and take just x and y.
    EXPECT_EQ(text->m_position[2], 12.5);
    EXPECT_EQ(text->m_alignmentPoint[2], 12.5);
    EXPECT_EQ(text->m_text, "13");

    doc.flags = XEntityDocument::kFlag3D;
    // UpdateExtents also rewrites the mirror, and with the 3D flag set the kept height now reaches
    // it.
    text->UpdateExtents();
    EXPECT_EQ(text->m_idDwg.Open<DbText>()->Position().z(), 12.5);

    auto* empty = doc.Add(Text("", 1).release());
    // An empty text gets no database object, so its id stays null and must be tested before it is
    // opened.
    EXPECT_TRUE(empty->m_idDwg.IsNull());
}

TEST(XTextMirror, DwgHeightComesFromTheStyleWhenTheTextHasNone) {
    FakeDocument doc(true);
    auto* text = Text("A", 0).release();
    text->m_style = doc.AddStyle("S", 2.5);
    doc.Add(text);
    EXPECT_EQ(text->m_idDwg.Open<DbText>()->Height(), 2.5);
    auto* plain = doc.Add(Text("A", 0).release());
    // With neither a height nor a style, the object keeps the default height of a new DbText.
    EXPECT_EQ(plain->m_idDwg.Open<DbText>()->Height(), DbText().Height());
}

TEST(XTextMirror, UprightTextIsTurnedHalfATurnInTheMirrorOnly) {
    struct Case {
        double rotation;
        bool turned;
    } cases[] = {{3 * M_PI / 4, true}, {M_PI / 2, false}, {3 * M_PI / 2, false}, {M_PI / 4, false}};
    for (const Case& c : cases) {
        FakeDocument doc(true);
        auto* text = Text("AB", 2).release();
        text->m_rotation = c.rotation;
        text->m_keepUpright = 1;
        doc.Add(text);
        auto object = text->m_idDwg.Open<DbText>();
        if (c.turned) {
            EXPECT_NEAR(object->Rotation(), c.rotation - M_PI, 1e-12);
            // The turned text starts one text height away, along the direction across the original
            // line. For 135 degrees and height 2 that is 2 * cos(225) = -1.41 in x and the same in
            // y.
            EXPECT_NEAR(object->Position().x(), 2 * std::cos(c.rotation + M_PI / 2), 1e-12);
            EXPECT_NEAR(object->Position().y(), 2 * std::sin(c.rotation + M_PI / 2), 1e-12);
        } else {
            EXPECT_NEAR(object->Rotation(), c.rotation, 1e-12);
            EXPECT_EQ(object->Position().x(), 0);
        }
        EXPECT_EQ(text->m_rotation, c.rotation);
    }
}

TEST(XTextMirror, DgnTextElementWrittenAndReadBack) {
    // The DGN back-end has to be chosen before the text is added, and the named guard holds it
    // until the test ends.
    BackEnd mode(false);
    FakeDocument doc;
    doc.MakeDgnDatabase();
    auto* text = Text("N12", 2, 5, 6, 9).release();
    text->m_rotation = 0.5;
    text->SetJustification(7);
    doc.Add(text);
    ASSERT_FALSE(text->DgnId().IsNull());
    {
        auto element = text->DgnId().Open<DgText2d>();
        EXPECT_EQ(element->Text(), "N12");
        EXPECT_EQ(element->Origin(), Point3d(5, 6, 0));
        EXPECT_EQ(element->TextProperties().length, 2); // the height stands in for a zero width
        EXPECT_EQ(element->TextProperties().justification, 7u);
        EXPECT_EQ(element->TextProperties().rotation, 0.5);
    }
    {
        auto element = text->DgnId().Open<DgText2d>(DgOpenMode::ForWrite);
        DgTextProperties p = element->TextProperties();
        p.length = 1.7;
        p.font = 4;
        // Code 12 must come back as horizontal mode 2 and vertical mode 3, as in SetJustification.
        p.justification = 12;
        p.origin = Point3d(1, 1, 0);
        element->SetTextProperties(p);
    }
    EXPECT_EQ(text->m_position[0], 1);
    // The 2D element holds no height, so the 9 of the entity survives the edit, as does the
    // rotation that was not touched.
    EXPECT_EQ(text->m_position[2], 9);
    EXPECT_EQ(text->m_dgnWidth, 1.7);
    EXPECT_EQ(text->m_dgnFont, 4);
    EXPECT_EQ(text->m_rotation, 0.5);
    EXPECT_EQ(text->m_horizontalMode, 2);
    EXPECT_EQ(text->m_verticalMode, 3);

    // A text node is read through its first text; a 3D cell takes no text.
    const DgElementId node =
        doc.dgnDb->AddElement(doc.dgnDb->DefaultModelId(), std::make_unique<DgTextNode2d>());
    auto line = std::make_unique<DgText2d>();
    // The element is not in a database yet and cannot be opened for writing, so its write count is
    // raised by hand for SetText and lowered before the node takes it.
    line->m_writeOpens = 1;
    line->SetText("NODE");
    line->m_writeOpens = 0;
    doc.dgnDb->AddComponent(node, std::move(line));
    XText reader;
    reader.m_pDoc = &doc;
    reader.ReadDgn(node);
    EXPECT_EQ(reader.m_text, "NODE");
    const DgElementId cell =
        doc.dgnDb->AddElement(doc.dgnDb->DefaultModelId(), std::make_unique<DgCellHeader3d>());
    auto other = Text("X", 1);
    other->m_pDoc = &doc;
    EXPECT_FALSE(other->WriteDgn(cell, 0));
}

namespace {

// Records the fonts and texts drawn on the vector device.
class TextVector : public kst::test::RecordingDevice {
public:
    TextVector() : RecordingDevice(0.01f) {}
    std::shared_ptr<AdaptedFont> SelectFont(std::shared_ptr<AdaptedFont> f) override {
        // The font is looked at before std::move gives it away; a font of another class is passed
        // on without being recorded.
        if (const auto* made = dynamic_cast<const kst::test::RecordedFont*>(f.get())) fonts.push_back(*made);
        return RecordingDevice::SelectFont(std::move(f));
    }
    void GetTextExtent(const std::string& text, double& w, double& h) override {
        const auto* made = dynamic_cast<const kst::test::RecordedFont*>(font.get());
        // One unit a character, so "AB" at height 2 measures 2 by 2 and the expected anchors can
        // be worked out by hand.
        w = static_cast<double>(text.size());
        h = made ? made->height : 0;
    }
    void DrawTextAt(const double at[3], const std::string& text, float angle) override {
        drawn.push_back({at[0], at[1], angle});
    }
    std::vector<kst::test::RecordedFont> fonts;
    std::vector<std::array<double, 3>> drawn;
};

} // namespace

TEST(XTextDraw, VectorOutputPlacesAlignedTexts) {
    struct Case {
        int hmode, vmode;
        double ax;
        double x, y; // the anchor drawn
    } cases[] = {
        {0, 0, 9, 1, 3}, // left: from the insertion point, a height above
        {1, 0, 9, 8, 7}, // centre: measured middle at the alignment point, a text height above
        {4, 0, 9, 8, 6}, // middle: half a text height above
        {4, 0, 0, 1, 3}, // middle without alignment X: the insertion point
        {2, 0, 9, 7, 7}, // right: the right end at the alignment point
    };
    for (const Case& c : cases) {
        TextVector device;
        auto text = Text("AB", 2, 1, 1);
        text->m_horizontalMode = static_cast<std::int16_t>(c.hmode);
        text->m_verticalMode = static_cast<std::int16_t>(c.vmode);
        text->m_alignmentPoint[0] = c.ax;
        text->m_alignmentPoint[1] = 5;
        // With the alignment point at (9, 5), a centred text starts at 9 - 2 / 2 = 8 and a
        // right-aligned one at 9 - 2 = 7. The drawn y is 5 + 2 = 7, or 5 + 1 = 6 for the middle
        // mode.
        text->DrawVector(device, false);
        ASSERT_EQ(device.drawn.size(), 1u);
        EXPECT_NEAR(device.drawn[0][0], c.x, 1e-9) << c.hmode;
        EXPECT_NEAR(device.drawn[0][1], c.y, 1e-9) << c.hmode;
        EXPECT_EQ(device.fonts.at(0).face, "Arial");
    }
}

TEST(XTextDraw, InvisibleAttributesStayOffTheVectorOutput) {
    for (bool invisible : {false, true}) {
        TextVector device;
        XAttrib attribute;
        attribute.m_tag = "ALT";
        attribute.m_text = "12.5";
        attribute.m_height = 1;
        attribute.m_attributeFlags = invisible ? std::uint32_t{XAttDef::kInvisible} : 0u;
        attribute.DrawVector(device, false);
        EXPECT_EQ(device.drawn.size(), invisible ? 0u : 1u);
    }
}

TEST(XText, TruncatedRecordStopsTheLoadWithTheArchiveError) {
    FakeDocument doc;
    auto text = Text("P12", 1);
    platform::Archive out;
    out.SetDocument(&doc);
    text->Serialize(out);
    const std::string bytes = out.Bytes();
    // The cuts fall one byte before the end, five bytes before it and early in the record; at each
    // the read must throw and not return with a half-filled text.
    for (std::size_t cut : {bytes.size() - 1, bytes.size() - 5, std::size_t(20)}) {
        platform::Archive in(bytes.substr(0, cut));
        in.SetDocument(&doc);
        XText copy;
        EXPECT_THROW(copy.Serialize(in), platform::ArchiveError) << cut;
    }
}

namespace {

class FontDevice : public XDeviceContext {
public:
    bool IsPrinting() const override { return false; }
    // Returns the pen that was in place, as SelectFont does for fonts, because the drawing code
    // needs the old one to put it back.
    XPen SelectPen(const XPen& p) override { return std::exchange(pen, p); }
    void SetTextColor(std::uint32_t c) override { textColor = c; }
    void DrawLine(XDevicePoint, XDevicePoint) override {}
    void DrawPolyline(const std::vector<XDevicePoint>&) override {}
    void FillRect(const XDeviceRect&, std::uint32_t) override {}
    void FrameRect(const XDeviceRect&) override {}
    void DrawText(int, int, const std::string&, int) override {}
    int TextWidth(const std::string& text) const override { return 0; }
    XFontRecord SelectFont(const XFontRecord& font) override {
        // Restoring a font is a selection too, so the last entry shows what the device was left
        // with.
        fonts.push_back(font);
        return std::exchange(current, font);
    }
    void TextOut(int x, int y, const std::string& text) override {
        outs.push_back({x, y});
        // The colour is noted at the moment of writing, since textColor itself shows just the
        // final state.
        colours.push_back(textColor);
    }
    XPen pen;
    std::uint32_t textColor = 0;
    std::vector<std::uint32_t> colours; // the text colour at each text
    XFontRecord current;
    std::vector<XFontRecord> fonts;
    std::vector<XDevicePoint> outs;
};

class TwistedView : public XPlanView {
public:
    using XPlanView::XPlanView;
    // Replaces the angle alone; the conversion of points stays that of the plain view.
    double GetTwistAngle() const override { return twist; }
    double twist = 0;
};

} // namespace

TEST(XTextDraw, ScreenFontFollowsTheViewAndSkipsTinyTexts) {
    TwistedView view(0, 0, 0.1, 100, 100);
    // The view is twisted by the same 30 degrees as the text, so the two cancel and the font's
    // escapement is 0.
    view.twist = M_PI / 6;
    FontDevice dc;
    auto text = Text("AB", 1, 2, 2);
    text->m_rotation = M_PI / 6;
    text->Draw(dc, view, false);
    ASSERT_EQ(dc.outs.size(), 1u);
    const XFontRecord& font = dc.fonts.at(0);
    EXPECT_EQ(font.faceName, "Courier New");
    EXPECT_EQ(font.weight, 400);
    EXPECT_EQ(font.charSet, 1);
    EXPECT_EQ(font.escapement, 0);
    // 10 * 96 / 72 = 13.3, kept as 13.
    EXPECT_EQ(font.height, -13); // 10 pixels as points at 96 dots an inch
    // The font is put back.
    EXPECT_EQ(dc.fonts.back(), XFontRecord{});

    FontDevice tiny;
    // 0.04 units at 0.1 a pixel is 0.4 of a pixel, and such a text is dropped before a font is
    // even selected.
    auto small = Text("AB", 0.04, 2, 2);
    small->Draw(tiny, view, false);
    EXPECT_TRUE(tiny.outs.empty());
    EXPECT_TRUE(tiny.fonts.empty());
}

// A text drawn in its pen is written in the pen's colour and leaves the
// device's pen as it found it, or, holding its pen for a caller, puts back
// the one it held.
TEST(XTextDraw, ATextIsWrittenInItsPensColour) {
    FakeDocument doc;
    const XPlanView view(0, 0, 0.1, 100, 100);
    // The two pens differ in colour alone, so comparing the device's final pen tells which of them
    // was put back.
    const XPen found{XPen::kSolid, 0, 0x123456, {}, false}, held{XPen::kSolid, 0, 0x654321, {}, false};
    for (const bool holding : {false, true}) {
        auto text = Text("AB", 1, 2, 2);
        text->m_pDoc = &doc;
        text->m_pLayer = doc.layers[1].get(); // red
        FontDevice dc;
        dc.pen = held;
        // The text takes its own pen here and remembers held, the pen in place at this moment. The
        // device's pen is then changed to found, so Draw could not pick up the right one from the
        // device.
        if (holding) text->SelectPen(dc, view);
        dc.pen = found;
        text->Draw(dc, view, true);
        ASSERT_EQ(dc.colours.size(), 1u) << holding;
        // Red sits in the low byte of the colour value, so the red layer gives 0x0000FF.
        EXPECT_EQ(dc.colours[0], 0x0000FFu) << holding;
        // Unlike the pen, the text colour is not put back after drawing.
        EXPECT_EQ(dc.textColor, 0x0000FFu) << holding;
        EXPECT_EQ(dc.pen, holding ? held : found) << holding;
        // Once drawn, the text holds no pen, whichever way it got one, so a caller must select
        // again before the next drawing.
        EXPECT_FALSE(text->GetCurrentPen()) << holding;
    }
}
