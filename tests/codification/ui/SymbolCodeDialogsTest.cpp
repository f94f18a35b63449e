// The symbol, alignment and label code dialogs, the offset dialogs, the
// label line dialogs and the attribute styles: what each writes into the
// code, what it refuses, and what a Cancel leaves.
#include "codification/CAttributDefaultValue.h"
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/CStyleAttribut.h"
#include "codification/ui/CCodeAlignementDialog.h"
#include "codification/ui/CCodeBlockDialog.h"
#include "codification/ui/CCodeDeportDialog.h"
#include "codification/ui/CCodeLabelDialog.h"
#include "codification/ui/CCodeLabelLineDialogs.h"
#include "codification/ui/CInsererCodeDialog.h"
#include "document/CKestDoc.h"
#include "document/XHatchPattern.h"
#include "document/XLayer.h"
#include "document/XLineType.h"
#include "document/XStyle.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

class SymbolCodeDialogsTest : public ::testing::Test {
protected:
    SymbolCodeDialogsTest() {
        kst::test::EnsureApplication();
        app.currentDoc = &doc;
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return answer;
        });
        for (const char* name : {"0", "Point", "NUMPT", "ALTI", "TEXTE", "ATTRIB", "BATI", "HAIE"})
            doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
        doc.FindLayer("BATI")->m_nColor = 5;
        for (const char* name : {"NUMPT", "ALTI", "STANDARD"})
            doc.AddStyle(name);
        for (const char* name : {"CONTINU", "TIRETS"})
            doc.AddLineType(std::make_unique<XLineType>(name));
        doc.m_strCodificationPath = (dir / "lib.cod").string();
        doc.m_nEchelle = 500;
        CodeDialogHooks() = {};
        CodeBlockLookup() = nullptr;
    }
    ~SymbolCodeDialogsTest() override {
        SetXMessageBoxResponder(nullptr);
        CodeDialogHooks() = {};
        CInsererCodeDialog::Dialogs() = {};
        StyleNamePrompt() = [](std::string&, const std::string&, QWidget*) { return false; };
    }
    CCode& Add(const std::string& name, std::int16_t kind) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }
    XBlock& AddBlock(const std::string& name, XEntityExtents box, double baseX = 0.0) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        block->AddEntity(new XLine(box, 0), doc.FindLayer("0"));
        block->m_extents = box;
        block->m_basePoint[0] = baseX;
        XBlock* raw = block.get();
        doc.AddBlock(std::move(block));
        return *raw;
    }
    CStyleAttribut& AddAttributeStyle(const std::string& name) {
        auto style = std::make_unique<CStyleAttribut>();
        style->m_strName = name;
        CStyleAttribut* raw = style.get();
        doc.AddAttributeStyle(std::move(style));
        return *raw;
    }
    template <class Dialog> static int Press(Dialog& d, int id) { return kst::test::PressButton(d, id); }
    static QComboBox* Combo(QWidget& d, int id) {
        return qobject_cast<QComboBox*>(platform::FindControl(&d, id));
    }
    static QListWidget* List(QWidget& d, int id) {
        return qobject_cast<QListWidget*>(platform::FindControl(&d, id));
    }
    static std::string Text(QWidget& d, int id) {
        return platform::ControlText(platform::FindControl(&d, id)).toStdString();
    }
    static void Type(QWidget& d, int id, const char* text) {
        platform::SetControlText(platform::FindControl(&d, id), QString::fromUtf8(text));
    }
    static void Choose(QWidget& d, int id, const char* text) {
        QComboBox* combo = Combo(d, id);
        ASSERT_NE(combo, nullptr);
        const int at = combo->findText(QString::fromUtf8(text), Qt::MatchExactly);
        ASSERT_GE(at, 0) << text;
        combo->setCurrentIndex(at);
    }
    static void Tick(QWidget& d, int id, bool on) {
        auto* box = qobject_cast<QAbstractButton*>(platform::FindControl(&d, id));
        ASSERT_NE(box, nullptr);
        box->setChecked(on);
    }
    // The next modal dialog of that class gets the action when it opens.
    template <class Dialog> void OnNextModal(std::function<void(Dialog&)> action, int* seen = nullptr) {
        QTimer::singleShot(0, [action, seen] {
            auto* d = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            if (seen) ++*seen;
            action(*d);
        });
    }
    std::string Last() const { return messages.empty() ? std::string() : messages.back(); }

    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> messages;
    int answer = platform::kIdYes;
};

// --- symbol code ------------------------------------------------------------

TEST_F(SymbolCodeDialogsTest, ANewSymbolIsPunctualAndItsDefaultScalesFollowTheBlock) {
    AddBlock("REGARD", {-1.25, -0.6, 1.25, 0.6, 0, 0});
    CCode code("REG", CCode::kPoint, &doc);
    code.SetOption(CCode::kOriente, true);
    CCodeBlockDialog d(&code, nullptr, 0);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(code.m_nType, CCode::kSymbol);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(d.GetDlgItem(CCodeBlockDialog::kPonctuel))->isChecked());
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(d.GetDlgItem(CCodeBlockDialog::kOriente))->isChecked());
    Choose(d, CCodeBlockDialog::kBlock, "REGARD");
    Press(d, CCodeBlockDialog::kDefaultScales);
    EXPECT_EQ(Text(d, CCodeBlockDialog::kEchelleX), "SI($*>0; $1/250; ECHELLE/200)");
    EXPECT_EQ(Text(d, CCodeBlockDialog::kEchelleY), "SI($*>1; $2/120; SI($*>0;  $1/250; ECHELLE/200))");
    // No answer Yes: nothing changes.
    answer = platform::kIdNo;
    Type(d, CCodeBlockDialog::kEchelleX, "2");
    Press(d, CCodeBlockDialog::kDefaultScales);
    EXPECT_EQ(Text(d, CCodeBlockDialog::kEchelleX), "2");
}

