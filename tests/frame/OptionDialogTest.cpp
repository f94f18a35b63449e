// The options dialog: the tree its table builds, OK's checks before any
// effect, the clamps and angle choices it stores, and Annuler changing
// nothing.
#include "frame/options/COptionDialog.h"

#include "document/CKestDoc.h"
#include "document/XDocumentView.h"
#include "frame/CMainFrame.h"
#include "frame/options/OptionSubDialogs.h"
#include "settings/DisplaySections.h"
#include "view/XCadView.h"

#include "settings/Profile.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XOptionSections.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/settings/StoredText.h"
#include "ui/DialogScaling.h"
#include "ui/services/CFolderDialog.h"
#include "ui/services/XTreeCtrl.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using kst::test::StoredOrMissing;

// Keeps program folders and graphics module names in memory, so tests can see what the dialog
// hands to the application without touching a real installation.
class OptionsApp : public FakeAppServices {
public:
    std::string GetProgramFolder(XProgramFolder folder) const override {
        const auto found = folders.find(folder);
        // A folder that was not set gets a path made from its enum number: folder 0 gives
        // "/opt/kest/0", the text the tree is expected to show.
        return found == folders.end() ? "/opt/kest/" + std::to_string(static_cast<int>(folder))
                                      : found->second;
    }
    bool SetProgramFolder(XProgramFolder folder, const std::string& path) override {
        folders[folder] = path;
        // Counts calls, not differences, so writing the same path again would also show. Zero
        // means that no folder was saved at all.
        ++folderWrites;
        return true;
    }
    void SetRecentGsModule(const std::string& name) override { gsModules.push_back(name); }

    mutable std::map<XProgramFolder, std::string> folders;
    int folderWrites = 0;
    std::vector<std::string> gsModules;
};

class OptionDialogTest : public ::testing::Test {
protected:
    OptionDialogTest() { ReadKeyOptions(app.options); }
    // The responder, file chooser and font layout are global state. Resetting them here also
    // covers a test that an ASSERT ends early, so the next test starts from the defaults.
    ~OptionDialogTest() override {
        CFolderDialog::SetResponder({});
        COptionDialog::SetFileChooser({});
        SetLargeFontLayout(false);
    }
    // True only when the command closed the dialog with that button's own result. The -1 set first
    // keeps an earlier result from passing for a new one, so the same dialog can be pressed again
    // after a refusal.
    static bool Press(platform::Dialog& d, int button) {
        d.setResult(-1);
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(button), platform::kNotifyClicked),
                    nullptr);
        return d.result() == button;
    }
    static const XOptionItem& Row(std::uint32_t labelId) {
        for (const XOptionItem& row : OptionItems())
            if (row.labelId == labelId) return row;
        // An unknown id throws and fails the test. Otherwise a mistyped id could pass for a row
        // that is rightly "<absent>".
        throw std::logic_error("no row " + std::to_string(labelId));
    }
    static std::string TextOf(const COptionDialog& d, std::uint32_t labelId) {
        QTreeWidgetItem* item = d.ItemOf(Row(labelId));
        return item ? item->text(0).toStdString() : "<absent>";
    }
    static std::vector<std::string> AllTexts(XTreeCtrl& tree) {
        std::vector<std::string> texts;
        // The iterator walks parents before their children, collapsed branches included. Comparing
        // two lists therefore covers texts and order, though not nesting depth.
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            texts.push_back((*it)->text(0).toStdString());
        return texts;
    }

    kst::test::IsolatedUserFolders store;
    OptionsApp app;
};

// A value of the row's kind that its reader keeps and no default has.
std::string Distinct(const XOptionItem& row) {
    // For a check row, width is the number of its bit, and only that bit is flipped: default 10
    // with width 2 gives 10 ^ 4 = 14. The other kinds use fixed texts that must differ from every
    // default of that kind, or the test would prove nothing.
    switch (row.kind) {
    case XOptionKind::kCheck:
        return std::to_string(static_cast<int>(row.defaultNumber) ^ (1 << row.width));
    case XOptionKind::kShort:
    case XOptionKind::kInteger:
        return "37";
    case XOptionKind::kDouble:
        return "7";
    case XOptionKind::kColour:
        return "123456";
    default:
        return "k";
    }
}

