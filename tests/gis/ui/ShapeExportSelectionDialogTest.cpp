// The choice of a GIS export: the codification's models listed, deleted on
// Yes and the list refilled, models made through the model editor, and OK
// handing over the format and the selected models.
#include "gis/ui/CShapeExportSelectionDialog.h"

#include "document/CKestDoc.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QListWidget>

#include <filesystem>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Texts(const QListWidget* list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text().toStdString());
    return texts;
}

// Runs the dialog once from opening to OK. The models are saved under the document's codification
// path beforehand, because the dialog fills its list from there. The message box and the model
// editor are answered by callbacks, so nothing waits for a user.
TEST(CShapeExportSelectionDialog, ModelsAreListedDeletedMadeAndHandedOver) {
    kst::test::TempDir dir;
    CKestDoc doc;
    doc.m_nCodificationState = 1;
    doc.m_strCodificationPath = (dir / "Voirie.cod").string();
    // The names are saved out of alphabetical order on purpose, so the sorted list checked below
    // cannot come from the order of saving.
    for (const char* name : {"Reseaux", "Foncier", "Eclairage"}) {
        CShapeExportFilter model;
        model.m_strName = name;
        ASSERT_TRUE(model.Save(doc.GetCodificationPathBase()));
    }
    // The responder captures this variable by reference, so assigning to it later changes the
    // answer given to the next question.
    int answer = platform::kIdNo;
    std::vector<std::string> messages;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        messages.push_back(box.Text());
        return answer;
    });
    // The replaced editor is kept and put back at the end, since the setter is static and would
    // otherwise leave this lambda in place for later tests.
    auto previous = CShapeExportSelectionDialog::SetModelEditor([](CKestDoc* d, CShapeExportFilter& m, QWidget*) {
        m.m_strName = "Bati";
        return m.Save(d->GetCodificationPathBase());
    });

    const std::vector<CShapeFormat> formats = GetShapeFormats(false);
    ASSERT_GE(formats.size(), 2u);
    int format = 1;
    // Neither value may survive OK: the format must go from 1 to 0, and "stale" must be replaced
    // rather than added to.
    std::vector<std::string> chosen{"stale"};
    {
        CShapeExportSelectionDialog d(&doc, formats, format, chosen);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItem(CShapeExportSelectionDialog::kFormat))->currentIndex(), 1);
        EXPECT_EQ(Texts(d.Models()), (std::vector<std::string>{"Eclairage", "Foncier", "Reseaux"}));

        // Items 0 and 2 are Eclairage and Reseaux, so a confirmed deletion leaves Foncier alone.
        // The selection outlives the refused deletion, which is why it is not made again before
        // the second press.
        d.Models()->item(0)->setSelected(true);
        d.Models()->item(2)->setSelected(true);
        kst::test::PressButton(d, CShapeExportSelectionDialog::kDelete);
        EXPECT_EQ(messages, std::vector<std::string>{
                                "Êtes-vous sûr de vouloir supprimer tous les modèles sélectionnés?"});
        EXPECT_EQ(d.Models()->count(), 3) << "No deletes nothing";
        answer = platform::kIdYes;
        kst::test::PressButton(d, CShapeExportSelectionDialog::kDelete);
        EXPECT_EQ(Texts(d.Models()), std::vector<std::string>{"Foncier"});
        // Deleting removes the model's file as well as its line; the file name joins the
        // codification's base name and the model's name.
        EXPECT_FALSE(std::filesystem::exists(dir / "Voirie-Reseaux.exs"));

        kst::test::PressButton(d, CShapeExportSelectionDialog::kCreate);
        EXPECT_EQ(Texts(d.Models()), (std::vector<std::string>{"Bati", "Foncier"}));
        kst::test::PressButton(d, CShapeExportSelectionDialog::kSelectAll);
        qobject_cast<QComboBox*>(d.GetDlgItem(CShapeExportSelectionDialog::kFormat))->setCurrentIndex(0);
        EXPECT_EQ(kst::test::PressButton(d, 1), 1);
    }
    EXPECT_EQ(format, 0);
    EXPECT_EQ(chosen, (std::vector<std::string>{"Bati", "Foncier"}));
    CShapeExportSelectionDialog::SetModelEditor(previous);
    SetXMessageBoxResponder(nullptr);
}

} // namespace
