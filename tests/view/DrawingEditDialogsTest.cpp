// The drawing commands that hand a product to the document: the mesh's
// observations, and the polyline clean-up run with the dialog's choices.
#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Controls.h"
#include "settings/XCommandRegistry.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "tests/view/PlanViewFixture.h"
#include "ui/GModalDialog.h"
#include "ui/XMessageBox.h"
#include "ui/controls/CustomControls.h"
#include "view/ui/CDialogModifierEntites.h"
#include "view/ui/CDrawingCommandsPart.h"
#include "view/ui/ViewOptionDialogHooks.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the drawing commands that change the document, with scripted answers in place of the
// user. The fixture prepares a document with one layer and one code, and answers each message box
// with OK. A test sets a GModalDialog responder, which receives the dialog, presses its buttons
// and returns its result, then runs the command through CDrawingCommandsPart and counts what is
// left in the document. Both responders are static, so the fixture removes them at the end.
struct EditDialogs : ::testing::Test {
    EditDialogs() {
        kst::test::EnsureApplication();
        RegisterCustomControls();
        // The responder captures this fixture, so it must be removed before the fixture is gone.
        // The destructor does so.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            boxes.push_back(box.Text());
            return platform::kIdOk;
        });
        doc.OnNewDocument();
        doc.AddLayer("ALTI");
        doc.m_arrCodes.Add(std::make_unique<CCode>("ARB", CCode::kSymbol, &doc));
    }
    ~EditDialogs() override {
        SetXMessageBoxResponder(nullptr);
        GModalDialog::SetResponder(nullptr);
    }
    // Runs the dialog with the steps, then presses OK: the result.
    int RunWith(GModalDialog& dialog, const std::function<void(GModalDialog&)>& steps) {
        GModalDialog::SetResponder([&steps](GModalDialog& d) {
            steps(d);
            d.Press(platform::kIdOk);
            return d.Result();
        });
        return dialog.Run();
    }
    static void Type(GModalDialog& d, unsigned id, const char* text) {
        platform::SetControlText(d.GetDlgItem(id), QString::fromUtf8(text));
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> boxes;
};

TEST_F(EditDialogs, MeshTakesTheWholeFieldBookBelowThreeSelectedObservations) {
    std::vector<CVisee*> visees;
    for (int i = 0; i < 3; ++i) {
        auto v = std::make_unique<CVisee>();
        v->SetDocument(&doc);
        v->m_strStation = "S1";
        v->m_strPoint = std::to_string(i + 1);
        visees.push_back(doc.m_arrVisees.Add(std::move(v)));
    }
    // Two selected observations are below the minimum of three, and the returned list is empty,
    // which stands for the whole field book. The third selection makes the list hold exactly the
    // selected ones.
    doc.Select(visees[0]);
    doc.Select(visees[1]);
    EXPECT_TRUE(CDrawingCommandsPart::MeshObservations(doc).empty());
    doc.Select(visees[2]);
    EXPECT_EQ(CDrawingCommandsPart::MeshObservations(doc).size(), 3u);
}

} // namespace

namespace {

TEST_F(EditDialogs, PolylineCommandHandsTheDialogsChoicesToTheCleanUp) {
    kst::test::PlanView view(&doc);
    CDrawingCommandsPart part(doc, view, nullptr);
    EXPECT_TRUE(part.OnViewCommand(CDrawingCommandsPart::kCmdModifyPolylines)) << "no dialog: Cancel";
    // Until this call the view has no way to open an option dialog, and the command above ends as
    // if cancelled, though it still counts as answered.
    InstallOptionDialogs(view, nullptr);
    auto twoVertices = [this] {
        auto line = std::make_unique<XPolyline>();
        line->AddVertex(std::make_unique<XVertex>(0, 0, 0));
        line->AddVertex(std::make_unique<XVertex>(10, 0, 0));
        doc.AddEntity(std::move(line));
    };
    // Counts the entities by their kind, so a polyline turned into a line leaves the count
    // although an entity remains in the document.
    auto polylines = [this] {
        int n = 0;
        for (XEntity* e : doc.GetEntityList().Items())
            n += e->m_nKind == XPolyline::kKind ? 1 : 0;
        return n;
    };
    // The same polyline serves all three runs. The run with the default choices must come last,
    // because it uses the polyline up.
    twoVertices();
    // The two-vertex pass unticked: the polyline stays.
    GModalDialog::SetResponder([](GModalDialog& d) {
        // The dialog keeps its other defaults; only the two-vertex box is cleared, so that the
        // polyline's survival depends on this choice alone.
        if (auto* box = qobject_cast<QAbstractButton*>(d.GetDlgItem(CDialogModifierEntites::kTwoVertex)))
            box->setChecked(false);
        d.Press(platform::kIdOk);
        return d.Result();
    });
    EXPECT_TRUE(part.OnViewCommand(CDrawingCommandsPart::kCmdModifyPolylines));
    EXPECT_EQ(polylines(), 1);
    // Cancel: nothing runs.
    GModalDialog::SetResponder([](GModalDialog& d) {
        d.Press(platform::kIdCancel);
        return d.Result();
    });
    // The command returns true on Cancel as well: the result says that the part answers the
    // command, not that something changed.
    EXPECT_TRUE(part.OnViewCommand(CDrawingCommandsPart::kCmdModifyPolylines));
    EXPECT_EQ(polylines(), 1);
    // The defaults: it becomes a line.
    GModalDialog::SetResponder([](GModalDialog& d) {
        d.Press(platform::kIdOk);
        return d.Result();
    });
    EXPECT_TRUE(part.OnViewCommand(CDrawingCommandsPart::kCmdModifyPolylines));
    EXPECT_EQ(polylines(), 0);
    EXPECT_FALSE(part.OnViewCommand(6247)) << "the view's own commands are not the part's";
}

} // namespace

namespace {

// The interpolation, grid and tint commands are the part's: clickable, and
// without a codification they end before any dialog.
TEST_F(EditDialogs, InterpolationGridAndTintAreAnsweredAndNeedACodification) {
    kst::test::PlanView view(&doc);
    CDrawingCommandsPart part(doc, view, nullptr);
    int asked = 0;
    // Stands in for the prompt that loads a codification and reports failure, which makes each
    // command stop there. The counter shows how often a command really ran.
    doc.m_loadCodification = [&asked] {
        ++asked;
        return false;
    };
    for (int id : {CDrawingCommandsPart::kCmdInterpolation, CDrawingCommandsPart::kCmdGrid,
                   CDrawingCommandsPart::kCmdTint}) {
        // While probing, the registry counts the command as taken but its body does not run. The
        // call after probing is switched off runs it.
        XCommandRegistry::SetProbing(true);
        // The count is compared with its earlier value because the registry is shared by the whole
        // program and may already hold calls.
        const std::uint64_t before = XCommandRegistry::TakenCount(static_cast<std::uint32_t>(id));
        EXPECT_TRUE(part.OnViewCommand(id)) << id;
        XCommandRegistry::SetProbing(false);
        EXPECT_EQ(XCommandRegistry::TakenCount(static_cast<std::uint32_t>(id)), before + 1) << id;
        EXPECT_TRUE(part.OnViewCommand(id)) << id;
    }
    // Three commands called twice each give only three prompts: the probing calls never reach the
    // codification.
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(doc.GetEntityList().Items().empty());
}

} // namespace
