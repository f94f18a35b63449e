// The PGOC export's projection zone: the fixed list of zones, the zone shown
// first, and what OK and Cancel hand back.
#include "tests/ui/UiTestApp.h"
#include "ui/controls/CustomControls.h"
#include "view/ui/CDialogProjectionPGOC.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

struct PgocZone : ::testing::Test {
    PgocZone() {
        kst::test::EnsureApplication();
        RegisterCustomControls();
    }
    static QComboBox* List(CDialogProjectionPGOC& d) {
        return qobject_cast<QComboBox*>(d.GetDlgItem(CDialogProjectionPGOC::kZone));
    }
};

TEST_F(PgocZone, OffersTheZonesInTheirOrderAndGivesTheChosenOneOnOk) {
    std::string zone = "CC46";
    CDialogProjectionPGOC d(zone);
    ASSERT_TRUE(d.Create());
    QStringList items;
    for (int i = 0; i < List(d)->count(); ++i)
        items << List(d)->itemText(i);
    EXPECT_EQ(items.join(' ').toStdString(),
              "LZ1 LZ2 LZ3 LZ4 CC42 CC43 CC44 CC45 CC46 CC47 CC48 CC49 CC50 U20 U22 U40");
    EXPECT_EQ(List(d)->currentText().toStdString(), "CC46");
    List(d)->setCurrentIndex(List(d)->findText("U22"));
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), platform::kIdOk);
    EXPECT_EQ(zone, "U22");
}

TEST_F(PgocZone, CancelKeepsTheZoneAndAnUnknownZoneSelectsNothing) {
    std::string zone = "LZ2";
    {
        CDialogProjectionPGOC d(zone);
        ASSERT_TRUE(d.Create());
        List(d)->setCurrentIndex(0);
        d.Press(platform::kIdCancel);
    }
    EXPECT_EQ(zone, "LZ2");

    zone = "lz2";
    CDialogProjectionPGOC d(zone);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(List(d)->currentIndex(), -1) << "the zone is matched exactly";
    d.Press(platform::kIdOk);
    EXPECT_EQ(zone, "") << "no zone chosen: the export ends as on Cancel";
}

} // namespace
