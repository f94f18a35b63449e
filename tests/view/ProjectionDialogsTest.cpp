// The PGOC export's projection zone (the fixed list of zones, the zone shown
// first, what OK and Cancel hand back) and the systems whose area holds the
// centre of the view.
#include "document/CKestDoc.h"
#include "geodesy/CTableParametresProjection.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "tests/view/PlanViewFixture.h"
#include "ui/controls/CustomControls.h"
#include "view/CProjectionSearchPart.h"
#include "view/ui/CDialogProjectionPGOC.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <numbers>

namespace {

// The constructor makes the application before it registers the custom controls, and both before a
// test body builds a dialog, since Qt widgets cannot exist without an application object.
struct PgocZone : ::testing::Test {
    PgocZone() {
        kst::test::EnsureApplication();
        RegisterCustomControls();
    }
    // Looks the control up afresh at each call, and yields null when it is not a combo box. The
    // tests therefore call it after asserting that Create() succeeded.
    static QComboBox* List(CDialogProjectionPGOC& d) {
        return qobject_cast<QComboBox*>(d.GetDlgItem(CDialogProjectionPGOC::kZone));
    }
};

// The choice comes back through the string handed to the constructor, so zone is declared before d
// and outlives it.
TEST_F(PgocZone, OffersTheZonesInTheirOrderAndGivesTheChosenOneOnOk) {
    std::string zone = "CC46";
    CDialogProjectionPGOC d(zone);
    ASSERT_TRUE(d.Create());
    QStringList items;
    for (int i = 0; i < List(d)->count(); ++i)
        items << List(d)->itemText(i);
    // Joining the items checks their order, spelling and number in one comparison.
    EXPECT_EQ(items.join(' ').toStdString(),
              "LZ1 LZ2 LZ3 LZ4 CC42 CC43 CC44 CC45 CC46 CC47 CC48 CC49 CC50 U20 U22 U40");
    EXPECT_EQ(List(d)->currentText().toStdString(), "CC46");
    // findText gives -1 for a name that is not in the list. That would clear the selection, and
    // the last expectation would then fail.
    List(d)->setCurrentIndex(List(d)->findText("U22"));
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), platform::kIdOk);
    EXPECT_EQ(zone, "U22");
}

// The inner scope destroys the cancelled dialog before the same string serves a second one.
TEST_F(PgocZone, CancelKeepsTheZoneAndAnUnknownZoneSelectsNothing) {
    std::string zone = "LZ2";
    {
        CDialogProjectionPGOC d(zone);
        ASSERT_TRUE(d.Create());
        // Index 0 is LZ1, not the LZ2 the dialog started from, so a Cancel that wrote the choice
        // back would show.
        List(d)->setCurrentIndex(0);
        d.Press(platform::kIdCancel);
    }
    EXPECT_EQ(zone, "LZ2");

    zone = "lz2";
    CDialogProjectionPGOC d(zone);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(List(d)->currentIndex(), -1) << "the zone is matched exactly";
    // With index -1 there is no current text: OK replaces "lz2" by an empty string.
    d.Press(platform::kIdOk);
    EXPECT_EQ(zone, "") << "no zone chosen: the export ends as on Cancel";
}

TEST(ProjectionSearch, ListsTheSystemsWhoseZoneHoldsThePoint) {
    CTableParametresProjection table;
    table.GenerateBuiltin(kRegionFrance);
    ASSERT_FALSE(table.m_Systemes.empty());
    EXPECT_EQ(FindProjectionsAt(table, 652000, 6862000), " - RGF93 - Lambert 93");
    EXPECT_EQ(FindProjectionsAt(table, 0, 0), "");
    // Each name carries its own " - " in front, hence the two spaces after the heading when the
    // list is appended.
    EXPECT_EQ(ProjectionSearchText(" - A - B"), "Projection(s) possible(s)  - A - B");
    EXPECT_EQ(ProjectionSearchText(""), "Aucune projection géodésique trouvée");

    // A system without a definition zone is never offered.
    for (auto& system : table.m_Systemes)
        system.m_LonMin = 0;
    // One zero among the four bounds is enough to rule a system out: the point that gave Lambert
    // 93 above now finds nothing.
    EXPECT_EQ(FindProjectionsAt(table, 652000, 6862000), "");
}

