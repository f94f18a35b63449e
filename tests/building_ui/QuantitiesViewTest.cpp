// The quantities window: a typed quantity or discount changes the totals at
// once, sub-totals are green, the customer fields go into the quote, and a
// quote with lines is replaced only once the user agreed.
#include "building/ui/CMetresView.h"

#include "document/CKestDoc.h"
#include "document/CKestSrvrItem.h"
#include "platform/gui/Controls.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Works a whole quantities window: the tests add lines straight to the view's CPiece, refresh the
// grid, then click cells, type or send command numbers and read the result in the quote and in the
// dialog bar. RegisterLigne puts the line record into the shared dictionary before a window is
// built. Questions, file names, the searched text and the CAD transfer pass through process-wide
// hooks, so a test that replaces one keeps the former and puts it back at its end.
void RegisterLigne() {
    XDico dico;
    if (!XDico::FindCategory("LIGNE")) {
        CArticle line;
        CArticle::RegisterRecord(dico, &line);
    }
}

// Appends a line to the quote and returns a pointer to it; the quote stays its owner. The code
// comes from the new line count, so the first line is A1 and the third A3, unless the caller
// overwrites it. Each line gets a VAT rate of 10.
CArticle* Add(CPiece& quote, int kind, double quantity, double price) {
    quote.m_lignes.push_back(std::make_unique<CArticle>());
    CArticle* l = quote.m_lignes.back().get();
    l->SetKind(kind);
    l->m_strCode = "A" + std::to_string(quote.m_lignes.size());
    l->m_dQuantite = quantity;
    l->m_dPrixUnitaire = price;
    l->m_dTauxTva = 10;
    return l;
}

// Gives each test a fresh document and a shown window over it. The window is the last member, so
// it is destroyed before the document it points to.
class QuantitiesViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        RegisterLigne();
        window = std::make_unique<CMetresWindow>(&doc);
        window->resize(1100, 500);
        window->show();
        // Lets the window handle its first events before a test clicks in it.
        QApplication::processEvents();
    }
    std::string BarText(int id) { return platform::ControlText(window->Bar().GetDlgItem(id)).toStdString(); }

    kst::test::TempDir dir;
    CKestDoc doc;
    std::unique_ptr<CMetresWindow> window;
};

