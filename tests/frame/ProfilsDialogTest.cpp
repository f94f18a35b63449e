// The ribbon profiles dialog: the lists it shows, new and deleted profiles,
// the choices committed and put back on OK only, the current profile after
// deletions, and what the ribbon and the profile file get of it.
#include "frame/options/CProfilsDialog.h"

#include "document/CKestDoc.h"
#include "frame/CMainFrame.h"
#include "frame/options/COptionDialog.h"
#include "frame/ribbon/RibbonIds.h"
#include "platform/gui/Ribbon.h"
#include "settings/Texts.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "ui/controls/BitmapRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace {

// Names typed in the prompt, one per question; none left is Annuler.
class ProfilesApp : public FakeAppServices {
public:
    // Three cases: no answer left and a null answer both return false, while a string is given as
    // typed, even when empty. The prompt is recorded each time, so the number of questions can be
    // checked.
    bool AskText(std::string& text, const std::string& prompt) override {
        prompts.push_back(prompt);
        if (names.empty() || !names.front()) {
            if (!names.empty()) names.pop_front();
            return false;
        }
        text = *names.front();
        names.pop_front();
        return true;
    }
    std::deque<std::optional<std::string>> names;
    std::vector<std::string> prompts;
};

// Runs each test on the dictionary that GetUserProfiles returns, emptied for the time of the test.
// The profiles found there are set aside and put back afterwards.
class ProfilsDialogTest : public ::testing::Test {
protected:
    ProfilsDialogTest() : dictionary(GetUserProfiles()) {
        saved.swap(dictionary.m_arProfiles);
        savedCurrent = dictionary.m_nCurrent;
        dictionary.m_nCurrent = -1;
        // m_pCurrentProfile follows m_nCurrent only through this call; -1 selects the default
        // profile.
        dictionary.SelectCurrent();
        BitmapRegistry::setCacheFolder((folders.Root() / "bitmaps").string());
    }
    // The test's own profiles end up in saved and are freed with it. SelectCurrent must run after
    // the swap and the index, or m_pCurrentProfile would go on pointing to one of those freed
    // profiles.
    ~ProfilsDialogTest() override {
        dictionary.m_arProfiles.swap(saved);
        dictionary.m_nCurrent = savedCurrent;
        dictionary.SelectCurrent();
    }

    // The profile gets all registered categories and is appended, so its index is the number of
    // profiles before it. Call MakeCurrent afterwards, when the index exists.
    void AddProfile(const std::string& name) {
        auto p = std::make_unique<CUserProfile>();
        p->m_strName = name;
        RegisterAllCategories(*p);
        dictionary.m_arProfiles.push_back(std::move(p));
    }
    void MakeCurrent(int index) {
        dictionary.m_nCurrent = index;
        dictionary.SelectCurrent();
    }
    // The callback given to the dialog just counts, so a test can see how often a rebuild of the
    // ribbon was asked for.
    std::unique_ptr<CProfilsDialog> Open() {
        auto d = std::make_unique<CProfilsDialog>(dictionary, [this] { ++rebuilds; });
        EXPECT_TRUE(d->Create());
        return d;
    }
    static void Click(platform::Dialog& d, int id) {
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
    }
    static void Choose(CProfilsDialog& d, int id, int line) {
        Combo(d, id)->setCurrentIndex(line);
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifySelChange),
                    nullptr);
    }
    static QComboBox* Combo(const CProfilsDialog& d, int id) {
        return qobject_cast<QComboBox*>(d.GetDlgItem(id));
    }
    static QTreeWidget* Tree(const CProfilsDialog& d) {
        return qobject_cast<QTreeWidget*>(d.GetDlgItem(CProfilsDialog::kButtons));
    }
    static bool Ribbon(const CProfilsDialog& d) {
        return qobject_cast<QAbstractButton*>(d.GetDlgItem(CProfilsDialog::kRibbon))->isChecked();
    }
    static std::vector<std::string> Lines(const CProfilsDialog& d, int id) {
        std::vector<std::string> out;
        for (int i = 0; i < Combo(d, id)->count(); ++i)
            out.push_back(Combo(d, id)->itemText(i).toStdString());
        return out;
    }
    // The line of a category in the category list.
    static int CategoryLine(const CProfilsDialog& d, std::int32_t categoryId) {
        // The lookup goes by the displayed text; findText gives -1 for a category that is not
        // listed.
        return Combo(d, CProfilsDialog::kCategories)->findText(QString::fromStdString(GetString(categoryId)));
    }
    // The tree item of a button of the edited category, by its command.
    static QTreeWidgetItem* ItemOf(const CProfilsDialog& d, std::uint32_t command) {
        QTreeWidget* tree = Tree(d);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            // Each item carries the index of its button in m_arButtons. The row cannot serve for
            // this, because buttons that are not customisable have no row and shift the ones after
            // them.
            const int index = tree->topLevelItem(i)->data(0, Qt::UserRole).toInt();
            if (d.EditedCategory()->m_arButtons[static_cast<std::size_t>(index)]->m_nCommandId == command)
                return tree->topLevelItem(i);
        }
        return nullptr;
    }

    // Members are built in this order, so the user folders are already redirected when the
    // constructor fetches the dictionary.
    kst::test::IsolatedUserFolders folders;
    ProfilesApp app;
    CUserProfileDictionary& dictionary;
    std::vector<std::unique_ptr<CUserProfile>> saved;
    std::int32_t savedCurrent = -1;
    int rebuilds = 0;
};

} // namespace

