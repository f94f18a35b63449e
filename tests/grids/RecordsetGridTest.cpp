/*
 * Runs the recordset grid against a small SQLite table reached through a database connection,
 * checking both what the widget shows and what the table holds afterwards. The fixture builds the
 * table with plain SQL, opens a bound recordset on it and hands that recordset to the grid. Grid
 * and assertions thus share one cursor: reading a row through the grid moves the recordset, whose
 * bound fields then hold that row. Responders answer message boxes and modal dialogs, so a test
 * installs one before the action that raises the box. A derived fixture repeats the set-up for the
 * view with column filters and stored default filters.
 */
#include "grids/XResourceFile.h"
#include "grids/data/XAdoRecordset.h"
#include "grids/ui/CAdoFiltrerDialog.h"
#include "grids/ui/KestAdoListeView.h"
#include "grids/ui/XAdoListeView.h"
#include "settings/SettingsStore.h"
#include "ui/XModalDialog.h"

#include "platform/gui/Beep.h"
#include "platform/gui/EditControl.h"
#include "settings/XDico.h"
#include "tests/grids_data/OdbcFixture.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using platform::database::Connection;

namespace {

// The recordset under test. Its constructor registers the addresses of its own members, so the row
// under the cursor is read through them. The fixture keeps the object behind a unique_ptr, so
// those addresses stay valid while a grid uses it.
class CVoies : public XAdoRecordset {
public:
    CVoies() {
        m_strTable = "Voies";
        AddLongColumn("VCode", &m_nCode);
        AddColumnDesc("VLibelle", &m_strLibelle, 40, "Libellé");
        AddColumnDesc("VCommune", &m_strCommune, 20);
        // VCode is the primary key of the table built by Make, so one key value picks out exactly
        // one row.
        SetKeyColumns({"VCode"});
    }
    std::int32_t m_nCode = 0;
    std::string m_strLibelle, m_strCommune;
};

// Holds what a grid points to but does not own: the recordset and the dictionary. Grids are locals
// of the test bodies, so they are destroyed before these members, and an edit still open at that
// moment can be written.
class RecordsetGridTest : public kst::test::OdbcFixture {
protected:
    void SetUp() override {
        OdbcFixture::SetUp();
        XListeViewRsc::SetContainerPath((m_dir / "kestrane.rsc").string());
        m_db = m_dir / "voies.sqlite";
    }
    // The responders and the fixed date are set through static or free functions and outlive a
    // test. Several responders capture locals by reference, so they are cleared here before
    // another test could call into a finished one.
    void TearDown() override {
        SetXMessageBoxResponder(nullptr);
        XModalDialog::SetResponder(nullptr);
        CAdoFiltrerDialog::SetToday(std::nullopt);
    }
    // n streets "Rue 1" ... "Rue n", codes 1 to n.
    void Make(int n) {
        // Creates the table, so it runs once per test. Tests wanting their own rows call Make(0),
        // which skips the loop and leaves an empty table, and then insert through Sql.
        std::string sql =
            "CREATE TABLE Voies (VCode INTEGER PRIMARY KEY, VLibelle VARCHAR(40), VCommune TEXT);";
        for (int i = 1; i <= n; ++i)
            sql +=
                "INSERT INTO Voies VALUES (" + std::to_string(i) + ", 'Rue " + std::to_string(i) + "', 'C');";
        Sqlite(m_db, sql);
    }
    // The grid over the table, rows fitting the given number of lines.
    std::unique_ptr<XAdoListeView> Open(int height = 200) {
        // Replaces any earlier recordset. A grid still pointing to that one must be destroyed
        // before Open is called again.
        m_rs = std::make_unique<CVoies>();
        // EXPECT and not ASSERT, because the fatal form of GoogleTest needs a function returning
        // void.
        EXPECT_TRUE(m_rs->Open(Connection::Open(ConnectionText(m_db))));
        m_rs->RegisterDicoVariables("VOIES");
        m_dico.SetCategory<XAdoRecordset>("VOIES", m_rs.get());
        auto grid = std::make_unique<XAdoListeView>("VOIESTEST", m_rs.get(), &m_dico);
        // Adding with |= and not || makes each AddColumn call run; one success is enough for the
        // layout to be applied. The cell column indexes in the tests follow this order: 0 code, 1
        // name, 2 commune.
        bool added = grid->AddColumn("Code", "VCode", "", "", 60, kColShown | kColNotEditable);
        added |= grid->AddColumn("Libellé", "VLibelle", "", "", 120, kColShown | kColSearchable);
        added |= grid->AddColumn("Commune", "VCommune", "", "", 80, kColShown);
        if (added) grid->ApplyLayout();
        grid->resize(400, height);
        grid->show();
        // Lets the resize and show events be handled before a test counts the rows that fit.
        QApplication::processEvents();
        return grid;
    }
    // The codes of a band's rows, read through their bookmarks.
    std::vector<int> Codes(XAdoListeView& grid, int band) {
        // Each MoveToRow moves the shared cursor, so the recordset is left on the band's last row.
        // A test that reads the bound fields afterwards must first move to the row it wants.
        std::vector<int> codes;
        for (int row = 0; row < grid.GetRowCount(band); ++row) {
            grid.MoveToRow(band, row);
            codes.push_back(m_rs->m_nCode);
        }
        return codes;
    }
    // Returns -1 for a band without a top row, a value no record in these tests uses as its code.
    // Otherwise it moves the shared cursor to the top row.
    int TopCode(XAdoListeView& grid, int band) {
        if (grid.GetTopBookmark(band).IsEmpty()) return -1;
        grid.GotoRowBookmark(grid.GetTopBookmark(band));
        return m_rs->m_nCode;
    }
    // Queries the database file directly, bypassing the recordset, so the result shows what was
    // really written. Output is text: columns parted by |, with a newline after each row.
    std::string Sql(const std::string& q) { return Sqlite(m_db, q); }

