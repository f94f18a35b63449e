// The long profile's dialogs once the windows install them: what they show,
// a refusal that keeps them open, and what their OK changes.
#include "surfaces/ui/ProfilDialogs.h"

#include "document/CKestDoc.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "surfaces/profiles/XProfil.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"

#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

using kst::test::Click;
using kst::test::Set;

// Drives the long profile's dialogs from the inside: each test queues a callback with OnNextModal,
// calls the function that opens the dialog, then checks what the callback captured and what became
// of the profile. The fixture gives the profile two generatrices over the same 10 m, TN rising
// from 100 to 101 and projet flat at 0, so the combo boxes hold TN at index 0 and projet at index
// 1. Message boxes are answered with OK and their texts gathered in messages. The callback has to
// be queued before the opening call, since that call returns only once the dialog is closed.
class ProfilDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.OnNewDocument();
        profile.m_pDoc = &doc;
        profile.m_pLayer = doc.FindLayerByName("0");
        for (const char* name : {"TN", "projet"}) {
            auto source = std::make_unique<XPolyline>();
            // Vertices are (chainage, 0, altitude); the first letter of the name decides whether
            // the listed altitude is kept or replaced by 0.
            for (const auto& [d, z] : {std::pair{0.0, 100.0}, std::pair{10.0, 101.0}})
                source->AddVertex(std::make_unique<XVertex>(d, 0.0, name[0] == 'T' ? z : 0.0));
            source->UpdateExtents();
            source->m_pDoc = &doc;
            profile.AddGeneratrice(std::move(source), name);
        }
        InstallProfilDialogs(nullptr);
    }
    // Both hooks are set through free functions and would outlive the fixture. The message handler
    // captures this, so it must be replaced before the object goes away.
    void TearDown() override {
        SetProfilDialogs({});
        SetXMessageHandler(previous);
    }

    static int Current(platform::Dialog& d, int id) {
        auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(id));
        return combo ? combo->currentIndex() : -2;
    }
    // A control that is not a combo box is passed over silently, so a wrong id shows only in the
    // expectations that follow.
    static void Choose(platform::Dialog& d, int id, int index) {
        if (auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(id))) combo->setCurrentIndex(index);
    }

    // Declaration order counts here: the application exists before any widget, and profile, which
    // points to doc, is destroyed before it.
    QApplication& qt = kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    std::vector<std::string> messages;
    // Installed while the fixture is being built, after messages and before doc, so the list is
    // ready for whatever the document reports.
    XMessageHandler previous = SetXMessageHandler([this](unsigned int, const std::string& text) {
        messages.push_back(text);
        return kIdOk;
    });
    CKestDoc doc;
    XProfil profile;
};

TEST_F(ProfilDialogsTest, AdjustmentRefusesOneGeneratrixTwiceAndStaysOpen) {
    std::string title;
    int count = -1;
    bool stayed = false;
    kst::test::OnNextModal([&](platform::Dialog& d) {
        title = d.windowTitle().toStdString();
        count = qobject_cast<QComboBox*>(d.GetDlgItem(CGeneratriceProfilAjusterDialog::kFirst))->count();
        Choose(d, CGeneratriceProfilAjusterDialog::kFirst, 1);
        Choose(d, CGeneratriceProfilAjusterDialog::kSecond, 1);
        Click(d, platform::kIdOk);
        // Visibility is read inside the callback, between the refused OK and the accepted one;
        // after the call returns the dialog is closed in either case.
        stayed = d.isVisible();
        Choose(d, CGeneratriceProfilAjusterDialog::kSecond, 0);
        Set(d, CGeneratriceProfilAjusterDialog::kValue, "-1.5");
        Click(d, platform::kIdOk);
    });
    ASSERT_TRUE(profile.AdjustGeneratrix());
    EXPECT_EQ(title, "Ajuster une génératrice");
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(messages, (std::vector<std::string>{"Vous devez choisir deux génératrices différentes"}));
    // The first choice is rebuilt from the second plus the typed value: TN's 100 and 101 with -1.5
    // give projet 98.5 and 99.5 in place of its zeros.
    const XPolyline& projet = *profile.m_generatrices[1]->GetPolyline();
    EXPECT_DOUBLE_EQ(projet.VertexAt(0)->m_z, 98.5);
    EXPECT_DOUBLE_EQ(projet.VertexAt(1)->m_z, 99.5);
}