TEST_F(QuantitiesViewTest, ATypedQuantityChangesTheTotalsAtOnce) {
    CMetresView& view = window->View();
    CPiece& quote = view.GetPiece();
    Add(quote, CArticle::kBitArticle, 1, 10);
    Add(quote, CArticle::kBitSousTotal, 0, 0);
    Add(quote, CArticle::kBitArticle, 2, 5);
    Add(quote, CArticle::kBitTotal, 0, 0);
    // The lines went into the quote behind the grid's back, so its rows are rebuilt before they
    // are read or clicked.
    view.RefreshRows();
    EXPECT_EQ(view.GetRowColor(0), 0xFFFFFFu);
    EXPECT_EQ(view.GetRowColor(1), 0x00FF00u);
    EXPECT_EQ(view.GetRowColor(3), 0x00FF00u);

    const int quantity = view.FindColumn("QTEAR");
    // A missing column gives a negative index, which must not reach ClickCell.
    ASSERT_GE(quantity, 0);
    view.ClickCell(0, quantity, 0, 0, nullptr);
    ASSERT_NE(view.Editor(), nullptr);
    // Selecting the old text makes the typed 3 replace it instead of joining it.
    view.Editor()->selectAll();
    QTest::keyClicks(view.Editor(), "3");
    QTest::keyClick(view.Editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(quote.m_lignes[0]->m_dQuantite, 3);
    // 3 × 10 + 2 × 5 = 40, and the 10 % VAT brings it to 44. The sub-total and total lines add
    // nothing themselves.
    EXPECT_EQ(BarText(CMetresDialogBar::kTotalHt), "40.00");
    EXPECT_EQ(BarText(CMetresDialogBar::kTotalTtc), "44.00");
    window->grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/quantities-window.png"));

    // "% Remise" 5, read when the field is left.
    platform::SetControlText(window->Bar().GetDlgItem(CMetresDialogBar::kTauxRemise), "5");
    // Setting the text from code does not take the focus away, so the reading is called directly.
    window->Bar().ReadTauxRemise();
    // Typed as a percentage but held as a fraction: 5 gives 0.05, a discount of 2.00 on 40.00 and
    // a total of 38.00.
    EXPECT_DOUBLE_EQ(quote.m_dTauxRem, 0.05);
    EXPECT_EQ(BarText(CMetresDialogBar::kRemise), "2.00");
    EXPECT_EQ(BarText(CMetresDialogBar::kTotalHt), "38.00");
}

TEST_F(QuantitiesViewTest, CustomerFieldsGoIntoTheQuote) {
    CPiece& quote = window->View().GetPiece();
    auto* name = qobject_cast<QLineEdit*>(window->Bar().GetDlgItem(CMetresDialogBar::kNom));
    ASSERT_NE(name, nullptr);
    // Changing the text is enough: the quote follows without the field being left, and is marked
    // modified.
    name->setText("Dupont");
    EXPECT_EQ(quote.m_strNom, "Dupont");
    EXPECT_TRUE(quote.m_bModified);
    kst::test::PressButton(window->Bar(), CMetresDialogBar::kEuros);
    EXPECT_EQ(quote.m_nMonnaie, 1);
}

TEST_F(QuantitiesViewTest, OpeningOverAModifiedQuoteAsksFirstAndCancelKeepsIt) {
    CPiece other;
    Add(other, CArticle::kBitArticle, 1, 1)->m_strCode = "NOUVEAU";
    const std::string file = (dir / "autre.vmf").string();
    // A real file is written first, so that the opening below has a quote to read.
    ASSERT_TRUE(other.Save(file));
    CMetresView& view = window->View();
    Add(view.GetPiece(), CArticle::kBitArticle, 1, 1)->m_strCode = "ANCIEN";
    // Add does not go through the view, so the mark that brings up the question is set by hand.
    view.GetPiece().m_bModified = true;
    // Replaces the file chooser: it hands over the saved file and returns true, as if the user had
    // accepted.
    auto previous = CPiece::SetFileNameAsker([&](bool, bool, std::string& path) {
        path = file;
        return true;
    });
    std::vector<std::string> asked;
    int answer = kIdCancel;
    auto boxes = SetXMessageHandler([&](unsigned, const std::string& text) {
        asked.push_back(text);
        return answer;
    });
    view.OpenMetres(false);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Voulez-vous enregistrer le métrés courant?");
    // Cancel at the question stops the opening, and the old line is still there.
    EXPECT_EQ(view.GetPiece().m_lignes.at(0)->m_strCode, "ANCIEN");
    answer = kIdNo;
    view.OpenMetres(false);
    // After No the old lines are replaced, not added to: one line remains, the one from the file.
    ASSERT_EQ(view.GetPiece().m_lignes.size(), 1u);
    EXPECT_EQ(view.GetPiece().m_lignes[0]->m_strCode, "NOUVEAU");
    // The quote takes over the path it was read from.
    EXPECT_EQ(view.GetPiece().m_strPath, file);
    SetXMessageHandler(boxes);
    CPiece::SetFileNameAsker(previous);
}

} // namespace

