// The street-name matching dialog over a small directory.
#include "gis/ui/CAdoFantoirDialog.h"
#include "tests/gis/streets/StreetDirectoryFixture.h"
#include "tests/ui/UiTestApp.h"

#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// The first search runs inside Create, so whether a test opens the directory beforehand decides
// what the dialog meets. The rows give two streets named DES LILAS to rank, one lieu-dit (its
// identifier begins with B) and one street that shares no word with the address.
class AdoFantoirDialogTest : public kst::test::StreetDirectoryFixture {
protected:
    void SetUp() override {
        StreetDirectoryFixture::SetUp();
        Commune("69", "001", "VILLE", "69100");
        Street("69", "001", "RUE", "DES LILAS", "0001");
        Street("69", "001", "CHE", "DES LILAS", "0002");
        Street("69", "001", "", "LES PRES", "B003");
        Street("69", "001", "RUE", "HAUTE", "0004");
    }
    // Reads the list from top to bottom; if the control is not a list the result is empty.
    static std::vector<std::string> Lines(CAdoFantoirDialog& d) {
        std::vector<std::string> lines;
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CAdoFantoirDialog::kList));
        for (int i = 0; list && i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }
    // Qt keeps the current item apart from the selection, so a row counts only when it is both. -1
    // means that no line is selected.
    static int CurrentRow(CAdoFantoirDialog& d) {
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CAdoFantoirDialog::kList));
        return list && list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
    }
    // Only the postal code varies between tests; it decides whether the commune is found.
    CFantoirAdresse Address(const char* postalCode) {
        CFantoirAdresse a;
        a.m_strRue = "Chemin des Lilas";
        a.m_strCodePostal = postalCode;
        a.m_strCommune = "Ville";
        return a;
    }
};

TEST_F(AdoFantoirDialogTest, TheFirstSearchListsTheBestFirstAndOkGivesTheSelection) {
    ASSERT_TRUE(OpenDirectory());
    CAdoFantoirDialog d(Address("69100"));
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.windowTitle().toStdString(), "Nom de rue");
    // Both share LILAS with the address, and the matching type puts CHEMIN first. "RUE HAUTE" and
    // "LES PRES" share nothing and are left out.
    EXPECT_EQ(Lines(d), (std::vector<std::string>{"CHEMIN DES LILAS", "RUE DES LILAS"}));
    EXPECT_EQ(CurrentRow(d), 0);
    // Button 1 is OK: it ends the dialog with result 1 and puts the selected line into
    // m_strResult.
    EXPECT_EQ(kst::test::PressButton(d, 1), 1);
    EXPECT_EQ(d.m_strResult, "CHEMIN DES LILAS");
}

TEST_F(AdoFantoirDialogTest, LieuxDitsSelectNoneAndASearchAgainUsesTheEditedName) {
    ASSERT_TRUE(OpenDirectory());
    CAdoFantoirDialog d(Address("69100"));
    ASSERT_TRUE(d.Create());
    kst::test::PressButton(d, CAdoFantoirDialog::kLieuxDits);
    EXPECT_EQ(Lines(d), (std::vector<std::string>{"LIEUDIT LES PRES"}));
    // Unlike a search, listing the lieux-dits leaves its line unselected, even when there is just
    // one.
    EXPECT_EQ(CurrentRow(d), -1);
    qobject_cast<QLineEdit*>(d.GetDlgItem(CAdoFantoirDialog::kSearchText))->setText("rue haute");
    kst::test::PressButton(d, CAdoFantoirDialog::kSearch);
    EXPECT_EQ(Lines(d), (std::vector<std::string>{"RUE HAUTE"}));
    // Returns to a list without a selection, so OK has no line to take. The result is then the
    // street the address came with, in its own case, and not the edited "rue haute".
    kst::test::PressButton(d, CAdoFantoirDialog::kLieuxDits);
    EXPECT_EQ(kst::test::PressButton(d, 1), 1);
    EXPECT_EQ(d.m_strResult, "Chemin des Lilas") << "no line selected: the address's street";
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(AdoFantoirDialogTest, AnUnknownPostalCodeSaysSoAndTheDialogStays) {
    ASSERT_TRUE(OpenDirectory());
    CAdoFantoirDialog d(Address("99999"));
    ASSERT_TRUE(d.Create());
    // The message comes from the search in Create and quotes the commune and postal code of the
    // address.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Impossible de trouver la commune 'Ville' (99999) dans le fantoir");
    EXPECT_EQ(m_styles[0], kMbIconError);
    EXPECT_TRUE(Lines(d).empty());
    // Result 0 means that the dialog has not been ended.
    EXPECT_EQ(d.result(), 0);
}

TEST_F(AdoFantoirDialogTest, ADirectoryThatCannotOpenEndsTheDialogCancelled) {
    // OpenDirectory is not called, so the file does not exist and this opener fails when the
    // dialog tries to open the directory.
    streets::SetOpener([this] { return streets::Open(ConnectionText(m_db), m_db.string()); });
    CAdoFantoirDialog d(Address("69100"));
    d.Create();
    // Result 2 is Cancel: the dialog ended itself, after a single message.
    EXPECT_EQ(d.result(), 2);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Erreur lors du chargement du fantoir\n"}));
    // The opener captures the fixture and must be gone before it is destroyed.
    streets::SetOpener(nullptr);
}

} // namespace
