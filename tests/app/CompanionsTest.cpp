// The companion programs and the maker's pages: where they are looked for,
// what a failure says, and that an address opens only when its server
// answers.
#include "app/XAppCompanions.h"
#include "platform/system/Processes.h"
#include "settings/SettingsStore.h"
#include "tests/app/StartupFixture.h"

#include <QTcpServer>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr const char* kImbrosiaFolder = "Software\\Quorvane\\Imbrosia\\PathName";
const std::string kPageMessage = "Le site QUORVANE n'est pas disponible - vérifiez votre connexion internet";

// Polls every 20 ms for up to 30 s, because a started program runs in its own process and its
// marker file may appear only after the start call has returned. False means the time ran out.
bool WaitFor(const fs::path& file) {
    for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;) {
        if (fs::exists(file)) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// The stream is a temporary, so the script is written and closed before its mode changes; a file
// still open for writing could not be executed. The execute bit in owner_all lets it be started
// like a program. The parent folder must already exist.
void WriteScript(const fs::path& file, const std::string& body) {
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(file, fs::perms::owner_all);
}

class CompanionsTest : public StartupTest {
protected:
    // Replaces the inherited SetUp without calling it.
    void SetUp() override { kst::test::EnsureApplication(); }
};

TEST_F(CompanionsTest, ImbrosiaStartsFromItsFolderOnceAndSaysWhenItCannot) {
    // Not named in the store.
    EXPECT_FALSE(StartImbrosia());
    // m_messages accumulates over the whole test, so each later size counts every failure so far.
    // ASSERT guards the index that follows.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0],
              "Impossible de lancer Imbrosia: vérifiez la présence de Imbrosia dans le répertoire de "
              "Kestrane ou lancez Imbrosia manuellement");
    // Named, but not there.
    const fs::path folder = m_dir / "imbrosia";
    fs::create_directories(folder);
    ASSERT_TRUE(WriteKeyString(kImbrosiaFolder, folder.string()));
    // The folder exists but is empty, so a valid setting alone is not enough to start.
    EXPECT_FALSE(StartImbrosia());
    EXPECT_EQ(m_messages.size(), 2u);
    // There: it starts.
    WriteScript(folder / "Imbrosia", "touch \"" + (m_dir / "started").string() + "\"");
    EXPECT_TRUE(StartImbrosia());
    EXPECT_TRUE(WaitFor(m_dir / "started"));
    EXPECT_EQ(m_messages.size(), 2u);

    // Running already: nothing at all, even with its folder forgotten.
    const fs::path running = m_dir / "bin" / "Imbrosia";
    fs::create_directories(running.parent_path());
    // A copy of sleep under this name gives a live process that can be found by name. Its 60 s
    // outlast the 30 s allowed for finding it.
    fs::copy_file("/bin/sleep", running);
    const pid_t pid = platform::StartProgram(running.string(), {"60"});
    ASSERT_NE(pid, 0);
    for (auto end = std::chrono::steady_clock::now() + 30s;
         platform::FindProcessId("Imbrosia") == 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(20ms);
    // This folder is never created, so a launch from it would fail and add a third message.
    // Success with the count still at 2 shows that the running process is what decides.
    ASSERT_TRUE(WriteKeyString(kImbrosiaFolder, (m_dir / "ailleurs").string()));
    fs::remove(m_dir / "started");
    EXPECT_TRUE(StartImbrosia());
    EXPECT_EQ(m_messages.size(), 2u);
    ::kill(pid, SIGTERM);
}

TEST_F(CompanionsTest, RemoteSupportIsTheProgramFoldersAndAFailureIsSaid) {
    EXPECT_FALSE(StartRemoteSupport());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Impossible de lancer la maintenance à distance");
    // No setting is written here: placing the script in the program folder is enough for it to be
    // found.
    WriteScript(m_program / "AnyDesk", "touch \"" + (m_dir / "support").string() + "\"");
    EXPECT_TRUE(StartRemoteSupport());
    EXPECT_TRUE(WaitFor(m_dir / "support"));
    EXPECT_EQ(m_messages.size(), 1u);
}

TEST(CompanionAddressTest, TheServerOfAnAddress) {
    struct Case {
        const char* address;
        bool ok;
        const char* host;
        int port;
    };
    // Without an explicit port, http gives 80, while https or no scheme gives 443. A user name
    // before @ and the brackets of an IPv6 host are dropped. An empty host, a port above 65535
    // such as 99999, a port with letters and an unclosed bracket are refused.
    const Case cases[] = {
        {"https://www.exemple.fr/notes?v=2", true, "www.exemple.fr", 443},
        {"http://www.exemple.fr", true, "www.exemple.fr", 80},
        {"http://127.0.0.1:8080/a", true, "127.0.0.1", 8080},
        {"https://user@hote:444/", true, "hote", 444},
        {"https://[::1]:8443/x", true, "::1", 8443},
        {"www.exemple.fr/page", true, "www.exemple.fr", 443},
        {"", false, "", 0},
        {"https:///chemin", false, "", 0},
        {"http://hote:99999/", false, "", 0},
        {"http://hote:8a/", false, "", 0},
        {"http://[::1/", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host;
        int port = 0;
        ASSERT_EQ(AddressServer(c.address, host, port), c.ok) << c.address;
        // For a refused address only the result is checked, not what host and port hold.
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host) << c.address;
        EXPECT_EQ(port, c.port) << c.address;
    }
}

TEST_F(CompanionsTest, APageOpensOnlyWhenItsServerAnswers) {
    std::vector<std::string> opened;
    // The opener holds a reference to the local list, so the previous one has to be put back
    // before the test ends.
    const XPageOpener previous = SetPageOpener([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    // Unset: none is built in.
    EXPECT_FALSE(OpenMakerPage(kSiteQuorvaneSetting));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], kPageMessage);

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // Read while still listening, since a closed QTcpServer reports port 0.
    const int port = server.serverPort();
    server.close(); // nobody answers there now
    ASSERT_TRUE(
        WriteKeyString(kNotesDeVersionSetting, "http://127.0.0.1:" + std::to_string(port) + "/notes"));
    EXPECT_FALSE(OpenMakerPage(kNotesDeVersionSetting));
    EXPECT_EQ(m_messages.size(), 2u);
    EXPECT_TRUE(opened.empty());

    // Taking the same port again makes the stored address reachable without changing the setting.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, static_cast<quint16>(port)));
    EXPECT_TRUE(OpenMakerPage(kNotesDeVersionSetting));
    EXPECT_EQ(m_messages.size(), 2u);
    // The opener receives the whole address, path included, though only host and port serve to
    // reach the server.
    EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:" + std::to_string(port) + "/notes"});
    // An opener that fails is said as well.
    SetPageOpener([](const std::string&) { return false; });
    EXPECT_FALSE(OpenMakerPage(kNotesDeVersionSetting));
    // The three messages are the unset address, the silent server and the failed opener.
    EXPECT_EQ(m_messages.size(), 3u);
    SetPageOpener(previous);
}

} // namespace