    std::filesystem::path m_db;
    std::unique_ptr<CVoies> m_rs;
    XDico m_dico;
};

TEST_F(RecordsetGridTest, AnEmptyTableShowsNoRowsAndIgnoresNavigation) {
    Make(0);
    auto grid = Open();
    EXPECT_TRUE(grid->GetTopBookmark(0).IsEmpty());
    EXPECT_TRUE(grid->GetTopBookmark(2).IsEmpty());
    EXPECT_EQ(grid->GetRowCount(0), 0);
    EXPECT_EQ(grid->GetRowCount(2), 0);
    // With no record to go to, the navigation commands still count as handled, while ScrollRows
    // returns false because nothing moved.
    for (int id : {103, 104, 105, 106})
        EXPECT_TRUE(grid->OnNavigationCommand(id));
    for (int code = 0; code <= 7; ++code)
        EXPECT_FALSE(grid->ScrollRows(0, code, 50)) << code;
    EXPECT_TRUE(grid->GetTopBookmark(0).IsEmpty());
    EXPECT_EQ(grid->GetRowCount(0), 0);
}

TEST_F(RecordsetGridTest, BandsHoldOnlyTheRowsThatFitAndScrollThroughTheCursor) {
    Make(200);
    auto grid = Open(200);
    // The number of rows that fit is measured and not written down, as it depends on the row
    // height. The two bounds make sure that the band is neither trivial nor holding anything near
    // the 200 records.
    const int fit = grid->GetRowCount(0);
    ASSERT_GT(fit, 2);
    ASSERT_LT(fit, 20);
    EXPECT_EQ(Codes(*grid, 0).front(), 1);
    EXPECT_EQ(Codes(*grid, 0).back(), fit);

    // Thumb tracking to 50 goes to record count x 50 / 100.
    EXPECT_TRUE(grid->ScrollRows(0, kScrollThumbTrack, 50));
    EXPECT_EQ(TopCode(*grid, 0), 100);
    // A page moves the top by the rows that fit: with 7 rows it goes from 100 to 107, and the line
    // up then brings it to 106.
    EXPECT_TRUE(grid->ScrollRows(0, kScrollPageDown, fit));
    EXPECT_EQ(TopCode(*grid, 0), 100 + fit);
    EXPECT_TRUE(grid->ScrollRows(0, kScrollLineUp, 1));
    EXPECT_EQ(TopCode(*grid, 0), 99 + fit);
    EXPECT_TRUE(grid->ScrollRows(0, kScrollBottom, 0));
    // Scrolling to the bottom makes the last record the top row, so the band shows that single row
    // and not a full last page.
    EXPECT_EQ(Codes(*grid, 0), std::vector<int>{200});
    EXPECT_FALSE(grid->ScrollRows(0, kScrollLineDown, 1)); // already there
    // The first-record command scrolls though no Ctrl is held.
    EXPECT_TRUE(grid->OnNavigationCommand(103));
    EXPECT_EQ(TopCode(*grid, 0), 1);
    EXPECT_TRUE(grid->OnNavigationCommand(104));
    EXPECT_EQ(TopCode(*grid, 0), 2);
    EXPECT_TRUE(grid->OnNavigationCommand(106));
    EXPECT_EQ(TopCode(*grid, 0), 200);
}

TEST_F(RecordsetGridTest, ThumbOnSevenRecordsAndTheBarsFollowTheirBands) {
    Make(7);
    auto grid = Open(80);
    EXPECT_TRUE(grid->ScrollRows(0, kScrollThumbTrack, 50));
    // 7 x 50 / 100 is 3.5, which is cut to record 3.
    EXPECT_EQ(TopCode(*grid, 0), 3);
    grid->UpdateRowScrollPos(-1);
    ASSERT_NE(grid->ScrollBar(102), nullptr);
    // The current row (row 0, record 3) is at (3 - 1) / 7.
    grid->SelectRow(0, 0);
    grid->UpdateRowScrollPos(-1);
    // 2 / 7 x 100 is about 28.57, cut to 28.
    EXPECT_EQ(grid->ScrollBar(102)->value(), static_cast<int>(2.0f / 7.0f * 100.0f));
    EXPECT_EQ(grid->ScrollBar(102)->minimum(), 0);
    EXPECT_EQ(grid->ScrollBar(102)->maximum(), 100);
}

TEST_F(RecordsetGridTest, EachBandsBarShowsItsOwnPosition) {
    Make(20);
    auto grid = Open(320);
    // Splitting the rows gives the grid a second band, number 2, with its own scroll bar 103. Both
    // bands read the same recordset, but each keeps its own top row.
    grid->Layout()->m_nRowSplit = 150;
    grid->ApplyLayout();
    grid->RedrawPane(-1, true, true);
    ASSERT_TRUE(grid->PaneExists(2));
    ASSERT_NE(grid->ScrollBar(103), nullptr);
    EXPECT_GT(grid->GetRowCount(2), 0);
    EXPECT_TRUE(grid->ScrollRows(2, kScrollThumbTrack, 50));
    EXPECT_EQ(TopCode(*grid, 2), 10);
    EXPECT_EQ(TopCode(*grid, 0), 1);
    // Band 0 still starts at record 1, so row 2 is record 3. Its bar follows the current row, (3 -
    // 1) / 20 = 10 %, while the bar of band 2 follows that band's top, (10 - 1) / 20 = 45 %.
    grid->SelectRow(0, 2);
    grid->UpdateRowScrollPos(-1);
    EXPECT_EQ(grid->ScrollBar(102)->value(), 10); // the current row, record 3 of 20
    EXPECT_EQ(grid->ScrollBar(103)->value(), 45); // the lower top, record 10
}

TEST_F(RecordsetGridTest, DeletingTopRecordsMovesTheTop) {
    Make(3);
    auto grid = Open();
    int asked = 0;
    // Answers yes and counts the questions, so the test sees that one deletion asks exactly once.
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        EXPECT_EQ(box.Text(), "Voulez-vous supprimer l'enregistrement sélectionné?");
        ++asked;
        return platform::kIdYes;
    });
    grid->SelectRow(0, 0);
    grid->OnDeleteKey();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(TopCode(*grid, 0), 2);
    EXPECT_EQ(Codes(*grid, 0), (std::vector<int>{2, 3}));
    // The last record as the top: the one before becomes the top.
    grid->ScrollRows(0, kScrollBottom, 0);
    ASSERT_EQ(TopCode(*grid, 0), 3);
    grid->SelectRow(0, 0);
    grid->OnDeleteKey();
    EXPECT_EQ(TopCode(*grid, 0), 2);
    grid->SelectRow(0, 0);
    grid->OnDeleteKey();
    EXPECT_TRUE(grid->GetTopBookmark(0).IsEmpty());
    EXPECT_TRUE(grid->GetTopBookmark(2).IsEmpty());
    EXPECT_EQ(grid->GetRowCount(0), 0);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Voies;"), "0\n");
    // No row: only a beep.
    const int beeps = platform::BeepCount();
    grid->OnDeleteKey();
    EXPECT_GT(platform::BeepCount(), beeps);
}