TEST_F(SymbolCodeDialogsTest, ACodeMadeFromAnInsertReadsItsScaleAndLeavesItAlone) {
    AddBlock("ARBRE", {0, 0, 2, 1, 0, 0});
    XInsert insert(XEntityExtents{10.0, 20.0, 11.0, 20.5, 0, 0});
    insert.m_blockName = "ARBRE";
    insert.m_insertion[0] = 10.0;
    insert.m_insertion[1] = 20.0;
    insert.m_scaleX = 0.5;
    insert.m_scaleY = 0.0; // read as 1
    insert.m_nColor = 3;
    CCode oriented("ARB", CCode::kSymbol, &doc);
    oriented.SetOption(CCode::kPonctuel, false);
    {
        CCodeBlockDialog d(&oriented, nullptr, 1, &insert);
        const CDeport& main = *oriented.GetDeport(0);
        EXPECT_EQ(main.m_strBlock, "ARBRE");
        EXPECT_EQ(main.m_nCouleur, 3);
        EXPECT_EQ(main.m_strEchelleX, "SI($*>0;$1/200;0.50)");
        EXPECT_EQ(main.m_strEchelleY, "SI($*>1;$2/50;SI($*>0;$1/200;1.00))");
        EXPECT_DOUBLE_EQ(main.m_ptRef[1][0], 2.0);
        EXPECT_DOUBLE_EQ(main.m_ptRef[2][1], 0.5);
        EXPECT_EQ(oriented.m_strNomParam[0], "largeur");
        EXPECT_EQ(oriented.m_strNomParam[1], "profondeur");
    }
    EXPECT_EQ(insert.m_scaleY, 0.0);
    CCode punctual("ARB2", CCode::kSymbol, &doc);
    CCodeBlockDialog p(&punctual, nullptr, 0, &insert);
    EXPECT_EQ(punctual.GetDeport(0)->m_strEchelleX, "SI($*>0;$1/200;0.50*ECHELLE/500)");
    EXPECT_EQ(punctual.GetDeport(0)->m_strEchelleY, "SI($*>0;$1/50;1.00*ECHELLE/500)");
    EXPECT_EQ(punctual.m_strNomParam[0], "taille");
    EXPECT_EQ(punctual.m_nNbParam, 0);
}

TEST_F(SymbolCodeDialogsTest, ReferencePointsComeFromTheFarthestCorner) {
    AddBlock("BORNE", {-3.0, -0.5, 1.0, 2.0, 0, 0}, 0.25);
    CCode& code = Add("BO", CCode::kSymbol);
    code.GetDeport(0)->m_strBlock = "BORNE";
    CCodeBlockDialog d(&code, nullptr, 1);
    ASSERT_TRUE(d.Create());
    Press(d, CCodeBlockDialog::kComputeFromSymbol);
    EXPECT_EQ(Text(d, CCodeBlockDialog::kLargeur), "-3.250");
    EXPECT_EQ(Text(d, CCodeBlockDialog::kProfondeur), "2.000");
}

TEST_F(SymbolCodeDialogsTest, SymbolOkChecksLayerAndBlockAndStoresNoStyleForAucun) {
    AddBlock("ARBRE", {0, 0, 2, 1, 0, 0});
    AddAttributeStyle("ATT");
    CCode& code = Add("ARB", CCode::kSymbol);
    CDeport& main = *code.GetDeport(0);
    main.m_strPlan.clear();
    main.m_strStyleAttribut = "ATT";
    code.m_dRotation = 1.2345678901234;
    CCodeBlockDialog d(&code, nullptr, 1);
    ASSERT_TRUE(d.Create());
    Combo(d, CCodeBlockDialog::kPlan)->setCurrentIndex(-1);
    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    EXPECT_NE(Last().find("plan d'insertion du block"), std::string::npos);
    Choose(d, CCodeBlockDialog::kPlan, "BATI");
    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    EXPECT_NE(Last().find("le nom du block"), std::string::npos);
    Choose(d, CCodeBlockDialog::kBlock, "ARBRE");
    EXPECT_EQ(Combo(d, CCodeBlockDialog::kStyleAttribut)->currentText(), "ATT");
    Choose(d, CCodeBlockDialog::kStyleAttribut, "Aucun");
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    EXPECT_EQ(main.m_strPlan, "BATI");
    EXPECT_EQ(main.m_strBlock, "ARBRE");
    EXPECT_EQ(main.m_strStyleAttribut, "");
    EXPECT_DOUBLE_EQ(code.m_dRotation, 1.2345678901234);
}

// --- offsets ----------------------------------------------------------------