// Every integer type here fits a double exactly, so comparing as double loses nothing. A text
// variable would make the last std::get throw; callers handle text rows first.
double NumberOf(const XOptionVar& var) {
    if (auto* s = std::get_if<std::int16_t*>(&var)) return **s;
    if (auto* i = std::get_if<std::int32_t*>(&var)) return **i;
    if (auto* u = std::get_if<std::uint32_t*>(&var)) return **u;
    return *std::get<double*>(var);
}

TEST_F(OptionDialogTest, EveryItemReadsItsKeyAndDefault) {
    XOptionValues fresh;
    LoadOptionValues(fresh, app.options, &app);
    int checked = 0;
    for (const XOptionItem& row : OptionItems()) {
        // Rows without a variable or a key have nothing to read back, and choice rows are left to
        // the angle test.
        if (!row.bind || !row.key || row.kind == XOptionKind::kChoice) continue;
        const std::string label = OptionLabel(row);
        ASSERT_FALSE(label.empty()) << row.key;
        // The variant holds a pointer into the values object passed to bind, so that object must
        // outlive var.
        XOptionVar var = row.bind(fresh);
        if (row.kind == XOptionKind::kText) {
            if (row.defaultText) {
                EXPECT_EQ(*std::get<std::string*>(var), row.defaultText) << label;
            }
        } else if (row.kind == XOptionKind::kCheck) {
            // Only the row's own bit is compared, after shifting it down to bit 0. With width 2, a
            // word of 14 gives (14 >> 2) & 1 = 1.
            EXPECT_EQ((static_cast<int>(NumberOf(var)) >> row.width) & 1,
                      (static_cast<int>(row.defaultNumber) >> row.width) & 1)
                << label;
        } else {
            EXPECT_DOUBLE_EQ(NumberOf(var), row.defaultNumber) << label;
        }

        const std::string stored = Distinct(row);
        ASSERT_TRUE(WriteKeyString(row.key, stored)) << row.key;
        XOptionValues read;
        XGeneralOptions application;
        // A separate options object is filled from the changed store, so app.options keeps the
        // defaults that fresh was loaded from.
        ReadKeyOptions(application);
        LoadOptionValues(read, application, &app);
        var = row.bind(read);
        if (row.kind == XOptionKind::kText)
            EXPECT_EQ(*std::get<std::string*>(var), stored) << label;
        else if (row.kind == XOptionKind::kCheck)
            EXPECT_EQ((static_cast<int>(NumberOf(var)) >> row.width) & 1,
                      (std::stoi(stored) >> row.width) & 1)
                << label;
        else
            EXPECT_DOUBLE_EQ(NumberOf(var), std::stod(stored)) << label;
        // Removes the trial value so that it can't show up in a later row that uses the same key,
        // for example another bit of the same word.
        DeleteKeyPath(row.key);
        ++checked;
    }
    // Guards against the filter above skipping nearly everything, which would let the loop pass
    // while testing little.
    EXPECT_GT(checked, 150);
}

TEST_F(OptionDialogTest, OkOnAFreshStoreReadsBackTheSameTree) {
    std::vector<std::string> first;
    {
        COptionDialog d;
        ASSERT_TRUE(d.Create());
        first = AllTexts(*d.Tree());
        EXPECT_EQ(TextOf(d, 56964), "Accrochage actif : Oui");
        EXPECT_EQ(TextOf(d, 56963), "Taille du rectangle d'accrochage : 6");
        EXPECT_EQ(TextOf(d, 56937), "Bibliothèques : /opt/kest/0");
        d.Tree()->expandAll();
        d.resize(900, 1400);
        d.Tree()->resize(880, 1340);
        EXPECT_TRUE(d.Tree()->grab().save(KST_TEST_OUTPUT "/options-622.png"));
        EXPECT_TRUE(Press(d, platform::kIdOk));
    }
    // The value was not edited, yet it is in the store after OK.
    EXPECT_EQ(StoredOrMissing(".\\Initialisation\\Dessin\\AccrochageActif"), "1");
    // This dialog reads what the first one stored, so equal trees show that writing and reading
    // agree for every text shown.
    COptionDialog again;
    ASSERT_TRUE(again.Create());
    EXPECT_EQ(AllTexts(*again.Tree()), first);
}

