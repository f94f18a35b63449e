// The field grid of a GIS table: its default columns and the texts of the
// type and editable columns, the text copy of the selection, and copying,
// cutting and pasting fields in the clipboard's order, the view's commands
// and another view's change of the table.
#include "gis/ui/CShapeRecordView.h"

#include "app/CDataDictionary.h"
#include "document/CKestDoc.h"
#include "document/CKestSrvrItem.h"
#include "grids/ui/XListeViewRsc.h"
#include "settings/CShapeAttributeDesc.h"
#include "settings/CShapeRecordDesc.h"
#include "settings/XCommandRegistry.h"
#include "tests/common/TempDir.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Gives each test a shown view over a table of four text fields, F0 to F3. The view holds pointers
// to the document and the table, so both are declared before it and outlive it.
class ShapeRecordViewTest : public ::testing::Test {
protected:
    ShapeRecordViewTest() {
        BuildDataDictionary();
        // The grid layouts go to a container in the temporary folder. The path is set before the
        // view is made, so that its columns come from there and not from a layout kept elsewhere.
        XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return 1; // OK to the grid's confirmation of a deletion
        });
        table.m_strName = "Regards";
        for (const char* name : {"F0", "F1", "F2", "F3"})
            table.InsertField(static_cast<std::ptrdiff_t>(table.m_arrAttributes.size()),
                              std::make_unique<CShapeAttributeDesc>(name, kShapeString));
        view = std::make_unique<CShapeRecordView>(&doc);
        view->resize(700, 300);
        view->SetTable(&table);
        // The table is set before the initial update, and the events are processed after show(),
        // so that rows and geometry are in place when a test begins.
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
    }
    // The view goes first, while the message list and the responder that fills it still exist. The
    // responder captures this fixture and must not stay installed after it.
    ~ShapeRecordViewTest() override {
        view.reset();
        SetXMessageBoxResponder(nullptr);
    }
    // Joins the field names with single spaces, so one comparison checks both the content and the
    // order of the table.
    std::string Names() const {
        std::string s;
        for (const auto& f : table.m_arrAttributes)
            s += (s.empty() ? "" : " ") + f->m_strName;
        return s;
    }

    kst::test::TempDir dir;
    CKestDoc doc;
    CShapeRecordDesc table;
    std::unique_ptr<CShapeRecordView> view;
    std::vector<std::string> messages;
};

