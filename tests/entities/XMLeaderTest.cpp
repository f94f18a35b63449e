/*
 * Builds labels through a fake label code and checks the leader drawn, the formatted contents and
 * the objects put in a DWG or DGN database. The fixture installs a polyline maker that records
 * vertices and an owner that collects the pieces a label hands over; the tests then look through
 * those pieces by type. Lengths in the settings are on paper and come out in metres at the
 * document's 1/500. The maker, the current document and the back end are global state, which
 * TearDown resets after a test.
 */
#include "entities/XMLeader.h"
#include "entities/XDisplaySettings.h"
#include "entities/XPolylineMaker.h"
#include "entities/XTeighaGeneric.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/DbMLeader.h"
#include "platform/drawing/DbMText.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/DxfWriter.h"
#include "tests/common/TempDir.h"
#include "tests/entities/EntityFixture.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::drawing;
using kst::test::FakeDocument;

namespace {

// A polyline as the polyline library would make it: its vertices only.
struct MadePolyline : XEntity {
    std::vector<XPolylineMakerVertex> vertices;
    bool closed = false;
};

// Keeps the vertices as they were given, so a test reads the exact points and widths the label
// asked for. The type made also marks the piece: Leader() finds it among the owner's graphics by a
// cast to MadePolyline.
struct RecordingMaker : XPolylineMaker {
    std::unique_ptr<XEntity> Make(const XEntityExtents& extents, const std::vector<XPolylineMakerVertex>& v,
                                  bool closed) override {
        auto p = std::make_unique<MadePolyline>();
        p->vertices = v;
        p->closed = closed;
        p->m_nKind = 4;
        return p;
    }
    std::unique_ptr<XEntity> CloneWithArcsAsSegments(const XEntity&, double) override { return nullptr; }
};

struct Code : XLabelCode {
    int GetCodeKind() const override { return 1; }
    // Bits 0 and 30 are on whatever the test sets, bit 23 follows leaderWanted, and the others are
    // off.
    bool TestCodeOption(int bit) const override {
        return bit == 0 || bit == 30 || (bit == 23 && leaderWanted);
    }
    XLeaderSettings GetLeaderSettings() const override { return leader; }
    bool GetFirstOffset(XLabelOffset& out) const override {
        out = offset;
        return true;
    }
    bool leaderWanted = true;
    XLeaderSettings leader;
    XLabelOffset offset;
};

// A colour of -1 stands for none: the line then takes the colour of the layer named here.
struct LineStyle : XLabelLineStyle {
    std::string GetLineLayer() const override { return layer; }
    int GetLineColor() const override { return color; }
    std::string GetLineTextStyle() const override { return style; }
    double GetLineHeight() const override { return height; }
    std::string layer = "0", style;
    int color = -1;
    double height = 0;
};

// The coded object: it keeps the label's drawn pieces and its displacement.
struct Owner : XEntity, XLabelOwner {
    // The owner takes the piece over, so a raw pointer got from Leader() is good until the
    // graphics are cleared.
    void AddLabelGraphic(std::unique_ptr<XEntity> graphic) override {
        graphics.push_back(std::move(graphic));
    }
    bool GetLabelDisplacement(double& x, double& y) const override {
        x = dx, y = dy;
        return true;
    }
    void SetLabelDisplacement(double x, double y) override { dx = x, dy = y; }
    std::vector<std::unique_ptr<XEntity>> graphics;
    double dx = 0, dy = 0;
};

class XMLeaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set gives back the maker it replaces, which TearDown needs to put back.
        previous = XPolylineMaker::Set(&maker);
        doc.scale = 500;
        XEntityDocument::SetCurrent(&doc);
        code.leader.arrowSize = 2; // 1 m at 1/500
        // 1.6 on paper is 0.8 m at 1/500, the \H0.80 found in the contents.
        code.offset.textHeight = 1.6;
        code.offset.color = 1;
        code.offset.layer = "BATI";
    }
    void TearDown() override {
        XPolylineMaker::Set(previous);
        XDisplaySettings::Current().dwgBackEnd = true;
        // The pieces are destroyed while the document is still the current one, hence before the
        // next line.
        owner.graphics.clear();
        XEntityDocument::SetCurrent(nullptr);
    }
    // A label of the lines at that distance east of the point (10, 20).
    std::unique_ptr<XMLeader> Label(double distance, std::vector<std::string> lines = {"A"},
                                    std::vector<const XLabelLineStyle*> styles = {}) {
        auto label = std::make_unique<XMLeader>(XEntityExtents{});
        // The document gives the scale and the parent receives the pieces, so both are set before
        // BuildFromCode runs.
        label->m_pDoc = &doc;
        label->m_pParent = &owner;
        // Lines beyond the end of the styles get a null style, which means the label's own format.
        for (std::size_t i = 0; i < lines.size(); ++i)
            label->m_lines.push_back(
                std::make_unique<XMLeaderTextDesc>(lines[i], i < styles.size() ? styles[i] : nullptr));
        const double point[3] = {10, 20, 0}, at[3] = {10 + distance, 20, 0};
        label->BuildFromCode(&code, nullptr, at, point);
        return label;
    }
    // Gives the first recorded polyline, or null when the label made none. A frame is a
    // MadePolyline too, so a test with a frame has to look for it itself.
    const MadePolyline* Leader() const {
        for (const auto& g : owner.graphics)
            if (auto* p = dynamic_cast<const MadePolyline*>(g.get())) return p;
        return nullptr;
    }

    RecordingMaker maker;
    XPolylineMaker* previous = nullptr;
    FakeDocument doc;
    Code code;
    Owner owner;
};

} // namespace

