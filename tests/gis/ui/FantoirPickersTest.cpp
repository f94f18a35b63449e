// The street and commune pickers over a small directory.
#include "gis/ui/CAdoListeFantoirCommuneDialog.h"
#include "gis/ui/CAdoListeFantoirVoieDialog.h"
#include "gis/ui/CFantoirCommuneView.h"
#include "gis/ui/CFantoirVoieView.h"
#include "settings/SettingsStore.h"
#include "tests/gis/streets/StreetDirectoryFixture.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Seeds a small directory and drives the street and commune dialogs against it. The dialogs work
// on the caller's m_streets through a pointer, so the tests read the filter and the current row
// from that recordset instead of asking the dialog. Rows go in before the directory is opened, and
// m_streets is opened last on the same connection. Where a call shows a modal picker, its answer
// is queued on a timer before the call, because the call returns after the picker has closed.
class FantoirPickersTest : public kst::test::StreetDirectoryFixture {
protected:
    void SetUp() override {
        StreetDirectoryFixture::SetUp();
        Commune("01", "001", "AMBERIEU", "01500");
        Commune("75", "056", "PARIS", "75001");
        Commune("75", "057", "AUTRE", "75002");
        Street("01", "001", "RUE", "DE LA GARE", "0100");
        Street("75", "056", "RUE", "DE RIVOLI", "1234");
        Street("75", "056", "", "LES HALLES", "B001");
        Street("75", "057", "AV", "AILLEURS", "5678");
        Street("75", "056", "PL", "DU CHATELET", "1235");
        // A fatal failure here ends SetUp, and googletest then skips the test body, so no test
        // runs on an m_streets that was not opened.
        ASSERT_TRUE(OpenDirectory());
        m_streets.Open(streets::Connection(), streets::ConnectionText().c_str());
    }
    // The street names the grid shows, in order.
    std::vector<std::string> Names(XAdoListeView& grid) {
        std::vector<std::string> names;
        for (int row = 0; row < grid.GetRowCount(0); ++row) {
            // Moving the grid moves m_streets too, which is why the name can be read from the
            // recordset's bound field. This works just for grids that show m_streets, and it
            // leaves the recordset on the last row visited; an empty grid gives an empty vector.
            grid.MoveToRow(0, row);
            names.push_back(m_streets.m_VLibelle);
        }
        return names;
    }
    static std::string Title(CAdoListeFantoirVoieDialog& d) {
        return qobject_cast<QLineEdit*>(d.GetDlgItem(CAdoListeFantoirVoieDialog::kTitle))
            ->text()
            .toStdString();
    }
    // Runs answer on the commune picker once it shows.
    static void AnswerCommunes(std::function<void(CAdoListeFantoirCommuneDialog&)> answer, bool* seen,
                               int tries = 300) {
        // Polls every 10 ms and queues itself again while the active modal window is not the
        // commune picker, up to 300 more times, so about three seconds. The callback is copied
        // into each timer, but seen is a raw pointer and must outlive the last one.
        QTimer::singleShot(10, [answer, seen, tries] {
            if (auto* modal =
                    dynamic_cast<CAdoListeFantoirCommuneDialog*>(QApplication::activeModalWidget())) {
                *seen = true;
                answer(*modal);
            } else if (tries > 0) {
                AnswerCommunes(answer, seen, tries - 1);
            }
        });
    }

    CAdoFantoirVoieSet m_streets;
};