TEST_F(SymbolCodeDialogsTest, TheOffsetKindShowsItsControls) {
    using D = CCodeDeportDialog;
    struct Case {
        int kindBit;
        std::vector<int> shown, hidden;
    };
    const Case cases[] = {
        {CDeport::kLigne,
         {4563, 4597, 1158, 1131, 34170, 1128, 3234, 2139},
         {1090, 3232, 3203, 1133, 2800, 4786}},
        {CDeport::kBloc,
         {1090, 2304, 2656, 3646, 1159, 11080, 3813, 3203, 1133, 1464},
         {4563, 3232, 1131, 3234}},
        {CDeport::kHachures, {3232, 3233, 1158, 3813, 1133, 3234}, {1090, 3203, 4786, 1131}},
        {CDeport::kAmorces, {3232, 1133, 3203}, {2139, 2140, 1131}},
        {CDeport::kContour, {4786, 4664, 4217, 4442, 11010, 1131, 3813}, {1133, 3203, 3232}},
        {CDeport::kSurface, {34170, 2139}, {1158, 1133, 3234, 3203}},
        {CDeport::kConstruction, {2800, 1126, 58812, 58813, 2139}, {34170, 1128, 1132, 11278, 1158, 3234}},
    };
    for (const Case& c : cases) {
        const std::uint32_t type = 1u << c.kindBit;
        for (int id : c.shown)
            EXPECT_TRUE(IsDeportControlShown(id, type)) << "kind " << c.kindBit << " control " << id;
        for (int id : c.hidden)
            EXPECT_FALSE(IsDeportControlShown(id, type)) << "kind " << c.kindBit << " control " << id;
        EXPECT_FALSE(IsDeportControlShown(D::kJuxtaposer, type));
    }
    // The number of blocks replaces the spacing.
    const std::uint32_t counted = (1u << CDeport::kBloc) | (1u << CDeport::kNombre);
    EXPECT_TRUE(IsDeportControlShown(3202, counted));
    EXPECT_FALSE(IsDeportControlShown(1464, counted));
}

TEST_F(SymbolCodeDialogsTest, OffsetKindChangesAndAssociatedHatchSetTheirBits) {
    CCode& code = Add("MUR", CCode::kAlignment);
    CDeport deport;
    deport.m_nType = (1u << CDeport::kBloc) | (1u << CDeport::kNombre);
    deport.m_dAngle = 0.7853981633974483;
    CCodeDeportDialog d(&code, &deport, &doc, nullptr);
    ASSERT_TRUE(d.Create());
    EXPECT_FALSE(d.GetDlgItem(CCodeDeportDialog::kTypeLigne)->isHidden());
    Tick(d, CCodeDeportDialog::kBloc, false);
    Tick(d, CCodeDeportDialog::kHachures, true);
    Press(d, CCodeDeportDialog::kHachures);
    EXPECT_TRUE(deport.TestOption(CDeport::kHachures));
    EXPECT_FALSE(deport.TestOption(CDeport::kBloc));
    EXPECT_FALSE(deport.TestOption(CDeport::kNombre));
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(d.GetDlgItem(CCodeDeportDialog::kNombre))->isChecked());
    EXPECT_TRUE(d.GetDlgItem(CCodeDeportDialog::kBlock)->isHidden());

    deport.m_nType |= (1u << 19) | (1u << 21);
    Tick(d, CCodeDeportDialog::kHachuresAssociees, false);
    Press(d, CCodeDeportDialog::kHachuresAssociees);
    EXPECT_EQ(deport.m_nType & (7u << 19), 0u);
    EXPECT_FALSE(d.GetDlgItem(CCodeDeportDialog::kConfigurer)->isEnabled());
    Tick(d, CCodeDeportDialog::kHachuresAssociees, true);
    Press(d, CCodeDeportDialog::kHachuresAssociees);
    EXPECT_EQ(deport.m_nType & (7u << 19), 1u << 20);
    EXPECT_TRUE(d.GetDlgItem(CCodeDeportDialog::kConfigurer)->isEnabled());

    // OK: a hatch needs a layer and a line type; the angle left alone keeps its value.
    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    EXPECT_NE(Last().find("plan de l'alignement"), std::string::npos);
    Choose(d, CCodeDeportDialog::kPlan, "HAIE");
    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    EXPECT_NE(Last().find("type de ligne de l'alignement"), std::string::npos);
    Choose(d, CCodeDeportDialog::kTypeLigne, "TIRETS");
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    EXPECT_EQ(deport.m_strPlan, "HAIE");
    EXPECT_DOUBLE_EQ(deport.m_dAngle, 0.7853981633974483);
}

TEST_F(SymbolCodeDialogsTest, OffsetOkNeedsWhatItsKindDraws) {
    AddBlock("PIQUET", {0, 0, 1, 1, 0, 0});
    CCode& code = Add("MUR", CCode::kAlignment);
    struct Case {
        int kind;
        const char* layer;
        const char* block;
        const char* refusal; // empty: accepted
    };
    for (const Case& c : {Case{CDeport::kConstruction, nullptr, nullptr, ""},
                          {CDeport::kBloc, "HAIE", nullptr, "le nom du block"},
                          {CDeport::kBloc, "HAIE", "PIQUET", ""},
                          {CDeport::kLigne, "HAIE", nullptr, "type de ligne de l'alignement"}}) {
        messages.clear();
        CDeport deport;
        deport.m_nType = 1u << c.kind;
        deport.m_strTypeDeLigne.clear();
        CCodeDeportDialog d(&code, &deport, &doc, nullptr);
        ASSERT_TRUE(d.Create());
        if (c.layer) Choose(d, CCodeDeportDialog::kPlan, c.layer);
        if (c.block) Choose(d, CCodeDeportDialog::kBlock, c.block);
        const int result = Press(d, platform::kIdOk);
        if (*c.refusal) {
            EXPECT_EQ(result, -1) << c.kind;
            EXPECT_NE(Last().find(c.refusal), std::string::npos) << c.kind << " " << Last();
        } else {
            EXPECT_EQ(result, platform::kIdOk) << c.kind << " " << Last();
        }
    }
}

