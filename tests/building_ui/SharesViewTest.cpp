// The shares window: a new site gets its table, added rows take their unit,
// a recolour follows the unit, the regroup gathers runs, clipboard rows are
// carried whole or not at all, and the table dialogs refuse what cannot be
// drawn or computed.
#include "building/shares/CTantieme.h"
#include "building/ui/CTantiemeDialogs.h"
#include "building/ui/CTantiemeView.h"
#include "document/CKestDoc.h"
#include "document/CKestSrvrItem.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "settings/XMessageHook.h"
#include "gis/cadastre/CContour.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"

#include <QApplication>
#include <QClipboard>
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <tuple>
#include <gtest/gtest.h>

namespace {

// While it lives, a Boxes collects the text of message boxes and replies to each with `answer`.
// The handler it installs holds `this`, so it must stay where it was built. The destructor puts
// back whatever handler it found, so nested ones must end in reverse order.
struct Boxes {
    Boxes() {
        previous = SetXMessageHandler([this](unsigned, const std::string& text) {
            texts.push_back(text);
            return answer;
        });
    }
    ~Boxes() { SetXMessageHandler(previous); }
    std::vector<std::string> texts;
    // Read when a box is raised, not when the handler is installed, so a test can still change the
    // reply after construction.
    int answer = kIdOk;
    XMessageHandler previous;
};

// Appends straight to the table without telling the view, which is why most tests call RefreshRows
// afterwards. The designation records the position at insertion: a lot "B" added second becomes
// "B-2", so a later change of order can be seen. The returned pointer stays good as the vector
// grows, since the elements are held by unique_ptr.
CElement* Row(CTantieme& t, const std::string& lot, double area = 10, double coeff = 1, int colour = 0) {
    t.m_arrElements.push_back(std::make_unique<CElement>());
    CElement* r = t.m_arrElements.back().get();
    r->m_strLot = lot;
    r->m_strDesignation = lot + "-" + std::to_string(t.m_arrElements.size());
    r->m_dSurfBrute = area;
    r->m_dCoeff = coeff;
    r->m_nCouleur = colour;
    return r;
}

std::vector<std::string> Designations(const CTantieme& t) {
    std::vector<std::string> out;
    for (const auto& r : t.m_arrElements)
        out.push_back(r->m_strDesignation);
    return out;
}

class SharesViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before the first widget, so this has to precede the
        // view.
        kst::test::EnsureApplication();
        view = std::make_unique<CTantiemeView>(&doc);
        view->resize(1100, 400);
        view->show();
        QApplication::processEvents();
    }
    // Looked up afresh on each call, so it follows a change or deletion of the shown table. It
    // needs a current table, as the pointer is dereferenced directly.
    CTantieme& Table() { return *view->GetCurrentTable(); }
    // Sends a command by its number as a click with no control behind it, and passes on what the
    // view's OnCommand returns.
    bool Run(std::uint32_t id) {
        return view->OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
    }

    // Declared before the view, so that the view is destroyed first, while its document still
    // exists.
    CKestDoc doc;
    std::unique_ptr<CTantiemeView> view;
};

TEST_F(SharesViewTest, ANewSiteShowsOneEmptyTableOfBase1000) {
    ASSERT_EQ(doc.m_arrTantiemes.GetCount(), 1);
    // Same pointer, not merely equal content: the view works on the document's own table, and
    // edits made in it reach the document directly.
    EXPECT_EQ(view->GetCurrentTable(), doc.m_arrTantiemes[0]);
    EXPECT_EQ(Table().m_strName, "Copropriété");
    EXPECT_EQ(Table().m_nBase, 1000);
    EXPECT_TRUE(Table().m_arrElements.empty());
    EXPECT_EQ(view->ViewKind(), 552);
}

