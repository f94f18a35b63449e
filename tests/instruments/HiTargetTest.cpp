// Hi-Target "$$" frames and Trimble data-collector packets, byte for byte,
// against receiver emulators on a pseudo-terminal pair; the records they
// fill and the dumps that print them.
#include "instruments/CRecepThreadInfo.h"
#include "instruments/HiTargetRecords.h"
#include "instruments/LinkTrace.h"
#include "instruments/NtripClient.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using kst::test::InstrumentEmulator;
using kst::test::PtyPair;

// Takes ints so that bytes above 0x7F can be listed without a narrowing error. Each value is
// appended as one char, so zero bytes are kept, which a plain string literal would not do.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// A receiver's answer frame around a payload; the length field may lie.
std::string Answer(const char* code, const std::string& payload, int lengthLow = -1) {
    std::string frame = BuildHiTargetFrame(code, payload);
    // Index 4 is the low length byte, after "$$" and the two code letters. It is overwritten after
    // the frame was built, so the check byte still belongs to the true length. A negative value
    // keeps the frame as built.
    if (lengthLow >= 0) frame[4] = static_cast<char>(lengthLow);
    return frame;
}

// Payload bytes that hold neither CR nor LF, so the link hands the answer
// over in one piece.
std::string Pattern(std::size_t n, int seed) {
    std::string s;
    // The values run from 0x20 to 0x79 and wrap after 90 bytes; the seed shifts the start, so
    // payloads with different seeds differ. Pattern(100, 1) begins with 0x21.
    for (std::size_t i = 0; i < n; ++i)
        s += static_cast<char>(0x20 + (seed + i) % 90);
    return s;
}

// Joins without a separator, so a search also finds text that was reported in several pieces.
std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts)
        all += t;
    return all;
}

// Ties a link to the near end of a pseudo-terminal pair, while an emulator plays the receiver at
// the far end. RunDriver runs on a thread of its own; the tests call the Hi-Target routines from
// the test thread.
class HiTargetLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GoogleTest still calls TearDown after a fatal failure here, so TearDown has to cope with
        // a driver that was not started.
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        // Maps COM7 to the near end of the pair. The key must be in the settings before
        // StartDriver opens the port by that name.
        WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
        link.CreateEvents(0x7FFF, false);
        link.Port.PortName = "COM7";
        link.hNotifyWnd = window.Handle();
        const std::uint32_t ids[6] = {0x408, 0x406, 0x402, 0x403, 0x409, 0x401};
        std::copy(std::begin(ids), std::end(ids), link.MsgIds);
    }
    void TearDown() override {
        // The stop event comes before the join, or the join would wait for a thread nobody told to
        // end. The port is closed after that, when the driver thread no longer uses it.
        if (driver.joinable()) {
            link.hStopEvent->Set();
            driver.join();
        }
        link.Port.Close();
        // The trace switch takes no link and so outlives this fixture; left on, it would go on
        // into the next test.
        SetLinkTrace(false);
    }
    // Returns once the driver thread has published its pAppareil and set hContinuStartEvent; the
    // tests send after that, so they don't race the start of the driver. The port is opened and
    // m_bRunning set before the thread begins.
    void StartDriver() {
        ASSERT_TRUE(link.Port.Open(false, &link));
        link.m_bRunning = true;
        driver = std::thread([this] { link.RunDriver(); });
        ASSERT_TRUE(kst::test::PumpUntil([&] { return link.pAppareil.load() != nullptr; }, 30s));
        ASSERT_TRUE(kst::test::PumpUntil([&] { return link.hContinuStartEvent->IsSet(); }, 30s));
    }
    // A receiver that answers each frame it recognises by its code.
    std::unique_ptr<InstrumentEmulator>
    Receiver(std::function<std::string(const std::string& frame)> answer) {
        // The answer function is copied into the emulator's callback, because the parameter is
        // gone when the first frame arrives.
        auto r = std::make_unique<InstrumentEmulator>(pty.Far(), [answer](const std::string& in) {
            // The size test comes first: it lets the answer functions look at the two code letters
            // without a check of their own. Input shorter than 4 bytes or without "$$" gets an
            // empty string, which means no answer.
            return in.size() >= 4 && in.compare(0, 2, "$$") == 0 ? answer(in) : std::string();
        });
        // EXPECT and not ASSERT, since ASSERT returns without a value and would not compile in a
        // function that returns one.
        EXPECT_TRUE(r->IsOpen());
        return r;
    }
    // Refers to the member itself, not to the pAppareil pointer, which stays null until the driver
    // runs.
    CAppareil& Driver() { return link.m_appareil; }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    PtyPair pty;
    CRecepThreadInfo link;
    // Declared last and so destroyed first. Destroying a thread that is still joinable ends the
    // program, hence the join in TearDown.
    std::thread driver;
};