TEST(ProfileButtonText, IsCutBeforeTheLastBackslash) {
    EXPECT_EQ(ProfileButtonText("Nouveau"), "Nouveau");
    // Only the last backslash counts: "\\G" is dropped and the earlier backslash stays. A text
    // without one is kept whole, and one that starts with its sole backslash becomes empty.
    EXPECT_EQ(ProfileButtonText("Générer\\dessin\\G"), "Générer\\dessin");
    EXPECT_EQ(ProfileButtonText("\\x"), "");
}

TEST_F(ProfilsDialogTest, WithoutUserProfileOnlyAucunAndOkMakesTheDefaultCurrent) {
    auto d = Open();
    EXPECT_EQ(Lines(*d, CProfilsDialog::kProfiles), std::vector<std::string>{GetString(33270)});
    EXPECT_EQ(Combo(*d, CProfilsDialog::kCategories)->count(), 0);
    EXPECT_EQ(Tree(*d)->topLevelItemCount(), 0);
    Click(*d, platform::kIdOk);
    EXPECT_EQ(d->result(), platform::kIdOk);
    EXPECT_EQ(dictionary.m_nCurrent, -1);
    EXPECT_EQ(dictionary.m_pCurrentProfile, &dictionary.m_defaultProfile);
    // OK asks for a rebuild even though nothing was changed.
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(ProfilsDialogTest, NewAsksUntilANameShowsTheRegistrationsAndAcceptsTwins) {
    auto d = Open();
    // Empty answers are asked again; Annuler creates nothing.
    app.names = {std::string(), std::string(), std::nullopt};
    Click(*d, CProfilsDialog::kNew);
    EXPECT_EQ(app.prompts, std::vector<std::string>(3, "Nom du profil"));
    EXPECT_TRUE(d->Profiles().empty());

    // The first click uses up the empty answer and one "Terrain", the second click the other.
    // Names need not be unique, so both profiles are listed.
    app.names = {std::string(), std::string("Terrain"), std::string("Terrain")};
    Click(*d, CProfilsDialog::kNew);
    Click(*d, CProfilsDialog::kNew);
    EXPECT_EQ(Lines(*d, CProfilsDialog::kProfiles),
              (std::vector<std::string>{GetString(33270), "Terrain", "Terrain"}));
    // The selection follows the current profile, not the new one.
    EXPECT_EQ(Combo(*d, CProfilsDialog::kProfiles)->currentIndex(), 0);

    Choose(*d, CProfilsDialog::kProfiles, 2);
    // A second set of registrations serves as the reference: a new profile must show the same
    // categories, buttons and ticks.
    CUserProfile registered;
    RegisterAllCategories(registered);
    std::vector<std::string> customisable;
    for (const auto& c : registered.m_arCategories)
        if (c->m_bCustomizable)
            customisable.push_back(GetString(static_cast<std::uint32_t>(c->m_nCategoryId)));
    EXPECT_EQ(Lines(*d, CProfilsDialog::kCategories), customisable);
    int withButtons = 0;
    for (int line = 0; line < Combo(*d, CProfilsDialog::kCategories)->count(); ++line) {
        Choose(*d, CProfilsDialog::kCategories, line);
        ASSERT_NE(d->EditedCategory(), nullptr);
        EXPECT_TRUE(Ribbon(*d)) << line;
        const CCategoryProfile* reg = registered.GetCategory(d->EditedCategory()->m_nCategoryId);
        QTreeWidget* tree = Tree(*d);
        int shown = 0;
        for (const auto& b : reg->m_arButtons)
            shown += b->m_bCustomizable ? 1 : 0;
        ASSERT_EQ(tree->topLevelItemCount(), shown) << line;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            // The index stored in the item was made for the dialog's profile. It fits the
            // reference too, because both were filled by the same registrations.
            const auto& b = reg->m_arButtons[static_cast<std::size_t>(
                tree->topLevelItem(i)->data(0, Qt::UserRole).toInt())];
            EXPECT_EQ(tree->topLevelItem(i)->checkState(0) == Qt::Checked, b->m_bVisible != 0)
                << b->m_nCommandId;
            EXPECT_EQ(tree->topLevelItem(i)->text(0).toStdString(),
                      ProfileButtonText(GetString(static_cast<std::uint32_t>(b->m_nTextId))));
        }
        withButtons += shown > 0 ? 1 : 0;
    }
    // Guards the loop above, which would also pass if the categories had no customisable buttons
    // to show.
    EXPECT_GT(withButtons, 3);
    // Nothing reaches the dictionary before OK.
    EXPECT_TRUE(dictionary.m_arProfiles.empty());
    Click(*d, platform::kIdOk);
    ASSERT_EQ(dictionary.m_arProfiles.size(), 2u);
    EXPECT_EQ(dictionary.m_nCurrent, 1);
    EXPECT_EQ(dictionary.m_pCurrentProfile, dictionary.m_arProfiles[1].get());
}