TEST_F(SharesViewTest, AnAddedRowTakesTheUnitColourAndCoefficientOfTheRowBefore) {
    Row(Table(), "12", 20, 0.8, 40);
    Row(Table(), "13", 15, 1.0, 50);
    view->RefreshRows();
    // Clears the flag after the setup, so that the IsModified check below can only be met by the
    // insertion.
    doc.SetModifiedFlag(false);
    // Index 1 lies between lots 12 and 13, so the new row copies from row 0: lot 12, colour 40,
    // coefficient 0.8.
    ASSERT_TRUE(view->InsertRowAt(1));
    const CElement& added = *Table().m_arrElements[1];
    EXPECT_EQ(added.m_strLot, "12");
    EXPECT_EQ(added.m_nCouleur, 40);
    EXPECT_DOUBLE_EQ(added.m_dCoeff, 0.8);
    // The row before is designated "12-1"; that text belongs to the single row and is not carried
    // over.
    EXPECT_TRUE(added.m_strDesignation.empty());
    EXPECT_TRUE(added.m_strBatiment.empty());
    EXPECT_TRUE(added.m_strEtage.empty());
    EXPECT_TRUE(doc.IsModified());
    // At the top the row has nothing before it to copy; past the end it is appended.
    ASSERT_TRUE(view->InsertRowAt(0));
    EXPECT_TRUE(Table().m_arrElements[0]->m_strLot.empty());
    // The table now holds four rows: the blank one, 12, the added 12, and 13. Position 99 is past
    // them all, so the row goes last and copies lot 13 from the row that was last.
    ASSERT_TRUE(view->InsertRowAt(99));
    EXPECT_EQ(Table().m_arrElements.back()->m_strLot, "13");
}

TEST_F(SharesViewTest, RecolouringOneRowRecoloursItsWholeUnitAndARenamedRowTakesItsNewUnitsColour) {
    Row(Table(), "A", 10, 1, 20);
    Row(Table(), "B", 10, 1, 30);
    Row(Table(), "A", 10, 1, 20);
    view->RefreshRows();
    const int colour = view->FindColumn("COULEUR");
    ASSERT_GE(colour, 0);
    // The second argument is the column and the third the row: 0 here, 1 when the lot is edited
    // below.
    view->ClickCell(0, colour, 0, 0, nullptr);
    ASSERT_NE(view->Editor(), nullptr);
    // Selecting everything first makes the typed digits replace the old value, rather than join
    // it.
    view->Editor()->selectAll();
    QTest::keyClicks(view->Editor(), "44");
    // Return commits the edit; the pending events are then run before the table is read.
    QTest::keyClick(view->Editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Table().m_arrElements[0]->m_nCouleur, 44);
    // The two A rows are not adjacent: row 1 belongs to B and keeps 30 while the rows on both
    // sides of it turn 44.
    EXPECT_EQ(Table().m_arrElements[1]->m_nCouleur, 30);
    EXPECT_EQ(Table().m_arrElements[2]->m_nCouleur, 44) << "another run of the same unit";
    view->EndEdit(-1, -1, -1);

    const int lot = view->FindColumn("LOT");
    view->ClickCell(0, lot, 1, 0, nullptr);
    ASSERT_NE(view->Editor(), nullptr);
    view->Editor()->selectAll();
    QTest::keyClicks(view->Editor(), "A");
    QTest::keyClick(view->Editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Table().m_arrElements[1]->m_strLot, "A");
    // The renamed row drops its own 30 for the 44 that unit A was given above. Its designation,
    // still "B-2" at index 1, shows that renaming does not regroup the table.
    EXPECT_EQ(Table().m_arrElements[1]->m_nCouleur, 44);
    EXPECT_EQ(Table().m_arrElements[1]->m_strDesignation, "B-2") << "the row stays where it is";
}

