// The point extraction wizard: nothing to extract, the way past page 0, the
// refused page 2, the preselected block, the tag lists, the block previews,
// and OK's checks.
#include "surfaces/ui/CDessinExtractionPointDialog.h"

#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XPoint.h"
#include "entities/XText.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XBlockPreview.h"

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using D = CDessinExtractionPointDialog;
using kst::test::Click;

// Members are built in declaration order and destroyed in reverse, so the application, the
// isolated folders and the fake services exist before the document and outlast it. A new object of
// the fixture serves each test, so no layer, block or message carries over.
class DessinExtractionPointDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.OnNewDocument();
        // The handler keeps the text and answers OK at once, so a message never halts a test. It
        // captures this fixture, which dies with the test, hence the previous handler put back in
        // TearDown.
        previous = SetXMessageHandler([this](unsigned int, const std::string& text) {
            shown.push_back(text);
            return kIdOk;
        });
    }
    void TearDown() override { SetXMessageHandler(previous); }

    // Finds or creates, so two calls with one name, as for the two points on "PTS" in the last
    // test, put their entities on the same layer.
    XLayer* Layer(const std::string& name) {
        return doc.FindLayer(name) ? doc.FindLayer(name) : doc.AddLayer(name);
    }
    void Point(const std::string& layer, double x, double y) {
        auto* p = new XPoint();
        p->m_x = x, p->m_y = y;
        Layer(layer)->AddEntity(p, false, true);
    }
    void Text(const std::string& layer, const std::string& text) {
        auto* t = new XText();
        t->m_text = text;
        Layer(layer)->AddEntity(t, false, true);
    }
    // A block with attribute definitions of those tags, and one reference with attributes.
    void Block(const std::string& name, const std::vector<std::string>& tags, const std::string& layer) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        for (const std::string& tag : tags) {
            auto* definition = new XAttDef();
            definition->m_tag = tag;
            block->GetEntities().push_back(definition);
        }
        doc.AddBlock(std::move(block));
        auto* r = new XInsert();
        r->m_blockName = name;
        // The reference carries an attribute for the first tag alone, while the definition has
        // them all. A block made with {"MAT", "ALT"} has a reference holding just MAT, so a list
        // that shows ALT must have taken it from the definition. An empty list has no front(),
        // hence the check.
        if (!tags.empty()) {
            auto a = std::make_unique<XAttrib>();
            a->m_tag = tags.front();
            r->AddAttribute(std::move(a));
        }
        Layer(layer)->AddEntity(r, false, true);
    }
    // The cast gives null when the id is missing or belongs to another kind of control. The tests
    // use the result unchecked, so a wrong id crashes instead of failing an expectation.
    static QComboBox* Combo(D& d, int id) { return qobject_cast<QComboBox*>(d.GetDlgItem(id)); }
    static QListWidget* List(D& d) { return qobject_cast<QListWidget*>(d.GetDlgItem(D::kLayerList)); }

    QApplication& qt = kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    XMessageHandler previous;
    std::vector<std::string> shown;
};

TEST_F(DessinExtractionPointDialogTest, AnonymousBlocksAloneGiveNothingToExtract) {
    // The leading star marks the name as an anonymous block's. It is the drawing's one entity, so
    // the command has no point and no named block to offer: it returns false with a message before
    // any dialog opens, which is why no modal action is queued here.
    auto reference = std::make_unique<XInsert>();
    reference->m_blockName = "*U2";
    doc.AddEntity(std::move(reference));
    EXPECT_FALSE(ExtractPointsFromDessin(doc, false, nullptr));
    EXPECT_EQ(shown, (std::vector<std::string>{"Aucune entité trouvée dans le dessin pour extraction"}));
    EXPECT_EQ(doc.GetViseeCount(), 0u);
}

