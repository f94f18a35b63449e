// The layer dialog's window: mouse clicks on its cells, the toolbar, the
// frame (minimum size, hiding when modeless), the layers of the selection
// and a record that vanishes while the list shows it.
#include "document/CKestDoc.h"
#include "document/XDocumentView.h"
#include "document/XLayer.h"
#include "entities/XEntity.h"
#include "entities/XEntityDocument.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "platform/gui/Commands.h"
#include "properties/ui/CLevelDialog.h"
#include "tests/ui/UiTestApp.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform::drawing;

namespace {

// Drives a real CLevelDialog window over a document with four layers, "0" and three added ones,
// and checks what each click, button press or direct call leaves in the drawing database, the
// document and the list. The fixture fills the database, loads the layers into the document,
// registers a view that records update hints in order, and only then builds and shows the dialog.
// Tests find rows by name, because sorting and refilling move them. Edits made through Write go
// straight to the database, so neither the document nor the dialog is told of them.
struct Hints : XDocumentView {
    void OnUpdate(const void*, int hint, const void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

class LevelDialogTest : public ::testing::Test {
protected:
    // The order matters: Qt needs its application object before any widget, the layer records must
    // exist before the document loads them, and the view joins last so that loading leaves no hint
    // in its list.
    void SetUp() override {
        kst::test::EnsureApplication();
        ASSERT_TRUE(doc.OnNewDocument());
        doc.m_pDwgDatabase = std::make_shared<Database>();
        XEntityDocument::SetCurrent(&doc);
        for (const char* name : {"MUR", "TALUS", "BORNE"}) {
            auto record = std::make_unique<LayerTableRecord>();
            record->SetName(name);
            Db().Open<SymbolTable>(Db().LayerTableId(), OpenMode::ForWrite)->Add(std::move(record));
        }
        doc.LoadLayersFromDatabase();
        doc.AddView(&views);
        dialog = std::make_unique<CLevelDialog>(&Db());
        dialog->SetDocument(&doc);
        ASSERT_TRUE(dialog->Create());
        dialog->SetModeless(true);
        dialog->show();
        // Mouse events are aimed at cell rectangles, so the window has to be on screen and laid
        // out before a test asks for them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        list = dynamic_cast<QTableView*>(dialog->GetDlgItem(CLevelDialog::kList));
        ASSERT_TRUE(list);
    }
    // The dialog goes first because it was given raw pointers to the database and the document.
    // The view is declared after the document and so destroyed before it, which is why it is taken
    // out here.
    void TearDown() override {
        dialog.reset();
        doc.RemoveView(&views);
        XEntityDocument::SetCurrent(nullptr);
    }
    Database& Db() { return *doc.m_pDwgDatabase; }
    // Scans the name column and returns -1 when no row has the name. A row whose record was erased
    // gives no cell and is passed over, so it can never match.
    int Row(const std::string& name) {
        for (std::size_t i = 0; i < dialog->Rows().RowCount(); ++i)
            if (auto cell = dialog->Rows().Cell(i, 5); cell && cell->text == name) return static_cast<int>(i);
        return -1;
    }
    // The rectangle is in viewport coordinates, so clicks must be sent to list->viewport() and not
    // to the list itself.
    QPoint CellCentre(int row, int column) {
        return list->visualRect(list->model()->index(row, column)).center();
    }
    // Reads the record in the database, not what the dialog displays. The lookup is dereferenced
    // unchecked, so the name must belong to an existing layer.
    const LayerTableRecord& Layer(const std::string& name) {
        return *static_cast<const LayerTableRecord*>(Db().Lookup(Db().LayerId(name).GetHandle()));
    }
    ObjectPtr<LayerTableRecord> Write(const std::string& name) {
        return Db().Open<LayerTableRecord>(Db().LayerId(name), OpenMode::ForWrite);
    }

    CKestDoc doc;
    Hints views;
    std::unique_ptr<CLevelDialog> dialog;
    // Belongs to the dialog; it must not be used once TearDown has reset the dialog.
    QTableView* list = nullptr;
};

} // namespace

TEST_F(LevelDialogTest, ClicksOnCellsToggleAndDoubleClickOnANameMakesItCurrent) {
    // A new database already holds layer "0", hence 4 with the three added by SetUp.
    EXPECT_EQ(dialog->windowTitle(), "4 niveaux - Plan courant : 0");
    EXPECT_EQ(list->model()->columnCount(), 6);
    EXPECT_EQ(list->horizontalHeader()->sectionSize(5), 350);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(Row("BORNE"), 3));
    EXPECT_TRUE(Layer("BORNE").IsLocked());
    // A lock sends 47 alone, while the on/off click below sends 47 and then 9.
    EXPECT_EQ(views.hints, (std::vector<int>{47}));
    views.hints.clear();
    dialog->FillList(); // what hint 47 does: the rows stay
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(Row("MUR"), 1));
    EXPECT_TRUE(Layer("MUR").IsOff());
    EXPECT_EQ(views.hints, (std::vector<int>{47, 9}));

    // A double click elsewhere than on a name changes nothing.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, CellCentre(Row("TALUS"), 4));
    EXPECT_EQ(Db().Clayer(), Db().Layer0Id());
    // Whether a double click counts depends on the column clicked last, so a plain click on the
    // name cell comes first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(Row("TALUS"), 5));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, CellCentre(Row("TALUS"), 5));
    EXPECT_EQ(Db().Clayer(), Db().LayerId("TALUS"));
    EXPECT_EQ(dialog->windowTitle(), "4 niveaux - Plan courant : TALUS");
    EXPECT_EQ(doc.GetCurrentLayer(), doc.FindLayer("TALUS"));
}