TEST_F(RecordsetGridTest, MultipleSelectionMarksAndDeletesExactlyTheMarkedRecords) {
    Make(8);
    auto grid = Open();
    grid->SetSelectionMode("application/x-kestrane-voies");
    grid->SelectRow(0, 1);
    QTest::keyPress(grid.get(), Qt::Key_Shift); // a no-op press so the modifiers are clean
    // Ctrl-click semantics: add row 4 to the marks.
    grid->m_bStickyCtrl = true;
    grid->SelectRow(0, 4);
    grid->m_bStickyCtrl = false;
    for (int row = 0; row < grid->GetRowCount(0); ++row)
        EXPECT_EQ(grid->IsRowMarked(0, row), row == 1 || row == 4) << row;
    SetXMessageBoxResponder([](XMessageBoxDialog&) { return platform::kIdYes; });
    grid->OnDeleteKey();
    // Rows count from 0 and codes from 1, so the marked rows 1 and 4 are the records 2 and 5.
    EXPECT_EQ(Sql("SELECT group_concat(VCode) FROM Voies;"), "1,3,4,6,7,8\n");
    EXPECT_TRUE(grid->MarkedBookmarks().empty());
}

TEST_F(RecordsetGridTest, EditsAreWrittenBackAlsoWhenTheGridCloses) {
    Make(5);
    auto grid = Open();
    ASSERT_TRUE(grid->ClickCell(0, 1, 2, 0, nullptr));
    ASSERT_NE(grid->Editor(), nullptr);
    EXPECT_EQ(grid->Editor()->text().toStdString(), "Rue 3");
    grid->Editor()->setText("Rue du Moulin");
    // In Qt, setText resets the modified flag. Setting it by hand makes the new text count as
    // typed by the user.
    grid->Editor()->setModified(true);
    QCloseEvent close;
    // Sending the event runs the close handling without destroying the grid, so the same grid can
    // open another edit below.
    QApplication::sendEvent(grid.get(), &close);
    EXPECT_EQ(grid->Editor(), nullptr);
    EXPECT_EQ(Sql("SELECT VLibelle FROM Voies WHERE VCode = 3;"), "Rue du Moulin\n");

    // Destroying the grid with an edit open writes it too.
    ASSERT_TRUE(grid->ClickCell(0, 2, 0, 0, nullptr));
    grid->Editor()->setText("Pornic");
    grid->Editor()->setModified(true);
    // The recordset belongs to the fixture and is still open here, which lets the grid's
    // destruction write the pending text.
    grid.reset();
    EXPECT_EQ(Sql("SELECT VCommune FROM Voies WHERE VCode = 1;"), "Pornic\n");
}