TEST_F(ProfilDialogsTest, CubatureDialogFromTheFirstToTheSecond) {
    std::string title;
    kst::test::OnNextModal([&](platform::Dialog& d) {
        title = d.windowTitle().toStdString();
        Choose(d, CGeneratriceProfilAjusterDialog::kFirst, 0);
        Choose(d, CGeneratriceProfilAjusterDialog::kSecond, 1);
        // The adjustment's control ids serve this dialog too, but the value is now a width: mean
        // height 100.5 m x 10 m x 2 m = 2010 m3.
        Set(d, CGeneratriceProfilAjusterDialog::kValue, "2");
        Click(d, platform::kIdOk);
    });
    ASSERT_TRUE(profile.EditCubature());
    EXPECT_EQ(title, "Calcul de cubatures");
    // TN lies 100 to 101 above the project line over 10 m, 2 m wide.
    EXPECT_EQ(messages, (std::vector<std::string>{"Déblais: 2010.000 m3 - Remblais 0.000 m3"}));
}

TEST_F(ProfilDialogsTest, ProfileDialogKeepsARefusedLayerOpen) {
    std::string scale;
    bool stayed = false;
    kst::test::OnNextModal([&](platform::Dialog& d) {
        scale = platform::ControlText(d.GetDlgItem(CProfilDialog::kEchelleX)).toStdString();
        Set(d, CProfilDialog::kLayer, "NULLEPART");
        Click(d, platform::kIdOk);
        stayed = d.isVisible();
        Click(d, platform::kIdCancel);
    });
    EXPECT_FALSE(profile.EditSettings());
    EXPECT_EQ(scale, "200");
    EXPECT_TRUE(stayed);
    // back() needs a non-empty list, hence the ASSERT.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Le plan NULLEPART n'existe pas");
    EXPECT_TRUE(profile.m_components.empty());
}

TEST_F(ProfilDialogsTest, RowListMovesAndDeletesTheSelectedRow) {
    for (const char* title : {"haut", "bas"})
        profile.AddLigne(profile.m_generatrices[0].get()).m_strTitre = title;
    std::vector<std::string> shown;
    std::vector<int> stops, seventyUnits;
    kst::test::OnNextModal([&](platform::Dialog& d) {
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CProfilListDialog::kList));
        for (int i = 0; i < list->count(); ++i)
            shown.push_back(list->item(i)->text().toStdString());
        stops = platform::ListTabStops(list);
        // Mapped while the dialog is open, since the pixel size of a dialog unit depends on the
        // dialog's font. The single width sits in a vector so that it compares directly with the
        // list of tab stops.
        seventyUnits = {d.MapDialogRect(QRect(0, 0, 70, 0)).width()};
        list->setCurrentRow(0);
        // Up has nowhere to take the top row; Down then puts "haut" below "bas".
        Click(d, CLigneProfilListDialog::kUp);
        Click(d, CLigneProfilListDialog::kDown);
        Click(d, platform::kIdOk);
    });
    profile.EditLignes();
    EXPECT_EQ(shown, (std::vector<std::string>{"TN\thaut", "TN\tbas"}));
    // The titles line up 70 dialog units in.
    EXPECT_EQ(stops, seventyUnits);
    // More than 70 pixels shows that the units were really converted; a one-to-one mapping would
    // let raw units pass the comparison above.
    EXPECT_GT(seventyUnits[0], 70);
    ASSERT_EQ(profile.m_lignes.size(), 2u);
    EXPECT_EQ(profile.m_lignes[0]->m_strTitre, "bas");
    EXPECT_EQ(profile.m_lignes[1]->m_strTitre, "haut");
}

TEST_F(ProfilDialogsTest, RowDialogOffersTheEightKindsAndRefusesMissingStyles) {
    std::vector<std::string> kinds;
    bool enabled = false, stayed = false;
    kst::test::OnNextModal([&](platform::Dialog& d) {
        auto* vertical = qobject_cast<QComboBox*>(d.GetDlgItem(CLigneProfilEditDialog::kTypes[0]));
        for (int i = 0; i < vertical->count(); ++i)
            kinds.push_back(vertical->itemText(i).toStdString());
        enabled = d.GetDlgItem(CLigneProfilEditDialog::kGeneratrice)->isEnabled();
        // Index 1 is "altitude" in the list checked below. With a kind chosen and no text style
        // given, OK has to refuse even though the title is filled in.
        vertical->setCurrentIndex(1);
        Set(d, CLigneProfilEditDialog::kTitre, "Altitudes");
        Click(d, platform::kIdOk);
        stayed = d.isVisible();
        Click(d, platform::kIdCancel);
    });
    EXPECT_FALSE(CreateLigne(profile));
    EXPECT_EQ(kinds, (std::vector<std::string>{"aucune", "altitude", "distance", "distance cumulée",
                                               "pente métrique", "pente %", "libre", "alignement"}));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(messages, (std::vector<std::string>{"Vous devez renseigner les style de textes"}));
    // Cancelling after a refusal must leave no half-made row behind in the profile.
    EXPECT_TRUE(profile.m_lignes.empty());
}

} // namespace
