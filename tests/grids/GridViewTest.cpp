#include "grids/XResourceFile.h"
#include "grids/XRowArray.h"
#include "grids/ui/KestArrayView.h"
#include "grids/ui/XGridDialogs.h"

#include "document/CKestDoc.h"
#include "platform/gui/Beep.h"
#include "settings/XDico.h"
#include "tests/common/TempDir.h"
#include "ui/XMessageBox.h"
#include "ui/XPopupMenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "tests/grids/VectorRows.h"

#include <gtest/gtest.h>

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
    ShotView(XDico* dico, ShotRows& rows, CKestDoc* doc)
        : KestArrayView(519, "GRIDTEST", dico), m_shots(rows) {
        bool added = AddColumn("Point", "POINT", "", "", 80, kColShown | kColSortable);
        added |= AddColumn("X", "X", "", "", 90, kColShown | kColSortable);
        added |= AddColumn("Code", "CODE", "", "", 70, kColShown | kColNotEditable);
        if (added) ApplyLayout();
        SetDocument(doc);
        SetArray(&rows);
    }
    bool InsertRowAt(int index) override {
        ++inserts;
        if (!allowInsert) return false;
        m_shots.items.insert(m_shots.items.begin() + index, std::make_unique<Shot>());
        return true;
    }
    int inserts = 0;
    bool allowInsert = true;

private:
    ShotRows& m_shots;
};

class GridViewTest : public ::testing::Test {
protected:
    GridViewTest() {
        XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
        dico.AddCategory("GRIDTEST", &prototype);
        dico.AddString("POINT", &Shot::point, 0);
        dico.AddDouble("X", &Shot::x);
        dico.AddString("CODE", &Shot::code, 0);
        for (int i = 0; i < 200; ++i)
            rows.items.push_back(std::make_unique<Shot>(Shot{"P" + std::to_string(i), 1000.0 + i, "C"}));
    }
    ~GridViewTest() override {
        XModalDialog::SetResponder(nullptr);
        XPopupMenu::SetResponder(nullptr);
        SetXMessageBoxResponder(nullptr);
    }
    std::unique_ptr<ShotView> MakeView() {
        auto view = std::make_unique<ShotView>(&dico, rows, &doc);
        view->resize(640, 480);
        view->show();
        QApplication::processEvents();
        return view;
    }
    QPoint CellCentre(ShotView& view, int column, int row) {
        XGridRect r;
        view.GetCellRect(0, column, row, &r, true);
        return view.ToQRect(r).center();
    }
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
    view->ClickCell(0, 1, 0, 0, nullptr);
    ASSERT_EQ(view->EditRecord(), 199);
    Key(view->Editor(), Qt::Key_Tab);
    EXPECT_EQ(view->inserts, 1);
    EXPECT_EQ(rows.items.size(), 201u);
    ASSERT_NE(view->Editor(), nullptr);
    EXPECT_EQ(view->EditRecord(), 200);
    EXPECT_EQ(view->EditColumn(), 0);
}

TEST_F(GridViewTest, EditsAreWrittenBackAndRefusedTextChangesNothing) {
    auto view = MakeView();
    view->ClickCell(0, 1, 2, 0, nullptr);
    ASSERT_NE(view->Editor(), nullptr);
    EXPECT_EQ(view->Editor()->text().toStdString().substr(0, 4), "1002");
    const int beeps = platform::BeepCount();
    QTest::keyClicks(view->Editor(), "abc");
    Key(view->Editor(), Qt::Key_Escape);
    EXPECT_EQ(view->Editor(), nullptr);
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
    view.reset();
    EXPECT_EQ(rows.items[3]->point, "NEW");
}

TEST_F(GridViewTest, EscapeEndsTheEditAndOnTheGridClosesTheFrame) {
    QMdiArea area;
    area.resize(800, 600);
    auto* view = new ShotView(&dico, rows, &doc);
    QMdiSubWindow* frame = area.addSubWindow(view);
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    area.show();
    frame->show();
    QApplication::processEvents();
    view->ClickCell(0, 0, 0, 0, nullptr);
    ASSERT_NE(view->Editor(), nullptr);
    Key(view->Editor(), Qt::Key_Escape);
    EXPECT_EQ(view->Editor(), nullptr);
    EXPECT_TRUE(frame->isVisible());
    Key(view, Qt::Key_Escape);
    EXPECT_FALSE(frame->isVisible());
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
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ControlModifier, CellCentre(*view, 2, 5));
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ControlModifier, CellCentre(*view, 2, 7));
    EXPECT_EQ(view->Rows().Marks().size(), 3u);
    std::string asked;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        asked = box.Text();
        return 1;
    });
    Key(view.get(), Qt::Key_Delete);
    EXPECT_EQ(asked, "Voulez vous supprimer la sélection courante?");
    ASSERT_EQ(rows.items.size(), 197u);
    EXPECT_EQ(rows.items[2]->point, "P3");
    EXPECT_EQ(rows.items[4]->point, "P6");
    EXPECT_EQ(rows.items[5]->point, "P8");
    EXPECT_TRUE(doc.IsModified());

    // Cancel keeps everything.
    SetXMessageBoxResponder([](XMessageBoxDialog&) { return 2; });
    view->DeleteSelection(true);
    EXPECT_EQ(rows.items.size(), 197u);

    // A Shift-click five rows below marks six.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, CellCentre(*view, 2, 1));
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(*view, 2, 6));
    EXPECT_EQ(view->Rows().Marks().size(), 6u);
}