TEST_F(RecordsetGridTest, TypedCellsReachTheDatabaseAtEnterAndAtF2) {
    Make(3);
    auto grid = Open();
    // A click on the second street's name, the name typed over, Enter: the
    // edit goes on in the commune of the same row.
    ASSERT_TRUE(grid->ClickCell(0, 1, 1, 0, nullptr));
    ASSERT_NE(grid->Editor(), nullptr);
    QTest::keyClicks(grid->Editor(), QStringLiteral("Rue de l'Église"));
    QTest::keyClick(grid->Editor(), Qt::Key_Return);
    EXPECT_EQ(Sql("SELECT VLibelle FROM Voies WHERE VCode = 2;"), "Rue de l'Église\n");
    ASSERT_NE(grid->Editor(), nullptr);
    // Column 2 is the commune, the next cell after the name.
    EXPECT_EQ(grid->EditColumn(), 2);
    // F2 ends the edit and writes what was typed; the grid shows it.
    QTest::keyClicks(grid->Editor(), QStringLiteral("Pornic"));
    QTest::keyClick(grid->Editor(), Qt::Key_F2);
    EXPECT_EQ(grid->Editor(), nullptr);
    EXPECT_EQ(Sql("SELECT VCommune FROM Voies WHERE VCode = 2;"), "Pornic\n");
    // Moving to the row loads it into the bound fields, so the next two checks cover the
    // recordset's data and not just the file.
    grid->MoveToRow(0, 1);
    EXPECT_EQ(m_rs->m_strLibelle, "Rue de l'Église");
    EXPECT_EQ(m_rs->m_strCommune, "Pornic");
    // The other rows are untouched.
    EXPECT_EQ(Sql("SELECT VLibelle, VCommune FROM Voies WHERE VCode <> 2 ORDER BY VCode;"),
              "Rue 1|C\nRue 3|C\n");
}

