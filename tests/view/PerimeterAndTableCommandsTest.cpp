// The dimensioned perimeter and the coordinate table reached from the
// drawing view (over the one selected polyline) and from the contour list
// (over the selected contours, one table for all or one per contour).
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "document/XStyle.h"
#include "entities/XText.h"
#include "gis/cadastre/CContour.h"
#include "gis/ui/CContourDialog.h"
#include "platform/gui/Controls.h"
#include "settings/XCommandRegistry.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/ui/CPolyligneCoteeDialog.h"
#include "surfaces/ui/CTableauDeCoordonneesDialog.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "tests/view/PlanViewFixture.h"
#include "ui/XMessageBox.h"
#include "view/ui/CDrawingCommandsPart.h"

#include <QCheckBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kst::test::Click;
using kst::test::OnNextModal;
using kst::test::Set;
using T = CTableauDeCoordonneesDialog;

// Answers with a fixed list of scopes, so the registry can be asked about a command without
// building the window that would hold it.
struct ScopesOf : XCommandScopes {
    std::vector<std::string> scopes;
    std::vector<std::string> CommandScopes() const override { return scopes; }
};

// Six points form two squares side by side: 1 2 3 4 on the left and 2 5 6 3 on the right, sharing
// the side from 2 to 3. Message boxes and messages are both answered by the fixture and their
// texts gathered in boxes, since a real one would wait for a user.
class PerimeterAndTableCommandsTest : public ::testing::Test {
protected:
    PerimeterAndTableCommandsTest() {
        kst::test::EnsureApplication();
        doc.OnNewDocument();
        doc.m_nCodificationState = 1;
        // A layer or style is added just when the new document lacks it, which avoids a second one
        // of the same name.
        for (const char* name : {"0", "TABLE"})
            if (!doc.FindLayer(name)) doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
        if (!doc.FindStyle("ST")) doc.m_arrStyles.Add(std::make_unique<XStyle>("ST"))->m_dHauteur = 0.4;
        const double corners[6][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 0}, {20, 10}};
        for (int k = 0; k < 6; ++k)
            doc.AddViseeFromCoord(corners[k][0], corners[k][1], 0, "", std::to_string(k + 1), "", false,
                                  true);
        // answer is read when a box opens, not when the responder is installed, so a test can
        // change the reply between two commands.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            boxes.push_back(box.Text());
            return answer;
        });
        previous = SetXMessageHandler([this](unsigned int, const std::string& text) {
            boxes.push_back(text);
            return kIdOk;
        });
    }
    // Both handlers capture this, so they must be gone before the fixture is. The message handler
    // goes back to the one in place before the test.
    ~PerimeterAndTableCommandsTest() override {
        SetXMessageBoxResponder(nullptr);
        SetXMessageHandler(previous);
    }
    CContour* AddContour(const std::string& name, const std::string& points) {
        auto contour = std::make_unique<CContour>();
        contour->m_pDoc = &doc;
        contour->m_strName = name;
        contour->m_strPointsDescription = points;
        contour->RebuildFromPoints();
        // The document takes ownership on the next line, so the plain pointer is taken first. The
        // caller must not delete it.
        CContour* kept = contour.get();
        doc.AddContour(std::move(contour));
        return kept;
    }
    // One table of the points typed, without block, at the origin.
    static void TableOk(platform::Dialog& d) {
        // The points field is not touched here: the table covers whatever the command or the test
        // has put in it.
        for (int id : {T::kStNumero, T::kStCoordonnees, T::kStTitres})
            Set(d, id, "ST");
        // The layer given here is the one TableTexts searches, which ties the two helpers
        // together.
        Set(d, T::kPlan, "TABLE");
        Set(d, T::kInsertion, "(0,0)");
        qobject_cast<QCheckBox*>(d.GetDlgItem(T::kUseBlock))->setChecked(false);
        Click(d, 1);
    }
    // Returns the texts of every table drawn so far, since nothing is cleared between two
    // commands. Texts on other layers are left out.
    std::vector<std::string> TableTexts() const {
        std::vector<std::string> texts;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* t = dynamic_cast<XText*>(e); t && e->m_pLayer == doc.FindLayer("TABLE"))
                texts.push_back(t->m_text);
        return texts;
    }

    // Declared before the document so that the user folders are already redirected while it is
    // built, and stay so until it is destroyed.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> boxes;
    int answer = platform::kIdOk;
    XMessageHandler previous;
};

