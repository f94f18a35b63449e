// The point code dialog and its neighbours: the name checks on OK, the
// layer and style lists over the codification, the colour buttons, the
// attribute settings, Cancel putting the code back, the code's icon files,
// the creation of a code by kind, the parameters and the GIS table.
#include "codification/ui/CCodePointDialog.h"

#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CDeport.h"
#include "codification/ui/CCodeParametreDialog.h"
#include "codification/ui/CCodeShapeFileDialog.h"
#include "codification/ui/CColorLookup.h"
#include "codification/ui/CDialogCodeSaisieParametresIcone.h"
#include "codification/ui/CInsererCodeDialog.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "document/XStyle.h"
#include "entities/XBlock.h"
#include "entities/XLine.h"
#include "platform/gui/Controls.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

using kst::test::WriteFile;

using kst::test::ReadFile;

class CodePointDialogTest : public ::testing::Test {
protected:
    // Gives the document the layers and styles the dialog looks up by name. Point and BATI get
    // different colours, 3 and 5, so that a colour taken from the wrong layer shows.
    CodePointDialogTest() {
        kst::test::EnsureApplication();
        app.currentDoc = &doc;
        // The texts of the message boxes are collected in order, and the current value of the
        // answer member closes each box.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return answer;
        });
        for (const char* name : {"0", "Point", "NUMPT", "ALTI", "TEXTE", "ATTRIB", "BATI"})
            doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
        doc.FindLayer("Point")->m_nColor = 3;
        doc.FindLayer("BATI")->m_nColor = 5;
        for (const char* name : {"NUMPT", "ALTI", "STANDARD"})
            doc.AddStyle(name);
        // The icon folder follows from this path, so it must be set before a test opens a dialog
        // or builds an icon.
        doc.m_strCodificationPath = (dir / "lib.cod").string();
        // The hooks are global. They are emptied here and again in the destructor, because the
        // lambdas that tests install capture local variables.
        CodeDialogHooks() = {};
    }
    ~CodePointDialogTest() override {
        SetXMessageBoxResponder(nullptr);
        CodeDialogHooks() = {};
        CInsererCodeDialog::Dialogs() = {};
    }
    // The code goes to the document, which owns it; the reference stays usable as long as the code
    // is not removed.
    CCode& Add(const std::string& name, std::int16_t kind = CCode::kPoint) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }
    // Gives the id that closed the dialog, or -1 when it refused and stays open.
    template <class Dialog> static int Press(Dialog& d, int id) { return kst::test::PressButton(d, id); }
    // Null when the control is absent or is not a combo box.
    static QComboBox* Combo(QWidget& d, int id) {
        return qobject_cast<QComboBox*>(platform::FindControl(&d, id));
    }
    static QLineEdit* Edit(QWidget& d, int id) {
        return qobject_cast<QLineEdit*>(platform::FindControl(&d, id));
    }
    // Next to lib.cod the icons live in a folder named after it without its extension: lib/icon48.
    fs::path IconFolder() const { return dir / "lib" / "icon48"; }

    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> messages;
    int answer = platform::kIdOk;
};

