/*
 * A table grid over 200 records is driven with real mouse, key, wheel and drag events, and the
 * records, the layout and the document's modified flag are compared afterwards. A dictionary links
 * the column names to the record's fields, which is how the grid reads and writes cells. Layouts
 * live in a container file in the temporary folder, so a second view in the same test starts from
 * what the first one left. Dialogs, menus and message boxes are answered by responders that a test
 * installs and the fixture removes. The view used here notes the searches, look-ups and insertions
 * asked of it.
 */
#include "grids/XResourceFile.h"
#include "grids/XRowArray.h"
#include "grids/ui/KestArrayView.h"
#include "grids/ui/XGridDialogs.h"

#include "document/CKestDoc.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "platform/gui/MultiLineEdit.h"
#include "settings/XDico.h"
#include "tests/common/TempDir.h"
#include "ui/XMessageBox.h"
#include "ui/XPopupMenu.h"

#include "platform/archive/Archive.h"
#include "ui/DialogScaling.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/VexaButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "tests/grids/VectorRows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

struct Shot {
    std::string point;
    double x = 0;
    std::string code;
};

using ShotRows = VectorRows<Shot>;

// A table view as the subsystems write them: its default columns, and a new
// record when asked.
class ShotView : public KestArrayView {
public:
    // The columns are declared before the document and the array are attached. ApplyLayout is
    // needed just when a column was really added; with a stored layout the columns are there
    // already.
    ShotView(XDico* dico, ShotRows& rows, CKestDoc* doc)
        : KestArrayView(519, "GRIDTEST", dico), m_shots(rows) {
        bool added = AddColumn("Point", "POINT", "", "", 80, kColShown | kColSortable);
        // The |= calls AddColumn each time. A short-circuiting || would skip the remaining columns
        // as soon as one had been added.
        added |= AddColumn("X", "X", "", "", 90, kColShown | kColSortable);
        added |= AddColumn("Code", "CODE", "", "", 70, kColShown | kColNotEditable);
        if (added) ApplyLayout();
        SetDocument(doc);
        SetArray(&rows);
    }
    bool SearchIncremental(const std::string& variable, const std::string& text) override {
        searches.push_back("incremental " + variable + " " + text);
        return true;
    }
    bool SearchNext(const std::string& variable, const std::string& text) override {
        searches.push_back("next " + variable + " " + text);
        return true;
    }
    bool SearchPrevious(const std::string& variable, const std::string& text) override {
        searches.push_back("previous " + variable + " " + text);
        return true;
    }
    void OnLookupButton(const std::string& variable) override { lookups.push_back(variable); }
    // The dropped records carry their point names; a table view reads them so.
    bool DropRows(platform::Archive& archive) override {
        // A drag that began in this view is left to the base class, which moves or copies the
        // record itself. The bytes are read when the rows come from elsewhere.
        if (IsDraggingFromHere()) return KestArrayView::DropRows(archive);
        // The layout must match GetDragBytes: a 16-bit count, then one name for each record. The
        // code "D" marks records that arrived by a drop.
        const std::uint16_t n = archive.ReadU16();
        for (std::uint16_t i = 0; i < n; ++i)
            m_shots.items.push_back(std::make_unique<Shot>(Shot{archive.ReadString(), 0, "D"}));
        return true;
    }
    // Writes the one-record form of what DropRows reads, so the count is 1 and just the point's
    // name travels; the other fields are lost in a drop.
    std::string GetDragBytes(int record) override {
        platform::Archive archive;
        archive.WriteU16(1);
        archive.WriteString(m_shots.items[static_cast<std::size_t>(record)]->point);
        return archive.Bytes();
    }
    std::vector<std::string> searches;
    std::vector<std::string> lookups;
    bool InsertRowAt(int index) override {
        // Counted before the refusal, so a test sees that the grid asked even when no record is
        // made.
        ++inserts;
        if (!allowInsert) return false;
        // An index equal to the size is valid and appends, which is what Tab on the last record
        // leads to.
        m_shots.items.insert(m_shots.items.begin() + index, std::make_unique<Shot>());
        return true;
    }
    int inserts = 0;
    bool allowInsert = true;

private:
    // A reference to the fixture's records, which must outlive the view: an edit still open is
    // written to them when the view is destroyed.
    ShotRows& m_shots;
};

// Holds the records, dictionary and document that the views of a test share. Views are made on
// demand, so a test can open several in turn or side by side.
class GridViewTest : public ::testing::Test {
protected:
    GridViewTest() {
        // Set before the dictionary and any view, because a view looks for its stored layout while
        // it is being built.
        XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
        dico.AddCategory("GRIDTEST", &prototype);
        dico.AddString("POINT", &Shot::point, 0);
        dico.AddDouble("X", &Shot::x);
        dico.AddString("CODE", &Shot::code, 0);
        for (int i = 0; i < 200; ++i)
            rows.items.push_back(std::make_unique<Shot>(Shot{"P" + std::to_string(i), 1000.0 + i, "C"}));
    }
    // The responders capture locals of the test bodies by reference, so none may stay installed
    // once a test has ended.
    ~GridViewTest() override {
        XModalDialog::SetResponder(nullptr);
        XPopupMenu::SetResponder(nullptr);
        SetXMessageBoxResponder(nullptr);
    }
    // The view is sized, shown and its events processed before it is returned, so that cells have
    // their final rectangles when a test clicks on them.
    std::unique_ptr<ShotView> MakeView() {
        auto view = std::make_unique<ShotView>(&dico, rows, &doc);
        view->resize(640, 480);
        view->show();
        QApplication::processEvents();
        return view;
    }
    // Gives a point in the first pane, in the view's own coordinates. The row is a visible row and
    // not a record number, so the two differ once the grid has scrolled.
    QPoint CellCentre(ShotView& view, int column, int row) {
        XGridRect r;
        view.GetCellRect(0, column, row, &r, true);
        return view.ToQRect(r).center();
    }
    // The events are processed after the key, so that whatever it has posted is done before the
    // test looks at the result.
    void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(w, key, m);
        QApplication::processEvents();
    }

    kst::test::TempDir dir;
    XDico dico;
    Shot prototype;
    ShotRows rows;
    CKestDoc doc;
};

