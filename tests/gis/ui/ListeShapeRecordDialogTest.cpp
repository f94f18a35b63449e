// The table editor: the document's tables in the list, a table deleted only
// when nothing refers to it, fields added through the field editor, moved
// and deleted with the site's records following them, and OK only with a
// current field.
#include "gis/ui/CListeShapeRecordDialog.h"

#include "app/CDataDictionary.h"
#include "document/CKestDoc.h"
#include "entities/XShape.h"
#include "gis/ui/CShapeRecordView.h"
#include "grids/ui/XListeViewRsc.h"
#include "settings/CShapeAttributeDesc.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Exercises the table editor on a document with two tables, Regards and Parcelles, of three fields
// each. The dialog holds the caller's table pointer and field index by reference, so the tests
// watch those variables change as buttons are pressed. Message boxes and the field editor are
// replaced by callbacks that obey answer and editorAnswer, which a test sets just before the press
// they concern. Moves and deletions are checked on the table and on a shape's record attached to
// it.
class ListeShapeRecordDialogTest : public ::testing::Test {
protected:
    ListeShapeRecordDialogTest() {
        BuildDataDictionary();
        // The path belongs to the class and not to one grid, so each fixture points it at its own
        // temporary directory before a dialog is created.
        XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return answer;
        });
        for (const char* name : {"Regards", "Parcelles"}) {
            CShapeRecordDesc* t = doc.m_shapeDirectory.CreateTable(name);
            for (const char* field : {"NOM", "DIAM", "MATIERE"})
                t->InsertField(static_cast<std::ptrdiff_t>(t->m_arrAttributes.size()),
                               std::make_unique<CShapeAttributeDesc>(field, kShapeString));
        }
        // Gives the second table one field of each sort: NOM a string with a formula as default,
        // DIAM a real of width 8 with 2 decimals, MATIERE an integer shown as a boolean.
        CShapeRecordDesc& parcelles = *doc.m_shapeDirectory.m_arrRecords[1];
        parcelles.m_arrAttributes[1]->m_nFieldType = kShapeReal;
        parcelles.m_arrAttributes[1]->m_nWidth = 8;
        parcelles.m_arrAttributes[1]->m_nDecimals = 2;
        parcelles.m_arrAttributes[2]->m_nSubType = 0;
        parcelles.m_arrAttributes[2]->m_nFieldType = kShapeInteger;
        parcelles.m_arrAttributes[2]->m_nSubType = kShapeSubtypeBoolean;
        parcelles.m_arrAttributes[0]->m_strDefault = "=NUMERO";
        previous = CShapeRecordView::SetFieldEditor([this](CShapeAttributeDesc& f, QWidget*) {
            f.m_strName = "NOUVEAU";
            return editorAnswer;
        });
    }
    ~ListeShapeRecordDialogTest() override {
        // Both callbacks capture the fixture and are held outside it, so they are taken out before
        // it is destroyed; the earlier editor is put back.
        CShapeRecordView::SetFieldEditor(previous);
        SetXMessageBoxResponder(nullptr);
    }
    static QComboBox* Tables(CListeShapeRecordDialog& d) {
        return qobject_cast<QComboBox*>(d.GetDlgItem(CListeShapeRecordDialog::kTable));
    }
    std::string Names(const CShapeRecordDesc& t) const {
        std::string s;
        for (const auto& f : t.m_arrAttributes)
            s += (s.empty() ? "" : " ") + f->m_strName;
        return s;
    }

    kst::test::TempDir dir;
    CKestDoc doc;
    std::vector<std::string> messages;
    int answer = 6;
    bool editorAnswer = true;
    CShapeRecordView::FieldEditor previous;
};

TEST_F(ListeShapeRecordDialogTest, OpensOnTheCurrentTableAndShowsItsFields) {
    // The second table is passed in, so the list must open on Parcelles and not on its first
    // entry.
    CShapeRecordDesc* table = doc.m_shapeDirectory.m_arrRecords[1].get();
    int field = -1;
    CListeShapeRecordDialog d(&doc, table, field);
    ASSERT_TRUE(d.Create());
    ASSERT_EQ(Tables(d)->count(), 2);
    EXPECT_EQ(Tables(d)->currentText(), "Parcelles");
    EXPECT_EQ(d.Grid()->GetTable(), table);
    EXPECT_EQ(d.Grid()->GetRowCount(0), 3);
    // Row 1 is DIAM. The caller's index is still -1 at this point and is expected to be 1 after
    // OK.
    d.Grid()->SelectRow(0, 1);
    d.show();
    QApplication::processEvents();
    ASSERT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/shape-table-editor.png"));

    // OK hands over the current field.
    EXPECT_EQ(kst::test::PressButton(d, 1), 1);
    EXPECT_EQ(field, 1);
}