// The expected check byte is the XOR of the bytes before it. For "MH" with payload 01: 4D ^ 48 ^
// 01 ^ 00 ^ 01 = 05, the two "$" cancelling each other. For "GA" without payload: 47 ^ 41 = 06.
TEST(HiTargetFrames, FramesAndTheirCheckByte) {
    EXPECT_EQ(BuildHiTargetFrame("MH", std::string(1, '\x01')),
              Bytes({0x24, 0x24, 0x4D, 0x48, 0x01, 0x00, 0x01, 0x05, 0x0D, 0x0A}));
    // The length 9 is given because the literal holds zero bytes; without it the string would end
    // after "$$GA".
    EXPECT_EQ(BuildHiTargetFrame("GA", {}), std::string("$$GA\0\0\x06\r\n", 9));
    EXPECT_EQ(HiTargetChecksum("$$IK\0\0", 6), 0x02);
    EXPECT_EQ(HiTargetChecksum("$$", 2), 0);
    // A lone "$" gives 0 and not 0x24, so the leading bytes are not counted in.
    EXPECT_EQ(HiTargetChecksum("$", 1), 0);
    // The credential fields carry Base64, zero bytes included.
    EXPECT_EQ(Base64Encode({}), "");
    EXPECT_EQ(Base64Encode(std::string("\0ab", 3)), "AGFi");
    // Seven bytes make two full groups of three and one byte over, hence the two "=" at the end.
    EXPECT_EQ(Base64Encode("user:pw"), "dXNlcjpwdw==");
}

TEST(HiTargetFrames, TheLocatorNeverReadsPastTheReply) {
    // Preset to 9 so that a refused copy can be seen to have written nothing.
    std::uint8_t record[4] = {9, 9, 9, 9};
    // The tag must leave a byte after it; a payload one short is refused.
    EXPECT_FALSE(FindHiTargetAnswer("xx$$GA", "GA"));
    // The result is the offset of the tag: the two stray bytes before it are skipped, not refused.
    EXPECT_EQ(FindHiTargetAnswer("xx$$GA\x04", "GA"), 2u);
    // The payload starts six bytes after the tag. Nine bytes therefore hold three of the four
    // asked for and the copy is refused; the ten bytes of the next case are just enough, without
    // check byte or CR LF.
    EXPECT_FALSE(CopyHiTargetAnswer(std::string("$$GA\x04\0abc", 9), "GA", record, 4));
    EXPECT_EQ(record[0], 9);
    EXPECT_TRUE(CopyHiTargetAnswer(std::string("$$GA\x04\0abcd", 10), "GA", record, 4));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 4), "abcd");
    CHiTargetFileEntry entry;
    // 37 bytes are the 6 of the header and 31 of the 32 payload bytes, so the entry is one byte
    // short.
    EXPECT_FALSE(ReadHiTargetFileEntry(Answer("FM", std::string(32, 'A')).substr(0, 37), entry));
    std::string payload(32, '\0');
    payload.replace(0, 3, "LOG");
    // The name takes bytes 0 to 7, the extension 8 to 10, the size 28 to 31. The zero byte inside
    // the extension is dropped in the listing and "DT" is padded to three columns, hence the blank
    // after the dot.
    payload.replace(8, 3, std::string("D\0T", 3));
    // Low byte first: 0x3039 is 12345.
    payload.replace(28, 4, Bytes({0x39, 0x30, 0x00, 0x00}));
    ASSERT_TRUE(ReadHiTargetFileEntry(Answer("FM", payload), entry));
    EXPECT_EQ(FormatHiTargetFileEntry(entry), "     LOG. DT 12345");
}