TEST_F(GridViewTest, TabWalksTheEditableCellsAndAsksForARecordAtTheEnd) {
    auto view = MakeView();
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, CellCentre(*view, 1, 0));
    ASSERT_NE(view->Editor(), nullptr);
    EXPECT_EQ(view->EditColumn(), 1);
    Key(view->Editor(), Qt::Key_Tab); // the code column is not editable: next record's point
    EXPECT_EQ(view->EditColumn(), 0);
    EXPECT_EQ(view->EditRecord(), 1);
    Key(view->Editor(), Qt::Key_Backtab);
    EXPECT_EQ(view->EditColumn(), 1);
    EXPECT_EQ(view->EditRecord(), 0);

    // The last editable cell of the last record asks the view for a new record.
    view->OnVScroll(0, kScrollBottom, 0);
    // After scrolling to the bottom the last record stands in the first row, so row 0 is record
    // 199.
    view->ClickCell(0, 1, 0, 0, nullptr);
    ASSERT_EQ(view->EditRecord(), 199);
    Key(view->Editor(), Qt::Key_Tab);
    EXPECT_EQ(view->inserts, 1);
    EXPECT_EQ(rows.items.size(), 201u);
    ASSERT_NE(view->Editor(), nullptr);
    // The insertion succeeded, so the edit goes on at the first editable column of the new record
    // instead of ending.
    EXPECT_EQ(view->EditRecord(), 200);
    EXPECT_EQ(view->EditColumn(), 0);
}

// Follows three ways of ending an edit: text that is no number, a valid number, and the
// destruction of the view.
TEST_F(GridViewTest, EditsAreWrittenBackAndRefusedTextChangesNothing) {
    auto view = MakeView();
    view->ClickCell(0, 1, 2, 0, nullptr);
    ASSERT_NE(view->Editor(), nullptr);
    // Compares the first four characters, which leaves the number of decimals shown out of the
    // check.
    EXPECT_EQ(view->Editor()->text().toStdString().substr(0, 4), "1002");
    const int beeps = platform::BeepCount();
    QTest::keyClicks(view->Editor(), "abc");
    Key(view->Editor(), Qt::Key_Escape);
    EXPECT_EQ(view->Editor(), nullptr);
    // No part of the typed text reaches the number: X stays at 1002, the document stays
    // unmodified, and there is at least one beep.
    EXPECT_EQ(rows.items[2]->x, 1002.0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_GT(platform::BeepCount(), beeps);

    view->ClickCell(0, 1, 2, 0, nullptr);
    view->Editor()->selectAll();
    QTest::keyClicks(view->Editor(), "12.5");
    Key(view->Editor(), Qt::Key_Return);
    EXPECT_EQ(rows.items[2]->x, 12.5);
    EXPECT_TRUE(doc.IsModified());

    // An edit still open when the grid goes is kept.
    view->ClickCell(0, 0, 3, 0, nullptr);
    view->Editor()->selectAll();
    QTest::keyClicks(view->Editor(), "NEW");
    // Destroying the view commits the open editor, which is why the records and the document must
    // still exist at this point.
    view.reset();
    EXPECT_EQ(rows.items[3]->point, "NEW");
}

TEST_F(GridViewTest, EscapeEndsTheEditAndLeavesTheViewOpen) {
    QMdiArea area;
    area.resize(800, 600);
    // A plain pointer, since the subwindow made below becomes the widget's parent and deletes it
    // with the area.
    auto* view = new ShotView(&dico, rows, &doc);
    QMdiSubWindow* frame = area.addSubWindow(view);
    // Keeps the frame alive if it is closed, so that a wrong close shows up as a hidden window and
    // not as a dangling pointer.
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    area.show();
    frame->show();
    QApplication::processEvents();
    view->ClickCell(0, 0, 0, 0, nullptr);
    ASSERT_NE(view->Editor(), nullptr);
    Key(view->Editor(), Qt::Key_Escape);
    EXPECT_EQ(view->Editor(), nullptr);
    EXPECT_TRUE(frame->isVisible());
    // The first Escape went to the editor. This one reaches the grid with no edit open, where the
    // window around it could take it as a request to close.
    Key(view, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(frame->isVisible()) << "Escape on the grid closed its view";
    EXPECT_EQ(area.subWindowList().size(), 1);
}

TEST_F(GridViewTest, ScrollingMarkingAndDeletingRows) {
    auto view = MakeView();
    view->OnVScroll(0, kScrollThumbPosition, 50);
    EXPECT_EQ(view->Rows().GetFirstRecord(0), 100);
    view->OnVScroll(0, kScrollTop, 0);

    // A wheel notch moves one record; at the start it beeps.
    view->OnWheel(-120);
    EXPECT_EQ(view->Rows().GetFirstRecord(0), 1);
    view->OnWheel(120);
    EXPECT_EQ(view->Rows().GetFirstRecord(0), 0);
    const int beeps = platform::BeepCount();
    view->OnWheel(120);
    EXPECT_EQ(platform::BeepCount(), beeps + 1);

    // Marks by clicks on the code column, which takes no editor.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, CellCentre(*view, 2, 2));
    // Ctrl adds single rows to the selection, so the marks need not be next to each other.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ControlModifier, CellCentre(*view, 2, 5));
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ControlModifier, CellCentre(*view, 2, 7));
    EXPECT_EQ(view->Rows().Marks().size(), 3u);
    std::string asked;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        asked = box.Text();
        return 1;
    });
    Key(view.get(), Qt::Key_Delete);
    EXPECT_EQ(asked, "Voulez-vous supprimer la sélection courante?");
    ASSERT_EQ(rows.items.size(), 197u);
    // Without P2, P5 and P7 the list runs P0, P1, P3, P4, P6, P8: this shows that each deletion
    // hit the record that was marked and not a neighbour moved into its place.
    EXPECT_EQ(rows.items[2]->point, "P3");
    EXPECT_EQ(rows.items[4]->point, "P6");
    EXPECT_EQ(rows.items[5]->point, "P8");
    EXPECT_TRUE(doc.IsModified());

    // Cancel keeps everything.
    SetXMessageBoxResponder([](XMessageBoxDialog&) { return 2; });
    // The argument asks for the confirmation; the answer 2 leaves the records as they are.
    view->DeleteSelection(true);
    EXPECT_EQ(rows.items.size(), 197u);

    // A Shift-click five rows below marks six.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, CellCentre(*view, 2, 1));
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(*view, 2, 6));
    EXPECT_EQ(view->Rows().Marks().size(), 6u);
}

