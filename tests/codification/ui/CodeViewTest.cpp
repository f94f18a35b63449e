// The code table: its columns over a stored layout, the colours of hidden
// codes and the empty attribute cell, in-place edits, moving a row by a
// drag, and copying and pasting codes in the clipboard's order.
#include "codification/ui/CCodeView.h"

#include "app/CDataDictionary.h"
#include "codification/CCode.h"
#include "codification/ui/CListeCodeDialog.h"
#include "document/CKestDoc.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps only the last theme list but counts the sends, so a test can tell a list that was sent
// again from one that was never sent.
class CodeViewApp : public FakeAppServices {
public:
    void SetThemeList(const std::vector<std::string>& list) override {
        themes = list;
        ++themeUpdates;
    }
    std::vector<std::string> themes;
    int themeUpdates = 0;
};

// The fixture starts with ten codes C0 to C9, so a code's digit equals its row until a test
// renames, moves or pastes. Message boxes and the duplication dialog are answered by lambdas, so
// no test waits for a user.
class CodeViewTest : public ::testing::Test {
protected:
    CodeViewTest() {
        BuildDataDictionary();
        XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
        app.currentDoc = &doc;
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return 1;
        });
        // The name is recorded before the suffix goes on: for C7 the list receives "C7" while the
        // code becomes "C72".
        doc.m_duplicateCodeDialog = [this](CCode& code, CKestDoc&) {
            duplicates.push_back(code.m_strCode);
            code.m_strCode += "2";
            return 6;
        };
        for (const char* name : {"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"})
            Add(name);
    }
    // The responder captures this fixture, so it is removed before the fixture dies. The view goes
    // next, while the document and the temporary directory still exist.
    ~CodeViewTest() override {
        SetXMessageBoxResponder(nullptr);
        view.reset();
    }
    // The new code is read back from the end of the array because its unique_ptr has been moved
    // away.
    CCode& Add(const std::string& name, std::int16_t kind = CCode::kPoint) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }
    // The assignment builds the new view before destroying an old one. A test that reopens the
    // table must therefore reset the view itself first, or the second view would be built beside
    // the first.
    CCodeView& Open() {
        view = std::make_unique<CCodeView>(&doc);
        view->resize(1400, 400);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
        return *view;
    }
    // Reads the document's array and not the grid, so an order checked here has really reached the
    // codes.
    std::string Names() const {
        std::string s;
        for (const CCode* c : doc.m_arrCodes.Items())
            s += (s.empty() ? "" : " ") + c->m_strCode;
        return s;
    }
    // A failed ASSERT leaves only this helper; the calling test carries on. The old text is
    // selected first so that the insertion replaces it, and Return commits the edit.
    void Edit(const char* variable, int row, const std::string& text) {
        const int column = view->FindColumn(variable);
        ASSERT_GE(column, 0) << variable;
        view->ClickCell(0, column, row, 0, nullptr);
        ASSERT_NE(view->Editor(), nullptr) << variable;
        view->Editor()->selectAll();
        view->Editor()->insert(QString::fromStdString(text)); // keys cannot type accents
        QTest::keyClick(view->Editor(), Qt::Key_Return);
        QApplication::processEvents();
    }
    QPoint CellCentre(int column, int row) {
        XGridRect r;
        view->GetCellRect(0, column, row, &r, true);
        return view->ToQRect(r).center();
    }

    kst::test::TempDir dir;
    CodeViewApp app;
    CKestDoc doc;
    std::unique_ptr<CCodeView> view;
    std::vector<std::string> messages;
    std::vector<std::string> duplicates;
};