// The limit counts as long enough: 6 on paper is 3 m, so 3.0 gives a leader and 2.9 none. Modes 1
// and 2 give no polyline at any distance tried, and a label without lines gets one at 3.0 but is
// not built at all at 2.9.
TEST_F(XMLeaderTest, ALeaderIsBuiltFromTheSettingsDistanceWithTextOrModeAskingForIt) {
    XMLeader::MinLenForLeader() = 6; // 3 m at 1/500
    struct Case {
        double distance;
        bool withText;
        std::uint16_t mode;
        bool leader, built;
    } cases[] = {
        {2.9, true, 0, false, true},   {3.0, true, 0, true, true},  {3.0, true, 2, false, true},
        {2.9, false, 0, false, false}, {3.0, false, 0, true, true}, {5.0, true, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        SCOPED_TRACE(c.mode);
        // Without this, Leader() would find the polyline of the case before.
        owner.graphics.clear();
        code.leader.mode = c.mode;
        auto label =
            Label(c.distance, c.withText ? std::vector<std::string>{"A"} : std::vector<std::string>{});
        EXPECT_EQ(Leader() != nullptr, c.leader);
        // The build went as far as the placement of the text.
        EXPECT_EQ(label->m_textLocation[0] == 10 + c.distance, c.built);
        // The point the label shows is kept even in the case where nothing is built.
        EXPECT_EQ(label->GetVertex(5), (std::array<double, 3>{10, 20, 0}));
    }
}

TEST_F(XMLeaderTest, TheArrowheadIsAWideSegmentInDwgAndAnOutlinedTriangleInDgn) {
    // The text is at x = 14 and the point at x = 10; the arrow of 1 m puts its base at x = 11. The
    // segment from base to tip narrows from 0.33 to 0, which draws the head.
    auto label = Label(4);
    const MadePolyline* leader = Leader();
    ASSERT_NE(leader, nullptr);
    ASSERT_EQ(leader->vertices.size(), 3u); // text anchor, arrow base, arrow tip
    EXPECT_DOUBLE_EQ(leader->vertices[1].x, 11);
    EXPECT_DOUBLE_EQ(leader->vertices[1].startWidth, 0.33);
    EXPECT_DOUBLE_EQ(leader->vertices[1].endWidth, 0);
    EXPECT_DOUBLE_EQ(leader->vertices[2].x, 10);
    EXPECT_EQ(leader->m_nColor, 1); // the label's colour, the offset's

    owner.graphics.clear();
    // The head is now drawn by vertices without width: anchor, base, one corner, tip, other
    // corner, and the base again to close the triangle. Vertices 1 and 5 therefore share x = 11,
    // and corners 2 and 4 lie 0.33 apart.
    XDisplaySettings::Current().dwgBackEnd = false;
    label = Label(4);
    leader = Leader();
    ASSERT_NE(leader, nullptr);
    ASSERT_EQ(leader->vertices.size(), 6u);
    const auto& v = leader->vertices;
    EXPECT_DOUBLE_EQ(v[1].x, 11);
    EXPECT_DOUBLE_EQ(v[1].x, v[5].x);
    EXPECT_DOUBLE_EQ(v[3].x, 10);
    EXPECT_NEAR(std::hypot(v[2].x - v[4].x, v[2].y - v[4].y), 0.33, 1e-12);
    EXPECT_EQ(v[2].startWidth, 0);

    // An arrow longer than the leader: no head, the leader ends short.
    owner.graphics.clear();
    XDisplaySettings::Current().dwgBackEnd = true;
    // 20 on paper is 10 m, more than the 4 m between text and point.
    code.leader.arrowSize = 20;
    label = Label(4);
    ASSERT_NE(Leader(), nullptr);
    EXPECT_EQ(Leader()->vertices.size(), 1u);
}

TEST_F(XMLeaderTest, ContentsCarryTheFormatOfEachStyledLineAndReturnToTheLabels) {
    kst::test::FakeStyle* face = doc.AddStyle("Cartouche", 1);
    LineStyle b;
    b.style = face->name;
    b.height = 2;
    b.color = 3;
    // A has the label's format and needs no codes. B gets its font, its height 2 × 0.5 = 1.00 and
    // its colour; C has no style, so the label's font, 0.80 and colour 1 must be written again or
    // it would go on in B's.
    auto label = Label(4, {"A", "B", "C"}, {nullptr, &b, nullptr});
    EXPECT_EQ(label->m_strContents,
              "A\\P\\F" + face->GetFontRecord().faceName + ";\\H1.00;\\C3;B\\P\\FArial;\\H0.80;\\C1;C");
    // Index 1 is B: all three lines are one letter, but B is written at 1.00 and the others at
    // 0.80.
    EXPECT_EQ(label->m_nLongestLine, 1);
    // A style of no colour takes that of its layer.
    b.color = -1;
    b.layer = "BATI";
    label = Label(4, {"B"}, {&b});
    EXPECT_EQ(label->m_strContents, "\\F" + face->GetFontRecord().faceName + ";\\H1.00;\\C1;B");
    XDisplaySettings::Current().dwgBackEnd = false;
    // With the DGN back end no format codes are made, since they belong to DWG text.
    EXPECT_EQ(Label(4, {"A", "B"})->m_strContents, "");
}

TEST_F(XMLeaderTest, InTheDwgDatabaseAMultileaderOrAMultiLineTextWithItsWrapper) {
    doc.MakeDatabase();
    code.leader.mode = XMLeader::kNoLeader;
    auto label = Label(4, {"A", "B"});
    label->AddToDatabase();
    ASSERT_FALSE(label->m_idDwg.IsNull());
    {
        auto leader = label->m_idDwg.Open<DbMLeader>();
        EXPECT_EQ(leader->LeaderLineType(), DbMLeader::kInvisibleLeader);
        EXPECT_EQ(leader->Contents(), "A\\PB");
        EXPECT_EQ(leader->Layer(), "BATI");
    }
    // The polyline form: the text is a wrapped multi-line text of the
    // coded object, and the label keeps no object.
    for (int color : {-1, -2, 4}) {
        SCOPED_TRACE(color);
        owner.graphics.clear();
        code.leader.mode = XMLeader::kPolyline;
        code.offset.color = color;
        label = Label(4, {"A"});
        label->AddToDatabase();
        EXPECT_TRUE(label->m_idDwg.IsNull());
        XTeighaGeneric* wrapper = nullptr;
        for (const auto& g : owner.graphics)
            if (auto* w = dynamic_cast<XTeighaGeneric*>(g.get())) wrapper = w;
        ASSERT_NE(wrapper, nullptr);
        auto text = wrapper->m_idDwg.Open<DbMText>();
        EXPECT_EQ(text->ColorIndex(), color == -1 ? 256 : color == -2 ? 0 : color);
        EXPECT_EQ(text->AttachmentPoint(), DbMText::kMiddleLeft);
        // For -2 the colour read back is left unchecked.
        if (color != -2) {
            EXPECT_EQ(wrapper->m_nColor, color); // read back from its object
        }
        EXPECT_NE(Leader(), nullptr);
    }
}

TEST_F(XMLeaderTest, DraggingTheTextMovesTheLabelOnceAndAColourChangeAfterAddsNothing) {
    doc.MakeDatabase();
    code.leader.mode = XMLeader::kMLeaderLine;
    auto label = Label(4, {"A"});
    label->AddToDatabase();
    // The drag adds to a displacement already there: (4, 0) and (1, 2) make (5, 2). Were the move
    // counted twice, x would be 6.
    owner.dx = 4, owner.dy = 0;
    {
        auto leader = label->m_idDwg.Open<DbMLeader>(OpenMode::ForWrite);
        const Point3d at = leader->TextLocation();
        leader->SetTextLocation(at + Vector3d(1, 2, 0));
    }
    EXPECT_DOUBLE_EQ(owner.dx, 5);
    EXPECT_DOUBLE_EQ(owner.dy, 2);
    // The label's object changes again but its text stays in place, so the displacement must not
    // grow.
    label->m_idDwg.Open<DbMLeader>(OpenMode::ForWrite)->SetColorIndex(3);
    EXPECT_DOUBLE_EQ(owner.dx, 5);
    EXPECT_DOUBLE_EQ(owner.dy, 2);
}

TEST_F(XMLeaderTest, MovesTurnsAndScalesTakeBothPointsAndNothingIsCopied) {
    auto label = Label(4);
    const double from[3] = {0, 0, 0}, to[3] = {1, 1, 0};
    // The point goes from (10, 20) to (11, 21) and the text from x = 14 to 15. The quarter turn
    // about the point then puts the text 4 above it, at y = 25, and the scale of 2 puts it 8
    // above, at 29.
    label->Move(from, to);
    EXPECT_EQ(label->GetVertex(1), (std::array<double, 3>{11, 21, 0}));
    EXPECT_DOUBLE_EQ(label->GetExtents().xmax, 15);
    const double centre[2] = {11, 21};
    label->Rotate2(centre, M_PI / 2);
    EXPECT_NEAR(label->GetExtents().ymax, 25, 1e-12);
    const double c3[3] = {11, 21, 0};
    label->Scale(c3, 2);
    EXPECT_NEAR(label->GetExtents().ymax, 29, 1e-12);
    EXPECT_EQ(label->Copy(from, to), nullptr);
}

TEST_F(XMLeaderTest, ThePeerReadsLabelsInBothForms) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    doc.MakeDatabase();
    code.leader.mode = XMLeader::kMLeaderLine;
    code.leader.doglegLength = 4;
    code.leader.landingGap = 1;
    auto multileader = Label(6, {"A", "B"});
    multileader->AddToDatabase();
    code.leader.mode = XMLeader::kPolyline;
    code.leader.attachment = 1;
    auto text = Label(6, {"C"});
    text->AddToDatabase();
    kst::test::TempDir dir;
    DxfWriter::Write(*doc.db, dir / "labels.dxf");
    const char* script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
a = doc.audit()
print(len(a.errors))
ml = doc.modelspace().query("MULTILEADER")[0]
m = ml.context.mtext
print(ml.dxf.arrow_head_size, ml.dxf.dogleg_length, tuple(m.insert), m.default_content)
print(doc.modelspace().query("MTEXT")[0].dxf.attachment_point)
)";
    auto r = kst::test::RunPython(dir.Path(), script, "'" + (dir / "labels.dxf").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // At 1/500 the arrow of 2 reads 1.0 and the dogleg of 4 reads 2.0, and the text is at 10 + 6 =
    // 16. The first 0 is the count of audit errors, the last 1 the attachment asked for the second
    // label.
    EXPECT_EQ(r.output, "0\n1.0 2.0 (16.0, 20.0, 0.0) A\\PB\n1\n");
}