namespace {

TEST_F(QuantitiesViewTest, CopiedLinesPasteBeforeTheCurrentRowOfAnotherQuote) {
    CMetresView& view = window->View();
    for (int i = 0; i < 3; ++i)
        Add(view.GetPiece(), CArticle::kBitArticle, 1, 1);
    // The criterion is there to show that a copied line carries its criteria along.
    view.GetPiece().m_lignes[1]->m_criteres.push_back(std::make_unique<CCritere>("CALQUE=Murs"));
    view.RefreshRows();
    // Column -1 is the row title; a click on it selects the whole line instead of opening an
    // editor.
    view.ClickCell(0, -1, 1, 0, nullptr); // the second line's row title
    QApplication::processEvents();
    ASSERT_EQ(view.GetSelectedRecords(), std::vector<int>{1});
    view.CopyToClipboard(false);
    // rfind with position 0 tests for a prefix: code, an empty column, then two numbers with three
    // decimals, parted by tabs.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString().rfind("A2\t\t1.000\t1.000", 0), 0u);

    // A second window over the same document still has a quote of its own.
    CMetresWindow other(&doc);
    CMetresView& target = other.View();
    Add(target.GetPiece(), CArticle::kBitArticle, 5, 5)->m_strCode = "X";
    target.RefreshRows();
    // Makes X the current row, so the pasted line must land at index 0 and push X to index 1.
    target.ClickCell(0, -1, 0, 0, nullptr);
    ASSERT_TRUE(target.Paste());
    ASSERT_EQ(target.GetPiece().m_lignes.size(), 2u);
    EXPECT_EQ(target.GetPiece().m_lignes[0]->m_strCode, "A2");
    ASSERT_EQ(target.GetPiece().m_lignes[0]->m_criteres.size(), 1u);
    EXPECT_EQ(target.GetPiece().m_lignes[0]->m_criteres[0]->m_strSelection, "CALQUE=Murs");
    EXPECT_FALSE(target.GetPiece().m_bModified);

    // Foreign bytes under the format are refused whole.
    auto* mime = new QMimeData;
    mime->setData(QString::fromStdString(CKestSrvrItem::FormatName(CKestSrvrItem::Article)),
                  "\x05\x00garbage");
    // The clipboard takes ownership of the data, so the test does not delete it.
    QApplication::clipboard()->setMimeData(mime);
    // The answer is given at once, so a message raised by the refusal cannot hold up the test.
    auto boxes = SetXMessageHandler([](unsigned, const std::string&) { return kIdOk; });
    EXPECT_FALSE(target.Paste());
    SetXMessageHandler(boxes);
    EXPECT_EQ(target.GetPiece().m_lignes.size(), 2u);
}

} // namespace

namespace {

// CanClose asks when the quote is modified: Cancel keeps the window, No lets it go without saving,
// and Yes lets it go if the save succeeds.
TEST_F(QuantitiesViewTest, AModifiedQuoteAsksBeforeItsWindowCloses) {
    CPiece& quote = window->View().GetPiece();
    EXPECT_TRUE(window->CanClose()); // nothing to save
    quote.m_bModified = true;
    std::vector<std::string> asked;
    int answer = kIdCancel;
    auto boxes = SetXMessageHandler([&](unsigned, const std::string& text) {
        asked.push_back(text);
        return answer;
    });
    EXPECT_FALSE(window->CanClose());
    answer = kIdNo;
    // No leaves the modified mark in place, which is why the next call asks again.
    EXPECT_TRUE(window->CanClose());
    // Yes saves; a save refused keeps the window.
    answer = kIdYes;
    // The quote has no path yet, so Yes needs a file name; returning false plays a user who gives
    // none.
    auto previous = CPiece::SetFileNameAsker([](bool, bool, std::string&) { return false; });
    EXPECT_FALSE(window->CanClose());
    // With a path set the save goes straight to it, without the asker, which would still return
    // false.
    quote.m_strPath = (dir / "devis.vmf").string();
    EXPECT_TRUE(window->CanClose());
    EXPECT_FALSE(quote.m_bModified);
    CPiece::SetFileNameAsker(previous);
    SetXMessageHandler(boxes);
    // One question each for Cancel, No and the two Yes; the first CanClose, on an unmodified
    // quote, asked none.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0], "Voulez-vous enregistrer le métrés courant?");
    // Once the quote has a path, the question names it.
    EXPECT_EQ(asked[3], "Voulez-vous enregistrer le métrés " + quote.m_strPath + "?");
}

} // namespace