TEST_F(SharesViewTest, RegroupingGathersEachUnitAfterItsFirstRow) {
    // Gives the rows A-1, B-2, A-3, C-4 and A-5, so that unit A is split into three runs.
    for (const char* lot : {"A", "B", "A", "C", "A"})
        Row(Table(), lot);
    Run(6449);
    // Each later row of a unit is placed directly behind that unit's first row, so the last one
    // moved ends up nearest to it. A-3 goes behind A-1, then A-5 goes between them, which gives
    // A-1, A-5, A-3. Units keep the order of their first rows.
    EXPECT_EQ(Designations(Table()), (std::vector<std::string>{"A-1", "A-5", "A-3", "B-2", "C-4"}));
    // One share per unit once gathered.
    EXPECT_EQ(Table().m_arrElements[2]->m_nTantieme + Table().m_arrElements[3]->m_nTantieme +
                  Table().m_arrElements[4]->m_nTantieme,
              1000);
}

TEST_F(SharesViewTest, OnlyPaletteEntriesFrom8To255ColourARow) {
    // Row n takes the nth colour: 7 and 256 lie just outside the two ends of the range, 8 and 255
    // on them, and -1 stands for a negative index.
    for (int c : {7, 8, 40, 255, 256, -1})
        Row(Table(), std::to_string(c), 10, 1, c);
    // The expected colour is asked of the document's palette, so the test does not depend on a
    // fixed value for entry 40.
    std::uint32_t forty = 0;
    ASSERT_TRUE(doc.GetPaletteColor(40, forty));
    EXPECT_EQ(view->GetRowColor(0), 0xFFFFFFu);
    EXPECT_EQ(view->GetRowColor(2), forty);
    EXPECT_EQ(view->GetRowColor(4), 0xFFFFFFu);
    EXPECT_EQ(view->GetRowColor(5), 0xFFFFFFu);
    // Six rows exist, 0 to 5, so an index beyond the last must give white instead of reading past
    // the table.
    EXPECT_EQ(view->GetRowColor(6), 0xFFFFFFu) << "past the end";
    Row(Table(), "255", 12.5, 0.8, 255)->m_strEtage = "2";
    Table().ComputeShares();
    view->RefreshRows();
    QApplication::processEvents();
    // Keeps a picture of the window for viewing; no assertion depends on it.
    view->grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/shares-window.png"));
}

TEST_F(SharesViewTest, CopiedRowsAreCarriedWholeAndPastedAtTheEnd) {
    const std::string longName(400, 'x');
    // The lots run 0, 0, 1, 1 up to 59, 59. With 400 characters in each designation, 120 rows come
    // to more than 48000 characters, well over the limit checked for the text form.
    for (int i = 0; i < 120; ++i)
        Row(Table(), std::to_string(i / 2))->m_strDesignation = longName + std::to_string(i);
    view->RefreshRows();
    ASSERT_TRUE(view->Rows().IsMultipleSelection());
    view->Rows().MarkAll();
    view->CopyToClipboard(false);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const QString format = QString::fromStdString(CKestSrvrItem::FormatName(CKestSrvrItem::Tantieme));
    ASSERT_TRUE(data && data->hasFormat(format));
    const QByteArray raw = data->data(format);
    std::vector<std::unique_ptr<CElement>> rows;
    std::string error;
    // The size is passed explicitly because the native form is binary: a string built from the
    // pointer alone would stop at the first zero byte.
    ASSERT_TRUE(CKestSrvrItem::ReadTantiemes(std::string(raw.constData(), std::size_t(raw.size())), &doc, rows,
                                             error))
        << error;
    EXPECT_EQ(rows.size(), 120u) << "the native form carries every row";
    const std::string text = data->text().toStdString();
    EXPECT_GT(text.size(), 32500u);
    // The row that crosses 32500 is still written in full, so the text may exceed the limit by one
    // row at most: its long name plus 100 characters for the number and the other columns.
    EXPECT_LT(text.size(), 32500u + longName.size() + 100) << "the text stops after the row passing the limit";

    view->Rows().ClearMarkedRows();
    ASSERT_TRUE(view->PasteFromClipboard());
    // 120 rows were there and 120 come in. The text form holds about 80 of them at most, so this
    // count also shows that the paste read the native form.
    ASSERT_EQ(Table().m_arrElements.size(), 240u);
    // The pasted block starts at index 120 and keeps the order of the copy, from "0" to "119".
    EXPECT_EQ(Table().m_arrElements[120]->m_strDesignation, longName + "0");
    EXPECT_EQ(Table().m_arrElements[239]->m_strDesignation, longName + "119");
}

