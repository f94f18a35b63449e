// The GNSS receiver parameters with their profiles, provider lists and the
// caster's source table; the GNSS projection preferences with their grids and
// antenna constant; the measurement display, GNSS filter and measure box.
#include "frame/CMainFrame.h"
#include "frame/options/COptionDialog.h"
#include "frame/options/CParametreGPSDialog.h"
#include "frame/options/CPreferencesGPSDialog.h"
#include "frame/options/MeasureOptionDialogs.h"

#include "document/CKestDoc.h"
#include "fieldwork/GnssPreferencesDialog.h"
#include "frame/options/GnssOptionDialogs.h"
#include "geodesy/GeodesyServices.h"
#include "geodesy/ui/CProjectionDialog.h"
#include "instruments/GPSSection.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/ui/CLookupStringArrayDialog.h"
#include "instruments/ui/LinkDialogs.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/InstrumentSections.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/CasterPeers.h"
#include "ui/controls/CPictureEx.h"
#include "ui/fields/XPicture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using D = CParametreGPSDialog;
using P = CPreferencesGPSDialog;

// The program folder, the settings and the message boxes of one test.
class GnssDialogTest : public ::testing::Test {
protected:
    // The members store, program and app are built before this body runs, so the folder and the
    // options already exist. The earlier value of the variable is copied into a string because
    // setenv may invalidate the pointer getenv gave. The options are read last, once the data
    // folder points to the temporary one.
    GnssDialogTest() {
        const char* before = std::getenv("KESTRANE_DATA_DIR");
        if (before) m_previous = before;
        m_hadPrevious = before != nullptr;
        setenv("KESTRANE_DATA_DIR", program.Path().c_str(), 1);
        fs::create_directories(program.Path() / "etc");
        ReadKeyOptions(app.options);
    }
    // Both hooks are static and outlive the test, while the lambdas put in them capture its
    // locals, so they are emptied here. The environment is put back in the body, before the
    // members, and with them the temporary folder, are destroyed.
    ~GnssDialogTest() override {
        GModalDialog::SetResponder({});
        CParametreGPSDialog::SetReachability({});
        if (m_hadPrevious)
            setenv("KESTRANE_DATA_DIR", m_previous.c_str(), 1);
        else
            unsetenv("KESTRANE_DATA_DIR");
    }
    // Binary mode writes the bytes as given, which matters for the lists below with their \r\n
    // line ends and Latin-1 letters.
    void WriteProgramFile(const std::string& name, const std::string& bytes) {
        std::ofstream(program.Path() / name, std::ios::binary) << bytes;
    }
    static std::string Text(platform::Dialog& d, int id) {
        if (auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(id))) return edit->text().toStdString();
        if (auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(id)))
            return combo->currentText().toStdString();
        if (auto* label = qobject_cast<QLabel*>(d.GetDlgItem(id))) return label->text().toStdString();
        return "<none>";
    }
    // Typed: a number's edit takes the text through its mask.
    static void SetText(GDialog& d, int id, const std::string& text) {
        // A field with a picture gets the text through that mask, as if typed; any other control
        // gets it directly. An id that matches nothing is passed over in silence, so the test
        // notices it only by the values it reads afterwards.
        if (GEntryField* field = d.FindField(static_cast<unsigned>(id)); field && field->m_pPicture)
            field->m_pPicture->SetRawText(text, 0);
        else if (QWidget* edit = d.GetDlgItem(id))
            platform::SetControlText(edit, QString::fromStdString(text));
    }
    // Gives the lines in display order for a combo or a list, and an empty vector for another
    // control.
    static std::vector<std::string> Lines(platform::Dialog& d, int id) {
        std::vector<std::string> lines;
        if (auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(id)))
            for (int i = 0; i < combo->count(); ++i)
                lines.push_back(combo->itemText(i).toStdString());
        if (auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(id)))
            for (int i = 0; i < list->count(); ++i)
                lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }
    // The text must match a line exactly, accents and case included. A failed assertion leaves
    // only this helper, and the test goes on after the call.
    static void Choose(GModalDialog& d, int id, const std::string& text) {
        auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(id));
        ASSERT_TRUE(combo);
        const int line = combo->findText(QString::fromStdString(text), Qt::MatchExactly);
        ASSERT_GE(line, 0) << text;
        combo->setCurrentIndex(line);
        // The dialog is told of the choice by hand, so its reaction runs even when the chosen line
        // was already the current one.
        d.SelChange(id);
    }
    // Sets the state and sends no command. A dialog that reacts to the click itself needs a Press
    // after it, as in the measure box test.
    static void Check(platform::Dialog& d, int id, bool on) {
        auto* box = qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
        ASSERT_TRUE(box) << id;
        box->setChecked(on);
    }
    // Reads the raw text of a setting. The default "<missing>" separates a key that was not
    // written from one written empty.
    static std::string Stored(const std::string& key) {
        std::string value;
        ReadKeyString(key, value, 1024, "<missing>");
        return value;
    }

    // These three are built in this order and destroyed in reverse, all around the body of the
    // test. The constructor relies on that when it uses program and app.
    kst::test::IsolatedUserFolders store;
    kst::test::TempDir program;
    FakeAppServices app;

private:
    std::string m_previous;
    // Kept apart from the text, because a variable that was set but empty has to be restored as
    // empty and not removed.
    bool m_hadPrevious = false;
};

// --- Provider lists ---

using GnssParametersTest = GnssDialogTest;