TEST_F(OptionDialogTest, ItemsFollowTheDocumentAndTheLargeFontState) {
    {
        COptionDialog d;
        ASSERT_TRUE(d.Create());
        EXPECT_FALSE(d.GetDlgItem(COptionDialog::kProfiles)->isEnabled());
        for (std::uint32_t absent : {57773u, 56976u, 24506u, 57847u, 57020u})
            EXPECT_EQ(TextOf(d, absent), "<absent>") << absent;
        // This node has one child in the normal layout and four in the large font one. The layout
        // is switched before Create, which is when the second dialog builds its tree.
        EXPECT_EQ(d.ItemOf(Row(57019))->childCount(), 1);
        // Every node that opens a dialog can be clicked, the GNSS ones too.
        for (std::uint32_t node : {56988u, 56987u, 25003u, 26076u, 26260u, 56975u})
            EXPECT_FALSE(d.ItemOf(Row(node))->isDisabled()) << node;
    }
    SetLargeFontLayout(true);
    COptionDialog large;
    ASSERT_TRUE(large.Create());
    EXPECT_EQ(large.ItemOf(Row(57019))->childCount(), 4);
    EXPECT_NE(TextOf(large, 57847), "<absent>");
}

TEST_F(OptionDialogTest, AngleChoicesStoreOriginAndFlags) {
    // 0.3 is not the angle of a named origin, yet the row must still show one of its choices.
    WriteKeyString(".\\Initialisation\\Angles\\Origine", "0.3");
    WriteKeyString(".\\Initialisation\\Angles\\Flags", "10");
    COptionDialog d;
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(TextOf(d, 56979), "Origine : Origine Est");
    EXPECT_EQ(TextOf(d, 56978), "Unités : Grades");
    EXPECT_EQ(TextOf(d, 56980), "Sens : Sens horaire");
    // Two of the three choices are edited and angleChoice[1] keeps what was read. The flags then
    // go from 10, binary 1010, to 7, binary 0111, and the origin from 0.3 to a quarter turn.
    d.Values().angleChoice[0] = 0;
    d.Values().angleChoice[2] = 0;
    EXPECT_TRUE(Press(d, platform::kIdOk));
    XGeneralOptions read;
    double origin = 0;
    std::uint16_t flags = 0, dxf = 0;
    ReadKeyAngles(read, origin, flags, dxf);
    // The exact comparison is intended: the stored text must keep enough digits to give back the
    // same double. A value rounded to 1.5708 would fail.
    EXPECT_EQ(origin, 1.5707963267948966);
    EXPECT_EQ(StoredOrMissing(".\\Initialisation\\Angles\\Flags"), "7");
    // OK has to update the running application's options as well as the store.
    EXPECT_EQ(app.options.m_wFlagsAngles, 7);
    EXPECT_EQ(app.options.m_dOrigineAngles, 1.5707963267948966);
}

TEST_F(OptionDialogTest, OkClampsOnlyWhatChanged) {
    struct Case {
        const char* name;
        std::int16_t storedSnap, enteredSnap, storedIcon;
        bool paletteChanged;
        const char *snap, *icon;
    };
    // An entered 25 is cut to 20, but a 25 that was already stored stays. In the same way, an icon
    // size of 8 is raised to 16 only when a palette setting changed, even though the size itself
    // was not edited.
    const Case cases[] = {
        {"snap entered", 6, 25, 48, false, "20", "48"},
        {"snap unchanged", 25, 25, 48, false, "25", "48"},
        {"icon, palette changed", 6, 6, 8, true, "6", "16"},
        {"icon, nothing changed", 6, 6, 8, false, "6", "8"},
    };
    for (const Case& c : cases) {
        // All three keys are written for each case, because the store is shared by the loop and
        // the previous OK left its own values there.
        WriteKeyShort(".\\Initialisation\\Dessin\\Accrochage", c.storedSnap);
        WriteKeyShort(".\\Initialisation\\Dessin\\Palette\\TailleIcone", c.storedIcon);
        WriteKeyShort(".\\Initialisation\\Dessin\\Palette\\liste", 1);
        COptionDialog d;
        ASSERT_TRUE(d.Create());
        d.Values().options.m_wTailleAccrochage = c.enteredSnap;
        // The stored list setting is 1, so 0 counts as a change to the palette.
        if (c.paletteChanged) d.Values().options.m_bPaletteListe = 0;
        EXPECT_TRUE(Press(d, platform::kIdOk)) << c.name;
        EXPECT_EQ(StoredOrMissing(".\\Initialisation\\Dessin\\Accrochage"), c.snap) << c.name;
        EXPECT_EQ(StoredOrMissing(".\\Initialisation\\Dessin\\Palette\\TailleIcone"), c.icon) << c.name;
    }
}