TEST_F(RecordsetGridTest, AColumnShownAsATimeIsEditedAsOneWhateverItsVariable) {
    Make(2);
    auto grid = Open();
    // The commune's text and the code's number, both shown as "hh:mm".
    grid->Layout()->Column(static_cast<std::size_t>(grid->FindColumn("VCommune") + 1)).format = "hh:mm";
    Sql("UPDATE Voies SET VCommune = '07:45' WHERE VCode = 1;");
    // The update went past the recordset, so the rows are queried again and the grid's row windows
    // are reset before the cell is opened. Otherwise the editor could start from the old text.
    m_rs->Requery();
    grid->ResetRowWindows();
    ASSERT_TRUE(grid->ClickCell(0, 2, 0, 0, nullptr));
    EXPECT_EQ(grid->Editor()->text().toStdString(), "074500"); // the entry field's time form
    grid->Editor()->setText("1805");
    grid->Editor()->setModified(true);
    grid->EndEdit(-1, -1, -1);
    // The four digits typed, 1805, are stored in the column's format as 18:05, with no seconds.
    EXPECT_EQ(Sql("SELECT VCommune FROM Voies WHERE VCode = 1;"), "18:05\n");
}

TEST_F(RecordsetGridTest, TabWalksTheEditableCellsAndScrollsAFullBand) {
    Make(40);
    auto grid = Open(160);
    const int fit = grid->GetRowCount(0);
    ASSERT_GE(fit, 3);
    // The last editable cell of the second-to-last row.
    ASSERT_TRUE(grid->ClickCell(0, 2, fit - 2, 0, nullptr));
    // Tab leaves the last column and skips the code, which is not editable, to reach the name in
    // the next row. With 6 rows fitting, the edit goes from record 5 to record 6; the top moves to
    // record 2, so record 6 now sits in row 4, which is fit - 2.
    QTest::keyClick(grid->Editor(), Qt::Key_Tab);
    ASSERT_NE(grid->Editor(), nullptr);
    EXPECT_EQ(grid->EditColumn(), 1);
    EXPECT_EQ(TopCode(*grid, 0), 2);
    grid->MoveToRow(0, fit - 2);
    EXPECT_EQ(m_rs->m_nCode, fit);
    EXPECT_EQ(grid->Editor()->text().toStdString(), "Rue " + std::to_string(fit));

    // At the end of the table the beep sounds and the edit ends.
    grid.reset();
    Sql("DELETE FROM Voies; INSERT INTO Voies VALUES (1, 'A', 'C'); INSERT INTO Voies VALUES (2, 'B', 'C');");
    grid = Open(300);
    ASSERT_TRUE(grid->ClickCell(0, 2, 1, 0, nullptr));
    const int beeps = platform::BeepCount();
    QTest::keyClick(grid->Editor(), Qt::Key_Tab);
    EXPECT_EQ(grid->Editor(), nullptr);
    EXPECT_GT(platform::BeepCount(), beeps);
}