TEST_F(CodePointDialogTest, NewNamesAreCheckedOnOk) {
    Add("MUR");
    struct Case {
        const char* typed;
        const char* message; // empty: accepted
        const char* stored;
    };
    // A duplicate is found whatever the case, so "mur" clashes with MUR. The W is refused only as
    // a capital: "AW" fails and "Aw" passes. Names such as ".." or "a:b" get the other message,
    // and trailing spaces are cut before storing.
    for (const Case& c : {Case{"mur", "Le code mur existe déjà", ""},
                          {"MUR 2", "Un code ne peut pas contenir", ""},
                          {"A=B", "Un code ne peut pas contenir", ""},
                          {"AW", "Un code ne peut pas contenir", ""},
                          {"A\"B", "Un code ne peut pas contenir", ""},
                          {"..", "Code invalide", ""},
                          {"a:b", "Code invalide", ""},
                          {"a\\b", "Code invalide", ""},
                          {"Aw", "", "Aw"},
                          {"HAIE  ", "", "HAIE"}}) {
        messages.clear();
        CCode code(&doc);
        // The last argument is 0 for a new code, whose name can be typed, and 1 for an existing
        // one, whose name is locked.
        CCodePointDialog d(&code, nullptr, 0);
        ASSERT_TRUE(d.Create());
        EXPECT_TRUE(d.GetDlgItem(CCodePointDialog::kCode)->isEnabled());
        platform::SetControlText(d.GetDlgItem(CCodePointDialog::kCode), QString::fromUtf8(c.typed));
        const int result = Press(d, platform::kIdOk);
        if (*c.message) {
            EXPECT_EQ(result, -1) << c.typed;
            ASSERT_EQ(messages.size(), 1u) << c.typed << ": " << messages[0];
            // rfind from position 0 finds the text only at the very start, so this tests how the
            // message begins and leaves its ending free.
            EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
        } else {
            EXPECT_EQ(result, platform::kIdOk) << c.typed;
            EXPECT_TRUE(messages.empty()) << c.typed << ": " << messages[0];
            EXPECT_EQ(code.m_strCode, c.stored);
        }
    }
}

TEST_F(CodePointDialogTest, EditingKeepsTheNameAndCancelPutsTheCodeBack) {
    CCode& code = Add("MUR");
    code.m_strDescription = "Mur";
    code.m_strPlanPoint = "BATI";
    code.m_arrCodesAssocies.push_back(std::make_unique<CCodeAssocieDesc>());
    // The associated codes are owned through pointers, so putting the code back needs copies of
    // them, not just of the plain fields.
    code.m_arrCodesAssocies[0]->m_strCode = "HAIE";
    {
        CCodePointDialog d(&code, nullptr, 1);
        ASSERT_TRUE(d.Create());
        EXPECT_FALSE(d.GetDlgItem(CCodePointDialog::kCode)->isEnabled());
        EXPECT_EQ(Combo(d, CCodePointDialog::kAssociatedList)->currentText(), "HAIE");
        EXPECT_EQ(Combo(d, CCodePointDialog::kPlanPoint)->currentText(), "BATI");
        platform::SetControlText(d.GetDlgItem(CCodePointDialog::kDescription), "Autre");
        // This call moves the controls into the code. The dialog thus edits the real code while it
        // is open, and Cancel has to restore it rather than simply close.
        d.GetFirstInvalidField();
        code.m_arrCodesAssocies.clear(); // as a sub-dialog would
        EXPECT_EQ(code.m_strDescription, "Autre");
        Press(d, platform::kIdCancel);
    }
    // Both changes are undone: the description written by the dialog and the list emptied behind
    // its back.
    EXPECT_EQ(code.m_strDescription, "Mur");
    ASSERT_EQ(code.m_arrCodesAssocies.size(), 1u);
    EXPECT_EQ(code.m_arrCodesAssocies[0]->m_strCode, "HAIE");
    EXPECT_TRUE(messages.empty());
    // Itself found by name is no duplicate when editing.
    CCodePointDialog d(&code, nullptr, 1);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    EXPECT_EQ(code.m_strCode, "MUR");
    // OK stores the associated code shown in the list, even though the test never touched it.
    EXPECT_EQ(code.m_strCodeAssocie, "HAIE");
    EXPECT_TRUE(doc.m_bCodificationModified);
}

TEST_F(CodePointDialogTest, AMissingLayerIsSaidAndTheDefaultShown) {
    CCode& code = Add("MUR");
    code.m_strPlanPoint = "DISPARU";
    // This style exists in the document, so the only message must be the one about the layer.
    code.m_strStyleNumero = "NUMPT";
    CCodePointDialog d(&code, nullptr, 1);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(Combo(d, CCodePointDialog::kPlanPoint)->currentText(), "Point");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Le plan DISPARU n'est pas défini en bibliothèque");
    EXPECT_EQ(Combo(d, CCodePointDialog::kAssociatedList)->count(), 1);
    // Without associated codes the list still has one row, and OK stores it as an empty name, not
    // as "Aucun".
    EXPECT_EQ(Combo(d, CCodePointDialog::kAssociatedList)->currentText(), "Aucun");
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    // The layer shown in place of the missing one is what OK stores, so the name DISPARU is lost
    // from the code at this point.
    EXPECT_EQ(code.m_strPlanPoint, "Point");
    EXPECT_EQ(code.m_strCodeAssocie, "");
}