// PROJ's inverse of the point in the system of that EPSG code: latitude and
// longitude in degrees; false when it gives none.
bool Cs2csInverse(int code, double x, double y, double& lat, double& lon) {
    // The -f format asks for decimal degrees instead of degrees, minutes and seconds, which fscanf
    // could not read as two numbers. EPSG:4326 puts latitude first, in the order of the two
    // results.
    const std::string command = "echo '" + std::to_string(x) + " " + std::to_string(y) +
                                "' | /usr/bin/cs2cs -f %.10f EPSG:" + std::to_string(code) + " EPSG:4326 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    const int read = std::fscanf(pipe, "%lf %lf", &lat, &lon);
    pclose(pipe);
    return read == 2;
}

TEST(ProjectionSearch, AgreesWithProjOnTheSystemsThatHoldTheCentre) {
    if (!std::filesystem::exists("/usr/bin/cs2cs")) GTEST_SKIP() << "cs2cs (package proj-bin) is not installed";
    CTableParametresProjection table;
    table.GenerateBuiltin(kRegionFrance);
    // Keeps the order of the built-in table, since the expected text is joined in that order.
    // Systems without a code are left out because PROJ could not be asked about them.
    CTableParametresProjection withCodes;
    for (const CAssociationEllipseProjection& s : table.m_Systemes)
        if (s.EpsgCode() > 0 && s.m_LatMin != 0 && s.m_LatMax != 0 && s.m_LonMin != 0 && s.m_LonMax != 0)
            withCodes.m_Systemes.push_back(s);
    ASSERT_FALSE(withCodes.m_Systemes.empty());
    // The zone bounds are in radians, while cs2cs answers in degrees.
    const double deg = std::numbers::pi / 180;
    // Paris in Lambert 93, the origin of the CC43 zone.
    const double points[][2] = {{652000, 6862000}, {1700000, 2200000}};
    for (const auto& p : points) {
        std::string expected;
        for (const CAssociationEllipseProjection& s : withCodes.m_Systemes) {
            double lat = 0, lon = 0;
            if (!Cs2csInverse(s.EpsgCode(), p[0], p[1], lat, lon)) continue;
            if (lat * deg >= s.m_LatMin && lat * deg <= s.m_LatMax && lon * deg >= s.m_LonMin &&
                lon * deg <= s.m_LonMax)
                expected += " - " + s.m_strNom;
        }
        // Without this check, two empty texts would pass as agreement.
        EXPECT_FALSE(expected.empty()) << p[0] << ' ' << p[1];
        EXPECT_EQ(FindProjectionsAt(withCodes, p[0], p[1]), expected) << p[0] << ' ' << p[1];
    }
}

TEST(ProjectionSearch, TheCommandSearchesAtTheCentreOfTheView) {
    FakeAppServices app;
    CKestDoc doc;
    kst::test::PlanWindow window;
    kst::test::PlanView view{&doc};
    view.SetWindow(&window);
    view.StoreExtents();
    auto owned = std::make_unique<CProjectionSearchPart>(view);
    // AttachPart takes the ownership, so a plain pointer is kept to reach the hooks afterwards.
    CProjectionSearchPart* part = owned.get();
    view.AttachPart(std::move(owned));
    std::vector<std::string> shown;
    part->m_show = [&](const std::string& text) { shown.push_back(text); };
    part->m_loadTable = [](CTableParametresProjection&) { return false; }; // no "Gps.cfg"
    ASSERT_TRUE(view.OnCommand(CProjectionSearchPart::kCmdProjectionSearch));
    // The view is centred on (0, 0): inside no zone either.
    part->m_loadTable = [](CTableParametresProjection& table) {
        table.GenerateBuiltin(kRegionFrance);
        return true;
    };
    ASSERT_TRUE(view.OnCommand(CProjectionSearchPart::kCmdProjectionSearch));
    // One text for each command: a table that cannot be loaded and a search without result read
    // the same to the user.
    EXPECT_EQ(shown, (std::vector<std::string>(2, "Aucune projection géodésique trouvée")));
}

} // namespace
