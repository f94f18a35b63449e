// The start-up sequence of a link just opened and the receiver commands of
// a GNSS link: the bytes that reach an instrument emulator on a
// pseudo-terminal pair, what the link shows and asks, and what it stores.
#include "instruments/LinkStartUp.h"
#include "instruments/CGPSParam.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/HiTargetRecords.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/StartupReplies.h"
#include "instruments/XChcLibrary.h"
#include "instruments/XLinkView.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "tests/common/FakeLinkView.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <utility>

namespace {

using namespace std::chrono_literals;
using kst::test::InstrumentEmulator;

// A posted command travels as this Windows message with its number in wParam, which is how
// Commands picks it out of the other posts.
constexpr std::uint32_t kWmCommand = 0x0111;

TEST(StartupReplies, SokkiaFieldsAreReadOnlyWhenTheReplyHoldsThem) {
    // The fields start as x, so a refused reply can be seen to have changed nothing: three values
    // instead of four are not stored in part.
    std::array<std::string, 4> identity{"x", "x", "x", "x"};
    EXPECT_TRUE(startup::ReadSokkiaIdentity("A SET530R,123456,1.10,2.20\r\n", identity));
    EXPECT_EQ(identity, (std::array<std::string, 4>{"SET530R", "123456", "1.10", "2.20"}));
    identity = {"x", "x", "x", "x"};
    EXPECT_FALSE(startup::ReadSokkiaIdentity("A SET530R,123456,1.10\r\n", identity));
    EXPECT_FALSE(startup::ReadSokkiaIdentity("A", identity));
    EXPECT_FALSE(startup::ReadSokkiaIdentity("", identity));
    EXPECT_EQ(identity[0], "x");

    // In these cases metres follows a 0 in the first field and grads a 1 in the fifth: a 1 and a 0
    // there make both false, and a 2 in the fifth makes grads false. Ten fields are needed.
    struct Units {
        const char* reply;
        bool read, metres, grads;
    } units[] = {
        {"B 0,0,0,0,1,0,0,0,0,0\r\n", true, true, true},
        {"B 1,0,0,0,0,0,0,0,0,0\r\n", true, false, false},
        {"B 0,0,0,0,2,0,0,0,0,0", true, true, false},
        // Nine fields: nothing is judged.
        {"B 1,0,0,0,0,0,0,0,0\r\n", false, true, true},
        {"B ", false, true, true},
    };
    for (const Units& c : units) {
        SCOPED_TRACE(c.reply);
        // Both start true, so a reply that is not read leaves them true and gives no ground for a
        // warning about units.
        bool metres = true, grads = true;
        EXPECT_EQ(startup::ReadSokkiaUnits(c.reply, metres, grads), c.read);
        EXPECT_EQ(metres, c.metres);
        EXPECT_EQ(grads, c.grads);
    }

    // pg chooses the reader: one takes the number after C, the other the first field after *PG and
    // only when a second follows. 2 means no reflector, 0 a reflector, and a refused reply leaves
    // the flag as it was.
    struct Reflector {
        bool pg;
        const char* reply;
        bool read, reflectorless;
    } reflectors[] = {
        {false, "C 2\r\n", true, true},     {false, "C 0\r\n", true, false},
        {false, "C", false, false},         {true, "*PG,2,1\r\n", true, true},
        {true, "*PG,0,1\r\n", true, false}, {true, "*PG,2\r\n", false, false},
        {true, "*PG", false, false},
    };
    for (const Reflector& c : reflectors) {
        SCOPED_TRACE(c.reply);
        bool reflectorless = false;
        EXPECT_EQ(c.pg ? startup::ReadSokkiaTarget(c.reply, reflectorless)
                       : startup::ReadSokkiaReflector(c.reply, reflectorless),
                  c.read);
        EXPECT_EQ(reflectorless, c.reflectorless);
    }
}

// Both replies count in tenths of a millimetre: (1234 + 560) / 10000 = 0.1794 m, and 0 - 20 gives
// -0.002 m, so a negative sum is kept. The star and what follows it are not part of the number.
TEST(StartupReplies, TheStonexConstantIsTheSumOfItsTwoHeights) {
    struct Case {
        const char* height;
        const char* l1;
        bool read;
        double metres;
    } cases[] = {
        {"$GET,ANTENNA.H,OK,1234*5A\r\n", "$GET,ANTENNA.HL1,OK,560*11\r\n", true, 0.1794},
        {"\r\nGET,ANTENNA.H,OK,0\r\n", "\r\nGET,ANTENNA.HL1,OK,-20\r\n", true, -0.002},
        // A marker at the very start, a reply that stops at its marker or
        // holds no number there: nothing is read.
        {"GET,ANTENNA.H,OK,1234\r\n", "$GET,ANTENNA.HL1,OK,560\r\n", false, 0},
        {"$GET,ANTENNA.H,OK,1234\r\n", "GET,ANTENNA.HL1,OK,560\r\n", false, 0},
        {"$GET,ANTENNA.H,OK", "$GET,ANTENNA.HL1,OK,560", false, 0},
        {"$GET,ANTENNA.H,OK,", "$GET,ANTENNA.HL1,OK,560", false, 0},
        {"$GET,ANTENNA.H,OK,x1", "$GET,ANTENNA.HL1,OK,560", false, 0},
        {"$GET,ANTENNA.H,ERR", "$GET,ANTENNA.HL1,OK,560", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        double metres = 0;
        EXPECT_EQ(startup::ReadStonexAntennaConstant(c.height, c.l1, metres), c.read);
        EXPECT_NEAR(metres, c.metres, 1e-9);
    }
}

TEST(StartupReplies, LeicaOwiModelsAndDeviceNames) {
    // The fourth field is the model code and the fifth the serial number. An unknown code still
    // counts as read and stores the serial, but with no fifth field the reply is refused and both
    // values stay.
    struct Identity {
        const char* reply;
        bool read;
        const char* model;
        const char* serial;
    } identities[] = {
        {"$PLEIR,INF,0,62,3412345,5.1*3C\r\n", true, "GS16", "3412345"},
        {"$PLEIR,INF,0,50,77\r\n", true, "GS10", "77"},
        {"$PLEIR,INF,0,66,1,2\r\n", true, "GS18", "1"},
        // A code the program does not know keeps the model there was.
        {"$PLEIR,INF,0,52,990\r\n", true, "Avant", "990"},
        {"$PLEIR,INF,0,62\r\n", false, "Avant", ""},
        {"$PLEIR,DPM,0,62,1,2\r\n", false, "Avant", ""},
    };
    for (const Identity& c : identities) {
        SCOPED_TRACE(c.reply);
        std::string model = "Avant", serial;
        EXPECT_EQ(startup::ReadLeicaIdentity(c.reply, model, serial), c.read);
        EXPECT_EQ(model, c.model);
        EXPECT_EQ(serial, c.serial);
    }
    // The name runs from the last bar to the comma after it, so the second case skips both earlier
    // parts. A bar directly followed by the comma is read as an empty name, while a missing bar or
    // a missing comma refuses the reply and keeps x.
    struct Device {
        const char* reply;
        bool read;
        const char* name;
    } devices[] = {
        {"$PLEIR,DPM,0,3,modem|Telit LE910,1*2B\r\n", true, "Telit LE910"},
        {"$PLEIR,DPM,0,3,a|b|SATEL,1\r\n", true, "SATEL"},
        {"$PLEIR,DPM,0,3,|,1\r\n", true, ""},
        {"$PLEIR,DPM,0,3,none,1\r\n", false, "x"},
        {"$PLEIR,DPM,0,3,1|after", false, "x"},
        {"$PLEIR,DPM,", false, "x"},
    };
    for (const Device& c : devices) {
        SCOPED_TRACE(c.reply);
        std::string name = "x";
        EXPECT_EQ(startup::ReadLeicaDeviceName(c.reply, name), c.read);
        EXPECT_EQ(name, c.name);
    }
}

using kst::test::Answers;

// The view keeps what the driver asks of it for the test to compare. The wait cursor is a count,
// so 0 at the end shows that Begin and End were called equally often, and an antenna of -1 means
// that no constant was set.
class StartUpView : public kst::test::QuietLinkView {
public:
    void UpdateMesureStatus() override { ++refreshes; }
    int GetMeasureMode() const override { return mode; }
    void SetMeasureMode(int m) override { mode = m; }
    void BeginWaitCursor() override { ++cursor; }
    void EndWaitCursor() override { --cursor; }
    void SetAntennaConstant(double metres) override { antenna = metres; }
    bool IsCasterStreamOpen() const override { return caster; }
    void StopInstrumentNtripStream() override { ++ntripStops; }
    CRecepThreadInfo* GetInstrumentLink() override { return main; }

    // Atomic, as the driver's routine runs on a thread of its own while the test reads them.
    std::atomic<int> mode{0}, refreshes{0}, cursor{0}, ntripStops{0};
    std::atomic<double> antenna{-1};
    std::atomic<bool> caster{false};
    CRecepThreadInfo* main = nullptr;
};

// The link opens the near end of a pseudo-terminal pair and the emulator answers on the far end,
// so the tests compare bytes that crossed a line. answers is declared before the emulator that
// calls it, and so is destroyed after it. The tests call InitLiaison and its like on their own
// thread once StartDriver has the driver running.
class LinkStartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        // The settings key maps the name COM7 to the terminal's path, and has to be written before
        // StartDriver opens the port by that name.
        WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
        link.CreateEvents(0x7FFF, false);
        link.Port.PortName = "COM7";
        link.hNotifyWnd = window.Handle();
        const std::uint32_t ids[6] = {0x408, 0x406, 0x402, 0x403, 0x409, 0x401};
        std::copy(std::begin(ids), std::end(ids), link.MsgIds);
        link.pCadView = &view;
        instrument = std::make_unique<InstrumentEmulator>(
            pty.Far(), [this](const std::string& in) { return answers(in); });
        ASSERT_TRUE(instrument->IsOpen());
    }
    void TearDown() override {
        // The driver uses the link, so it is stopped and joined before the port closes; a thread
        // still joinable when destroyed would end the program. The radio step is taken back last,
        // as it is set outside the link and would otherwise serve the next test.
        if (driver.joinable()) {
            link.hStopEvent->Set();
            driver.join();
            link.m_bRunning = false;
        }
        link.Port.Close();
        link.pCadView = nullptr;
        SetRadioConnectionStep(nullptr);
    }
    void StartDriver() {
        ASSERT_TRUE(link.Port.Open(false, &link));
        link.m_bRunning = true;
        driver = std::thread([this] { link.RunDriver(); });
        // pAppareil becomes non-null once the driver's routine has taken up its work; until then a
        // test must not call the driver.
        ASSERT_TRUE(kst::test::PumpUntil([&] { return link.pAppareil.load() != nullptr; }, 30s));
    }
    CAppareil& Driver() { return link.m_appareil; }
    // What the instrument received since the last call.
    std::string Sent() {
        // The pause lets the last bytes cross the terminal pair. m_seen marks how far earlier
        // calls have read, so a call also serves to discard what went before; min keeps substr
        // from throwing should the record be shorter than the mark.
        std::this_thread::sleep_for(50ms);
        const std::string all = instrument->Received();
        std::string fresh = all.substr(std::min(m_seen, all.size()));
        m_seen = all.size();
        return fresh;
    }
    bool HasMessage(const std::string& text) const {
        const auto all = host.Messages();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    bool HasStatus(const std::string& text) const {
        const auto all = host.Statuses();
        return std::find(all.begin(), all.end(), "popup: " + text) != all.end();
    }
    std::vector<std::uintptr_t> Commands() const {
        std::vector<std::uintptr_t> commands;
        for (const auto& p : window.Posts())
            if (p.message == kWmCommand) commands.push_back(p.wParam);
        return commands;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    Answers answers;
    std::unique_ptr<InstrumentEmulator> instrument;
    StartUpView view;
    CRecepThreadInfo link;
    std::thread driver;
    std::size_t m_seen = 0;
};

TEST_F(LinkStartUpTest, TheDriversLineIsSentAsItStandsAndTheBuiltInWordsRunTheFamilys) {
    // A reply is chosen by a piece of the request, so @ answers the three lines of the built-in
    // sequence.
    answers.Set({{"@", "OK\r\n"}, {"XYZ", "OK\r\n"}});
    link.FormatFichier = 3;
    link.FluxProtocol = 9;
    StartDriver();
    // With order 152 empty the start-up sends nothing and shows nothing.
    Driver().InitLiaison();
    EXPECT_EQ(Sent(), "");
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_TRUE(host.Statuses().empty());

    std::string sent[2];
    // AUTO and DEFAUT are words, not lines to send: both run the family's sequence, and
    // CurrentAction is back at 0 afterwards.
    for (int i = 0; i < 2; ++i) {
        link.Command(152) = i ? "DEFAUT" : "AUTO";
        Driver().InitLiaison();
        sent[i] = Sent();
        EXPECT_EQ(link.CurrentAction, 0);
    }
    EXPECT_EQ(sent[0], "@IWCCS,\r@MFILD,2,2,\r@MBATT,\r");
    EXPECT_EQ(sent[1], sent[0]);

    // 0xDH in a driver's line stands for the CR byte, so XYZ0xDH goes out as XYZ and a CR.
    link.Command(152) = "XYZ0xDH";
    Driver().InitLiaison();
    EXPECT_EQ(Sent(), "XYZ\r");
    // The order of the action table runs the same.
    link.Command(152) = "AUTO";
    EXPECT_TRUE(Driver().RunAction(152));
    EXPECT_EQ(Sent(), sent[0]);
}

TEST_F(LinkStartUpTest, ASokkiaIsIdentifiedWarnedOfItsUnitsAndSetToNormal) {
    link.FormatFichier = 1;
    link.Command(152) = "DEFAUT";
    link.Command(200) = "N0xDH0xAH";
    // The units reply starts with 1 and has 0 in its fifth field, so it brings both warnings, for
    // metres and for grads.
    answers.Set({{"\nA\r\n", "A SET530R,123456,1.10,2.20\r\n"},
                 {"B\r\n", "B 1,0,0,0,0,0,0,0,0,0\r\n"},
                 {"C\r\n", "C 0\r\n"},
                 {"*PF\r\n", "*PF,0\r\n"},
                 {"*PG\r\n", "*PG,2,0\r\n"}});
    StartDriver();
    Driver().InitLiaison();
    EXPECT_EQ(Sent(), "\r\nA\r\nB\r\nC\r\n*PF\r\n*PG\r\nN\r\n");
    EXPECT_TRUE(HasStatus("SET530R n° 123456 TS/NET rom 1.10 EDM rom 2.20"));
    EXPECT_TRUE(HasMessage("Vous devez paramétrer votre appareil en mètre"));
    EXPECT_TRUE(HasMessage("Vous devez paramétrer votre appareil en grade"));
    // C 0 alone would say that a reflector is used; the *PG reply of 2 comes later and decides.
    // The second round turns both around, C 2 and *PG,0, and ends at 0.
    EXPECT_EQ(link.ReflectorlessMode, 1u);
    EXPECT_EQ(view.mode, kModeNormal);
    EXPECT_EQ(view.cursor, 0);

    // Three fields say nothing of the station, and the sequence goes on.
    answers.Set({{"\nA\r\n", "A SET530R,123456,1.10\r\n"},
                 {"B\r\n", "B 0,0,0,0,1,0,0,0,0,0\r\n"},
                 {"C\r\n", "C 2\r\n"},
                 {"*PF\r\n", "*PF,0\r\n"},
                 {"*PG\r\n", "*PG,0,0\r\n"}});
    // The counts are taken before the second round, whose identity reply lacks a field and whose
    // units are right: neither list may grow.
    const std::size_t statuses = host.Statuses().size(), messages = host.Messages().size();
    Driver().InitLiaison();
    EXPECT_EQ(Sent(), "\r\nA\r\nB\r\nC\r\n*PF\r\n*PG\r\nN\r\n");
    EXPECT_EQ(host.Statuses().size(), statuses);
    EXPECT_EQ(host.Messages().size(), messages);
    EXPECT_EQ(link.ReflectorlessMode, 0u);
}

TEST_F(LinkStartUpTest, ASokkiaSilentToItsFirstQuestionIsNotInitialised) {
    link.FormatFichier = 1;
    link.Command(152) = "DEFAUT";
    link.Command(200) = "N0xDH0xAH";
    // No answers are set, so the first question gets no reply. The sequence stops there: no other
    // question goes out, and order 200 is not sent either.
    StartDriver();
    Driver().InitLiaison();
    EXPECT_EQ(Sent(), "\r\nA\r\n");
    EXPECT_TRUE(HasStatus("Impossible de lire le type de station"));
    EXPECT_EQ(view.cursor, 0);
    EXPECT_EQ(link.CurrentAction, 0);
}

TEST_F(LinkStartUpTest, GeotronicsRegistersStartInTheirVersionsForm) {
    link.FormatFichier = 0;
    link.FluxProtocol = 3;
    link.Command(152) = "DEFAUT";
    answers.Set({{"PV,", "240\x04"}});
    StartDriver();
    Driver().InitLiaison();
    // The first register is still sent with a CR; after it EOT is the end character, which the
    // following ones use, and CMDEofChar holds 4.
    EXPECT_EQ(Sent(), "PV,17=1\rPV,0=3\x04PV,15=1\x04");
    EXPECT_EQ(link.CMDEofChar, 4);
    EXPECT_EQ(view.mode, kModeNormal);
    const std::string unsupported =
        "Cette fonctionnalité n'est plus supportée, nous vous demandons d'utiliser le pilote Trimble";
    EXPECT_EQ(host.Messages(), std::vector<std::string>{unsupported});

    // Refused standard mode: said, the tracking mode not asked, the level still.
    answers.Set({{"PV,17", "240\x04"}, {"PV,0=3", "999\x04"}, {"PV,15", "240\x04"}});
    // The mode is put back to 0 to show that a refusal leaves it alone. 999 on PV,0=3 ends the
    // registers, so PV,15 is not sent.
    view.mode = 0;
    Driver().InitLiaison();
    EXPECT_EQ(Sent(), "PV,17=1\rPV,0=3\x04");
    EXPECT_EQ(host.Messages(),
              (std::vector<std::string>{unsupported, "Impossible de passer en mode standard", unsupported}));
    EXPECT_EQ(view.mode, 0);

    // Version 4 reaches the station through its radio modems first.
    static std::atomic<int> radioEof{-1};
    // The step records the end character it finds, 0, so it runs before the registers bring in
    // EOT. radioEof is static so that a lambda without captures can reach it, and its -1 would
    // mean that the step had not run.
    SetRadioConnectionStep([](CAppareil& d) {
        radioEof = d.m_pRecepInfo->CMDEofChar;
        return true;
    });
    link.FluxProtocol = 4;
    answers.Set({{"PV,", "240\x04"}});
    Driver().InitLiaison();
    EXPECT_EQ(radioEof, 0);
    // Unlike version 3, version 4 sends even the first register with EOT and adds PV,20=0 after
    // it.
    EXPECT_EQ(Sent(), "PV,17=1\x04PV,20=0\x04PV,0=3\x04PV,15=1\x04");
    EXPECT_EQ(view.cursor, 0);
    // A radio connection that failed leaves the registers alone.
    SetRadioConnectionStep([](CAppareil&) { return false; });
    Driver().InitLiaison();
    EXPECT_EQ(Sent(), "");
    // The start-up that follows the radio set-up of a remote station.
    EXPECT_TRUE(Driver().GeotronicsRegisterStartUp(CAppareil::kRegisterAfterRadio));
    // The step set above still returns false, yet the registers go out: this start-up does not
    // depend on it, and it leaves out PV,20=0.
    EXPECT_EQ(Sent(), "PV,17=1\x04PV,0=3\x04PV,15=1\x04");
}

TEST_F(LinkStartUpTest, TheInformationIsTheLabelDialogOfAGeotronicsAndTheDriversLineElsewhere) {
    int labels = 0;
    XInstrumentDialogs dialogs;
    dialogs.geotronicsLabel = [&](CAppareil& d) {
        ++labels;
        return &d == &Driver();
    };
    SetInstrumentDialogs(dialogs);
    link.FormatFichier = 0;
    link.Command(254) = "INFO0xDH";
    StartDriver();
    // Order 254 holds a line, but for file format 0 the dialog takes its place and nothing is
    // sent. With format 3 the same order is sent, and an emptied line sends nothing.
    EXPECT_TRUE(Driver().RunAction(254));
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(Sent(), "");
    link.FormatFichier = 3;
    Driver().ShowInformation();
    EXPECT_EQ(Sent(), "INFO\r");
    link.Command(254).clear();
    Driver().ShowInformation();
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(labels, 1);
    // The handler holds labels by reference, so it is removed before that local goes out of scope.
    SetInstrumentDialogs({});
}

class StonexTest : public LinkStartUpTest {
protected:
    void SetUp() override {
        LinkStartUpTest::SetUp();
        link.FormatFichier = 10;
        link.FluxProtocol = 18;
        link.Command(152) = "DEFAUT";
        link.PilotFileName = "Stonex S9.sta";
        // The longer key is listed first, since GET,ANTENNA.H is also a piece of the other
        // request.
        answers.Set({{"GET,ANTENNA.HL1", "$GET,ANTENNA.HL1,OK,560*11\r\n"},
                     {"GET,ANTENNA.H", "$GET,ANTENNA.H,OK,1234*5A\r\n"}});
        // The settings hold 0.200 m and the receiver reports 0.1794, a difference that raises the
        // question.
        SetHeld(0.200);
    }
    static void SetHeld(double metres) {
        CGPSParam param;
        // The stored parameters are read first so that writing them back changes the antenna
        // offset alone.
        ReadKeyGPS(param);
        param.AntennaOffset = metres;
        WriteKeyGPS(param);
    }
    static double Held() {
        CGPSParam param;
        ReadKeyGPS(param);
        return param.AntennaOffset;
    }
    std::filesystem::path PilotFile() const {
        return std::filesystem::path(GetPilotePath()) / link.PilotFileName;
    }
};

TEST_F(StonexTest, AReceiverConstantThatDiffersIsOfferedAndStored) {
    std::vector<std::string> questions;
    // The answer 6 accepts the new constant; the next test answers 7 and keeps the old one.
    host.answer = [&](unsigned, const std::string& text) {
        questions.push_back(text);
        return 6;
    };
    StartDriver();
    Driver().InitLiaison();
    EXPECT_EQ(Sent(), "GET,ANTENNA.H\r\nGET,ANTENNA.HL1\r\n");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "La constante d'antenne renseignée ne correspond pas à celle du récepteur GNSS "
                            "0.200 <> 0.179\nVoulez-vous la mettre à jour?");
    // The settings keep their three decimals; the document the whole value.
    EXPECT_NEAR(Held(), 0.179, 1e-9);
    EXPECT_NEAR(view.antenna, 0.1794, 1e-9);
    EXPECT_TRUE(std::filesystem::exists(PilotFile()));

    // Within a millimetre nothing is asked.
    SetHeld(0.1800);
    // 0.1800 and 0.1794 differ by 0.0006 m, under the millimetre, so the count of questions stays
    // at one.
    Driver().InitLiaison();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_NEAR(Held(), 0.18, 1e-9);
}

TEST_F(StonexTest, NoIsKeptAndAMarkerAtTheStartIsNotRead) {
    host.answer = [](unsigned, const std::string&) { return 7; };
    StartDriver();
    Driver().InitLiaison();
    EXPECT_EQ(host.Messages().size(), 1u);
    EXPECT_NEAR(Held(), 0.200, 1e-9);
    EXPECT_FALSE(std::filesystem::exists(PilotFile()));

    // The height reply now starts with GET, without the dollar sign before it. A marker at the
    // very first position does not count, so nothing is read and the held constant is not
    // questioned.
    answers.Set({{"GET,ANTENNA.HL1", "$GET,ANTENNA.HL1,OK,560*11\r\n"},
                 {"GET,ANTENNA.H", "GET,ANTENNA.H,OK,1234*5A\r\n"}});
    Driver().InitLiaison();
    EXPECT_EQ(host.Messages().size(), 1u);
}

TEST_F(StonexTest, TheAntennaLinkAddsTheCurrentTargetsOffset) {
    CRecepThreadInfo main;
    view.main = &main;
    link.LinkKind = CRecepThreadInfo::kLinkGpsAntenna;
    std::vector<std::string> questions;
    host.answer = [&](unsigned, const std::string& text) {
        questions.push_back(text);
        return 6;
    };
    StartDriver();
    // Without a target of the main link that carries an offset: nothing asked.
    Driver().InitLiaison();
    // Not even the receiver is asked: the check for a target comes before the two requests.
    EXPECT_EQ(Sent(), "");
    auto target = std::make_unique<CTarget>();
    // The sum is 0.1794 + 0.05 = 0.2294 m, shown as 0.229 against the held 0.200. The target
    // belongs to the main link, reached through the view, not to the antenna link under test.
    target->gnssOffset = 0.05;
    main.Targets.push_back(std::move(target));
    Driver().InitLiaison();
    EXPECT_EQ(Sent(), "GET,ANTENNA.H\r\nGET,ANTENNA.HL1\r\n");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(
        questions[0],
        "La constante d'antenne renseignée ne correspond pas à la somme de celle du récepteur GNSS 0.179 "
        "et de l'offset déclaré dans le prisme courant 0.050 = 0.229 <> 0.200\nVoulez-vous la mettre à "
        "jour?");
    EXPECT_NEAR(view.antenna, 0.2294, 1e-9);
    EXPECT_NEAR(Held(), 0.229, 1e-9);
}

TEST_F(LinkStartUpTest, ALeicaOwiReceiverNamesItsModelModemAndRadio) {
    link.FormatFichier = 10;
    link.FluxProtocol = 25;
    link.Command(152) = "DEFAUT";
    // Order 302 has a line and 313 has none in this round: no modem name is stored. The second
    // round fills 313, and both names are.
    link.Command(302) = "x";
    link.InstrumentModel = "Avant";
    answers.Set({{"$PLEIQ,INF", "$PLEIR,INF,0,62,3412345,5.1*3C\r\n"},
                 {"$PLEIQ,DPM,0,200,200,3", "$PLEIR,DPM,0,3,|,1\r\n"},
                 {"$PLEIQ,DPM,0,200,200,2", "$PLEIR,DPM,0,2,radio|SATEL,1\r\n"}});
    StartDriver();
    Driver().InitLiaison();
    EXPECT_EQ(link.InstrumentModel, "GS16");
    EXPECT_EQ(link.InstrumentSerial, "3412345");
    EXPECT_EQ(link.InstrumentMaker, "Leica");
    CGPSParam stored;
    ReadKeyGPS(stored);
    // The default modem name reaches the settings only with the radio's.
    EXPECT_EQ(stored.ModemName, "");

    link.Command(313) = "y";
    // Code 52 is not known, so the model of the first round stays while the serial number changes.
    // The empty name in the modem's reply gives way to a default one.
    answers.Set({{"$PLEIQ,INF", "$PLEIR,INF,0,52,990\r\n"},
                 {"$PLEIQ,DPM,0,200,200,3", "$PLEIR,DPM,0,3,|,1\r\n"},
                 {"$PLEIQ,DPM,0,200,200,2", "$PLEIR,DPM,0,2,radio|SATEL,1\r\n"}});
    Driver().InitLiaison();
    EXPECT_EQ(link.InstrumentModel, "GS16");
    EXPECT_EQ(link.InstrumentSerial, "990");
    ReadKeyGPS(stored);
    EXPECT_EQ(stored.ModemName, "Cinterion PLS8");
    EXPECT_EQ(stored.RadioName, "SATEL");
    EXPECT_TRUE(host.Messages().empty());
}

// A Hi-Target receiver that answers its record reads.
class HiTargetStartUpTest : public LinkStartUpTest {
protected:
    void SetUp() override {
        LinkStartUpTest::SetUp();
        link.FormatFichier = 10;
        link.FluxProtocol = 22;
        link.Command(152) = "DEFAUT";
        CGPSParam param;
        ReadKeyGPS(param);
        param.ElevationMask = 12.7;
        param.PdopMax = 6;
        WriteKeyGPS(param);
    }
    // Payload bytes without CR or LF, with the OEM board style at byte 17.
    static std::string Mainframe(std::uint8_t style) {
        // 49 bytes of M leave the board style at index 17 as the only payload byte that differs
        // between two answers.
        std::string payload(49, 'M');
        payload[17] = static_cast<char>(style);
        return BuildHiTargetFrame("VC", payload);
    }
    // With mainframe false the first read gets no usable reply, while the other one would still be
    // answered.
    void Answer(std::uint8_t style, bool mainframe = true) {
        answers.Set({{"$$VC", mainframe ? Mainframe(style) : std::string()},
                     {"$$IB", BuildHiTargetFrame("IB", std::string(60, 'B'))}});
    }
    static constexpr char kFilters[] = "\x01\x08\x0C\x00\x06\x00\x00\x01\x00\xFF";
    std::size_t Count(const std::string& bytes, const std::string& part) const {
        std::size_t n = 0;
        for (auto at = bytes.find(part); at != std::string::npos; at = bytes.find(part, at + 1))
            ++n;
        return n;
    }
};

TEST_F(HiTargetStartUpTest, OnlyTheBoardThatTakesThemGetsTheFiltersAndTheNmeaRequest) {
    // The length is given because the bytes hold zeros, at the first of which the string would end
    // otherwise. The same holds for nmea below.
    const std::string filters(kFilters, 10);
    // The output records of the NMEA request.
    const std::string nmea("\x07\x08\xFF\x00\x00", 5);
    Answer(2);
    StartDriver();
    Driver().InitLiaison();
    // Style 2 gets the $$MH frame but no filters. Style 4 gets the filters twice and the NMEA
    // record five times in one start-up.
    std::string sent = Sent();
    EXPECT_NE(sent.find("$$MH"), std::string::npos);
    EXPECT_EQ(Count(sent, filters), 0u);
    EXPECT_EQ(Count(sent, nmea), 0u);
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(host.Messages().empty());

    Answer(4);
    Driver().InitLiaison();
    sent = Sent();
    EXPECT_EQ(Count(sent, filters), 2u);
    EXPECT_EQ(Count(sent, nmea), 5u);
    EXPECT_EQ(view.cursor, 0);
}

TEST_F(HiTargetStartUpTest, AFailedReadClosesTheLinkAndAClosedCasterOpensAgain) {
    Answer(4, false);
    StartDriver();
    Driver().InitLiaison();
    EXPECT_TRUE(HasMessage("Impossible d'obtenir les paramètres de la carte mère"));
    // The failed read posts 6183 and no other command. The window keeps its posts, so this one
    // still heads the list in the second round.
    EXPECT_EQ(Commands(), std::vector<std::uintptr_t>{6183});

    Answer(2);
    view.caster = true;
    Driver().InitLiaison();
    // An open caster stream posts 6952 twice, once to close it before the receiver is asked and
    // once to open it again.
    EXPECT_EQ(Commands(), (std::vector<std::uintptr_t>{6183, 6952, 6952}));
    std::vector<std::chrono::steady_clock::time_point> casterPosts;
    for (const auto& p : window.Posts())
        if (p.message == kWmCommand && p.wParam == 6952) casterPosts.push_back(p.when);
    ASSERT_EQ(casterPosts.size(), 2u);
    // The stream had its time to close before the receiver was asked. The
    // link counts that time on its own millisecond clock, which may tick a
    // hair ahead of the one the posts are stamped with.
    EXPECT_GE(casterPosts[1] - casterPosts[0], 4990ms);
}

// The library's place: each builder records its name with its arguments and
// builds one command of that name, which the receiver emulator answers.
class CommandChc : public XChcLibrary {
public:
    // Returns a copy made under the lock, so a builder running on another thread cannot change the
    // list while the test reads it.
    std::vector<std::string> Calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    int CHCGetInstance(std::uint64_t& handle, const std::string&, int, int) override {
        // The release sets the handle back to 0, so a value other than 0 marks an instance in use.
        handle = 7;
        return 0;
    }
    void CHCReleaseInstance(std::uint64_t& handle) override { handle = 0; }
    // No list is passed, so the call is recorded but puts no bytes on the line.
    int CHCUpdateConnectionMethod(std::uint64_t, int method) override {
        return Build("UpdateConnectionMethod " + std::to_string(method), nullptr);
    }
    int CHCReceiveData(std::uint64_t, const char*, std::size_t) override { return 0; }
    int CHCParseData(std::uint64_t) override { return 0; }
    int CHCGetMessageInfo(std::uint64_t, std::uint32_t&, std::uint32_t&) override { return 0; }
    void CHCReleaseLPCMD(std::vector<CHC_tagCMD>& commands) override { commands.clear(); }
    int CHCGetCmdInitConnection(std::uint64_t, std::vector<CHC_tagCMD>& c) override {
        return Build("InitConnection", &c);
    }
    int CHCGetCmdOutputNMEA(std::uint64_t, const std::vector<ChcNmeaOutput>& pairs, int a, int b,
                            std::vector<CHC_tagCMD>& c) override {
        std::string name = "OutputNMEA";
        for (const ChcNmeaOutput& p : pairs)
            name += " " + std::to_string(p.type) + "/" + std::to_string(p.frequency);
        return Build(name + " " + std::to_string(a) + " " + std::to_string(b), &c);
    }
    int CHCGetCmdOutputEBubbleData(std::uint64_t, int code, std::vector<CHC_tagCMD>& c) override {
        return Build("OutputEBubbleData " + std::to_string(code), &c);
    }
    int CHCGetCmdStartRover(std::uint64_t, std::int32_t mask, std::int32_t pdop,
                            std::vector<CHC_tagCMD>& c) override {
        return Build("StartRover " + std::to_string(mask) + " " + std::to_string(pdop), &c);
    }
    int CHCGetCmdDialModem(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("DialModem " + std::to_string(v), &c);
    }
    int CHCGetCmdUpdateModemAutoPowerOn(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("UpdateModemAutoPowerOn " + std::to_string(v), &c);
    }
    int CHCGetCmdUpdateModemAutoDial(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("UpdateModemAutoDial " + std::to_string(v), &c);
    }
    int CHCGetCmdPowerModem(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("PowerModem " + std::to_string(v), &c);
    }
    int CHCGetCmdResetReceiver(std::uint64_t, std::vector<CHC_tagCMD>& c) override {
        return Build("ResetReceiver", &c);
    }
    int CHCGetCmdSetGNSSDataUnLogall(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("SetGNSSDataUnLogall " + std::to_string(v), &c);
    }
    int CHCGetCmdQueryReceiverInfo(std::uint64_t, std::vector<CHC_tagCMD>& c) override {
        return Build("QueryReceiverInfo", &c);
    }
    int CHCGetCmdQuery(std::uint64_t, Query query, std::vector<CHC_tagCMD>& c) override {
        return Build("Query " + std::to_string(static_cast<int>(query)), &c);
    }

private:
    int Build(const std::string& name, std::vector<CHC_tagCMD>* commands) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(name);
        // The brackets make each command readable in the sent bytes and give the emulator one key,
        // the opening one, that fits them all.
        if (commands) commands->push_back({"<" + name + ">"});
        return 0;
    }
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

class GnssCommandsTest : public LinkStartUpTest {
protected:
    void SetUp() override {
        LinkStartUpTest::SetUp();
        auto fake = std::make_unique<CommandChc>();
        // The plain pointer is taken before the object is handed over; it is good until TearDown
        // swaps the library back.
        chc = fake.get();
        previous = SetChcLibrary(std::move(fake));
        link.FormatFichier = 10;
        link.FluxProtocol = 19;
        answers.Set({{"<", "\x55\xAA"}});
    }
    void TearDown() override {
        // The base joins the driver's thread first, so that thread no longer calls the fake
        // library when it is replaced.
        LinkStartUpTest::TearDown();
        SetChcLibrary(std::move(previous));
    }
    CommandChc* chc = nullptr;
    std::unique_ptr<XChcLibrary> previous;
};

TEST_F(GnssCommandsTest, ChcCommandsGoOutInTheirOrder) {
    CGPSParam param;
    ReadKeyGPS(param);
    // The fractions are cut, not rounded: 12.7 and 6.9 reach StartRover as 12 and 6.
    param.ElevationMask = 12.7;
    param.PdopMax = 6.9;
    WriteKeyGPS(param);
    StartDriver();
    Driver().StopModem();
    EXPECT_EQ(chc->Calls(), (std::vector<std::string>{"DialModem 0", "UpdateModemAutoPowerOn 0",
                                                      "UpdateModemAutoDial 0", "PowerModem 0"}));
    EXPECT_EQ(Sent(), "<DialModem 0><UpdateModemAutoPowerOn 0><UpdateModemAutoDial 0><PowerModem 0>");
    EXPECT_TRUE(Driver().ChcStartRover());
    EXPECT_EQ(chc->Calls().back(), "StartRover 12 6");
    EXPECT_TRUE(Driver().ChcRequestNmeaOutput());
    const auto calls = chc->Calls();
    EXPECT_EQ(calls[calls.size() - 2], "OutputNMEA 1/8 8/8 2/10 16/10 8 1");
    EXPECT_EQ(calls.back(), "OutputEBubbleData 7");
    // Read only to discard the bytes already checked through Calls, so the next Sent holds the
    // reset alone.
    Sent();

    // The reset is the library's, neither asked nor followed by a disconnection.
    Driver().ResetReceiver();
    EXPECT_EQ(Sent(), "<ResetReceiver>");
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_TRUE(Commands().empty());

    // The start-up sends the library's connection commands.
    link.Command(152) = "DEFAUT";
    Driver().InitLiaison();
    // UpdateConnectionMethod comes before it in Calls but has no command of its own, so only
    // InitConnection is on the line.
    EXPECT_EQ(Sent(), "<InitConnection>");
    EXPECT_EQ(chc->Calls()[chc->Calls().size() - 2], "UpdateConnectionMethod 1");
}

TEST_F(GnssCommandsTest, TheInformationOfAChcReceiverIsEveryQueryThenTheOutputAgain) {
    StartDriver();
    EXPECT_TRUE(Driver().RunAction(254));
    const auto calls = chc->Calls();
    // The 34 calls are the unlog, the receiver's information, thirty at 2 to 31 for the queries,
    // and two that start the output again.
    ASSERT_EQ(calls.size(), 34u);
    EXPECT_EQ(calls[0], "SetGNSSDataUnLogall 8");
    EXPECT_EQ(calls[1], "QueryReceiverInfo");
    EXPECT_EQ(calls[2],
              "Query " + std::to_string(static_cast<int>(XChcLibrary::Query::SatelliteChannelStatus)));
    EXPECT_EQ(calls[31], "Query " + std::to_string(static_cast<int>(XChcLibrary::Query::ReadFileList)));
    EXPECT_EQ(calls[32], "OutputNMEA 1/8 8/8 2/10 16/10 8 1");
    EXPECT_EQ(view.cursor, 0);
}

TEST_F(GnssCommandsTest, AGenericReceiverIsResetOnlyWhenTheUserSaysSo) {
    // Protocol 0 goes by the driver's lines instead of the library, which is why no call is
    // recorded at the end.
    link.FluxProtocol = 0;
    link.Command(314) = "RESET $VAR$GPSPARAM.GPSELEVATION$0xDH0xAH";
    link.Command(306) = "MODEM OFF0xDH0xAH";
    int answer = 7;
    // answer is captured by reference, so changing it to 6 below changes the reply to the next
    // question.
    host.answer = [&](unsigned, const std::string&) { return answer; };
    StartDriver();
    EXPECT_TRUE(Driver().RunAction(314));
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"Cette commande va réinitialiser votre GPS et vous "
                                                        "déconnecter, voulez-vous continuer?"});
    EXPECT_EQ(Sent(), "");
    EXPECT_TRUE(Commands().empty());

    answer = 6;
    Driver().ResetReceiver();
    // The disconnection is posted as 6183 for this link and as 32943 once LinkKind says antenna.
    ASSERT_TRUE(window.WaitFor(kWmCommand, 30s, 6183));
    // The receiver parameters are the line's variables.
    ASSERT_TRUE(
        kst::test::PumpUntil([&] { return instrument->Received().find("\r\n") != std::string::npos; }, 30s));
    // The wait read the emulator's record directly and left m_seen where it was, so Sent still
    // returns the whole reset line.
    const std::string reset = Sent();
    EXPECT_EQ(reset.compare(0, 6, "RESET "), 0) << reset;
    EXPECT_NE(reset.find("10"), std::string::npos) << reset;
    EXPECT_EQ(reset.find("$VAR$"), std::string::npos) << reset;
    link.LinkKind = CRecepThreadInfo::kLinkGpsAntenna;
    Driver().ResetReceiver();
    ASSERT_TRUE(window.WaitFor(kWmCommand, 30s, 32943));
    EXPECT_EQ(Commands(), (std::vector<std::uintptr_t>{6183, 32943}));

    // Drops the antenna link's reset line before the modem order is checked.
    Sent();
    EXPECT_TRUE(Driver().RunAction(306));
    ASSERT_TRUE(kst::test::PumpUntil(
        [&] { return instrument->Received().find("MODEM OFF\r\n") != std::string::npos; }, 30s));
    EXPECT_EQ(Sent(), "MODEM OFF\r\n");
    EXPECT_TRUE(chc->Calls().empty());
}

TEST_F(GnssCommandsTest, AHiTargetResetStopsTheCorrectionsAndSwitchesTheOutputsOff) {
    link.FluxProtocol = 22;
    StartDriver();
    Driver().ResetReceiver();
    EXPECT_EQ(view.ntripStops, 1);
    // Unlike the generic reset, this one asks nothing and its bytes do not come from a driver's
    // line. The length is given, as the text would otherwise end at the second byte, a zero.
    EXPECT_EQ(Sent(),
              std::string("\x02\x00\x64\x11\x00\x00\x00\x03\x00\x01\x00\x07\x08\xFF\x00\x00\x00\x00\x00"
                          "\x00\x00\x87\x03",
                          23));
    EXPECT_TRUE(host.Messages().empty());
}

} // namespace