TEST_F(PerimeterAndTableCommandsTest, TheViewAnswersBothCommandsTheOneSelectedPolylineGivingThePoints) {
    ScopesOf holding;
    holding.scopes = {CDrawingCommandsPart::kCommandScope};
    EXPECT_TRUE(XCommandRegistry::IsAnswered(6104u, &holding));
    // 6108 is the view's: the program gives it the document's command.
    const auto previous = CCadView::s_generatePolyligneCotee;
    // This sets a static of CCadView that would outlive the test, so the value saved above is put
    // back after the command has run.
    InstallDimensionedPerimeterCommand();

    auto* line = new XPolyline();
    line->m_pDoc = &doc;
    CKestDoc::XPointList list;
    ASSERT_EQ(doc.ParsePointFormula("1 2 3", list, line), 1);
    CKestDoc::DeleteUnattachedEntities(list);
    doc.FindLayer("0")->AddEntity(line, false, true);
    doc.Select(line);
    kst::test::PlanView view(&doc);
    CDrawingCommandsPart part(doc, view, nullptr);
    QString points;
    unsigned opened = 0;
    // The handler is set before the command, because the dialog opens and closes inside OnCommand.
    // Button 2 cancels, so this first dialog is only looked at.
    OnNextModal([&](platform::Dialog& d) {
        opened = d.TemplateId();
        points = platform::ControlText(d.GetDlgItem(CPolyligneCoteeDialog::kPoints));
        Click(d, 2);
    });
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdDimensionedPerimeter));
    CCadView::s_generatePolyligneCotee = previous;
    EXPECT_EQ(opened, CPolyligneCoteeDialog::kTemplateId);
    EXPECT_EQ(points.trimmed(), QString("1 2 3"));

    OnNextModal([&](platform::Dialog& d) {
        opened = d.TemplateId();
        // Two typed points replace the three of the polyline, which gives the count below: three
        // texts for each point and three more for the table, 2 x 3 + 3 = 9.
        Set(d, T::kPoints, "1 2");
        TableOk(d);
    });
    EXPECT_TRUE(part.OnViewCommand(CDrawingCommandsPart::kCmdCoordinateTable));
    EXPECT_EQ(opened, T::kTemplateId);
    EXPECT_EQ(TableTexts().size(), 2u * 3 + 3);
}

TEST_F(PerimeterAndTableCommandsTest, TheContourListTablesItsContoursTogetherOrOneByOne) {
    AddContour("A", "1 2 3 4 1");
    AddContour("B", "2 5 6 3 2");
    CContourDialog list(&doc);
    list.Create();
    EXPECT_TRUE(list.GetDlgItem(CContourDialog::kDimension)->isEnabled());
    EXPECT_TRUE(list.GetDlgItem(CContourDialog::kTable)->isEnabled());
    list.List()->selectAll();

    std::vector<QString> given;
    OnNextModal([&](platform::Dialog& d) {
        given.push_back(platform::ControlText(d.GetDlgItem(T::kPoints)));
        TableOk(d);
    });
    // A gives 1 2 3 4, its closing 1 dropped. B then adds only 5 and 6, as 2 and 3 are already
    // there. Six points make 6 x 3 + 3 = 21 texts.
    Click(list, CContourDialog::kTable);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Voulez-vous un seul tableau pour l'ensemble des contours?"}));
    EXPECT_EQ(given, (std::vector<QString>{" 1 2 3 4 5 6"})) << "each point once, in order";
    EXPECT_EQ(TableTexts().size(), 6u * 3 + 3);

    // No: one table per contour, under its name.
    boxes.clear();
    answer = platform::kIdNo;
    given.clear();
    // A handler serves one dialog, so the first call sets the handler again for the second
    // contour. That must come before TableOk, which closes the dialog and lets the command go on
    // to the next one. The second call does not set it again, so no handler is left for a later
    // dialog. The function captures itself by reference and has to live until Click returns.
    std::function<void(platform::Dialog&)> step = [&](platform::Dialog& d) {
        given.push_back(platform::ControlText(d.GetDlgItem(T::kPoints)));
        if (given.size() == 1) OnNextModal(step);
        TableOk(d);
    };
    OnNextModal(step);
    Click(list, CContourDialog::kTable);
    EXPECT_EQ(given, (std::vector<QString>{" 1 2 3 4", " 2 5 6 3"}));
    // The texts of the common table are still in the drawing, so the names are counted rather than
    // the total. A count of exactly 1 also shows that the common table carried neither name.
    const std::vector<std::string> texts = TableTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "A"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "B"), 1);

    unsigned opened = 0;
    OnNextModal([&](platform::Dialog& d) {
        opened = d.TemplateId();
        Click(d, 2);
    });
    Click(list, CContourDialog::kDimension);
    EXPECT_EQ(opened, CCotationContourDialog::kTemplateId);
}

} // namespace