// A button unticked, another category chosen (the choice is committed), then
// OK: the rebuilt ribbon lacks it; the same with Annuler changes nothing.
TEST_F(ProfilsDialogTest, AnUntickedButtonLeavesTheRibbonOnOkOnly) {
    AddProfile("Bureau");
    MakeCurrent(0);
    CKestDoc doc;
    doc.SetPathName("/chantiers/a.kst");
    app.currentDoc = &doc;
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    frame.RebuildRibbon();
    // Looks the category up afresh on each call, so that after a rebuild the answer comes from the
    // ribbon as it then stands.
    const auto fichier = [&] { return frame.Ribbon()->Category(frame.CategoryIndex(ribbon::kCatFichier)); };
    ASSERT_NE(fichier()->FindByCommand(57600), nullptr);

    // Annuler has to come first: OK hides the button in the stored profile, and a later round
    // would no longer start from a visible one.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Annuler");
        CProfilsDialog d(dictionary, [&] {
            ++rebuilds;
            frame.RebuildRibbon();
        });
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(Combo(d, CProfilsDialog::kProfiles)->currentIndex(), 1);
        Choose(d, CProfilsDialog::kCategories, CategoryLine(d, ribbon::kCatFichier));
        QTreeWidgetItem* item = ItemOf(d, 57600);
        ASSERT_NE(item, nullptr);
        item->setCheckState(0, Qt::Unchecked);
        // Leaving the category commits the unticked button inside the dialog. Annuler must still
        // undo it, which is why the test does not close the dialog directly after unticking.
        Choose(d, CProfilsDialog::kCategories, CategoryLine(d, ribbon::kCatMenu));
        Click(d, ok ? platform::kIdOk : platform::kIdCancel);
        // Fetched from the dictionary after the dialog has ended, since OK may have changed what
        // it holds.
        const CButtonProfile* b =
            dictionary.m_arProfiles[0]->GetCategory(ribbon::kCatFichier)->m_arButtons[0].get();
        ASSERT_EQ(b->m_nCommandId, 57600u);
        EXPECT_EQ(b->m_bVisible, ok ? 0 : 1);
        // The counter is not reset between rounds: it is still 0 after Annuler and 1 after OK.
        EXPECT_EQ(rebuilds, ok ? 1 : 0);
        EXPECT_EQ(fichier()->FindByCommand(57600) == nullptr, ok);
        EXPECT_EQ(dictionary.m_pCurrentProfile, dictionary.m_arProfiles[0].get());
    }
    app.currentDoc = nullptr;
}

