// The observation chooser searches the point names from the first row as
// the search text changes, and "&Suivant" from the row after the current one.
#include "fieldbook/ui/CListeViseeDialog.h"

#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CCarnetView.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "tests/common/TempDir.h"
#include "ui/CDialogClavier.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Five points stand in rows 0 to 4 and three of them, 101, 102 and 1030, match "10", at rows 1, 3
// and 4. The gap at row 2 shows that the search skips rows instead of stepping to the next one.
TEST(ViseeChooser, SearchStartsAtTheTopAndSuivantGoesOn) {
    kst::test::TempDir dir;
    CKestDoc doc;
    for (const char* point : {"12", "101", "7", "102", "1030"})
        doc.InsertNewVisee(doc.m_arrVisees.GetCount())->m_strPoint = point;
    // The dialog writes the chosen row through this pointer on OK, so -1 can't be mistaken for a
    // choice.
    int index = -1;
    CListeViseeDialog d(&index, nullptr, &doc);
    ASSERT_TRUE(d.Create());
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(XPickListDialog::kList));
    auto* search = qobject_cast<QLineEdit*>(d.GetDlgItem(CListeViseeDialog::kSearch));
    ASSERT_TRUE(list && search);
    search->setText("10");
    EXPECT_EQ(list->currentRow(), 1);
    d.Press(CListeViseeDialog::kNext);
    EXPECT_EQ(list->currentRow(), 3);
    d.Press(CListeViseeDialog::kNext);
    EXPECT_EQ(list->currentRow(), 4);
    d.Press(CListeViseeDialog::kNext);
    EXPECT_EQ(list->currentRow(), 4) << "nothing after the last match";
    // The current row is 4 and "7" stands above it at row 2, so it is found only if a changed text
    // restarts from the first row.
    search->setText("7");
    EXPECT_EQ(list->currentRow(), 2);
    d.Press(platform::kIdOk);
    EXPECT_EQ(index, 2);
    // The search text is set through a static call and outlives the dialog; emptying it keeps it
    // out of later tests.
    CCarnetView::SetSearchText("");
}

TEST(ViseeChooser, TheKeypadTypesTheSearchText) {
    kst::test::TempDir dir;
    CKestDoc doc;
    for (const char* point : {"12", "7"})
        doc.InsertNewVisee(doc.m_arrVisees.GetCount())->m_strPoint = point;
    int index = -1;
    CListeViseeDialog d(&index, nullptr, &doc);
    ASSERT_TRUE(d.Create());
    QString title;
    // Queued before the button is pressed, because Press returns only once the modal keypad is
    // closed. The callback runs inside the keypad's own event loop.
    QTimer::singleShot(0, [&title] {
        auto* keypad = dynamic_cast<GDialog*>(QApplication::activeModalWidget());
        // A failed assertion leaves the lambda alone, not the test; the title then stays empty and
        // the last check fails too.
        ASSERT_NE(keypad, nullptr);
        title = keypad->windowTitle();
        platform::SetControlText(keypad->GetDlgItem(CDialogClavier::kEditId), "7");
        keypad->OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    });
    d.Press(CListeViseeDialog::kKeypad);
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(XPickListDialog::kList));
    EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetDlgItem(CListeViseeDialog::kSearch))->text(), "7");
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(title.contains("Numéro de la visée")) << title.toStdString();
    CCarnetView::SetSearchText("");
}

} // namespace
