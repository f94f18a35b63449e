// The transfer formats byte by byte, and the pacing of a transfer by the
// instrument's replies and the link's send notifications.
#include "fielddata/TransferLines.h"

#include "settings/XMessageHook.h"

#include <gtest/gtest.h>

namespace {

// The (count, character) constructor makes each of these a single control byte: STX is 2, ETX is 3
// and EOT is 4.
const std::string kStx(1, 2), kEtx(1, 3), kEot(1, 4);

// Rebuilds the expected checksum independently of the code under test: all bytes are XORed and the
// result is written as three decimal digits. "0" gives 048, and "00" gives 000 because equal bytes
// cancel.
std::string Xor3(const std::string& text) {
    int x = 0;
    for (char c : text)
        x ^= static_cast<unsigned char>(c);
    // The XOR of bytes stays within 0 to 255, so three digits and the terminator fit.
    char out[8];
    std::snprintf(out, sizeof out, "%03d", x);
    return out;
}

TEST(TransferLines, TopconNumberFields) {
    struct Case {
        double value;
        const char* field;
    } cases[] = {
        {2000.25, "+002000250"}, {1000.5, "+001000500"},      {-3.1, "-000003100"},
        {-0.0004, "-000000000"}, {0.0004, "+000000000"},      {0, "+000000000"},
        {1000000, "1000000000"}, {-1500000.25, "1500000250"}, {999999.999, "+999999999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TopconNumber(c.value), c.field) << c.value;
    // The second coordinate goes out first, under x, and the first one under y. The name is padded
    // to ten characters, which makes every record 2 + 10 + 3 * 13 = 51 characters long.
    EXPECT_EQ(TopconRecord({"12", 1000.5, 2000.25, -3.1}),
              "_+12        _ x+002000250_ y+001000500_ z-000003100");
    EXPECT_EQ(TopconRecord({"ABCDEFGHIJKL", 0, 0, 0}).substr(0, 15), "_+ABCDEFGHIJ_ x");
}

TEST(TransferLines, TopconBlocks) {
    const std::vector<XTransferPoint> three{{"1", 1, 2, 3}, {"2", 4, 5, 6}, {"3", 7, 8, 9}};
    const std::vector<std::string> lines = BuildTopconBlocks(three);
    // Three points give an opening line, the header, two data blocks and the closing line.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], kStx + "F00F000" + kEtx + "\r\n");
    const std::string header = "TOPCON    +00001.000000100000-000003S";
    // The checksum covers the text between STX and itself; neither control byte takes part.
    EXPECT_EQ(lines[1], kStx + header + Xor3(header) + kEtx + "\r\n");
    std::string stream;
    for (const XTransferPoint& p : three)
        stream += TopconRecord(p);
    ASSERT_EQ(stream.size(), 153u);
    // A block carries 128 characters of the joined records, cut without regard to record borders,
    // then its number as one digit. The checksum includes that digit.
    const std::string first = stream.substr(0, 128) + "0";
    EXPECT_EQ(lines[2], kStx + first + Xor3(first) + kEtx + "\r\n");
    // Of the 153 characters 25 are left for the second block, and 103 spaces fill it up to 128.
    const std::string last = stream.substr(128) + std::string(103, ' ') + "1";
    EXPECT_EQ(lines[3], kStx + last + Xor3(last) + kEtx + "\r\n");
    EXPECT_EQ(lines[4], kStx + kEot + kEtx + "\r\n");

    // The count keeps its last four digits; no points: header and ends only.
    const std::vector<std::string> many = BuildTopconBlocks(std::vector<XTransferPoint>(12345));
    // The leading STX shifts the header by one, so position 33 is the third of the six count
    // digits; 12345 shows as 2345 there.
    EXPECT_EQ(many[1].substr(33, 5), "2345S");
    // 12345 records make 629595 characters, rounded up to 4919 blocks; the opening, header and
    // closing lines bring the total to 4922.
    EXPECT_EQ(many.size(), 3u + (12345 * 51 + 127) / 128);
    // Position 129 follows STX and the 128 data characters, so it holds the block digit. It wraps
    // after 9: the last block has index 4918 and carries 8.
    EXPECT_EQ(many[many.size() - 2][129], '0' + ((12345 * 51 + 127) / 128 - 1) % 10);
    const std::vector<std::string> none = BuildTopconBlocks({});
    ASSERT_EQ(none.size(), 3u);
    EXPECT_EQ(none[1].substr(33, 5), "0000S");
}

TEST(TransferLines, LabelPlainAndNikonLines) {
    const std::vector<XTransferPoint> one{{"P1", 1000.5, 2000.25, -3.1}};
    // The label format swaps the coordinates as the block format does: 37 takes the second one and
    // 38 the first. An empty line closes the list.
    EXPECT_EQ(BuildLabelLines("AREA1", one), (std::vector<std::string>{"LI=AREA1", "5=P1\n", "37=2000.250\n",
                                                                       "38=1000.500\n", "39=-3.100\n", ""}));
    EXPECT_EQ(BuildTopconPlainLines(one),
              (std::vector<std::string>{"P1 1000.5000,2000.2500,-3.1000\r\n", kEot + "\r\n"}));
    // The Nikon checksum is the byte sum modulo 64, moved up by 32 so that it is always a
    // printable character. For "Z," the sum is 90 + 44 = 134, the remainder 6, and the character
    // 38, "&".
    auto nikon = [](const std::string& t) {
        int sum = 0;
        for (char c : t)
            sum += static_cast<unsigned char>(c);
        return t + static_cast<char>(32 + sum % 64) + ",\r\n";
    };
    EXPECT_EQ(
        BuildNikonLines(one),
        (std::vector<std::string>{nikon("A,01,"), nikon("G,P1, 1000.500, 2000.250, -3.100,,"), nikon("Z,")}));
    EXPECT_EQ(BuildNikonLines({}), (std::vector<std::string>{nikon("A,01,"), nikon("Z,")}));
    std::vector<std::string> lines;
    EXPECT_FALSE(BuildTransferLines(2, 1, "", one, lines)); // LEICA: no format
    EXPECT_TRUE(BuildTransferLines(3, 5, "", one, lines));
    // One point gives two lines only in the plain format: the point itself and the EOT line.
    EXPECT_EQ(lines.size(), 2u);
}

TEST(TransferLines, PointsThatCannotGo) {
    // An empty string means that all points can go. The limit is the largest signed 32-bit count
    // of thousandths, 2147483647, and it is accepted with either sign.
    EXPECT_EQ(CheckTransferPoints({{"P1", 2147483.647, -2147483.647, 0}}, true), "");
    const std::string far = CheckTransferPoints({{"OK", 1, 2, 3}, {"FAR", 2500000, 0, 0}}, true);
    EXPECT_NE(far.find("FAR"), std::string::npos) << far;
    EXPECT_EQ(CheckTransferPoints({{"FAR", 2500000, 0, 0}}, false), ""); // the other formats write it whole
    // Names have a limit of their own, checked without the number limit too: 255 characters pass
    // and 256 do not.
    EXPECT_NE(CheckTransferPoints({{std::string(256, 'N'), 0, 0, 0}}, false), "");
    EXPECT_EQ(CheckTransferPoints({{std::string(255, 'N'), 0, 0, 0}}, false), "");
}

// Stands in for the instrument link: it records what the pacer sends, asks and ends, and answers
// at once, so that no test waits for real time.
class FakeLink : public XTransferLink {
public:
    bool HasPendingCommand() override { return pending; }
    // Only counts. The pending flag is left as it is, so a wait on this link ends through the
    // pacer's own limits.
    void WaitTick() override { ++ticks; }
    void SendLine(const std::string& line) override { sent.push_back(line); }
    int Ask(const std::string& text, unsigned int) override {
        asked.push_back(text);
        return answer;
    }
    void ShowReply(const std::string& text) override { reply = text; }
    void ShowLine(const std::string&) override {}
    // A counter rather than a flag, so that a transfer ended twice is noticed.
    void TransferEnded() override { ++ended; }

    bool pending = false;
    int ticks = 0;
    int answer = kIdYes;
    int ended = 0;
    std::string reply;
    std::vector<std::string> sent, asked;
};

const std::vector<std::string> kLines{"L0", "L1", "L2", "L3"};
const std::string kAck(1, 6), kNak(1, 21);

TEST(TransferPacer, AckAndNakPaceTheLines) {
    FakeLink link;
    XTransferPacer pacer(link, kTransferTopcon, 1);
    pacer.Start(kLines);
    pacer.OnSendDone(true); // the replies drive this mode
    // Start has sent L0. Two ACKs bring L1 and L2, the NAK repeats L2, the unknown "?" sends
    // nothing, and the last ACK brings L3.
    for (const std::string& r : {kAck, kAck, kNak, std::string("?"), kAck})
        pacer.OnReply(r);
    EXPECT_EQ(link.sent, (std::vector<std::string>{"L0", "L1", "L2", "L2", "L3"}));
    EXPECT_EQ(link.reply, "ACK");
    EXPECT_EQ(link.ended, 0);
    // The transfer ends when the last line is acknowledged, not when it is sent.
    pacer.OnReply(kAck);
    EXPECT_EQ(link.ended, 1);
    EXPECT_EQ(link.asked, (std::vector<std::string>{"Fin du transfert"}));
}

TEST(TransferPacer, EndlessNaksStopTheTransfer) {
    FakeLink link;
    XTransferPacer pacer(link, kTransferNikon, 1);
    pacer.Start(kLines);
    // More NAKs than the pacer tolerates: the first line goes once plus kMaxRepeats times, and the
    // replies that come after the stop change nothing.
    for (int i = 0; i < 15; ++i)
        pacer.OnReply(kNak);
    EXPECT_EQ(link.sent.size(), 1u + XTransferPacer::kMaxRepeats);
    EXPECT_EQ(link.asked, (std::vector<std::string>{"Transfert interrompu à la ligne 1"}));
    EXPECT_EQ(link.ended, 1);
    EXPECT_FALSE(pacer.Running());
}

TEST(TransferPacer, StarModeAndSendNotifications) {
    FakeLink link;
    XTransferPacer pacer(link, kTransferGeotronics, 3);
    pacer.Start(kLines);
    pacer.OnSendDone(true); // waits for the "*"
    // A wrong reply is reported, but the transfer stays open.
    pacer.OnReply("X");
    EXPECT_EQ(link.asked, (std::vector<std::string>{"* non reçue, erreur de protocole"}));
    pacer.OnReply("*"); // still heard: the mode turns to 0
    EXPECT_EQ(pacer.Mode(), 0);
    // A failed send is reported too; it neither ends the transfer nor makes a line go twice, as
    // the list of sent lines shows further down.
    pacer.OnSendDone(false);
    EXPECT_EQ(link.asked.back(), "Problème de transmission");
    pacer.OnSendDone(true);
    pacer.OnSendDone(true);
    EXPECT_EQ(link.sent, kLines);
    EXPECT_EQ(link.ended, 0);
    pacer.OnSendDone(true); // the last line went
    EXPECT_EQ(link.asked.back(), "Fin du transfert");
    EXPECT_EQ(link.ended, 1);
}

TEST(TransferPacer, SendPacedModesMoveOnceALineWhenTheInstrumentAcknowledges) {
    // Each sequence of events, the link's send notification ("S") and the
    // instrument's acknowledgements (one or two ACKs in one reply), sends
    // every line once, in order, and ends once.
    struct Case {
        std::uint16_t family, mode;
        std::vector<std::string> events;
    } cases[] = {
        {kTransferTopcon, 5, {"S", "A", "S", "A", "S", "A", "S", "A"}},
        {kTransferTopcon, 5, {"A", "S", "A", "S", "A", "S", "A", "S"}},
        {kTransferNikon, 0, {"S", "S", "AA", "A", "S", "A", "S", "A"}},
        // An instrument that never acknowledges: the link paces it.
        {kTransferNikon, 0, {"S", "S", "S", "S"}},
    };
    for (const Case& c : cases) {
        FakeLink link;
        XTransferPacer pacer(link, c.family, c.mode);
        pacer.Start(kLines);
        // The events so far are printed with a failure, to tell which sequence broke.
        std::string trace;
        for (const std::string& e : c.events) {
            trace += e + ' ';
            if (e == "S")
                pacer.OnSendDone(true);
            else
                pacer.OnReply(std::string(e.size(), 6));
        }
        EXPECT_EQ(link.sent, kLines) << trace;
        EXPECT_EQ(link.ended, 1) << trace;
        EXPECT_EQ(link.asked, (std::vector<std::string>{"Fin du transfert"})) << trace;
    }
}

// The command stays pending for good, so the first line never goes. After kAskAfterWaits ticks the
// user is asked: No stops there, while Yes waits on until kMaxWaits and then stops without a
// second question.
TEST(TransferPacer, NoLineOverAPendingCommand) {
    struct Case {
        int answer;
        int ticks;
    } cases[] = {{kIdNo, XTransferPacer::kAskAfterWaits}, {kIdYes, XTransferPacer::kMaxWaits}};
    for (const Case& c : cases) {
        FakeLink link;
        link.pending = true;
        link.answer = c.answer;
        XTransferPacer pacer(link, kTransferTopcon, 1);
        pacer.Start(kLines);
        EXPECT_TRUE(link.sent.empty());
        EXPECT_EQ(link.ticks, c.ticks);
        EXPECT_EQ(link.asked, (std::vector<std::string>{"Problème de communication, Voulez-vous continuer?",
                                                        "Transfert interrompu à la ligne 1"}));
        EXPECT_EQ(link.ended, 1);
    }
}

} // namespace
