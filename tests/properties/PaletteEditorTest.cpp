// The object palette's editor: pages and predefined icons, moving and
// deleting items, and the palette file written on OK only.
#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "platform/gui/Controls.h"
#include "properties/ui/CCommandBar.h"
#include "properties/ui/CEditerIniDialog.h"
#include "properties/ui/PaletteItemDialogs.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <tuple>

namespace {

class PaletteEditor : public ::testing::Test {
protected:
    PaletteEditor() {
        kst::test::EnsureApplication();
        app.currentDoc = &doc;
        doc.m_strCodificationPath = (dir / "Standard.cod").string();
        doc.m_nCodificationState = 1;
        doc.m_arrCodes.Add(std::make_unique<CCode>("MUR", CCode::kAlignment, &doc));
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return answer;
        });
    }
    ~PaletteEditor() override { SetXMessageBoxResponder(nullptr); }
    void Write(const std::string& bytes) { std::ofstream(dir / "Standard.ini", std::ios::binary) << bytes; }
    std::string File() const {
        std::ifstream in(dir / "Standard.ini", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string Names(CEditerIniDialog& d) {
        std::string s;
        for (const auto& item : d.List()->Model().GetCurrentItems())
            s += (s.empty() ? "" : " ") + item->m_strName;
        return s;
    }
    static void Select(CEditerIniDialog& d, int row) {
        d.List()->clearSelection();
        d.List()->item(row)->setSelected(true);
    }
    static void Toggle(CEditerIniDialog& d, int id) {
        auto* check = qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
        ASSERT_NE(check, nullptr);
        check->click();
    }

    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> messages;
    int answer = platform::kIdYes;
};

TEST_F(PaletteEditor, PredefinedIconsAreAddedOnceAndFollowThePage) {
    Write("[]\r\nMUR\r\n[Eaux]\r\nPoint\r\n");
    CEditerIniDialog d(&doc);
    ASSERT_TRUE(d.Create());
    auto* point = qobject_cast<QAbstractButton*>(d.GetDlgItem(CEditerIniDialog::kPoint));
    EXPECT_FALSE(point->isChecked());
    Toggle(d, CEditerIniDialog::kPoint);
    d.SetPredefined(CEditerIniDialog::kPoint, true);
    EXPECT_EQ(Names(d), "MUR Point");
    Toggle(d, CEditerIniDialog::kPoint);
    EXPECT_EQ(Names(d), "MUR");
    d.SelectPage(1);
    EXPECT_TRUE(point->isChecked());
    EXPECT_EQ(Names(d), "Point");
}

TEST_F(PaletteEditor, MovingStopsAtTheEndsAndDeletingAsksFirst) {
    Write("[]\r\nA\r\nB\r\nC\r\n");
    CEditerIniDialog d(&doc);
    ASSERT_TRUE(d.Create());
    EXPECT_FALSE(d.MoveSelected(true));
    EXPECT_EQ(messages.back(), "Vous devez sélectionner un icone dans la liste");
    Select(d, 0);
    EXPECT_FALSE(d.MoveSelected(true));
    EXPECT_EQ(Names(d), "A B C");
    EXPECT_TRUE(d.MoveSelected(false));
    EXPECT_EQ(Names(d), "B A C");
    EXPECT_TRUE(d.List()->item(1)->isSelected());
    Select(d, 2);
    EXPECT_FALSE(d.MoveSelected(false));
    d.List()->item(0)->setSelected(true);
    answer = platform::kIdNo;
    EXPECT_FALSE(d.DeleteSelected());
    EXPECT_EQ(messages.back(), "Voulez vous supprimer l'(es) 2 icone(s) sélectionné(s)?");
    answer = platform::kIdYes;
    EXPECT_TRUE(d.DeleteSelected());
    EXPECT_EQ(Names(d), "A");
}

TEST_F(PaletteEditor, TheLastPageStaysAndOnlyOkWritesTheFile) {
    const std::string original = "[]\r\nA\r\n[Eaux]\r\nB\r\n";
    Write(original);
    {
        CEditerIniDialog d(&doc);
        ASSERT_TRUE(d.Create());
        EXPECT_TRUE(d.DeletePage());
        EXPECT_EQ(d.List()->Model().m_arrPages.size(), 1u);
        EXPECT_EQ(Names(d), "B");
        EXPECT_FALSE(d.DeletePage());
        EXPECT_EQ(d.List()->Model().m_arrPages.size(), 1u);
        d.OnCommand(platform::MakeCommand(platform::kIdCancel, 0), nullptr);
    }
    EXPECT_EQ(File(), original);
    CEditerIniDialog d(&doc);
    ASSERT_TRUE(d.Create());
    d.SelectPage(1);
    d.RenamePage("Réseaux");
    d.OnCommand(platform::MakeCommand(platform::kIdOk, 0), nullptr);
    EXPECT_EQ(d.result(), platform::kIdOk);
    EXPECT_NE(File().find("[R\xE9seaux]"), std::string::npos);
}

TEST_F(PaletteEditor, AnItemNeedsANameAndACodeOrAMacro) {
    Write("[]\r\nMUR\r\n[Eaux]\r\n");
    CEditerIniDialog editor(&doc);
    ASSERT_TRUE(editor.Create());
    const PalettePages& pages = editor.List()->Model().m_arrPages;
    {
        std::string macro = "TYPE=Ligne PALETTE=Eaux";
        CSelectionPaletteDialog d(pages, macro);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(CSelectionPaletteDialog::kPage)), "Eaux");
        d.OnCommand(platform::MakeCommand(platform::kIdOk, 0), nullptr);
        EXPECT_EQ(macro, "PALETTE=Eaux");
    }
    const auto press = [](platform::Dialog& d, int id) {
        d.setResult(-1);
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), 0), nullptr);
        return d.result();
    };
    const auto set = [](platform::Dialog& d, int id, const char* text) {
        platform::SetControlText(d.GetDlgItem(id), QString::fromUtf8(text));
    };
    CEditerIniDialog::ItemDialogRunner() = [&](platform::Dialog& d) {
        if (!d.Create()) return -1;
        EXPECT_EQ(press(d, platform::kIdOk), -1);
        set(d, CEditerIconeDialog::kName, "ZZ");
        EXPECT_EQ(press(d, platform::kIdOk), -1);
        set(d, CEditerIconeDialog::kName, "mur");
        set(d, CEditerIconeDialog::kIcon, "mur.svg");
        return press(d, platform::kIdOk);
    };
    editor.AddItem();
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Le nom de l'icone ne peut pas être vide",
                  "Le nom de l'icone doit correspondre à un code si le champ macro n'est pas renseigné"}));
    EXPECT_EQ(Names(editor), "MUR mur");
    CEditerIniDialog::ItemDialogRunner() = [&](platform::Dialog& d) {
        if (!d.Create()) return -1;
        set(d, CEditerIconeDialog::kName, "Autre");
        return press(d, platform::kIdCancel);
    };
    editor.AddItem();
    EXPECT_EQ(Names(editor), "MUR mur");
    // A macro stands for the code.
    Select(editor, 1);
    CEditerIniDialog::ItemDialogRunner() = [&](platform::Dialog& d) {
        if (!d.Create()) return -1;
        set(d, CEditerIconeDialog::kName, "Vers eaux");
        set(d, CEditerIconeDialog::kMacro, "PALETTE=Eaux");
        return press(d, platform::kIdOk);
    };
    editor.ModifyItem();
    EXPECT_EQ(Names(editor), "MUR Vers eaux");
    CEditerIniDialog::ItemDialogRunner() = nullptr;
}