TEST_F(XMLeaderTest, InTheDgnDatabaseATextNodeOfItsLinesAndAFrame) {
    XDisplaySettings::Current().dwgBackEnd = false;
    doc.MakeDgnDatabase();
    code.offset.textHeight = 0; // no height: the writer gives one
    code.offset.frame = true;
    code.leader.landingGap = 1;
    auto label = Label(4, {"P101", "Chêne"});
    // Drops the pieces made while building, so the polyline found after AddToDatabase is the frame
    // and not the leader.
    owner.graphics.clear();
    label->AddToDatabase();
    EXPECT_EQ(label->m_dTextHeight, 0.25);
    // The label holds no element of its own here: the text node belongs to the wrapper given to
    // the owner.
    EXPECT_TRUE(label->DgnId().IsNull());
    XTeighaGeneric* wrapper = nullptr;
    const MadePolyline* frame = nullptr;
    for (const auto& g : owner.graphics) {
        if (auto* w = dynamic_cast<XTeighaGeneric*>(g.get())) wrapper = w;
        if (auto* p = dynamic_cast<const MadePolyline*>(g.get())) frame = p;
    }
    ASSERT_NE(wrapper, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->closed);
    EXPECT_EQ(frame->vertices.size(), 4u);
    EXPECT_EQ(frame->m_pLayer, doc.layers[1].get()); // the label's layer, "BATI"
    auto node = wrapper->DgnId().Open<DgTextNode>();
    // The spacing is 1.4 times the height: 0.25 × 1.4 = 0.35.
    EXPECT_NEAR(node->LineSpacing(), 0.35, 1e-12);
    ASSERT_EQ(node->Components().size(), 2u);
    EXPECT_EQ(node->Components()[1].Open<DgText>()->Text(), "Chêne");
    EXPECT_DOUBLE_EQ(node->Components()[0].Open<DgText>()->TextProperties().height, 0.25);

    // The checks in memory have run by now; a missing tool skips just the reading of the file.
    if (!kst::test::HasOgrinfo()) GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    kst::test::TempDir dir;
    DgnWriter::Write(*doc.dgnDb, dir / "labels.dgn");
    const auto listing =
        kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + (dir / "labels.dgn").string() + "'");
    ASSERT_EQ(listing.status, 0) << listing.output;
    EXPECT_NE(listing.output.find("Text (String) = P101"), std::string::npos) << listing.output;
    // The search stops before the accented letter, so it does not depend on how ogrinfo prints it.
    EXPECT_NE(listing.output.find("Text (String) = Ch"), std::string::npos) << listing.output;
}