TEST_F(CodePointDialogTest, NoLayerRefusesOk) {
    // This document has neither layers nor styles, and it must also be the current one for the
    // dialog to find none.
    CKestDoc bare;
    app.currentDoc = &bare;
    CCode code(&bare);
    code.m_strCode = "MUR";
    CCodePointDialog d(&code, nullptr, 0);
    ASSERT_TRUE(d.Create());
    // Forgets what was said while opening, so that the one message left is the refusal.
    messages.clear();
    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Vous devez obligatoirement renseigner le plan d'insertion du point");
}

TEST_F(CodePointDialogTest, ColourButtonsShowTheLayerForByLayerAndBlackOtherwise) {
    CCode& code = Add("MUR");
    code.m_strPlanPoint = "BATI";
    CCodePointDialog d(&code, nullptr, 1);
    ASSERT_TRUE(d.Create());
    auto* point = dynamic_cast<CColorLookup*>(d.GetDlgItem(CCodePointDialog::kButtonPoint));
    ASSERT_NE(point, nullptr);
    std::uint32_t five = 0, two = 0;
    ASSERT_TRUE(DrawingPaletteColor(5, five));
    ASSERT_TRUE(DrawingPaletteColor(2, two));
    // -1 stands for the colour of the layer, so the button follows BATI, whose colour is 5.
    EXPECT_EQ(Edit(d, CCodePointDialog::kCouleurPoint)->text(), "-1");
    EXPECT_EQ(point->Color(), five) << "the colour of BATI";
    Combo(d, CCodePointDialog::kPlanPoint)->setCurrentText("Point");
    // Called by hand after the selection changes, so that the check does not depend on a signal.
    // Point has colour 3, and the button must follow it while the edit keeps -1.
    d.UpdatePointColorButton();
    std::uint32_t three = 0;
    ASSERT_TRUE(DrawingPaletteColor(3, three));
    EXPECT_EQ(point->Color(), three);
    struct Case {
        const char* text;
        std::uint32_t colour;
    };
    // A palette index gives its colour. Text that is no number, and a negative value other than
    // -1, both give black.
    for (const Case& c : {Case{"2", two}, {"abc", 0}, {"-2", 0}}) {
        platform::SetControlText(d.GetDlgItem(CCodePointDialog::kCouleurPoint), c.text);
        d.UpdatePointColorButton();
        EXPECT_EQ(point->Color(), c.colour) << c.text;
    }
    // The chooser's answer goes into the edit.
    CodeDialogHooks().chooseColor = [](int& index, QWidget*) {
        index = 2;
        return true;
    };
    Press(d, CCodePointDialog::kButtonNumero);
    EXPECT_EQ(Edit(d, CCodePointDialog::kCouleurNumero)->text(), "2");
    EXPECT_EQ(dynamic_cast<CColorLookup*>(d.GetDlgItem(CCodePointDialog::kButtonNumero))->Color(), two);
}

TEST_F(CodePointDialogTest, AttributeSettingsWithoutAttributesSaySoAndLeaveNoDefault) {
    // The code has no block with attributes, yet it carries a default left from earlier. Pressing
    // the button must drop that default and show the message without opening the settings.
    CCode& code = Add("MUR");
    code.m_arrAttributDefaults.push_back(std::make_unique<CAttributDefaultValue>());
    code.m_arrAttributDefaults[0]->m_strTag = "OLD";
    bool opened = false;
    // The assignment is also the returned value, so the hook both records the call and reports
    // success.
    CodeDialogHooks().attributeDefaults = [&](CCode&, QWidget*) { return opened = true; };
    CCodePointDialog d(&code, nullptr, 1);
    ASSERT_TRUE(d.Create());
    Press(d, CCodePointDialog::kAttributeSettings);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Aucun attribut paramétrable");
    EXPECT_TRUE(code.m_arrAttributDefaults.empty());
    EXPECT_FALSE(opened);
}