TEST_F(SymbolCodeDialogsTest, SubOffsetsAreListedMovedAndPutBackOnCancel) {
    CCode& code = Add("MUR", CCode::kAlignment);
    CDeport deport;
    deport.m_nType = 1u << CDeport::kConstruction;
    for (const char* name : {"Haut", "", "Bas"}) {
        deport.m_lstSousDeports.push_back(std::make_unique<CDeport>());
        deport.m_lstSousDeports.back()->m_strNom = name;
    }
    CCodeDeportDialog d(&code, &deport, &doc, nullptr);
    ASSERT_TRUE(d.Create());
    QListWidget* list = List(d, CCodeDeportDialog::kSubList);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text().toStdString(), "Déport 2");
    // No selection: the message; the first up or the last down: nothing.
    list->setCurrentRow(-1);
    Press(d, CCodeDeportDialog::kMoveUp);
    EXPECT_NE(Last().find("sélectionner un déport"), std::string::npos);
    messages.clear();
    list->setCurrentRow(0);
    Press(d, CCodeDeportDialog::kMoveUp);
    list->setCurrentRow(2);
    Press(d, CCodeDeportDialog::kMoveDown);
    EXPECT_TRUE(messages.empty());
    Press(d, CCodeDeportDialog::kMoveUp);
    EXPECT_EQ(deport.m_lstSousDeports[1]->m_strNom, "Bas");
    EXPECT_EQ(list->currentRow(), 1);
    // Added with its nested dialog cancelled: still listed.
    int nested = 0;
    OnNextModal<CCodeDeportDialog>([](CCodeDeportDialog& n) { Press(n, platform::kIdCancel); }, &nested);
    Press(d, CCodeDeportDialog::kAdd);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(deport.m_lstSousDeports.size(), 4u);
    list->setCurrentRow(0);
    Press(d, CCodeDeportDialog::kDelete);
    EXPECT_EQ(deport.m_lstSousDeports.size(), 3u);
    EXPECT_TRUE(messages.empty());
    // Cancel: the sub-offsets as they were.
    Press(d, platform::kIdCancel);
    ASSERT_EQ(deport.m_lstSousDeports.size(), 3u);
    EXPECT_EQ(deport.m_lstSousDeports[0]->m_strNom, "Haut");
    EXPECT_EQ(deport.m_lstSousDeports[2]->m_strNom, "Bas");
}

TEST_F(SymbolCodeDialogsTest, TheHatchTypeWithoutSelectionIsPredefined) {
    auto pattern = std::make_unique<CMotifHachure>("ANSI31");
    doc.m_arrHatchPatterns.Add(std::move(pattern));
    CCode& code = Add("MUR", CCode::kAlignment);
    CDeport deport;
    deport.m_nType = 1u << CDeport::kContour;
    deport.m_strPlanHachure = "HAIE";
    deport.m_strTypeLigneHachure = "CONTINU";
    deport.m_nCouleurGradient1 = 0x00112233;
    CCodeDeportContourHachureDialog d(&code, &deport, &doc, nullptr);
    ASSERT_TRUE(d.Create());
    EXPECT_TRUE(deport.TestOption(20));
    EXPECT_FALSE(deport.TestOption(19) || deport.TestOption(21));
    EXPECT_FALSE(d.GetDlgItem(CCodeDeportContourHachureDialog::kMotif)->isHidden());
    EXPECT_TRUE(d.GetDlgItem(CCodeDeportContourHachureDialog::kCouleur1)->isHidden());
    QComboBox* patterns = Combo(d, CCodeDeportContourHachureDialog::kMotif);
    ASSERT_EQ(patterns->count(), 2);
    EXPECT_EQ(patterns->itemText(0), "ANSI31");
    EXPECT_EQ(patterns->itemText(1), "");
    Combo(d, CCodeDeportContourHachureDialog::kHatchType)->setCurrentIndex(2);
    d.OnHatchTypeChanged();
    EXPECT_TRUE(deport.TestOption(21));
    EXPECT_FALSE(d.GetDlgItem(CCodeDeportContourHachureDialog::kCouleur1)->isHidden());
    // Cancel puts the option word back.
    Press(d, platform::kIdCancel);
    EXPECT_EQ(deport.m_nType, 1u << CDeport::kContour);
    EXPECT_EQ(deport.m_nCouleurGradient1, 0x00112233u);
}

// --- alignment code -----------------------------------------------------------

TEST_F(SymbolCodeDialogsTest, AlignmentOffsetsAreCheckedMovedAndPutBackOnCancel) {
    CCode& code = Add("MUR", CCode::kAlignment);
    code.GetDeport(0)->m_strPlan = "BATI";
    code.GetDeport(0)->m_strTypeDeLigne = "CONTINU";
    CCodeAlignementDialog d(&code, nullptr, 1);
    ASSERT_TRUE(d.Create());
    QListWidget* list = List(d, CCodeAlignementDialog::kDeports);
    EXPECT_EQ(list->count(), 0);
    Press(d, CCodeAlignementDialog::kMoveUp);
    EXPECT_NE(Last().find("sélectionner un déport"), std::string::npos);

    OnNextModal<CCodeDeportDialog>([](CCodeDeportDialog& n) { Press(n, platform::kIdCancel); });
    Press(d, CCodeAlignementDialog::kAdd);
    ASSERT_EQ(code.m_lstDeports.size(), 2u);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text().toStdString(), "Déport 1");
    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    EXPECT_EQ(Last(), "Vous devez choisir le plan du déport 1");

    code.m_lstDeports[1]->m_strPlan = "HAIE";
    code.m_lstDeports[1]->m_strTypeDeLigne.clear();
    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    EXPECT_EQ(Last(), "Vous devez choisir le type de ligne du déport 1");
    code.m_lstDeports[1]->m_nType = 1u << CDeport::kBloc;
    code.m_lstDeports[1]->m_strBlock = "PIQUET";
    code.m_lstDeports[1]->m_strNom = "Piquets";

    code.m_lstDeports.push_back(std::make_unique<CDeport>());
    code.m_lstDeports[2]->m_strNom = "Bordure";
    d.FillDeportList();
    list->setCurrentRow(1);
    Press(d, CCodeAlignementDialog::kMoveUp);
    EXPECT_EQ(code.m_lstDeports[1]->m_strNom, "Bordure");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(code.m_lstDeports[0]->m_strPlan, "BATI"); // the main offset never moves

    Press(d, platform::kIdCancel);
    EXPECT_EQ(code.m_lstDeports.size(), 1u);
    EXPECT_EQ(code.m_nType, CCode::kAlignment);
}