TEST_F(OptionDialogTest, ToleranceNotPositiveShowsItsClassDefault) {
    WriteKeyString(".\\Tolerance\\HautePrecision\\Coord", "-1");
    // Zero is replaced just as a negative value is. The defaults belong to the class and field:
    // 0.03 for Coord in entry 1, 0.06 for L1 in entry 2.
    WriteKeyString(".\\Tolerance\\PrecisionNormale\\L1", "0");
    COptionDialog d;
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.Values().tolerances[1].Coord, 0.03);
    EXPECT_EQ(d.Values().tolerances[2].L1, 0.06);
}

TEST_F(OptionDialogTest, RefusedOkChangesNothing) {
    struct Case {
        const char* name;
        const char* key;
        const char* stored;
        double chord;
        const char* message;
    };
    // 0.0009 is refused although it is above zero, so the limit lies higher than that. The second
    // case uses 0.03 to get past the chord check and reach the DXF one, where 17 is just over the
    // highest accepted value of 16.
    const Case cases[] = {
        {"chord", nullptr, nullptr, 0.0009, "La distance à la corde doit être strictement positive"},
        {"dxf", ".\\Initialisation\\DXF\\Precision", "17", 0.03,
         "Le nombre de décimale dans le dxf doit être compris entre 0 et 16"},
    };
    for (const Case& c : cases) {
        if (c.key) WriteKeyString(c.key, c.stored);
        // A copy, not a reference, so that it keeps the values from before the refused OK.
        const XGeneralOptions before = app.options;
        app.messages.clear();
        COptionDialog d;
        ASSERT_TRUE(d.Create());
        d.Values().options.m_dDistanceCorde = c.chord;
        // Two valid edits go along with the bad value. They would reach the options or the store
        // if OK applied anything before its checks were done.
        d.Values().options.m_wTailleAccrochage = 12;
        d.Values().options.m_bPaletteListe = 0;
        EXPECT_FALSE(Press(d, platform::kIdOk)) << c.name;
        // Exactly one message, so the checks stop at the first refusal. The ASSERT also protects
        // the index on the next line.
        ASSERT_EQ(app.messages.size(), 1u) << c.name;
        EXPECT_EQ(app.messages[0], c.message);
        EXPECT_EQ(app.options.m_wTailleAccrochage, before.m_wTailleAccrochage) << c.name;
        EXPECT_EQ(app.options.m_bPaletteListe, before.m_bPaletteListe) << c.name;
        // The key must be absent, not just unchanged. This holds for the second case too, since
        // the first one stored nothing under it.
        EXPECT_EQ(StoredOrMissing(".\\Initialisation\\Dessin\\Accrochage"), "<missing>") << c.name;
        EXPECT_EQ(app.folderWrites, 0);
    }
}