TEST_F(GridViewTest, SplitsAndWidthsAreDraggedWithinTheirLimits) {
    auto view = MakeView();
    EXPECT_EQ(view->ScrollBar(101), nullptr);
    view->LeftButtonDown({1, 100}, Qt::NoModifier);
    EXPECT_TRUE(view->IsTracking());
    view->TrackMouse({300, 100});
    view->LeftButtonUp({300, 100}, Qt::NoModifier);
    EXPECT_FALSE(view->IsTracking());
    EXPECT_EQ(view->m_xs, 304);
    EXPECT_TRUE(view->PaneExists(1));
    EXPECT_NE(view->ScrollBar(101), nullptr);
    view->LeftButtonDown({302, 100}, Qt::NoModifier);
    view->LeftButtonUp({2, 100}, Qt::NoModifier); // back before the first column: no split
    EXPECT_EQ(view->m_xs, 0);
    EXPECT_EQ(view->ScrollBar(101), nullptr);

    // The Point column's border, dragged far right, stops at 1000 pixels.
    const XGridPoint origin = view->GetCellOrigin(0, 0, -1);
    const int border = origin.x + view->GetColumnWidth(0);
    view->LeftButtonDown({border - 1, 5}, Qt::NoModifier);
    view->LeftButtonUp({border + 5000, 5}, Qt::NoModifier);
    EXPECT_EQ(view->GetColumnWidth(0), 1000);
    view->SetColumnWidth(0, 100);
    view->LeftButtonDown({origin.x + 99, 5}, Qt::NoModifier);
    view->LeftButtonUp({origin.x + 2, 5}, Qt::NoModifier);
    EXPECT_EQ(view->GetColumnWidth(0), 10);
}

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
    const QPoint title(CellCentre(*view, 1, 0).x(), 5);
    QTest::mouseClick(view.get(), Qt::RightButton, {}, title);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(offered, (std::vector<int>{1, 3, 0, 101, 102, 0, 104, 0, 105, 106}));
    EXPECT_EQ(view->ViewColumnCount(), 2); // X hidden

    // The hidden column is offered by "&Insérer..." and comes back where asked.
    std::vector<std::string> listed;
    XModalDialog::SetResponder([&](XModalDialog& d) {
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(100));
        for (int i = 0; list && i < list->count(); ++i)
            listed.push_back(list->item(i)->text().toStdString());
        d.Press(1);
        return d.Result();
    });
    XPopupMenu::SetResponder([&](const XPopupMenu& menu) { return menu.HasCommand(100) ? 100 : 0; });
    QTest::mouseClick(view.get(), Qt::RightButton, {}, QPoint(CellCentre(*view, 0, 0).x(), 5));
    EXPECT_EQ(listed, std::vector<std::string>{"X"});
    EXPECT_EQ(view->ViewColumnCount(), 3);
    EXPECT_EQ(view->GetColumnTitle(0), "X");

    // Configuration forbidden: no menu outside maintainer mode.
    view->Layout()->m_nFlags |= kHdrConfigForbidden;
    shown = 0;
    XPopupMenu::SetResponder([&](const XPopupMenu&) { return ++shown, 0; });
    QTest::mouseClick(view.get(), Qt::RightButton, {}, title);
    EXPECT_EQ(shown, 0);
}

TEST_F(GridViewTest, SortingThroughTheDialogAndTheRecordCount) {
    auto view = MakeView();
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

TEST_F(GridViewTest, ALayoutKeepsItsColumnsAcrossRunsAndADamagedOneIsRefused) {
    {
        auto view = MakeView();
        view->SetColumnWidth(0, 150);
        view->MoveColumn(1, 0);
    }
    {
        auto view = MakeView();
        EXPECT_EQ(view->GetColumnTitle(0), "X");
        EXPECT_EQ(view->GetColumnWidth(1), 150);
    }
    {
        XResourceFile file((dir / "kestrane.rsc").string());
        ASSERT_TRUE(file.CreateEntry("GRIDTEST", kLayoutEntryType, "WorkSheetRsc"));
        file.Write("\x02\x00garbage", 9);
        ASSERT_TRUE(file.Close());
    }
    std::string told;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        told = box.Text();
        return 1;
    });
    auto view = MakeView();
    QApplication::processEvents();
    EXPECT_NE(told.find("refusée"), std::string::npos) << told;
    EXPECT_EQ(view->ViewColumnCount(), 3); // the view's default columns
    EXPECT_EQ(view->GetColumnTitle(0), "Point");
    QImage shot = view->grab().toImage();
    shot.save(QString(KST_TEST_OUTPUT) + "/grid.png");
}

} // namespace
