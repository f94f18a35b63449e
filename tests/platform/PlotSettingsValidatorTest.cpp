/*
 * Exercises the page set-up rules against a validator whose printers and papers are supplied by
 * the test, so the machine's own printers do not matter. The tests change a PlotSettings through
 * the validator's setters and check the returned status along with the stored fields. User papers
 * are kept outside the validator, in a list shared by the whole process. The last test carries a
 * page set-up through a DXF file and, where ezdxf is installed, has that library read it too.
 */
#include "platform/drawing/Database.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/Dictionary.h"
#include "platform/print/PlotSettingsValidator.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::drawing::PlotSettings;
namespace pp = platform::print;

namespace {

// Builds a validator that sees a single printer, "Laser", with two papers: A4 described in
// millimetres and Letter in inches. Having both units lets the tests tell a converted size from
// one that was merely copied.
pp::PlotSettingsValidator TestValidator() {
    pp::PlotSettingsValidator::Sources s;
    s.printers = [] { return std::vector<std::string>{"Laser"}; };
    s.papers = [](const std::string& printer) {
        std::vector<pp::PlotPaper> papers;
        // Any other printer gets an empty list, not the papers of "Laser".
        if (printer != "Laser") return papers;
        pp::PlotPaper a4;
        a4.displayName = "A4";
        a4.canonicalName = pp::CanonicalPaperName("A4", 210, 297);
        a4.width = 210;
        a4.height = 297;
        a4.left = a4.top = a4.right = a4.bottom = 4.2;
        papers.push_back(a4);
        pp::PlotPaper letter = a4;
        // Letter starts as a copy of A4, so each field that differs, the units included, has to be
        // set again below.
        letter.displayName = "Letter";
        // The canonical name is built from millimetres even for a paper described in inches: 8.5 x
        // 25.4 = 215.9 and 11 x 25.4 = 279.4.
        letter.canonicalName = pp::CanonicalPaperName("Letter", 215.9, 279.4);
        letter.width = 8.5;
        letter.height = 11;
        letter.units = pp::kUnitsInches;
        letter.left = letter.top = letter.right = letter.bottom = 0.25;
        papers.push_back(letter);
        return papers;
    };
    return pp::PlotSettingsValidator(s);
}

} // namespace

TEST(PlotSettingsValidator, DevicesAreNoneThePrintersThePdfFileAndTheCustomDevice) {
    const auto v = TestValidator();
    EXPECT_EQ(v.DeviceList(), (std::vector<std::string>{"None", "Laser", pp::kPdfDevice, "Custom Device"}));
    PlotSettings plot;
    EXPECT_EQ(v.SetPlotCfgName(plot, "Nowhere"), pp::kPlotNoSuchDevice);
    // A refused device leaves the name that a fresh PlotSettings starts with.
    EXPECT_EQ(plot.configName, "none_device");
    // A paper the device lacks is refused; none asked gives its first.
    EXPECT_EQ(v.SetPlotCfgName(plot, "Laser", "ISO_A3_(420.00_x_297.00_MM)"), pp::kPlotNoSuchPaper);
    EXPECT_EQ(plot.configName, "none_device");
    ASSERT_EQ(v.SetPlotCfgName(plot, "Laser"), pp::kPlotOk);
    EXPECT_EQ(plot.mediaName, "A4_(210.00_x_297.00_MM)");
    EXPECT_EQ(v.LocaleMediaName(plot, plot.mediaName), "A4");
    EXPECT_EQ(v.CanonicalOfLocale(plot, "Letter"), "Letter_(215.90_x_279.40_MM)");
    EXPECT_DOUBLE_EQ(plot.margins[0], 4.2);
    // A paper in inches is kept in millimetres.
    ASSERT_EQ(v.SetCanonicalMediaName(plot, "Letter_(215.90_x_279.40_MM)"), pp::kPlotOk);
    EXPECT_NEAR(plot.paperWidth, 215.9, 1e-9);
    // The margin follows the same conversion as the width: 0.25 x 25.4 = 6.35.
    EXPECT_NEAR(plot.margins[3], 6.35, 1e-9);
    // The closest paper to a printable 200 x 287 mm is A4.
    ASSERT_EQ(v.SetClosestMediaName(plot, 200, 287, pp::kUnitsMillimetres, true), pp::kPlotOk);
    // A4 prints 210 - 2 x 4.2 = 201.6 by 297 - 2 x 4.2 = 288.6 mm, so the area asked for fits with
    // 1.6 mm to spare each way. Letter prints 203.2 by 266.7 mm and is too short. Letter was the
    // current paper, so finding A4 here shows that a choice was really made.
    EXPECT_EQ(v.LocaleMediaName(plot, plot.mediaName), "A4");
}