TEST_F(SymbolCodeDialogsTest, AlignmentDirectionAndBlockOffsetWithoutLineType) {
    CCode& code = Add("MUR", CCode::kAlignment);
    CDeport& main = *code.GetDeport(0);
    main.m_strPlan = "BATI";
    main.m_strTypeDeLigne = "CONTINU";
    main.m_nType |= (1u << 17) | (1u << 18);
    code.m_lstDeports.push_back(std::make_unique<CDeport>());
    CDeport& block = *code.m_lstDeports[1];
    block.m_nType = 1u << CDeport::kBloc;
    block.m_strPlan = "HAIE";
    block.m_strBlock = "PIQUET";
    block.m_strTypeDeLigne.clear();
    CCodeAlignementDialog d(&code, nullptr, 1);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(Combo(d, CCodeAlignementDialog::kSensPolyligne)->currentText().toStdString(), "Z descendants");
    Combo(d, CCodeAlignementDialog::kSensPolyligne)->setCurrentIndex(1);
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk) << Last();
    EXPECT_TRUE(main.TestOption(17));
    EXPECT_FALSE(main.TestOption(18));
}

TEST_F(SymbolCodeDialogsTest, AnAlignmentFromAPolylineTakesItsWidth) {
    for (bool dwg : {true, false}) {
        app.dwgMode = dwg;
        XPolyline line;
        line.AddVertex(std::make_unique<XVertex>(0.0, 0.0, 0.0));
        line.AddVertex(std::make_unique<XVertex>(10.0, 0.0, 0.0));
        line.FirstVertex()->m_startWidth = 0.35;
        line.StoreLineTypeScale(2.0);
        CCode code("BORD", CCode::kAlignment, &doc);
        CCodeAlignementDialog d(&code, nullptr, 0, &line);
        EXPECT_EQ(code.GetDeport(0)->m_strEpaisseur, dwg ? "0.350*ECHELLE/500" : "0");
        EXPECT_EQ(code.GetDeport(0)->m_strEchelleX, "2.000*ECHELLE/500");
    }
}

// --- label code ---------------------------------------------------------------

class LabelCodeTest : public SymbolCodeDialogsTest {
protected:
    LabelCodeTest() : code(Add("ETQ", CCode::kSymbol)) {
        code.SetOption(CCode::kPonctuel, true);
        code.SetOption(CCode::kEtiquette, true);
        CDeport& main = *code.GetDeport(0);
        main.m_strPlan = "TEXTE";
        main.m_strStyleAttribut = "STANDARD";
        auto defaultValue = std::make_unique<CAttributDefaultValue>();
        defaultValue->m_strBlock = "B";
        defaultValue->m_strTag = "T";
        code.m_arrAttributDefaults.push_back(std::move(defaultValue));
        for (const char* formula : {"L1", "L2", "L3", "L4", "L5"}) {
            auto line = std::make_unique<CAttributDefaultValue>();
            line->m_nEtiquette = 1;
            line->m_strValeur = formula;
            code.m_arrAttributDefaults.push_back(std::move(line));
        }
    }
    std::vector<std::string> LabelLines() const {
        std::vector<std::string> out;
        for (const auto& line : code.m_arrAttributDefaults)
            out.push_back(line->m_nEtiquette == 1 ? line->m_strValeur : "<" + line->m_strTag + ">");
        return out;
    }
    CCode& code;
};

TEST_F(LabelCodeTest, CancelLeavesTheLinesAndOkStoresTheWorkingOrder) {
    const std::vector<std::string> before = LabelLines();
    {
        CCodeLabelDialog d(&code, nullptr, 1);
        ASSERT_TRUE(d.Create());
        QListWidget* list = List(d, XLabelLineEditor::kLines);
        ASSERT_EQ(list->count(), 5);
        EXPECT_EQ(list->item(0)->text().toStdString(), "\tL1");
        // The formula column starts a quarter of the way across.
        EXPECT_EQ(platform::ListTabStops(list), std::vector<int>{list->contentsRect().width() / 4});
        EXPECT_GT(list->contentsRect().width() / 4, 20);
        list->setCurrentRow(0);
        Press(d, XLabelLineEditor::kDelete);
        list->setCurrentRow(0);
        OnNextModal<CCodeLabelLineEditerDialog>([](CCodeLabelLineEditerDialog& e) {
            Type(e, CCodeLabelLineEditerDialog::kFormule, "NOUVELLE");
            Press(e, platform::kIdOk);
        });
        Press(d, XLabelLineEditor::kAdd);
        EXPECT_EQ(list->count(), 5);
        Press(d, platform::kIdCancel);
    }
    EXPECT_EQ(LabelLines(), before);

    CCodeLabelDialog d(&code, nullptr, 1);
    ASSERT_TRUE(d.Create());
    QListWidget* list = List(d, XLabelLineEditor::kLines);
    list->setCurrentRow(4);
    Press(d, XLabelLineEditor::kUp);
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk) << Last();
    EXPECT_EQ(LabelLines(), (std::vector<std::string>{"<T>", "L1", "L2", "L3", "L5", "L4"}));
}