TEST_F(RecordsetGridTest, SearchFiltersWithABoundLikePattern) {
    Make(0);
    Sql("INSERT INTO Voies VALUES (1, 'Rue de Lille', 'C'); INSERT INTO Voies VALUES (2, 'Avenue', 'C');"
        "INSERT INTO Voies VALUES (3, 'LILAS', 'C'); INSERT INTO Voies VALUES (4, 'x''LIL', 'C');");
    auto grid = Open();
    // LIKE in SQLite ignores the case of ASCII letters, so "Lille" matches as well as "LILAS" and
    // "x'LIL"; only "Avenue" drops out.
    EXPECT_TRUE(grid->SearchIncremental("VLibelle", "LIL"));
    EXPECT_EQ(m_rs->m_strFilter, "VLibelle LIKE '%LIL%'");
    EXPECT_EQ(m_rs->GetRecordCount(), 3);
    EXPECT_EQ(grid->GetRowCount(0), 3);
    EXPECT_EQ(TopCode(*grid, 0), 1);
    EXPECT_EQ(Codes(*grid, 0), (std::vector<int>{1, 3, 4}));
    // An empty text keeps the filter and reloads.
    EXPECT_TRUE(grid->SearchIncremental("VLibelle", ""));
    EXPECT_EQ(m_rs->m_strFilter, "VLibelle LIKE '%LIL%'");
    EXPECT_EQ(Codes(*grid, 0), (std::vector<int>{1, 3, 4}));
}

TEST_F(RecordsetGridTest, TheSearchFieldMatchingFromTheStartNotifiesTheParent) {
    Make(0);
    Sql("INSERT INTO Voies VALUES (1, 'Rue de Lille', 'C'); INSERT INTO Voies VALUES (2, 'LILAS', 'C');");
    // A parent window that records the commands sent to it, so the test can read the notification.
    struct Parent : QWidget, platform::CommandTarget {
        bool OnCommand(std::uint32_t wParam, QWidget*) override {
            commands.push_back(wParam);
            return true;
        }
        std::vector<std::uint32_t> commands;
    } parent;
    auto grid = Open();
    grid->setParent(&parent);
    // Row -1 opens the search field of the column and not a cell, which the edit mode 1 confirms.
    grid->BeginEdit(0, 1, -1);
    ASSERT_EQ(grid->GetEditMode(), 1);
    QTest::keyClicks(grid->Editor(), "LIL");
    // Typing in the field anchors the pattern at the start, unlike the '%LIL%' of
    // SearchIncremental, so "Rue de Lille" is left out.
    EXPECT_EQ(m_rs->m_strFilter, "VLibelle LIKE 'LIL%'");
    EXPECT_EQ(Codes(*grid, 0), std::vector<int>{2});
    QApplication::processEvents();
    ASSERT_FALSE(parent.commands.empty());
    // The upper 16 bits of the command carry the notification code: 0x00010005 >> 16 gives 1. The
    // lower bits are not checked.
    EXPECT_EQ(parent.commands.back() >> 16, 1u);
    // A Qt parent deletes its children, but the unique_ptr owns the grid, so the link is cut
    // before both go out of scope.
    grid->setParent(nullptr);
}