TEST_F(HiTargetLinkTest, AnswersFillTheirRecordsOrLeaveThemAsTheyWere) {
    const std::string apn = Pattern(100, 1);
    // Captured by reference: the test shortens it between two exchanges, and the receiver then
    // answers the same request with less.
    std::string gprs = Pattern(170, 7);
    auto receiver = Receiver([&](const std::string& in) -> std::string {
        // Two stray bytes go before the frame, so the record comes out right only if the link
        // finds the tag instead of counting from the start.
        if (in.compare(0, 4, "$$GA") == 0) return "\x7F\x01" + Answer("GA", apn);
        if (in.compare(0, 4, "$$GC") == 0) return Answer("GC", gprs);
        return {};
    });
    StartDriver();
    CHiTargetAPNUsernamePassword account;
    ASSERT_TRUE(Driver().HiTargetGetApn(account));
    EXPECT_EQ(std::string(account.bytes.begin(), account.bytes.end()), apn);
    EXPECT_EQ(receiver->Received(), std::string("$$GA\0\0\x06\r\n", 9));

    // 170 bytes fill the short form; the extension stays as it was.
    CHiTargetGPRSParameters record;
    // The fill shows any byte written past the short form. The payload's bytes 160 to 169 run from
    // 0x6D to 0x76, so a spill could not pass for 0x55.
    record.bytes.fill(0x55);
    ASSERT_TRUE(Driver().HiTargetGetGprs(record));
    EXPECT_EQ(std::string(record.bytes.begin(), record.bytes.begin() + 160), gprs.substr(0, 160));
    EXPECT_TRUE(
        std::all_of(record.bytes.begin() + 160, record.bytes.end(), [](auto b) { return b == 0x55; }));
    // 150 bytes are less than the 160 of the short form: the answer is refused, and the record
    // must equal the copy taken before the call, not be half filled.
    gprs.resize(150);
    const auto before = record.bytes;
    EXPECT_FALSE(Driver().HiTargetGetGprs(record));
    EXPECT_EQ(record.bytes, before);
}

TEST_F(HiTargetLinkTest, AnAnswerWhosePayloadHoldsALineEndIsReadWhole) {
    // Port 3338 is 0D 0A: the link hands the answer over in two pieces.
    std::string payload = Pattern(190, 3);
    payload[CHiTargetGPRSParameters::kPort] = '\r';
    payload[CHiTargetGPRSParameters::kPort + 1] = '\n';
    const std::string answer = Answer("GC", payload);
    // Declared ahead of the callback, which captures it by reference to send the second part
    // through it.
    std::unique_ptr<InstrumentEmulator> receiver;
    std::thread rest;
    receiver = Receiver([&](const std::string& in) -> std::string {
        if (in.compare(0, 4, "$$GC") != 0) return {};
        // The second part needs its own thread: the callback has to return the first part before
        // the rest can follow. The delay of 300 ms keeps the two apart on the line.
        rest = std::thread([&] {
            std::this_thread::sleep_for(300ms);
            receiver->Send(answer.substr(20));
        });
        // The first 20 bytes are the header and 14 payload bytes; the other 179 of the 199 come
        // later.
        return answer.substr(0, 20);
    });
    StartDriver();
    CHiTargetGPRSParameters record;
    EXPECT_TRUE(Driver().HiTargetGetGprs(record));
    // Not joinable if no request came. Otherwise it has to be joined before the function ends, as
    // it uses the local answer and receiver.
    if (rest.joinable()) rest.join();
    EXPECT_EQ(record.HighFirst16(CHiTargetGPRSParameters::kPort), 0x0D0A);
    EXPECT_EQ(std::string(record.bytes.begin(), record.bytes.end()), payload);
}

