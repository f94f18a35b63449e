// The reply filter against an instrument on a pseudo-terminal pair: which
// lines are consumed, what the user is shown, and what the instrument is
// sent back.
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkHooks.h"
#include "instruments/XChcLibrary.h"
#include "instruments/XLinkView.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using kst::test::InstrumentEmulator;
using kst::test::PtyPair;

// The link's port is opened on the near end of the pair and the emulator sits on the far end, so
// what the filter writes can be read back from the emulator and what it shows from the host. The
// link is declared last and so destroyed first, while the pair its port uses still exists.
class FilterReplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ready());
        link.CreateEvents(0x7FFF, false);
        link.Port.PortName = pty.Near();
        ASSERT_TRUE(link.Port.Open(false, &link));
    }
    // The line is taken by value, so any rewriting by the filter is lost here. Tests that check
    // the rewritten text call FilterReply on their own variable. True means the line goes on to
    // the caller, false that it was consumed.
    bool Filter(std::string line) { return link.m_appareil.FilterReply(line); }
    std::vector<std::string> Statuses() const { return host.Statuses(); }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    PtyPair pty;
    InstrumentEmulator instrument{pty.Far()};
    CRecepThreadInfo link;
};

TEST_F(FilterReplyTest, GeotronicsStatusThenBatteryRegister) {
    link.FormatFichier = 0;
    // Two lines in one block: the filter walks them in turn, showing the status 2 and then taking
    // 85 from register 13.
    std::string line = "2\n13=85";
    EXPECT_TRUE(link.m_appareil.FilterReply(line));
    EXPECT_EQ(link.InstrumentBattery, 85u);
    const auto s = Statuses();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], "popup: Instrument sur la mauvaise face");
    EXPECT_EQ(s[1], "popup: Niveau batterie: 85");
    // A status line marked 0x19 is consumed; "10." is the radio battery.
    EXPECT_FALSE(Filter("\x19"
                        "10.9"));
    EXPECT_EQ(Statuses().back(), "popup: Batterie déchargée dans la radio....");
    // Neither a status mark nor a label, so the line passes as measuring data.
    EXPECT_TRUE(Filter("P1 12.3 45.6"));
}

TEST_F(FilterReplyTest, GeotronicsLabelsOneALineMakeOneRecord) {
    link.FormatFichier = 0;
    // A status before the record is shown; the labels after it are kept
    // whole, their line ends made blanks, for the label decoder.
    std::string line = "2\n5=1001\r\n4=BORNE\r\n7=123.4567\r\n8=98.7654\r\n9=25.432\r\n>";
    EXPECT_TRUE(link.m_appareil.FilterReply(line));
    // The status line is gone. A CR and a LF each become one blank, hence two between labels, and
    // the three at the end stand for the last CR, LF and prompt.
    EXPECT_EQ(line, "5=1001  4=BORNE  7=123.4567  8=98.7654  9=25.432   ");
    EXPECT_EQ(Statuses(), std::vector<std::string>{"popup: Instrument sur la mauvaise face"});
    // The battery register still ends the walk at its own line.
    line = "13=60\n5=1002";
    EXPECT_TRUE(link.m_appareil.FilterReply(line));
    // The label after the register is dropped from the line, not kept for a later record.
    EXPECT_EQ(line, "13=60");
    EXPECT_EQ(link.InstrumentBattery, 60u);
}

TEST_F(FilterReplyTest, GeotronicsTargetLockRearmsOnceAfterAnError) {
    link.FormatFichier = 0;
    // The pending error is what makes the first 159 send a command. That report clears it, so the
    // second 159 finds nothing pending and sends nothing.
    link.ErrorPending = 1;
    // The literal is split because a hex escape takes all the hex digits that follow: written in
    // one piece, 159 would become part of the escape.
    Filter("\x19"
           "159");
    EXPECT_TRUE(link.TargetLocked);
    EXPECT_FALSE(link.ErrorPending);
    ASSERT_TRUE(instrument.WaitReceived(8, 30s));
    EXPECT_EQ(instrument.Received(), "PV,15=1\x04");
    Filter("\x19"
           "159");
    // An absent reply cannot be waited for, so a short real pause gives an unwanted second command
    // time to arrive.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(instrument.Received(), "PV,15=1\x04");
    Filter("\x19"
           "300");
    EXPECT_FALSE(link.TargetLocked);
}

TEST_F(FilterReplyTest, LeicaEventsAndGeoComErrors) {
    link.FormatFichier = 2;
    // Stale values are put in first, so that their clearing by the next reply can be seen.
    link.ReplyErrorCode = 7;
    link.ReplyErrorText = "old";
    EXPECT_FALSE(Filter("@W127\r\n"));
    EXPECT_EQ(link.ReplyErrorCode, 0u);
    EXPECT_TRUE(link.ReplyErrorText.empty());
    link.ErrorPending = 0;
    EXPECT_TRUE(Filter("%R1P,0,0:0"));
    EXPECT_TRUE(Statuses().empty());
    EXPECT_FALSE(link.ErrorPending);
    // The first number after the header decides: 0 is silent, 1 is shown and sets ErrorPending,
    // while the 5 behind it is not reported. The line passes in both cases, since the caller still
    // needs the reply.
    EXPECT_TRUE(Filter("%R1P,1,5:0"));
    EXPECT_EQ(Statuses().back(), "popup: Erreur GéoCom: 1");
    EXPECT_TRUE(link.ErrorPending);
}