TEST_F(FantoirPickersTest, AFiveCharacterCodeShowsThatCommuneAndItsStreetsInDatabaseOrder) {
    // The code splits after two characters: "75056" becomes department 75 and commune 056, and the
    // leading zero stays in the filter. The title pairs the postal code, 75001, with the name.
    CAdoListeFantoirVoieDialog d(&m_streets, nullptr, "75056");
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.windowTitle().toStdString(), "Fantoir Voie");
    EXPECT_EQ(Title(d), "75001 PARIS");
    d.resize(700, 500);
    // This is the order of insertion, neither alphabetical nor by identifier (1234, B001, 1235).
    // AILLEURS is in the same department but in commune 057, so it is left out.
    EXPECT_EQ(Names(*d.Grid()), (std::vector<std::string>{"DE RIVOLI", "LES HALLES", "DU CHATELET"}));
    EXPECT_EQ(m_streets.m_strFilter, "VCodeDepartement='75' AND VCodeCommune='056'");

    // OK: the caller's recordset stands on the current row.
    d.Grid()->SelectRow(0, 1);
    // Row 1 is the second street, LES HALLES, so after OK the recordset must stand on identifier
    // B001.
    EXPECT_EQ(kst::test::PressButton(d, 1), 1);
    EXPECT_EQ(m_streets.m_IdVoie, "B001");
    EXPECT_EQ(m_streets.m_VCodeCommune, "056");
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(FantoirPickersTest, AValidDefaultFilterNarrowsTheCommunesStreets) {
    const std::string key = std::string(KestAdoListeView::kDefaultFilterKey) + "FANTOIRVOIE";
    ASSERT_TRUE(WriteKeyString(key, "CodeNature = 'RUE'"));
    {
        CAdoListeFantoirVoieDialog d(&m_streets, nullptr, "75056");
        ASSERT_TRUE(d.Create());
        d.resize(700, 500);
        // Of the commune's three streets, just DE RIVOLI has the nature RUE; LES HALLES has none
        // and DU CHATELET is a PL.
        EXPECT_EQ(Names(*d.Grid()), std::vector<std::string>{"DE RIVOLI"});
        // Each condition has its own parentheses, so a default filter containing OR would still be
        // confined to the commune.
        EXPECT_EQ(m_streets.m_strFilter,
                  "(VCodeDepartement='75' AND VCodeCommune='056') AND (CodeNature = 'RUE')");
        EXPECT_TRUE(m_messages.empty());
    }
    // One the grammar refuses is said, and the commune's streets stand alone.
    ASSERT_TRUE(WriteKeyString(key, "1=1; DROP TABLE VOIES"));
    std::vector<std::string> shown;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        shown.push_back(box.Text());
        return 1;
    });
    CAdoListeFantoirVoieDialog d(&m_streets, nullptr, "75056");
    ASSERT_TRUE(d.Create());
    d.resize(700, 500);
    EXPECT_EQ(Names(*d.Grid()), (std::vector<std::string>{"DE RIVOLI", "LES HALLES", "DU CHATELET"}));
    EXPECT_EQ(m_streets.m_strFilter, "VCodeDepartement='75' AND VCodeCommune='056'");
    // The responder refers to the local vector shown, so it is removed before the function can
    // end, and before the ASSERT below that could leave early.
    SetXMessageBoxResponder({});
    WriteKeyString(key, "");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("FANTOIRVOIE"), std::string::npos) << shown[0];
}

TEST_F(FantoirPickersTest, OtherCodeLengthsTakeTheFirstCommuneOfTheTable) {
    // One character too few and one too many. "750566" even begins with a valid code, yet both
    // fall back to the first commune, 01/001, and its single street.
    for (const char* code : {"7505", "750566"}) {
        CAdoListeFantoirVoieDialog d(&m_streets, nullptr, code);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(Title(d), "01500 AMBERIEU") << code;
        EXPECT_EQ(Names(*d.Grid()), std::vector<std::string>{"DE LA GARE"}) << code;
    }
    // With no code argument there is no fallback: the title and the grid stay blank, unlike with a
    // code of the wrong length.
    CAdoListeFantoirVoieDialog none(&m_streets, nullptr);
    ASSERT_TRUE(none.Create());
    EXPECT_EQ(Title(none), "");
    EXPECT_TRUE(Names(*none.Grid()).empty());
}

TEST_F(FantoirPickersTest, CommunesListsOnlyTheGivenCommuneAndCancelKeepsTheLastFilter) {
    CAdoListeFantoirVoieDialog d(&m_streets, nullptr, "75056");
    ASSERT_TRUE(d.Create());
    bool seen = false;
    // Starts at -1 so that a callback that never ran cannot be mistaken for a count of zero.
    long communes = -1;
    AnswerCommunes(
        [&](CAdoListeFantoirCommuneDialog& picker) {
            EXPECT_EQ(picker.windowTitle().toStdString(), "Fantoir Commune");
            // Counted while the picker is open: the code 75056 limits the list to one of the three
            // communes.
            communes = d.Communes().GetRecordCount();
            kst::test::PressButton(picker, 1);
        },
        &seen);
    d.OnCommunes();
    ASSERT_TRUE(seen);
    EXPECT_EQ(communes, 1);
    EXPECT_EQ(Title(d), "75001 PARIS");
    // Cancel does not undo the filter on the caller's recordset; it still selects the commune
    // shown last.
    EXPECT_EQ(kst::test::PressButton(d, 2), 2);
    EXPECT_EQ(m_streets.m_strFilter, "VCodeDepartement='75' AND VCodeCommune='056'");
}