TEST_F(CodePointDialogTest, IconFilesChosenForTheCode) {
    CCode& code = Add("MUR");
    fs::create_directories(IconFolder());
    // The SVG is a real drawing while the bitmaps are plain text, so a copied bitmap can be
    // recognised by its content.
    WriteFile(IconFolder() / "MUR.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect "
                                        "width='8' height='8' fill='red'/></svg>");
    WriteFile(IconFolder() / "MUR.bmp", "old bitmap");
    const fs::path picked = dir / "new.bmp";
    WriteFile(picked, "new bitmap");
    std::string chosen;
    // The hook reads chosen by reference, so the test sets the next file before each press.
    CodeDialogHooks().chooseIconFile = [&](const std::string&, QWidget*) { return chosen; };
    answer = platform::kIdYes;
    {
        CCodePointDialog d(&code, nullptr, 1);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(d.ShownIcon(), (IconFolder() / "MUR.svg").string()) << "the SVG before the bitmap";
        // The code's own SVG chosen again: only the bitmap goes.
        chosen = (IconFolder() / "MUR.svg").string();
        Press(d, CCodePointDialog::kChooseIcon);
        // Choosing the file already in place must not delete it before copying. Only the other
        // format goes, since the SVG is looked up first.
        EXPECT_TRUE(fs::exists(IconFolder() / "MUR.svg"));
        EXPECT_FALSE(fs::exists(IconFolder() / "MUR.bmp"));
        // A new bitmap after Yes: only the bitmap stays.
        chosen = picked.string();
        Press(d, CCodePointDialog::kChooseIcon);
        EXPECT_FALSE(fs::exists(IconFolder() / "MUR.svg"));
        // The picked file is copied under the code's name, and the SVG has to go because it would
        // otherwise still be shown first.
        EXPECT_EQ(ReadFile(IconFolder() / "MUR.bmp"), "new bitmap");
        EXPECT_EQ(d.ShownIcon(), (IconFolder() / "MUR.bmp").string());
        EXPECT_EQ(messages.size(), 2u) << "asked each time";
        // No: nothing changes.
        answer = 7;
        // The source gets new content first; otherwise a copy made despite the No would leave the
        // same text and pass unnoticed.
        WriteFile(picked, "third");
        Press(d, CCodePointDialog::kChooseIcon);
        EXPECT_EQ(ReadFile(IconFolder() / "MUR.bmp"), "new bitmap");
        Press(d, platform::kIdCancel);
    }
    // A name that could leave the folder builds no path.
    CCode odd(&doc);
    // The dialog is opened on an existing code, so the name was never checked by OK. Joined to the
    // icon folder, this name would lead to lib/MUR.bmp, one level up.
    odd.m_strCode = "../MUR";
    CCodePointDialog d(&odd, nullptr, 1);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.ShownIcon(), "");
    Press(d, CCodePointDialog::kChooseIcon);
    EXPECT_FALSE(fs::exists(dir / "lib" / "MUR.bmp"));
}

TEST_F(CodePointDialogTest, ASymbolIconIsGeneratedFromItsBlock) {
    auto block = std::make_unique<XBlock>();
    // The icon is drawn from the block the code's first offset names, so both names must agree.
    // The line gives the block a size of 2 by 1.
    block->m_name = "ARBRE";
    block->AddEntity(new XLine(XEntityExtents{0, 0, 2, 1, 0, 0}, 0), doc.FindLayer("0"));
    doc.AddBlock(std::move(block));
    CCode& code = Add("ARBRE", CCode::kSymbol);
    code.GetDeport(0)->m_strBlock = "ARBRE";
    CCodePointDialog d(&code, nullptr, 1);
    ASSERT_TRUE(d.Create());
    // The type decides what the icon button does: a symbol is drawn from its block at once, while
    // an alignment first asks for sample parameters.
    code.m_nType = CCode::kSymbol; // as the symbol dialog sets it
    Press(d, CCodePointDialog::kCreateIcon);
    const fs::path svg = IconFolder() / "ARBRE.svg";
    ASSERT_TRUE(fs::exists(svg));
    EXPECT_NE(ReadFile(svg).find("<title>ARBRE</title>"), std::string::npos);
    EXPECT_EQ(d.ShownIcon(), svg.string());
    // Again: asked first; No keeps the file.
    WriteFile(svg, "kept");
    answer = 7;
    Press(d, CCodePointDialog::kCreateIcon);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(ReadFile(svg), "kept");
    // A file named as the code without extension stops it.
    WriteFile(IconFolder() / "ARBRE", "");
    // With Yes as the answer, the refusal can only come from the extensionless file. Its message
    // comes in place of the question about replacing the SVG, so the total is two.
    answer = platform::kIdYes;
    Press(d, CCodePointDialog::kCreateIcon);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].rfind("icône existante", 0), 0u);
    EXPECT_EQ(ReadFile(svg), "kept");
    Press(d, platform::kIdCancel);
}

