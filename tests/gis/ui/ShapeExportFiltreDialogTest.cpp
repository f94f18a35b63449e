// An export model in its dialog: a new model takes every table and theme,
// the code grid lists the codes of the chosen tables and themes, and OK
// needs a name and saves the model beside the codification, asking before
// it replaces a model file.
#include "gis/ui/CShapeExportFiltreDialog.h"

#include "app/CDataDictionary.h"
#include "codification/CCode.h"
#include "codification/ui/CCodeView.h"
#include "document/CKestDoc.h"
#include "gis/CShapeExportFilter.h"
#include "grids/ui/XListeViewRsc.h"
#include "platform/gui/Controls.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QImage>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// Checks how the export model dialog turns chosen tables and themes into a list of codes, and what
// OK writes to the model and to its file. The document has two tables and four codes, and its
// codification path lies in a temporary directory, where the model files go too. The tests change
// the lists, read the resulting codes, press OK and load the file again to compare it with the
// model in memory. Message boxes are answered by the fixture's answer, read when the box appears.
class ShapeExportFiltreDialogTest : public ::testing::Test {
protected:
    ShapeExportFiltreDialogTest() {
        BuildDataDictionary();
        XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return answer;
        });
        doc.m_nCodificationState = 1;
        doc.m_strCodificationPath = (dir / "Voirie.cod").string();
        doc.m_shapeDirectory.CreateTable("Regards");
        doc.m_shapeDirectory.CreateTable("Parcelles");
        Add("REG", "Regards", "RESEAUX");
        Add("BORNE", "Parcelles", "FONCIER");
        // AVAL belongs to two themes, separated by a bar, so choosing either one is enough to list
        // it.
        Add("AVAL", "Regards", "RESEAUX|FONCIER");
        // MUR names no table, so it is absent from the list even when every table and theme is
        // chosen.
        Add("MUR", "", "FONCIER");
    }
    // The responder captures the fixture, so it must not outlive it.
    ~ShapeExportFiltreDialogTest() override { SetXMessageBoxResponder(nullptr); }
    void Add(const char* name, const char* table, const char* theme) {
        auto code = std::make_unique<CCode>(name, CCode::kPoint, &doc);
        code->m_strTable = table;
        code->m_strTheme = theme;
        doc.m_arrCodes.Add(std::move(code));
    }
    static std::string Codes(const CShapeExportFiltreDialog& d) {
        std::string s;
        for (const CCode* c : d.CodeList())
            s += (s.empty() ? "" : " ") + c->m_strCode;
        return s;
    }

    kst::test::TempDir dir;
    CKestDoc doc;
    std::vector<std::string> messages;
    int answer = 1;
};

TEST_F(ShapeExportFiltreDialogTest, ANewModelTakesEverythingAndNeedsAName) {
    CShapeExportFilter model;
    CShapeExportFiltreDialog d(&doc, model);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.List(CShapeExportFiltreDialog::kTables)->selectedItems().size(), 2);
    // The codes of Regards come before the one of Parcelles, although BORNE was added before AVAL.
    EXPECT_EQ(Codes(d), "REG AVAL BORNE");
    d.show();
    QApplication::processEvents();
    ASSERT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/shape-export-model.png"));

    // Only the theme FONCIER: the code of two themes stays.
    d.List(CShapeExportFiltreDialog::kThemes)->clearSelection();
    for (QListWidgetItem* item : d.List(CShapeExportFiltreDialog::kThemes)->findItems("FONCIER", Qt::MatchFixedString))
        item->setSelected(true);
    // The selection was changed by program, so the refresh is called explicitly; the table buttons
    // below update the codes by themselves.
    d.RefreshCodeList();
    EXPECT_EQ(Codes(d), "AVAL BORNE");
    // A code needs both a chosen table and a chosen theme: without a table nothing is listed,
    // though FONCIER is still selected. Choosing all tables again brings back the same two codes,
    // so the theme selection was kept.
    kst::test::PressButton(d, CShapeExportFiltreDialog::kNoTable);
    EXPECT_EQ(Codes(d), "");
    kst::test::PressButton(d, CShapeExportFiltreDialog::kAllTables);
    EXPECT_EQ(Codes(d), "AVAL BORNE");

    // A name made of spaces counts as blank; below, the spaces around "Foncier" are dropped before
    // it is stored.
    platform::SetControlText(d.GetDlgItem(CShapeExportFiltreDialog::kName), "   ");
    EXPECT_EQ(kst::test::PressButton(d, 1), -1);
    EXPECT_EQ(messages, std::vector<std::string>{"Vous devez obligatoirement renseigner le nom du modèle"});

    platform::SetControlText(d.GetDlgItem(CShapeExportFiltreDialog::kName), "  Foncier ");
    EXPECT_EQ(kst::test::PressButton(d, 1), 1);
    EXPECT_EQ(model.m_strName, "Foncier");
    EXPECT_EQ(model.m_arrThemes, std::vector<std::string>{"FONCIER"});
    EXPECT_EQ(model.m_arrCodes, (std::vector<std::string>{"AVAL", "BORNE"}));

    CShapeExportFilter read;
    // The name is the one member filled in, since Load finds the file from it and the codification
    // base path.
    read.m_strName = "Foncier";
    ASSERT_EQ(read.Load(doc.GetCodificationPathBase()), CShapeExportFilter::LoadResult::Ok);
    EXPECT_EQ(read.m_arrTables, (std::vector<std::string>{"Regards", "Parcelles"}));
    EXPECT_EQ(read.m_arrCodes, model.m_arrCodes);
}

