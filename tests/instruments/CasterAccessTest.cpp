// The caster side of the corrections: the source table fetched from RTKLIB's
// str2str serving as an NTRIP caster, the check before a GNSS receiver
// connects, and the small encodings.
#include "instruments/CGPSParam.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/NtripClient.h"
#include "platform/io/TcpSocket.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/CasterPeers.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr const char* kStr2str = "/usr/bin/str2str";

using kst::test::FreeLocalPort;

// str2str as a caster of one mount point, stopped with the test.
class Caster {
public:
    explicit Caster(const std::string& mount) : m_port(FreeLocalPort()) {
        // The corrections come from an empty standard input, so that the
        // caster is the only port it opens (it binds every address itself).
        m_pid = kst::test::SpawnCaster({"-out", "ntripc://user:secret@:" + std::to_string(m_port) + "/" +
                                                    mount + ":Site;RTCM 3.2;1005(10);2;GPS+GLO;NET;FRA"});
        for (int i = 0; m_pid > 0 && i < 300; ++i) {
            platform::io::TcpSocket probe;
            if (probe.Connect("127.0.0.1", m_port, 100)) break;
            std::this_thread::sleep_for(10ms);
        }
    }
    ~Caster() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    std::uint16_t Port() const { return m_port; }

private:
    std::uint16_t m_port;
    pid_t m_pid = 0;
};

class CasterAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::access(kStr2str, X_OK) != 0) GTEST_SKIP() << "str2str (Debian package rtklib) is missing";
    }
    void TearDown() override { SetSourceTableChooser({}); }
    void Settings(const std::string& address, int port, const std::string& login, const std::string& password,
                  const std::string& mount, int method = 0) {
        CGPSParam gps;
        ReadKeyGPS(gps);
        gps.ServerAddress = address;
        gps.GprsSocketPort = port;
        gps.GprsLogin = login;
        gps.GprsPassword = password;
        gps.CasterMountPoint = mount;
        gps.Method = method;
        WriteKeyGPS(gps);
    }
    std::string Mount() {
        CGPSParam gps;
        ReadKeyGPS(gps);
        return gps.CasterMountPoint;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    CRecepThreadInfo link;
};

TEST_F(CasterAccessTest, TheSourceTableOfARealCasterOffersItsMountPoint) {
    Caster caster("MOUNT1");
    std::vector<std::string> table;
    ASSERT_TRUE(GetNtripSourceTable("127.0.0.1", std::to_string(caster.Port()), table));
    std::string all;
    for (const auto& piece : table)
        all += piece;
    EXPECT_EQ(all.rfind("SOURCETABLE 200 OK\r\n", 0), 0u) << all;
    std::string mount = "MOUNT1";
    EXPECT_TRUE(CheckMountPoint(mount, table));

    Settings("127.0.0.1", caster.Port(), "user", "secret", "MOUNT1");
    EXPECT_TRUE(link.CheckCasterAccess());
    EXPECT_TRUE(host.Messages().empty());

    // The name's case counts: the user is asked, and cancels.
    Settings("127.0.0.1", caster.Port(), "user", "secret", "mount1");
    EXPECT_FALSE(link.CheckCasterAccess());
    ASSERT_FALSE(host.Messages().empty());
    EXPECT_EQ(host.Messages().back(),
              "Point d'accès invalide, se déconnecter, revoir la configuration GPS et se reconnecter");
    EXPECT_EQ(Mount(), "mount1");
    // The mount point picked in the table is kept.
    std::vector<std::string> offered;
    SetSourceTableChooser([&](const std::vector<std::string>& lines) {
        offered = lines;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind("STR;", 0) == 0) return static_cast<int>(i);
        return -1;
    });
    EXPECT_TRUE(link.CheckCasterAccess());
    EXPECT_FALSE(offered.empty());
    EXPECT_EQ(Mount(), "MOUNT1");
}