// Drags the split and a column border with direct calls of the mouse handlers, which lets the
// release lie far outside the window.
TEST_F(GridViewTest, SplitsAndWidthsAreDraggedWithinTheirLimits) {
    auto view = MakeView();
    EXPECT_EQ(view->ScrollBar(101), nullptr);
    // The left edge of the grid is the handle from which a new split is pulled.
    view->LeftButtonDown({1, 100}, Qt::NoModifier);
    EXPECT_TRUE(view->IsTracking());
    view->TrackMouse({300, 100});
    view->LeftButtonUp({300, 100}, Qt::NoModifier);
    EXPECT_FALSE(view->IsTracking());
    // The release at 300 gives 304, the same offset the geometry applies by itself.
    EXPECT_EQ(view->m_xs, 304);
    EXPECT_TRUE(view->PaneExists(1));
    // The second pane has its own scroll bar, number 101, which comes and goes with the split.
    EXPECT_NE(view->ScrollBar(101), nullptr);
    // The split at 304 is taken again 2 pixels to its left.
    view->LeftButtonDown({302, 100}, Qt::NoModifier);
    view->LeftButtonUp({2, 100}, Qt::NoModifier); // back before the first column: no split
    EXPECT_EQ(view->m_xs, 0);
    EXPECT_EQ(view->ScrollBar(101), nullptr);

    // The Point column's border, dragged far right, stops at 1000 pixels.
    const XGridPoint origin = view->GetCellOrigin(0, 0, -1);
    const int border = origin.x + view->GetColumnWidth(0);
    // The border is grabbed one pixel before its line, still inside the column's own width.
    view->LeftButtonDown({border - 1, 5}, Qt::NoModifier);
    view->LeftButtonUp({border + 5000, 5}, Qt::NoModifier);
    EXPECT_EQ(view->GetColumnWidth(0), 1000);
    view->SetColumnWidth(0, 100);
    view->LeftButtonDown({origin.x + 99, 5}, Qt::NoModifier);
    view->LeftButtonUp({origin.x + 2, 5}, Qt::NoModifier);
    // Released 2 pixels into the column, it keeps the minimum of 10, so the border can still be
    // grabbed again.
    EXPECT_EQ(view->GetColumnWidth(0), 10);
}

// Answers the title's menu with hide, then with insert, and at last checks that a layout flag
// shuts the menu off.
TEST_F(GridViewTest, TheColumnMenuFollowsTheLayoutFlags) {
    auto view = MakeView();
    std::vector<int> offered;
    int shown = 0;
    XPopupMenu::SetResponder([&](const XPopupMenu& menu) {
        ++shown;
        offered.clear();
        for (const auto& item : menu.Items())
            offered.push_back(item.command);
        return 101; // hide
    });
    // Takes the horizontal place from a cell and sets y to 5, which lies in the title row above
    // it.
    const QPoint title(CellCentre(*view, 1, 0).x(), 5);
    QTest::mouseClick(view.get(), Qt::RightButton, {}, title);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(offered, (std::vector<int>{1, 3, 0, 101, 102, 0, 104, 0, 105, 106}));
    EXPECT_EQ(view->ViewColumnCount(), 2); // X hidden

    // The hidden column is offered by "&Insérer..." and comes back where asked.
    std::vector<std::string> listed;
    // The dialog lists the columns that are in the layout but hidden. The responder notes them and
    // presses OK with the dialog's own choice.
    XModalDialog::SetResponder([&](XModalDialog& d) {
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(100));
        for (int i = 0; list && i < list->count(); ++i)
            listed.push_back(list->item(i)->text().toStdString());
        d.Press(1);
        return d.Result();
    });
    // Chooses the insertion if the menu offers it; 0 stands for no choice.
    XPopupMenu::SetResponder([&](const XPopupMenu& menu) { return menu.HasCommand(100) ? 100 : 0; });
    QTest::mouseClick(view.get(), Qt::RightButton, {}, QPoint(CellCentre(*view, 0, 0).x(), 5));
    EXPECT_EQ(listed, std::vector<std::string>{"X"});
    EXPECT_EQ(view->ViewColumnCount(), 3);
    // Asked for on the title of column 0, the column comes back there and not at its former place
    // 1.
    EXPECT_EQ(view->GetColumnTitle(0), "X");

    // Configuration forbidden: no menu outside maintainer mode.
    view->Layout()->m_nFlags |= kHdrConfigForbidden;
    shown = 0;
    // The comma expression counts the call and then answers 0.
    XPopupMenu::SetResponder([&](const XPopupMenu&) { return ++shown, 0; });
    QTest::mouseClick(view.get(), Qt::RightButton, {}, title);
    EXPECT_EQ(shown, 0);
}