// The provider dialog answered with its line chosen (none: OK unchosen),
// the mount-point box as given.
GModalDialog::Responder ChooseProvider(const std::string& name, bool updateMountPoint = true,
                                       std::vector<std::string>* shown = nullptr) {
    // Everything is captured by value, so the responder can outlive this call; only the vector
    // behind shown has to last as long as the responder. Any other dialog that opens is answered
    // with 2, the result of Annuler.
    return [=](GModalDialog& d) {
        if (d.TemplateId() != static_cast<int>(CConfigurationGSMDialog::kTemplate)) return 2;
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CConfigurationGSMDialog::kList));
        if (!list) return 2;
        if (shown)
            for (int i = 0; i < list->count(); ++i)
                shown->push_back(list->item(i)->text().toStdString());
        // A name that is not in the list, the empty one included, leaves the list as it opened.
        // That is how the test case with nothing chosen is made.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().toStdString() == name) list->setCurrentRow(i);
        if (auto* box =
                qobject_cast<QAbstractButton*>(d.GetDlgItem(CConfigurationGSMDialog::kUpdateMountPoint)))
            box->setChecked(updateMountPoint);
        // Presses OK for real and returns what the dialog made of it, which is not necessarily 1:
        // without a chosen line, OK counts as Annuler.
        d.Press(1);
        return d.Result();
    };
}

// The file has three entries but the list shows two. C2 has nothing after its host, where C1 still
// has a port, so C2 is dropped. C1 has a port but no mount point, so it fills the address and the
// port and leaves the third edit as it was.
TEST_F(GnssParametersTest, CasterListFillsAddressPortAndAMountPointWhenItHasOne) {
    WriteProgramFile("Caster.cfg", "C1;caster.example;2101;\r\nC2;host;\r\nC3;c3.example;2102;MNT3;rest\r\n");
    struct Case {
        const char* chosen;
        bool update;
        const char* address;
        const char* port;
        const char* mount;
    };
    const Case cases[] = {
        {"C1", true, "caster.example", "2101", "VRS30"}, // empty mount point: the edit keeps its text
        {"C3", true, "c3.example", "2102", "MNT3"},
        {"C3", false, "c3.example", "2102", "VRS30"}, // unticked: the mount point is left alone
        {"", true, "", "2101", "VRS30"},              // OK with nothing chosen: Annuler
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // A new dialog for each case, so that the edits start again from port 2101 and mount point
        // VRS30 and a value left by the case before cannot pass for a result.
        D d;
        ASSERT_TRUE(d.Create());
        std::vector<std::string> shown;
        GModalDialog::SetResponder(ChooseProvider(c.chosen, c.update, &shown));
        d.Press(D::kCasterList);
        EXPECT_EQ(shown, (std::vector<std::string>{"C1", "C3"}));
        EXPECT_EQ(Text(d, D::kCasterAddress), c.address);
        EXPECT_EQ(Text(d, D::kCasterPort), c.port);
        EXPECT_EQ(Text(d, D::kMountPoint), c.mount);
    }
}

TEST_F(GnssParametersTest, GsmEntryFillsTheAccessPointItsUserAndPassword) {
    // The file is in Latin-1, where é is the single byte E9, while the dialog shows and returns
    // UTF-8. The letters after each escape are no hexadecimal digits, so the escapes end where
    // they should.
    WriteProgramFile("GSM.cfg", "Op\xe9rateur;apn.exemple;invit\xe9;secret;\r\n");
    D d;
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.GetDlgItem(D::kAccessPassword)->property("echoMode").toInt(), int(QLineEdit::Password));
    EXPECT_EQ(d.GetDlgItem(D::kPin)->property("echoMode").toInt(), int(QLineEdit::Password));
    GModalDialog::SetResponder(ChooseProvider("Opérateur"));
    d.Press(D::kProvider);
    EXPECT_EQ(Text(d, D::kAccessPoint), "apn.exemple");
    EXPECT_EQ(Text(d, D::kAccessLogin), "invité");
    EXPECT_EQ(Text(d, D::kAccessPassword), "secret");
    // OK takes the edits into the record, and the secret is stored sealed.
    d.Press(1);
    EXPECT_EQ(d.Result(), 1);
    // Reading the record back through ReadKeyGPS returns the plain password, while the raw setting
    // checked below does not hold it in that form.
    CGPSParam stored;
    ReadKeyGPS(stored);
    EXPECT_EQ(stored.AccessPoint, "apn.exemple");
    EXPECT_EQ(stored.AccessPointPassword, "secret");
    EXPECT_NE(Stored(".\\Initialisation\\GPS\\PASSWORDPTACCES"), "secret");
}

// Neither GSM.cfg nor Caster.cfg is written here, so both buttons find no file. The responder
// counts every modal dialog, and the count must stay at 0.
TEST_F(GnssParametersTest, MissingListOpensNothing) {
    D d;
    ASSERT_TRUE(d.Create());
    int opened = 0;
    GModalDialog::SetResponder([&](GModalDialog&) {
        ++opened;
        return 2;
    });
    d.Press(D::kProvider);
    d.Press(D::kCasterList);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Text(d, D::kAccessPoint), "");
}

// --- Profiles ---