TEST(PlotSettingsValidator, PapersOfTheStandardDevicesComeFromQtWithNamesFromTheirSize) {
    const auto v = TestValidator();
    PlotSettings plot;
    ASSERT_EQ(v.SetPlotCfgName(plot, pp::kPdfDevice, "A3_(297.00_x_420.00_MM)"), pp::kPlotOk);
    EXPECT_DOUBLE_EQ(plot.paperWidth, 297);
    EXPECT_DOUBLE_EQ(plot.paperHeight, 420);
    EXPECT_EQ(v.LocaleMediaName(plot, plot.mediaName), "A3");
    const auto names = v.CanonicalMediaNameList(plot);
    ASSERT_FALSE(names.empty());
    // The index follows the paper list, which starts at A0. An index equal to the list's size, the
    // first one past its end, gives an empty name instead of failing.
    EXPECT_EQ(v.LocaleMediaName(plot, 0), "A0");
    EXPECT_EQ(v.LocaleMediaName(plot, static_cast<int>(names.size())), "");
}

TEST(PlotSettingsValidator, SettersRefuseWhatTheLayoutCannotHold) {
    const auto v = TestValidator();
    PlotSettings model;
    // This flag decides which plot types are accepted: with it kLayout is refused and kLimits
    // allowed, without it kLimits is refused.
    model.flags |= PlotSettings::kModelType;
    PlotSettings sheet;
    EXPECT_EQ(v.SetPlotType(model, PlotSettings::kLayout), pp::kPlotInvalidInput);
    EXPECT_EQ(v.SetPlotType(model, PlotSettings::kLimits), pp::kPlotOk);
    EXPECT_EQ(v.SetPlotType(sheet, PlotSettings::kLimits), pp::kPlotInvalidInput);
    EXPECT_EQ(v.SetPlotType(sheet, 6), pp::kPlotInvalidInput);
    EXPECT_EQ(v.SetPlotRotation(sheet, 4), pp::kPlotInvalidInput);
    // The scale is numerator over denominator, so a zero denominator is refused. 1 and 500 are
    // then read back as 1/500, with the standard-scale flag cleared so that the custom pair
    // counts.
    EXPECT_EQ(v.SetCustomPrintScale(sheet, 1, 0), pp::kPlotInvalidInput);
    ASSERT_EQ(v.SetCustomPrintScale(sheet, 1, 500), pp::kPlotOk);
    EXPECT_FALSE(sheet.flags & PlotSettings::kUseStandardScale);
    EXPECT_DOUBLE_EQ(sheet.Scale(), 1.0 / 500);
    // The table holds 35 scales, numbered from 0, so 35 is the first index past its end. Index 0
    // is the one that scales to fit.
    EXPECT_EQ(v.SetStdScaleType(sheet, 35), pp::kPlotInvalidInput);
    ASSERT_EQ(v.SetStdScaleType(sheet, 0), pp::kPlotOk);
    EXPECT_TRUE(sheet.ScaleToFit());
    EXPECT_EQ(pp::StandardScales().size(), 35u);
    EXPECT_STREQ(pp::StandardScales()[27].name, "1:100");
    // Pixels and lengths do not convert.
    EXPECT_EQ(v.SetPlotPaperUnits(sheet, pp::kUnitsPixels), pp::kPlotInvalidInput);
    EXPECT_EQ(v.SetPlotPaperUnits(sheet, pp::kUnitsInches), pp::kPlotOk);
    // A window keeps its corners in the order given.
    ASSERT_EQ(v.SetPlotWindowArea(sheet, 10, 20, -5, -8), pp::kPlotOk);
    // windowMin holds the first corner even when it is the larger one, 10 against -5. Code that
    // needs the true minimum has to compare the two corners itself.
    EXPECT_EQ(sheet.windowMin[0], 10);
    EXPECT_EQ(sheet.windowMax[1], -8);
    EXPECT_EQ(v.SetPlotWindowArea(sheet, NAN, 0, 1, 1), pp::kPlotInvalidInput);
    EXPECT_EQ(v.SetCurrentStyleSheet(sheet, "absent.ctb"), pp::kPlotInvalidInput);
    EXPECT_EQ(v.SetCurrentStyleSheet(sheet, ""), pp::kPlotOk);
}