// Checks the column order, the type names and the tab-separated text of a selection, then saves a
// rendered picture of the grid.
TEST_F(ShapeRecordViewTest, DefaultColumnsAndTheirTexts) {
    const char* const order[] = {"SHP_NOM", "SHP_TYPE", "SHP_TAILLE", "SHP_DECIMAL", "SHP_EDITABLE", "SHP_DEFAUT"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(view->FindColumn(order[i]), i) << order[i];
    EXPECT_EQ(view->CreateDefaultColumns(), 0) << "a column already shown is not added again";
    EXPECT_EQ(view->GetRowCount(0), 4);

    struct Case {
        std::int32_t type, subType;
        const char* text;
    };
    // The subtype refines the type: type 0 reads Boolean with subtype 1 but Integer with subtype
    // 0.
    for (const Case& c : {Case{0, 1, "Boolean"}, {0, 0, "Integer"}, {2, 3, "Float32"}, {4, 0, "String"},
                          {12, 0, "Integer64"}}) {
        CShapeAttributeDesc field("X", c.type, c.subType);
        EXPECT_EQ(CShapeRecordView::TypeText(field), c.text) << c.type << "/" << c.subType;
    }

    CShapeAttributeDesc& f1 = *table.m_arrAttributes[1];
    f1.m_nWidth = 10;
    f1.m_nDecimals = 2;
    f1.m_nEditable = 0x0E; // the editable bit is the first only
    f1.m_strDefault = "=ZPT";
    view->SelectRow(0, 1);
    // Each value is followed by a tab, the last one too: name, width, decimals, editable, default.
    // The type is not part of this text. 0x0E has its lowest bit clear, so editable reads 0.
    EXPECT_EQ(view->GetSelectionText(), "F1\t10\t2\t0\t=ZPT\t");
    // While this flag is set, SelectRow adds the row to the selection instead of replacing it. It
    // is cleared straight afterwards so that the next call selects a single row again.
    view->m_bStickyCtrl = true;
    view->SelectRow(0, 3);
    view->m_bStickyCtrl = false;
    // The line break stands between the records and not after the last one. F3 has its initial
    // values, with editable reading 1 and an empty default.
    EXPECT_EQ(view->GetSelectionText(), "F1\t10\t2\t0\t=ZPT\t\nF3\t0\t0\t1\t\t");

    QImage image(view->size(), QImage::Format_ARGB32);
    view->render(&image);
    ASSERT_TRUE(image.save(QString(KST_TEST_OUTPUT) + "/shape-fields.png"));
}

// Cuts F1 and F2, pastes them before the current row, then pastes them a second time with no
// current row.
TEST_F(ShapeRecordViewTest, CopyCutAndPasteKeepTheClipboardOrder) {
    view->SelectRow(0, 1);
    view->m_bStickyCtrl = true;
    view->SelectRow(0, 2);
    view->m_bStickyCtrl = false;
    ASSERT_EQ(view->SelectedRecords().size(), 2u);
    // True makes the copy a cut: the fields are on the clipboard, in the program's format and as
    // text, before they leave the table.
    view->CopySelection(true);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime->hasFormat(QString::fromStdString(CKestSrvrItem::FormatName(CKestSrvrItem::ShapeData))));
    EXPECT_EQ(mime->text().toStdString(), "F1\t0\t0\t1\t\t\nF2\t0\t0\t1\t\t");
    EXPECT_EQ(Names(), "F0 F3");

    // After the cut, row 1 is F3. Pasting puts the fields before the current row, so F1 and F2
    // return to their old places.
    view->SelectRow(0, 1);
    ASSERT_TRUE(view->Paste()) << (messages.empty() ? "" : messages.back());
    EXPECT_EQ(Names(), "F0 F1 F2 F3");
    EXPECT_TRUE(doc.m_bDataModified);

    // Without a current row the fields are appended.
    view->SelectRow(0, -1);
    ASSERT_LT(view->GetCurrentRecord(), 0);
    ASSERT_TRUE(view->Paste());
    // Pasting does not empty the clipboard, and field names that already exist are neither refused
    // nor renamed.
    EXPECT_EQ(Names(), "F0 F1 F2 F3 F1 F2");
}

// Cuts the clipboard data short, so that reading fails part of the way; the table must then be
// left exactly as it was.
TEST_F(ShapeRecordViewTest, ADamagedClipboardInsertsNothing) {
    view->SelectRow(0, 0);
    view->CopySelection(false);
    const QString format = QString::fromStdString(CKestSrvrItem::FormatName(CKestSrvrItem::ShapeData));
    QByteArray bytes = QApplication::clipboard()->mimeData()->data(format);
    bytes.chop(3);
    // The clipboard takes ownership of this object in setMimeData, so the test must not delete it.
    auto* mime = new QMimeData;
    mime->setData(format, bytes);
    QApplication::clipboard()->setMimeData(mime);
    EXPECT_FALSE(view->Paste());
    EXPECT_EQ(Names(), "F0 F1 F2 F3");
    // One message for the whole failed paste, not one for each field.
    EXPECT_EQ(messages.size(), 1u);
    // A drag carries the selected fields.
    view->SelectRow(0, 2);
    // The drag bytes are read back by the clipboard format's own reader, which shows that a drag
    // and a copy share one format.
    std::vector<std::unique_ptr<CShapeAttributeDesc>> dragged;
    std::string error;
    ASSERT_TRUE(CKestSrvrItem::ReadShapeFields(view->GetDragBytes(2), dragged, error)) << error;
    ASSERT_EQ(dragged.size(), 1u);
    EXPECT_EQ(dragged[0]->m_strName, "F2");
}