TEST_F(OptionDialogTest, AnnulerLeavesEverySettingAsItWas) {
    WriteKeyShort(".\\Initialisation\\Affichage\\Brouillon", 1);
    ReadKeyOptions(app.options);
    // If the setting were not 1 at this point, finding 1 after Annuler would prove nothing.
    ASSERT_EQ(app.options.m_bBrouillon, 1);
    // Answers the folder browser with a new path. A picked folder has to wait in the dialog for
    // OK, which is why the write count is still expected to be zero after Annuler.
    CFolderDialog::SetResponder([](QFileDialog& browser) {
        browser.selectFile("/srv/chantiers");
        return static_cast<int>(platform::kIdOk);
    });
    COptionDialog d;
    ASSERT_TRUE(d.Create());
    d.Values().options.m_bBrouillon = 0;
    d.OnCommand(platform::MakeCommand(3898, platform::kNotifyClicked), nullptr);
    EXPECT_TRUE(Press(d, platform::kIdCancel));
    EXPECT_EQ(app.options.m_bBrouillon, 1);
    EXPECT_EQ(StoredOrMissing(".\\Initialisation\\Affichage\\Brouillon"), "1");
    EXPECT_EQ(app.folderWrites, 0);
}

TEST_F(OptionDialogTest, GraphicsModuleIsStoredCutAtOnce) {
    COptionDialog::SetFileChooser(
        [](const std::string&, const std::string&, const std::string&) { return "/opt/gs/gs_22.5_16.txv"; });
    COptionDialog d;
    ASSERT_TRUE(d.Create());
    d.OnCommand(platform::MakeCommand(32899, platform::kNotifyClicked), nullptr);
    // Checked while the dialog is still open, because this choice does not wait for OK. The folder
    // and the part from the first underscore up to the extension are dropped, so "gs_22.5_16.txv"
    // becomes "gs.txv".
    EXPECT_EQ(app.gsModules, std::vector<std::string>{"gs.txv"});
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], GetString(33369));
    EXPECT_EQ(TextOf(d, 58714), "DLL système graphique : gs.txv");
    EXPECT_TRUE(Press(d, platform::kIdCancel));
    // Annuler neither takes the stored name back nor sends another one.
    EXPECT_EQ(app.gsModules.size(), 1u);
}

TEST_F(OptionDialogTest, ModifierCursorsFollowTheIconSize) {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    EXPECT_EQ(frame.ModifierCursor(0).pixmap().size(), QSize(48, 48));
    // The hot spot is the centre in whole pixels: 48 / 2 = 24 here, and 115 by 95 gives 57, 47 for
    // the second cursor.
    EXPECT_EQ(frame.ModifierCursor(0).hotSpot(), QPoint(24, 24));
    EXPECT_EQ(frame.ModifierCursor(1).pixmap().size(), QSize(115, 95));
    EXPECT_EQ(frame.ModifierCursor(1).hotSpot(), QPoint(57, 47));
    // The modifiers must match exactly. Ctrl with Shift gives the first cursor and Ctrl with Alt
    // the second, while Ctrl alone or all three keys together give none.
    EXPECT_EQ(frame.ModifierCursorFor(Qt::ControlModifier | Qt::ShiftModifier), &frame.ModifierCursor(0));
    EXPECT_EQ(frame.ModifierCursorFor(Qt::ControlModifier | Qt::AltModifier), &frame.ModifierCursor(1));
    EXPECT_EQ(frame.ModifierCursorFor(Qt::ControlModifier), nullptr);
    EXPECT_EQ(frame.ModifierCursorFor(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier), nullptr);

    // Counts the requests and passes them on to the real frame, so the test sees both that OK
    // asked once and that the cursors changed.
    struct Cursors : XOptionFrame {
        explicit Cursors(CMainFrame& f) : frame(f) {}
        void CreateModifierCursors() override {
            ++made;
            frame.CreateModifierCursors();
        }
        CMainFrame& frame;
        int made = 0;
    } cursors(frame);
    COptionDialog d(&cursors);
    ASSERT_TRUE(d.Create());
    // Only the icon size is edited, from the 48 the cursors started with to 64, and that alone
    // must have them made again.
    d.Values().options.m_wPaletteTailleIcone = 64;
    EXPECT_TRUE(Press(d, platform::kIdOk));
    EXPECT_EQ(cursors.made, 1);
    EXPECT_EQ(frame.ModifierCursor(0).pixmap().size(), QSize(64, 64));
}

