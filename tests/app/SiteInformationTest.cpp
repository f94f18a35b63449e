// The site information dialog and the about box: what an accepted or a
// refused entry changes, the about box's lines, and their commands.
#include "app/CAboutDlg.h"
#include "app/CFichierModifierDialog.h"
#include "app/CUserLoginDialog.h"
#include "fieldbook/CVisee.h"
#include "frame/CMainFrame.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/MeasuringAidSections.h"
#include "tests/app/StartupFixture.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/services/CFileNewDialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QListWidget>

#include <cmath>
#include <cstdio>

namespace {

// Fills in the site information dialog and the about box, then reads the outcome in the document's
// header, its sightings and the stored settings. The dialog tests work on the fixture's own
// document, which holds one sighting, while the command test starts the application and follows
// the document opened there. Entries are typed first and OK is clicked last, because that click
// decides whether they are all stored or none. The about box's texts are checked through static
// functions given their input as arguments, so those checks do not depend on the machine.
constexpr double kTwoPi = 6.283185307179586;

// The dialog has dealt with the button when this returns, so its result and the header can be read
// on the next line.
void Click(platform::Dialog& dialog, int id) {
    dialog.OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
}

// The text is decoded as UTF-8, which keeps the accents of the French entries.
void SetText(platform::Dialog& dialog, int id, const char* text) {
    platform::SetControlText(dialog.GetDlgItem(id), QString::fromUtf8(text));
}

// A missing control, or one that is not a button, reads as unchecked, so only a true result proves
// something.
bool Checked(platform::Dialog& dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id));
    return button && button->isChecked();
}

// Does nothing when the control is not a button. setChecked emits toggled but not clicked, so a
// handler tied to the click does not run.
void Check(platform::Dialog& dialog, int id, bool on) {
    if (auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id))) button->setChecked(on);
}

class SiteInformationTest : public StartupTest {
protected:
    SiteInformationTest() {
        // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(m_doc.OnNewDocument());
        auto visee = std::make_unique<CVisee>();
        visee->m_strStation = "S1";
        visee->m_strPoint = "1";
        // With these two values the horizontal distance is computed as 25, easy to tell from the
        // -1 that the tests plant in its place.
        visee->m_dDsp = 25.0;
        visee->m_dDz = 100.0;
        m_doc.AddVisee(visee, -1);
    }
    void SetUp() override { ResumeModalLoops(); }
    // Relies on the sighting added by the constructor; it looks it up at each call and keeps no
    // pointer.
    CVisee& Visee() { return *m_doc.GetViseeAt(0); }

    // Comes first because members are built in the order of their declaration: Qt's application
    // has to exist before the objects below.
    QApplication& m_qt = kst::test::EnsureApplication();
    CKestApp m_app; // grads, clockwise from north
    CKestDoc m_doc;
};

TEST_F(SiteInformationTest, AnAcceptedEntryStoresTheAngleInOneTurnAndRecomputesTheDistances) {
    m_doc.m_header.m_dAngleDessin = 1.0;
    // No real distance is negative, so finding 25 afterwards proves a new computation, and finding
    // -1 proves there was none.
    Visee().m_dDh = -1.0;
    // The header keeps radians while the dialog shows the user's unit: 1.0 radian goes in as about
    // 63.66 grads.
    CFichierModifierDialog dialog(nullptr, m_doc, m_app.RadianToAngle(m_doc.m_header.m_dAngleDessin));
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QString("Informations du dossier"));
    EXPECT_TRUE(Checked(dialog, CFichierModifierDialog::kHaute)) << "the new site's class";
    SetText(dialog, CFichierModifierDialog::kReference, "Lotissement des Pins");
    // Ten grads below zero, to be brought back into one turn: -10 + 400 = 390 grads, stored as
    // about 6.126 radians.
    SetText(dialog, CFichierModifierDialog::kAngle, "-10");
    Check(dialog, CFichierModifierDialog::kSommaire, true);
    Check(dialog, CFichierModifierDialog::kPrismeOn, true);
    SetText(dialog, CFichierModifierDialog::kEcartType, "3.25");
    Click(dialog, platform::kIdOk);
    EXPECT_EQ(dialog.result(), platform::kIdOk);

    const CHeader& header = m_doc.m_header;
    EXPECT_EQ(header.m_jobTexts[0], "Lotissement des Pins");
    EXPECT_GE(header.m_dAngleDessin, 0.0);
    EXPECT_LT(header.m_dAngleDessin, kTwoPi);
    // Adding 400 before the remainder makes -10 and 390 both come out as 390, so this checks the
    // direction only; the two range checks above are what prove the angle was brought into one
    // turn.
    EXPECT_NEAR(std::fmod(m_app.RadianToAngle(header.m_dAngleDessin) + 400.0, 400.0), 390.0, 1e-9);
    EXPECT_EQ(header.m_nPrecision, CHeader::kSommaire);
    EXPECT_EQ(header.m_nCorrections, 4);
    EXPECT_DOUBLE_EQ(header.m_dEcartTypeApp, 3.25);
    EXPECT_NEAR(Visee().m_dDh, 25.0, 1e-9) << "computed again";
    double stored = 0;
    // The standard deviation goes to two places, the site's header and the settings, and both are
    // read back.
    ReadKeyEcartTypeApp(stored);
    EXPECT_DOUBLE_EQ(stored, 3.25);
}