// Reuses the table and the helpers of the base fixture with the view that adds column menus. Its
// tests open the view through OpenView and not Open.
class DatabaseGridTest : public RecordsetGridTest {
protected:
    std::unique_ptr<KestAdoListeView> OpenView() {
        m_rs = std::make_unique<CVoies>();
        EXPECT_TRUE(m_rs->Open(Connection::Open(ConnectionText(m_db))));
        // The view brings its own dictionary, so it has to exist before the recordset can be
        // registered there; the fixture's m_dico is not used.
        auto view = std::make_unique<KestAdoListeView>(500, "FANTOIRVOIE", m_rs.get());
        m_rs->RegisterDicoVariables("VOIES");
        view->Dictionary().SetCategory<XAdoRecordset>("VOIES", m_rs.get());
        bool added = view->AddColumn("Code", "VCode", "", "", 60, kColShown | kColSortable | kColFilterable);
        added |=
            view->AddColumn("Libellé", "VLibelle", "", "", 120, kColShown | kColSortable | kColFilterable);
        if (added) view->ApplyLayout();
        view->resize(400, 300);
        view->show();
        QApplication::processEvents();
        return view;
    }
    // Runs the filter dialog of the column with the operator and value given.
    void Filter(KestAdoListeView& view, const std::string& variable, int op, const QString& value) {
        // The dialog runs inside OnColumnMenuCommand, so capturing the arguments by reference is
        // enough. The responder is removed before they go out of scope, which also drops one a
        // test had installed earlier.
        XModalDialog::SetResponder([&](XModalDialog& d) {
            qobject_cast<QComboBox*>(d.GetDlgItem(2878))->setCurrentIndex(op);
            qobject_cast<QLineEdit*>(d.GetDlgItem(1106))->setText(value);
            d.Press(1);
            return d.Result();
        });
        view.OnColumnMenuCommand(2, variable);
        XModalDialog::SetResponder(nullptr);
    }
};

TEST_F(DatabaseGridTest, FilterDialogCriteriaSelectTheRecords) {
    Make(0);
    Sql("INSERT INTO Voies VALUES (1, 'Allée', 'C'); INSERT INTO Voies VALUES (2, 'l''Abbaye', 'C');"
        "INSERT INTO Voies VALUES (3, 'Avenue', 'C'); INSERT INTO Voies VALUES (4, NULL, 'C');");
    auto view = OpenView();
    Filter(*view, "VLibelle", 0, "A*");
    // The star typed by the user becomes the SQL wildcard %. "l'Abbaye" has its A further in, and
    // a NULL name matches no LIKE, so records 1 and 3 remain.
    EXPECT_EQ(m_rs->m_strFilter, "VLibelle LIKE 'A%'");
    EXPECT_EQ(Codes(*view, 0), (std::vector<int>{1, 3}));
    Filter(*view, "VLibelle", 0, "l'Abbaye"); // "ET" preselected
    // The second criterion is joined to the first by AND, and no name both starts with A and
    // equals "l'Abbaye". Once command 4 has cleared the filter, the same criterion finds record 2.
    EXPECT_EQ(Codes(*view, 0), std::vector<int>{});
    view->OnColumnMenuCommand(4, "VLibelle");
    EXPECT_EQ(m_rs->m_strFilter, "");
    Filter(*view, "VLibelle", 0, "l'Abbaye");
    EXPECT_EQ(Codes(*view, 0), std::vector<int>{2});
    // "Nouveau filtre": an empty value with " <> ".
    XModalDialog::SetResponder([&](XModalDialog& d) {
        qobject_cast<QRadioButton*>(d.GetDlgItem(2879))->setChecked(true);
        qobject_cast<QComboBox*>(d.GetDlgItem(2878))->setCurrentIndex(1);
        d.Press(1);
        return d.Result();
    });
    view->OnColumnMenuCommand(2, "VLibelle");
    // The new filter replaces the one on "l'Abbaye" instead of adding to it. An empty value stands
    // for NULL here, so only record 4 is dropped.
    EXPECT_EQ(m_rs->m_strFilter, "VLibelle IS NOT NULL");
    EXPECT_EQ(Codes(*view, 0), (std::vector<int>{1, 2, 3}));

    // The record count, only while the recordset is open.
    std::vector<std::string> shown;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        shown.push_back(box.Text());
        return 1;
    });
    EXPECT_TRUE(view->OnCommand(6856, nullptr));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Nombre d'enregistrements 3");
    m_rs->Close();
    view->OnCommand(6856, nullptr);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(DatabaseGridTest, TheFilterDialogPreparesItsChoices) {
    Make(1);
    // Fixes today's date, because the dialog preselects the current period: 5 November falls in
    // the fourth quarter and in "novembre".
    CAdoFiltrerDialog::SetToday(std::chrono::year{2024} / 11 / 5);
    std::string empty;
    int beeps = -1;
    XModalDialog::SetResponder([&](XModalDialog& d) {
        // The filter passed in is empty, so there is nothing to combine a new criterion with and
        // the three choices are disabled.
        for (int id : {2879, 2876, 2877})
            EXPECT_FALSE(d.GetDlgItem(id)->isEnabled()) << id;
        auto* ops = qobject_cast<QComboBox*>(d.GetDlgItem(2878));
        EXPECT_EQ(ops->count(), 5);
        ops->setCurrentIndex(1); // "le trimestre"
        auto* list = qobject_cast<QComboBox*>(d.GetDlgItem(4975));
        EXPECT_FALSE(list->isHidden());
        EXPECT_TRUE(d.GetDlgItem(1106)->isHidden());
        EXPECT_EQ(list->currentText(), QString::fromUtf8("Quatrième"));
        ops->setCurrentIndex(0);
        EXPECT_EQ(list->currentText(), QString::fromUtf8("novembre"));
        ops->setCurrentIndex(4);
        EXPECT_FALSE(d.GetDlgItem(3498)->isHidden());
        // No operator: a beep and the dialog stays open.
        ops->setCurrentIndex(-1);
        const int before = platform::BeepCount();
        d.Press(1);
        beeps = platform::BeepCount() - before;
        // -1 means that no result has been set: pressing OK did not close the dialog. The 2
        // returned below is what DoModal hands back.
        EXPECT_EQ(d.Result(), -1);
        return 2;
    });
    CAdoFiltrerDialog dialog(empty, "VDate", 9);
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(beeps, 1);
    // An unknown type shows no OK.
    XModalDialog::SetResponder([&](XModalDialog& d) {
        EXPECT_TRUE(d.GetDlgItem(1)->isHidden());
        return 2;
    });
    CAdoFiltrerDialog unknown(empty, "X", 0);
    unknown.DoModal();
}

