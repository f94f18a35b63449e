// The contour list and editor over a site: deletion stopped by a parcel,
// rows tied to their contours by place, the editor's colour and formula,
// and the one-line text prompt.
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "gis/ui/CContourDialog.h"
#include "gis/ui/CDialogSaisieTexte.h"
#include "platform/gui/Controls.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

using kst::test::Click;
using kst::test::OnNextModal;
using kst::test::Set;

class ContourDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        if (!doc.FindLayer("0")) doc.AddLayer("0");
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            shown.push_back(box.Text());
            return answer;
        });
        for (int i = 0; i < 4; ++i) {
            auto v = std::make_unique<CVisee>();
            v->m_strPoint = std::to_string(i + 1);
            v->m_dXpt = i % 3 == 0 ? 0 : 10;
            v->m_dYpt = i < 2 ? 0 : 10;
            v->m_nFlags |= CVisee::kKnownXY;
            doc.AddVisee(v, doc.m_arrVisees.GetCount());
        }
    }
    void TearDown() override { SetXMessageBoxResponder(nullptr); }

    CContour* Contour(const std::string& name, const std::string& points) {
        auto contour = std::make_unique<CContour>();
        contour->m_strName = name;
        contour->m_pDoc = &doc;
        contour->m_strPointsDescription = points;
        EXPECT_EQ(contour->RebuildFromPoints(), contour.get());
        contour->UpdatePointsDescription();
        CContour* kept = contour.get();
        doc.AddContour(std::move(contour));
        return kept;
    }
    XParcelle* ParcelOn(CContour* contour, const char* section, const char* number) {
        if (!dmpc) {
            auto owned = std::make_unique<XDMPC>();
            dmpc = owned.get();
            doc.AddDMPC(std::move(owned));
        }
        auto parcel = std::make_unique<XParcelle>();
        parcel->m_strSection = section;
        parcel->m_strNumero = number;
        parcel->m_pContourTerrain = contour;
        dmpc->m_arrParcellesMeres.push_back(std::move(parcel));
        return dmpc->m_arrParcellesMeres.back().get();
    }
    static void Select(CContourDialog& d, std::initializer_list<int> rows) {
        d.List()->clearSelection();
        for (int row : rows)
            d.List()->item(row)->setSelected(true);
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    XDMPC* dmpc = nullptr;
    std::vector<std::string> shown;
    int answer = platform::kIdOk;
};

TEST_F(ContourDialogsTest, DeletionStopsAtAContourAParcelUsesThoseBeforeItGone) {
    CContour* free = Contour("A", "1 2 3 1");
    CContour* used = Contour("B", "1 3 4 1");
    CContour* after = Contour("C", "2 3 4 2");
    ParcelOn(used, "AB", "12");
    CContourDialog d(&doc);
    ASSERT_TRUE(d.Create());
    ASSERT_EQ(d.List()->count(), 3);
    EXPECT_EQ(d.List()->item(1)->text(), QString("B\t7\t 1 3 4 1"));
    // The buttons whose work is not built are shown greyed.
    EXPECT_FALSE(d.GetDlgItem(CContourDialog::kTint)->isEnabled());
    EXPECT_TRUE(d.GetDlgItem(CContourDialog::kSurface)->isEnabled());
    d.show();
    QApplication::processEvents();
    ASSERT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/contours-334.png"));

    Select(d, {0, 1, 2});
    Click(d, CContourDialog::kDelete);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Voulez vous supprimer les contours sélectionnés");
    EXPECT_EQ(shown[1],
              "Le contour est référencé dans la parcelle AB 12 supprimez cette référence pour pouvoir le supprimer");
    EXPECT_EQ(doc.GetContours(), (std::vector<CContour*>{used, after}));
    EXPECT_FALSE(doc.IsInEntityList(free));
    EXPECT_EQ(d.List()->count(), 2);

    // Cancel deletes nothing.
    answer = platform::kIdCancel;
    Select(d, {1});
    Click(d, CContourDialog::kDelete);
    EXPECT_EQ(doc.GetContours().size(), 2u);
}