// The texts the prints carry are named for what they print, and each
// reaches the site as the prints read it.
TEST_F(SiteInformationTest, TheTextFieldsAreNamedForWhatTheyPrint) {
    CFichierModifierDialog dialog(nullptr, m_doc, 0.0);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    for (const char* label : {"Référence", "Nom du dossier", "Lieu-dit", "Section", "Opérateur"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(label))) << label;
    // The window title, which does begin that way, is not a label and so is not in this list.
    for (const QString& label : labels)
        EXPECT_FALSE(label.startsWith("Info")) << label.toStdString();
    // Each text is different, so two fields stored in each other's place would show.
    const std::pair<int, const char*> entries[] = {{CFichierModifierDialog::kReference, "REF-114"},
                                                   {CFichierModifierDialog::kInfo1, "Lotissement des Lilas"},
                                                   {CFichierModifierDialog::kInfo2, "Les Charmettes"},
                                                   {CFichierModifierDialog::kInfo3, "AB"},
                                                   {CFichierModifierDialog::kOperateur, "Jeanne Martin"}};
    for (auto [id, text] : entries)
        SetText(dialog, id, text);
    Click(dialog, platform::kIdOk);
    ASSERT_EQ(dialog.result(), platform::kIdOk);
    const CHeader& header = m_doc.m_header;
    // The member names do not follow the control names: the reference is kept in the first job
    // text and the operator in m_strInfo4.
    EXPECT_EQ(header.m_jobTexts[0], "REF-114");
    EXPECT_EQ(header.m_strInfo1, "Lotissement des Lilas");
    EXPECT_EQ(header.m_strInfo2, "Les Charmettes");
    EXPECT_EQ(header.m_strInfo3, "AB");
    EXPECT_EQ(header.m_strInfo4, "Jeanne Martin");
}

TEST_F(SiteInformationTest, ARefusedFieldChangesNothing) {
    m_doc.m_header.m_dAngleDessin = 1.0;
    // Stored beforehand, so that the 4 typed below can be told from the value that must survive.
    WriteKeyEcartTypeApp(1.5);
    Visee().m_dDh = -1.0;
    CFichierModifierDialog dialog(nullptr, m_doc, m_app.RadianToAngle(1.0));
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    SetText(dialog, CFichierModifierDialog::kAngle, "-10");
    SetText(dialog, CFichierModifierDialog::kInfo1, "Info changée");
    Check(dialog, CFichierModifierDialog::kNormale, true);
    SetText(dialog, CFichierModifierDialog::kEcartType, "4");
    // The one entry that is not a number. The others are valid, and still none of them may be
    // stored: the entries are checked as a whole before the header, the settings or the distances
    // are touched.
    SetText(dialog, CFichierModifierDialog::kEchelle, "beaucoup");
    Click(dialog, platform::kIdOk);
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open on the refused field";
    EXPECT_NE(dialog.result(), platform::kIdOk);
    const CHeader& header = m_doc.m_header;
    EXPECT_DOUBLE_EQ(header.m_dAngleDessin, 1.0);
    EXPECT_EQ(header.m_strInfo1, "");
    EXPECT_EQ(header.m_nPrecision, CHeader::kHaute);
    EXPECT_DOUBLE_EQ(header.m_dEcartTypeApp, 1.5);
    EXPECT_DOUBLE_EQ(header.m_dFacteurEchelle, 1.0);
    EXPECT_DOUBLE_EQ(Visee().m_dDh, -1.0);
    double stored = 0;
    ReadKeyEcartTypeApp(stored);
    EXPECT_DOUBLE_EQ(stored, 1.5);
    // Leaving by Cancel after a refused OK stores nothing either.
    Click(dialog, platform::kIdCancel);
    EXPECT_DOUBLE_EQ(header.m_dAngleDessin, 1.0);
}