TEST_F(GridViewTest, SortingThroughTheDialogAndTheRecordCount) {
    auto view = MakeView();
    // Two codes that sort before the 198 records with "C", given in the wrong order, so the sort
    // has to swap them.
    rows.items[0]->code = "B";
    rows.items[1]->code = "A";
    XModalDialog::SetResponder([](XModalDialog& d) {
        d.Press(1); // new sort, ascending
        return d.Result();
    });
    view->OnColumnMenuCommand(1, "CODE");
    EXPECT_EQ(view->m_strSort, "CODE");
    EXPECT_EQ(rows.items[0]->point, "P1"); // "A"
    EXPECT_EQ(rows.items[1]->point, "P0"); // "B"
    EXPECT_EQ(rows.items[2]->point, "P2"); // the "C" ones keep their order
    EXPECT_EQ(rows.items[199]->point, "P199");

    std::string told;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        told = box.Text();
        return 1;
    });
    view->OnCommand(6856, nullptr);
    EXPECT_EQ(told, "Nombre d'enregistrements:  200");
}

// Opens three views in turn on the same container: one changes the layout, one reads it back, and
// one meets an entry overwritten with bytes that are no layout.
TEST_F(GridViewTest, ALayoutKeepsItsColumnsAcrossRunsAndADamagedOneIsRefused) {
    {
        auto view = MakeView();
        view->SetColumnWidth(0, 150);
        // X moves to the front, so the Point column with its width of 150 is found at index 1 by
        // the next view. The block ends here so that the first view is gone before the second one
        // reads.
        view->MoveColumn(1, 0);
    }
    {
        auto view = MakeView();
        EXPECT_EQ(view->GetColumnTitle(0), "X");
        EXPECT_EQ(view->GetColumnWidth(1), 150);
    }
    {
        XResourceFile file((dir / "kestrane.rsc").string());
        // The entry has the same name and type as the real layout, so the next view takes it for
        // its own.
        ASSERT_TRUE(file.CreateEntry("GRIDTEST", kLayoutEntryType, "WorkSheetRsc"));
        file.Write("\x02\x00garbage", 9);
        ASSERT_TRUE(file.Close());
    }
    std::string told;
    // Installed before the view is made, because the layout is read during construction.
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        told = box.Text();
        return 1;
    });
    auto view = MakeView();
    QApplication::processEvents();
    EXPECT_NE(told.find("refusée"), std::string::npos) << told;
    // The refused entry gives nothing at all, not even the order saved earlier: the view starts
    // again from its own declarations, with Point first.
    EXPECT_EQ(view->ViewColumnCount(), 3); // the view's default columns
    EXPECT_EQ(view->GetColumnTitle(0), "Point");
    QImage shot = view->grab().toImage();
    shot.save(QString(KST_TEST_OUTPUT) + "/grid.png");
}