TEST_F(SharesViewTest, DamagedSharesDataPastesNothing) {
    Row(Table(), "1");
    CElement a, b;
    a.m_strLot = b.m_strLot = "9";
    // Two valid rows, written out as a copy would write them; the damaged cases below start from
    // this string.
    const std::string good = CKestSrvrItem(&doc, CKestSrvrItem::Tantieme, {&a, &b}).GetClipboardData();
    const QString format = QString::fromStdString(CKestSrvrItem::FormatName(CKestSrvrItem::Tantieme));
    // The good data cut three bytes short, the good data with two bytes left over, and four bytes
    // with nothing behind them. Data that is too long is refused just as data that is too short.
    for (const std::string& bad : {good.substr(0, good.size() - 3), good + "zz", std::string("\xff\xff\xff\x7f")}) {
        // A new one for each case, so every damaged form must raise exactly one message of its
        // own.
        Boxes boxes;
        auto* mime = new QMimeData;
        mime->setData(format, QByteArray(bad.data(), int(bad.size())));
        // The clipboard takes ownership of the mime object, so it is not deleted here.
        QApplication::clipboard()->setMimeData(mime);
        EXPECT_FALSE(view->PasteFromClipboard());
        // Still the one row from the setup: no part of the damaged data is added, not even rows
        // that could be read before the fault.
        EXPECT_EQ(Table().m_arrElements.size(), 1u);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find("presse-papiers"), std::string::npos) << boxes.texts[0];
    }
    // Without the format nothing happens.
    QApplication::clipboard()->setText("1\t2");
    // Tab-separated text, though it looks like cells, is not taken as rows; only the native format
    // is pasted.
    EXPECT_FALSE(view->PasteFromClipboard());
    EXPECT_EQ(Table().m_arrElements.size(), 1u);
}

TEST_F(SharesViewTest, ADragCarriesTheSelectedRowsAsACopyAndAMoveInsideChangesNothing) {
    for (const char* lot : {"A", "B", "C"})
        Row(Table(), lot);
    view->RefreshRows();
    view->Rows().MarkAll();
    // From here to EndRowDrag the view is the source of its own drag. The drop in between
    // therefore counts as a move inside the window and leaves the rows as they are, although all
    // three are selected.
    view->BeginRowDrag(2);
    // The caller owns the returned data, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(view->MakeDragData(2));
    const QString format = QString::fromStdString(CKestSrvrItem::FormatName(CKestSrvrItem::Tantieme));
    const QByteArray raw = data->data(format);
    std::vector<std::unique_ptr<CElement>> carried;
    std::string error;
    ASSERT_TRUE(CKestSrvrItem::ReadTantiemes(std::string(raw.constData(), std::size_t(raw.size())), &doc,
                                             carried, error));
    EXPECT_EQ(carried.size(), 3u);
    view->Drop(data.get(), QPoint(30, 40), Qt::NoModifier);
    view->EndRowDrag();
    EXPECT_EQ(Designations(Table()), (std::vector<std::string>{"A-1", "B-2", "C-3"}));

    // Rows dropped from another shares window are added at the end.
    CKestDoc other;
    // A second view on a document of its own; building the view is enough to give that document a
    // table, as for the fixture.
    CTantiemeView source(&other);
    Row(*source.GetCurrentTable(), "Z");
    source.RefreshRows();
    source.Rows().MarkAll();
    std::unique_ptr<QMimeData> foreign(source.MakeDragData(0));
    // No row drag is open on the receiving view, so the same kind of data is now added. "Z-1"
    // keeps the designation it had in the other window.
    EXPECT_TRUE(view->Drop(foreign.get(), QPoint(30, 40), Qt::NoModifier));
    EXPECT_EQ(Designations(Table()), (std::vector<std::string>{"A-1", "B-2", "C-3", "Z-1"}));
}

