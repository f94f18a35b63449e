/*
 * Takes the report pad from stored settings to printed page: first the profile round trip and the
 * text helpers, then live views bound to a document. A report enters through the document's
 * PrintReport, shows in the first open pad at once and reaches the log file a little later, so
 * tests that read the file from under a live pad let the event loop turn first. Dialogs and
 * message boxes are answered by responders set before the command that opens them. Commands for
 * the instrument take two routes: binary bytes go to the line at once, while text is left under a
 * lock for the link thread.
 */
#include "reports/CPadSettings.h"
#include "reports/ui/CPadView.h"

#include "document/CKestDoc.h"
#include "instruments/LinkTrace.h"
#include "instruments/XLinkHost.h"
#include "settings/Profile.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "ui/XMessageBox.h"
#include "ui/XModalDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using kst::test::ReadFile;

// The pad's timers fire from the event loop: it turns until done holds, for
// as long as a loaded machine may need.
bool PumpUntil(const std::function<bool()>& done) {
    // The deadline is computed once, on the steady clock, so a change of the system time cannot
    // stretch or cut the wait. The wait between looks must run the event loop; a plain sleep would
    // hold back the very timers that done depends on.
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::chrono::steady_clock::now() < deadline;) {
        if (done()) return true;
        QTest::qWait(20);
    }
    // One last look, so a condition met during the final wait still counts. The callers here drop
    // the result and check the state itself afterwards, which also prints it on failure.
    return done();
}

TEST(PadSettings, WithoutAProfileThePadTakesItsDefaults) {
    kst::test::IsolatedUserFolders folders;
    CPadSettings settings;
    settings.Load();
    EXPECT_EQ(settings.m_font, CPadFont{});
    EXPECT_EQ(settings.m_font.faceName, "Courier New");
    EXPECT_EQ(settings.m_font.height, -18);
    EXPECT_EQ(settings.m_printFont.height, -18);
    EXPECT_EQ(settings.m_nTabStops, 32);
    EXPECT_FALSE(settings.m_bWordWrap);
    CPadPageSetup setup;
    setup.Load();
    EXPECT_EQ(setup.m_strHeader, "Fichier : &f");
    EXPECT_EQ(setup.m_strFooter, "Page : &p");
    EXPECT_EQ(setup.m_nHeaderTime, 0);
    // The English defaults an earlier version wrote read as the French ones,
    // and are written back so.
    WriteProfileString("PageSetup", "Header", "File: &f");
    WriteProfileString("PageSetup", "Footer", "Page: &p");
    CPadPageSetup earlier;
    earlier.Load();
    EXPECT_EQ(earlier.m_strHeader, "Fichier : &f");
    EXPECT_EQ(earlier.m_strFooter, "Page : &p");
    // No field was set after Load, yet this must write: the translated texts differ from the
    // stored English ones, and that counts as a change.
    earlier.SaveChanged();
    EXPECT_EQ(GetProfileString("PageSetup", "Header", ""), "Fichier : &f");
    WriteProfileString("PageSetup", "Header", "Dossier &f");
    earlier.Load();
    EXPECT_EQ(earlier.m_strHeader, "Dossier &f");

    // Only what changed is written; a dropped print font keeps its other fields.
    settings.m_nTabStops = 16;
    settings.m_printFont.height = 0;
    settings.Save();
    // The fallback values tell a stored key from an absent one. Getting 0 and not 99 shows that
    // the print font height was written, while 7 coming back twice shows that the untouched keys
    // were left out.
    EXPECT_EQ(GetProfileInt("Settings", "TabStops", 0), 16);
    EXPECT_EQ(GetProfileInt("PrintFont", "Height", 99), 0);
    EXPECT_EQ(GetProfileInt("Settings", "WordWrap", 7), 7);
    EXPECT_EQ(GetProfileInt("Font", "Height", 7), 7);
}