// The responder works inside the open dialog; the layout is compared after OK. Record 0 of the
// layout is the row titles, so column n of the declarations is record n + 1.
TEST_F(GridViewTest, TheConfigurationDialogEditsEveryRecordAndTheHeader) {
    auto view = MakeView();
    const int beeps = platform::BeepCount();
    XModalDialog::SetResponder([&](XModalDialog& d) {
        auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(100));
        auto* title = qobject_cast<QLineEdit*>(d.GetDlgItem(101));
        EXPECT_EQ(d.TemplateId(), 374);
        EXPECT_EQ(combo->count(), 4); // the row-title record and the three columns
        EXPECT_EQ(combo->currentText(), "LineTitles");
        // The X column: a new title, sorting off, searching on.
        combo->setCurrentIndex(2);
        // The notification is sent by hand after the index is set, so that the dialog loads the
        // fields of the chosen record.
        d.OnCommand(platform::MakeCommand(100, platform::kNotifySelChange), combo);
        EXPECT_EQ(title->text(), "X");
        EXPECT_TRUE(qobject_cast<QCheckBox*>(d.GetDlgItem(211))->isChecked());
        title->setText("Abscisse");
        // A click toggles the box, so sorting goes off and, below, searching goes on. That is why
        // the flags at the end hold shown and searchable but not sortable.
        qobject_cast<QCheckBox*>(d.GetDlgItem(211))->click();
        qobject_cast<QCheckBox*>(d.GetDlgItem(206))->click();
        qobject_cast<QLineEdit*>(d.GetDlgItem(102))->setText("140");
        qobject_cast<QLineEdit*>(d.GetDlgItem(104))->setText("999.99");
        // A new variable is added hidden; one already there is refused.
        combo->setEditText("ELEV");
        d.Press(1000);
        EXPECT_EQ(combo->currentText(), "ELEV");
        EXPECT_EQ(combo->count(), 5);
        // CODE is in the layout already, so the count stays at 5 and the first of the two expected
        // beeps is heard.
        combo->setEditText("CODE");
        d.Press(1000);
        EXPECT_EQ(combo->count(), 5);
        // The code column goes; the row-title record cannot.
        combo->setCurrentIndex(3);
        d.OnCommand(platform::MakeCommand(100, platform::kNotifySelChange), combo);
        d.Press(1001);
        EXPECT_EQ(combo->count(), 4);
        // After the removal the dialog returns to record 0. Pressing the same key again therefore
        // aims at the row titles, which gives the second beep.
        EXPECT_EQ(combo->currentIndex(), 0);
        d.Press(1001);
        EXPECT_EQ(combo->count(), 4);
        qobject_cast<QCheckBox*>(d.GetDlgItem(304))->click();
        d.Press(1);
        return d.Result();
    });
    view->RunColumnMenuCommand(103, 1, 0, 0);
    EXPECT_EQ(platform::BeepCount(), beeps + 2);
    XWorkSheetRsc& layout = *view->Layout();
    ASSERT_EQ(layout.GetColumnCount(), 4u);
    EXPECT_EQ(layout.Column(2).title, "Abscisse");
    EXPECT_EQ(layout.Column(2).width, 140);
    EXPECT_EQ(layout.Column(2).picture, "999.99");
    EXPECT_EQ(layout.Column(2).flags, kColShown | kColSearchable);
    EXPECT_EQ(layout.Column(3).variable, "ELEV");
    EXPECT_FALSE(layout.Column(3).flags & kColShown);
    EXPECT_EQ(layout.FindColumn("CODE"), -1);
    EXPECT_TRUE(layout.m_nFlags & kHdrConfigForbidden);
    // The layout has four records, but the view shows Point and Abscisse: the row titles are no
    // column, and ELEV came in hidden.
    EXPECT_EQ(view->ViewColumnCount(), 2);
    EXPECT_EQ(view->GetColumnTitle(1), "Abscisse");
    EXPECT_TRUE(view->IsColumnSearchable(1));
}

// Covers what a column's picture and look-up flags change in the editor. The layout is altered
// directly after the view is made, since the editor reads it when a cell is opened.
TEST_F(GridViewTest, TheEditorTakesTheColumnsMaskAndItsLookupButton) {
    auto view = MakeView();
    // The point column takes two letters, made capitals.
    view->Layout()->Column(1).picture = "UU";
    view->ClickCell(0, 0, 4, 0, nullptr);
    ASSERT_NE(view->Editor(), nullptr);
    EXPECT_EQ(view->LookupButton(), nullptr);
    // The value was "P4": the digit does not fit a letter's place, so that place is shown empty as
    // "_".
    EXPECT_EQ(view->Editor()->text(), "P_"); // the mask keeps only letters
    view->Editor()->selectAll();
    const int beeps = platform::BeepCount();
    QTest::keyClicks(view->Editor(), "a1b"); // no digit in a letter's place
    // Of the three keys the "1" is refused with one beep and does not use up a place, so "b" still
    // lands in the second one.
    EXPECT_EQ(view->Editor()->text(), "AB");
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    Key(view->Editor(), Qt::Key_Return);
    EXPECT_EQ(rows.items[4]->point, "AB");
    EXPECT_TRUE(doc.IsModified());
    view->EndEdit(-1, -1, -1);

    // A look-up column gets the ">" button at the cell's right end.
    view->Layout()->Column(2).flags |= kColLookup;
    view->ClickCell(0, 1, 1, 0, nullptr);
    ASSERT_NE(view->LookupButton(), nullptr);
    EXPECT_EQ(view->LookupButton()->text(), ">");
    EXPECT_EQ(platform::ControlId(view->LookupButton()), 501);
    EXPECT_EQ(view->LookupButton()->width(), 10);
    // The editor is narrowed to make room: the 10-pixel button starts just after its right edge
    // instead of covering the text.
    EXPECT_EQ(view->LookupButton()->x(), view->Editor()->geometry().right() + 1);
    EXPECT_FALSE(view->Editor()->isReadOnly());
    view->LookupButton()->click();
    // The view is told the variable of the column and not its title or number.
    EXPECT_EQ(view->lookups, std::vector<std::string>{"X"});
    view->EndEdit(-1, -1, -1);
    EXPECT_EQ(view->LookupButton(), nullptr);

    // A look-up-only column is chosen through the button, never typed.
    view->Layout()->Column(2).flags = (view->Layout()->Column(2).flags & ~kColLookup) | kColLookupOnly;
    view->ClickCell(0, 1, 1, 0, nullptr);
    ASSERT_NE(view->LookupButton(), nullptr);
    // One flag has replaced the other: the button is there in both cases, but now the text can no
    // longer be typed.
    EXPECT_TRUE(view->Editor()->isReadOnly());
}