TEST(AboutBoxTest, FormatLabelsAndProcessorLines) {
    // Takes values on both sides of the limits: 40 is the last with the "< 17" label and 41 the
    // first with its own, 43 has an empty label, and 58 falls under "> 2021".
    const std::pair<int, const char*> labels[] = {
        {12, "- < 17"},   {40, "- < 17"},    {41, "- 18.3.x"}, {42, "- 18.4.x"}, {43, ""},
        {44, "- 18.5.x"}, {47, "- 19.10.x"}, {55, "- 23.3.x"}, {57, "- 2021.x"}, {58, "- > 2021"},
    };
    for (auto [version, label] : labels)
        EXPECT_EQ(CAboutDlg::FormatLabel(version), label) << version;
    const std::pair<const char*, const char*> machines[] = {
        {"x86_64", "Processeur:\tAMD64"},    {"i686", "Processeur:\tx86"}, {"ia64", "Processeur:\tIA64"},
        {"aarch64", "Processeur:\tInconnu"}, {"", "Processeur:\tInconnu"},
    };
    for (auto [machine, line] : machines)
        EXPECT_EQ(CAboutDlg::ProcessorLine(machine), line) << machine;

    // Two processor blocks with different values, plus a "model name" line that must not be taken
    // for "model".
    const char* cpuinfo = "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel\t\t: 158\nmodel name\t: Intel\n"
                          "stepping\t: 10\n\nprocessor\t: 1\nmodel\t\t: 3\nstepping\t: 1\n";
    const CAboutDlg::Processors p = CAboutDlg::ParseCpuInfo(cpuinfo);
    EXPECT_EQ(p.count, 2);
    // The model stands above the low byte and the stepping in it: 158 is 0x9E and 10 is 0x0A,
    // giving 0x9E0A. The second block's 3 and 1 must not replace them.
    EXPECT_EQ(p.revision, 0x9E0Au) << "the first processor's model and stepping";
    EXPECT_EQ(CAboutDlg::ParseCpuInfo("").count, 0);
    // A number too large for an integer and a line without a colon must not stop the parsing; only
    // the low byte is checked, and it stays 0 for want of a stepping.
    EXPECT_EQ(CAboutDlg::ParseCpuInfo("model: 99999999999999999999\nstepping\n").revision & 0xFF, 0u);
}

TEST_F(SiteInformationTest, TheAboutBoxShowsTheSiteOnlyWithAPath) {
    // The three lines about the machine, present with or without a site. The text given has one
    // processor and no model, hence a count of 1 and a revision of 0.
    const std::vector<std::string> bare = {"Processeur:\tAMD64", "Nbr de processeurs:\t1",
                                           "rev processeur:\t0"};
    EXPECT_EQ(CAboutDlg::InfoLines(nullptr, "x86_64", "processor : 0\n"), bare);
    EXPECT_EQ(CAboutDlg::InfoLines(&m_doc, "x86_64", "processor : 0\n"), bare) << "a new site without path";
    m_doc.SetPathName("/x/chantier.kst");
    // A version without a label keeps the space that follows its number; 55 has one, and its label
    // comes after that space.
    const std::pair<int, const char*> versions[] = {{43, "Version:\t43 "}, {55, "Version:\t55 - 23.3.x"}};
    for (auto [version, line] : versions) {
        m_doc.m_header.m_nLoadedVersion = static_cast<std::uint16_t>(version);
        const std::vector<std::string> lines = CAboutDlg::InfoLines(&m_doc, "x86_64", "processor : 0\n");
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], "Etude:\t/x/chantier.kst");
        EXPECT_EQ(lines[1], line);
    }
}