TEST_F(PaletteEditor, ANewPageTakesTheCodesOfTheTickedKinds) {
    for (auto [name, kind, bits] : {std::tuple{"P", CCode::kPoint, 0},
                                    {"S0", CCode::kSymbol, 0},
                                    {"SP", CCode::kSymbol, 1},
                                    {"SO", CCode::kSymbol, 2},
                                    {"SB", CCode::kSymbol, 3}}) {
        auto code = std::make_unique<CCode>(name, kind, &doc);
        code->SetOption(CCode::kPonctuel, bits & 1);
        code->SetOption(CCode::kOriente, bits & 2);
        doc.m_arrCodes.Add(std::move(code));
    }
    Write("[]\r\nMUR\r\n");
    CEditerIniDialog editor(&doc);
    ASSERT_TRUE(editor.Create());
    CEditerIniDialog::ItemDialogRunner() = [&](platform::Dialog& d) {
        if (!d.Create()) return -1;
        d.setResult(-1);
        d.OnCommand(platform::MakeCommand(platform::kIdOk, 0), nullptr);
        EXPECT_EQ(d.result(), -1); // no name yet
        platform::SetControlText(d.GetDlgItem(CDialogAjouterPalette::kName), " Orientés ");
        for (int id : {CDialogAjouterPalette::kFill, CDialogAjouterPalette::kOriented})
            qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->setChecked(true);
        d.OnCommand(platform::MakeCommand(platform::kIdOk, 0), nullptr);
        return d.result();
    };
    editor.OnCommand(platform::MakeCommand(CEditerIniDialog::kAddPage, 0), nullptr);
    CEditerIniDialog::ItemDialogRunner() = nullptr;
    EXPECT_EQ(messages, (std::vector<std::string>{"Vous devez saisir un nom pour la nouvelle palette"}));
    ASSERT_EQ(editor.List()->Model().m_arrPages.size(), 2u);
    editor.SelectPage(1);
    EXPECT_EQ(editor.List()->Model().CurrentPage().m_strName, "Orientés");
    EXPECT_EQ(Names(editor), "S0 SO");
}

TEST_F(PaletteEditor, PictureOfTheEditor) {
    Write("[]\r\nMUR\r\nPoint\r\n[Eaux]\r\nMUR\r\n");
    CEditerIniDialog d(&doc);
    ASSERT_TRUE(d.Create());
    d.show();
    QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(
        QString::fromStdString((std::filesystem::path(KST_TEST_OUTPUT) / "palette-editor.png").string())));
}

} // namespace