namespace {

TEST_F(QuantitiesViewTest, CalculateMeasuresTheLinesAndTotalsThem) {
    CMetresView& view = window->View();
    // The quantity starts at 0, so the 4 expected below must come from the calculation.
    CArticle* line = Add(view.GetPiece(), CArticle::kBitArticle, 0, 2);
    line->m_criteres.push_back(std::make_unique<CCritere>("(TYPE = LIGNE)"));
    // A constant formula gives 4 whatever the drawing holds; at a price of 2 the line comes to
    // 8.00.
    line->m_criteres.back()->m_strFormule = "4";
    view.RefreshRows();
    // Sent as a click on the command's button, so the whole path through OnCommand is tested.
    view.OnCommand(platform::MakeCommand(6379, platform::kNotifyClicked), nullptr);
    EXPECT_DOUBLE_EQ(line->m_dQuantite, 4);
    EXPECT_EQ(BarText(CMetresDialogBar::kTotalHt), "8.00");
}

} // namespace

namespace {

TEST_F(QuantitiesViewTest, NextFindsTheFollowingCodeWithTheFieldBookText) {
    CMetresView& view = window->View();
    for (const char* code : {"MUR1", "SOL", "MUR2", "mur3", "MUR4"})
        Add(view.GetPiece(), CArticle::kBitArticle, 1, 1)->m_strCode = code;
    view.RefreshRows();
    std::string searched = "MUR";
    // A reference to the services shared by the views, so the change below also holds for other
    // windows until it is undone.
    CMetresView::Services& services = CMetresView::CommandServices();
    const auto previous = services.searchText;
    // Captures by reference: clearing the searched text later changes what the search gets.
    services.searchText = [&] { return searched; };
    const auto next = [&] { view.OnCommand(platform::MakeCommand(6101, platform::kNotifyClicked), nullptr); };

    view.ClickCell(0, -1, 0, 0, nullptr);
    next(); // after the current line: MUR1 itself is passed
    // Rows count from 0: the search starts after row 0, passes SOL and stops at MUR2 in row 2.
    EXPECT_EQ(view.GetCurrentRecord(), 2);
    next(); // the case counts: "mur3" is passed over
    EXPECT_EQ(view.GetCurrentRecord(), 4);
    EXPECT_FALSE(view.FindNext()); // past the last match the row stays
    EXPECT_EQ(view.GetCurrentRecord(), 4);
    searched.clear();
    view.ClickCell(0, -1, 0, 0, nullptr);
    // An empty text finds nothing, although every code could be said to contain it.
    EXPECT_FALSE(view.FindNext());
    services.searchText = previous;
}

TEST_F(QuantitiesViewTest, TheCadTransferClearsNothingWithoutADrawing) {
    CMetresView& view = window->View();
    // The quantity 7 differs from the formula's 4 on purpose: as long as 7 is there, no
    // computation has run.
    CArticle* line = Add(view.GetPiece(), CArticle::kBitArticle, 7, 2);
    line->m_criteres.push_back(std::make_unique<CCritere>("(TYPE = LIGNE)"));
    line->m_criteres.back()->m_strFormule = "4";
    view.RefreshRows();
    CMetresView::Services& services = CMetresView::CommandServices();
    const auto previous = services.importFromAutocad;
    std::vector<std::string> asked;
    int answer = kIdNo;
    auto boxes = SetXMessageHandler([&](unsigned, const std::string& text) {
        asked.push_back(text);
        return answer;
    });
    const auto transfer = [&] { view.OnCommand(platform::MakeCommand(6496, platform::kNotifyClicked), nullptr); };

    // An empty function stands for a machine without the CAD program.
    services.importFromAutocad = nullptr;
    transfer(); // No: nothing asked of the CAD program
    answer = kIdYes;
    transfer(); // Yes, but no CAD program here
    // The No gave one message, the question. The Yes gave two: the question again and then the
    // refusal.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].rfind("Cette fonction va supprimer toutes les entités du dessin", 0), 0u);
    EXPECT_EQ(asked[2], "Autocad doit être lancé pour pouvoir transférer les entités dessin");
    EXPECT_DOUBLE_EQ(line->m_dQuantite, 7);

    int transfers = 0;
    bool brought = false;
    // The comma operator counts the call first and then returns the flag, which the test turns
    // over between the two transfers.
    services.importFromAutocad = [&](CKestDoc&) { return ++transfers, brought; };
    transfer(); // the transfer brought nothing: no computation
    EXPECT_EQ(transfers, 1);
    EXPECT_DOUBLE_EQ(line->m_dQuantite, 7);
    brought = true;
    transfer();
    // The transfer reported entities this time, so the lines were measured again and 7 became 4.
    EXPECT_DOUBLE_EQ(line->m_dQuantite, 4);
    services.importFromAutocad = previous;
    SetXMessageHandler(boxes);
}

TEST_F(QuantitiesViewTest, LineBreakGoesIntoTheLabelBeingTyped) {
    CMetresView& view = window->View();
    Add(view.GetPiece(), CArticle::kBitArticle, 1, 1)->m_strLibelle = "Cloison";
    view.RefreshRows();
    const int label = view.FindColumn("LIBELLE");
    ASSERT_GE(label, 0);
    view.ClickCell(0, label, 0, 0, nullptr);
    // The label is edited in a multi-line field, unlike the quantity, so it is reached through
    // EditorWidget.
    auto* editor = qobject_cast<QPlainTextEdit*>(view.EditorWidget());
    ASSERT_NE(editor, nullptr);
    // The break goes in at the cursor, so this puts it behind "Cloison".
    editor->moveCursor(QTextCursor::End);
    // The command must act on the open editor and leave it open, as the typing goes on in the same
    // widget.
    view.OnCommand(platform::MakeCommand(6378, platform::kNotifyClicked), nullptr);
    QTest::keyClicks(editor, "BA13");
    EXPECT_EQ(editor->toPlainText().toStdString(), "Cloison\nBA13");
}

TEST_F(QuantitiesViewTest, DraggedLinesLeaveTheQuoteAsItWas) {
    CMetresView& view = window->View();
    for (int i = 0; i < 3; ++i)
        Add(view.GetPiece(), CArticle::kBitArticle, 1, 1);
    view.RefreshRows();
    // Selects the first line, so that the drag of row 2 starts outside the selection.
    view.ClickCell(0, -1, 0, 0, nullptr);
    // A drag of a line outside the selection carries that line alone.
    std::unique_ptr<QMimeData> data(view.MakeDragData(2));
    const std::string format = CKestSrvrItem::FormatName(CKestSrvrItem::Article);
    const QByteArray bytes = data->data(QString::fromStdString(format));
    ASSERT_FALSE(bytes.isEmpty());
    // The length is passed along because the bytes are binary and may hold zeros, where a plain C
    // string would end.
    const auto lines = CPiece::ReadArticleList(std::string(bytes.constData(), std::size_t(bytes.size())));
    ASSERT_EQ(lines.size(), 1u);
    // The third line, A3, was carried and not the selected A1.
    EXPECT_EQ(lines[0]->m_strCode, "A3");
    // Dropped back on the grid, nothing moves.
    view.BeginRowDrag(2);
    // Drop is called between BeginRowDrag and EndRowDrag, as in a drag that started on this same
    // grid. The data still belongs to the test.
    view.Drop(data.get(), QPoint(10, 10), Qt::NoModifier);
    view.EndRowDrag();
    // Three lines as before: the drop neither moved a line nor added a copy.
    ASSERT_EQ(view.GetPiece().m_lignes.size(), 3u);
    EXPECT_EQ(view.GetPiece().m_lignes[0]->m_strCode, "A1");
    EXPECT_EQ(view.GetPiece().m_lignes[2]->m_strCode, "A3");
}

} // namespace