TEST(PadSettings, HeadersExpandTheirFirstMarkersAndValidTimeCodesOnly) {
    // tm counts years from 1900 and months from 0, so 121, 2 and 4 make 4 March 2021. With
    // tm_isdst at -1, mktime works out summer time itself.
    std::tm t{};
    t.tm_year = 121;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 10;
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    struct Case {
        std::string format;
        const char* file;
        std::string expected;
    };
    // A second &p stays as typed, so "&p &p" on page 3 gives "3 &p". Percent signs inside the file
    // name must not be read as time codes, which ties the order of the two expansions.
    const Case cases[] = {
        {"File: &f", "/s/site.kst", "File: /s/site.kst"},
        {"Page: &p", "x", "Page: 3"},
        {"&p &p", "x", "3 &p"},
        {"%d/%m/%Y &f", "x", "04/03/2021 x"},
        {"100% &f", "a%dname", "100% a%dname"}, // no time code, and none in the name
        {"%q %", "x", "%q %"},
        {std::string(128, 'x'), "x", ""}, // too long: prints nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandPadHeader(c.format, 3, c.file, when), c.expected) << c.format;
}

TEST(PadSettings, BinaryCommandsAreHexadecimalPairs) {
    std::string bytes = "old";
    EXPECT_TRUE(ParseBinaryCommand("1B40", bytes));
    EXPECT_EQ(bytes, std::string("\x1B\x40"));
    // An odd digit count is accepted: "ff0" gives FF, then the lone 0 as a byte of its own. The
    // result replaces the earlier bytes and is not appended to them.
    EXPECT_TRUE(ParseBinaryCommand("ff0", bytes));
    EXPECT_EQ(bytes, std::string("\xFF\x00", 2));
    EXPECT_FALSE(ParseBinaryCommand("1BZZ", bytes));
    EXPECT_EQ(bytes, std::string("\xFF\x00", 2)); // unchanged
    EXPECT_FALSE(ParseBinaryCommand(" 1", bytes));
}

TEST(PadSettings, TheLogReadsAsUtf8OrElseAsWindows1252) {
    kst::test::TempDir dir;
    const auto path = (dir / "site.log").string();
    std::string text;
    EXPECT_FALSE(LoadPadLog(path, text));
    // The literal is split because a hex escape swallows the hex digits after it, and the c of
    // "cut" is one. E9 followed by c or by CR is not valid UTF-8, so the loader falls back to
    // Windows-1252, where E9 is é.
    std::ofstream(path, std::ios::binary) << "Calcul ex\xE9"
                                             "cut\xE9\r\n";
    ASSERT_TRUE(LoadPadLog(path, text));
    EXPECT_EQ(text, "Calcul exécuté\r\n");
    std::string error;
    ASSERT_TRUE(SavePadLog(path, "Visée\r\n", error));
    ASSERT_TRUE(LoadPadLog(path, text));
    EXPECT_EQ(text, "Visée\r\n");
}

// Gives a test a document whose log already holds one line. Members are built in the order shown
// and destroyed in reverse, so the document goes before the folder holding its files, and the
// isolated profile is in place before the constructor body loads the settings.
class PadViewTest : public ::testing::Test {
protected:
    PadViewTest() {
        CPadView::LoadSettings();
        doc.m_szReportFile = (dir / "Chantier.log").string();
        doc.SetPathName((dir / "Chantier.kst").string());
        std::ofstream(doc.m_szReportFile, std::ios::binary) << "Ancien rapport\r\n";
    }
    // The responders capture locals of the test body by reference, so they must be gone before
    // anything could call them again.
    ~PadViewTest() override {
        XModalDialog::SetResponder(nullptr);
        SetXMessageBoxResponder(nullptr);
    }
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    CKestDoc doc;
};

TEST_F(PadViewTest, ReportsLandAtTheEndAndReachTheLogSoon) {
    {
        // The inner block matters: the second report is not awaited on disk while the pad lives,
        // yet the log must hold it once the pad is destroyed.
        CPadView pad(&doc);
        EXPECT_EQ(pad.toPlainText(), "Ancien rapport\n");
        EXPECT_EQ(pad.font().family(), "Courier New");
        EXPECT_EQ(pad.font().pixelSize(), 18);
        EXPECT_FALSE(pad.IsWordWrap());
        EXPECT_EQ(pad.PageSetup().m_strHeader, "Fichier : &f");
        doc.PrintReport(-1, "Calcul %d\n", 1);
        EXPECT_EQ(pad.toPlainText(), "Ancien rapport\nCalcul 1\n");
        PumpUntil([&] { return ReadFile(doc.m_szReportFile) == "Ancien rapport\r\nCalcul 1\r\n"; });
        EXPECT_EQ(ReadFile(doc.m_szReportFile), "Ancien rapport\r\nCalcul 1\r\n");
        {
            CPadView second(&doc); // reports still go to the first pad
            doc.PrintReport(-1, "Calcul %d\n", 2);
            EXPECT_EQ(second.toPlainText(), "Ancien rapport\nCalcul 1\n");
        }
    }
    doc.PrintReport(-1, "Calcul %d\n", 3); // no pad: the log itself
    EXPECT_EQ(ReadFile(doc.m_szReportFile), "Ancien rapport\r\nCalcul 1\r\nCalcul 2\r\nCalcul 3\r\n");
}

TEST_F(PadViewTest, ALogThatCannotBeWrittenIsTold) {
    CPadView pad(&doc);
    doc.m_szReportFile = (dir / "absent" / "Chantier.log").string();
    std::vector<std::string> told;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        told.push_back(box.Text());
        return 1;
    });
    EXPECT_FALSE(pad.SaveText());
    EXPECT_FALSE(pad.SaveText());
    ASSERT_EQ(told.size(), 1u); // once per failure
    EXPECT_NE(told[0].find("Impossible d'enregistrer le journal"), std::string::npos);
}