TEST_F(CodePointDialogTest, IconSampleParametersAndItsCodeText) {
    CCode code("MUR", CCode::kAlignment, &doc);
    code.m_strNomParam[0] = "Hauteur";
    double length = 1.0;
    std::string title;
    // The length and the title are passed by pointer, so OK writes them back to these variables.
    CDialogCodeSaisieParametresIcone d(&code, &length, &title);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.windowTitle(), "Paramètres génération icône");
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(3502)), "Hauteur");
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(3206)), "Paramètre 2 ($2)");
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDialogCodeSaisieParametresIcone::kLength)).trimmed(),
              "1.00");
    // These are the first and third value fields. The second stays empty, so three values are
    // counted and the middle one is 0.
    platform::SetControlText(d.GetDlgItem(2221), "5");
    platform::SetControlText(d.GetDlgItem(2223), "7");
    platform::SetControlText(d.GetDlgItem(CDialogCodeSaisieParametresIcone::kLength), "0.1");
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    EXPECT_EQ(code.m_nParamCount, 3);
    EXPECT_EQ(code.m_nParam[1], 0);
    // The dialog accepts a length that is too short and passes it on; the caller has to compare it
    // with the minimum.
    EXPECT_LT(length, CDialogCodeSaisieParametresIcone::kMinimumLength);
    // The text takes as many values as the code declares, not as many as were typed: none with
    // m_nNbParam at 0, then 5 and 7 once it is 2.
    EXPECT_EQ(IconSampleCodeText(code), "MUR.1");
    code.m_nNbParam = 2;
    code.m_nParam = {5, 7, 0, 0, 0, 0};
    EXPECT_EQ(IconSampleCodeText(code), "MUR.1.5.7");
}

TEST_F(CodePointDialogTest, AnAlignmentIconSampleLeavesTheDocumentAsItWas) {
    CCode& code = Add("MUR", CCode::kAlignment);
    code.GetDeport(0)->m_strPlan = "BATI";
    // The generation flags and the database mirroring get values that stand out, so a sample that
    // changed them and did not put them back would show.
    doc.m_nGenererFlags = -1;
    doc.m_bMirrorToDatabase = true;
    const std::size_t before = doc.GetViseeCount();
    fs::create_directories(IconFolder());
    const fs::path svg = IconFolder() / "MUR.svg";
    // The sample adds observations to the real document and removes them afterwards. The checks
    // below compare flags, count and point names with the state before the call.
    GenerateAlignmentIcon(doc, code, 2.0, "Mur", svg.string());
    EXPECT_EQ(doc.m_nGenererFlags, -1);
    EXPECT_TRUE(doc.m_bMirrorToDatabase);
    EXPECT_EQ(doc.GetViseeCount(), before);
    for (std::size_t i = 0; i < doc.GetViseeCount(); ++i)
        EXPECT_NE(doc.GetViseeAt(i)->m_strPoint.rfind("wxz", 0), 0u);
    ASSERT_TRUE(fs::exists(svg)) << "the sample built no object";
    EXPECT_NE(ReadFile(svg).find("<title>MUR</title>"), std::string::npos);
    // A length below 0.2 m makes nothing.
    fs::remove(svg);
    CCodePointDialog d(&code, nullptr, 1);
    ASSERT_TRUE(d.Create());
    code.m_nType = CCode::kAlignment;
    // The icon button opens the parameter dialog modally, so its answer is scheduled before the
    // press.
    QTimer::singleShot(0, [&] {
        auto* p = dynamic_cast<CDialogCodeSaisieParametresIcone*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        platform::SetControlText(p->GetDlgItem(CDialogCodeSaisieParametresIcone::kLength), "0.1");
        Press(*p, platform::kIdOk);
    });
    Press(d, CCodePointDialog::kCreateIcon);
    EXPECT_FALSE(fs::exists(svg));
    EXPECT_EQ(doc.GetViseeCount(), before);
    // The short length ends the generation quietly: no file, no observation and no message.
    EXPECT_TRUE(messages.empty());
    Press(d, platform::kIdCancel);
}

