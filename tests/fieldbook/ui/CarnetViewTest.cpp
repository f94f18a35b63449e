/*
 * Drives the field book's grid over a real document and checks its columns, row colours, cell
 * edits, filters, search, clipboard and removals. A test fills the document first, then opens the
 * view, and reads results back from the same observations, since the grid edits them in place.
 * Typed values go through real key events, so the view's own end-of-edit work runs as it would for
 * a user. Message boxes never wait: a responder files their text and returns the current answer.
 * The document, the responder and several hooks are global state, so the view and the hooks are
 * released before the objects they refer to.
 */
#include "fieldbook/ui/CCarnetView.h"

#include "app/CDataDictionary.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/XClipboardFormats.h"
#include "document/XUndoRecording.h"
#include "fieldbook/CCarnetColumns.h"
#include "fieldbook/CVisee.h"
#include "platform/archive/Archive.h"
#include "platform/gui/Beep.h"
#include "settings/XDico.h"
#include "settings/XFormat.h"
#include "settings/XValueType.h"
#include "tests/common/TempDir.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

class CarnetViewTest : public ::testing::Test {
protected:
    CarnetViewTest() {
        BuildDataDictionary();
        XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
        CViseeDocument::SetCurrent(&doc);
        // Reads the answer at each box, so a test can cancel one question and accept the next.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return answer;
        });
    }
    ~CarnetViewTest() override {
        // The responder captured this fixture and must not outlive it. The view is then destroyed
        // while its document is still whole and current.
        SetXMessageBoxResponder(nullptr);
        view.reset();
        CViseeDocument::SetCurrent(nullptr);
    }
    CVisee& Add(const std::string& station, const std::string& point, std::uint32_t flags = 0) {
        CVisee* v = doc.InsertNewVisee(doc.m_arrVisees.GetCount());
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_nFlags = flags;
        return *v;
    }
    void AddStation(const std::string& name, double x, double y) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name;
        s->m_dXst = x;
        s->m_dYst = y;
        doc.AddStation(s, doc.m_arrStations.GetCount(), false);
    }
    // Shows the view and lets pending events run, so that layout and painting are done before a
    // test clicks a cell or grabs an image.
    CCarnetView& Open(int width = 1400) {
        view = std::make_unique<CCarnetView>(&doc);
        view->resize(width, 400);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
        return *view;
    }
    // Types the text into the cell of that variable on that record and ends the edit.
    void Edit(const char* variable, int row, const std::string& text) {
        const int column = view->FindColumn(variable);
        // An assertion in a helper leaves only the helper; the calling test goes on with its next
        // line.
        ASSERT_GE(column, 0) << variable;
        view->ClickCell(0, column, row, 0, nullptr);
        ASSERT_NE(view->Editor(), nullptr) << variable;
        // Selects the old value so that the typed text replaces it rather than being added to it.
        view->Editor()->selectAll();
        QTest::keyClicks(view->Editor(), QString::fromStdString(text));
        QTest::keyClick(view->Editor(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Counts the rows of the array on show, which under a filter is shorter than the document's
    // own.
    int Rows() const { return static_cast<int>(view->GetArray() ? view->GetArray()->GetCount() : 0); }

    kst::test::TempDir dir;
    CKestDoc doc;
    std::unique_ptr<CCarnetView> view;
    std::vector<std::string> messages;
    int answer = 1;
};

TEST_F(CarnetViewTest, ColumnsOfTheTableKinds) {
    CCarnetView& v = Open();
    EXPECT_EQ(v.GetColumnTitle(0), "Station");
    EXPECT_EQ(v.GetColumnTitle(4), "Az");
    // Hidden columns stand after the shown ones: 58 less Dh, G, Attribut E to J and Détecteur.
    EXPECT_EQ(v.ViewColumnCount(), 58 - 9);
    EXPECT_EQ(v.GetColumnTitle(11), "Lat") << "the shown columns keep their order past a hidden one";
    // A hidden column can still be found by its variable, but its index lies past the last shown
    // one.
    EXPECT_GT(v.FindColumn("ATTRIBE"), v.ViewColumnCount() - 1);
    // The return value is the number of columns added, so both a second call and an unknown
    // category give 0.
    EXPECT_EQ(v.BuildColumns("VISEE"), 0) << "columns held by the layout are not added twice";
    EXPECT_EQ(v.BuildColumns("INCONNU"), 0);
    EXPECT_EQ(v.BuildColumns("VISEEV0"), 2) << "V0 and Dh (its variable differs from DH by case)";
    EXPECT_GE(v.FindColumn("Dh"), 0);
    EXPECT_GE(v.FindColumn("V0"), 0);
    EXPECT_EQ(v.GetViewKind(), 519);
}

// The reference site's book at the widths of a laptop and of a desktop
// screen: every column is as wide as its title and as its widest value in
// its format, with the cell's margins, so no digit and no title is cut.
TEST_F(CarnetViewTest, ColumnsShowEveryTitleAndValueWholeAtOpening) {
    std::ifstream in(std::filesystem::path(KST_TEST_DATA) / "site" / "reference-v57.kst", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened reads as empty, so this stops the test before the archive is
    // parsed.
    ASSERT_FALSE(bytes.empty());
    platform::Archive ar(std::move(bytes));
    doc.Serialize(ar);
    ASSERT_GT(doc.m_arrVisees.GetCount(), 2);
    for (const int width : {1366, 1920}) {
        CCarnetView& v = Open(width);
        const QFontMetrics cells(v.GridFont());
        ASSERT_GT(v.ViewColumnCount(), 10);
        for (int c = 0; c < v.ViewColumnCount(); ++c) {
            const XWorkSheetColumn* column = v.GetColumn(c);
            ASSERT_NE(column, nullptr);
            const QString title = QString::fromStdString(v.GetColumnTitle(c));
            // The title is measured in the view's font and in the grid's, and the wider of the two
            // counts.
            int widest =
                std::max(QFontMetrics(v.font()).horizontalAdvance(title), cells.horizontalAdvance(title));
            std::string longest;
            // Goes through every observation and not only the rows on screen, since the widest
            // value may be further down.
            for (std::ptrdiff_t r = 0; r < doc.m_arrVisees.GetCount(); ++r) {
                // The dictionary is bound to one observation at a time; the variable's address
                // then points into that observation.
                XDico dico;
                XDicoVariable record;
                if (!dico.SetCategory("VISEE", doc.m_arrVisees.GetAt(r)) ||
                    !dico.GetVariable(column->variable, record) || !record.m_pAddress)
                    continue;
                XFormat format;
                std::string text;
                // Formats the value as the column would, with "Standard" for a column without a
                // format of its own, so that the measured text is the displayed one.
                if (!format.Create(column->format.empty() ? "Standard" : column->format, record.m_nType) ||
                    !format.FormatValue(record.m_nType, record.m_pAddress, text, record.m_nDecimals == -1))
                    continue;
                int w = cells.horizontalAdvance(QString::fromStdString(text));
                // A long remark is cut at the text columns' width.
                if (record.m_nType == kVtString) w = std::min(w, CCarnetView::kWidestTextColumn);
                // Keeps the text with the width so that a failure can name the value that does not
                // fit.
                if (w > widest) widest = w, longest = text;
            }
            EXPECT_GE(v.GetColumnWidth(c), widest + 4)
                << width << " px, column " << column->variable << " (" << title.toStdString() << "): \""
                << longest << "\" is cut";
        }
        // Without this the next Open would build its view while the old one still exists, as the
        // old one is replaced only after construction.
        view.reset();
    }
}

TEST_F(CarnetViewTest, RowsAreColouredAndMarked) {
    // S1 exists as a station, so P1 is an ordinary sighting. The next four rows each carry a
    // different state of knowledge, and the last only a GNSS position.
    AddStation("S1", 1000, 2000);
    Add("S1", "P1");
    Add("", "K1", CVisee::kKnownXY | CVisee::kKnownZ).m_strCode = "BORNE";
    Add("", "K2", CVisee::kKnownXY);
    Add("", "K3", CVisee::kKnownZ);
    Add("", "R1", CVisee::kRfu);
    CVisee& gnss = Add("", "G1");
    gnss.m_dLatitude = 0.8;
    gnss.m_dLongitude = 0.04;
    gnss.m_dGpsHPos = 0.5;
    CCarnetView& v = Open();
    // Clears the selection, whose marking would otherwise hide a row's own colour.
    v.SelectRow(0, -1);
    // The sign marks the row with a latitude and longitude; an ordinary sighting has no title.
    EXPECT_EQ(v.GetRowTitle(0, 5), "#");
    EXPECT_EQ(v.GetRowTitle(0, 0), "");
    const QImage image = v.grab().toImage();
    ASSERT_TRUE(image.save(QString(KST_TEST_OUTPUT) + "/carnet-rows.png"));
    // One colour per row in the order added, with red in the low byte: 32255 is 0x007DFF, so red
    // 255, green 125, blue 0.
    const std::uint32_t expected[] = {0xFFFFFF, 65280, 16743680, 32255, 10658559, 0xFFFFFF};
    for (int row = 0; row < 6; ++row) {
        XGridRect r;
        v.GetCellRect(0, 4, row, &r, true); // the Az cell: no text at its left edge
        // Two pixels inside the corner keeps the sample off the grid lines.
        const QColor c = image.pixelColor(r.left + 2, r.top + 2);
        const std::uint32_t e = expected[row];
        // The expected colour goes through the view's own tint, so the test holds the base colours
        // and not the strength of the tint.
        const QColor tint = CCarnetView::KnowledgeTint(QColor(e & 0xFF, (e >> 8) & 0xFF, (e >> 16) & 0xFF));
        EXPECT_EQ(c.rgb(), tint.rgb()) << "row " << row;
    }
    // The selected row, whatever its colour, stands apart from every row that
    // is not selected.
    v.SelectRow(0, 0);
    const QImage selected = v.grab().toImage();
    XGridRect s;
    v.GetCellRect(0, 4, 0, &s, true);
    const QColor mark = selected.pixelColor(s.left + 2, s.top + 2);
    for (int row = 1; row < 6; ++row) {
        XGridRect r;
        v.GetCellRect(0, 4, row, &r, true);
        const QColor c = selected.pixelColor(r.left + 2, r.top + 2);
        // Adds up the differences of the three channels, 765 at most; over 90 the two rows can be
        // told apart by eye.
        EXPECT_GT(std::abs(c.red() - mark.red()) + std::abs(c.green() - mark.green()) +
                      std::abs(c.blue() - mark.blue()),
                  90)
            << "row " << row << " looks selected";
    }
}

TEST_F(CarnetViewTest, EditsReconcileTheDependentValues) {
    CVisee& v = Add("S1", "P1");
    v.m_dDz = 100;
    v.m_dDsp = 50;
    v.m_dDh = 50;
    CVisee& known = Add("S1", "P2", CVisee::kKnownZ);
    known.m_dZpt = 12;
    known.m_dHp = 1.5;
    known.m_dDz = 100;
    // Far wider than the default, so that the columns edited below have room in the window.
    Open(4000);

    Edit("CSTEPRISME", 0, "0.03");
    // The change of the constant is added to the distance: 50 + (0.03 − 0) = 50.03.
    EXPECT_NEAR(v.m_dDsp, 50.03, 1e-9) << "a new prism constant shifts the slope distance";
    EXPECT_TRUE(doc.IsModified());

    Edit("HP", 1, "2");
    EXPECT_EQ(known.m_dHp, 2);
    EXPECT_EQ(known.m_dZpt, 12) << "a known Z stays";
    // Drops the known Z, so the next edit is allowed to move it.
    known.m_nFlags = 0;
    Edit("HP", 1, "1.8");
    // A lower target raises the point by the same amount: 12 + (2 − 1.8) = 12.2.
    EXPECT_NEAR(known.m_dZpt, 12.2, 1e-9) << "an unknown Z follows the target height";

    // The slope distance is the horizontal one divided by the sine of the zenith angle. At 0 that
    // sine is zero, so the typed value can give no distance.
    v.m_dDz = 0;
    const double dsp = v.m_dDsp;
    // DH is hidden at first and has to be shown before a cell of it can be edited. The layout
    // counts one more than the view's column index, hence the + 1.
    view->Layout()->SetColumnVisible(static_cast<std::size_t>(view->FindColumn("DH") + 1), true, 5);
    view->ApplyLayout();
    Edit("DH", 0, "80");
    EXPECT_EQ(v.m_dDsp, dsp) << "DZ 0: the slope distance stays";
    // A full turn has the same direction as 0, but its computed sine is not exactly zero, so a
    // test for zero alone would let it through.
    v.m_dDz = 400;
    Edit("DH", 0, "70");
    EXPECT_EQ(v.m_dDsp, dsp) << "DZ 400: the slope distance stays";
    v.m_dDz = 100;
    Edit("DH", 0, "60");
    // At 100 gon the sine is 1 and both distances are equal.
    EXPECT_NEAR(v.m_dDsp, 60, 1e-9) << "a level sighting takes the new distance";

    // The attribute refers to the sighting by station and point. Renaming the point must rewrite
    // it, or the reference would name a point that is gone.
    v.m_strAttrib[7] = "!C!S1:P1!";
    Edit("POINT", 0, "P9");
    EXPECT_EQ(v.m_strPoint, "P9");
    EXPECT_EQ(v.m_strAttrib[7], "!C!S1:P9!");

    for (const char* locked : {"DATE", "XPT", "YPT", "ZPT", "HAUTEUR"}) {
        const int column = view->FindColumn(locked);
        // The column must exist, so that the absence of an editor below means a refusal and not a
        // wrong name.
        ASSERT_GE(column, 0) << locked;
        view->ClickCell(0, column, 0, 0, nullptr);
        EXPECT_EQ(view->Editor(), nullptr) << locked << " refuses editing";
    }

    // The earlier edits marked the document as modified; cleared here, the flag can show that a
    // refused text does not set it.
    doc.SetModifiedFlag(false);
    const int beeps = platform::BeepCount();
    Edit("AZ", 0, "abc");
    // Leaves the refused edit: Escape goes to the editor if it is still open, otherwise to the
    // view.
    QTest::keyClick(view->Editor() ? static_cast<QWidget*>(view->Editor()) : view.get(), Qt::Key_Escape);
    EXPECT_EQ(v.m_dAz, 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_GT(platform::BeepCount(), beeps);

    // Ending an edit that was never begun is refused with a beep.
    const int before = platform::BeepCount();
    EXPECT_FALSE(view->EndCellEdit()) << "no row is being edited";
    EXPECT_GT(platform::BeepCount(), before);
}

TEST_F(CarnetViewTest, FiltersAndSearch) {
    AddStation("S1", 0, 0);
    AddStation("S2", 10, 0);
    for (int i = 0; i < 30; ++i)
        Add("S1", "P" + std::to_string(i));
    Add("S1", "S2");
    Add("", "K1", CVisee::kKnownXY);
    Add("S1", "p5");
    CCarnetView& v = Open();
    const int all = Rows();
    // 30 sightings P0 to P29, then S2, K1 and p5: 33 rows, with p5 at index 32.
    ASSERT_EQ(all, 33);

    v.m_hide = {true, true, true};
    v.ApplyCategoryFilter();
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(v.IsFilteredArrayShown());
    int beeps = platform::BeepCount();
    // While a filter is on, the array on show is not the document's, so inserting and removing are
    // refused, each with one beep.
    EXPECT_FALSE(v.InsertRowAt(0));
    EXPECT_FALSE(v.RemoveRow(0));
    EXPECT_EQ(platform::BeepCount(), beeps + 2);
    v.m_hide = {true, false, false};
    v.ApplyCategoryFilter();
    // The 30 P rows and p5 are hidden. That leaves the sighting on S2, whose point is itself a
    // station, and the known point K1.
    EXPECT_EQ(Rows(), 2);
    v.m_hide = {};
    v.ApplyCategoryFilter();
    // With nothing to hide the view goes back to the document's own array and not to a filtered
    // copy of the same length.
    EXPECT_EQ(Rows(), all);
    EXPECT_FALSE(v.IsFilteredArrayShown());

    std::vector<std::string> captions;
    // The handler captures the local list of captions, so it is removed before the test ends.
    CCarnetView::SetFilterButtonHandler(
        [&](const std::string& caption, int) { captions.push_back(caption); });
    // The list only points to the observation; the document still owns it.
    std::vector<CVisee*> list{doc.m_arrVisees.GetAt(3)};
    v.ShowViseeList(&list);
    EXPECT_EQ(v.GetFilterCaption(), "Retirer Filtre");
    EXPECT_EQ(Rows(), 1);
    v.ShowViseeList(nullptr);
    EXPECT_EQ(v.GetFilterCaption(), "Filtrer");
    // One call for each change of caption: the button offers to remove the filter while a list is
    // shown.
    EXPECT_EQ(captions, (std::vector<std::string>{"Retirer Filtre", "Filtrer"}));
    CCarnetView::SetFilterButtonHandler(nullptr);
    EXPECT_EQ(Rows(), all);

    v.SelectRow(0, 2);
    const int current = v.GetCurrentRecord();
    CCarnetView::SetSearchText("P2");
    // True searches from the top and scrolls to the match, P2 at row 2, without moving the current
    // row.
    ASSERT_TRUE(v.FindNext(true));
    EXPECT_EQ(v.Rows().GetFirstRecord(0), 2);
    EXPECT_EQ(v.Rows().GetCurrentRow(), 2) << "the current row stays";
    EXPECT_TRUE(v.FindNext(false));
    // The search resumes at row 3, and the next name containing "P2" is P20.
    EXPECT_EQ(v.Rows().GetFirstRecord(0), 20) << "from the row after the current one";
    CCarnetView::SetSearchText("p");
    // Back at the top, so that the 32 below can only come from the search.
    v.SetFirstRecord(0);
    EXPECT_TRUE(v.FindNext(true));
    // The thirty capital P names are passed over; only p5 has the small letter.
    EXPECT_EQ(v.Rows().GetFirstRecord(0), 32) << "case counts";
    CCarnetView::SetSearchText("ZZ");
    EXPECT_FALSE(v.FindNext(true));
    (void)current;
    // The search text is cut at 30 characters.
    CCarnetView::SetSearchText(std::string(40, 'x'));
    EXPECT_EQ(CCarnetView::SearchText().size(), 30u);
}

TEST_F(CarnetViewTest, ThePropertiesPaneGetsTheOneSelectedObservation) {
    Add("S1", "P1");
    Add("S1", "P2");
    CCarnetView& v = Open();
    XEntity* row = nullptr;
    v.SelectRow(0, 1);
    ASSERT_TRUE(v.GetPropertiesRow(row));
    EXPECT_EQ(row, doc.m_arrVisees.GetAt(1));
    v.Rows().ToggleMarkedRow(0, true);
    v.Rows().ToggleMarkedRow(1, true);
    ASSERT_TRUE(v.GetPropertiesRow(row));
    // With two rows marked the call still succeeds but hands back null, so the pane has no single
    // observation to show.
    EXPECT_EQ(row, nullptr);
}

TEST_F(CarnetViewTest, CopyPasteAndRemoval) {
    for (int i = 0; i < 1000; ++i) {
        CVisee& v = Add("S1", "P" + std::to_string(i));
        // 30 characters of code on 1000 rows make the text form long enough to pass its limit,
        // while the binary form has to carry everything.
        v.m_strCode = std::string(30, 'C');
    }
    CCarnetView& v = Open();
    v.Rows().MarkAll();
    v.CopyToClipboard(false);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("seules "), std::string::npos);
    EXPECT_NE(messages[0].find(" visées ont été copiées dans le presse papier"), std::string::npos);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    const QString format = "Kestrane: visée";
    ASSERT_TRUE(mime->hasFormat(format));
    // The application's own format holds all 1000 observations; only the plain text is shortened,
    // to fewer lines than rows, and the message tells the user so.
    EXPECT_EQ(ReadCarnetClipboard(mime->data(format).toStdString()).size(), 1000u);
    EXPECT_LT(mime->text().count('\n') + 1, 1000);
    EXPECT_GT(mime->text().size(), 32500);

    // Two observations copied, renamed in place, pasted before row 5.
    v.Rows().ClearMarkedRows();
    v.Rows().ToggleMarkedRow(0, true);
    v.Rows().ToggleMarkedRow(1, true);
    v.CopyToClipboard(false);
    // Renamed after the copy: if the paste gives P0 and P1, the clipboard held the values and not
    // references to the live observations.
    doc.m_arrVisees.GetAt(0)->m_strPoint = "A0";
    doc.m_arrVisees.GetAt(1)->m_strPoint = "A1";
    v.Rows().ClearMarkedRows();
    v.SelectRow(0, 5);
    ASSERT_EQ(v.GetCurrentRecord(), 5);
    ASSERT_TRUE(v.PasteFromClipboard());
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1002);
    // The two rows go in at 5 and 6, in their copied order, and the old row 5 moves to 7.
    EXPECT_EQ(doc.m_arrVisees.GetAt(5)->m_strPoint, "P0");
    EXPECT_EQ(doc.m_arrVisees.GetAt(6)->m_strPoint, "P1");
    EXPECT_EQ(doc.m_arrVisees.GetAt(7)->m_strPoint, "P5");

    // A truncated archive shows its error and inserts nothing.
    const QByteArray bytes = QApplication::clipboard()->mimeData()->data(format);
    auto* damaged = new QMimeData;
    damaged->setData(format, bytes.left(bytes.size() - 3));
    // The clipboard takes ownership of the data object, so the test does not delete it.
    QApplication::clipboard()->setMimeData(damaged);
    messages.clear();
    EXPECT_FALSE(v.PasteFromClipboard());
    // Cut by three bytes, the archive still begins with a whole observation; the paste must not
    // insert it before the failure is noticed.
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 1002);
    EXPECT_EQ(messages.size(), 1u);

    // Removal asks, then takes the observation out of the document.
    messages.clear();
    answer = 2; // Cancel
    v.SelectRow(0, 0);
    // Cancelled: the question is asked and the count stays. The second call asks again and removes
    // one row.
    EXPECT_FALSE(v.DeleteSelection(true));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 1002);
    answer = 1;
    EXPECT_TRUE(v.DeleteSelection(true));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 1001);
    EXPECT_EQ(messages, (std::vector<std::string>{"Voulez-vous supprimer la sélection courante?",
                                                  "Voulez-vous supprimer la sélection courante?"}));
    // An edit still open when the window goes is reconciled too.
    CVisee& first = *doc.m_arrVisees.GetAt(0);
    first.m_dDsp = 10;
    // Opens the editor and types without Return, so the value is still only in the editor when the
    // view is destroyed.
    view->ClickCell(0, view->FindColumn("CSTEPRISME"), 0, 0, nullptr);
    ASSERT_NE(view->Editor(), nullptr);
    view->Editor()->selectAll();
    QTest::keyClicks(view->Editor(), "0.05");
    view.reset();
    // Closing the view ended the edit as Return would: 10 + 0.05.
    EXPECT_NEAR(first.m_dDsp, 10.05, 1e-9);
    CCarnetView& w = Open();
    EXPECT_TRUE(w.InsertRowAt(0));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 1002);
    // The new view shows the document's array unfiltered, so both counts rise together.
    EXPECT_EQ(Rows(), 1002);
}

} // namespace