TEST_F(FantoirPickersTest, ChoosingAnotherCommuneListsItsStreets) {
    CAdoListeFantoirVoieDialog d(&m_streets, nullptr);
    ASSERT_TRUE(d.Create());
    bool seen = false;
    AnswerCommunes(
        [&](CAdoListeFantoirCommuneDialog& picker) {
            // The dialog was opened without a code, so the picker is not narrowed to one commune;
            // row 2 is the third one seeded, AUTRE.
            picker.Grid()->SelectRow(0, 2);
            kst::test::PressButton(picker, 1);
        },
        &seen);
    d.OnCommunes();
    ASSERT_TRUE(seen);
    EXPECT_EQ(Title(d), "75002 AUTRE");
    EXPECT_EQ(Names(*d.Grid()), std::vector<std::string>{"AILLEURS"});
}

TEST_F(FantoirPickersTest, TheGridsOwnRecordsetsAndTheirKeys) {
    CFantoirVoieView voies;
    ASSERT_TRUE(voies.GetRecordset() && voies.GetRecordset()->IsOpen());
    // Without a dialog the view opens its own recordset unfiltered, hence all five streets and,
    // below, all three communes.
    EXPECT_EQ(voies.GetRecordset()->GetRecordCount(), 5);
    EXPECT_EQ(voies.GetViewKind(), 500);
    CFantoirCommuneView communes;
    ASSERT_TRUE(communes.GetRecordset() && communes.GetRecordset()->IsOpen());
    EXPECT_EQ(communes.GetRecordset()->GetRecordCount(), 3);

    // A double click does nothing; the Insert key adds nothing.
    CAdoListeFantoirVoieDialog d(&m_streets, nullptr, "75056");
    ASSERT_TRUE(d.Create());
    d.resize(700, 500);
    const QPoint at(40, 40);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the double click before it returns, so the result read next already
    // reflects it.
    QApplication::sendEvent(d.Grid(), &click);
    EXPECT_EQ(d.result(), 0);
    d.Grid()->OnInsertKey();
    EXPECT_EQ(m_streets.GetRecordCount(), 3);
    EXPECT_EQ(Names(*d.Grid()).size(), 3u);
}

TEST_F(FantoirPickersTest, AStreetPickedForABoxComesWithItsCommune) {
    bool seen = false;
    // Row and button are captured by value because this lambda returns before the timer fires.
    // There is a single attempt after 10 ms; if the picker is not the active modal window by then,
    // seen stays false.
    const auto answer = [&seen](int row, int button) {
        QTimer::singleShot(10, [&seen, row, button] {
            auto* picker = dynamic_cast<CAdoListeFantoirVoieDialog*>(QApplication::activeModalWidget());
            if (!picker) return;
            seen = true;
            picker->Grid()->SelectRow(0, row);
            kst::test::PressButton(*picker, button);
        });
    };
    CPickedFantoirVoie picked;
    answer(2, 1);
    ASSERT_TRUE(PickFantoirVoie("75056", picked));
    ASSERT_TRUE(seen);
    EXPECT_EQ(picked.m_strCommune, "PARIS");
    EXPECT_EQ(picked.m_strCodeNature, "PL");
    EXPECT_EQ(picked.m_strLibelle, "DU CHATELET");
    EXPECT_EQ(picked.m_strCodeCommune, "056");
    EXPECT_EQ(picked.m_strIdVoie, "1235");
    // Cleared so that the second picker has to prove by itself that it appeared; button 2 cancels
    // it and the function reports false.
    seen = false;
    answer(0, 2);
    EXPECT_FALSE(PickFantoirVoie("", picked));
    EXPECT_TRUE(seen);
}

} // namespace