TEST_F(ProfilsDialogTest, DeletionsKeepTheCurrentProfileOneThatExists) {
    for (const char* name : {"A", "B", "C"})
        AddProfile(name);
    MakeCurrent(2);
    {
        // A profile before the current one: the same profile stays current.
        auto d = Open();
        Choose(*d, CProfilsDialog::kProfiles, 1);
        app.answer = platform::kIdNo;
        Click(*d, CProfilsDialog::kDelete);
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_EQ(app.messages[0], "Voulez-vous supprimer le profil A");
        // Answering no to the question keeps all three profiles. The yes set next also answers the
        // deletions in the later blocks.
        EXPECT_EQ(d->Profiles().size(), 3u);
        app.answer = platform::kIdYes;
        Click(*d, CProfilsDialog::kDelete);
        EXPECT_EQ(Lines(*d, CProfilsDialog::kProfiles),
                  (std::vector<std::string>{GetString(33270), "B", "C"}));
        EXPECT_EQ(Combo(*d, CProfilsDialog::kProfiles)->currentText().toStdString(), "C");
        Click(*d, platform::kIdOk);
        ASSERT_EQ(dictionary.m_arProfiles.size(), 2u);
        // With A gone, C moves from index 2 to 1, and the current index has to move with it to
        // keep naming C.
        EXPECT_EQ(dictionary.m_nCurrent, 1);
        EXPECT_EQ(dictionary.m_pCurrentProfile->m_strName, "C");
    }
    {
        // The current profile itself: the default one becomes current.
        auto d = Open();
        // The dialog opens on the current profile, so this deletes C without choosing a line
        // first.
        Click(*d, CProfilsDialog::kDelete);
        EXPECT_EQ(Combo(*d, CProfilsDialog::kProfiles)->currentIndex(), 0);
        EXPECT_EQ(d->EditedProfile(), nullptr);
        // "Aucun" selected: nothing to delete.
        Click(*d, CProfilsDialog::kDelete);
        // B is the one left; the second click had "Aucun" selected and removed nothing.
        EXPECT_EQ(d->Profiles().size(), 1u);
        Click(*d, platform::kIdOk);
        EXPECT_EQ(dictionary.m_nCurrent, -1);
        EXPECT_EQ(dictionary.m_pCurrentProfile, &dictionary.m_defaultProfile);
        ASSERT_EQ(dictionary.m_arProfiles.size(), 1u);
        EXPECT_EQ(dictionary.m_arProfiles[0]->m_strName, "B");
    }
    {
        // Annuler drops the deletion and the new profile alike.
        auto d = Open();
        Choose(*d, CProfilsDialog::kProfiles, 1);
        Click(*d, CProfilsDialog::kDelete);
        app.names = {std::string("D")};
        Click(*d, CProfilsDialog::kNew);
        // B was deleted and D added, so the one profile in the dialog is D. The dictionary must
        // still hold B after Annuler.
        EXPECT_EQ(d->Profiles().size(), 1u);
        Click(*d, platform::kIdCancel);
        ASSERT_EQ(dictionary.m_arProfiles.size(), 1u);
        EXPECT_EQ(dictionary.m_arProfiles[0]->m_strName, "B");
    }
}