// A column flagged as multi-line opens a different editor. At a given moment one of Editor() and
// MultiLineEditor() is null, and EditorWidget() gives whichever is open.
TEST_F(GridViewTest, AMultiLineCellWalksItsLinesAndBreaksThemWithCtrlEnter) {
    auto view = MakeView();
    view->Layout()->Column(1).flags |= kColMultiline; // the point column
    view->ClickCell(0, 0, 3, 0, nullptr);
    platform::MultiLineEdit* edit = view->MultiLineEditor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(view->Editor(), nullptr);
    EXPECT_EQ(view->EditorWidget(), edit);
    EXPECT_EQ(platform::ControlId(edit), 500);
    EXPECT_EQ(edit->height(), 100);
    EXPECT_EQ(edit->toPlainText(), "P3");

    // The cell's text is selected when the edit opens, so typing replaces "P3" instead of adding
    // to it.
    QTest::keyClicks(edit, "ab");
    Key(edit, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(edit, "cd");
    EXPECT_EQ(edit->toPlainText(), "ab\ncd");
    Key(edit, Qt::Key_Up); // to the first line, still in the cell
    EXPECT_EQ(view->EditRecord(), 3);
    EXPECT_EQ(edit->textCursor().blockNumber(), 0);
    Key(edit, Qt::Key_Up); // from the first line to the record above
    EXPECT_EQ(view->EditRecord(), 2);
    // The editor works with "\n" while the record keeps "\r\n"; the conversion happens as the edit
    // is written back.
    EXPECT_EQ(rows.items[3]->point, "ab\r\ncd"); // the line break as the files keep it
    EXPECT_TRUE(doc.IsModified());

    // Back on the two lines: Up walks them, Down leaves from the last.
    doc.SetModifiedFlag(false);
    Key(view->MultiLineEditor(), Qt::Key_Down);
    ASSERT_EQ(view->EditRecord(), 3);
    // Fetched again because the earlier pointer belonged to an edit that ended when the cursor
    // left the record.
    edit = view->MultiLineEditor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toPlainText(), "ab\ncd");
    Key(edit, Qt::Key_Up);
    Key(edit, Qt::Key_Down);
    EXPECT_EQ(view->EditRecord(), 3);
    Key(edit, Qt::Key_Down);
    EXPECT_EQ(view->EditRecord(), 4);
    EXPECT_EQ(rows.items[3]->point, "ab\r\ncd");
    // Reading "\r\n" into the editor and comparing it on the way out must come to no change.
    // Otherwise merely walking through such a cell would mark the document as modified.
    EXPECT_FALSE(doc.IsModified()); // shown and left untouched: nothing written

    // Enter without Ctrl still moves on through the row.
    Key(view->MultiLineEditor(), Qt::Key_Return);
    // The X column is not multi-line, so the move from the Point column also changes the kind of
    // editor.
    EXPECT_EQ(view->EditColumn(), 1);
    EXPECT_EQ(view->MultiLineEditor(), nullptr);
    ASSERT_NE(view->Editor(), nullptr);
    view->EndEdit(-1, -1, -1);

    // A line wrapped at the editor's width counts as several.
    rows.items[6]->point = "un texte assez long pour passer sur plusieurs lignes";
    view->ClickCell(0, 0, 6, 0, nullptr);
    ASSERT_NE(view->MultiLineEditor(), nullptr);
    // The text has no line break of its own. Up stays in the cell because the caret moves by
    // displayed lines, and it would leave for record 5 if paragraphs were counted.
    Key(view->MultiLineEditor(), Qt::Key_Up);
    EXPECT_EQ(view->EditRecord(), 6);
    view->EndEdit(-1, -1, -1);
    EXPECT_EQ(rows.items[6]->point, "un texte assez long pour passer sur plusieurs lignes");
    EXPECT_FALSE(doc.IsModified());

    // A click puts the caret where it landed instead of selecting the text.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, CellCentre(*view, 0, 7));
    ASSERT_NE(view->MultiLineEditor(), nullptr);
    EXPECT_EQ(view->EditRecord(), 7);
    EXPECT_FALSE(view->MultiLineEditor()->textCursor().hasSelection());
    EXPECT_EQ(view->focusWidget(), view->MultiLineEditor());
}