TEST_F(LabelCodeTest, LineOperationsBeepWithoutAPlaceToGo) {
    CCodeLabelDialog d(&code, nullptr, 1);
    ASSERT_TRUE(d.Create());
    QListWidget* list = List(d, XLabelLineEditor::kLines);
    const int beeps = platform::BeepCount();
    list->setCurrentRow(-1);
    Press(d, XLabelLineEditor::kDown);
    list->setCurrentRow(0);
    Press(d, XLabelLineEditor::kUp);
    EXPECT_EQ(platform::BeepCount(), beeps + 2);
    EXPECT_EQ(list->item(0)->text().toStdString(), "\tL1");

    // Duplicating the third of five: six, the copy third, the editor on the fourth.
    list->setCurrentRow(2);
    int edited = -1;
    OnNextModal<CCodeLabelLineEditerDialog>([&](CCodeLabelLineEditerDialog& e) {
        edited = list->currentRow();
        Press(e, platform::kIdCancel);
    });
    Press(d, XLabelLineEditor::kDuplicate);
    EXPECT_EQ(list->count(), 6);
    EXPECT_EQ(edited, 3);
    EXPECT_EQ(list->item(2)->text().toStdString(), "\tL3");
    EXPECT_EQ(list->item(3)->text().toStdString(), "\tL3");
}

TEST_F(LabelCodeTest, StylesForEveryLineAndTheOkRefusals) {
    CCodeLabelDialog d(&code, nullptr, 1);
    ASSERT_TRUE(d.Create());
    OnNextModal<CCodeLabelLineSelectStyleDialog>([](CCodeLabelLineSelectStyleDialog& s) {
        EXPECT_EQ(Combo(s, CCodeLabelLineSelectStyleDialog::kStyle)->currentText(), "Aucun");
        Press(s, platform::kIdOk);
    });
    Press(d, XLabelLineEditor::kStyles);
    for (const auto& line : d.LineEditor().Lines())
        EXPECT_EQ(line->m_strStyle, "Aucun");

    Combo(d, CCodeLabelDialog::kStyle)->setCurrentIndex(-1);
    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    EXPECT_NE(Last().find("style de texte"), std::string::npos);
    Combo(d, CCodeLabelDialog::kPlan)->setCurrentIndex(-1);
    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    EXPECT_NE(Last().find("plan d'insertion"), std::string::npos);
}

// --- small dialogs --------------------------------------------------------------

TEST_F(SymbolCodeDialogsTest, TheLineEditorOpensOnAucunForAnUnknownStyle) {
    AddAttributeStyle("ATT");
    CAttributDefaultValue line;
    line.m_nEtiquette = 1;
    line.m_strStyle = "DISPARU";
    {
        CCodeLabelLineEditerDialog e(nullptr, &line, &doc);
        ASSERT_TRUE(e.Create());
        EXPECT_EQ(Combo(e, CCodeLabelLineEditerDialog::kStyle)->currentText(), "Aucun");
        // A change of style is kept even by a Cancel.
        Choose(e, CCodeLabelLineEditerDialog::kStyle, "ATT");
        e.OnStyleChanged();
        Press(e, platform::kIdCancel);
    }
    EXPECT_EQ(line.m_strStyle, "ATT");
    CCodeLabelLineEditerDialog e(nullptr, &line, &doc);
    ASSERT_TRUE(e.Create());
    Choose(e, CCodeLabelLineEditerDialog::kStyle, "Aucun");
    e.OnStyleChanged();
    EXPECT_EQ(line.m_strStyle, "");
    Type(e, CCodeLabelLineEditerDialog::kValidite, "Z>0");
    EXPECT_EQ(Press(e, platform::kIdOk), platform::kIdOk);
    EXPECT_EQ(line.m_strStyle, "Aucun");
    EXPECT_EQ(line.m_strValidite, "Z>0");
}

TEST_F(SymbolCodeDialogsTest, TheStylePickerBeepsWithoutASelection) {
    std::string chosen;
    CCodeLabelLineSelectStyleDialog s(nullptr, &chosen, &doc);
    ASSERT_TRUE(s.Create());
    Combo(s, CCodeLabelLineSelectStyleDialog::kStyle)->setCurrentIndex(-1);
    const int beeps = platform::BeepCount();
    EXPECT_EQ(Press(s, platform::kIdOk), -1);
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
}

TEST_F(SymbolCodeDialogsTest, ADgnLeaderOfAnAttachmentLineOpensWithNoKind) {
    CCode& code = Add("ETQ", CCode::kSymbol);
    code.m_nTypeRepere = 1;
    for (bool dwg : {false, true}) {
        app.dwgMode = dwg;
        CCodeMLeaderDialog d(&code, code.GetDeport(0), nullptr, &doc, nullptr);
        ASSERT_TRUE(d.Create());
        QComboBox* kinds = Combo(d, CCodeMLeaderDialog::kTypeRepere);
        EXPECT_EQ(kinds->count(), dwg ? 2 : 1);
        EXPECT_EQ(kinds->currentIndex(), dwg ? 1 : -1);
        EXPECT_EQ(Combo(d, CCodeMLeaderDialog::kStyle)->currentText(), "STANDARD");
    }
}