TEST_F(CodePointDialogTest, CreationOffersTheKindsAndGreysThoseNotReady) {
    CCode code(&doc);
    CInsererCodeDialog d(&doc, &code, nullptr);
    ASSERT_TRUE(d.Create());
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CInsererCodeDialog::kKinds));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(2)->text(), "Étiquette");
    EXPECT_TRUE(list->item(0)->flags() & Qt::ItemIsEnabled);
    // Only the point kind is ready here, because the fixture leaves the dialogs of the other kinds
    // unset. Row 0 is enabled without any setting.
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(list->item(i)->flags() & Qt::ItemIsEnabled) << i;
    // Point: the point dialog; its cancel leaves the choice open.
    int runs = 0;
    QTimer::singleShot(0, [&] {
        ++runs;
        auto* p = dynamic_cast<CCodePointDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        Press(*p, platform::kIdCancel);
    });
    // No row was selected by the test, so OK takes the point kind. Cancelling the inner dialog
    // returns to this one, which stays open with -1.
    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    EXPECT_EQ(runs, 1);
    // The first timer fired once only, so the second attempt needs its own.
    QTimer::singleShot(0, [&] {
        auto* p = dynamic_cast<CCodePointDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        platform::SetControlText(p->GetDlgItem(CCodePointDialog::kCode), "NEUF");
        Press(*p, platform::kIdOk);
    });
    // OK in the point dialog closes the kind dialog too, and the code passed in has received the
    // typed name.
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    EXPECT_EQ(code.m_strCode, "NEUF");
}

TEST_F(CodePointDialogTest, ALabelCancelledKeepsItsDefaultsAndCodesEditThroughTheDialogs) {
    int labels = 0;
    // Setting this entry is enough to make the label kind usable. It receives 0 for a code being
    // created, and returning false means the user cancelled.
    CInsererCodeDialog::Dialogs().label = [&](CCode&, QWidget*, std::uint32_t existing) {
        EXPECT_EQ(existing, 0u);
        ++labels;
        return false;
    };
    CCode code(&doc);
    CInsererCodeDialog d(&doc, &code, nullptr);
    ASSERT_TRUE(d.Create());
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CInsererCodeDialog::kKinds));
    // Row 2 is the label kind, as listed in the previous test.
    list->setCurrentRow(2);
    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    EXPECT_EQ(labels, 1);
    // The defaults of a label are written into the code before its dialog opens, and the cancel
    // does not take them back.
    EXPECT_TRUE(code.TestOption(CCode::kEtiquette));
    EXPECT_EQ(code.GetDeport(0)->m_ptRef[2][1], 2.0);
    EXPECT_EQ(code.GetDeport(0)->m_strPlan, "0");

    // CCode::Edit of a point code opens the point dialog, existing.
    const CCode::Dialogs before = CCode::SetDialogs({});
    InstallCodeEditDialogs(nullptr);
    CCode& mur = Add("MUR");
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* p = dynamic_cast<CCodePointDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        // A locked name field shows that the dialog was opened for an existing code.
        seen = !p->GetDlgItem(CCodePointDialog::kCode)->isEnabled();
        Press(*p, platform::kIdCancel);
    });
    // The call returns 1 although the dialog was cancelled, so the result does not tell whether
    // the code changed.
    EXPECT_EQ(mur.Edit(), 1);
    EXPECT_TRUE(seen);
    CCode::SetDialogs(before);
}