TEST_F(GnssParametersTest, SavingOverwritesByNameAndDefaultIsNeverListed) {
    // The default profile goes by a name taken from the text table, so the test reads it from
    // there instead of spelling it out.
    const std::string defaultName = GetString(57837);
    {
        D d;
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(Lines(d, D::kProfile), (std::vector<std::string>{defaultName}));
        // The name is typed into the edit part of the combo; saving takes the profile name from
        // there and not from a chosen line.
        d.ProfileCombo()->setEditText("Chantier");
        SetText(d, D::kElevation, "12.50");
        d.Press(D::kSaveProfile);
        // Second save under the same name: the mask of 12.50 becomes 15.00 and the list still
        // holds one line for Chantier.
        SetText(d, D::kElevation, "15.00");
        d.Press(D::kSaveProfile);
        EXPECT_EQ(Lines(d, D::kProfile), (std::vector<std::string>{defaultName, "Chantier"}));
        // Saving under the default name does write a profile to the file, but adds no second line
        // to the combo, which already starts with that name.
        d.ProfileCombo()->setEditText(QString::fromStdString(defaultName));
        d.Press(D::kSaveProfile);
        EXPECT_EQ(Lines(d, D::kProfile), (std::vector<std::string>{defaultName, "Chantier"}));
        // Annuler drops the edits and still leaves the profiles in the file, since the save button
        // wrote them at once. Two profiles are read back, in the order they were first saved.
        d.Press(2);
    }
    std::vector<CGPSParam> profiles;
    ASSERT_TRUE(LoadGpsProfiles(profiles));
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0].ProfileName, "Chantier");
    EXPECT_DOUBLE_EQ(profiles[0].ElevationMask, 15.0);
    EXPECT_EQ(profiles[1].ProfileName, defaultName);
    // Annuler stored no record; the next opening lists "Défaut" once, and
    // choosing it now takes the stored profile of that name.
    EXPECT_EQ(Stored(".\\Initialisation\\GPS\\elevation"), "<missing>");
    D again;
    ASSERT_TRUE(again.Create());
    EXPECT_EQ(Lines(again, D::kProfile), (std::vector<std::string>{defaultName, "Chantier"}));
    Choose(again, D::kProfile, "Chantier");
    EXPECT_EQ(Text(again, D::kElevation), "15.00");
    // No beep in the whole run, because each name chosen or saved here was accepted.
    EXPECT_EQ(app.beeps, 0);
}

// Three refusals and one success, told apart by the number of beeps. The file holds only A with a
// mask of 20, so the default line is shown without a stored profile behind it.
TEST_F(GnssParametersTest, DeletingDefaultOrChoosingAnUnstoredLineOnlyBeeps) {
    const std::string defaultName = GetString(57837);
    {
        std::vector<CGPSParam> profiles(1);
        profiles[0].ProfileName = "A";
        profiles[0].ElevationMask = 20;
        ASSERT_TRUE(SaveGpsProfiles(profiles));
    }
    D d;
    ASSERT_TRUE(d.Create());
    const std::string elevation = Text(d, D::kElevation);
    // Nothing is stored under this name: one beep, and the elevation edit keeps what it had.
    Choose(d, D::kProfile, defaultName);
    EXPECT_EQ(app.beeps, 1);
    EXPECT_EQ(Text(d, D::kElevation), elevation);
    d.Press(D::kDeleteProfile);
    EXPECT_EQ(app.beeps, 2);
    // A typed name that no profile has is refused as well, and the profile A stays in memory.
    d.ProfileCombo()->setEditText("Inconnu");
    d.Press(D::kDeleteProfile);
    EXPECT_EQ(app.beeps, 3);
    EXPECT_EQ(d.Profiles().size(), 1u);
    // A stored one goes from the list, and from the file at the next save.
    Choose(d, D::kProfile, "A");
    EXPECT_EQ(Text(d, D::kElevation), "20.00");
    d.Press(D::kDeleteProfile);
    EXPECT_EQ(app.beeps, 3);
    EXPECT_EQ(Lines(d, D::kProfile), (std::vector<std::string>{defaultName}));
    // The file still has its one profile after the deletion, although the combo no longer shows
    // it.
    std::vector<CGPSParam> file;
    ASSERT_TRUE(LoadGpsProfiles(file));
    EXPECT_EQ(file.size(), 1u);
}

TEST_F(GnssParametersTest, AFailedSaveSaysSoAndKeepsTheProfiles) {
    // A folder where the list file should be: it cannot be replaced.
    fs::create_directories(fs::path(GpsProfilesPath()));
    // The save fails when it comes to the file, after the profile has entered the list in memory.
    // The user gets one message with the name of the file, and the dialog still holds the profile.
    D d;
    ASSERT_TRUE(d.Create());
    d.ProfileCombo()->setEditText("P");
    d.Press(D::kSaveProfile);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find("GPSProfils.lst"), std::string::npos) << app.messages[0];
    EXPECT_EQ(d.Profiles().size(), 1u);
}

// The stored index 5 lies past the end of the list, whose last line is 99.9% with index 2. The
// dialog clamps it on opening, and OK then writes the clamped 2 over the 5.
TEST_F(GnssParametersTest, AmbiguityBeyondTheListShowsTheLastLineAndStoresIt) {
    WriteKeyString(".\\Initialisation\\GPS\\AMBIGUITE", "5");
    D d;
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(Text(d, D::kAmbiguity), "99.9%");
    EXPECT_EQ(Text(d, D::kMethod), "GPS");
    d.Press(1);
    EXPECT_EQ(Stored(".\\Initialisation\\GPS\\AMBIGUITE"), "2");
}

// --- Source table ---

