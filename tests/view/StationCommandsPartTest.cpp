// A station created by hand and the data collector's menu: the name offered,
// where a name finds its coordinates, what confirmation refuses, and the
// sentences sent only while both pipes of the collector are open.
#include "view/CStationCommandsPart.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "settings/XCommandRegistry.h"
#include "tests/document/FakeAppServices.h"
#include "tests/view/PlanViewFixture.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace {

using kst::test::PlanView;
using kst::test::PlanWindow;

// Creates stations and runs the collector commands on a real document through a part attached to a
// view. Creation offers a name, runs the dialog callback, looks up the coordinates the user did
// not fix, files the station and hands it to the callback that makes it current. The collector
// commands queue their sentence in the link's PendingSendText, where the tests read it. The helper
// functions are also tested alone.
struct StationCommands : ::testing::Test {
    StationCommands() {
        app.currentDoc = &doc;
        view.SetWindow(&window);
        view.StoreExtents();
        auto owned = std::make_unique<CStationCommandsPart>(doc, view);
        part = owned.get();
        view.AttachPart(std::move(owned));
    }
    // Adds a station to the document's list, where it counts as the last one until the next call.
    CStationVavo* Station(const char* name, double x, double y, double z) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name;
        s->m_dXst = x;
        s->m_dYst = y;
        s->m_dZst = z;
        return doc.m_arrStations.Add(std::move(s));
    }
    // Adds an observation of the named point with its coordinates, which a new station of that
    // name can take over.
    CVisee* At(const char* point, double x, double y, double z) {
        auto v = std::make_unique<CVisee>();
        v->SetDocument(&doc);
        v->m_strStation = "S0";
        v->m_strPoint = point;
        v->m_dXpt = x;
        v->m_dYpt = y;
        v->m_dZpt = z;
        return doc.m_arrVisees.Add(std::move(v));
    }

    FakeAppServices app;
    CKestDoc doc;
    PlanWindow window;
    PlanView view{&doc};
    CStationCommandsPart* part = nullptr;
};

TEST_F(StationCommands, TheNameOfferedCountsUpTheLastStation) {
    EXPECT_EQ(ProposeStationName(doc), "ST1");
    // The digits at the end are read as a number and raised by one: ST9 becomes ST10, and 12
    // becomes 13. A name without digits gets a 1.
    const struct {
        const char* last;
        const char* offered;
    } cases[] = {{"ST9", "ST10"}, {"BASE", "BASE1"}, {"ST09", "ST10"}, {"12", "13"}};
    for (const auto& c : cases) {
        // The document keeps the stations of the earlier rows. FIRST goes in before each tested
        // name, so the offer must come from the last station, not from the first or from a count.
        Station("FIRST", 0, 0, 0);
        Station(c.last, 0, 0, 0);
        EXPECT_EQ(ProposeStationName(doc), c.offered) << c.last;
    }
}

TEST_F(StationCommands, ANameTakesItsCoordinatesFromAStationAnObservationOrTheDefaults) {
    Station("S5", 10, 20, 30);
    At("P7", 1, 2, 3);
    // One station serves all rows, so their order matters. The fourth row keeps the Z of 100 left
    // by NONE, and the fifth keeps the X and Y of 10 and 20 left by the fourth.
    CStationVavo s(&doc);
    const struct {
        const char* name;
        std::uint16_t flags;
        double x, y, z;
    } cases[] = {
        {"S5", 0, 10, 20, 30},
        {"P7", 0, 1, 2, 3},
        {"NONE", 0, 1000, 5000, 100},
        // A ticked "Z" keeps the Z of the previous name, a ticked "X" its X, Y.
        {"S5", CStationVavo::kKnownZ, 10, 20, 100},
        {"P7", CStationVavo::kKnownXY, 10, 20, 3},
    };
    for (const auto& c : cases) {
        s.m_strNumSt = c.name;
        s.m_nFlags = c.flags;
        LookUpStationName(doc, s);
        EXPECT_EQ(s.m_dXst, c.x) << c.name;
        EXPECT_EQ(s.m_dYst, c.y) << c.name;
        EXPECT_EQ(s.m_dZst, c.z) << c.name;
    }
}

TEST_F(StationCommands, ConfirmationRefusesAnEmptyOrTakenNameAndATypoInTheHeight) {
    Station("S5", 0, 0, 0);
    CStationVavo s(&doc);
    // The new station still has an empty name, which gives the first refusal.
    EXPECT_EQ(CheckNewStation(doc, s), 53129u);
    s.m_strNumSt = "S5";
    EXPECT_EQ(CheckNewStation(doc, s), 54233u);
    s.m_strNumSt = "S6";
    EXPECT_EQ(CheckNewStation(doc, s), 0u);

    // Spaces around the number and a bare final point are accepted. An empty text, a decimal
    // comma, letters and a number too large for a double are refused.
    const struct {
        const char* text;
        bool accepted;
        double height;
    } heights[] = {{"1.", true, 1.0}, {" 1.562 ", true, 1.562}, {"-0.2", true, -0.2}, {"", false, 9},
                   {"1,5", false, 9}, {"abc", false, 9},        {"1e999", false, 9}};
    for (const auto& h : heights) {
        // 9 is a marker: after a refused text the height must still be 9, which shows that the
        // caller's value was not touched.
        double height = 9;
        EXPECT_EQ(ParseInstrumentHeight(h.text, height), h.accepted) << h.text;
        EXPECT_DOUBLE_EQ(height, h.height) << h.text;
    }
}