TEST_F(CodePointDialogTest, ParametersShowTheAlignmentOptionsOnlyForAlignments) {
    for (std::int16_t kind : {CCode::kPoint, CCode::kAlignment}) {
        CCode code("MUR", kind, &doc);
        CCodeParametreDialog d(nullptr, &code);
        ASSERT_TRUE(d.Create());
        // Visibility is true only in a window that is itself shown, so without this the check
        // would fail for the alignment.
        d.show();
        EXPECT_EQ(d.GetDlgItem(CCodeParametreDialog::kPersistent)->isVisible(), kind == CCode::kAlignment);
        platform::SetControlText(d.GetDlgItem(CCodeParametreDialog::kNbParam), "2");
        // The names count from 0, so this is the name of $2 and must arrive in m_strNomParam[1].
        platform::SetControlText(d.GetDlgItem(CCodeParametreDialog::kNames[1]), "Hauteur");
        EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
        EXPECT_EQ(code.m_nNbParam, 2);
        EXPECT_EQ(code.m_strNomParam[1], "Hauteur");
    }
}

TEST_F(CodePointDialogTest, ShapeFileTypesByKindAndWhatOkStores) {
    {
        CCode macro("M", CCode::kMacro, &doc);
        // A macro has no geometry to export, so the only type is NullShape. OK then clears the
        // table and the fields it was given here.
        macro.m_strTable = "ROUTE";
        macro.m_arrChamps = {"A", "B"};
        CCodeShapeFileDialog d(CCodeShapeFileDialog::kTemplate, nullptr, &macro);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(Combo(d, CCodeShapeFileDialog::kType)->count(), 1);
        EXPECT_EQ(Combo(d, CCodeShapeFileDialog::kType)->itemText(0), "NullShape");
        EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
        EXPECT_EQ(macro.m_strTable, "");
        EXPECT_TRUE(macro.m_arrChamps.empty());
    }
    {
        CCode line("MUR", CCode::kAlignment, &doc);
        // The second offset has a blank name. It is listed under its number instead, as "Deport
        // 2".
        for (const char* name : {"Gauche", "  "}) {
            line.m_lstDeports.push_back(std::make_unique<CDeport>());
            line.m_lstDeports.back()->m_strNom = name;
        }
        line.m_nGeometrie = 2;
        CCodeShapeFileDialog d(CCodeShapeFileDialog::kAlignmentTemplate, nullptr, &line);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(Combo(d, CCodeShapeFileDialog::kType)->currentText(), "wkbLineString");
        auto* exports = qobject_cast<QListWidget*>(d.GetDlgItem(CCodeShapeFileDialog::kExport));
        // Two fixed rows come before the two offsets, so the offset at position i is on row i + 2.
        ASSERT_EQ(exports->count(), 4);
        EXPECT_EQ(exports->item(2)->text(), "Gauche");
        EXPECT_EQ(exports->item(3)->text(), "Deport 2");
        EXPECT_EQ(exports->currentRow(), 0);
        exports->setCurrentRow(3);
        EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
        // The selected row is stored as a bit: row 3 gives 1 shifted left by 3, which is 8.
        EXPECT_EQ(line.m_nExportShape, 8u);
        EXPECT_EQ(line.m_nGeometrie, 2);
    }
    {
        CCode symbol("ARBRE", CCode::kSymbol, &doc);
        // Option 28 is the one behind the centre control, which is offered for a point geometry
        // and hidden for a polygon.
        symbol.SetOption(28, true);
        symbol.m_nGeometrie = 1;
        CCodeShapeFileDialog d(CCodeShapeFileDialog::kTemplate, nullptr, &symbol);
        ASSERT_TRUE(d.Create());
        d.show();
        EXPECT_TRUE(d.GetDlgItem(CCodeShapeFileDialog::kCentre)->isVisible());
        QComboBox* type = Combo(d, CCodeShapeFileDialog::kType);
        type->setCurrentText("wkbPolygon");
        // Called by hand, so that the check does not depend on the selection sending its signal.
        d.OnTypeChanged();
        EXPECT_FALSE(d.GetDlgItem(CCodeShapeFileDialog::kCentre)->isVisible());
        EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
        EXPECT_EQ(symbol.m_nGeometrie, 3);
        // Hiding the control does not clear the option: OK stores the polygon as 3 and leaves 28
        // set.
        EXPECT_TRUE(symbol.TestOption(28));
    }
}