TEST_F(SharesViewTest, ANewTableIsAddedOnOkOnlyAndBecomesTheShownOne) {
    // The dialog answers with its name and base, or is cancelled.
    const auto answer = [](const char* name, int button) {
        // The command opens a modal dialog and does not return until it closes, so the reply must
        // be queued beforehand. The zero timer fires inside the dialog's own event loop, where the
        // dialog is the active modal widget. The captures are by value because the lambda runs
        // after `answer` has returned.
        QTimer::singleShot(0, [name, button] {
            auto* d = dynamic_cast<CTantiemeBaseDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(platform::ControlText(d->GetDlgItem(CTantiemeBaseDialog::kBase)).toStdString(), "1000");
            platform::SetControlText(d->GetDlgItem(CTantiemeBaseDialog::kNom), name);
            d->OnCommand(platform::MakeCommand(std::uint32_t(button), platform::kNotifyClicked), nullptr);
        });
    };
    doc.SetModifiedFlag(false);
    answer("Annexe", platform::kIdCancel);
    Run(6454);
    // Cancel must leave both the number of tables and the modified flag as they were, although a
    // name had been typed.
    EXPECT_EQ(doc.m_arrTantiemes.GetCount(), 1);
    EXPECT_FALSE(doc.IsModified());

    // Gives the first table a row, so that the count of 0 below can only come from the new, empty
    // table.
    Row(Table(), "1");
    answer("Annexe", platform::kIdOk);
    Run(6454);
    ASSERT_EQ(doc.m_arrTantiemes.GetCount(), 2);
    EXPECT_EQ(view->GetCurrentTable(), doc.m_arrTantiemes[1]);
    EXPECT_EQ(Table().m_strName, "Annexe");
    EXPECT_EQ(Table().m_nBase, 1000);
    EXPECT_EQ(view->GetArray()->GetCount(), 0u);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(SharesViewTest, TheOnlyTableIsNeverDeleted) {
    // The count is a running total, so it is compared with its value just before the command.
    const int beeps = platform::BeepCount();
    Run(6455);
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    EXPECT_EQ(doc.m_arrTantiemes.GetCount(), 1);

    auto second = std::make_unique<CTantieme>();
    second->m_strName = "Second";
    doc.m_arrTantiemes.Add(std::move(second));
    // The command deletes the shown table, so the second must be shown first.
    view->SelectTable(1);
    Row(Table(), "X");
    Boxes boxes;
    // Deletion asks for confirmation; Yes lets it go ahead.
    boxes.answer = kIdYes;
    Run(6455);
    ASSERT_EQ(doc.m_arrTantiemes.GetCount(), 1);
    // The table that was shown no longer exists, so the view must have moved to the one that
    // remains.
    EXPECT_EQ(view->GetCurrentTable(), doc.m_arrTantiemes[0]);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Voulez-vous supprimer l'état en cours d'édition?"}));
}

TEST_F(SharesViewTest, EmbeddedObjectsCannotBeInsertedAndSaySo) {
    Boxes boxes;
    // The command counts as handled although nothing is inserted; the message is its whole effect.
    EXPECT_TRUE(Run(57856));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("Impossible de créer l'objet"), std::string::npos);
}

TEST_F(SharesViewTest, TheTableComboListsTheTablesAndChoosesTheShownOne) {
    QComboBox combo;
    // The finder is shared by all views, so it is taken by reference to be replaced, and a copy of
    // the old one is kept. It must be put back at the end, as the replacement refers to a combo
    // local to this test.
    auto& finder = CTantiemeView::TableComboFinder();
    const auto previous = finder;
    finder = [&](QWidget*) { return &combo; };
    auto second = std::make_unique<CTantieme>();
    second->m_strName = "Bâtiment B";
    // The document's array takes ownership; the plain pointer it returns is used from here on.
    CTantieme* b = doc.m_arrTantiemes.Add(std::move(second));
    Row(*b, "B1");
    view->FillTableCombo();
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1).toStdString(), "Bâtiment B");
    EXPECT_EQ(combo.currentIndex(), 0);
    combo.setCurrentIndex(1);
    // The command reads the combo's current entry, so the index is set first and the command sent
    // by hand, as this combo is not part of a frame.
    EXPECT_TRUE(Run(32946));
    EXPECT_EQ(view->GetCurrentTable(), b);
    // The one row is B1; the first table is empty, so the count tells the two apart.
    EXPECT_EQ(view->GetArray()->GetCount(), 1u);
    finder = previous;
}

