// The named views of a drawing: kept in its view table, written with it, read
// back by the program and by a peer, and shown again on a view.
#include "platform/drawing/Database.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/NamedViews.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::drawing;
using kst::test::TempDir;

namespace {

// Builds drawings in memory, stores views in them by name, and checks what comes back from the
// view table, from a DXF file and from ezdxf. A view made here has its camera 100 above its target
// with y upwards, so a test states only the centre and the size of the field. Views go in as a
// whole list through SetNamedViews and come out through NamedViews. The checks that need ezdxf
// stand last in their test, after those the program can make alone.
GsView ViewAt(double x, double y, double width, double height) {
    GsView view;
    view.SetViewport(0, 0, 400, 300);
    view.SetView({x, y, 100}, {x, y, 0}, {0, 1, 0}, width, height);
    return view;
}

// Keeps the order in which NamedViews lists them, so comparing with a vector checks the order as
// well as the names.
std::vector<std::string> Names(Database& db) {
    std::vector<std::string> out;
    for (const NamedView& v : NamedViews(db))
        out.push_back(v.name);
    return out;
}

} // namespace

TEST(DrawingNamedViewsTest, AViewSavedByNameComesBackOnAnotherView) {
    Database db;
    EXPECT_TRUE(NamedViews(db).empty());
    SetNamedViews(db, {CaptureView(ViewAt(1250.5, -340.25, 80, 60), "Carrefour")});
    // Starts at another centre with a far larger field, so the values checked below can only have
    // come from the stored view.
    GsView other = ViewAt(0, 0, 1000, 750);
    const std::vector<NamedView> views = NamedViews(db);
    ASSERT_EQ(views.size(), 1u);
    ShowNamedView(other, views[0]);
    EXPECT_DOUBLE_EQ(other.Target().x(), 1250.5);
    EXPECT_DOUBLE_EQ(other.Target().y(), -340.25);
    EXPECT_DOUBLE_EQ(other.FieldWidth(), 80);
    EXPECT_DOUBLE_EQ(other.FieldHeight(), 60);
    // The direction stays: the camera is still above its target.
    EXPECT_DOUBLE_EQ(other.Position().x(), 1250.5);
    EXPECT_DOUBLE_EQ(other.Position().z() - other.Target().z(), 100);
}

TEST(DrawingNamedViewsTest, TheListGivenBecomesTheDrawingsAndBadListsChangeNothing) {
    Database db;
    SetNamedViews(db, {CaptureView(ViewAt(0, 0, 10, 10), "A"), CaptureView(ViewAt(5, 5, 20, 20), "B")});
    // B deleted, A changed under another case, C new; then A deleted and
    // made again (its erased record comes back).
    NamedView a = CaptureView(ViewAt(7, 8, 30, 30), "a");
    // "a" matches the record of A without regard to case and takes over its place, giving it the
    // new spelling and the centre (7, 8). B is not in the list and goes, C is added after.
    SetNamedViews(db, {a, CaptureView(ViewAt(1, 1, 5, 5), "C")});
    EXPECT_EQ(Names(db), (std::vector<std::string>{"a", "C"}));
    EXPECT_DOUBLE_EQ(NamedViews(db)[0].center.x(), 7);
    SetNamedViews(db, {NamedViews(db)[1]});
    // Only C is left here, so index 0 is C. The list given is C then A, yet A is listed first
    // afterwards: the order follows the records, not the argument.
    SetNamedViews(db, {NamedViews(db)[0], CaptureView(ViewAt(2, 2, 4, 4), "A")});
    // The record back in its place, first made.
    EXPECT_EQ(Names(db), (std::vector<std::string>{"A", "C"}));
    // The revived record holds the new field of 4, not the 30 it had when it was deleted.
    EXPECT_DOUBLE_EQ(NamedViews(db)[0].width, 4);

    const std::vector<NamedView> before = NamedViews(db);
    // Each list breaks one rule: an empty name, a blank one, a semicolon in a name, two names that
    // differ only by case, a zero height, an infinite width, a centre that is not a number.
    const std::vector<std::vector<NamedView>> bad = {
        {CaptureView(ViewAt(0, 0, 1, 1), "")},
        {CaptureView(ViewAt(0, 0, 1, 1), "   ")},
        {CaptureView(ViewAt(0, 0, 1, 1), "Nord;Sud")},
        {CaptureView(ViewAt(0, 0, 1, 1), "X"), CaptureView(ViewAt(0, 0, 1, 1), "x")},
        {NamedView{"Plat", Point2d(0, 0), 10, 0}},
        {NamedView{"Infini", Point2d(0, 0), std::numeric_limits<double>::infinity(), 10}},
        {NamedView{"Perdu", Point2d(std::nan(""), 0), 10, 10}},
    };
    for (const auto& views : bad) {
        EXPECT_THROW(SetNamedViews(db, views), DrawingError) << views.front().name;
        // The list must be checked whole before anything is written. With X and x, the first view
        // is valid by itself and would otherwise be left in the table.
        EXPECT_EQ(Names(db), (std::vector<std::string>{"A", "C"}));
    }
}