TEST(PlotSettingsValidator, UserPapersAreNamedCheckedAndOfferedForTheRun) {
    // The list outlives a single test, and papers left in it would upset the emptiness and size
    // checks below.
    pp::ClearUserPapers();
    pp::UserPaperInfo paper;
    // Blanks at both ends are dropped and each run inside becomes one space; the canonical name
    // then has an underscore in place of each space.
    pp::NameUserPaper("  Mon  papier   A3  ", paper);
    EXPECT_EQ(paper.displayName, "Mon papier A3");
    EXPECT_EQ(paper.canonicalName, "Mon_papier_A3");
    paper.width = 420;
    paper.height = 297;
    // Minus infinity marks a margin that was not given. Such a paper is still accepted, and its
    // margin reads back as 0 once the paper is chosen.
    paper.left = paper.right = paper.top = paper.bottom = -INFINITY; // unset
    // Each row breaks one rule and keeps the rest sound. Side margins of 300 + 121 = 421 mm pass
    // the 420 mm width by one, and top and bottom margins of 200 + 98 = 298 mm pass the 297 mm
    // height by one.
    struct Case {
        const char* what;
        double width, height, left, right, top, bottom;
        bool named;
    } refused[] = {
        {"narrow", 0.0005, 297, 0, 0, 0, 0, true},
        {"flat", 420, 0, 0, 0, 0, 0, true},
        {"side margins", 420, 297, 300, 121, 0, 0, true},
        {"top margins", 420, 297, 0, 0, 200, 98, true},
        {"no name", 420, 297, 0, 0, 0, 0, false},
    };
    for (const Case& c : refused) {
        pp::UserPaperInfo bad = paper;
        bad.width = c.width;
        bad.height = c.height;
        bad.left = c.left;
        bad.right = c.right;
        bad.top = c.top;
        bad.bottom = c.bottom;
        if (!c.named) bad.displayName.clear();
        EXPECT_EQ(pp::AddUserPaper(bad), pp::kPlotInvalidInput) << c.what;
    }
    EXPECT_TRUE(pp::UserPapers().empty());
    ASSERT_EQ(pp::AddUserPaper(paper), pp::kPlotOk);
    paper.height = 300;
    ASSERT_EQ(pp::AddUserPaper(paper), pp::kPlotOk); // same name: replaced in place
    ASSERT_EQ(pp::UserPapers().size(), 1u);

    const auto v = TestValidator();
    PlotSettings plot;
    ASSERT_EQ(v.SetPlotCfgName(plot, pp::kCustomDevice, "Mon_papier_A3"), pp::kPlotOk);
    // A height of 300 and not 297 shows that the second paper of that name took the place of the
    // first.
    EXPECT_DOUBLE_EQ(plot.paperHeight, 300);
    EXPECT_DOUBLE_EQ(plot.margins[0], 0);
    EXPECT_EQ(v.LocaleMediaName(plot, "Mon_papier_A3"), "Mon papier A3");
    // Only "Custom Device" offers it.
    EXPECT_EQ(v.SetPlotCfgName(plot, pp::kPdfDevice, "Mon_papier_A3"), pp::kPlotNoSuchPaper);
    // A paper in pixels brings its units.
    pp::UserPaperInfo screen;
    pp::NameUserPaper("Ecran", screen);
    screen.width = 1920;
    screen.height = 1080;
    screen.units = pp::kUnitsPixels;
    ASSERT_EQ(pp::AddUserPaper(screen), pp::kPlotOk);
    ASSERT_EQ(v.SetPlotCfgName(plot, pp::kCustomDevice, "Ecran"), pp::kPlotOk);
    EXPECT_EQ(plot.paperUnits, pp::kUnitsPixels);
    pp::ClearUserPapers();
}