// Sends the view its commands as a menu would and follows the table after each one, so the row
// numbers below depend on the steps before them.
TEST_F(ShapeRecordViewTest, CommandsInsertDeleteEditAndRedraw) {
    std::vector<std::string> edited;
    auto previous = CShapeRecordView::SetFieldEditor([&](CShapeAttributeDesc& f, QWidget*) {
        edited.push_back(f.m_strName);
        if (f.m_strName.empty()) f.m_strName = "NEW";
        return true;
    });
    auto command = [&](int id) {
        return view->OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), 0), nullptr);
    };
    using V = CShapeRecordView;
    for (int id :
         {V::kAjouterChamp, V::kSupprimerChamps, V::kModifierChamp, V::kRedessiner, V::kImprimerStations})
        EXPECT_TRUE(XCommandRegistry::IsAnswered(static_cast<std::uint32_t>(id), view.get())) << id;

    view->SelectRow(0, 1);
    ASSERT_TRUE(command(V::kAjouterChamp));
    EXPECT_EQ(Names(), "F0 F1 NEW F2 F3") << "a new field goes after the current row";
    EXPECT_EQ(view->GetCurrentRecord(), 2);

    // With NEW inserted at row 2, row 3 now holds F2.
    view->SelectRow(0, 3);
    ASSERT_TRUE(command(V::kModifierChamp));
    EXPECT_EQ(edited, (std::vector<std::string>{"", "F2"}));

    view->SelectRow(0, 0);
    view->m_bStickyCtrl = true;
    // Rows 0 and 4 are F0 and F3. The fixture's responder answers 1 to the confirmation, so the
    // deletion goes ahead.
    view->SelectRow(0, 4);
    view->m_bStickyCtrl = false;
    ASSERT_TRUE(command(V::kSupprimerChamps));
    EXPECT_EQ(Names(), "F1 NEW F2");
    EXPECT_EQ(view->GetRowCount(0), 3);

    const int before = view->RedrawCount();
    ASSERT_TRUE(command(V::kRedessiner));
    EXPECT_EQ(view->RedrawCount(), before + 1);

    // Without a current row there is nothing to edit.
    view->SelectRow(0, -1);
    // The command still counts as handled, but the editor is not called: the list keeps its two
    // names.
    ASSERT_TRUE(command(V::kModifierChamp));
    EXPECT_EQ(edited.size(), 2u);
    CShapeRecordView::SetFieldEditor(previous);
}

// Two views share one table. A change is announced through the document with the view that made it
// and a hint, and a view must react to its own kind of hint from another sender.
TEST_F(ShapeRecordViewTest, AnotherViewsChangeRedrawsEveryRow) {
    CShapeRecordView other(&doc);
    other.resize(700, 300);
    other.SetTable(&table);
    other.OnInitialUpdate();
    // The field goes straight into the table, so neither view has heard of it until the document
    // is told.
    table.InsertField(0, std::make_unique<CShapeAttributeDesc>("NEW", kShapeString));

    const int own = view->RedrawCount(), others = other.RedrawCount();
    doc.UpdateAllViews(view.get(), CShapeRecordView::kViewKind);
    EXPECT_EQ(view->RedrawCount(), own) << "the view that made the change has drawn it";
    EXPECT_EQ(other.RedrawCount(), others + 1);
    EXPECT_EQ(other.GetRowCount(0), 5);

    // Both hints reach the first view, once from the other view and once with no sender, and
    // neither may redraw it.
    doc.UpdateAllViews(&other, 48);
    doc.UpdateAllViews(nullptr, 548);
    EXPECT_EQ(view->RedrawCount(), own) << "other tables' hints";
    doc.UpdateAllViews(&other, CShapeRecordView::kViewKind);
    EXPECT_EQ(view->RedrawCount(), own + 1);
    // The view takes the new row count when it redraws for the hint.
    EXPECT_EQ(view->GetRowCount(0), 5);
}

} // namespace