namespace {

// A drawing history of one step undone and one to redo, until it is dropped.
class OneStepHistory : public XUndoRecording {
public:
    void StartUndoRecord(CKestDoc&) override {}
    bool CanUndo(const CKestDoc&) const override { return kept; }
    bool CanRedo(const CKestDoc&) const override { return kept; }
    void Forget(const CKestDoc&) override { kept = false; }
    bool kept = true;
};

} // namespace

// An edit of the field book, typed in a cell or a row inserted or removed,
// ends the drawing's undo and redo history: its steps were made over the
// book as it was.
TEST_F(CarnetViewTest, AFieldBookEditEndsTheDrawingsUndoHistory) {
    OneStepHistory history;
    // The recorder is a global pointer. The old one is kept and put back at the end, as this
    // history is a local object.
    XUndoRecording* before = SetUndoRecording(&history);
    Add("S1", "P1").m_dAz = 12;
    Add("S1", "P2");
    CCarnetView& v = Open();
    // Opening the view alone must not drop the history.
    EXPECT_TRUE(doc.OnUpdateRedo());
    // 12 becomes 50, a real change of value.
    Edit("AZ", 0, "50");
    EXPECT_EQ(doc.m_arrVisees[0]->m_dAz, 50);
    EXPECT_FALSE(doc.OnUpdateUndo());
    EXPECT_FALSE(doc.OnUpdateRedo());
    // The second step removes the row the first one put in, so the book ends as it began.
    for (const auto& edit : std::vector<std::function<bool()>>{[&] { return v.InsertRowAt(1); },
                                                               [&] { return v.RemoveRow(1); }}) {
        // The history is filled again before each step, so that each one has to drop it by itself.
        history.kept = true;
        ASSERT_TRUE(edit());
        EXPECT_FALSE(doc.OnUpdateRedo());
    }
    SetUndoRecording(before);
}