TEST_F(GnssParametersTest, EmptyAddressOrNoNetworkSaysSoAndAsksNothing) {
    // The checks run in order: the address first, then the network. With no address the lookup
    // stops at its message and the reachability hook is not called, so asked stays 0.
    D d;
    ASSERT_TRUE(d.Create());
    int asked = 0;
    // This hook replaces the network check, so the result does not depend on the machine the test
    // runs on.
    CParametreGPSDialog::SetReachability([&](const std::string&, int) {
        ++asked;
        return false;
    });
    d.Press(D::kMountLookup);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], GetString(53138));
    EXPECT_EQ(asked, 0);
    SetText(d, D::kCasterAddress, "caster.example");
    SetText(d, D::kCasterPort, "2105");
    std::string host;
    int port = 0;
    // The second hook keeps what it is given, to show that the host and the port come from the
    // edits, with "2105" turned into the number 2105.
    CParametreGPSDialog::SetReachability([&](const std::string& h, int p) {
        host = h;
        port = p;
        return false;
    });
    d.Press(D::kMountLookup);
    ASSERT_EQ(app.messages.size(), 2u);
    EXPECT_EQ(app.messages[1], "Vous devez connecter votre tablette à internet pour pouvoir interroger la "
                               "table des points d'accès");
    EXPECT_EQ(host, "caster.example");
    EXPECT_EQ(port, 2105);
    // A failed lookup leaves the mount point as it was.
    EXPECT_EQ(Text(d, D::kMountPoint), "VRS30");
}