TEST_F(ContourDialogsTest, OfTwoEqualRowsTheOneClickedIsDeletedAndEdited) {
    CContour* first = Contour("P", "1 2 3 1");
    CContour* second = Contour("P", "1 2 3 1");
    CContourDialog d(&doc);
    ASSERT_TRUE(d.Create());
    ASSERT_EQ(d.List()->item(0)->text(), d.List()->item(1)->text());
    Select(d, {1});
    EXPECT_EQ(d.Selected(), (std::vector<CContour*>{second}));

    // The editor opens on the second: a colour beyond 255 becomes 1.
    OnNextModal([&](platform::Dialog& editor) {
        EXPECT_EQ(editor.windowTitle(), QString("Contour"));
        auto* links = qobject_cast<QListWidget*>(editor.GetDlgItem(CContourDialogDlg::kLinks));
        ASSERT_NE(links, nullptr);
        ASSERT_EQ(links->count(), 3);
        EXPECT_EQ(links->item(0)->text(), QString("1\t2\tdroit\t"));
        Set(editor, CContourDialogDlg::kColor, "300");
        Click(editor, 1);
    });
    Click(d, CContourDialog::kView);
    EXPECT_EQ(second->m_nColor, 1);
    EXPECT_EQ(first->m_nColor, 7);

    Select(d, {1});
    Click(d, CContourDialog::kDelete);
    EXPECT_EQ(doc.GetContours(), (std::vector<CContour*>{first}));
}

TEST_F(ContourDialogsTest, AChangedFormulaRebuildsOnlyWhenTheUserAgrees) {
    CContour* contour = Contour("P", "1 2 3 1");
    struct Case {
        int reply;
        const char* typed;
        const char* kept;
        std::size_t links;
    };
    const Case cases[] = {
        {platform::kIdNo, "1 2 4 1", " 1 2 3 1", 3},
        {platform::kIdYes, "1 2 3 4 1", "1 2 3 4 1", 4},
    };
    for (const Case& c : cases) {
        answer = c.reply;
        shown.clear();
        CContourDialogDlg editor(*contour);
        OnNextModal([&](platform::Dialog& e) {
            Set(e, CContourDialogDlg::kFormula, c.typed);
            Click(e, 1);
        });
        EXPECT_EQ(editor.DoModal(), platform::kIdOk) << c.typed;
        ASSERT_EQ(shown.size(), 1u) << c.typed;
        EXPECT_EQ(shown[0], "Vous avez modifié la formule si vous continuez les informations sur les liaisons "
                            "seront perdues: voulez vous continuer?");
        EXPECT_EQ(contour->m_strPointsDescription, c.kept) << c.typed;
        EXPECT_EQ(contour->Links().size(), c.links) << c.typed;
    }

    // A new contour typed and No: added with an empty formula.
    answer = platform::kIdNo;
    CContourDialog d(&doc);
    ASSERT_TRUE(d.Create());
    OnNextModal([&](platform::Dialog& e) {
        Set(e, CContourDialogDlg::kName, "Neuf");
        Set(e, CContourDialogDlg::kFormula, "1 2 3");
        Click(e, 1);
    });
    Click(d, CContourDialog::kCreate);
    ASSERT_EQ(doc.GetContours().size(), 2u);
    EXPECT_EQ(doc.GetContours()[1]->m_strName, "Neuf");
    EXPECT_EQ(doc.GetContours()[1]->m_strPointsDescription, "");
    EXPECT_EQ(d.List()->count(), 2);
}

TEST(CDialogSaisieTexteTest, ThePromptTitlesAndLabelsAndOkKeepsTheText) {
    kst::test::EnsureApplication();
    std::string text = "DA";
    for (const bool ok : {false, true}) {
        CDialogSaisieTexte d(&text, "Nom du fichier DA");
        OnNextModal([&](platform::Dialog& e) {
            EXPECT_EQ(e.windowTitle(), QString("Nom du fichier DA"));
            EXPECT_EQ(platform::ControlText(e.GetDlgItem(CDialogSaisieTexte::kPromptId)), QString("Nom du fichier DA"));
            EXPECT_EQ(platform::ControlText(e.GetDlgItem(CDialogSaisieTexte::kEditId)), QString("DA"));
            Set(e, CDialogSaisieTexte::kEditId, "Lot 12");
            Click(e, ok ? 1 : 2);
        });
        EXPECT_EQ(d.DoModal(), ok ? platform::kIdOk : platform::kIdCancel);
        EXPECT_EQ(text, ok ? "Lot 12" : "DA");
    }
}

} // namespace