TEST_F(FilterReplyTest, TopconCodesAndTargetReports) {
    link.FormatFichier = 3;
    link.FluxProtocol = 16;
    // The code is looked for behind one leading character: "xE114" is reported but "E114" is not.
    // An unknown code and a line too short to hold one pass unchanged, so four lines give one
    // popup.
    struct Case {
        const char* line;
        bool passed;
    } cases[] = {{"xE114,abc", false}, {"xE999", true}, {"E114", true}, {"ab", true}};
    for (const Case& c : cases)
        EXPECT_EQ(Filter(c.line), c.passed) << c.line;
    EXPECT_EQ(Statuses(), std::vector<std::string>{"popup: Instrument incliné"});

    link.FluxProtocol = 0;
    // The report is consumed and acknowledged with six bytes: 0x06, the digits 006, 0x03 and a
    // carriage return.
    EXPECT_FALSE(Filter("QR1"));
    ASSERT_TRUE(instrument.WaitReceived(6, 30s));
    EXPECT_EQ(instrument.Received(), "\x06"
                                     "006\x03\x0D");
    EXPECT_EQ(Statuses().back(), "popup: cible non trouvée");
    // A target found again restarts the continuous measuring it stopped.
    link.ContinuOnLock = 1;
    link.Command(55) = "LECTURE";
    EXPECT_FALSE(Filter("QR0"));
    EXPECT_EQ(link.ContinuActive, 1u);
    EXPECT_TRUE(Filter("other"));
}

TEST_F(FilterReplyTest, SokkiaStatusLinesGoThroughTheErrorDecoder) {
    link.FormatFichier = 1;
    // Stands in for the decoder: an item such as "E200" gives 200 and its text, anything else
    // gives 0, meaning no error. The text pointer may be null when the code alone is wanted.
    SetInstrumentErrorDecoder([](const std::string& item, std::string* text) {
        if (item.empty() || item[0] != 'E') return 0;
        if (text) *text = "erreur " + item;
        return std::atoi(item.c_str() + 1);
    });
    EXPECT_TRUE(Filter("*ST1,5,0,1,2"));
    EXPECT_TRUE(link.MeasureReady);
    EXPECT_TRUE(link.TargetLocked);
    ASSERT_TRUE(instrument.WaitReceived(6, 30s));
    EXPECT_EQ(instrument.Received(), "*ST0\r\n");
    EXPECT_TRUE(Filter("*ST1,E200,0,1,2"));
    EXPECT_EQ(link.ReplyErrorCode, 200u);
    EXPECT_EQ(link.ReplyErrorText, "erreur E200");
    EXPECT_TRUE(Filter("*ST1,5,0")); // too few items: nothing changes
    EXPECT_EQ(link.ReplyErrorCode, 200u);
    // The decoder is set by a free function and not on the link, so it would outlive this fixture
    // if it were not removed.
    SetInstrumentErrorDecoder({});
}

TEST_F(FilterReplyTest, ChcLinesKeepTheirSentences) {
    link.FormatFichier = 10;
    link.FluxProtocol = 19;
    // Three binary bytes follow the sentence. They are cut off and the sentence is kept with its
    // line end; a block of such bytes alone ends up empty and is consumed.
    std::string line = "$GPGGA,1*4F\r\n\x01\x02\x03";
    EXPECT_TRUE(link.m_appareil.FilterReply(line));
    EXPECT_EQ(line, "$GPGGA,1*4F\r\n");
    line = "\x01\x02\x03\x04";
    EXPECT_FALSE(link.m_appareil.FilterReply(line));
    EXPECT_TRUE(line.empty());
}

// A library that parses every block it is given into two messages.
class ParsingChcLibrary : public XChcLibrary {
public:
    int CHCGetInstance(std::uint64_t& handle, const std::string&, int, int) override {
        handle = 1;
        return 0;
    }
    void CHCReleaseInstance(std::uint64_t& handle) override { handle = 0; }
    int CHCUpdateConnectionMethod(std::uint64_t, int) override { return 0; }
    int CHCReceiveData(std::uint64_t, const char*, std::size_t) override {
        pending = 2;
        return 0;
    }
    // Takes one waiting message per call and counts it, then returns 0 once none is left, which is
    // what ends the caller's loop.
    int CHCParseData(std::uint64_t) override { return pending > 0 ? (--pending, ++parsed, 1) : 0; }
    int CHCGetMessageInfo(std::uint64_t, std::uint32_t& group, std::uint32_t& items) override {
        group = 1; // a position group
        items = 3;
        return 0;
    }
    void CHCReleaseLPCMD(std::vector<CHC_tagCMD>& commands) override { commands.clear(); }
    int pending = 0;
    int parsed = 0;
};

// The receiver's own messages are decoded only by its maker's library: even
// when one parses them, each is skipped and nothing goes on as a position.
TEST_F(FilterReplyTest, ChcMessagesParsedByTheLibraryGiveNoPosition) {
    link.FormatFichier = 10;
    link.FluxProtocol = 19;
    auto owned = std::make_unique<ParsingChcLibrary>();
    // Ownership moves to SetChcLibrary, so this pointer is good until the previous library is put
    // back. The count must be read before that call.
    ParsingChcLibrary* library = owned.get();
    auto previous = SetChcLibrary(std::move(owned));
    std::string line = "\x01\x02\x03\x04";
    EXPECT_FALSE(link.m_appareil.FilterReply(line));
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(library->parsed, 2) << "every message was taken";
    SetChcLibrary(std::move(previous));
}

} // namespace