// Run in a network namespace of its own, where the loopback starts down
// (no network at all) and then carries str2str as the caster.
TEST_F(GnssParametersTest, SourceTableOfStr2strInItsOwnNetworkNamespace) {
    // The test runs in two processes. The outer one has no KST_IN_NETNS: it checks its tools,
    // starts this same program again inside a new namespace and judges it by its exit code. The
    // inner one finds the variable set and goes straight to the dialog below.
    if (!std::getenv("KST_IN_NETNS")) {
        if (!fs::exists("/usr/bin/unshare") || !fs::exists(kst::test::kCasterProgram))
            GTEST_SKIP() << "unshare or RTKLIB's str2str is missing";
        // A container or an unprivileged user may not make namespaces, or
        // lack the ip tool the namespaced run raises its loopback with.
        if (std::system("/usr/bin/unshare --net sh -c 'command -v ip' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no network namespace can be made here, or iproute2 is missing";
        // The link in /proc leads to the running test program, whatever name or folder it was
        // started from. The filter in the command limits the second run to this one test.
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const std::string command =
            "KST_IN_NETNS=1 /usr/bin/unshare --net " + self +
            " --gtest_filter=GnssParametersTest.SourceTableOfStr2strInItsOwnNetworkNamespace >/dev/null 2>&1";
        // system returns a wait status and not an exit code, so the test first checks that the
        // process ended normally and then takes the code out. Zero means that the inner run
        // passed.
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the namespaced run failed: " << command;
        // The outer process stops here; what follows needs the loopback of the new namespace.
        return;
    }
    D d;
    ASSERT_TRUE(d.Create());
    SetText(d, D::kCasterAddress, "127.0.0.1");
    SetText(d, D::kCasterPort, "2101");
    int lookups = 0;
    // Counts any modal dialog, to show that no table is offered while the caster cannot be
    // reached.
    GModalDialog::SetResponder([&](GModalDialog&) {
        ++lookups;
        return 2;
    });
    // The loopback is down: nothing answers, nothing is asked.
    d.Press(D::kMountLookup);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find("connecter votre tablette"), std::string::npos);
    EXPECT_EQ(lookups, 0);

    ASSERT_EQ(std::system("ip link set lo up"), 0);
    kst::test::RelayCaster caster;
    ASSERT_TRUE(caster.Ready());
    // The caster has a port of its own, which replaces the 2101 used while nothing was listening.
    SetText(d, D::kCasterPort, std::to_string(caster.Port()));
    std::vector<std::string> shown;
    // Plays the user in the table: notes each line, selects the one that starts with MOUNT1 and
    // confirms. A line carries more than the name, so the test compares its beginning only.
    GModalDialog::SetResponder([&](GModalDialog& lookup) {
        EXPECT_EQ(lookup.windowTitle().toStdString(), "CASTER Table source");
        auto* list = qobject_cast<QListWidget*>(lookup.GetDlgItem(CLookupStringArrayDialog::kListId));
        if (!list) return 2;
        for (int i = 0; i < list->count(); ++i) {
            shown.push_back(list->item(i)->text().toStdString());
            if (shown.back().rfind("MOUNT1", 0) == 0) list->setCurrentRow(i);
        }
        lookup.Press(1);
        return lookup.Result();
    });
    d.Press(D::kMountLookup);
    ASSERT_FALSE(shown.empty());
    // The table comes with \r\n line ends, and a \r left over would show at the end of a line.
    for (const std::string& line : shown)
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    // The edit receives the bare name of the mount point and not the whole line of the list.
    EXPECT_EQ(Text(d, D::kMountPoint), "MOUNT1");
}

// The first text holds two records, each shown as its name and its last field, while "rest" gives
// no line. OK without a chosen line ends with 2, and the caller's mount point keeps its text.
TEST_F(GnssParametersTest, LookupWithNoLineChosenIsAnnuler) {
    std::string mount = "kept";
    int index = -1;
    CLookupStringArrayDialog d({"STR;M1;x\r\nSTR;M2;y\r\n", "rest"}, "T", mount, index);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(Lines(d, CLookupStringArrayDialog::kListId),
              (std::vector<std::string>{"M1 — x", "M2 — y"}));
    d.Press(1);
    EXPECT_EQ(d.Result(), 2);
    EXPECT_EQ(mount, "kept");
}

// --- Projection preferences ---

class GnssPreferencesTest : public GnssDialogTest {
protected:
    // Prepares a grid folder and a table of three systems before each test. The files hold a
    // single letter, because the dialog lists grids by their name: .mnt goes to the shift grids,
    // .geo, .byn, .gtx and .tif to the geoid grids, and notes.txt to neither.
    GnssPreferencesTest() {
        WriteKeyString(".\\etc\\", (program.Path() / "etc").string());
        for (const char* name : {"ntf.mnt", "autre.mnt", "raf.geo", "geoide.byn", "egm96_15.gtx", "raf20.tif", "notes.txt"})
            std::ofstream(program.Path() / "etc" / name) << "x";
        CTableParametresProjection table;
        // The systems start as built-in ones and are cut down to three. Only their names, grids
        // and the flag for a free choice are changed.
        table.GenerateBuiltin(kRegionFrance);
        table.m_Systemes.resize(3);
        Name(table, 0, "Libre", "", "", false);
        Name(table, 1, "Grillé", "ntf.mnt", "raf.geo", false);
        Name(table, 2, "Grillé au choix", "autre.mnt", "geoide.byn", true);
        // With kModeStore this call writes the table to the configuration file in spite of its
        // name. It uses EXPECT because a fatal assertion returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(table.Load(GetGpsConfigFile(), CTableParametresProjection::kModeStore));
    }
    // Empty grid names mean that the system prescribes none. The last argument says whether the
    // user may replace the grids that it does name.
    static void Name(CTableParametresProjection& t, int i, const char* name, const char* shift,
                     const char* geoid, bool choice) {
        auto& s = t.m_Systemes[static_cast<std::size_t>(i)];
        s.m_strNom = name;
        s.m_strGrilleTransformation = shift;
        s.m_strGrilleGeoide = geoid;
        s.m_bEditable = choice;
    }
    static bool Enabled(platform::Dialog& d, int id) { return d.GetDlgItem(id)->isEnabled(); }
};

TEST_F(GnssPreferencesTest, SystemsLockTheirGridsUnlessTheyLeaveTheChoice) {
    // The working directory is compared after opening and again after OK, since listing the grid
    // folder must not leave the program in another directory.
    const fs::path before = fs::current_path();
    P d(nullptr, 0);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(fs::current_path(), before);
    const std::string none = GetString(52085);
    EXPECT_EQ(Lines(d, P::kSystems),
              (std::vector<std::string>{"Libre", "Grillé", "Grillé au choix", GetString(53388)}));
    // Both combos begin with the line for no grid. The shift grids come in alphabetical order, the
    // geoid grids grouped by extension.
    EXPECT_EQ(Lines(d, P::kShiftGrids), (std::vector<std::string>{none, "autre.mnt", "ntf.mnt"}));
    EXPECT_EQ(Lines(d, P::kGeoidGrids),
              (std::vector<std::string>{none, "raf.geo", "geoide.byn", "egm96_15.gtx", "raf20.tif"}));
    EXPECT_EQ(Text(d, P::kSystems), "") << "nothing stored, nothing selected";
    struct Case {
        const char* system;
        const char* shift;
        const char* geoid;
        bool enabled;
    };
    const Case cases[] = {
        {"Grillé", "ntf.mnt", "raf.geo", false},
        {"Libre", "ntf.mnt", "raf.geo", true},
        {"Grillé au choix", "autre.mnt", "geoide.byn", true},
    };
    // The cases share one dialog and their order counts. Libre names no grids, so it keeps ntf.mnt
    // and raf.geo from Grillé before it and only unlocks the combos; the third system brings its
    // own grids and leaves them open to change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        Choose(d, P::kSystems, c.system);
        EXPECT_EQ(Text(d, P::kShiftGrids), c.shift);
        EXPECT_EQ(Text(d, P::kGeoidGrids), c.geoid);
        EXPECT_EQ(Enabled(d, P::kShiftGrids), c.enabled);
        EXPECT_EQ(Enabled(d, P::kGeoidGrids), c.enabled);
    }
    // Going back to Libre keeps autre.mnt and geoide.byn from the last case. The shift grid is
    // then set to none, which is stored as an empty name and not as the text of that line, while
    // the geoid grid is stored as shown.
    Choose(d, P::kSystems, "Libre");
    Choose(d, P::kShiftGrids, none);
    d.Press(1);
    EXPECT_EQ(d.Result(), 1);
    std::string system, shift, geoid;
    ReadKeyGPSGrilles(system, shift, geoid);
    EXPECT_EQ(system, "Libre");
    EXPECT_EQ(shift, "");
    EXPECT_EQ(geoid, "geoide.byn");
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(GnssPreferencesTest, StoredSystemTakesItsGridsAndAnUnknownOneStoresNoName) {
    // The stored grids differ from those of Grillé on purpose. The system locks its grids, so on
    // opening its own ntf.mnt and raf.geo win over the stored pair.
    WriteKeyGPSGrilles("Grillé", "autre.mnt", "absent.geo");
    {
        P d(nullptr, 0);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(Text(d, P::kSystems), "Grillé");
        EXPECT_EQ(Text(d, P::kShiftGrids), "ntf.mnt");
        EXPECT_EQ(Text(d, P::kGeoidGrids), "raf.geo");
        EXPECT_FALSE(Enabled(d, P::kShiftGrids));
    }
    // A grid whose file is not in the folder is shown as missing, and its
    // name is kept: the surveyor may install it later.
    WriteKeyGPSGrilles("Disparu", "autre.mnt", "absent.geo");
    {
        // No system of the table is called Disparu, so none is selected and the stored grids are
        // taken as they are.
        P d(nullptr, 0);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(Text(d, P::kSystems), "");
        EXPECT_EQ(Text(d, P::kShiftGrids), "autre.mnt");
        EXPECT_EQ(Text(d, P::kGeoidGrids), "absent.geo (absente du dossier des grilles)");
        d.Press(1);
        std::string system, shift, geoid;
        ReadKeyGPSGrilles(system, shift, geoid);
        // An unknown system is not written back. The missing grid is stored without the remark
        // shown after its name, otherwise that remark would become part of the file name.
        EXPECT_EQ(system, "");
        EXPECT_EQ(shift, "autre.mnt");
        EXPECT_EQ(geoid, "absent.geo");
    }
    // A system naming a grid that was taken away says so too, and choosing
    // another system takes the mark away.
    fs::remove(program.Path() / "etc" / "raf.geo");
    WriteKeyGPSGrilles("Grillé", "", "");
    // Here the stored grid names are empty, so raf.geo can come only from the system, and its file
    // was just removed.
    P d(nullptr, 0);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(Text(d, P::kGeoidGrids), "raf.geo (absente du dossier des grilles)");
    Choose(d, P::kSystems, "Grillé au choix");
    EXPECT_EQ(Text(d, P::kGeoidGrids), "geoide.byn");
    // The marked line is gone from the list, not merely deselected, and raf.geo is no longer
    // offered because its file is missing.
    EXPECT_EQ(Lines(d, P::kGeoidGrids), (std::vector<std::string>{GetString(52085), "geoide.byn", "egm96_15.gtx", "raf20.tif"}));
}

// The last line of the systems is a command: choosing it opens the projection editor, and the
// dialog then has to find a real system to select. After Annuler that is the first one, after OK
// the last one.
TEST_F(GnssPreferencesTest, CustomiseRunsTheEditorAndReadsTheTableAgain) {
    P d(nullptr, 0);
    ASSERT_TRUE(d.Create());
    int edited = 0;
    GModalDialog::SetResponder([&](GModalDialog& editor) {
        EXPECT_EQ(editor.TemplateId(), static_cast<int>(CProjectionDialog::kTemplateId));
        ++edited;
        return 2;
    });
    Choose(d, P::kSystems, GetString(53388));
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(Text(d, P::kSystems), "Libre");
    // The editor adds a system and confirms: the new last one is chosen.
    GModalDialog::SetResponder([&](GModalDialog&) {
        ++edited;
        // Plays the editor at work: it reads the stored table, adds a renamed copy of the first
        // system, writes the table back and returns 1 for OK. The dialog sees the addition only if
        // it reads the file again.
        CTableParametresProjection table;
        EXPECT_TRUE(LoadCurrentTable(table));
        table.m_Systemes.push_back(table.m_Systemes[0]);
        table.m_Systemes.back().m_strNom = "Nouveau";
        EXPECT_TRUE(table.Load(GetGpsConfigFile(), CTableParametresProjection::kModeStore));
        return 1;
    });
    Choose(d, P::kSystems, GetString(53388));
    EXPECT_EQ(edited, 2);
    EXPECT_EQ(Text(d, P::kSystems), "Nouveau");
    // Four systems and the line that opens the editor.
    EXPECT_EQ(Lines(d, P::kSystems).size(), 5u);
}

// In mode 1 the constant 0.250 passes and 0.350 brings the question; in mode 2, -0.400 shows that
// a negative constant is questioned too. Mode 3 accepts 0.500 without a word, and mode 0 has no
// edit for the constant at all.
TEST_F(GnssPreferencesTest, AntennaConstantIsAskedAboutInModesOneAndTwoOnly) {
    struct Case {
        int mode;
        const char* constant;
        bool asked;
    };
    const Case cases[] = {
        {3, "0.500", false}, {1, "0.250", false}, {1, "0.350", true}, {2, "-0.400", true}, {0, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.constant);
        // Written again for each case, because the case before stored its own constant. This gives
        // the known value 0.100 to compare with when the dialog refuses to close.
        WriteKeyString(".\\Initialisation\\GPS\\OFFSETMOBILE", "0.100");
        app.messages.clear();
        app.answer = platform::kIdYes;
        P d(nullptr, c.mode);
        ASSERT_TRUE(d.Create());
        if (c.mode != 0) {
            EXPECT_EQ(Text(d, P::kAntennaConstant), "0.100");
            SetText(d, P::kAntennaConstant, c.constant);
        } else {
            EXPECT_FALSE(d.GetDlgItem(P::kAntennaConstant));
        }
        d.Press(1);
        if (c.asked) {
            ASSERT_EQ(app.messages.size(), 1u);
            EXPECT_EQ(app.messages[0], GetString(26446));
            EXPECT_EQ(d.Result(), -1) << "Yes keeps the dialog open";
            EXPECT_EQ(Stored(".\\Initialisation\\GPS\\OFFSETMOBILE"), "0.100");
            // No lets the questioned constant through: the second OK closes the same dialog and
            // stores it.
            app.answer = platform::kIdNo;
            d.Press(1);
        } else {
            EXPECT_TRUE(app.messages.empty());
        }
        EXPECT_EQ(d.Result(), 1);
        // Mode 0 is left out because it has no constant; its empty text could not be turned into a
        // number either.
        if (c.mode != 0) {
            CGPSParam stored;
            ReadKeyGPS(stored);
            EXPECT_DOUBLE_EQ(stored.AntennaOffset, std::stod(c.constant));
        }
    }
}

TEST_F(GnssPreferencesTest, EachModeExplainsItsConstantBesideItsPicture) {
    // Ordered by mode, so mode 1 takes the first text and mode 3 the last.
    const std::uint32_t texts[] = {26444, 26445, 24485};
    for (int mode = 1; mode <= 3; ++mode) {
        P d(nullptr, mode);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(Text(d, P::kExplanation), GetString(texts[mode - 1]));
        // The picture is a child of the control that marks its place, so it is looked up inside
        // that control. A picture that is not null shows that the image of the mode was found and
        // loaded.
        auto* picture = d.GetDlgItem(P::kPicture)->findChild<CPictureEx*>();
        ASSERT_TRUE(picture);
        EXPECT_FALSE(picture->Shown().isNull());
        if (mode == 2) {
            // Enlarged to the size its content asks for, and not made smaller, so that nothing is
            // cut off in the saved image.
            d.resize(d.sizeHint().expandedTo(d.size()));
            EXPECT_TRUE(d.grab().save(KST_TEST_OUTPUT "/gnss-preferences-9275.png"));
        }
    }
}

// --- Measurement display, GNSS filter, measure box ---

using MeasureDialogsTest = GnssDialogTest;

TEST_F(MeasureDialogsTest, DisplayBitsAndDistanceAlertAreStoredByOk) {
    CAfficheurDialog d(app.options);
    ASSERT_TRUE(d.Create());
    // The mask is cleared and the controls are filled from it again, so that the single box ticked
    // below accounts for the whole result. Box 4766 is bit 7, hence 1 << 7 = 128 in the stored
    // text.
    app.options.m_nAfficheurCoordonnees = 0;
    d.DisplayFields(true);
    Check(d, 4766, true);
    SetText(d, CAfficheurDialog::kDistAlert, "12.50");
    d.Press(1);
    EXPECT_EQ(d.Result(), 1);
    EXPECT_EQ(app.options.m_nAfficheurCoordonnees, 1 << 7);
    EXPECT_EQ(Stored(".\\Initialisation\\Dessin\\Afficheur\\Coordonnees"), "128");
    // Compared as a number, so the test does not depend on how many decimals are written.
    EXPECT_EQ(std::stod(Stored(".\\Initialisation\\Dessin\\Afficheur\\DistAlert")), 12.5);
}

TEST_F(MeasureDialogsTest, FilterTypeIsOneForConfirmationTwoForBlocking) {
    // Both rounds use the same settings, and blocking comes first, so the second round also shows
    // that "1" replaces the "2" already stored. Box 11255 alone gives the mask 8, which is bit 3.
    for (const auto& [button, type] :
         {std::pair{CFiltreMesureGPSDialog::kBlock, "2"}, std::pair{CFiltreMesureGPSDialog::kConfirm, "1"}}) {
        CFiltreMesureGPSDialog d(app.options);
        ASSERT_TRUE(d.Create());
        Check(d, button, true);
        Check(d, 11255, true);
        d.Press(1);
        EXPECT_EQ(Stored(".\\Initialisation\\Dessin\\FiltreGPS\\Type"), type);
        EXPECT_EQ(Stored(".\\Initialisation\\Dessin\\FiltreGPS\\Filtres"), "8");
    }
}

// The box applies a change to the options at once, while the settings are written by OK alone.
// Annuler therefore has to restore what it found: the corner goes back to 7 itself, although the
// dialog shows 7 as top left, and the scale returns from 120 to 160.
TEST_F(MeasureDialogsTest, MeasureBoxWithoutAViewStoresByOkAndAnnulerPutsBack) {
    app.options.m_wMesureCorner = 7;
    {
        CConfigBoitMesureDialog d(app.options, nullptr, nullptr);
        ASSERT_TRUE(d.Create());
        EXPECT_TRUE(
            qobject_cast<QAbstractButton*>(d.GetDlgItem(CConfigBoitMesureDialog::kTopLeft))->isChecked());
        Check(d, CConfigBoitMesureDialog::kBottomLeft, true);
        // Checking the button from code sends no command, so it is pressed as well; this press is
        // what puts corner 2 into the options before OK.
        d.Press(CConfigBoitMesureDialog::kBottomLeft);
        SetText(d, CConfigBoitMesureDialog::kScale, "120");
        EXPECT_EQ(app.options.m_wMesureCorner, 2);
        EXPECT_EQ(app.options.m_wMesureScale, 120);
        d.Press(2);
        EXPECT_EQ(app.options.m_wMesureCorner, 7);
        EXPECT_EQ(app.options.m_wMesureScale, 160);
        EXPECT_EQ(Stored(".\\MesureDialog\\wndMesureCorner"), "<missing>");
    }
    CConfigBoitMesureDialog d(app.options, nullptr, nullptr);
    ASSERT_TRUE(d.Create());
    // No press this time: OK reads the checked button itself and stores 1 for top right.
    Check(d, CConfigBoitMesureDialog::kTopRight, true);
    d.Press(1);
    EXPECT_EQ(Stored(".\\MesureDialog\\wndMesureCorner"), "1");
    d.resize(d.sizeHint().expandedTo(d.size()));
    EXPECT_TRUE(d.grab().save(KST_TEST_OUTPUT "/measure-box-9251.png"));
}

TEST_F(GnssParametersTest, ReceiverParametersPicture) {
    D d;
    ASSERT_TRUE(d.Create());
    // The dialog is drawn at the size its content needs, so that the saved picture shows all its
    // controls.
    d.resize(d.sizeHint().expandedTo(d.size()));
    EXPECT_TRUE(d.grab().save(KST_TEST_OUTPUT "/gnss-parameters-704.png"));
}

} // namespace

