// The export and list-import commands of the ribbon, with the file dialog
// stood in for and the selection dialog answered.
#include "fielddata/ui/CExportAGADialog.h"
#include "fielddata/ui/FieldBookCommands.h"
#include "fielddata/ui/FieldBookExportCommands.h"

#include "document/CKestDoc.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fielddata/FieldBookTestSupport.h"
#include "ui/DialogScaling.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The commands open a modal selection dialog, so a test queues its answer first and then runs the
// command. The file dialog is replaced by a function that returns the path, or nothing for a
// cancel.
class ExchangeCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Widgets need a QApplication, and there can be only one per process, so an existing one
        // is used. Qt keeps references to argc and argv, which is why they are static; the
        // application itself is left alive for the following tests.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "tests";
            static char* argv[] = {name};
            new QApplication(argc, argv);
        }
        doc.m_appendToPad = [](const std::string&) { return true; };
        for (const char* point : {"1", "2"}) {
            auto v = std::make_unique<CVisee>();
            v->m_strPoint = point;
            v->m_dXpt = 10;
            v->m_dYpt = 20;
            v->m_dZpt = 30;
            v->m_nFlags = 3;
            doc.AddVisee(v, -1);
        }
    }
    // The selection dialog, when it comes, gets the formula and OK.
    void AnswerSelection(const std::string& formula) {
        // Runs once the dialog's event loop has started, after this function has returned; the
        // formula is therefore captured by value. The dialog is recognised by its type among the
        // open windows.
        QTimer::singleShot(0, [formula] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<CExportAGADialog*>(w)) {
                    d->SetFormula(formula);
                    d->OnCommand(1, nullptr);
                }
        });
    }
    // A file that is not there reads as an empty text, so a missing export shows up as a
    // difference in content.
    std::string Read(const std::string& path) const {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(ExchangeCommandsTest, ExportsThroughTheSelection) {
    const std::string path = (dir / "out").string();
    auto ask = [&] { return std::optional<std::string>(path); };
    // The formula selects the points by name: "2" leaves the sight of point 1 out. An empty
    // formula marks a command that shows no selection dialog and writes both sights. In that
    // output 38 carries X and 37 carries Y.
    struct Case {
        std::uint32_t id;
        std::string formula, content;
    } cases[] = {
        {6156, "2", "2,10.000,20.000,30.000\n"},
        {6158, "1", "1:X=10.000,Y=20.000,Z=30.000,C=\n"},
        {6961, "2",
         "000001 Mesure 2 0.0000 0.00000 0.00000 0.0000 \n000002 Point 2 3 10.0000 20.0000 30.0000 \n"},
        {34251, "", "5=1\n38=10.000\n37=20.000\n39=30.000\n5=2\n38=10.000\n37=20.000\n39=30.000\n"},
    };
    for (const Case& c : cases) {
        // Without this, the output of the case before could pass for that of a command that wrote
        // nothing.
        std::filesystem::remove(path);
        if (!c.formula.empty()) AnswerSelection(c.formula);
        ASSERT_TRUE(IsFieldBookExchangeCommand(c.id));
        EXPECT_EQ(RunFieldBookExchange(doc, c.id, nullptr, ask), 1) << c.id;
        EXPECT_EQ(Read(path), c.content) << c.id;
    }
    // Cancelled at the file: nothing written.
    std::filesystem::remove(path);
    // An empty optional is the cancelled file dialog; the command then returns 0.
    EXPECT_EQ(RunFieldBookExchange(doc, 34748, nullptr, [] { return std::optional<std::string>(); }), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(IsFieldBookExchangeCommand(6149)); // SDR has its own
}

TEST_F(ExchangeCommandsTest, OnTheTouchLayoutTheCoordinateExportLeavesTheStationsOut) {
    auto station = std::make_unique<CStationVavo>(&doc);
    station->m_strNumSt = "S1";
    station->m_dXst = 1, station->m_dYst = 2, station->m_dZst = 3;
    doc.AddStation(station, -1, false);
    const std::string path = (dir / "out.imp").string();
    auto ask = [&] { return std::optional<std::string>(path); };
    // The queued answer stores here whether the stations box was visible. The reference stays
    // valid because the dialog closes before the command returns.
    bool boxShown = true;
    const auto answer = [&] {
        QTimer::singleShot(0, [&boxShown] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<CExportAGADialog*>(w)) {
                    // Asks for the control's own hidden state, which does not depend on whether
                    // the dialog around it is on the screen yet.
                    boxShown = !d->GetDlgItem(CExportAGADialog::kStationsId)->isHidden();
                    d->OnCommand(1, nullptr);
                }
        });
    };
    const std::string sights = "5=1\n37=20.000\n38=10.000\n39=30.000\n5=2\n37=20.000\n38=10.000\n39=30.000\n";
    const std::string stations = "5=S1\n37=2.000\n38=1.000\n39=3.000\n";
    // The station has X 1 and Y 2 and is written after the sights as 37=2.000 and 38=1.000. On the
    // touch layout its box is hidden and its four lines are missing, while the sights stay the
    // same.
    struct Case {
        bool touch;
        std::string content;
    } cases[] = {{false, sights + stations}, {true, sights}};
    for (const Case& c : cases) {
        SetLargeFontLayout(c.touch);
        std::filesystem::remove(path);
        answer();
        EXPECT_EQ(RunFieldBookExchange(doc, 6049, nullptr, ask), 1);
        EXPECT_EQ(Read(path), c.content) << c.touch;
        EXPECT_EQ(boxShown, !c.touch);
    }
    // The other exports keep the stations on the touch layout.
    std::filesystem::remove(path);
    answer();
    EXPECT_EQ(RunFieldBookExchange(doc, 6156, nullptr, ask), 1);
    // This format begins each line with the name and a comma, so "S1," can come only from the
    // station's line.
    EXPECT_NE(Read(path).find("S1,"), std::string::npos) << Read(path);
    // The layout is a setting of the whole process. The checks after the switch do not stop the
    // test when they fail, so the normal layout is always restored for the next one.
    SetLargeFontLayout(false);
}

// The fixture holds points 1 and 2 only, so 7 and 8 can come only from the imported files. The
// first format is separated by spaces; the second gives named coordinates after the point and a
// colon.
TEST_F(ExchangeCommandsTest, ListImportsRunAsTheOtherImports) {
    const std::string path = (dir / "in.geo").string();
    std::ofstream(path) << "000001 Point 7 3 1 2 3 REP\n";
    ASSERT_EQ(RunFieldBookExchange(doc, 6960, nullptr, [&] { return std::optional<std::string>(path); }), 1);
    ASSERT_NE(kst::test::SightOf(doc, "7"), nullptr);
    const std::string list = (dir / "in.txt").string();
    std::ofstream(list) << "8:X=1,Y=2,Z=3\n";
    ASSERT_EQ(RunFieldBookExchange(doc, 6157, nullptr, [&] { return std::optional<std::string>(list); }), 1);
    ASSERT_NE(kst::test::SightOf(doc, "8"), nullptr);
}

} // namespace