TEST_F(ProfilsDialogTest, TheChoicesMadeComeBackFromTheProfileFile) {
    AddProfile("Bureau");
    auto d = Open();
    app.names = {std::string("Terrain")};
    Click(*d, CProfilsDialog::kNew);
    Choose(*d, CProfilsDialog::kProfiles, 2);
    // No other category is chosen after the next two changes, so OK itself has to commit the
    // category still being edited.
    Choose(*d, CProfilsDialog::kCategories, CategoryLine(*d, ribbon::kCatFichier));
    ItemOf(*d, 57601)->setCheckState(0, Qt::Unchecked);
    qobject_cast<QAbstractButton*>(d->GetDlgItem(CProfilsDialog::kRibbon))->setChecked(false);
    Click(*d, platform::kIdOk);

    kst::test::TempDir folder;
    ASSERT_TRUE(dictionary.Save(folder.Path()));
    // A separate dictionary is loaded, so the values checked below come from the saved file and
    // not from memory.
    CUserProfileDictionary read;
    read.Load(folder.Path());
    ASSERT_EQ(read.m_arProfiles.size(), 2u);
    EXPECT_EQ(read.m_arProfiles[0]->m_strName, "Bureau");
    EXPECT_EQ(read.m_arProfiles[1]->m_strName, "Terrain");
    EXPECT_EQ(read.m_nCurrent, 1);
    const CCategoryProfile* fichier = read.m_arProfiles[1]->GetCategory(ribbon::kCatFichier);
    ASSERT_NE(fichier, nullptr);
    EXPECT_EQ(fichier->m_bVisible, 0);
    // Hiding the category does not touch its buttons: 57601 is hidden because it was unticked, and
    // the others keep their 1.
    for (const auto& b : fichier->m_arButtons)
        EXPECT_EQ(b->m_bVisible, b->m_nCommandId == 57601 ? 0 : 1) << b->m_nCommandId;
    // "Bureau" has the same category, so this shows that an edit stays within its own profile.
    EXPECT_EQ(read.m_arProfiles[0]->GetCategory(ribbon::kCatFichier)->m_bVisible, 1);
}

TEST_F(ProfilsDialogTest, PictureWithAProfileOpen) {
    // "&Nouveau" draws icon 15173 into its image 0; "&Ouvrir..." has none here.
    BitmapRegistry::RegisterSvgResource(
        15173, QByteArray("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 32 32'>"
                          "<circle cx='16' cy='16' r='14' fill='#c03020'/></svg>"));
    AddProfile("Terrain");
    MakeCurrent(0);
    auto d = Open();
    Choose(*d, CProfilsDialog::kCategories, CategoryLine(*d, ribbon::kCatFichier));
    const QImage& strip = d->TreeImages();
    ASSERT_EQ(strip.height(), CProfilsDialog::kImageSide);
    // The images lie side by side in one strip, here two of them, each kImageSide wide.
    EXPECT_EQ(strip.width(), 2 * CProfilsDialog::kImageSide);
    // The middle of the first image lies in the circle, whose fill #c03020 has the red part 0xc0.
    // In the units of the drawing the point (1, 1) is about 21 from the centre (16, 16), beyond
    // the radius of 14, so nothing is drawn there.
    EXPECT_EQ(qRed(strip.pixel(16, 16)), 0xc0);
    EXPECT_EQ(qAlpha(strip.pixel(1, 1)), 0) << "the corners stay transparent";
    QTreeWidgetItem* nouveau = ItemOf(*d, 57600);
    ASSERT_NE(nouveau, nullptr);
    EXPECT_FALSE(nouveau->icon(0).isNull());
    d->show();
    EXPECT_TRUE(d->grab().save(KST_TEST_OUTPUT "/profiles-8622.png"));
    // The registration is static and would outlast the test, so the drawing is replaced by empty
    // data.
    BitmapRegistry::RegisterSvgResource(15173, QByteArray());
}

// "&Profils" of the options: there with a site open; it accepts the options,
// then its dialog's OK rebuilds the frame's ribbon.
TEST_F(ProfilsDialogTest, TheOptionsProfilsButtonOpensTheDialog) {
    struct Frame : XOptionFrame {
        void RebuildRibbon() override { ++rebuilt; }
        int rebuilt = 0;
    } frame;
    CKestDoc doc;
    // Set before the options are created, as the profiles button depends on an open site.
    app.currentDoc = &doc;
    COptionDialog options(&frame);
    ASSERT_TRUE(options.Create());
    ASSERT_TRUE(options.GetDlgItem(COptionDialog::kProfiles)->isEnabled());
    bool seen = false;
    // Queued before the click, because the click returns only when the modal profiles dialog has
    // closed. The timer fires while that dialog is open and presses its OK.
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<CProfilsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen = true;
        Click(*d, platform::kIdOk);
    });
    // Cleared so that the kIdOk found afterwards can only come from this click, which accepts the
    // options on the way to the profiles.
    options.setResult(-1);
    Click(options, COptionDialog::kProfiles);
    EXPECT_TRUE(seen);
    EXPECT_EQ(options.result(), platform::kIdOk);
    EXPECT_EQ(frame.rebuilt, 1);
    app.currentDoc = nullptr;
}