TEST(PlotSettingsValidator, APageSetUpIsKeptInTheFileAndReadByThePeer) {
    using namespace platform::drawing;
    const auto v = TestValidator();
    Database db;
    ObjectId layoutId;
    // The layout is found by its name in the layout dictionary. The id stays null when there is no
    // such entry, and the assertion stops the test before a null id is opened.
    for (const auto& [name, id] : db.Open<Dictionary>(db.LayoutDictionaryId())->Entries())
        if (name == "Layout1") layoutId = id;
    ASSERT_FALSE(layoutId.IsNull());
    // The settings are changed in a copy. Nothing reaches the database until SetPlot stores them
    // through a layout opened for writing.
    PlotSettings plot = db.Open<Layout>(layoutId)->Plot();
    ASSERT_EQ(v.SetPlotCfgName(plot, pp::kPdfDevice, "A3_(297.00_x_420.00_MM)"), pp::kPlotOk);
    ASSERT_EQ(v.SetPlotRotation(plot, 1), pp::kPlotOk);
    ASSERT_EQ(v.SetCustomPrintScale(plot, 1, 500), pp::kPlotOk);
    ASSERT_EQ(v.SetPlotType(plot, PlotSettings::kWindow), pp::kPlotOk);
    ASSERT_EQ(v.SetPlotWindowArea(plot, 120.5, 80.25, -10, 5), pp::kPlotOk);
    // The shading fields are set directly, without a validator call.
    plot.shadePlot = PlotSettings::kShadeHidden;
    plot.shadeResLevel = PlotSettings::kResCustom;
    plot.shadeDpi = 450;
    db.Open<Layout>(layoutId, OpenMode::ForWrite)->SetPlot(plot);

    kst::test::TempDir dir;
    const auto path = dir.Path() / "page.dxf";
    DxfWriter::Write(db, path);
    auto back = DxfReader::Read(path);
    PlotSettings read;
    // The layout is looked up again by name, because the id found above belongs to the first
    // database. If Layout1 were missing, the defaults left in the struct would fail the
    // comparisons.
    for (const auto& [name, id] : back->Open<Dictionary>(back->LayoutDictionaryId())->Entries())
        if (name == "Layout1") read = back->Open<Layout>(id)->Plot();
    EXPECT_EQ(read.configName, pp::kPdfDevice);
    EXPECT_EQ(read.mediaName, "A3_(297.00_x_420.00_MM)");
    EXPECT_EQ(read.rotation, 1);
    EXPECT_EQ(read.plotType, PlotSettings::kWindow);
    EXPECT_EQ(read.windowMin[0], 120.5);
    // The corners come back unsorted as well: -10 in windowMax, 120.5 in windowMin.
    EXPECT_EQ(read.windowMax[0], -10);
    EXPECT_DOUBLE_EQ(read.denominator, 500);
    EXPECT_FALSE(read.flags & PlotSettings::kUseStandardScale);
    EXPECT_EQ(read.shadePlot, PlotSettings::kShadeHidden);
    EXPECT_EQ(read.shadeResLevel, PlotSettings::kResCustom);
    EXPECT_EQ(read.shadeDpi, 450);

    // From here a reader independent of DxfReader checks the file, which would reveal a mistake
    // that the writer and DxfReader share and so hide from each other.
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const auto r = kst::test::RunPython(dir.Path(), R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
d = doc.layouts.get("Layout1").dxf_layout.dxf
print(d.paper_size, d.plot_rotation, d.plot_type, d.plot_window_x1, d.plot_window_y1,
      d.plot_window_x2, d.plot_window_y2, d.scale_numerator, d.scale_denominator)
)", "'" + path.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // In the file kWindow is plot type 4, and the paper is named by its canonical name.
    EXPECT_EQ(r.output, "A3_(297.00_x_420.00_MM) 1 4 120.5 80.25 -10.0 5.0 1.0 500.0\n");
}