TEST_F(HiTargetLinkTest, TheFileListEndsAtABadEntryAndHoldsEightyAtMost) {
    // Shared with the receiver's callback, hence atomic. At 100 files the receiver could serve
    // more than the list takes, so the limit of 80 is the routine's own.
    std::atomic<int> files{100};
    std::atomic<int> badAt{-1};
    auto receiver = Receiver([&](const std::string& in) -> std::string {
        if (in.compare(0, 4, "$$FM") != 0 || in.size() < 9) return {};
        // The index follows the first payload byte, low byte first, which is why nine bytes are
        // required above. The casts keep a byte above 0x7F from turning negative where char is
        // signed.
        const int index = static_cast<std::uint8_t>(in[7]) | (static_cast<std::uint8_t>(in[8]) << 8);
        if (index >= files) return {};
        std::string payload(32, '\0');
        const std::string name = "F" + std::to_string(index);
        payload.replace(0, name.size(), name);
        payload.replace(8, 3, "DAT");
        // The size is the index plus one, so each listed line can be told from its neighbours:
        // entry 79 shows 80.
        payload[28] = static_cast<char>(index + 1);
        // 0x1F announces 31 bytes where the payload has 32; that makes the entry a bad one.
        return Answer("FM", payload, index == badAt ? 0x1F : -1);
    });
    StartDriver();
    std::vector<std::string> lines = Driver().HiTargetListFiles();
    ASSERT_EQ(lines.size(), 80u);
    EXPECT_EQ(lines[0], "      F0.DAT 1");
    EXPECT_EQ(lines[79], "     F79.DAT 80");
    // No entry beyond the 80th is asked for.
    EXPECT_EQ(receiver->Received().find(std::string("$$FM\x03\0\x01\x50\0", 9)), std::string::npos);

    // Entries 0, 1 and 2 are kept; the bad one ends the list without an error for those before it.
    badAt = 3;
    EXPECT_EQ(Driver().HiTargetListFiles().size(), 3u);
}

TEST_F(HiTargetLinkTest, RecordingAndDeletionAnswerCodes) {
    std::atomic<char> code{0};
    auto receiver = Receiver([&](const std::string& in) -> std::string {
        const std::string c = in.substr(2, 2);
        // These two commands are answered by a bare code byte and CR LF, not by a "$$" frame.
        return c == "FC" || c == "FD" ? std::string(1, code.load()) + "\r\n" : std::string();
    });
    StartDriver();
    // Result and message are independent: code 5 succeeds and still shows a message, code 6 of a
    // recording fails without one. The same code is read by the command it answers, so deletions
    // have texts of their own.
    struct Case {
        bool deletion;
        char code;
        bool result;
        const char* message; // null: none
    } cases[] = {
        {false, 0, true, nullptr},
        {false, 2, false, "Le fichier existe déjà"},
        {false, 5, true, "Nom généré automatiquement"},
        {false, 6, false, nullptr},
        {true, 0, true, nullptr},
        {true, 1, false, "Mode non statique"},
        {true, 7, false, "Erreur"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.deletion ? " FD" : " FC"));
        code = c.code;
        // The host keeps the messages of all cases, so each case compares with the count before
        // its call.
        const std::size_t shown = host.Messages().size();
        EXPECT_EQ(c.deletion ? Driver().HiTargetDeleteFile(3)
                             : Driver().HiTargetStartRecording("STAT0001", 1500),
                  c.result);
        const auto messages = host.Messages();
        ASSERT_EQ(messages.size(), shown + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(messages.back(), c.message);
        }
    }
    // File 3 is sent as 24, file 0 (a format) as 0.
    EXPECT_NE(receiver->Received().find(BuildHiTargetFrame("FD", std::string("\x18\0", 2))),
              std::string::npos);
    // The last case left the code at 7, which would make this deletion fail.
    code = 0;
    EXPECT_TRUE(Driver().HiTargetDeleteFile(0));
    EXPECT_NE(receiver->Received().find(BuildHiTargetFrame("FD", std::string("\0\0", 2))), std::string::npos);
}