TEST_F(ShapeExportFiltreDialogTest, AStoredModelShowsItsChoice) {
    CShapeExportFilter model;
    model.m_strName = "Reseaux";
    model.m_arrTables = {"regards"}; // the list's search ignores case
    model.m_arrThemes = {"RESEAUX"};
    // Written in lower case to show that stored codes are matched without regard to case too. The
    // grid still lists REG, which fits the table and theme, but selects just AVAL.
    model.m_arrCodes = {"aval"};
    CShapeExportFiltreDialog d(&doc, model);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(Codes(d), "REG AVAL");
    ASSERT_EQ(d.CodeGrid()->GetSelectedCodes().size(), 1u);
    EXPECT_EQ(d.CodeGrid()->GetSelectedCodes()[0]->m_strCode, "AVAL");
}

TEST_F(ShapeExportFiltreDialogTest, AnExistingModelFileIsReplacedOnlyOnYes) {
    CShapeExportFilter stored;
    stored.m_strName = "Reseaux";
    stored.m_arrTables = {"Regards", "Fosses"}; // Fosses is no longer a table of the site
    stored.m_arrThemes = {"RESEAUX"};
    ASSERT_TRUE(stored.Save(doc.GetCodificationPathBase()));
    const char* question = "Le fichier modèle existe déjà voulez-vous le remplacer?";

    CShapeExportFilter model = stored;
    CShapeExportFiltreDialog d(&doc, model);
    ASSERT_TRUE(d.Create());
    // The model names two tables, but Fosses has no entry in the list, so one is selected.
    ASSERT_EQ(d.List(CShapeExportFiltreDialog::kTables)->selectedItems().size(), 1);
    // Makes the dialog differ from the stored file, which holds RESEAUX alone; otherwise the
    // answers No and Yes would leave the same themes on disk.
    kst::test::PressButton(d, CShapeExportFiltreDialog::kAllThemes);

    answer = platform::kIdNo;
    EXPECT_EQ(kst::test::PressButton(d, 1), -1) << "No keeps the dialog open";
    EXPECT_EQ(messages, std::vector<std::string>{question});
    CShapeExportFilter read;
    read.m_strName = "Reseaux";
    ASSERT_EQ(read.Load(doc.GetCodificationPathBase()), CShapeExportFilter::LoadResult::Ok);
    EXPECT_EQ(read.m_arrThemes, std::vector<std::string>{"RESEAUX"}) << "the file is as it was";

    answer = platform::kIdYes;
    EXPECT_EQ(kst::test::PressButton(d, 1), 1);
    // Loads into the object already filled above: the lists are replaced and not extended, so
    // Regards stands alone where the first load had two tables.
    ASSERT_EQ(read.Load(doc.GetCodificationPathBase()), CShapeExportFilter::LoadResult::Ok);
    EXPECT_EQ(read.m_arrTables, std::vector<std::string>{"Regards"}) << "a table the site lacks is dropped";
    EXPECT_EQ(read.m_arrThemes, (std::vector<std::string>{"RESEAUX", "FONCIER"}));

    // A name with no file yet is saved without a question.
    messages.clear();
    CShapeExportFilter fresh;
    CShapeExportFiltreDialog other(&doc, fresh);
    ASSERT_TRUE(other.Create());
    platform::SetControlText(other.GetDlgItem(CShapeExportFiltreDialog::kName), "Neuf");
    EXPECT_EQ(kst::test::PressButton(other, 1), 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(fresh.m_arrTables.size(), 2u);
    EXPECT_TRUE(fresh.m_arrCodes.empty()) << "a new model confirmed at once names no code";
}

} // namespace
