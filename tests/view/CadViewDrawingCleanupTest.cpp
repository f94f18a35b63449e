// The drawing view's clean-up commands: the duplicate removal only after
// its question is answered Yes, and the coordinate-table check asking
// through the program's message box.
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCodePoint.h"
#include "document/CKestDoc.h"
#include "entities/XAttDef.h"
#include "entities/XInsert.h"
#include "settings/XCommandRegistry.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "view/CCadView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every test starts from an empty document with the single code "BORD" and a view on it. Text the
// commands send to the document's pad gathers in report. Each message-box question is stored in
// asked and answered with answer, which stays No until a test changes it, so a test fills the
// document, sends a command id to the view and then reads these records.
struct CleanupCommands : ::testing::Test {
    CleanupCommands() {
        kst::test::EnsureApplication();
        doc.OnNewDocument();
        doc.m_arrCodes.Add(std::make_unique<CCode>("BORD", CCode::kPoint, &doc));
        doc.m_appendToPad = [this](const std::string& text) {
            report += text;
            return true;
        };
        // The handler captures this fixture, so the one it replaces is kept and put back in the
        // destructor; otherwise a later message would call into a destroyed object.
        saved = SetXMessageHandler([this](unsigned int, const std::string& text) {
            asked.push_back(text);
            return answer;
        });
    }
    ~CleanupCommands() override { SetXMessageHandler(std::move(saved)); }

    // Adds a "BORD" object with one vertex at (1, 2, 3). Calling it twice gives two objects alike
    // in code and position, which is what the command treats as a duplicate.
    void Object() {
        auto object = std::make_unique<XCodePoint>("BORD");
        object->m_pDoc = &doc;
        auto node = std::make_unique<CCodeVertex>();
        node->m_dX = 1, node->m_dY = 2, node->m_dZ = 3;
        object->AddVertex(node, 1);
        doc.AddEntity(std::move(object));
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    // Declared after doc, so it is built on a finished document and destroyed before it.
    CCadView view{&doc};
    XMessageHandler saved;
    std::vector<std::string> asked;
    int answer = kIdNo;
    std::string report;
};

TEST_F(CleanupCommands, BothCommandsAreTheDrawingViewsOwn) {
    // An id passes when at least one of the tables registered under the view's scope answers it.
    for (std::uint32_t id : {6847u, 7200u}) {
        bool held = false;
        for (const XCommandTable* table : XCommandRegistry::TablesOf(CCadView::kCommandScope))
            held = held || table->Answers(id);
        EXPECT_TRUE(held) << id;
    }
}

TEST_F(CleanupCommands, DuplicatesGoOnlyAfterYes) {
    Object();
    Object();
    // The answer is still No here: the question is put once, both objects stay and nothing reaches
    // the report.
    EXPECT_TRUE(view.OnCommand(6847));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Voulez-vous supprimer toutes les occurrences multiples des objets topographiques?");
    EXPECT_EQ(doc.GetEntityList().GetCount(), 2);
    EXPECT_EQ(report, "");
    answer = kIdYes;
    view.OnCommand(6847);
    EXPECT_EQ(doc.GetEntityList().GetCount(), 1);
    // The search stops before the accented ending, so neither that ending nor the count after it
    // is pinned.
    EXPECT_NE(report.find("Nombre d'objets supprim"), std::string::npos) << report;
}

TEST_F(CleanupCommands, TheTableCheckAsksThroughTheMessageBox) {
    auto label = std::make_unique<XInsert>();
    label->m_blockName = "SOMMET";
    auto number = std::make_unique<XAttrib>();
    number->m_tag = "NUMERO";
    number->m_text = "P9";
    label->AddAttribute(std::move(number));
    doc.AddEntity(std::move(label));
    EXPECT_TRUE(view.OnCommand(7200));
    // The label numbers its point P9, which the new document has no observation for, so exactly
    // one question naming P9 is expected.
    EXPECT_EQ(asked, std::vector<std::string>{"La visée P9 n'existe pas, voulez-vous l'ajouter au carnet?"});
    // rfind with position 0 can match only at the very start, so this is a prefix test and the
    // rest of the report stays free.
    EXPECT_EQ(report.rfind("VÉRIFICATION DU DESSIN\r\n", 0), 0u) << report;
}

} // namespace