TEST(SharesDialogs, TheBaseDialogRefusesAnEmptyNameAndABaseBelowOne) {
    kst::test::EnsureApplication();
    struct Case {
        const char* name;
        const char* base;
        const char* message; // null: accepted
    };
    // Each case breaks one rule at most, so the message shows which check refused. Text that is
    // not a number, such as "abc", is refused like 0 and -5, with the message for a base that is
    // not positive.
    for (const Case& c : {Case{"", "1000", "Vous devez renseigner le nom des tantièmes"},
                          Case{"Lots", "0", "La base de calcul des tantièmes doit être positive strictement"},
                          Case{"Lots", "-5", "La base de calcul des tantièmes doit être positive strictement"},
                          Case{"Lots", "abc", "La base de calcul des tantièmes doit être positive strictement"},
                          Case{"Lots", "10000", nullptr}}) {
        CTantieme table;
        CTantiemeBaseDialog d(table);
        ASSERT_TRUE(d.Create());
        platform::SetControlText(d.GetDlgItem(CTantiemeBaseDialog::kNom), c.name);
        platform::SetControlText(d.GetDlgItem(CTantiemeBaseDialog::kBase), c.base);
        // Installed after the dialog is filled in, so only messages raised by pressing OK are
        // counted.
        Boxes boxes;
        const int result = kst::test::PressButton(d, 1);
        if (c.message) {
            EXPECT_NE(result, kIdOk) << c.name << "/" << c.base;
            EXPECT_EQ(boxes.texts, (std::vector<std::string>{c.message}));
        } else {
            EXPECT_EQ(result, kIdOk);
            EXPECT_TRUE(boxes.texts.empty());
            // The dialog works on the table it was given by reference: an accepted OK writes the
            // name and base into it.
            EXPECT_EQ(table.m_strName, "Lots");
            EXPECT_EQ(table.m_nBase, 10000);
        }
    }
}

TEST(SharesDialogs, TheDrawingDialogRefusesALayerTheSiteLacksAndABadInsertionPoint) {
    kst::test::EnsureApplication();
    CKestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // TABLEAU is the only layer added, so the drawing layer is accepted and the tint layer named
    // below is the one missing.
    ASSERT_NE(doc.AddLayer("TABLEAU"), nullptr);
    CTantiemeDrawingSettings settings;
    settings.plan = "TABLEAU";
    settings.planTeinte = "TEINTES ABSENTES";
    settings.bTeinte = 1;
    CTantiemeGenererDessinDialog d(doc, settings);
    ASSERT_TRUE(d.Create());
    d.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/shares-drawing-744.png"));
    // A readable point, so that the missing layer is the only reason left to refuse.
    platform::SetControlText(d.GetDlgItem(CTantiemeGenererDessinDialog::kInsertion), "(10, 20)");
    {
        Boxes boxes;
        EXPECT_NE(kst::test::PressButton(d, 1), kIdOk);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find("TEINTES ABSENTES"), std::string::npos) << boxes.texts[0];
        EXPECT_EQ(settings.planTeinte, "TEINTES ABSENTES") << "nothing stored on a refusal";
    }
    // Without tints the tint layer is not needed; a point that cannot be read is refused.
    if (auto* b = qobject_cast<QAbstractButton*>(d.GetDlgItem(CTantiemeGenererDessinDialog::kTeinte)))
        b->setChecked(false);
    platform::SetControlText(d.GetDlgItem(CTantiemeGenererDessinDialog::kInsertion), "nulle part");
    {
        Boxes boxes;
        EXPECT_NE(kst::test::PressButton(d, 1), kIdOk);
        EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Point d'insertion invalide"}));
    }
    platform::SetControlText(d.GetDlgItem(CTantiemeGenererDessinDialog::kInsertion), "(10, 20)");
    Boxes boxes;
    EXPECT_EQ(kst::test::PressButton(d, 1), kIdOk);
    EXPECT_TRUE(boxes.texts.empty());
    // "(10, 20)" is read as x then y. The tint setting, 1 when the dialog opened, is stored as 0
    // now that OK is accepted.
    EXPECT_DOUBLE_EQ(d.m_point[0], 10);
    EXPECT_DOUBLE_EQ(d.m_point[1], 20);
    EXPECT_EQ(settings.bTeinte, 0);
}