TEST_F(SymbolCodeDialogsTest, AttributeStylesAreMadeRenamedAndDeleted) {
    app.dwgMode = true;
    std::string typed;
    StyleNamePrompt() = [&typed](std::string& name, const std::string&, QWidget*) {
        name = typed;
        return true;
    };
    CStyleAttribut& first = AddAttributeStyle("ATT");
    first.m_dHauteur = 2.5;
    {
        CStyleAttributBlockDialog d(&doc, nullptr);
        ASSERT_TRUE(d.Create());
        EXPECT_TRUE(d.GetDlgItem(CStyleAttributBlockDialog::kLargeur)->isHidden());
        EXPECT_EQ(d.ShownStyle(), &first);
        typed = "ATT";
        Press(d, CStyleAttributBlockDialog::kNew);
        EXPECT_EQ(doc.m_arrStylesAttribut.GetCount(), 1);
        typed = "  NOUVEAU ";
        Press(d, CStyleAttributBlockDialog::kNew);
        ASSERT_EQ(doc.m_arrStylesAttribut.GetCount(), 2);
        CStyleAttribut* made = doc.FindCodeStyle("NOUVEAU");
        ASSERT_NE(made, nullptr);
        EXPECT_DOUBLE_EQ(made->m_dHauteur, 2.5);
        EXPECT_EQ(d.ShownStyle(), made);
        Press(d, CStyleAttributBlockDialog::kDelete);
        EXPECT_EQ(doc.m_arrStylesAttribut.GetCount(), 1);
        EXPECT_EQ(d.ShownStyle(), &first);
        Press(d, CStyleAttributBlockDialog::kDelete);
        EXPECT_EQ(d.ShownStyle(), nullptr);
        EXPECT_FALSE(d.GetDlgItem(CStyleAttributBlockDialog::kHauteur)->isEnabled());
        // What was made or deleted stays after a Cancel.
        typed = "GARDE";
        Press(d, CStyleAttributBlockDialog::kNew);
        Press(d, platform::kIdCancel);
    }
    EXPECT_NE(doc.FindCodeStyle("GARDE"), nullptr);
    app.dwgMode = false;
    CStyleAttributBlockDialog d(&doc, nullptr);
    ASSERT_TRUE(d.Create());
    EXPECT_FALSE(d.GetDlgItem(CStyleAttributBlockDialog::kLargeur)->isHidden());
}

TEST_F(SymbolCodeDialogsTest, TheKindDialogsOpenFromEdit) {
    InstallCodeEditDialogs(nullptr);
    CCode& alignment = Add("MUR", CCode::kAlignment);
    int seen = 0;
    OnNextModal<CCodeAlignementDialog>([](CCodeAlignementDialog& a) { Press(a, platform::kIdCancel); },
                                       &seen);
    alignment.Edit();
    CCode& symbol = Add("ARB", CCode::kSymbol);
    OnNextModal<CCodeBlockDialog>([](CCodeBlockDialog& b) { Press(b, platform::kIdCancel); }, &seen);
    symbol.Edit();
    CCode& label = Add("ETQ", CCode::kSymbol);
    label.SetOption(CCode::kPonctuel, true);
    label.SetOption(CCode::kEtiquette, true);
    OnNextModal<CCodeLabelDialog>([](CCodeLabelDialog& l) { Press(l, platform::kIdCancel); }, &seen);
    label.Edit();
    EXPECT_EQ(seen, 3);
    CCode::SetDialogs({});
}

TEST_F(SymbolCodeDialogsTest, CodesEditedInTheDialogsKeepTheirFieldsThroughTheFile) {
    AddBlock("PIQUET", {0, 0, 1, 1, 0, 0});
    CCode& code = Add("MUR", CCode::kAlignment);
    code.GetDeport(0)->m_strPlan = "BATI";
    code.GetDeport(0)->m_strTypeDeLigne = "CONTINU";
    {
        CCodeAlignementDialog d(&code, nullptr, 1);
        ASSERT_TRUE(d.Create());
        Type(d, CCodeAlignementDialog::kEpaisseur, "0.35*ECHELLE/500");
        Combo(d, CCodeAlignementDialog::kSensPolyligne)->setCurrentIndex(2);
        OnNextModal<CCodeDeportDialog>([](CCodeDeportDialog& o) {
            Type(o, CCodeDeportDialog::kNom, "Bordure");
            Choose(o, CCodeDeportDialog::kPlan, "HAIE");
            Choose(o, CCodeDeportDialog::kTypeLigne, "TIRETS");
            Type(o, CCodeDeportDialog::kDeport, "2");
            Type(o, CCodeDeportDialog::kAngle, "0.5");
            EXPECT_EQ(Press(o, platform::kIdOk), platform::kIdOk);
        });
        Press(d, CCodeAlignementDialog::kAdd);
        EXPECT_EQ(List(d, CCodeAlignementDialog::kDeports)->item(0)->text(), "Bordure");
        ASSERT_EQ(Press(d, platform::kIdOk), platform::kIdOk) << Last();
    }
    const std::string path = (dir / "roundtrip.cod").string();
    ASSERT_TRUE(doc.WriteCodificationFile(path));
    CKestDoc other;
    ASSERT_TRUE(other.ReadCodificationFile(path));
    const CCode* read = other.FindCode("MUR");
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->m_lstDeports.size(), 2u);
    EXPECT_EQ(read->GetDeport(0)->m_strEpaisseur, "0.35*ECHELLE/500");
    EXPECT_TRUE(read->GetDeport(0)->TestOption(18));
    const CDeport& offset = *read->GetDeport(1);
    EXPECT_EQ(offset.m_strNom, "Bordure");
    EXPECT_EQ(offset.m_strPlan, "HAIE");
    EXPECT_EQ(offset.m_strTypeDeLigne, "TIRETS");
    EXPECT_EQ(offset.m_strDeport, "2");
    EXPECT_DOUBLE_EQ(offset.m_dAngle, 0.5);
}

