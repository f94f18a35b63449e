// The choice of the observations to interpret: refusals that keep the dialog
// open, the two ways out, the document bits and the stored settings.
#include "surfaces/ui/CGenererDessinDialog.h"

#include "document/CKestDoc.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/CodeGenerationSections.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace {

using kst::test::Click;
using kst::test::Set;

class GenererDessinDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* point : {"1", "2"}) {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = "S1";
            v->m_strPoint = point;
            doc.AddVisee(v, -1);
        }
        previous = SetXMessageHandler([this](unsigned int, const std::string& text) {
            shown.push_back(text);
            return kIdOk;
        });
    }
    void TearDown() override { SetXMessageHandler(previous); }

    void Check(platform::Dialog& d, int id, bool on) {
        qobject_cast<QCheckBox*>(d.GetDlgItem(id))->setChecked(on);
    }

    QApplication& qt = kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    XMessageHandler previous;
    std::vector<std::string> shown;
};

TEST_F(GenererDessinDialogTest, AnEmptyOrUnreadableListKeepsTheDialogOpen) {
    struct Case {
        const char* list;
        int button;
        bool refusedWith53344;
    };
    for (const Case& c : {Case{"", platform::kIdOk, true}, Case{"", CGenererDessinDialog::kAssistId, true},
                          Case{"(1", platform::kIdOk, false}}) {
        shown.clear();
        app.messages.clear();
        doc.m_nGenererFlags = 0;
        std::string list = "-";
        bool assisted = true;
        CGenererDessinDialog dialog(doc, list, assisted);
        ASSERT_TRUE(dialog.Create());
        Set(dialog, CGenererDessinDialog::kListId, c.list);
        Check(dialog, CGenererDessinDialog::kIgnoreId, true);
        Click(dialog, c.button);
        EXPECT_EQ(dialog.result(), 0) << c.list;
        // The dialog's own refusal, or the parser's saying what it could not read.
        if (c.refusedWith53344) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], "Vous devez indiquer les visées que vous voulez générer!");
        } else {
            EXPECT_EQ(app.messages.size(), 1u) << c.list;
        }
        // Nothing is taken from a refused dialog.
        EXPECT_EQ(list, "-");
        EXPECT_TRUE(assisted);
        EXPECT_EQ(doc.m_nGenererFlags, 0);
    }
}

TEST_F(GenererDessinDialogTest, OkAndAssistTakeTheListTheBitsAndTheirOwnFlag) {
    for (int button : {platform::kIdOk, CGenererDessinDialog::kAssistId}) {
        doc.m_nGenererFlags = 0x20 | 0x100;
        std::string list = "-";
        bool assisted = button == platform::kIdOk;
        CGenererDessinDialog dialog(doc, list, assisted);
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(platform::ControlText(dialog.GetDlgItem(CGenererDessinDialog::kListId)), QString("-"));
        EXPECT_TRUE(
            qobject_cast<QCheckBox*>(dialog.GetDlgItem(CGenererDessinDialog::kStationsId))->isChecked());
        EXPECT_FALSE(
            qobject_cast<QCheckBox*>(dialog.GetDlgItem(CGenererDessinDialog::kIgnoreId))->isChecked());
        Set(dialog, CGenererDessinDialog::kListId, "1 2");
        Check(dialog, CGenererDessinDialog::kStationsId, false);
        Check(dialog, CGenererDessinDialog::kIgnoreId, true);
        Click(dialog, button);
        EXPECT_EQ(dialog.result(), platform::kIdOk) << button;
        EXPECT_EQ(list, "1 2");
        EXPECT_EQ(assisted, button == CGenererDessinDialog::kAssistId);
        EXPECT_EQ(doc.m_nGenererFlags, 0x2 | 0x100) << "only the two bits change";
        EXPECT_TRUE(shown.empty() && app.messages.empty());
    }
}

TEST_F(GenererDessinDialogTest, KeepingTheSettingsStoresTheDocumentsBitsWithTheOffsets) {
    WriteKeyGenerer("OLD", 0x1, 2.5, 3.5, 4.5, 5.5, 3, 0.25);
    doc.m_strPlanExclusion = "EXCLU";
    for (bool keep : {false, true}) {
        doc.m_nGenererFlags = 0x100;
        std::string list = "-";
        bool assisted = false;
        CGenererDessinDialog dialog(doc, list, assisted);
        ASSERT_TRUE(dialog.Create());
        Check(dialog, CGenererDessinDialog::kStationsId, true);
        Check(dialog, CGenererDessinDialog::kKeepId, keep);
        Click(dialog, platform::kIdOk);
        ASSERT_EQ(dialog.result(), platform::kIdOk);
        std::string layer;
        std::int32_t flags = 0, precZ = 0;
        double px = 0, py = 0, ax = 0, ay = 0, seuil = 0;
        ReadKeyGenerer(layer, flags, px, py, ax, ay, precZ, seuil);
        EXPECT_EQ(layer, keep ? "EXCLU" : "OLD");
        EXPECT_EQ(flags, keep ? 0x120 : 0x1);
        EXPECT_EQ(std::vector<double>({px, py, ax, ay, seuil}),
                  std::vector<double>({2.5, 3.5, 4.5, 5.5, 0.25}));
        EXPECT_EQ(precZ, 3);
    }
}

TEST_F(GenererDessinDialogTest, TheInterpretationCommandAsksThroughTheInstalledDialog) {
    InstallGenererDessinDialog(doc, nullptr);
    doc.m_nCodificationState = 1;
    kst::test::OnNextModal([](platform::Dialog& d) { Click(d, platform::kIdCancel); });
    CKestDoc::XPointList points;
    bool assisted = false;
    EXPECT_EQ(doc.GenerateDessinFromCodes(points, assisted, nullptr), 0);
    kst::test::OnNextModal([](platform::Dialog& d) {
        Set(d, CGenererDessinDialog::kListId, "2");
        Click(d, CGenererDessinDialog::kAssistId);
    });
    EXPECT_EQ(doc.GenerateDessinFromCodes(points, assisted, nullptr), 1);
    EXPECT_TRUE(assisted);
    ASSERT_EQ(points.points.size(), 1u);
    EXPECT_EQ(points.points[0]->m_strPoint, "2");
}

} // namespace
