/*
 * Runs the contour command on a small sloping surface, with its modal dialog answered by a
 * callback. The callback makes three bad choices and then good ones, a message handler collects
 * the refusals, and the lines drawn and the settings saved are compared with the last choices. A
 * cancelled dialog and a surface without vertices must both end with -1.
 */
#include "surfaces/ui/ContourCommand.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "settings/SettingsStore.h"
#include "settings/SurfaceSections.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/ui/CCourbesDialog.h"
#include "tests/common/TempDir.h"
#include "tests/entities/EntityFixture.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using kst::test::Click;
using kst::test::OnNextModal;
using kst::test::Set;

class ContourCommandTest : public ::testing::Test {
protected:
    QApplication& app = kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
};

// A 10 x 10 square rising with x from 0 to 5, so z = x / 2 and the contour of level 2 crosses it
// at x = 4. The vertices are added before Triangulate, which works on them.
std::unique_ptr<XPolyline> Slope() {
    auto p = std::make_unique<XPolyline>();
    for (auto [x, y, z] : {std::array<double, 3>{0, 0, 0}, {10, 0, 5}, {10, 10, 5}, {0, 10, 0}})
        p->AddVertex(std::make_unique<XVertex>(x, y, z));
    p->Triangulate();
    return p;
}

} // namespace

TEST_F(ContourCommandTest, TheDialogRefusesBadChoicesAndTheCommandDrawsWithTheGoodOnes) {
    kst::test::FakeDocument doc;
    auto surface = Slope();
    // Seeds the settings that the dialog must open with; the step is not among them and shows
    // 1.000.
    WriteKeyMaillage("MNT", "BATI", "AUCUN", 0, 7.5);
    std::vector<std::string> shown;
    // The handler refers to a local list, so the former one is put back after the command.
    auto previous = SetXMessageHandler([&](unsigned int style, const std::string& text) {
        EXPECT_EQ(style, kMbIconError);
        shown.push_back(text);
        return kIdOk;
    });
    bool stillOpen = false;
    // Set up before the command, since GenerateCourbes does not return until its dialog is closed.
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QString("Courbes de niveaux"));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(CCourbesDialog::kLayerId)), QString("BATI"));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(CCourbesDialog::kStepId)), QString("1.000"));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(CCourbesDialog::kThresholdId)), QString("7.50"));
        EXPECT_FALSE(qobject_cast<QCheckBox*>(d.GetDlgItem(CCourbesDialog::kPoly3dId))->isChecked());
        // Each refused click has a single wrong field, the one before it being corrected first, so
        // a message can be traced to its check.
        qobject_cast<QComboBox*>(d.GetDlgItem(CCourbesDialog::kLayerId))->setCurrentText("INCONNU");
        Click(d, 1);
        qobject_cast<QComboBox*>(d.GetDlgItem(CCourbesDialog::kLayerId))->setCurrentText("0");
        Set(d, CCourbesDialog::kStepId, "0");
        Click(d, 1);
        Set(d, CCourbesDialog::kStepId, "2");
        Set(d, CCourbesDialog::kThresholdId, "-1");
        Click(d, 1);
        stillOpen = d.isVisible();
        Set(d, CCourbesDialog::kThresholdId, "20");
        qobject_cast<QCheckBox*>(d.GetDlgItem(CCourbesDialog::kPoly3dId))->setChecked(true);
        Click(d, 1);
    });
    std::vector<std::unique_ptr<XPolyline>> made;
    const int result = GenerateCourbes(
        *surface, nullptr, {"0", "BATI"},
        [&](const std::string& name) -> XEntityLayer* {
            for (int i = 0; i < doc.GetLayerCount(); ++i)
                if (doc.GetLayerAt(i)->GetLayerName() == name) return doc.GetLayerAt(i);
            return nullptr;
        },
        [&](std::unique_ptr<XPolyline> p) { made.push_back(std::move(p)); });
    SetXMessageHandler(previous);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Le plan INCONNU n'existe pas");
    EXPECT_EQ(shown[1], "Le pas des courbes de niveaux doit être strictement positif");
    EXPECT_EQ(shown[2], "Le seuil d'interpolation doit être strictement positif");
    EXPECT_EQ(result, 1);
    // Levels 0, 2 and 4 across the slope (0 along its lower edge).
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[1]->GetVertexList().front()->m_z, 2);
    EXPECT_EQ(made[1]->m_pLayer, doc.GetLayerAt(0));

    std::string mesh, contours, breaklines;
    std::int32_t poly3d = 0;
    double threshold = 0;
    // The mesh layer keeps its seeded name, while the contour layer, the 3D flag and the threshold
    // take the dialog's last values.
    ReadKeyMaillage(mesh, contours, breaklines, poly3d, threshold);
    EXPECT_EQ(mesh, "MNT");
    EXPECT_EQ(contours, "0");
    EXPECT_EQ(poly3d, 1);
    EXPECT_EQ(threshold, 20);

    // Cancel draws nothing and keeps the settings.
    made.clear();
    OnNextModal([&](platform::Dialog& d) { Click(d, 2); });
    EXPECT_EQ(GenerateCourbes(*surface, nullptr, {}, nullptr), -1);
    // No dialog callback is set up for this call, so the empty surface has to be turned away
    // before a dialog opens.
    XPolyline empty;
    EXPECT_EQ(GenerateCourbes(empty, nullptr, {}, nullptr), -1);
}