// The hints the document's views get.
struct HintView : XDocumentView {
    // Only the hint numbers are kept, in the order they arrive; the pointers are ignored.
    void OnUpdate(const void*, int hint, const void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

TEST_F(OptionDialogTest, WithADocumentOkSendsItsHintsInOrder) {
    CKestDoc doc;
    HintView view;
    doc.AddView(&view);
    app.currentDoc = &doc;
    {
        COptionDialog d;
        ASSERT_TRUE(d.Create());
        for (std::uint32_t shown : {57773u, 56976u, 24506u})
            EXPECT_NE(TextOf(d, shown), "<absent>") << shown;
        EXPECT_FALSE(d.ItemOf(Row(57773))->isDisabled());
        // Too small a chord distance, entered together with a valid background change. The refused
        // OK must not send a hint for the valid part.
        d.Values().options.m_dDistanceCorde = 0.0005;
        d.Values().options.m_wFond = 1;
        EXPECT_FALSE(Press(d, platform::kIdOk));
        EXPECT_TRUE(view.hints.empty());
        // The same dialog goes on after the refusal. The background edit is still pending in its
        // values, so this OK applies it along with the palette change and all three hints go out.
        d.Values().options.m_dDistanceCorde = 0.05;
        d.Values().options.m_bPaletteAvecTexte = 1;
        EXPECT_TRUE(Press(d, platform::kIdOk));
        EXPECT_EQ(view.hints, (std::vector<int>{41, 42, 43}));
    }
    // An unchanged OK sends only the last.
    view.hints.clear();
    COptionDialog d;
    ASSERT_TRUE(d.Create());
    EXPECT_TRUE(Press(d, platform::kIdOk));
    EXPECT_EQ(view.hints, std::vector<int>{43});
    // The view is destroyed before the document, so it has to be taken off the document's list
    // first.
    doc.RemoveView(&view);
    // The application object belongs to the fixture and outlives this local document, so its
    // pointer must not be left behind.
    app.currentDoc = nullptr;
}

TEST_F(OptionDialogTest, DocumentFontsAreChosenAndStored) {
    CKestDoc doc;
    app.currentDoc = &doc;
    // A copy to compare with at the end: choosing one font must leave the document's other font
    // alone.
    const XLogicalFont tooltips = doc.m_lfTooltips;
    bool answer = false;
    // The chooser changes the font even when it answers false. The dialog must therefore go by the
    // answer and not by whether the font differs.
    SetFontChooser([&answer](QFont& font, QWidget*) {
        font = QFont("DejaVu Serif");
        font.setPixelSize(30);
        return answer;
    });
    COptionDialog d;
    ASSERT_TRUE(d.Create());
    d.OnCommand(platform::MakeCommand(2631, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(StoredOrMissing(".\\Initialisation\\police\\lfFaceName"), "<missing>");
    answer = true;
    d.OnCommand(platform::MakeCommand(2631, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(doc.m_lfVisees.lfFaceName, "DejaVu Serif");
    // A negative height follows the LOGFONT convention, where it means character height in pixels,
    // so 30 pixels become -30.
    EXPECT_EQ(doc.m_lfVisees.lfHeight, -30);
    XLogicalFont stored;
    ReadKeyPolice(stored);
    EXPECT_EQ(stored.lfFaceName, "DejaVu Serif");
    EXPECT_EQ(stored.lfHeight, -30);
    EXPECT_EQ(doc.m_lfTooltips, tooltips);
    // The chooser refers to the local answer, and the fixture's destructor does not reset it, so
    // it has to be cleared here.
    SetFontChooser({});
    app.currentDoc = nullptr;
}

TEST_F(OptionDialogTest, LargeFontBackupFolderIsCheckedButStored) {
    SetLargeFontLayout(true);
    const std::string existing = store.Root().string() + "/";
    // The first folder exists and passes silently; the second is missing and brings one message.
    // OK goes through in both cases.
    for (const auto& [folder, warned] :
         {std::pair{existing, false}, std::pair{existing + "absent\\", true}}) {
        app.messages.clear();
        COptionDialog d;
        ASSERT_TRUE(d.Create());
        d.Values().options.m_strBackupChemin = folder;
        EXPECT_TRUE(Press(d, platform::kIdOk)) << folder;
        EXPECT_EQ(app.messages.size(), warned ? 1u : 0u) << folder;
        if (warned && !app.messages.empty()) EXPECT_EQ(app.messages[0], GetString(25169));
        // The path is stored exactly as entered, with its trailing slash or backslash.
        EXPECT_EQ(StoredOrMissing(".\\Initialisation\\Backup\\Chemin"), folder);
    }
}

// A drawing view, as far as the frame's cursors care.
struct DrawingView : QWidget, XCadView {};

TEST_F(OptionDialogTest, CtrlShiftOverADrawingViewShowsTheFirstCursor) {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    DrawingView view;
    QWidget other;
    for (QWidget* w : {static_cast<QWidget*>(&view), &other}) {
        // The two widgets are 200 wide and start at 0 and 300, so they don't overlap and a screen
        // point belongs to one of them at most.
        w->setGeometry(w == &view ? 0 : 300, 0, 200, 200);
        w->show();
    }
    // The events of a real keyboard: a modifier key's own event carries the
    // state before it.
    const auto key = [](QWidget& target, QEvent::Type type, int code, Qt::KeyboardModifiers before) {
        QKeyEvent event(type, code, before);
        QApplication::sendEvent(&target, &event);
    };
    QCursor::setPos(view.mapToGlobal(QPoint(100, 100)));
    // The cursor depends on the widget under the pointer. Without this check, a pointer that
    // landed elsewhere would make the "no cursor" results below meaningless.
    ASSERT_EQ(QApplication::widgetAt(QCursor::pos()), &view);
    key(view, QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The event reports Ctrl alone, since Shift is only now going down. The frame has to add the
    // pressed key itself to arrive at Ctrl with Shift.
    key(view, QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->pixmap().width(), 48);
    // On release the event still reports both keys, so the released one has to be taken away,
    // which leaves Ctrl alone and no cursor.
    key(view, QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    key(view, QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->pixmap().size(), QSize(115, 95));
    // Here it is Ctrl that goes, and Alt alone has no cursor either.
    key(view, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QCursor::setPos(other.mapToGlobal(QPoint(100, 100)));
    // The same combination that worked over the drawing view must do nothing over a plain widget.
    key(other, QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

// "Projections par région" shows the regions word bit by bit, as it is
// stored (France alone on a fresh profile).
TEST_F(OptionDialogTest, TheRegionBoxesShowTheRegionsWordAsItIs) {
    const std::uint32_t boxes[] = {57830, 57831, 57832, 25205, 26150};
    struct Case {
        const char* stored; // null: a fresh profile
        const char* shown;  // the five boxes, 'O' for "Oui"
    };
    // The boxes are listed from bit 0 to bit 4. 17 is 16 + 1, so the first and last show Oui; 10
    // is 8 + 2, so the second and fourth do. The fresh case has to come first, because the later
    // ones leave the key in the store.
    for (const Case& c : {Case{nullptr, "ONNNN"}, Case{"17", "ONNNO"}, Case{"16", "NNNNO"},
                          Case{"10", "NONON"}, Case{"31", "OOOOO"}}) {
        SCOPED_TRACE(c.stored ? c.stored : "fresh");
        if (c.stored) WriteKeyString(".\\GPS\\Regions", c.stored);
        // The fixture read the options before this case's value was stored, so they are read
        // again.
        ReadKeyOptions(app.options);
        COptionDialog d;
        ASSERT_TRUE(d.Create());
        std::string shown;
        for (std::uint32_t box : boxes) {
            const std::string text = TextOf(d, box);
            EXPECT_NE(text.find(GetString(box)), std::string::npos) << text;
            // A row that ends in neither answer gives '?', which matches no expected string and so
            // fails the comparison.
            shown += text.ends_with(": Oui") ? 'O' : text.ends_with(": Non") ? 'N' : '?';
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(Press(d, platform::kIdOk));
        // Kept as it was, every bit.
        EXPECT_EQ(StoredOrMissing(".\\GPS\\Regions"), c.stored ? c.stored : "1");
    }
}