TEST_F(HiTargetLinkTest, RoutinesSendTheirFramesAndReadTheirAnswers) {
    std::atomic<char> calibration{0};
    auto receiver = Receiver([&](const std::string& in) -> std::string {
        if (in.compare(0, 4, "$$KB") == 0) return Answer("KB", std::string(1, calibration.load()));
        if (in.compare(0, 4, "$$GC") == 0) return Answer("GC", std::string(1, '\0'));
        return {};
    });
    StartDriver();
    // The frames sent without waiting, in order and whole.
    ASSERT_TRUE(Driver().HiTargetCommandMode(1));
    Driver().HiTargetPowerOff();
    ASSERT_TRUE(Driver().HiTargetSetRecordSettings(5, 10));
    // The frames are 10, 9 and 11 bytes long. The record settings 5 and 10 travel as one byte
    // each, 05 0A.
    const std::string unanswered = BuildHiTargetFrame("MH", std::string(1, '\x01')) +
                                   BuildHiTargetFrame("SG", {}) + BuildHiTargetFrame("FJ", "\x05\x0A");
    // These calls return without an answer, so the bytes may still be on their way; comparing at
    // once could see a part of them.
    ASSERT_TRUE(receiver->WaitReceived(unanswered.size(), 30s));
    EXPECT_EQ(receiver->Received(), unanswered);
    EXPECT_EQ(receiver->Received().substr(0, 10),
              Bytes({0x24, 0x24, 0x4D, 0x48, 0x01, 0x00, 0x01, 0x05, 0x0D, 0x0A}));

    // A calibration succeeds on a first payload byte of 0.
    EXPECT_TRUE(Driver().HiTargetCalibrate(2));
    calibration = 1;
    EXPECT_FALSE(Driver().HiTargetCalibrate(2));

    // The short form of a GPRS record unless byte 88 marks the long one.
    CHiTargetGPRSParameters record;
    // The emulator keeps all it received, so the new frame is cut out from this length on.
    const std::size_t before = receiver->Received().size();
    ASSERT_TRUE(Driver().HiTargetSetGprs(record));
    // 169 bytes are the header of 6, the short form of 160, the check byte and CR LF. The length
    // field A0 00 is 160, low byte first.
    ASSERT_TRUE(receiver->WaitReceived(before + 169, 30s));
    const std::string frame = receiver->Received().substr(before);
    EXPECT_EQ(frame.size(), 169u);
    EXPECT_EQ(frame.substr(4, 2), std::string("\xA0\0", 2));
}

TEST_F(HiTargetLinkTest, TheTraceHidesTheCredentialsOfAGprsWrite) {
    auto receiver = Receiver([](const std::string& in) {
        return in.compare(0, 4, "$$GC") == 0 ? Answer("GC", std::string(1, '\0')) : std::string();
    });
    StartDriver();
    CHiTargetGPRSParameters record;
    using G = CHiTargetGPRSParameters;
    const std::string password = Base64Encode("s3cret-pass");
    const std::string extension = "agent:" + std::string("hunter2");
    // The password goes in as Base64 and the extension as plain text, so the trace has to mask
    // both kinds.
    record.SetText(G::kVrsPassword, G::kCredentialWidth, password);
    record.SetText(G::kExtension, G::kCredentialWidth, extension);
    record.bytes[G::kLongFormMark] = 0xAA;
    SetLinkTrace(true);
    ASSERT_TRUE(Driver().HiTargetSetGprs(record));
    // The long form is 190 bytes: with 6 before and 3 after it the frame has 199.
    ASSERT_TRUE(receiver->WaitReceived(199, 30s));
    // The receiver gets the whole long form; the report only its masks.
    EXPECT_NE(receiver->Received().find(password), std::string::npos);
    const std::string report = Joined(host.Reports());
    // Shows first that the write was traced at all; without that, a missing password would prove
    // nothing.
    EXPECT_NE(report.find(">> $$GC"), std::string::npos) << report;
    EXPECT_NE(report.find("***"), std::string::npos);
    EXPECT_EQ(report.find(password), std::string::npos) << report;
    EXPECT_EQ(report.find("hunter2"), std::string::npos) << report;
    // These are the first eight Base64 characters, which encode "s3cret"; a mask that covers just
    // the end of the field would fail here.
    EXPECT_EQ(report.find("czNjcmV0"), std::string::npos) << report;
}