TEST(DrawingNamedViewsTest, ViewsTravelWithTheFileAndAPeerReadsThem) {
    TempDir dir;
    Database db;
    // The second name has a space and an accented letter, so the encoding of names is tested along
    // with the numbers.
    SetNamedViews(db, {CaptureView(ViewAt(1250.5, -340.25, 80, 60), "Carrefour"),
                       CaptureView(ViewAt(10, 20, 400, 300), "Plan général")});
    DxfWriter::Write(db, dir / "vues.dxf");
    std::unique_ptr<Database> back = DxfReader::Read(dir / "vues.dxf");
    const std::vector<NamedView> views = NamedViews(*back);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].name, "Carrefour");
    EXPECT_DOUBLE_EQ(views[0].center.x(), 1250.5);
    EXPECT_DOUBLE_EQ(views[0].center.y(), -340.25);
    EXPECT_DOUBLE_EQ(views[0].width, 80);
    EXPECT_DOUBLE_EQ(views[0].height, 60);
    EXPECT_EQ(views[1].name, "Plan général");
    // Written again, the file is the same.
    EXPECT_EQ(kst::test::NormalizedDxf(DxfWriter::WriteToString(*back)),
              kst::test::NormalizedDxf(DxfWriter::WriteToString(db)));

    // Without ezdxf the test stops here, with the program's own round trip already checked.
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    auto r = kst::test::RunPython(dir.Path(), R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for v in doc.views:
    print("VIEW", v.dxf.name, v.dxf.center[0], v.dxf.center[1], v.dxf.width, v.dxf.height)
print("ERRORS", len(doc.audit().errors))
)",
                                  "'" + (dir / "vues.dxf").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // Python prints a float with its decimal part, hence 80.0 where the view was given 80.
    EXPECT_NE(r.output.find("VIEW Carrefour 1250.5 -340.25 80.0 60.0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("VIEW Plan général 10.0 20.0 400.0 300.0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ERRORS 0"), std::string::npos) << r.output;

    // A peer's views, with their target apart from the origin, are read at
    // their centre in the drawing.
    r = kst::test::RunPython(dir.Path(), R"(
import sys, ezdxf
doc = ezdxf.new()
doc.views.new("Pont", dxfattribs={"center": (5, 6), "target": (100, 200, 0), "width": 30, "height": 20})
doc.saveas(sys.argv[1])
)",
                             "'" + (dir / "peer.dxf").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::unique_ptr<Database> peer = DxfReader::Read(dir / "peer.dxf");
    const std::vector<NamedView> peerViews = NamedViews(*peer);
    ASSERT_EQ(peerViews.size(), 1u);
    EXPECT_EQ(peerViews[0].name, "Pont");
    // The centre is relative to the target: 100 + 5 gives 105 here, and 200 + 6 gives 206 for y.
    EXPECT_DOUBLE_EQ(peerViews[0].center.x(), 105);
    EXPECT_DOUBLE_EQ(peerViews[0].center.y(), 206);
    EXPECT_DOUBLE_EQ(peerViews[0].width, 30);
}

TEST(DrawingNamedViewsTest, ADrawingWithoutViewsKeepsNoTableThroughAFile) {
    Database db;
    const std::string once = DxfWriter::WriteToString(db);
    std::unique_ptr<Database> back = DxfReader::ReadFromString(once);
    // The id is null, which is not the same as a table that exists and is empty.
    EXPECT_TRUE(back->ViewTableId().IsNull());
    EXPECT_EQ(DxfWriter::WriteToString(*back), once);
    // Views all deleted: the file is again that of a drawing without any.
    SetNamedViews(db, {CaptureView(ViewAt(0, 0, 10, 10), "A")});
    SetNamedViews(db, {});
    EXPECT_EQ(kst::test::NormalizedDxf(DxfWriter::WriteToString(db)), kst::test::NormalizedDxf(once));
}