TEST_F(CasterAccessTest, IncompleteSettingsAndAnUnreachableCasterAreRefused) {
    const std::uint16_t nobody = FreeLocalPort();
    struct Case {
        std::string address;
        int port;
        std::string login, password;
        int method;
        bool passes;
        std::string message;
    };
    const Case cases[] = {
        {"", 2101, "u", "p", 0, false, "Vous devez saisir l'URL ou l'adresse IP du CASTER"},
        {"127.0.0.1", 0, "u", "p", 0, false, "Vous devez saisir le port socket du CASTER"},
        {"127.0.0.1", nobody, "", "p", 1, false, "Vous devez saisir votre nom d'utilisateur du CASTER"},
        {"127.0.0.1", nobody, "u", "", 1, false, "Vous devez saisir votre mot de passe du CASTER"},
        // Without login nothing is fetched nor tested: only address and port count.
        {"127.0.0.1", nobody, "", "", 2, true, ""},
    };
    for (const Case& c : cases) {
        Settings(c.address, c.port, c.login, c.password, "M", c.method);
        const std::size_t before = host.Messages().size();
        EXPECT_EQ(link.CheckCasterAccess(), c.passes) << c.message;
        const auto messages = host.Messages();
        if (c.message.empty())
            EXPECT_EQ(messages.size(), before);
        else
            EXPECT_EQ(messages.back(), c.message);
    }
    // Nobody answers at the caster's address on a machine with a network:
    // the caster is down, which is not a missing Internet.
    Settings("127.0.0.1", nobody, "u", "p", "M");
    const std::size_t statuses = host.Statuses().size();
    EXPECT_FALSE(link.CheckCasterAccess());
    EXPECT_EQ(host.Statuses().size(), statuses);
    ASSERT_FALSE(host.Messages().empty());
    EXPECT_EQ(
        host.Messages().back().rfind("Le caster 127.0.0.1:" + std::to_string(nobody) + " ne répond pas", 0),
        0u)
        << host.Messages().back();
    // Without the test, the fetch of the table fails and tells why.
    WriteKeyString(".\\Initialisation\\Slatev\\TestInternetBeforeConnect", "0");
    const std::size_t before = host.Messages().size();
    EXPECT_FALSE(link.CheckCasterAccess());
    EXPECT_EQ(host.Messages().size(), before + 1);
}

TEST(NtripEncodingTest, CredentialsTableLinesAndCrc) {
    char out[64];
    EXPECT_EQ(EncodeNtripCredentials(out, sizeof out, "user", "secret"), 16u);
    EXPECT_STREQ(out, "dXNlcjpzZWNyZXQ=");
    EXPECT_EQ(EncodeNtripCredentials(out, sizeof out, "user", ""), 8u);
    EXPECT_STREQ(out, "dXNlcjo=");
    EXPECT_EQ(EncodeNtripCredentials(out, sizeof out, "", ""), 0u);
    EXPECT_STREQ(out, "");
    // Cut to the room given, the full length still told.
    EXPECT_EQ(EncodeNtripCredentials(out, 5, "user", "secret"), 16u);
    EXPECT_STREQ(out, "dXNl");

    // A line a read cut in two is one line again; the stream rows alone are
    // the caster's mount points.
    const std::vector<std::string> chunks = {"\r\nSTR;A;x\r\nSTR;B", ";y\r\n\r\nCAS;c\r\n"};
    EXPECT_EQ(SourceTableLines(chunks), (std::vector<std::string>{"STR;A;x", "STR;B;y", "CAS;c"}));
    EXPECT_EQ(SourceTableStreams(chunks), (std::vector<std::string>{"STR;A;x", "STR;B;y"}));
    EXPECT_EQ(StreamRowLabel("STR;B;y;RTCM 3.2;1004(1)"), "B — y — RTCM 3.2");
    std::string mount = "A";
    EXPECT_TRUE(CheckMountPoint(mount, chunks));
    mount = "B";
    EXPECT_TRUE(CheckMountPoint(mount, chunks));
    mount = "c";
    EXPECT_FALSE(CheckMountPoint(mount, chunks));

    const std::uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(Crc32(0, abc), 0u);
    EXPECT_EQ(Crc32(3, abc), 0xCA6598D0u);
}

} // namespace