TEST_F(DessinExtractionPointDialogTest, PageTwoWantsALayerAndTheFirstNumberIsNeeded) {
    // Two layers hold a point each and a third holds just a text, so the layer list for points
    // must have two rows, without NUM.
    Point("PTS", 1, 2);
    Point("AUTRES", 3, 4);
    Text("NUM", "7");
    XPointExtraction p;
    p.firstNumber = "100";
    const XExtractionGroups groups = BuildExtractionGroups(doc);
    // The wizard writes its answers into p while it runs, as the mode read right after the first
    // click shows. Both p and the groups are therefore declared before it and outlive it.
    D wizard(doc, p, groups);
    ASSERT_TRUE(wizard.Create());
    EXPECT_EQ(wizard.GetCurrentPage(), 0);
    EXPECT_FALSE(wizard.GetDlgItem(GAssistant::kNextKey)->isEnabled()) << "only the page-0 buttons go on";
    Click(wizard, D::kExtractPoints);
    EXPECT_EQ(wizard.GetCurrentPage(), 1);
    EXPECT_EQ(p.mode, XPointExtraction::kPoints);
    ASSERT_EQ(List(wizard)->count(), 2);
    // A row is the number of points, a tab, then the layer name.
    EXPECT_EQ(List(wizard)->item(0)->text().toStdString(), "1\tPTS");
    EXPECT_EQ(List(wizard)->selectedItems().size(), 2) << "every layer starts selected";
    List(wizard)->clearSelection();
    Click(wizard, GAssistant::kNextKey);
    EXPECT_EQ(wizard.GetCurrentPage(), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"Vous devez au moins sélectionner un calque d'extraction"}));
    // Row 1 is AUTRES, the second layer, so it is the single one left in p.layers after OK.
    List(wizard)->item(1)->setSelected(true);
    Click(wizard, GAssistant::kNextKey);
    EXPECT_EQ(wizard.GetCurrentPage(), 2);
    EXPECT_FALSE(wizard.GetDlgItem(D::kByAttribute)->isVisibleTo(&wizard))
        << "no attribute numbering for points";

    // Emptied so that the next comparison sees the message of OK alone and not the one from page
    // 1.
    shown.clear();
    platform::SetControlText(wizard.GetDlgItem(D::kFirstNumber), "");
    Click(wizard, platform::kIdOk);
    EXPECT_EQ(shown, (std::vector<std::string>{"Vous devez renseigner le premier numéro de point extrait"}));
    // A result still at 0 means the refused OK did not end the dialog, so the same wizard can be
    // corrected and confirmed below.
    EXPECT_EQ(wizard.result(), 0);
    platform::SetControlText(wizard.GetDlgItem(D::kFirstNumber), "200");
    // No altitude layer is picked here. NUM is the one layer with texts, so it is what the wizard
    // must return as altitudeTextLayer.
    qobject_cast<QRadioButton*>(wizard.GetDlgItem(D::kZByText))->setChecked(true);
    Click(wizard, platform::kIdOk);
    EXPECT_EQ(wizard.result(), platform::kIdOk);
    EXPECT_EQ(p.firstNumber, "200");
    EXPECT_TRUE(p.altitudeByText);
    EXPECT_EQ(p.altitudeTextLayer, "NUM");
    ASSERT_EQ(p.layers.size(), 1u) << "the unselected layer is dropped";
    EXPECT_EQ(p.layers[0].layer, doc.FindLayer("AUTRES"));
}

TEST_F(DessinExtractionPointDialogTest, TcpointIsPreselectedAndItsTagsFillBothLists) {
    // ARBRE comes before TCPOINT both in order of creation and in the alphabet, so finding TCPOINT
    // selected cannot be the effect of taking the first row.
    Block("ARBRE", {"ESSENCE"}, "S");
    Block("TCPOINT", {"MAT", "ALT"}, "T");
    XPointExtraction p;
    const XExtractionGroups groups = BuildExtractionGroups(doc);
    D wizard(doc, p, groups);
    ASSERT_TRUE(wizard.Create());
    // The label is the block name, a colon and its number of references, here one.
    EXPECT_EQ(Combo(wizard, D::kAttributedList)->currentText().toStdString(), "TCPOINT:1");
    EXPECT_EQ(Combo(wizard, D::kSymbolList)->currentText().toStdString(), "TCPOINT:1");
    // The drawing holds two references and no point entity, so the button for points is disabled.
    EXPECT_FALSE(wizard.GetDlgItem(D::kExtractPoints)->isEnabled());
    Click(wizard, D::kExtractAttributed);
    EXPECT_EQ(p.mode, XPointExtraction::kAttributedBlock);
    // Only T is listed: S carries ARBRE, which is not the selected block.
    ASSERT_EQ(List(wizard)->count(), 1);
    EXPECT_EQ(List(wizard)->item(0)->text().toStdString(), "1\tT");
    // Both lists get the same tags. MAT ahead of ALT is the order of the definitions, where
    // sorting would give the reverse.
    for (int id : {D::kNumberTag, D::kAltitudeTag}) {
        ASSERT_EQ(Combo(wizard, id)->count(), 2) << id;
        EXPECT_EQ(Combo(wizard, id)->itemText(0).toStdString(), "MAT") << "in block order";
        EXPECT_EQ(Combo(wizard, id)->currentIndex(), 0);
    }
    Click(wizard, GAssistant::kNextKey);
    EXPECT_TRUE(wizard.GetDlgItem(D::kByAttribute)->isVisibleTo(&wizard));
    qobject_cast<QRadioButton*>(wizard.GetDlgItem(D::kByAttribute))->setChecked(true);
    // Row 1 is ALT, which becomes numberTag. The altitude list also has a current row, MAT, but
    // altitude by attribute was not asked for, so altitudeTag must stay empty.
    Combo(wizard, D::kNumberTag)->setCurrentIndex(1);
    Click(wizard, platform::kIdOk);
    EXPECT_EQ(wizard.result(), platform::kIdOk);
    EXPECT_EQ(p.blockName, "TCPOINT");
    EXPECT_EQ(p.numberTag, "ALT");
    EXPECT_TRUE(p.altitudeTag.empty());
    // Back on page 0 the mode is reset.
    wizard.ShowPage(0);
    EXPECT_EQ(p.mode, XPointExtraction::kNone);
}