TEST_F(CodePointDialogTest, AChangedTableMovesOneUseCount) {
    for (const char* name : {"ROUTE", "EAU"}) {
        doc.m_shapeDirectory.m_arrRecords.push_back(std::make_unique<CShapeRecordDesc>(name));
        // Both tables start with one use, so a count that moves the wrong way or twice can be
        // seen.
        doc.m_shapeDirectory.m_arrRecords.back()->m_nUseCount = 1;
    }
    CCode& code = Add("MUR");
    code.m_strTable = "ROUTE";
    code.m_nGeometrie = 1;
    // Stands in for the record dialog: it switches the code to the other table and reports that it
    // was accepted.
    CodeDialogHooks().editShapeRecord = [](CCode& c, QWidget*) {
        c.m_strTable = "EAU";
        return true;
    };
    CCodePointDialog d(&code, nullptr, 1);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(CurrentCodeTable(), "ROUTE");
    // The two presses happen in one go inside the modal dialog: the first changes the table, the
    // second confirms it and closes.
    QTimer::singleShot(0, [&] {
        auto* s = dynamic_cast<CCodeShapeFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(s, nullptr);
        Press(*s, CCodeShapeFileDialog::kEditRecord);
        Press(*s, platform::kIdOk);
    });
    Press(d, CCodePointDialog::kShapeFile);
    EXPECT_EQ(code.m_strTable, "EAU");
    EXPECT_EQ(CurrentCodeTable(), "EAU");
    // Confirming moves one use from the old table to the new one: ROUTE goes from 1 to 0 and EAU
    // from 1 to 2.
    EXPECT_EQ(doc.m_shapeDirectory.Find("ROUTE")->m_nUseCount, 0);
    EXPECT_EQ(doc.m_shapeDirectory.Find("EAU")->m_nUseCount, 2);
    // Cancel takes the code back to its table, and the counts with it.
    Press(d, platform::kIdCancel);
    // Cancel of the outer dialog undoes a change already confirmed in the inner one. The counts
    // return to 1 and 1, so they still match the tables the codes name.
    EXPECT_EQ(code.m_strTable, "ROUTE");
    EXPECT_EQ(doc.m_shapeDirectory.Find("ROUTE")->m_nUseCount, 1);
    EXPECT_EQ(doc.m_shapeDirectory.Find("EAU")->m_nUseCount, 1);
}

TEST_F(CodePointDialogTest, PagesInFrench) {
    CCode& code = Add("MUR");
    code.m_strDescription = "Mur de clôture";
    // The pictures go to a screenshots folder two levels above the test output, created on the
    // next line when it does not exist.
    const fs::path shots = fs::path(KST_TEST_OUTPUT).parent_path().parent_path() / "screenshots";
    fs::create_directories(shots);
    CCodePointDialog d(&code, nullptr, 1);
    ASSERT_TRUE(d.Create());
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.windowTitle(), "Code Point");
    EXPECT_TRUE(d.grab().save(QString::fromStdString((shots / "code-point-visee.png").string())));
    // A separate alignment code, known to the document but not added to its list, so the page
    // shows the alignment layout without changing the codification.
    CCode code2("MUR", CCode::kAlignment, &doc);
    CCodeShapeFileDialog s(CCodeShapeFileDialog::kAlignmentTemplate, nullptr, &code2);
    ASSERT_TRUE(s.Create());
    s.show();
    QApplication::processEvents();
    EXPECT_TRUE(s.grab().save(QString::fromStdString((shots / "code-shape-file.png").string())));
    Press(d, platform::kIdCancel);
}

} // namespace