TEST_F(SymbolCodeDialogsTest, TheCodeDialogsArePictured) {
    const std::filesystem::path shots =
        std::filesystem::path(KST_TEST_OUTPUT).parent_path().parent_path() / "screenshots";
    std::filesystem::create_directories(shots);
    auto picture = [&](QWidget& d, const char* name) {
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QString::fromStdString((shots / name).string())));
        // The move buttons' template captions say nothing: they show arrows.
        for (int id : {58812, 58813})
            if (auto* move = qobject_cast<QAbstractButton*>(platform::FindControl(&d, id))) {
                EXPECT_TRUE(move->text().isEmpty()) << name;
                EXPECT_FALSE(move->icon().isNull()) << name;
            }
    };
    CCode& symbol = Add("ARB", CCode::kSymbol);
    CCodeBlockDialog b(&symbol, nullptr, 1);
    ASSERT_TRUE(b.Create());
    CCode& alignment = Add("MUR", CCode::kAlignment);
    CCodeAlignementDialog a(&alignment, nullptr, 1);
    ASSERT_TRUE(a.Create());
    CCode& label = Add("ETQ", CCode::kSymbol);
    CCodeLabelDialog l(&label, nullptr, 1);
    ASSERT_TRUE(l.Create());
    CDeport deport;
    CCodeDeportDialog o(&alignment, &deport, &doc, nullptr);
    ASSERT_TRUE(o.Create());
    picture(b, "symbol-code-9289.png");
    picture(a, "alignment-code-9291.png");
    picture(l, "label-code-9263.png");
    picture(o, "offset-9246.png");
}

} // namespace

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "platform/drawing/DxfWriter.h"
#include "tests/platform/DrawingTestSupport.h"

#include <sstream>

namespace {

TEST_F(SymbolCodeDialogsTest, ALineOffsetTypedInItsDialogLiesAtThatDistanceInTheDxf) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    doc.OnNewDocument();
    if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
    doc.m_nGenererFlags = XCode::kOptionGraphicsToDatabase;
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    XEntityDocument::SetCurrent(&doc);
    doc.AddLayer("TROTTOIR");
    CCode& code = Add("ROUTE", CCode::kAlignment);
    code.GetDeport(0)->m_strPlan = "0";
    code.m_lstDeports.push_back(std::make_unique<CDeport>());
    CDeport& offset = *code.m_lstDeports.back();
    offset.m_nType = 1u << CDeport::kLigne;
    {
        CCodeDeportDialog d(&code, &offset, &doc, nullptr);
        ASSERT_TRUE(d.Create());
        Choose(d, CCodeDeportDialog::kPlan, "TROTTOIR");
        QComboBox* lineTypes = Combo(d, CCodeDeportDialog::kTypeLigne);
        ASSERT_TRUE(lineTypes && lineTypes->count() > 0);
        lineTypes->setCurrentIndex(0);
        Type(d, CCodeDeportDialog::kDeport, "2");
        ASSERT_EQ(Press(d, platform::kIdOk), platform::kIdOk) << Last();
    }
    ASSERT_EQ(offset.m_strDeport, "2");

    // A road that turns at a right angle, then at an obtuse one: the
    // parallel must keep its distance along the legs and at the mitres.
    std::vector<std::unique_ptr<CVisee>> visees;
    const double points[4][2] = {{0, 0}, {20, 0}, {20, 15}, {35, 30}};
    for (int i = 0; i < 4; ++i) {
        auto visee = std::make_unique<CVisee>();
        visee->m_strStation = "S1";
        visee->m_strPoint = std::to_string(100 + i);
        visee->m_strCode = i == 3 ? "ROUTE.0" : "ROUTE.1";
        visee->m_dXpt = points[i][0], visee->m_dYpt = points[i][1], visee->m_dZpt = 10;
        visees.push_back(std::move(visee));
        doc.ApplyObservationCodes(visees.back().get(), nullptr, false);
    }
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    EXPECT_TRUE(messages.empty()) << Last();

    const auto file = dir / "offset.dxf";
    platform::drawing::DxfWriter::Write(*doc.GetDwgDatabase(), file);
    // Both ends of each leg of the parallel, their signed distance to the
    // line of the road's leg they follow (left positive).
    const std::string script = R"(import ezdxf, sys, math
doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
def vertices(p):
    return list(p.vertices()) if p.dxftype() == 'LWPOLYLINE' else [v.dxf.location for v in p.vertices]
def pts(layer):
    lines = [vertices(p) for p in msp.query('LWPOLYLINE POLYLINE') if p.dxf.layer == layer]
    return [(v[0], v[1]) for v in max(lines, key=len)]
def signed(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    return (dx * (p[1] - a[1]) - dy * (p[0] - a[0])) / math.hypot(dx, dy)
axis, side = pts('0'), pts('TROTTOIR')
d = [signed(p, axis[i], axis[i + 1]) for i in range(len(axis) - 1) for p in side[i:i + 2]] if len(axis) == len(side) else [0]
print('%d %d %.4f %.4f' % (len(axis), len(side), min(d), max(d)))
)";
    const auto result = kst::test::RunPython(dir.Path(), script, "'" + file.string() + "'");
    EXPECT_EQ(result.output, "4 4 2.0000 2.0000\n") << result.output;
    XEntityDocument::SetCurrent(nullptr);
}

} // namespace