// Stands for the drawing entities' block preview, which this program does not link.
class FakePreview : public QWidget, public XBlockPreview {
public:
    using QWidget::QWidget;
    void SetBlock(XBlock* block, bool turnHalf) override {
        // Just records the call: the last block and flag received, and how many calls were made.
        shown = block;
        halfTurn = turnHalf;
        ++calls;
    }
    XBlock* shown = nullptr;
    // Starts at true so that the test's check for false can pass only once SetBlock has been
    // called with false.
    bool halfTurn = true;
    int calls = 0;
};

TEST_F(DessinExtractionPointDialogTest, ThePreviewsFollowTheSelectedBlocks) {
    // The replacement must be registered before Create, which builds the controls from their class
    // names. The parent given to the constructor owns the widget under Qt's rules.
    platform::ReplaceControlClass(kBlockPreviewClass, [](const platform::ControlTemplate&, QWidget* parent) {
        return new FakePreview(parent);
    });
    Block("ARBRE", {"ESSENCE"}, "S");
    Block("TCPOINT", {"MAT"}, "T");
    XPointExtraction p;
    const XExtractionGroups groups = BuildExtractionGroups(doc);
    D wizard(doc, p, groups);
    ASSERT_TRUE(wizard.Create());
    // A dynamic_cast because FakePreview has no Q_OBJECT macro, which qobject_cast requires of its
    // target type.
    auto* attributed = dynamic_cast<FakePreview*>(wizard.GetDlgItem(D::kAttributedPreview));
    auto* symbol = dynamic_cast<FakePreview*>(wizard.GetDlgItem(D::kSymbolPreview));
    ASSERT_TRUE(attributed && symbol);
    EXPECT_EQ(attributed->shown, doc.FindBlock("TCPOINT")) << "the preselected block at opening";
    EXPECT_EQ(symbol->shown, doc.FindBlock("TCPOINT"));
    EXPECT_FALSE(attributed->halfTurn);

    Combo(wizard, D::kAttributedList)->setCurrentText("ARBRE:1");
    // The selection change is sent by hand as a command holding the control id and the
    // notification code, since the wizard reacts to that command.
    platform::SendCommand(&wizard, platform::MakeCommand(D::kAttributedList, platform::kNotifySelChange),
                          Combo(wizard, D::kAttributedList));
    EXPECT_EQ(attributed->shown, doc.FindBlock("ARBRE"));
    EXPECT_EQ(symbol->shown, doc.FindBlock("TCPOINT")) << "each list its own preview";
    const int before = symbol->calls;
    Combo(wizard, D::kSymbolList)->setCurrentText("ARBRE:1");
    platform::SendCommand(&wizard, platform::MakeCommand(D::kSymbolList, platform::kNotifySelChange),
                          Combo(wizard, D::kSymbolList));
    // One more call in total for the new text and the notification together: a change of selection
    // refreshes its preview once, not twice.
    EXPECT_EQ(symbol->calls, before + 1);
    EXPECT_EQ(symbol->shown, doc.FindBlock("ARBRE"));
    EXPECT_EQ(wizard.GetCurrentPage(), 0) << "a selection alone does not leave page 0";
}

TEST_F(DessinExtractionPointDialogTest, TheCommandCountsAltitudeTextsWithoutANumber) {
    // The points lie at x = 0 and x = 10 and the texts are set to match: "abc" keeps the default
    // position, "12,5" is moved to x = 10. The first point thus meets a text that is no number and
    // the second one reads 12.5, with the comma as decimal separator.
    Point("PTS", 0, 0);
    Point("PTS", 10, 0);
    auto* alt = new XText();
    alt->m_text = "abc";
    Layer("ALT")->AddEntity(alt, false, true);
    auto* good = new XText();
    good->m_position[0] = 10;
    good->m_text = "12,5";
    Layer("ALT")->AddEntity(good, false, true);
    // Queued before the command is called, because the command blocks in the wizard's modal loop
    // and the action has to run from inside it.
    kst::test::OnNextModal([](platform::Dialog& d) {
        // Casting to a reference throws if another dialog came up, so the action never goes on
        // with the wrong one.
        auto& wizard = dynamic_cast<D&>(d);
        Click(wizard, D::kExtractPoints);
        wizard.ShowPage(3);
        Combo(wizard, D::kAltitudeLayer)->setCurrentText("ALT");
        qobject_cast<QRadioButton*>(wizard.GetDlgItem(D::kZByText))->setChecked(true);
        Click(wizard, platform::kIdOk);
    });
    EXPECT_TRUE(ExtractPointsFromDessin(doc, false, nullptr));
    ASSERT_EQ(doc.GetViseeCount(), 2u);
    EXPECT_DOUBLE_EQ(doc.GetViseeAt(0)->m_dZpt, 0) << "no number: the entity's height";
    EXPECT_DOUBLE_EQ(doc.GetViseeAt(1)->m_dZpt, 12.5);
    ASSERT_EQ(shown.size(), 1u);
    // rfind with position 0 tests for a prefix: the count and the wording are fixed, what follows
    // them in the message is left free.
    EXPECT_EQ(shown[0].rfind("1 point(s) extrait(s) sans altitude", 0), 0u) << shown[0];
}

} // namespace
