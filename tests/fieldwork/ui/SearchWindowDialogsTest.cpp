// The search-window dialogs off screen, as "Paramètres recherche..." opens
// them for each brand: the plain openings, openings with a search mode (and
// the SOKKIA caption), and openings with a vertical centre on sliders.
#include "fieldwork/ui/SearchWindowDialogs.h"

#include "instruments/LinkKinds.h"
#include "platform/gui/Commands.h"
#include "settings/MeasuringAidSections.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>

namespace {

// Opens the search-window dialog of an instrument family and plays the user inside it. A responder
// installed on GModalDialog stands in for the modal loop: Run hands the open dialog to the test's
// callback, which edits controls and presses OK or Cancel, and the outcome comes back as a
// boolean. The edited values are then read from the SearchWindow given by the caller. One test
// goes through EditSearchWindow instead, where the openings come from the stored settings.
class SearchWindowDialogsTest : public ::testing::Test {
protected:
    // The responder is static and outlives the test, while the one set by Run refers to a callback
    // that is gone once Run returns. Clearing it keeps it from being called for a later dialog.
    void TearDown() override { GModalDialog::SetResponder({}); }
    // Runs the family's dialog on the window, acting on it as the user would.
    bool Run(CFieldWork::SearchWindow& window, const std::function<void(GModalDialog&)>& act) {
        GModalDialog::SetResponder([&](GModalDialog& d) {
            // A dialog that already has a result keeps it, and the callback is not run on it.
            if (d.Result() >= 0) return d.Result();
            act(d);
            // A callback that leaves the dialog open counts as Cancel, so Run returns false unless
            // the callback really accepts.
            return d.Result() >= 0 ? d.Result() : static_cast<int>(platform::kIdCancel);
        });
        return RunSearchWindowDialog(window, nullptr);
    }
    // The casts give null when the id is absent or belongs to another kind of control.
    static QLineEdit* Edit(GModalDialog& d, int id) { return qobject_cast<QLineEdit*>(d.GetDlgItem(id)); }
    static QAbstractButton* Check(GModalDialog& d, int id) {
        return qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
    }
    static QSlider* Slider(GModalDialog& d, int id) { return qobject_cast<QSlider*>(d.GetDlgItem(id)); }
    static void Keep(GModalDialog& d, const char* name) {
        EXPECT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/" + name));
    }