TEST_F(PadViewTest, PrintingToPdfShowsTheHeaderAndFooter) {
    const char* pdftotext = "/usr/bin/pdftotext";
    if (!std::filesystem::exists(pdftotext)) GTEST_SKIP() << "poppler-utils (pdftotext) missing";
    CPadView pad(&doc);
    pad.setPlainText("Station S1\tVisée 12\n");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = (dir / "pad.pdf").string();
    printer.setOutputFileName(QString::fromStdString(pdf));
    pad.Print(printer);
    const std::string txt = (dir / "pad.txt").string();
    ASSERT_EQ(std::system((std::string(pdftotext) + " " + pdf + " " + txt).c_str()), 0);
    const std::string text = ReadFile(txt);
    // The &f marker expands to the path of the document, not to that of the log the pad was filled
    // from.
    EXPECT_NE(text.find("Fichier : " + doc.GetPathName()), std::string::npos) << text;
    EXPECT_NE(text.find("Page : 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Station S1"), std::string::npos) << text;
}

TEST_F(PadViewTest, ATabWidthOutsideOneToSixteenKeepsTheDialog) {
    CPadView pad(&doc);
    std::vector<std::string> told;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        told.push_back(box.Text());
        return 1;
    });
    int stillOpen = -2;
    XModalDialog::SetResponder([&](XModalDialog& d) {
        auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(100));
        // The field shows characters while the setting holds four times as much: the default of 32
        // reads as 8, and the 4 typed below is stored as 16.
        EXPECT_EQ(edit->text(), "8");
        edit->setText("17");
        d.Press(1);
        // The refused 17 must leave the result at -1, the value of a dialog still open. It is kept
        // here because the second press changes it.
        stillOpen = d.Result();
        edit->setText("4");
        d.Press(1);
        return d.Result();
    });
    pad.OnCommand(1639, nullptr);
    EXPECT_EQ(stillOpen, -1);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(CPadSettings::Get().m_nTabStops, 16);
    pad.OnCommand(1644, nullptr);
    EXPECT_TRUE(pad.IsWordWrap());
    EXPECT_TRUE(pad.IsCommandChecked(1644));
    pad.OnCommand(1644, nullptr);
}

// The trace lines of the links, as the report would receive them.
class TraceHost : public XLinkHost {
public:
    // The object registers itself for its lifetime, so it has to stay alive as long as trace lines
    // are expected.
    TraceHost() { SetLinkHost(this); }
    ~TraceHost() override { SetLinkHost(nullptr); }
    void PrintReport(const std::string& text) override { lines.push_back(text); }
    void PostStatusText(const std::string&, bool) override {}
    void KeepStatusNotice(const std::string&) override {}
    int ShowMessage(unsigned int, const std::string&) override { return 1; }
    std::vector<std::string> lines;
};

TEST_F(PadViewTest, CommandsGoToTheLinkOnlyWhileItRuns) {
    CPadView pad(&doc);
    TraceHost host;
    EXPECT_FALSE(pad.IsCommandEnabled(6241));
    int opened = 0;
    XModalDialog::SetResponder([&](XModalDialog&) { return ++opened, 2; });
    pad.OnCommand(6241, nullptr);
    EXPECT_EQ(opened, 0);
    // The flag alone makes the link look running, with no thread behind it. It is lowered again at
    // the end, before the fixture destroys the document.
    doc.m_linkInstrument.m_bRunning = true;
    EXPECT_TRUE(pad.IsCommandEnabled(6241));
    SetLinkTrace(false);
    // Binary bytes are written to the line at once (traced; no port is open
    // here, so the write itself fails).
    pad.SendCommandChoice("1B40", false, false, true);
    EXPECT_TRUE(IsLinkTrace());
    ASSERT_EQ(host.lines.size(), 1u);
    // 1B has no printable form and is traced as its hex value in brackets, while 40 is traced as
    // the character @.
    EXPECT_EQ(host.lines[0], ">> (1B)@\n");

    // A periodic binary command sends its bytes every second.
    pad.SendCommandChoice("1B40", false, true, true);
    EXPECT_TRUE(pad.IsPeriodicSend());
    PumpUntil([&] { return host.lines.size() >= 2; });
    EXPECT_GE(host.lines.size(), 2u);
    pad.SaveText(); // stops the periodic send
    EXPECT_FALSE(pad.IsPeriodicSend());

    // Text goes through the command templates and waits for the link thread.
    pad.SendCommandChoice("GET", true, false, false);
    {
        // The pending text is shared with the link thread, so it is read under the same lock. The
        // block releases it before the event is looked at.
        std::lock_guard lock(doc.m_linkInstrument.SendLock);
        EXPECT_EQ(doc.m_linkInstrument.PendingSendText, "GET\r\n");
    }
    EXPECT_TRUE(doc.m_linkInstrument.hSendTextEvent->IsSet());
    doc.m_linkInstrument.m_bRunning = false;
}

} // namespace