TEST(HiTargetRecords, TheGprsServerAddress) {
    kst::test::RecordingLinkHost host;
    // Blanks around the numbers are accepted. Three or five parts, a part above 255 and a part
    // mixing digits and letters are refused and not taken for a name. The mode of a refused case
    // is not looked at.
    struct Case {
        const char* text;
        bool ok;
        std::array<int, 4> ip; // for the numeric ones
        int mode;
    } cases[] = {
        {"192.168.1.10", true, {192, 168, 1, 10}, 0},
        {"10 . 0 . 0 . 255", true, {10, 0, 0, 255}, 0},
        {"10.0.0", false, {}, -1},
        {"10.0.0.300", false, {}, -1},
        {"10.0.0.1.2", false, {}, -1},
        {"1a.0.0.1", false, {}, -1},
        {"caster.example.net", true, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CHiTargetGPRSParameters record;
        // With every byte at 0x33, a refused address that had written even one part would show in
        // the comparison below.
        record.bytes.fill(0x33);
        const auto before = record.bytes;
        const std::size_t shown = host.Messages().size();
        EXPECT_EQ(CAppareil::SetGprsServerAddress(record, c.text), c.ok);
        if (!c.ok) {
            EXPECT_EQ(record.bytes, before);
            ASSERT_EQ(host.Messages().size(), shown + 1);
            EXPECT_EQ(host.Messages().back(), std::string("Adresse IP invalide ") + c.text);
            continue;
        }
        // Mode 0 goes with four address bytes in the order they are written, mode 1 with a name in
        // the domain field.
        EXPECT_EQ(record.Byte(CHiTargetGPRSParameters::kAddressMode), c.mode);
        if (c.mode == 0)
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(record.Byte(CHiTargetGPRSParameters::kIp + i), c.ip[i]);
        else
            EXPECT_EQ(record.Text(CHiTargetGPRSParameters::kDomain, 40), c.text);
    }
    // A long name keeps its first 40 characters and no terminator.
    CHiTargetGPRSParameters record;
    record.bytes.fill(0x33);
    // 45 characters, five more than the field at bytes 120 to 159 holds. Byte 160 must keep its
    // 0x33, so neither the rest of the name nor a terminator runs over.
    const std::string name = "n" + std::string(44, 'x');
    ASSERT_TRUE(CAppareil::SetGprsServerAddress(record, name));
    EXPECT_EQ(std::string(record.bytes.begin() + 120, record.bytes.begin() + 160), name.substr(0, 40));
    EXPECT_EQ(record.Byte(160), 0x33);
}

TEST(HiTargetRecords, DumpsNameTheFieldsAndHideThePasswords) {
    kst::test::RecordingLinkHost host;
    CHiTargetReceiverMainframeParameters mainframe;
    mainframe.bytes[44] = 0x08;
    // Version byte 52 is shown by a name, V100, while 57 is shown as a number, 5.70: a tenth of
    // the byte with two decimals.
    mainframe.bytes[14] = 52;
    CAppareil::DumpMainframeParameters(mainframe);
    std::string report = Joined(host.Reports());
    EXPECT_NE(report.find("Built - in Radio: Non\n"), std::string::npos);
    EXPECT_NE(report.find("support ROVER: Oui\n"), std::string::npos);
    EXPECT_NE(report.find("WIFI: Non\n"), std::string::npos);
    EXPECT_NE(report.find("Hardware version: V100\n"), std::string::npos);
    mainframe.bytes[14] = 57;
    CAppareil::DumpMainframeParameters(mainframe);
    EXPECT_NE(Joined(host.Reports()).find("Hardware version: 5.70\n"), std::string::npos);

    CHiTargetGPRSParameters gprs;
    // The mask has the length of the text: four stars for "abcd", five for "me:pw", whose user
    // part and colon are hidden too.
    gprs.SetText(CHiTargetGPRSParameters::kVrsPassword, 30, "abcd");
    gprs.SetText(CHiTargetGPRSParameters::kExtension, 30, "me:pw");
    // The port is stored high byte first: 0x0835 is 2101.
    gprs.bytes[CHiTargetGPRSParameters::kPort] = 0x08;
    gprs.bytes[CHiTargetGPRSParameters::kPort + 1] = 0x35;
    CAppareil::DumpGprsParameters(gprs);
    report = Joined(host.Reports());
    EXPECT_NE(report.find("VRS User Password: ****\n"), std::string::npos);
    EXPECT_NE(report.find("Extension user:password: *****\n"), std::string::npos);
    EXPECT_NE(report.find("Port caster: 2101\n"), std::string::npos);
    EXPECT_EQ(report.find("abcd"), std::string::npos);

    CMotherboardConfigurationInfo work;
    const double latitude = 48.8566123456;
    for (int i = 0; i < 8; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, &latitude, 8);
        // Writes the double into bytes 6 to 13, lowest byte first, by shifting; the layout is then
        // the same whatever the byte order of the machine. The dump rounds to eight decimals:
        // 48.8566123456 gives 48.85661235.
        work.bytes[6 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    work.bytes[4] = 0x04;
    CAppareil::DumpWorkMode(work);
    report = Joined(host.Reports());
    EXPECT_NE(report.find("B: 48.85661235\n"), std::string::npos);
    EXPECT_NE(report.find("GPS Enabled: Oui\nSbas Enabled: Non\n"), std::string::npos);
    EXPECT_NE(report.find("DifferentialMode: RTK\n"), std::string::npos);
}

TEST_F(HiTargetLinkTest, TrimblePacketsByteForByte) {
    InstrumentEmulator receiver(pty.Far());
    ASSERT_TRUE(receiver.IsOpen());
    StartDriver();
    ASSERT_TRUE(Driver().TrimbleOutputsOff());
    // 0x11 counts the 17 data bytes that follow it. The byte before the closing 03 is the sum of
    // all bytes after the 02, modulo 256: here 0x187, kept as 0x87.
    const std::string off = Bytes({0x02, 0x00, 0x64, 0x11, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00, 0x07,
                                   0x08, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x87, 0x03});
    ASSERT_TRUE(receiver.WaitReceived(off.size(), 30s));
    EXPECT_EQ(receiver.Received(), off);

    ASSERT_TRUE(Driver().TrimbleSetupRecords(true, true, true, true, 0));
    // 142 bytes of records and 13 around them: 4 in front, 7 more that count as data, then the sum
    // and the closing 03. The length byte is therefore 149, read as unsigned because it exceeds
    // 127, and the records start at offset 11.
    const std::size_t total = off.size() + 142 + 13;
    ASSERT_TRUE(receiver.WaitReceived(total, 30s));
    const std::string packet = receiver.Received().substr(off.size());
    ASSERT_EQ(packet.size(), 155u);
    EXPECT_EQ(static_cast<std::uint8_t>(packet[3]), 149);
    const std::string records = packet.substr(11, 142);
    for (int offset : {15, 17, 19, 21})
        EXPECT_EQ(records[offset], 1) << offset;
    EXPECT_EQ(records[23], 15);
    EXPECT_EQ(records[31], 1);
    EXPECT_EQ(records[98], 3);
    std::uint8_t sum = 0;
    // Runs from the byte after the 02 to the last data byte, 152; the sum itself stands at 153.
    for (std::size_t i = 1; i < 153; ++i)
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(packet[i]));
    EXPECT_EQ(static_cast<std::uint8_t>(packet[153]), sum);
    EXPECT_EQ(packet.back(), '\x03');
}

} // namespace