TEST_F(SiteInformationTest, CommandsShowTheDialogsOverTheSite) {
    // The site opened by Start is the one followed here, not the fixture's m_doc.
    CKestApp& app = m_app;
    ASSERT_TRUE(Start(app, m_site));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    int shown = 0;
    bool accept = false;
    // Stands in for the dialog. It reads accept by reference, so changing the variable changes the
    // answer to the next command.
    app.m_pRuntime->m_siteInfoDialog = [&](CKestDoc& site) {
        EXPECT_EQ(&site, doc);
        ++shown;
        return accept;
    };
    const auto send = [&](std::uint32_t id) {
        return frame.OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
    };
    EXPECT_TRUE(send(6117));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(doc->IsModified()) << "cancelled";
    accept = true;
    EXPECT_TRUE(send(6117));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->m_bDataModified);

    bool seen = false;
    std::vector<std::string> lines;
    std::string version;
    // Both start at the opposite of what is expected, so a handler that did not run cannot pass
    // the checks.
    bool ownLogo = false, otherLogo = true;
    AnswerModal<CAboutDlg>(
        [&](CAboutDlg& about) {
            version = platform::ControlText(about.GetDlgItem(CAboutDlg::kVersionId)).toStdString();
            ownLogo = about.GetDlgItem(CAboutDlg::kOwnLogoId)->isVisible();
            otherLogo = about.GetDlgItem(56540)->isVisible();
            auto* list = dynamic_cast<QListWidget*>(about.GetDlgItem(CAboutDlg::kInfoListId));
            for (int i = 0; list && i < list->count(); ++i)
                lines.push_back(list->item(i)->text().toStdString());
            // Closes the box, so everything has to be read from its controls before this click.
            Click(about, platform::kIdOk);
        },
        &seen);
    EXPECT_TRUE(send(57664));
    ASSERT_TRUE(seen);
    // rfind limited to position 0 tests that the text begins with the word, whatever number
    // follows.
    EXPECT_EQ(version.rfind("Version ", 0), 0u) << version;
    EXPECT_TRUE(ownLogo);
    EXPECT_FALSE(otherLogo);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Etude:\t" + m_site);

    // With both flags cleared, the close below goes through without the save question.
    doc->SetModifiedFlag(false);
    doc->m_bDataModified = false;
    EXPECT_TRUE(send(6081));
    EXPECT_FALSE(frame.IsCommandAnswered(6117)) << "no site";
    EXPECT_TRUE(frame.IsCommandAnswered(57664));
    app.ExitInstance();
}

// The pictures of the application's dialogs, for a look at their French.
TEST_F(SiteInformationTest, ScreenshotsOfTheApplicationsDialogs) {
    kst::test::TempDir cache;
    BitmapRegistry::setCacheFolder(cache.Path().string());
    QDir(KST_TEST_OUTPUT).mkpath("screenshots");
    // The dialog is shown and the pending events are processed first, so that it is laid out
    // before its picture is taken.
    const auto save = [](QWidget& dialog, const char* name) {
        dialog.show();
        QCoreApplication::processEvents();
        const QString path = QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath(name);
        EXPECT_TRUE(dialog.grab().toImage().save(path)) << name;
        std::printf("%s\n", path.toUtf8().constData());
    };
    const std::vector<std::string> names = {"Dupont", "Martin", "Leroy"};
    std::string chosen = "Martin";
    CUserLoginDialog login(&names, &chosen, true);
    ASSERT_TRUE(login.Create());
    save(login, "dialog_631.png");
    m_doc.SetPathName("/chantiers/Lotissement.kst");
    // The about box is given no document, so the site it shows has to be the application's current
    // one.
    m_app.SetCurrentDocument(&m_doc);
    CAboutDlg about;
    ASSERT_TRUE(about.Create());
    save(about, "dialog_200.png");
    CFichierModifierDialog info(nullptr, m_doc, 0.0);
    ASSERT_TRUE(info.Create());
    save(info, "dialog_599.png");
    // m_doc is declared after m_app and so destroyed before it; taking it back here keeps the
    // application from holding a pointer to a document that is gone.
    m_app.SetCurrentDocument(nullptr);
    CFileNewDialog naming("Saisissez le nom du chantier que vous voulez créer", m_dir.Path().string(), "Job",
                          ".kst");
    ASSERT_TRUE(naming.Create());
    save(naming, "dialog_605.png");
}

} // namespace