TEST_F(ListeShapeRecordDialogTest, FieldsAreAddedThroughTheEditorAndMoved) {
    CShapeRecordDesc* table = nullptr;
    int field = -1;
    CListeShapeRecordDialog d(&doc, table, field);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(Tables(d)->currentIndex(), 0) << "no current table: the first entry";
    // The list shows its first entry although table is null; running the selection handler is what
    // makes table point to Regards.
    d.OnSelChangeTable();
    ASSERT_EQ(table, doc.m_shapeDirectory.m_arrRecords[0].get());

    // A new field goes right after the current one: with row 0 current, NOUVEAU lands at index 1,
    // between NOM and DIAM.
    d.Grid()->SelectRow(0, 0);
    kst::test::PressButton(d, CListeShapeRecordDialog::kAddField);
    EXPECT_EQ(Names(*table), "NOM NOUVEAU DIAM MATIERE");
    editorAnswer = false;
    kst::test::PressButton(d, CListeShapeRecordDialog::kAddField);
    EXPECT_EQ(table->m_arrAttributes.size(), 4u) << "a cancelled editor adds nothing";

    // Row 3 is MATIERE, the last of four fields. Down leaves it there, while up swaps it with
    // DIAM, and the current row follows the moved field from 3 to 2.
    d.Grid()->SelectRow(0, 3);
    kst::test::PressButton(d, CListeShapeRecordDialog::kFieldDown);
    EXPECT_EQ(Names(*table), "NOM NOUVEAU DIAM MATIERE") << "the last field goes no further";
    kst::test::PressButton(d, CListeShapeRecordDialog::kFieldUp);
    EXPECT_EQ(Names(*table), "NOM NOUVEAU MATIERE DIAM");
    EXPECT_EQ(d.Grid()->GetCurrentRecord(), 2);

    // Without a current field OK stays open.
    d.Grid()->SelectRow(0, -1);
    // A result of -1 means the button did not close the dialog.
    EXPECT_EQ(kst::test::PressButton(d, 1), -1);
}

TEST_F(ListeShapeRecordDialogTest, TheSitesRecordsFollowMovedAndDeletedFields) {
    CShapeRecordDesc* table = doc.m_shapeDirectory.m_arrRecords[0].get();
    auto shape = std::make_unique<XShape>();
    // Taken before the shape is moved into the document, which owns it from then on; the raw
    // pointer serves to read the record afterwards.
    XShape* gis = shape.get();
    gis->CreateRecord(*table).ApplyFieldValues({"NOM:R12", "DIAM:200", "MATIERE:fonte"});
    doc.AddEntity(std::move(shape));
    // Prints each value next to the name of the field it is bound to, so a value left behind by a
    // move shows up as a wrong pair, and one without a field as "?".
    auto values = [gis] {
        std::string s;
        for (const CShapeField& v : gis->GetRecord()->m_arrFields)
            s += (s.empty() ? "" : " ") + (v.m_pDesc ? v.m_pDesc->m_strName : "?") + "=" + v.m_strText;
        return s;
    };
    int field = -1;
    CListeShapeRecordDialog d(&doc, table, field);
    ASSERT_TRUE(d.Create());

    d.Grid()->SelectRow(0, 2);
    kst::test::PressButton(d, CListeShapeRecordDialog::kFieldUp);
    EXPECT_EQ(Names(*table), "NOM MATIERE DIAM");
    // MATIERE moved above DIAM and its value moved with it; had just the table changed, fonte
    // would now stand under DIAM.
    EXPECT_EQ(values(), "NOM=R12 MATIERE=fonte DIAM=200");

    // After the move, row 2 is DIAM, so the deletion must remove the value 200 and leave the two
    // others untouched.
    d.Grid()->SelectRow(0, 2);
    answer = 1; // the grid's confirmation
    kst::test::PressButton(d, CListeShapeRecordDialog::kDeleteField);
    EXPECT_EQ(Names(*table), "NOM MATIERE");
    EXPECT_EQ(values(), "NOM=R12 MATIERE=fonte");
}

TEST_F(ListeShapeRecordDialogTest, AReferencedTableIsKeptAndTheLastOneClosesTheDialog) {
    CShapeRecordDesc* table = doc.m_shapeDirectory.m_arrRecords[0].get();
    // A use count above zero is what makes the table count as referenced.
    table->m_nUseCount = 1;
    int field = -1;
    CListeShapeRecordDialog d(&doc, table, field);
    ASSERT_TRUE(d.Create());
    answer = 7;
    kst::test::PressButton(d, CListeShapeRecordDialog::kDeleteTable);
    EXPECT_EQ(messages, std::vector<std::string>{"Êtes-vous sûr de vouloir supprimer la table Regards"});
    answer = 6;
    kst::test::PressButton(d, CListeShapeRecordDialog::kDeleteTable);
    // One question answered No, then the question again answered Yes followed by the refusal:
    // three messages, the refusal at index 2.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2], "Cet enregistrement est référencé par un objet ou une définition de code, vous devez "
                           "supprimer cette référence avant de la supprimer");
    EXPECT_EQ(doc.m_shapeDirectory.m_arrRecords.size(), 2u);

    table->m_nUseCount = 0;
    // One table remains, so the dialog stays open and moves the caller's pointer on to Parcelles;
    // the old pointer would refer to a deleted table.
    EXPECT_EQ(kst::test::PressButton(d, CListeShapeRecordDialog::kDeleteTable), -1);
    ASSERT_EQ(doc.m_shapeDirectory.m_arrRecords.size(), 1u);
    EXPECT_EQ(Tables(d)->count(), 1);
    EXPECT_EQ(table, doc.m_shapeDirectory.m_arrRecords[0].get());
    EXPECT_EQ(table->m_strName, "Parcelles");
    // Deleting the last table ends the dialog with the cancel result, 2, and sets the caller's
    // pointer to null.
    EXPECT_EQ(kst::test::PressButton(d, CListeShapeRecordDialog::kDeleteTable), 2)
        << "the directory emptied, the dialog closes as cancelled";
    EXPECT_TRUE(doc.m_shapeDirectory.m_arrRecords.empty());
    EXPECT_EQ(table, nullptr);
}

} // namespace
