// The page set-up of a layout as its controls drive it: the plot areas a
// layout offers, the scale and its units, the offsets of a turned plot, the
// window pick, the user papers and the fall-back to no device.
#include "cad/print/XPageSetup.h"

#include <gtest/gtest.h>

#include <algorithm>

using platform::drawing::PlotSettings;
namespace pp = platform::print;

namespace {

// A validator whose system is fixed: one printer, "Traceur", and one paper, A1. The results then
// do not depend on the printers of the machine running the tests.
pp::PlotSettingsValidator Validator() {
    pp::PlotSettingsValidator::Sources s;
    s.printers = [] { return std::vector<std::string>{"Traceur"}; };
    // The device name is ignored, so any device that asks this source gets A1 alone.
    s.papers = [](const std::string&) {
        pp::PlotPaper a1;
        a1.displayName = "A1";
        a1.canonicalName = pp::CanonicalPaperName("A1", 594, 841);
        a1.width = 594;
        a1.height = 841;
        return std::vector<pp::PlotPaper>{a1};
    };
    return pp::PlotSettingsValidator(s);
}

bool Has(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Starting point of the tests: the PDF device with an upright A3, 297 wide and 420 high. Rotation,
// origin and scale keep their defaults unless a test sets them.
PlotSettings PdfA3() {
    PlotSettings plot;
    plot.configName = pp::kPdfDevice;
    plot.mediaName = "A3_(297.00_x_420.00_MM)";
    return plot;
}

} // namespace

TEST(PageSetup, ALayoutOffersThePlotAreasOfItsSpace) {
    const auto v = Validator();
    // The model has "Restreint" and a sheet has "plan" in its place; "Vue" is there when the
    // drawing has named views.
    struct Case {
        bool model;
        std::vector<std::string> views;
        std::vector<std::string> kinds;
    } cases[] = {
        {true, {}, {"Affichage", "Étendu", "Restreint", "Fenêtre"}},
        {true, {"Entrée"}, {"Affichage", "Étendu", "Restreint", "Vue", "Fenêtre"}},
        {false, {}, {"Affichage", "Étendu", "plan", "Fenêtre"}},
    };
    for (const Case& c : cases) {
        PlotSettings plot = PdfA3();
        // XPageSetup writes into the plot it is given, so the tests read the results there, and
        // the plot has to outlive the set-up.
        XPageSetup setup(plot, v, c.model, c.views);
        setup.Init();
        EXPECT_EQ(setup.Controls().areaKinds, c.kinds);
        EXPECT_EQ(setup.Controls().viewsEnabled, !c.views.empty());
    }
    // "plan" clears and disables fitting and centring.
    PlotSettings sheet = PdfA3();
    // The standard scale flag together with scale 0 means fitted to the paper, so both fitting and
    // centring are on before "plan" is chosen.
    sheet.flags |= PlotSettings::kPlotCentered | PlotSettings::kUseStandardScale;
    sheet.standardScale = 0;
    sheet.plotType = PlotSettings::kExtents;
    XPageSetup setup(sheet, v, false, {});
    setup.Init();
    EXPECT_TRUE(setup.Controls().fit);
    setup.OnAreaKind("plan");
    EXPECT_EQ(sheet.plotType, PlotSettings::kLayout);
    EXPECT_FALSE(setup.Controls().fit);
    EXPECT_FALSE(setup.Controls().fitEnabled);
    EXPECT_FALSE(setup.Controls().centred);
    EXPECT_FALSE(setup.Controls().centredEnabled);
    // The flag goes from the settings too: clearing the control alone would still leave a fitted
    // plot.
    EXPECT_FALSE(sheet.flags & PlotSettings::kUseStandardScale);
}

TEST(PageSetup, TheScaleChangesOnlyByAnEditAndKeepsThePrintedSizeAcrossUnits) {
    const auto v = Validator();
    PlotSettings plot = PdfA3();
    plot.flags |= PlotSettings::kUseStandardScale;
    plot.standardScale = 27; // 1:100
    XPageSetup setup(plot, v, true, {});
    setup.Init();
    EXPECT_EQ(setup.Controls().scale, 27);
    EXPECT_EQ(setup.Controls().denominator, 100);
    // Choosing "Custom" in the list leaves the plot at its standard scale; it takes a different
    // value in the edits to leave it.
    setup.OnScaleList(0); // "Custom"
    EXPECT_EQ(plot.standardScale, 27);
    EXPECT_TRUE(plot.flags & PlotSettings::kUseStandardScale);
    setup.OnScaleEdits(1, 100); // the same values: nothing set
    EXPECT_TRUE(plot.flags & PlotSettings::kUseStandardScale);
    // 500 differs from the current 100, so the plot drops the standard scale and takes 1:500 as
    // its own.
    setup.OnScaleEdits(1, 500);
    EXPECT_FALSE(plot.flags & PlotSettings::kUseStandardScale);
    EXPECT_DOUBLE_EQ(plot.denominator, 500);
    EXPECT_EQ(setup.Controls().denominatorLabel, "unités");
    // mm to inches and back: 1 mm = 500 units is 1 inch = 12700 units.
    setup.OnUnits("pouces");
    EXPECT_EQ(plot.paperUnits, pp::kUnitsInches);
    EXPECT_NEAR(plot.denominator, 12700, 1e-6);
    // In inches the scale is 1/12700 and a unit is 25.4 mm: 25.4 / 12700 = 1/500, the same printed
    // size as before.
    EXPECT_NEAR(plot.Scale() * plot.UnitMm(), 1.0 / 500, 1e-12); // millimetres of paper per unit
    setup.OnUnits("mm");
    EXPECT_NEAR(plot.denominator, 500, 1e-9);
    // The extra parentheses keep the comma of the braces from being taken as a separator of the
    // macro's arguments.
    EXPECT_EQ(setup.Controls().units, (std::vector<std::string>{"pouces", "mm"}));
    EXPECT_EQ(setup.Controls().unit, "mm");
}

TEST(PageSetup, ATurnedPlotShowsAndWritesItsOriginCrossed) {
    const auto v = Validator();
    PlotSettings plot = PdfA3();
    // A quarter turn: the controls' x is then the origin's y, and the other way round.
    plot.rotation = 1;
    plot.originX = 12;
    plot.originY = 3;
    XPageSetup setup(plot, v, true, {});
    setup.Init();
    EXPECT_EQ(setup.Controls().x, 3);
    EXPECT_EQ(setup.Controls().y, 12);
    EXPECT_EQ(setup.Controls().xUnit, "mm");
    // Writing crosses the values as reading does: x 4 goes to originY and y 20 to originX, so a
    // value read and written back stays in place.
    setup.OnOffsets(4, 20);
    EXPECT_EQ(plot.originX, 20);
    EXPECT_EQ(plot.originY, 4);
    // A3 is taller than wide: a quarter turn is landscape.
    EXPECT_TRUE(setup.Controls().landscape);
    // From landscape to upright and upside down, a half turn. The origin is no longer crossed
    // after it.
    setup.OnOrientation(false, true);
    EXPECT_EQ(plot.rotation, 2);
    setup.OnUnits("pouces");
    // x now shows originX, 20 mm, in inches: about 0.787. Still crossed, it would show 4 mm.
    EXPECT_NEAR(setup.Controls().x, 20 / 25.4, 1e-12);
    EXPECT_EQ(setup.Controls().xUnit, "pouce");
}

TEST(PageSetup, TheWindowIsStoredInTheOrderPicked) {
    const auto v = Validator();
    PlotSettings plot = PdfA3();
    XPageSetup setup(plot, v, true, {});
    setup.Init();
    // Takes the place of the pick on screen and has to be set before "Fenêtre" is chosen, which
    // calls it. It fills x and y of the first corner, then of the second, and returns true for a
    // completed pick.
    setup.SetWindowPicker([](double c[4]) {
        c[0] = 500; // right to left, top to bottom
        c[1] = 300;
        c[2] = 100;
        c[3] = 50;
        return true;
    });
    setup.OnAreaKind("Fenêtre");
    EXPECT_EQ(plot.plotType, PlotSettings::kWindow);
    EXPECT_EQ(plot.windowMin[0], 500);
    EXPECT_EQ(plot.windowMin[1], 300);
    EXPECT_EQ(plot.windowMax[0], 100);
    EXPECT_EQ(plot.windowMax[1], 50);
    // The edits show the corners as text with six decimals.
    EXPECT_EQ(setup.Controls().window[0], "500.000000");
    EXPECT_TRUE(setup.Controls().windowShown);
}

TEST(PageSetup, UserPapersAndRefusedDevices) {
    // User papers are kept for the whole run, outside any set-up, so they are cleared at both ends
    // to keep this test apart from the others.
    pp::ClearUserPapers();
    const auto v = Validator();
    PlotSettings plot = PdfA3();
    XPageSetup setup(plot, v, true, {});
    setup.Init();
    EXPECT_FALSE(setup.Controls().addMediaShown);
    setup.OnDevice(pp::kCustomDevice);
    EXPECT_TRUE(setup.Controls().addMediaShown);
    pp::UserPaperInfo paper;
    // The name is trimmed and its runs of spaces reduced to one: "Mon papier A3" is shown and
    // "Mon_papier_A3" stored.
    pp::NameUserPaper("  Mon  papier   A3  ", paper);
    // Far too narrow for a paper: the refusal has to leave the current A3 selected.
    paper.width = 0.0005;
    paper.height = 297;
    EXPECT_FALSE(setup.AddUserPaper(paper));
    EXPECT_EQ(plot.mediaName, "A3_(297.00_x_420.00_MM)");
    paper.width = 420;
    // The same paper with a width of 420 is accepted, and it becomes the plot's paper as well as
    // an entry of the list.
    ASSERT_TRUE(setup.AddUserPaper(paper));
    EXPECT_EQ(plot.mediaName, "Mon_papier_A3");
    EXPECT_EQ(setup.Controls().paper, "Mon papier A3");
    EXPECT_TRUE(Has(setup.Controls().papers, "Mon papier A3"));
    {
        // Offered again to the next set-up of the run.
        PlotSettings other = PdfA3();
        XPageSetup again(other, v, false, {});
        again.Init();
        again.OnDevice(pp::kCustomDevice);
        EXPECT_TRUE(Has(again.Controls().papers, "Mon papier A3"));
    }
    // The plotter has one paper: the closest is taken.
    setup.OnDevice("Traceur");
    EXPECT_EQ(setup.Controls().paper, "A1");
    // A change of paper that follows from the user's choice of device is not reported as a
    // fall-back.
    EXPECT_TRUE(setup.FallbackNote().empty());
    // A device the system no longer has falls back to none, and says so.
    PlotSettings gone = PdfA3();
    gone.configName = "Ancienne imprimante";
    XPageSetup lost(gone, v, true, {});
    lost.Init();
    // Init itself rewrites the settings, before any control is touched, and the note keeps the
    // lost name for the user.
    EXPECT_EQ(gone.configName, "None");
    EXPECT_NE(lost.FallbackNote().find("Ancienne imprimante"), std::string::npos);
    pp::ClearUserPapers();
}