TEST_F(DatabaseGridTest, DefaultFiltersAreKeptPerLayoutAndRefusedWhenNotAFilter) {
    Make(5);
    {
        auto view = OpenView();
        Filter(*view, "VCode", 4, "4"); // " >= "
        EXPECT_EQ(Codes(*view, 0), (std::vector<int>{4, 5}));
        // Stores the current filter as the default for this layout. The next view starts with a
        // new recordset, so its filter can only come from that stored value.
        view->OnColumnMenuCommand(8, "VCode");
    }
    {
        auto view = OpenView();
        EXPECT_EQ(m_rs->m_strFilter, "VCode >= 4");
        EXPECT_EQ(Codes(*view, 0), (std::vector<int>{4, 5}));
    }
    // The key ends with the layout name given to the view in OpenView, which is what keeps
    // defaults apart per layout.
    const std::string key = std::string(KestAdoListeView::kDefaultFilterKey) + "FANTOIRVOIE";
    ASSERT_TRUE(WriteKeyString(key, "1=1; DROP TABLE Voies"));
    std::vector<std::string> shown;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        shown.push_back(box.Text());
        return 1;
    });
    {
        auto view = OpenView();
        // The stored text is refused as a whole: no filter is set and all 5 records show. It is
        // not erased either, as the later read finds it unchanged.
        EXPECT_EQ(m_rs->m_strFilter, "");
        EXPECT_EQ(Codes(*view, 0).size(), 5u);
        view->OnColumnMenuCommand(6, "VCode"); // asked again: said once
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("FANTOIRVOIE"), std::string::npos) << shown[0];
    std::string stored;
    ReadKeyString(key, stored, 1024, "");
    EXPECT_EQ(stored, "1=1; DROP TABLE Voies");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Voies;"), "5\n");
    // Keeps a copy of the resulting database in the output folder; overwriting lets the test run
    // again over an earlier copy.
    std::filesystem::create_directories(KST_GRIDS_OUTPUT);
    std::filesystem::copy_file(m_db, std::filesystem::path(KST_GRIDS_OUTPUT) / "recordset-grid.sqlite",
                               std::filesystem::copy_options::overwrite_existing);
}

} // namespace