TEST_F(CodeViewTest, StoredLayoutKeepsItsColumnsAndGainsTheSortableBit) {
    {
        CCodeView& v = Open();
        EXPECT_EQ(v.GetViewKind(), 520);
        EXPECT_EQ(v.GetColumnTitle(v.FindColumn("CODE")), "Code");
        XWorkSheetRsc* layout = v.Layout();
        auto& code = layout->Column(static_cast<std::size_t>(layout->FindColumn("CODE")));
        code.width = 77;
        // An older layout without the sortable bit.
        for (const char* var : {"THEME", "SYMBATTRIBUT"})
            layout->Column(static_cast<std::size_t>(layout->FindColumn(var))).flags &= ~kColSortable;
        // The odd width of 77 and the cleared bits have to survive the view's destruction; the
        // second opening then shows which of them are kept and which are repaired.
        layout->SetModified();
        view.reset();
    }
    CCodeView& v = Open();
    XWorkSheetRsc* layout = v.Layout();
    auto flags = [&](const char* var) {
        return layout->Column(static_cast<std::size_t>(layout->FindColumn(var))).flags;
    };
    EXPECT_EQ(layout->Column(static_cast<std::size_t>(layout->FindColumn("CODE"))).width, 77);
    for (const char* var : {"CODE", "TYPE", "CLASSE", "THEME", "DESCRIPTION", "SYMBATTRIBUT", "BLOCK"})
        EXPECT_TRUE(flags(var) & kColSortable) << var;
    EXPECT_EQ(flags("BLOCK"), 0x1021u);
    EXPECT_FALSE(flags("CODEASSOCIE") & kColSortable);
    EXPECT_FALSE(flags("TABLE") & kColSortable);
    // Opening the view has already completed the columns, so a further call must find none to add.
    EXPECT_EQ(v.DefineColumns(), 0) << "nothing left to add";
}

TEST_F(CodeViewTest, HiddenCodesAreGreyAndTheAttributeCellFollowsBit9) {
    CCode& hidden = *doc.m_arrCodes.GetAt(1);
    hidden.SetOption(16, true);
    // Rows 2 and 3 get the same text and only row 3 gets the option, so a difference in drawing
    // can come only from the option.
    for (int i : {2, 3})
        doc.m_arrCodes.GetAt(i)->m_strSymbAttribut = "ATTRIBUTS_LONGS";
    doc.m_arrCodes.GetAt(3)->SetOption(CCode::kAttribut, true);
    CCodeView& v = Open();
    // Row -1 leaves no row selected, so the selection colour cannot disturb the sampled pixels.
    v.SelectRow(0, -1);
    const QImage image = v.grab().toImage();
    // Saving does not create the output directory; if it is absent the test stops here.
    ASSERT_TRUE(image.save(QString(KST_TEST_OUTPUT) + "/code-table.png"));
    auto at = [&](int column, int row) {
        XGridRect r;
        v.GetCellRect(0, column, row, &r, true);
        // Samples the cell's top left corner, just inside the border, to hit background and not
        // text.
        return image.pixelColor(r.left + 1, r.top + 2);
    };
    const int type = v.FindColumn("TYPE");
    EXPECT_EQ(at(type, 1), QColor(220, 220, 220));
    EXPECT_EQ(at(type, 0), QColor(Qt::white));
    // The attribute cell: nothing drawn without bit 9, the name with it.
    auto inked = [&](int row) {
        XGridRect r;
        v.GetCellRect(0, v.FindColumn("SYMBATTRIBUT"), row, &r, true);
        // One pixel is skipped on each side so that grid lines do not count as ink.
        for (int x = r.left + 1; x < r.right - 1; ++x)
            for (int y = r.top + 1; y < r.bottom - 1; ++y)
                if (image.pixelColor(x, y).lightness() < 128) return true;
        return false;
    };
    EXPECT_FALSE(inked(2));
    EXPECT_TRUE(inked(3));
    // The kind text is rebuilt at binding.
    EXPECT_STREQ(doc.m_arrCodes.GetAt(0)->m_szType, "Point");
}

TEST_F(CodeViewTest, EditingTheThemeRebuildsTheThemeListAndBadNamesAreRefused) {
    Open();
    // The class edit is the control case: it changes the code but must not send a theme list.
    Edit("CLASSE", 0, "Voirie");
    EXPECT_EQ(doc.m_arrCodes.GetAt(0)->m_strClasse, "Voirie");
    EXPECT_EQ(app.themeUpdates, 0);
    // The bar separates two themes in one cell, which arrive as two entries in a single update.
    Edit("THEME", 0, "Voirie|Réseaux");
    EXPECT_EQ(app.themeUpdates, 1);
    EXPECT_EQ(app.themes, (std::vector<std::string>{"Voirie", "Réseaux"}));
    EXPECT_TRUE(doc.m_bCodificationModified);
    // A code's name is its icon's file name.
    Edit("CODE", 0, "MUR 2");
    EXPECT_EQ(doc.m_arrCodes.GetAt(0)->m_strCode, "C0");
    // Calling back() on an empty vector is undefined, so the test must stop here if no message
    // came.
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("MUR 2"), std::string::npos);
    Edit("CODE", 0, "MUR_2");
    EXPECT_EQ(doc.m_arrCodes.GetAt(0)->m_strCode, "MUR_2");
}