namespace {

// The lower layers open the receiver parameters and the preferences through
// the seams the frame fills.
TEST_F(GnssParametersTest, LinksDriversAndFieldWorkOpenTheFramesDialogs) {
    // These tables of functions are global and shared with other tests, so copies are taken before
    // the frame installs its own and put back at the end.
    const XLinkSubDialogs links = LinkSubDialogs();
    const XInstrumentDialogs instruments = InstrumentDialogs();
    EXPECT_EQ(RunGnssPreferencesDialog(2), 2) << "none installed counts as Annuler";
    InstallGnssOptionDialogs();
    std::vector<int> opened;
    // Notes the template of each dialog that opens and, for the preferences, the mode as well. The
    // expected list therefore reads 704 for the receiver parameters, then 9275 and its mode 2.
    GModalDialog::SetResponder([&](GModalDialog& d) {
        opened.push_back(d.TemplateId());
        if (auto* p = dynamic_cast<CPreferencesGPSDialog*>(&d)) opened.push_back(p->Mode());
        return 2;
    });
    ASSERT_TRUE(LinkSubDialogs().gnssParameters);
    LinkSubDialogs().gnssParameters(nullptr);
    ASSERT_TRUE(InstrumentDialogs().gnssSettings);
    EXPECT_EQ(RunGnssPreferencesDialog(2), 2);
    EXPECT_EQ(opened, (std::vector<int>{704, 9275, 2}));
    // Puts the two saved tables back and empties the hook of the preferences, which had nothing
    // installed at the start.
    SetLinkSubDialogs(links);
    SetInstrumentDialogs(instruments);
    SetGnssPreferencesDialog({});
}

} // namespace