// MUR starts frozen and BORNE thawed, so the test tells reversing each row apart from setting them
// all to one state.
TEST_F(LevelDialogTest, ToolbarFreezeReversesEachSelectedRow) {
    Write("MUR")->SetIsFrozen(true);
    auto* selection = list->selectionModel();
    for (const char* name : {"MUR", "BORNE"})
        selection->select(list->model()->index(Row(name), 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    kst::test::PressButton(*dialog, CLevelDialog::kToggleFreeze);
    EXPECT_FALSE(Layer("MUR").IsFrozen());
    EXPECT_TRUE(Layer("BORNE").IsFrozen());
    EXPECT_FALSE(Layer("TALUS").IsFrozen());
    // Two rows changed but there is one pair of hints: the document is told once per button press,
    // not once per row.
    EXPECT_EQ(views.hints, (std::vector<int>{47, 9}));
    // The own edit's fill keeps the selection; the next one rebuilds,
    // without adding columns.
    dialog->FillList();
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 2);
    dialog->FillList();
    EXPECT_EQ(list->model()->columnCount(), 6);
}

TEST_F(LevelDialogTest, FrameKeepsItsSizeAndHidesWhenModeless) {
    const QSize created = dialog->MinimumFrameSize();
    dialog->resize(created.width() / 2, created.height() / 2);
    EXPECT_GE(dialog->width(), created.width());
    EXPECT_GE(dialog->height(), created.height());
    // Measured while the frame is at its minimum width, so widening it to 40 above that minimum
    // must give the list exactly 40 more.
    const int listWidth = list->width();
    dialog->resize(created.width() + 40, created.height() + 30);
    QApplication::processEvents();
    EXPECT_EQ(list->width(), listWidth + 40);
    // In a modeless dialog Cancel ends no modal run: the press gives -1 and the window is merely
    // hidden, ready for the show() that follows.
    EXPECT_EQ(kst::test::PressButton(*dialog, platform::kIdCancel), -1);
    EXPECT_FALSE(dialog->isVisible());
    dialog->show();
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(LevelDialogTest, SelectItemByDataShowsTheLayersOfTheSelection) {
    XEntity onTalus;
    onTalus.m_pLayer = doc.FindLayer("TALUS");
    dialog->hide();
    dialog->SelectItemByData({&onTalus});
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty()) << "a hidden dialog changes nothing";
    dialog->show();
    dialog->SelectItemByData({&onTalus});
    ASSERT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list->selectionModel()->selectedRows().front().row(), Row("TALUS"));
    // An empty selection clears the rows chosen before; each call replaces the list's selection
    // and does not add to it.
    dialog->SelectItemByData({});
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
}

TEST_F(LevelDialogTest, ARecordErasedBehindTheListIsPaintedSortedAndClickedSafely) {
    // Erased directly in the database, so the list still has four rows, one of them without a
    // record.
    Write("BORNE")->Erase();
    list->viewport()->grab(); // paints every cell
    list->sortByColumn(5, Qt::DescendingOrder);
    const int last = list->model()->rowCount() - 1;
    ASSERT_FALSE(dialog->Rows().Cell(static_cast<std::size_t>(last), 3)) << "the vanished record sorts last";
    // The handlers are called directly, without going through the event loop, so the row is still
    // there when they run.
    dialog->OnCellClick(last, 3);
    dialog->OnCellClick(last, 5);
    dialog->OnCellDoubleClick(last);
    EXPECT_TRUE(views.hints.empty());
    EXPECT_EQ(Db().Clayer(), Db().Layer0Id());
    // The refill asked for by the vanished record waits for the event loop; once it has run, the
    // list drops from 4 rows to 3.
    QTest::qWait(10);
    QApplication::processEvents();
    EXPECT_EQ(list->model()->rowCount(), 3) << "the list was filled again";
    EXPECT_EQ(Row("BORNE"), -1);
}

TEST(LevelDialog, DgnLevelsHaveAnEmptyFirstHeader) {
    kst::test::EnsureApplication();
    DgnDatabase db;
    db.AddLevel(4, "Talus");
    CLevelDialog dialog(&db, {});
    ASSERT_TRUE(dialog.Create());
    auto* list = dynamic_cast<QTableView*>(dialog.GetDlgItem(CLevelDialog::kList));
    ASSERT_TRUE(list);
    // One column more than for a DWG drawing: the number sits at 5 and moves the name to 6.
    EXPECT_EQ(list->model()->columnCount(), 7);
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), "");
    EXPECT_EQ(list->model()->headerData(5, Qt::Horizontal).toString(), "N°");
    EXPECT_EQ(dialog.windowTitle(), "2 niveaux - Plan courant : 1:Default");
}

TEST_F(LevelDialogTest, TheDocumentsModalRunSendsHintZeroAfterOk) {
    QTimer::singleShot(0, [] {
        // RunModal blocks, so the press is queued beforehand and runs inside its event loop. The
        // fixture's own dialog is also visible at this point; isModal() keeps it from being
        // picked.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<CLevelDialog*>(w); d && d->isModal() && d->isVisible()) {
                EXPECT_EQ(d->windowTitle(), "4 niveaux - Plan courant : 0");
                kst::test::PressButton(*d, platform::kIdOk);
            }
    });
    views.hints.clear();
    EXPECT_EQ(CLevelDialog::RunModal(doc), platform::kIdOk);
    EXPECT_EQ(views.hints, (std::vector<int>{0}));
}