TEST_F(CodeViewTest, DraggingARowMovesTheCode) {
    CCodeView& v = Open();
    std::unique_ptr<QMimeData> data(v.MakeDragData(2));
    v.BeginRowDrag(2);
    // The row lands ahead of the one under the pointer: without C2, C5 sits at index 4, and C2
    // takes that place.
    EXPECT_TRUE(v.Drop(data.get(), CellCentre(0, 5), {}));
    v.EndRowDrag();
    EXPECT_EQ(Names(), "C0 C1 C3 C4 C2 C5 C6 C7 C8 C9");
}

TEST_F(CodeViewTest, PastedCodesKeepTheClipboardOrder) {
    CCodeView& v = Open();
    // Copy C7 then C8, rename them to A and B, paste after row 3.
    v.SelectRow(0, 7);
    // With the flag set, the second selection adds to the first. It is cleared again so that later
    // selections replace the old one.
    v.m_bStickyCtrl = true;
    v.SelectRow(0, 8);
    v.m_bStickyCtrl = false;
    ASSERT_EQ(v.GetSelectedCodes().size(), 2u);
    v.CopyToClipboard(false);
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasText());
    // Renaming the originals frees the names C7 and C8, so the first paste meets no duplicate.
    doc.m_arrCodes.GetAt(7)->m_strCode = "A";
    doc.m_arrCodes.GetAt(8)->m_strCode = "B";
    // The clipboard still holds C7 and C8: both exist no more.
    v.SelectRow(0, 3);
    EXPECT_TRUE(v.PasteFromClipboard()) << (messages.empty() ? "" : messages.back());
    EXPECT_EQ(Names(), "C0 C1 C2 C3 C7 C8 C4 C5 C6 A B C9");
    EXPECT_TRUE(duplicates.empty());
    // Pasted again, both names are taken: each goes through the duplication dialog.
    v.SelectRow(0, 11);
    EXPECT_TRUE(v.PasteFromClipboard());
    EXPECT_EQ(duplicates, (std::vector<std::string>{"C7", "C8"}));
    EXPECT_EQ(Names(), "C0 C1 C2 C3 C7 C8 C4 C5 C6 A B C9 C72 C82");
}

TEST_F(CodeViewTest, TheCodeListHandsOverTheSelectedRowsAndNeedsOne) {
    const auto ok = [](CListeCodeDialog& d) {
        // The result is preset to -1, a value OK does not give, so finding it afterwards proves
        // the dialog did not close.
        d.setResult(-1);
        d.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
        return d.result();
    };
    std::vector<std::uint32_t> chosen;
    {
        CListeCodeDialog d(&doc, chosen);
        ASSERT_TRUE(d.Create());
        // The marks are set in descending order to show that the rows are handed over as marked,
        // not sorted.
        d.Table()->Rows().SetMarks({7, 2});
        EXPECT_EQ(ok(d), platform::kIdOk);
        EXPECT_EQ(chosen, (std::vector<std::uint32_t>{7, 2}));
    }
    CKestDoc empty;
    app.currentDoc = &empty;
    std::vector<std::uint32_t> none;
    CListeCodeDialog d(&empty, none);
    ASSERT_TRUE(d.Create());
    // The count is compared with an earlier reading, since other beeps may already have been
    // counted.
    const int beeps = platform::BeepCount();
    EXPECT_EQ(ok(d), -1) << "it stays open";
    EXPECT_GT(platform::BeepCount(), beeps);
    EXPECT_TRUE(none.empty());
    // The local document dies with this test, so the services must stop pointing at it.
    app.currentDoc = &doc;
}

} // namespace