// Combines the multi-line flag with a numeric column, an input mask and a look-up-only column,
// none of which may let a text through that the one-line editor would refuse.
TEST_F(GridViewTest, AMultiLineCellKeepsRefusalsMasksAndReadOnlyLookups) {
    auto view = MakeView();
    // A refused multi-line text keeps the old value and the document unmodified.
    view->Layout()->Column(2).flags |= kColMultiline; // the abscissa column
    view->ClickCell(0, 1, 2, 0, nullptr);
    ASSERT_NE(view->MultiLineEditor(), nullptr);
    const int beeps = platform::BeepCount();
    QTest::keyClicks(view->MultiLineEditor(), "abc");
    Key(view->MultiLineEditor(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(view->MultiLineEditor(), "12");
    Key(view->MultiLineEditor(), Qt::Key_Escape);
    EXPECT_EQ(view->EditorWidget(), nullptr);
    // The text "abc", a line break and "12" is no number as a whole, and the digits on the second
    // line are not taken alone.
    EXPECT_EQ(rows.items[2]->x, 1002.0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_GT(platform::BeepCount(), beeps);

    // A column with an input mask keeps the one-line editor the mask needs.
    view->Layout()->Column(1).flags |= kColMultiline;
    view->Layout()->Column(1).picture = "UU";
    view->ClickCell(0, 0, 4, 0, nullptr);
    EXPECT_EQ(view->MultiLineEditor(), nullptr);
    ASSERT_NE(view->Editor(), nullptr);
    EXPECT_EQ(view->Editor()->text(), "P_");
    // The mask wins over the multi-line flag, so the editor also has the height of a row and not
    // the 100 pixels of the larger one.
    EXPECT_EQ(view->Editor()->height(), view->GetRowHeight(0));
    view->EndEdit(-1, -1, -1);

    // A look-up-only multi-line column is read-only: Ctrl+Enter adds nothing.
    view->Layout()->Column(1).picture.clear();
    view->Layout()->Column(1).flags |= kColLookupOnly;
    rows.items[5]->point = "a\r\nb";
    view->ClickCell(0, 0, 5, 0, nullptr);
    ASSERT_NE(view->MultiLineEditor(), nullptr);
    ASSERT_NE(view->LookupButton(), nullptr);
    EXPECT_TRUE(view->MultiLineEditor()->isReadOnly());
    // Shown with "\n", while the check at the end finds "\r\n" still in the record, since nothing
    // was written back.
    EXPECT_EQ(view->MultiLineEditor()->toPlainText(), "a\nb");
    EXPECT_EQ(view->LookupButton()->x(), view->MultiLineEditor()->geometry().right() + 1);
    Key(view->MultiLineEditor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(view->MultiLineEditor()->toPlainText(), "a\nb");
    view->EndEdit(-1, -1, -1);
    EXPECT_EQ(rows.items[5]->point, "a\r\nb");
    EXPECT_FALSE(doc.IsModified());
}

// A search field opens in the title and not in a cell, so its text goes to the view's search
// methods and must not end up in a record.
TEST_F(GridViewTest, ASearchableTitleOpensASearchField) {
    auto view = MakeView();
    view->Layout()->Column(1).flags |= kColSearchable;
    view->Layout()->Column(2).flags |= kColSearchable | kColSearchInText;
    const XGridPoint origin = view->GetCellOrigin(0, 0, -1);
    // The square that starts a search lies at the left end of the title; 3 pixels in is a hit,
    // while 60 pixels in, further down, is not.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(origin.x + 3, 5));
    ASSERT_NE(view->Editor(), nullptr);
    EXPECT_EQ(view->GetEditMode(), 1);
    // Each typed character searches again with the text so far, so "P1" gives two incremental
    // searches.
    QTest::keyClicks(view->Editor(), "P1");
    Key(view->Editor(), Qt::Key_Return);
    Key(view->Editor(), Qt::Key_Return, Qt::ShiftModifier);
    Key(view->Editor(), Qt::Key_Up);
    EXPECT_EQ(view->searches,
              (std::vector<std::string>{"incremental POINT P", "incremental POINT P1", "next POINT P1",
                                        "previous POINT P1", "previous POINT P1"}));
    Key(view->Editor(), Qt::Key_Escape);
    EXPECT_EQ(view->Editor(), nullptr);
    EXPECT_EQ(view->GetEditMode(), 0);
    EXPECT_EQ(rows.items[0]->point, "P0"); // a search writes nothing
    EXPECT_FALSE(doc.IsModified());

    // Away from the square the title still moves its column; searching
    // inside the text is the second mode.
    const XGridPoint x = view->GetCellOrigin(0, 1, -1);
    view->LeftButtonDown({x.x + 3, 5}, Qt::NoModifier);
    EXPECT_EQ(view->GetEditMode(), 2);
    // Clicking on no cell closes the search field, so the next press on the title is not taken by
    // it.
    view->ClickCell(-1, -1, -1, 0, nullptr);
    view->LeftButtonDown({x.x + 60, 5}, Qt::NoModifier);
    EXPECT_EQ(view->Editor(), nullptr);
    EXPECT_TRUE(view->IsTracking());
    view->LeftButtonUp({x.x + 60, 5}, Qt::NoModifier);
}

// Follows one set of bytes through drags from outside, from the same grid and from another grid.
// Where a drag comes from decides between refusal, move and copy.
TEST_F(GridViewTest, RowsAreDroppedOnlyFromThisProgramsDrags) {
    auto view = MakeView();
    view->SetClipboardFormat("application/x-kestrane-visee");
    const QPoint row5 = CellCentre(*view, 2, 5);
    const auto over = [&](const QMimeData* data, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // Qt hands a drag's moves to the widget that took its entry.
        QDragEnterEvent event(row5, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, m);
        QApplication::sendEvent(view.get(), &event);
        // An event that nobody accepts still carries a drop action, so the acceptance is looked at
        // first.
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    };
    // The same bytes from another program are refused.
    std::unique_ptr<QMimeData> foreign(new QMimeData);
    // MakeDragData hands the object to its caller, hence the smart pointer. The data is made for
    // record 1.
    std::unique_ptr<QMimeData> ours(view->MakeDragData(1));
    foreign->setData("application/x-kestrane-visee", ours->data("application/x-kestrane-visee"));
    EXPECT_EQ(over(foreign.get()), Qt::IgnoreAction);
    EXPECT_FALSE(view->Drop(foreign.get(), row5, {}));
    // The title row is no place to drop on, even for the program's own data.
    EXPECT_EQ(view->DropActionAt(ours.get(), QPoint(CellCentre(*view, 0, 0).x(), 5), {}), Qt::IgnoreAction);

    // Within the grid a drag moves the record (copies with Ctrl).
    view->BeginRowDrag(2);
    EXPECT_EQ(over(ours.get()), Qt::MoveAction);
    EXPECT_EQ(over(ours.get(), Qt::ControlModifier), Qt::CopyAction);
    // The record moved is the 2 given to BeginRowDrag, not the record 1 in the bytes. It is put
    // before row 5: P3 and P4 move up by one, and P2 lands at index 4 while P5 stays.
    EXPECT_TRUE(view->Drop(ours.get(), row5, {}));
    // Ends the local drag, so that the drop from the other grid is read from the archive instead
    // of being taken for a move.
    view->EndRowDrag();
    EXPECT_EQ(rows.items[2]->point, "P3");
    EXPECT_EQ(rows.items[4]->point, "P2");
    EXPECT_EQ(rows.items[5]->point, "P5");
    EXPECT_TRUE(doc.IsModified());

    // From another grid of the program it is a copy read from the archive.
    auto other = MakeView();
    other->SetClipboardFormat("application/x-kestrane-visee");
    std::unique_ptr<QMimeData> copy(other->MakeDragData(0));
    EXPECT_EQ(over(copy.get()), Qt::CopyAction);
    EXPECT_TRUE(view->Drop(copy.get(), row5, {}));
    ASSERT_EQ(rows.items.size(), 201u);
    // DropRows of this view appends what it reads, so the copy is record 200 and not at the row
    // under the pointer.
    EXPECT_EQ(rows.items[200]->point, "P0");

    // Damaged bytes are refused with a message and change nothing.
    std::string told;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        told = box.Text();
        return 1;
    });
    // Just the bytes are replaced. The data still counts as one of the program's own, so it is the
    // reading that fails and not the check of its source.
    copy->setData("application/x-kestrane-visee", QByteArray("\x05\x00\xff", 3));
    EXPECT_FALSE(view->Drop(copy.get(), row5, {}));
    EXPECT_NE(told.find("illisibles"), std::string::npos) << told;
    EXPECT_EQ(rows.items.size(), 201u);
}

// The two buttons stand in for the Shift and Ctrl keys. They exist in a view that was built while
// the large layout was on.
TEST_F(GridViewTest, TouchButtonsAndPanGestures) {
    // Both buttons of 48 with a gap of 9 take 105 pixels, centred in 640: (640 - 105) / 2 gives
    // 267, and the second starts at 267 + 57 = 324.
    EXPECT_EQ(KestArrayView::StickyButtonRect(965, 640, 480, 48), QRect(267, 403, 48, 48));
    EXPECT_EQ(KestArrayView::StickyButtonRect(967, 640, 480, 48), QRect(324, 403, 48, 48));
    {
        auto plain = MakeView();
        EXPECT_EQ(plain->StickyButton(965), nullptr);
    }
    // The buttons' pictures come from the program's picture cache.
    const std::filesystem::path program = dir / "kestrane";
    std::ofstream(program.string()) << "x";
    // The cache folder and the program file are set before the view is made, so that its buttons
    // can find their pictures.
    BitmapRegistry::setCacheFolder((dir / "cache").string());
    BitmapRegistry::getInstance()->setProgramFile(program.string());
    SetLargeFontLayout(true);
    auto view = MakeView();
    // Switched back as soon as the view is built, so the setting does not reach views made later;
    // this view keeps its buttons.
    SetLargeFontLayout(false);
    VexaButton* shift = view->StickyButton(965);
    ASSERT_NE(shift, nullptr);
    ASSERT_NE(view->StickyButton(967), nullptr);
    EXPECT_EQ(shift->geometry(), KestArrayView::StickyButtonRect(965, view->width(), view->height(), 48));
    EXPECT_EQ(shift->BaseId(), 965u);
    EXPECT_TRUE(shift->HasPicture());
    QTest::mouseClick(shift, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(view->m_bStickyShift);
    // The picture number drops by one while the button is on, from 965 to 964 and likewise from
    // 967 to 966.
    EXPECT_EQ(shift->BaseId(), 964u);
    EXPECT_TRUE(shift->HasPicture());
    shift->grab().save(QString(KST_TEST_OUTPUT) + "/sticky-shift-on.png");
    // The sticky Shift marks a range with plain clicks.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, CellCentre(*view, 2, 1));
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, CellCentre(*view, 2, 4));
    // Shift stays on between the clicks, so the second one marks rows 1 to 4 although no key is
    // held.
    EXPECT_EQ(view->Rows().Marks().size(), 4u);
    // The command has the same effect as a click on the button, including the change of its
    // picture.
    view->OnCommand(967, nullptr);
    EXPECT_TRUE(view->m_bStickyCtrl);
    EXPECT_EQ(view->StickyButton(967)->BaseId(), 966u);

    // Sideways the pan moves the columns, up and down the rows under the fingers.
    view->OnGesturePan(CellCentre(*view, 0, 3), CellCentre(*view, 0, 3) + QPoint(40, 2), true);
    // With 40 pixels across and 2 down the pan counts as sideways, and the first visible column
    // goes from 0 to 1.
    EXPECT_EQ(view->m_firstColumn[0], 1);
    view->OnGesturePan(CellCentre(*view, 1, 3) + QPoint(40, 0), CellCentre(*view, 1, 3), false);
    EXPECT_EQ(view->m_firstColumn[0], 0);
    view->OnGesturePan(CellCentre(*view, 0, 5), CellCentre(*view, 0, 5) + QPoint(0, -1), true);
    view->OnGesturePan(CellCentre(*view, 0, 3), CellCentre(*view, 0, 2), false);
    EXPECT_EQ(view->Rows().GetFirstRecord(0), 2);
    view->OnGesturePan(CellCentre(*view, 0, 3), CellCentre(*view, 0, 2), false);
    EXPECT_EQ(view->Rows().GetFirstRecord(0), 2); // the same place: nothing more
}

} // namespace