TEST_F(StationCommands, CreationFilesTheStationAndCentresTheViewOnTheFirst) {
    std::string offered;
    CStationVavo* current = nullptr;
    part->m_runStationDialog = [&](CStationVavo& s) {
        offered = s.m_strNumSt;
        s.m_dXst = 2000;
        s.m_dYst = 3000;
        // The flag marks X and Y as given by the user, so the lookup by name does not replace 2000
        // and 3000 with the defaults.
        s.m_nFlags |= CStationVavo::kKnownXY;
        return true;
    };
    part->m_makeCurrentStation = [&](CStationVavo* s) { current = s; };
    ASSERT_TRUE(view.OnCommand(CStationCommandsPart::kCmdCreateStation));
    EXPECT_EQ(offered, "ST1");
    ASSERT_EQ(doc.GetStationCount(), 1u);
    // The callback receives the very station filed in the document, not the one edited in the
    // dialog if that was another object.
    EXPECT_EQ(current, doc.GetStationAt(0));
    // The window is 200 by 100.
    const double world[3] = {2000, 3000, 0};
    XDevicePoint p{};
    view.Transform().WorldToScreen(world, p);
    // The station must fall in the middle of the window, within one pixel.
    EXPECT_NEAR(p.x, 100, 1);
    EXPECT_NEAR(p.y, 50, 1);

    // A second station takes the Z of an observation of its name, its X and
    // Y being the user's.
    At("ST2", 7, 8, 9);
    part->m_runStationDialog = [&](CStationVavo& s) {
        // Only X and Y are marked as known, so Z is open to the lookup after the dialog. The name
        // offered after ST1 is ST2, which the observation bears: Z becomes 9, while X stays at
        // 1000 instead of taking 7.
        s.m_nFlags = CStationVavo::kKnownXY;
        return true;
    };
    part->CreateStation();
    ASSERT_EQ(doc.GetStationCount(), 2u);
    EXPECT_EQ(doc.GetStationAt(1)->m_strNumSt, "ST2");
    EXPECT_EQ(doc.GetStationAt(1)->m_dXst, 1000);
    EXPECT_EQ(doc.GetStationAt(1)->m_dZst, 9);

    // Cancel files nothing.
    part->m_runStationDialog = [](CStationVavo&) { return false; };
    // A cancelled dialog gives a null station, so callers must allow for it.
    EXPECT_EQ(part->CreateStation(), nullptr);
    EXPECT_EQ(doc.GetStationCount(), 2u);
}

// XORs all the bytes of the text, starting from 0. The cast keeps accented characters, negative
// where char is signed, within one byte.
unsigned char XorOf(const std::string& s) {
    unsigned char x = 0;
    for (char c : s)
        x ^= static_cast<unsigned char>(c);
    return x;
}

TEST_F(StationCommands, TheSurveyStyleSentenceGoesOutWithItsChecksumOnlyWhenBothPipesAreOpen) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.FormatFichier = links::kFamilyTsm;
    // Closed pipes: nothing queued.
    EXPECT_TRUE(RunCollectorCommand(link, CStationCommandsPart::kCmdSurveyStyle));
    // The command returned true although nothing was queued: the result tells that the command is
    // known, not that a sentence went out.
    EXPECT_EQ(link.PendingSendText, "");

    // Two connected socket pairs stand in for the pipes. The first end of each goes to the link,
    // which then counts as open, and the test keeps the other.
    int fds[2][2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds[0]), 0);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds[1]), 0);
    link.Tsm.hMsgPipe = fds[0][0];
    link.Tsm.hCmdPipe = fds[1][0];
    const struct {
        int command;
        std::string sentence;
    } cases[] = {{CStationCommandsPart::kCmdSurveyStyle, "$PKVX,CMD,APP,Morrune,SETSS,1,,"},
                 {CStationCommandsPart::kCmdProject, "$PKVX,CMD,PRJ,Morrune,0,1"}};
    for (const auto& c : cases) {
        // Each row must find its own sentence alone in the queue.
        link.PendingSendText.clear();
        EXPECT_TRUE(view.OnCommand(c.command));
        // Holds "*", two hexadecimal digits and the final zero.
        char sum[8];
        // The checksum covers the characters after "$", as a receiver checks it.
        std::snprintf(sum, sizeof sum, "*%02X", XorOf(c.sentence.substr(1)));
        EXPECT_EQ(link.PendingSendText, c.sentence + sum + "\r\n");
    }
    close(fds[0][1]);
    close(fds[1][1]);
}

TEST_F(StationCommands, TheCollectorMenuIsGreyedOffADataCollectorLinkAndTwoCommandsStayUnbuilt) {
    EXPECT_TRUE(part->IsCommandEnabled(CStationCommandsPart::kCmdCreateStation));
    EXPECT_FALSE(part->IsCommandEnabled(CStationCommandsPart::kCmdSensors));
    // The view asks every part: commands of other parts are not greyed here.
    EXPECT_TRUE(part->IsCommandEnabled(6183));
    EXPECT_TRUE(view.IsCommandEnabled(6183));
    // The link's family alone enables the menu; no pipe is open here.
    doc.m_linkInstrument.FormatFichier = links::kFamilyTsm;
    EXPECT_TRUE(part->IsCommandEnabled(CStationCommandsPart::kCmdSensors));
    CRecepThreadInfo link;
    // False marks a command that is not carried out, unlike a known command on closed pipes, which
    // returns true.
    EXPECT_FALSE(RunCollectorCommand(link, 7159));
    EXPECT_FALSE(RunCollectorCommand(link, 7160));
}

} // namespace
