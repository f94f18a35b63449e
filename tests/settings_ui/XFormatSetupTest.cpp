// The format manager: saving the edited definition in its written-back form
// by the first kind that takes it, keeping the user on a definition no kind
// takes, the protected names, delete and create, and the previews.
#include "settings/ui/XFormatSetup.h"

#include "platform/gui/Beep.h"
#include "platform/gui/EditControl.h"
#include "settings/XFormatStore.h"
#include "tests/settings/FormatStoreFixture.h"
#include "tests/ui/UiTestApp.h"

#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Works the dialog through its control ids: 150 is the definition edit, 151 the list of names, 22
// creates, 23 deletes and 20 closes. A choice in the list goes through the dialog's own change
// handling, so it can save the edited text, or be refused, before the helper returns.
class FormatSetup : public kst::test::FormatStoreFixture {
protected:
    static QListWidget* List(XFormatSetup& d) { return qobject_cast<QListWidget*>(d.GetDlgItem(151)); }
    static platform::EditControl* Edit(XFormatSetup& d, int id) {
        return qobject_cast<platform::EditControl*>(d.GetDlgItem(id));
    }
    // Chooses a name in the list as a click of the user does.
    static void Choose(XFormatSetup& d, const QString& name) {
        const auto found = List(d)->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        List(d)->setCurrentItem(found.front());
    }
    // Types a definition into the edit as the user does.
    static void Type(XFormatSetup& d, const QString& text) {
        platform::EditControl* edit = Edit(d, 150);
        // The edit can take the focus only in an active window, which is why the tests call
        // ShowActive first. Selecting all makes the first key replace the old definition instead
        // of adding to it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // A missing format gives a marker text, so a deleted key can be told from one stored with an
    // empty definition.
    static std::string Stored(const std::string& name) {
        std::string definition;
        return GetFormatDefinition(name, definition) ? definition : std::string("<absent>");
    }
};

TEST_F(FormatSetup, OpensOnStandardNombreWithTheListCutTo19Characters) {
    WriteFormat("UnNomDeFormatTresLong", "0.0"); // 21 characters: the store does not load it
    WriteFormat("Nom19caracteres1234", "0.00");
    XFormatSetup d;
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(List(d)->count(), static_cast<int>(GetFormatCount()));
    EXPECT_EQ(List(d)->currentItem()->text(), "StandardNombre");
    EXPECT_EQ(Edit(d, 150)->text(), "0,00");
    EXPECT_EQ(FormatListNames().size(), GetFormatCount());
    for (const std::string& name : FormatListNames())
        EXPECT_LE(name.size(), 19u);
    Choose(d, "Nom19caracteres1234");
    EXPECT_EQ(Edit(d, 150)->text(), "0.00");
}

TEST_F(FormatSetup, DeleteIsRefusedForTheProtectedNamesOnly) {
    // The capitalised entry goes first so that the list shows the lower-case spelling, which
    // Choose needs for its exact match.
    DeleteFormat("Financier");
    WriteFormat("financier", "F 0,00"); // names compare without case
    XFormatSetup d;
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    const std::pair<const char*, bool> cases[] = {
        {"StandardNombre", false},
        {"StandardDate", false},
        {"StandardHeure", false},
        {"Comptable", false},
        {"financier", false},
        {"Coordonnees", true},
        {"HP", true},
    };
    for (const auto& [name, enabled] : cases) {
        Choose(d, name);
        EXPECT_EQ(d.GetDlgItem(23)->isEnabled(), enabled) << name;
    }
}

TEST_F(FormatSetup, ChoosingAnotherFormatSavesTheNormalForm) {
    XFormatSetup d;
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    Choose(d, "Coordonnees");
    Type(d, "# #0.0");
    EXPECT_TRUE(d.IsModified());
    // Leaving the row is what saves: the pending text goes to Coordonnees, the name being left,
    // and not to HP. The typed "# #0.0" comes back from the store as "# ##0.0".
    Choose(d, "HP");
    EXPECT_EQ(Stored("Coordonnees"), "# ##0.0");
    EXPECT_FALSE(d.IsModified());
    EXPECT_EQ(List(d)->currentItem()->text(), "HP");
}

TEST_F(FormatSetup, ADefinitionNoKindTakesKeepsTheSelectionAndTheFocus) {
    XFormatSetup d;
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    Choose(d, "Coordonnees");
    Type(d, "[Orange]0");
    const int beeps = platform::BeepCount();
    Choose(d, "HP");
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    // By the time Choose returns, the refused move has been undone. The row on show and the name
    // the dialog holds are both checked, since putting back just one would leave them apart.
    EXPECT_EQ(List(d)->currentItem()->text(), "Coordonnees");
    EXPECT_EQ(d.SelectedName(), "Coordonnees");
    EXPECT_TRUE(Edit(d, 150)->hasFocus());
    EXPECT_EQ(Stored("Coordonnees"), "# ##0.000;[Rouge]-# ##0.000;[Bleu]# ##0.000");
    // Creating is refused the same way, without opening the assistant.
    bool asked = false;
    // The assignment both records the call and returns true, so an assistant that did open would
    // count as accepted.
    d.SetAssistantRunner([&](QWidget*, std::string&, std::string&) { return asked = true; });
    kst::test::PressButton(d, 22);
    EXPECT_FALSE(asked);
    EXPECT_EQ(platform::BeepCount(), beeps + 2);
}

TEST_F(FormatSetup, DefinitionsWithoutAWrittenBackFormAreSavedAsTypedOrNotAtAll) {
    struct Case {
        const char* typed;
        const char* stored; // null: refused, the old definition stays
    };
    const Case cases[] = {
        {"STANDARD", "STANDARD"},
        // Sexagesimal numbers are kept as typed: the date kind would take
        // "hh:mm:ss" and write it back as "HH:mm:".
        {"hh:mm:ss", "hh:mm:ss"},
        {"dd mm ss", "dd mm ss"},
        {"jj/mm/aaaa", "jj/mm/aaaa"},
        // An angle format has no written-back form.
        {"ggg.gg", nullptr},
    };
    // The entry is reset to "0" and a new dialog opened for each case, so no state carries over.
    // After the refusal of "ggg.gg" the store must still hold that "0".
    for (const Case& c : cases) {
        WriteFormat("Essai", "0");
        XFormatSetup d;
        ASSERT_TRUE(d.Create());
        kst::test::ShowActive(d);
        Choose(d, "Essai");
        Type(d, c.typed);
        EXPECT_EQ(d.SaveCurrent(), c.stored != nullptr) << c.typed;
        EXPECT_EQ(Stored("Essai"), c.stored ? c.stored : "0") << c.typed;
        d.m_strDefinition = "0"; // nothing pending when the dialog goes
    }
}

TEST_F(FormatSetup, ClosingTheDialogSavesAPendingChange) {
    {
        XFormatSetup d;
        ASSERT_TRUE(d.Create());
        kst::test::ShowActive(d);
        Choose(d, "HP");
        Type(d, "0.0");
        // The button ends the dialog with the cancel code, yet the typed text is kept: closing
        // does not discard an edit here.
        EXPECT_EQ(kst::test::PressButton(d, 20), platform::kIdCancel);
    }
    EXPECT_EQ(Stored("HP"), "0.0");
}

TEST_F(FormatSetup, DeleteRemovesTheKeyWithoutAskingAndSelectsStandardNombre) {
    XFormatSetup d;
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    Choose(d, "HP");
    kst::test::PressButton(d, 23);
    EXPECT_EQ(Stored("HP"), "<absent>");
    EXPECT_TRUE(List(d)->findItems("HP", Qt::MatchExactly).isEmpty());
    // Removing the current row needs a new selection, and the list, the held name and the edit
    // must move to it together. HP's text left in the edit would show a definition that is not
    // StandardNombre's.
    EXPECT_EQ(List(d)->currentItem()->text(), "StandardNombre");
    EXPECT_EQ(d.SelectedName(), "StandardNombre");
    EXPECT_EQ(Edit(d, 150)->text(), "0,00");
}

TEST_F(FormatSetup, CreateWritesTheAssistantsFormatAndSelectsIt) {
    XFormatSetup d;
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    // Starts non-empty, so that an empty value afterwards proves both that the assistant ran and
    // that it was given two empty strings.
    std::string given = "x";
    d.SetAssistantRunner([&](QWidget*, std::string& name, std::string& definition) {
        given = name + definition;
        name = "Metres";
        definition = "0.00\" m\"";
        return true;
    });
    kst::test::PressButton(d, 22);
    EXPECT_EQ(given, ""); // the assistant starts from nothing
    EXPECT_EQ(Stored("Metres"), "0.00\" m\"");
    EXPECT_EQ(List(d)->currentItem()->text(), "Metres");
    EXPECT_EQ(Edit(d, 150)->text(), "0.00\" m\"");
    EXPECT_TRUE(d.GetDlgItem(23)->isEnabled());
    // Cancel, or an empty answer, writes nothing.
    const size_t count = GetFormatCount();
    // Accepted with a name but no definition: returning true is not enough for a format to be
    // written.
    d.SetAssistantRunner([](QWidget*, std::string& name, std::string&) {
        name = "Vide";
        return true;
    });
    kst::test::PressButton(d, 22);
    EXPECT_EQ(GetFormatCount(), count);
}

TEST_F(FormatSetup, PreviewsDrawTheSamplesOnWhiteWithTheEditedDefinition) {
    XFormatSetup d;
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    Choose(d, "Comptable");
    // Draws one preview into an image of its own and counts the pixels. The ground is filled blue
    // first, and blue left unpainted counts as other, so more than 1000 white pixels out of 120 x
    // 20 = 2400 can come only from OnDrawItem painting the ground.
    auto inkOf = [&](unsigned id) {
        QImage image(120, 20, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QPainter dc(&image);
        // A painter on an image starts with the application's font, not the dialog's.
        dc.setFont(d.font());
        d.OnDrawItem(id, dc, image.rect());
        dc.end();
        int white = 0, black = 0, other = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (p == qRgb(255, 255, 255))
                    ++white;
                else if (qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100)
                    ++black;
                else
                    ++other;
            }
        return std::tuple{white, black, other};
    };
    for (unsigned id : {155u, 156u, 157u, 159u}) {
        const auto [white, black, other] = inkOf(id);
        EXPECT_GT(white, 1000) << id;
        EXPECT_GT(black + other, 10) << id; // some text drawn on the white
    }
    // Saving does not create missing folders, so the path is made first.
    QDir(KST_TEST_OUTPUT).mkpath("screenshots");
    EXPECT_TRUE(
        d.grab().save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath("format-setup-5120.png")));
}

} // namespace