    kst::test::IsolatedUserFolders folders;
};

TEST_F(SearchWindowDialogsTest, TheOpeningsAreShownSpunAndReadBackAsIntegers) {
    CFieldWork::SearchWindow window;
    window.family = links::kFamilyTopcon;
    window.horizontal = 10;
    window.vertical = 5;
    EXPECT_TRUE(Run(window, [](GModalDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Plage de recherche");
        EXPECT_EQ(Edit(d, CDialogPlageDeRecherche::kHorizontalId)->text(), "10");
        EXPECT_EQ(Edit(d, CDialogPlageDeRecherche::kVerticalId)->text(), "5");
        auto* spin = qobject_cast<QScrollBar*>(d.GetDlgItem(CDialogPlageDeRecherche::kVerticalSpinId));
        ASSERT_NE(spin, nullptr);
        // The vertical opening spins up to 200 and the horizontal one up to 400.
        EXPECT_EQ(spin->maximum(), 200);
        EXPECT_EQ(qobject_cast<QScrollBar*>(d.GetDlgItem(CDialogPlageDeRecherche::kHorizontalSpinId))->maximum(),
                  400);
        // One step of the spin takes the vertical opening from 5 to 6, and the edit field follows
        // at once.
        spin->setValue(spin->value() + 1);
        EXPECT_EQ(Edit(d, CDialogPlageDeRecherche::kVerticalId)->text(), "6");
        // 12345 lies far beyond the spin's maximum of 400 and is still read back unchanged: the
        // spin's range does not limit typed values.
        Edit(d, CDialogPlageDeRecherche::kHorizontalId)->setText("12345");
        d.Press(platform::kIdOk);
    }));
    EXPECT_EQ(window.horizontal, 12345);
    EXPECT_EQ(window.vertical, 6);
    // Cancel leaves the window as it was.
    EXPECT_FALSE(Run(window, [](GModalDialog& d) {
        Edit(d, CDialogPlageDeRecherche::kHorizontalId)->setText("7");
        d.Press(platform::kIdCancel);
    }));
    EXPECT_EQ(window.horizontal, 12345);
}

TEST_F(SearchWindowDialogsTest, TheStoredWindowIsEditedOnlyWhenBothOpeningsArePositive) {
    // The starting openings come from the settings, since EditSearchWindow takes no window from
    // its caller.
    WriteKeyPlageRechercheAppareil(30, 20);
    GModalDialog::SetResponder([](GModalDialog& d) {
        EXPECT_EQ(Edit(d, CDialogPlageDeRecherche::kHorizontalId)->text(), "30");
        // A vertical opening of 0 is turned down even though OK is pressed: the call returns false
        // and the stored pair stays 30 and 20.
        Edit(d, CDialogPlageDeRecherche::kVerticalId)->setText("0");
        d.Press(platform::kIdOk);
        return d.Result();
    });
    EXPECT_FALSE(EditSearchWindow(nullptr));
    std::int32_t h = 0, v = 0;
    ReadKeyPlageRechercheAppareil(h, v);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(v, 20);
    GModalDialog::SetResponder([](GModalDialog& d) {
        // Only the vertical opening is edited. With 30 still in the other field both are positive,
        // and the pair is stored.
        Edit(d, CDialogPlageDeRecherche::kVerticalId)->setText("15");
        d.Press(platform::kIdOk);
        return d.Result();
    });
    EXPECT_TRUE(EditSearchWindow(nullptr));
    ReadKeyPlageRechercheAppareil(h, v);
    EXPECT_EQ(v, 15);
}

TEST_F(SearchWindowDialogsTest, TheTwoSearchModesExcludeEachOther) {
    struct Case {
        const char* mode;
        bool power, all;
    };
    // Each mode is opened and confirmed untouched, so the text has to survive the way into the two
    // buttons and back. DEFAUT corresponds to neither button being checked.
    for (const Case c : {Case{"DEFAUT", false, false}, Case{"POWERSEARCH", true, false},
                         Case{"POWERSEARCH360", false, true}}) {
        CFieldWork::SearchWindow window;
        window.family = links::kFamilyLeica;
        window.horizontal = 80;
        window.vertical = 50;
        window.mode = c.mode;
        EXPECT_TRUE(Run(window, [&](GModalDialog& d) {
            EXPECT_EQ(Check(d, CDialogPlageDeRechercheLEICA::kPowerSearchId)->isChecked(), c.power) << c.mode;
            EXPECT_EQ(Check(d, CDialogPlageDeRechercheLEICA::kSearch360Id)->isChecked(), c.all) << c.mode;
            EXPECT_FALSE(Check(d, CDialogPlageDeRechercheLEICA::kSearch360Id)->isHidden());
            d.Press(platform::kIdOk);
        }));
        EXPECT_EQ(window.mode, c.mode);
    }
    CFieldWork::SearchWindow window;
    window.family = links::kFamilyLeica;
    window.mode = "POWERSEARCH";
    EXPECT_TRUE(Run(window, [](GModalDialog& d) {
        QAbstractButton* power = Check(d, CDialogPlageDeRechercheLEICA::kPowerSearchId);
        QAbstractButton* all = Check(d, CDialogPlageDeRechercheLEICA::kSearch360Id);
        // A click runs the same signal as the user's, which setChecked would not emit. Checking
        // one button has to uncheck the other, in both directions.
        all->click();
        EXPECT_TRUE(all->isChecked());
        EXPECT_FALSE(power->isChecked());
        power->click();
        EXPECT_TRUE(power->isChecked());
        EXPECT_FALSE(all->isChecked());
        // This last click leaves the 360 search checked, and that is the mode found in the window
        // afterwards.
        all->click();
        Keep(d, "search-window-469.png");
        // The opening fields keep the ids of the plain dialog, so the same constants reach them
        // here.
        Edit(d, CDialogPlageDeRecherche::kHorizontalId)->setText("120");
        d.Press(platform::kIdOk);
    }));
    EXPECT_EQ(window.mode, "POWERSEARCH360");
    EXPECT_EQ(window.horizontal, 120);
}

TEST_F(SearchWindowDialogsTest, ASokkiaStationCallsItsPowerSearchModeRcAndHasNo360) {
    CFieldWork::SearchWindow window;
    window.family = links::kFamilySokkia;
    window.horizontal = 80;
    window.vertical = 50;
    window.mode = "DEFAUT";
    EXPECT_TRUE(Run(window, [](GModalDialog& d) {
        QAbstractButton* power = Check(d, CDialogPlageDeRechercheLEICA::kPowerSearchId);
        EXPECT_EQ(power->text().toStdString(), "mode RC");
        EXPECT_TRUE(Check(d, CDialogPlageDeRechercheLEICA::kSearch360Id)->isHidden());
        power->click();
        Keep(d, "search-window-469-sokkia.png");
        d.Press(platform::kIdOk);
    }));
    // Only the caption differs for this family: the mode kept in the window is still POWERSEARCH.
    EXPECT_EQ(window.mode, "POWERSEARCH");
}

TEST_F(SearchWindowDialogsTest, TheSectorSlidersKeepTheirRangesAndAreReadBack) {
    CFieldWork::SearchWindow window;
    window.family = links::kFamilyGeotronics;
    // The three values start at 100, which lies within all three slider ranges, so one comparison
    // in the loop serves for them all.
    window.horizontal = 100;
    window.vertical = 100;
    window.centre = 100;
    EXPECT_TRUE(Run(window, [](GModalDialog& d) {
        struct Expected {
            int id, minimum, maximum, page;
        };
        // Each row gives the control id, the minimum, the maximum and the page step. The centre is
        // confined to 60 to 140, while the openings start at 1.
        for (const Expected e : {Expected{CDialogPlageDeRechercheGEOTRONICS::kHorizontalId, 1, 400, 1},
                                 Expected{CDialogPlageDeRechercheGEOTRONICS::kVerticalId, 1, 200, 10},
                                 Expected{CDialogPlageDeRechercheGEOTRONICS::kCentreId, 60, 140, 10}}) {
            QSlider* s = Slider(d, e.id);
            ASSERT_NE(s, nullptr) << e.id;
            EXPECT_EQ(s->minimum(), e.minimum) << e.id;
            EXPECT_EQ(s->maximum(), e.maximum) << e.id;
            EXPECT_EQ(s->pageStep(), e.page) << e.id;
            EXPECT_EQ(s->value(), 100) << e.id;
        }
        // The new values lie inside their ranges, 250 of 400 and 90 between 60 and 140. The
        // vertical slider is left alone and has to come back as 100.
        Slider(d, CDialogPlageDeRechercheGEOTRONICS::kHorizontalId)->setValue(250);
        Slider(d, CDialogPlageDeRechercheGEOTRONICS::kCentreId)->setValue(90);
        Keep(d, "search-window-467.png");
        d.Press(platform::kIdOk);
    }));
    EXPECT_EQ(window.horizontal, 250);
    EXPECT_EQ(window.vertical, 100);
    EXPECT_EQ(window.centre, 90);
}

TEST_F(SearchWindowDialogsTest, OtherFamiliesOpenNothing) {
    CFieldWork::SearchWindow window;
    window.family = links::kFamilyTrimbleSdk;
    // Run also returns false for a cancelled dialog, so this flag is what shows that none was
    // opened.
    bool shown = false;
    EXPECT_FALSE(Run(window, [&](GModalDialog&) { shown = true; }));
    EXPECT_FALSE(shown);
}

} // namespace
