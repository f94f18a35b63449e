/*
 * Checks that each loader empties its combo before filling it, so that a second list replaces the
 * first on the same widget.
 */
#include "instruments/trimble/ui/TrimbleGnssLists.h"

#include "tests/ui/UiTestApp.h"

#include <QComboBox>
#include <gtest/gtest.h>

TEST(TrimbleGnssLists, CombosAreEmptiedThenFilledInOrder) {
    kst::test::EnsureApplication();
    QComboBox combo;
    combo.addItem("ancien");
    LoadCorrectionFormatCombo(&combo);
    ASSERT_EQ(combo.count(), 12);
    EXPECT_EQ(combo.itemText(0), "RTCM21");
    EXPECT_EQ(combo.itemText(8), "CMRPLUS");
    EXPECT_EQ(combo.itemText(11), "CMRXVRS");
    LoadRadioProtocoleCombo(&combo);
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(0), "SATEL");
    EXPECT_EQ(combo.itemText(3), "TrimTalk");
    // A null combo must be accepted without a crash.
    LoadRadioProtocoleCombo(nullptr);
}
