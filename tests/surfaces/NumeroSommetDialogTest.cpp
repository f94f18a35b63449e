// The first number of a vertex extraction, asked through its own dialog once
// the application installs it: the free number proposed, the typed one used,
// Cancel and an empty number making nothing.
#include "surfaces/ui/CNumeroSommetDialog.h"

#include "document/CKestDoc.h"
#include "document/VertexNumberDialog.h"
#include "document/XLayer.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"

#include <gtest/gtest.h>

namespace {

using kst::test::Click;
using kst::test::Set;

// Each test starts from a document that already holds the point P10 and a two-vertex line on the
// current layer, with the dialog installed.
class NumeroSommetDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.OnNewDocument();
        auto taken = std::make_unique<CVisee>();
        taken->m_strPoint = "P10";
        taken->m_dXpt = 500;
        doc.AddVisee(taken, -1);
        line = new XPolyline();
        for (double x : {0.0, 1.0}) {
            auto vertex = std::make_unique<XVertex>();
            vertex->m_x = x;
            XPolyline::AddVertex(*line, std::move(vertex));
        }
        doc.m_pCurLayer->AddEntity(line, false, true);
        InstallNumeroSommetDialog(nullptr);
    }
    // The empty function takes the installed dialog out again, so it does not stay set for tests
    // that run later in the same process.
    void TearDown() override { SetVertexNumberDialog({}); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const CVisee* v : doc.m_arrVisees.Items())
            names.push_back(v->m_strPoint);
        return names;
    }

    // Members are built in declaration order, so the QApplication exists before the document and
    // before any dialog opens.
    QApplication& qt = kst::test::EnsureApplication();
    FakeAppServices app;
    CKestDoc doc;
    XPolyline* line = nullptr;
};

TEST_F(NumeroSommetDialogTest, ProposesTheFreeNumberAndUsesTheTypedOne) {
    std::string proposed, title;
    // The handler has to be registered before ExtractSommets, which does not return until its
    // modal dialog is closed.
    kst::test::OnNextModal([&](platform::Dialog& d) {
        proposed = platform::ControlText(d.GetDlgItem(CNumeroSommetDialog::kNumberId)).toStdString();
        title = d.windowTitle().toStdString();
        Set(d, CNumeroSommetDialog::kNumberId, " A7 ");
        Click(d, platform::kIdOk);
    });
    // P10 is already taken by SetUp, so the dialog moves on to P11.
    const std::string first = "P10";
    EXPECT_TRUE(doc.ExtractSommets(line, &first));
    EXPECT_EQ(proposed, "P11");
    EXPECT_EQ(title, "Extraction de sommets");
    // The typed " A7 " loses its spaces and names the first vertex. The second vertex takes the
    // next number, A8, and P10 stays in front.
    EXPECT_EQ(Names(), (std::vector<std::string>{"P10", "A7", "A8"}));
}

TEST_F(NumeroSommetDialogTest, CancelOrAnEmptyNumberMakesNothing) {
    kst::test::OnNextModal([](platform::Dialog& d) { Click(d, platform::kIdCancel); });
    EXPECT_FALSE(doc.ExtractSommets(line));
    kst::test::OnNextModal([](platform::Dialog& d) {
        // Two spaces count as an empty number, even though OK is pressed.
        Set(d, CNumeroSommetDialog::kNumberId, "  ");
        Click(d, platform::kIdOk);
    });
    EXPECT_FALSE(doc.ExtractSommets(line));
    EXPECT_EQ(doc.GetViseeCount(), 1u);
    // One message for the two attempts: the blank number is reported, while Cancel stays silent.
    EXPECT_EQ(app.messages, (std::vector<std::string>{"Le numéro de sommet doit être renseigné"}));
}

} // namespace