namespace {

// "Projection" of the georeferencing group is the main window's own
// command: it can be clicked and opens the GNSS preferences.
TEST_F(GnssPreferencesTest, TheProjectionButtonOfTheMainWindowOpensThem) {
    // Command 34204 has to be answered by the main window with no other help. The single 0
    // recorded is the mode, the one in which the dialog has no antenna constant.
    CMainFrame frame;
    frame.UpdateCommandStates();
    EXPECT_TRUE(frame.IsCommandAnswered(34204));
    std::vector<int> opened;
    GModalDialog::SetResponder([&](GModalDialog& d) {
        if (auto* p = dynamic_cast<CPreferencesGPSDialog*>(&d)) opened.push_back(p->Mode());
        return 2;
    });
    EXPECT_TRUE(frame.OnCommand(platform::MakeCommand(34204, platform::kNotifyClicked), nullptr));
    EXPECT_EQ(opened, std::vector<int>{0});
}

// From the options tree: the receiver parameters give the open survey the
// stored antenna constant whatever their result; a new projection asks for
// a reconnection while the receiver runs.
TEST_F(GnssPreferencesTest, OptionNodesOpenTheGnssDialogs) {
    CKestDoc doc;
    // The options reach the open survey through this pointer to a local document, so it is set
    // back to null at the end, before the document goes.
    app.currentDoc = &doc;
    WriteKeyString(".\\Initialisation\\GPS\\OFFSETMOBILE", "0.125");
    COptionDialog options;
    ASSERT_TRUE(options.Create());
    std::vector<int> opened;
    GModalDialog::SetResponder([&](GModalDialog& d) {
        opened.push_back(d.TemplateId());
        // Confirms the projection preferences for real, since only an accepted projection can lead
        // to the request to reconnect. The other dialogs are answered with Annuler.
        if (d.TemplateId() == static_cast<int>(P::kTemplateSystems)) {
            d.Press(1);
            return d.Result();
        }
        return 2;
    });
    auto press = [&](int id) {
        options.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked),
                          nullptr);
    };
    // The receiver parameters are cancelled here, and the document still takes the stored 0.125.
    press(3726);
    EXPECT_DOUBLE_EQ(doc.m_dCsteAntenne, 0.125);
    press(3861);
    EXPECT_TRUE(app.messages.empty()) << "no receiver runs";
    // The same node is pressed again with the receiver marked as running, and only this differs
    // from the silent press before it. The mark is taken off straight after the press.
    doc.m_linkInstrument.m_bRunning = true;
    press(3861);
    doc.m_linkInstrument.m_bRunning = false;
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], GetString(59060));
    press(34461);
    press(34863);
    // One template for each press in order: 704 for the receiver, 9276 for each of the two
    // projection presses, then 4896 and 8629 for the last two nodes.
    EXPECT_EQ(opened, (std::vector<int>{704, 9276, 9276, 4896, 8629}));
    app.currentDoc = nullptr;
}

} // namespace