TEST(SharesDialogs, TheChosenContoursBecomeRowsWithTheirArea) {
    kst::test::EnsureApplication();
    // Records the messages sent through the application services, among them the one about the
    // surface that is checked at the end.
    FakeAppServices app;
    CKestDoc doc;
    // The four corners of a rectangle 10 wide and 5 high.
    for (const auto& [name, x, y] : {std::tuple{"A", 0.0, 0.0}, std::tuple{"B", 10.0, 0.0},
                                     std::tuple{"C", 10.0, 5.0}, std::tuple{"D", 0.0, 5.0}}) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x;
        v->m_dYpt = y;
        v->SetDocument(&doc);
        doc.m_arrVisees.Add(std::move(v));
    }
    std::vector<std::unique_ptr<CContour>> contours;
    // A closed outline of area 10 x 5 = 50, a line of two points that has no area, and a third
    // contour that is listed but not chosen.
    for (const auto& [name, points, colour] : {std::tuple{"Séjour", "A B C D A", 12},
                                               std::tuple{"Placard", "A B", 13},
                                               std::tuple{"Cuisine", "A B C A", 14}}) {
        contours.push_back(std::make_unique<CContour>());
        contours.back()->m_strName = name;
        contours.back()->m_strPointsDescription = points;
        contours.back()->m_nColor = colour;
        // The document holds plain pointers here; the local vector owns the contours.
        doc.m_arrContours.push_back(contours.back().get());
    }
    CTantieme table;
    Row(table, "1");
    CAjouterContourDialog d(doc, table);
    ASSERT_TRUE(d.Create());
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CAjouterContourDialog::kListe));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text().toStdString(), contours[0]->GetRow());
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CAjouterContourDialog::kCouleur)).toStdString(), "11");
    list->item(0)->setSelected(true);
    list->item(1)->setSelected(true);
    platform::SetControlText(d.GetDlgItem(CAjouterContourDialog::kLot), "7");
    EXPECT_EQ(kst::test::PressButton(d, 1), kIdOk);
    // The contours are destroyed before the document, being declared after it, so its list of
    // pointers is emptied first.
    doc.m_arrContours.clear();
    ASSERT_EQ(table.m_arrElements.size(), 3u) << "appended after the rows there were";
    const CElement& sejour = *table.m_arrElements[1];
    EXPECT_EQ(sejour.m_strLot, "7");
    EXPECT_EQ(sejour.m_strDesignation, "Séjour");
    // The colour comes from the dialog's field, preset to 11, and not from the contour's own 12.
    EXPECT_EQ(sejour.m_nCouleur, 11);
    EXPECT_DOUBLE_EQ(sejour.m_dSurfBrute, 50.0);
    EXPECT_DOUBLE_EQ(sejour.m_dCoeff, 1.0);
    EXPECT_EQ(table.m_arrElements[2]->m_strDesignation, "Placard");
    // Two points give no surface, yet the contour still gets its row, with area 0, and a single
    // message is raised.
    EXPECT_DOUBLE_EQ(table.m_arrElements[2]->m_dSurfBrute, 0.0);
    EXPECT_EQ(app.messages, (std::vector<std::string>{"Un calcul de surface nécessite au moins 3 points"}));
}

} // namespace
