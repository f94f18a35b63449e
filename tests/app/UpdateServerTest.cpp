// The update check, the download and the release note against a real FTP
// server (Debian's pyftpdlib as it stands on 127.0.0.1, with TLS and a
// certificate made here), with packages signed by the publisher's signing
// command (tools/sign-package) under a key the test makes, and the updater
// the build puts in the program folder.
#include "app/CInstallPackageList.h"
#include "frame/CMainFrame.h"
#include "platform/secret/Signature.h"
#include "platform/system/Processes.h"
#include "platform/text/Text.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "tests/app/StartupFixture.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/PeerCommand.h"
#include "ui/services/XDialogInfo.h"
#include "ui/services/XGauge.h"

#include <QTest>

#include <chrono>
#include <csignal>
#include <deque>
#include <iterator>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
namespace io = platform::io;

// What the box responder hands back in place of a click on the button.
constexpr int kIdCancel = 2, kIdYes = 6, kIdNo = 7;
const std::string kPlainMessage =
    "Le serveur de mise à jour n'accepte pas de connexion chiffrée : le mot de passe n'est pas envoyé";

constexpr auto& ReadAll = kst::test::ReadFile;

// Polls every 20 ms for up to 30 seconds, then looks one last time, so that a condition met during
// the last sleep still counts. It does not run Qt's event loop: use it for what another process
// does, such as writing a file, not for posted events.
bool WaitFor(const std::function<bool()>& done) {
    for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;) {
        if (done()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return done();
}

void WriteScript(const fs::path& file, const std::string& body) {
    // The stream is a temporary and closes at the end of this statement. That matters because
    // Linux refuses to execute a file that is still open for writing.
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(file, fs::perms::owner_all);
}

class UpdateServerTest : public StartupTest {
protected:
    UpdateServerTest() {
        // A program folder with blanks in its path, and the modules beside
        // it as an installed program has them (its updater opens OpenSSL's).
        fs::create_directories(m_blankProgram);
        // The target exists already, so the content of the program folder is copied into it and
        // not a folder inside it.
        fs::copy(m_program, m_blankProgram, fs::copy_options::recursive);
        fs::create_directories(m_blankProgram.parent_path() / "lib" / "kestrane");
        fs::copy(fs::path(KST_PROGRAM_FOLDER).parent_path().parent_path() / "lib" / "kestrane",
                 m_blankProgram.parent_path() / "lib" / "kestrane", fs::copy_options::recursive);
        // From here on the program folder is the copy, where the tests put their own updater and
        // key.
        setenv("KESTRANE_DATA_DIR", m_blankProgram.c_str(), 1);
        // Stands in for the user at every message box: the text is recorded first, then the next
        // queued answer is given. With the queue empty the answer is 1, so plain messages need no
        // entry in it.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            m_messages.push_back(box.Text());
            if (m_answers.empty()) return 1;
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
        // Both folders must exist before a test publishes, since opening a file for writing does
        // not create its folder.
        fs::create_directories(m_root / "Logiciel");
        fs::create_directories(m_root / "Documentation");
    }
    ~UpdateServerTest() override {
        // The test for a positive number matters: kill with 0 would signal the whole process group
        // of the test, and with -1 nearly every process of the user.
        if (m_peer > 0) ::kill(m_peer, SIGTERM);
    }

    void SetUp() override {
        kst::test::EnsureApplication();
        // The imports are tried for real, since python3 may be there without the two modules.
        // Skipping in SetUp keeps the test body from running.
        if (!fs::exists("/usr/bin/python3") ||
            kst::test::RunCommand("/usr/bin/python3 -c 'import pyftpdlib, OpenSSL'").status != 0)
            GTEST_SKIP() << "python3-pyftpdlib and python3-openssl are needed (tools/install-deps)";
        // "maj" is the publisher of these tests; "autre" makes signatures that are well formed but
        // must be refused.
        for (const char* who : {"maj", "autre"}) {
            const std::string key = (m_dir / (std::string(who) + ".key")).string();
            ASSERT_EQ(Run("openssl genpkey -algorithm ed25519 -out '" + key + "'"), 0);
        }
        // Only the public half of "maj" goes beside the program, under the name by which the
        // publisher's key is looked for.
        ASSERT_EQ(Run("openssl pkey -in '" + (m_dir / "maj.key").string() + "' -pubout -out '" +
                      (m_blankProgram / "update-key.pem").string() + "'"),
                  0);
        ASSERT_EQ(Run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext "
                      "subjectAltName=IP:127.0.0.1 -keyout '" +
                      m_certKey.string() + "' -out '" + m_cert.string() + "'"),
                  0);
    }

    int Run(const std::string& command) { return kst::test::RunCommand(command).status; }

    // A package of the server's "Logiciel", signed by who ("" for none).
    void Publish(const std::string& name, const std::string& bytes, const std::string& who = "maj") {
        // Publishing a name again replaces the file, but with an empty who a signature made
        // earlier would stay.
        const fs::path file = m_root / "Logiciel" / name;
        std::ofstream(file, std::ios::binary) << bytes;
        if (!who.empty()) {
            // The signature lands beside the package, under its name with ".sig" added. A failed
            // assertion in this helper leaves the helper only; the test that called it goes on.
            ASSERT_EQ(Run(std::string("'") + KST_SIGN_TOOL + "' '" + (m_dir / (who + ".key")).string() + "' '" +
                          file.string() + "' >/dev/null"),
                      0);
        }
    }

    // Starts the server (TLS unless plain) with the account, and sets the
    // update settings to reach it.
    void StartPeer(bool tls, const std::string& user, const std::string& password, bool mlsd = true) {
        // The first three arguments go by position: folder served, file for the port, file for the
        // command log. The options follow them.
        std::vector<std::string> args = {(fs::path(KST_TEST_DATA) / "app/update_ftp_peer.py").string(),
                                         m_root.string(), m_portFile.string(), m_log.string()};
        if (tls) args.insert(args.end(), {"--tls", m_cert.string(), m_certKey.string()});
        if (!user.empty()) args.insert(args.end(), {"--user", user, password});
        if (!mlsd) args.push_back("--no-mlsd");
        // Kept in the member at once, so that the destructor stops the server even when an
        // assertion below fails.
        m_peer = platform::StartProgram("/usr/bin/python3", args);
        ASSERT_GT(m_peer, 0);
        // The port file is the sign that the server is up, and the server chooses the port. It has
        // to be waited for before the read, as stoi throws on a text without a number.
        ASSERT_TRUE(WaitFor([this] { return fs::exists(m_portFile); })) << "the FTP server did not start";
        m_port = std::stoi(ReadAll(m_portFile));
        Configure("ftp://127.0.0.1:" + std::to_string(m_port) + "/", user, password);
    }

    // Writes the settings the update check reads, with the test's certificate as the accepted one.
    // It can be used without StartPeer to point at an address where no FTP server is.
    void Configure(const std::string& address, const std::string& user, const std::string& password) {
        ASSERT_TRUE(WriteKeyString(".\\Initialisation\\Update\\Serveur", address));
        ASSERT_TRUE(WriteKeyString(".\\Initialisation\\Update\\Utilisateur", user));
        ASSERT_TRUE(WriteKeyString(".\\Initialisation\\Update\\Certificat", m_cert.string()));
        ASSERT_TRUE(
            WriteKeyString(".\\Initialisation\\Update\\SiteTelechargement", "https://maj.example/kestrane"));
        // An empty password is not stored, so a password set earlier in the same test would stay.
        if (!password.empty()) {
            ASSERT_TRUE(SetUpdatePassword(password));
        }
    }

    // The version that Cancel wrote to the settings, read back from the store and not from the
    // program's memory.
    std::string Ignored() const {
        std::string value;
        ReadKeyString(kUpdateIgnoreVersionSetting, value, 81, "");
        return value;
    }

    // The second line comes from the program's own text 33043, so a change of its wording needs no
    // change here; the first line is written out and must match to the blank.
    std::string Question(const std::string& current, const std::string& offered) const {
        return " Version actuelle : " + current + "\n" +
               platform::text::Format(GetString(33043).c_str(), offered.c_str());
    }

    // These initialisers run before the constructor's body, which already creates and fills the
    // folders, and after the base class, which provides m_dir.
    fs::path m_blankProgram = m_dir / "programmes avec blancs" / "kestrane";
    fs::path m_root = m_dir / "serveur";
    fs::path m_portFile = m_dir / "port";
    fs::path m_log = m_dir / "commandes.log";
    fs::path m_cert = m_dir / "serveur.crt";
    fs::path m_certKey = m_dir / "serveur.key";
    // 0 until a server has been started.
    pid_t m_peer = 0;
    int m_port = 0;
    // Taken from the front, one for each box. An answer left over would go to the next box, so
    // tests set the queue anew before each question.
    std::deque<int> m_answers;
};

} // namespace

TEST_F(UpdateServerTest, TheQuestionOffersTheNewVersionAndCancelSilencesOnlyTheStartUpCheck) {
    Publish("KestraneV1-2-0.exe", "ancienne");
    Publish("KestraneV1-3-0.exe", "nouvelle");
    Publish("AutreV9-0-0.exe", "autre");
    StartPeer(true, "kest", "mot de passe");
    CKestApp app;
    // The current version is set by hand, so the result does not depend on the version of the
    // build under test.
    app.m_updateVersion = {{1, 2, 3}};

    // One answer for two boxes: the question takes Cancel, and the notice that follows it gets the
    // default 1. The argument true is the check asked for by command, false the one at start-up.
    m_answers = {kIdCancel};
    EXPECT_FALSE(app.CheckForUpdate(true));
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[0], Question("V1-2-3", "V1-3-0"));
    EXPECT_EQ(Ignored(), "V1-3-0");
    EXPECT_EQ(m_messages[1], platform::text::Format(GetString(26107).c_str(), "V1-3-0"));

    // The start-up check asks nothing of that version; the command does.
    EXPECT_FALSE(app.CheckForUpdate(false));
    // Still two messages, so the start-up check put no question, although V1-3-0 is newer than the
    // current version.
    EXPECT_EQ(m_messages.size(), 2u);
    m_answers = {kIdNo};
    EXPECT_FALSE(app.CheckForUpdate(true));
    ASSERT_EQ(m_messages.size(), 3u);
    EXPECT_EQ(m_messages[2], Question("V1-2-3", "V1-3-0"));

    // A newer one is offered at start-up again.
    Publish("KestraneV1-4-0.exe", "plus récente");
    m_answers = {kIdNo};
    // The setting still names V1-3-0. It silences that version alone, so V1-4-0 is asked about
    // even at start-up.
    EXPECT_FALSE(app.CheckForUpdate(false));
    ASSERT_EQ(m_messages.size(), 4u);
    EXPECT_EQ(m_messages[3], Question("V1-2-3", "V1-4-0"));

    // Nothing newer: the command says so, the start-up says nothing.
    app.m_updateVersion = {{1, 4, 0}};
    EXPECT_FALSE(app.CheckForUpdate(false));
    EXPECT_EQ(m_messages.size(), 4u);
    EXPECT_FALSE(app.CheckForUpdate(true));
    ASSERT_EQ(m_messages.size(), 5u);
    EXPECT_EQ(m_messages[4], "Aucune mise à jour trouvée");
    // The password travelled inside TLS only.
    const std::string log = ReadAll(m_log);
    // A log without AUTH gives npos, the largest value, and so fails here too.
    EXPECT_LT(log.find("AUTH"), log.find("PASS")) << log;
}

TEST_F(UpdateServerTest, YesStartsTheUpdaterThenAsksToSaveAndExits) {
    Publish("KestraneV1-3-0.exe", "nouvelle");
    StartPeer(true, "kest", "mot de passe");
    const fs::path seen = m_dir / "arguments";
    // A script in place of the updater writes its arguments one to a line. It writes to a
    // temporary name and renames it, so the file the test waits for is complete as soon as it
    // exists.
    WriteScript(m_blankProgram / "KestMaj", "for a in \"$@\"; do echo \"$a\"; done > '" + seen.string() +
                                                ".tmp' && mv '" + seen.string() + ".tmp' '" + seen.string() +
                                                "'");
    CKestApp app;
    app.m_updateVersion = {{1, 2, 3}};
    ASSERT_TRUE(Start(app, m_site));
    ASSERT_NE(app.GetCurrentDocument(), nullptr);
    // Without a change in the document there would be no save question on the way out.
    app.GetCurrentDocument()->MarkDataModified();
    // Forgets what the start itself said, so that the indexes below count from the update
    // question.
    m_messages.clear();

    // Yes to the update, then No to saving the site.
    m_answers = {kIdYes, kIdNo};
    EXPECT_TRUE(app.CheckForUpdate(true));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(seen); }));
    // Each switch is an argument of its own, followed by its value: current version, product,
    // version offered.
    EXPECT_EQ(ReadAll(seen), "/V:\nV1-2-3\n/L:\nKestrane\n/MAJ:\nV1-3-0\n");
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[0], Question("V1-2-3", "V1-3-0"));
    EXPECT_EQ(m_messages[1], FillText(GetString(54148), {m_site})) << "the save question";
    // The document is closed before CheckForUpdate returns, while the main window stays until the
    // posted command is handled.
    EXPECT_EQ(app.GetCurrentDocument(), nullptr);
    // The exit command is posted, not run inside the check.
    CMainFrame* frame = app.m_pRuntime->MainFrame();
    EXPECT_TRUE(frame->isVisible());
    // Delivers the posted exit command, which closes the window.
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->isVisible()) << "57665 closes the main window";
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(UpdateServerTest, TheStartUpCheckRunsWhenItsOptionIsOnAndAnAcceptedUpdateEndsTheStart) {
    Publish("KestraneV1-3-0.exe", "nouvelle");
    StartPeer(true, "kest", "mot de passe");
    const fs::path seen = m_dir / "lance";
    WriteScript(m_blankProgram / "KestMaj", "touch '" + seen.string() + "'");
    // Turns on the check at start-up; the other tests call the check themselves.
    ASSERT_TRUE(WriteKeyShort(".\\Initialisation\\Update\\MAJ", 1));
    {
        // Declined: the start goes on.
        CKestApp app;
        app.m_updateVersion = {{1, 2, 3}};
        m_answers = {kIdNo};
        EXPECT_TRUE(Start(app, m_site));
        EXPECT_TRUE(Shown(Question("V1-2-3", "V1-3-0")));
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    m_messages.clear();
    // The first program object ended with its block, so the two never live at the same time.
    CKestApp app;
    app.m_updateVersion = {{1, 2, 3}};
    m_answers = {kIdYes};
    // Start gives false because the update was accepted. One answer is enough: no site is open
    // yet, so there is no save question.
    EXPECT_FALSE(Start(app, m_site));
    EXPECT_TRUE(WaitFor([&] { return fs::exists(seen); }));
    EXPECT_EQ(app.GetCurrentDocument(), nullptr) << "the start ended before the site";
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(UpdateServerTest, NoServerIsSilentAtStartUpAndSaidByTheCommand) {
    CKestApp app;
    app.m_updateVersion = {{1, 2, 3}};
    struct Case {
        std::string address;
        std::string command;
    };
    // Two ways to have no server: no address at all, and a loopback port where the test counts on
    // nobody listening. The command must tell them apart.
    const Case cases[] = {
        {"", "Aucun serveur de mise à jour n'est configuré"},
        {"ftp://127.0.0.1:1/", "Vous n'êtes pas connectée... Impossible de chercher une mise à jour..."},
    };
    for (const Case& c : cases) {
        Configure(c.address, "", "");
        m_messages.clear();
        EXPECT_FALSE(app.CheckForUpdate(false));
        EXPECT_TRUE(m_messages.empty()) << c.address;
        // "Mises à jour..." of the windows menu, clickable whatever the site.
        EXPECT_TRUE(XCommandRegistry::IsAnswered(34838, nullptr));
        // Goes through the command number, the way the menu does, and not straight to
        // CheckForUpdate.
        EXPECT_TRUE(app.RunAppCommand(34838));
        ASSERT_EQ(m_messages.size(), 1u) << c.address;
        EXPECT_EQ(m_messages[0], c.command);
    }
}

TEST_F(UpdateServerTest, APasswordIsNeverSentToAPlainServer) {
    Publish("KestraneV1-3-0.exe", "nouvelle");
    StartPeer(false, "kest", "mot de passe");
    CKestApp app;
    app.m_updateVersion = {{1, 2, 3}};
    EXPECT_FALSE(app.CheckForUpdate(true));
    EXPECT_TRUE(Shown(kPlainMessage));
    const std::string log = ReadAll(m_log);
    // USER is missing as well as PASS: the client gives up before the login begins, and not
    // between the name and the password.
    EXPECT_EQ(log.find("PASS"), std::string::npos) << log;
    EXPECT_EQ(log.find("USER"), std::string::npos) << log;
}

TEST_F(UpdateServerTest, AServerThatDoesNotAnswerIsSaidSoAndNotAsNoUpdate) {
    // A port that takes the connection and never says a word.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so the system picks a free one, and getsockname below reads which.
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // No accept is needed: the system completes the connection for a listening socket by itself.
    // The client therefore gets through and then waits in vain for the greeting.
    ASSERT_EQ(::listen(silent, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    Configure("ftp://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/", "", "");
    CKestApp app;
    app.m_updateVersion = {{1, 2, 3}};
    // Returns only once the client has given up waiting, so this test lasts as long as that takes.
    EXPECT_FALSE(app.CheckForUpdate(true));
    ::close(silent);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("le serveur ne répond pas"), std::string::npos) << m_messages[0];
    for (const std::string& said : m_messages) EXPECT_NE(said, "Aucune mise à jour trouvée");
}

TEST_F(UpdateServerTest, AnAnonymousPlainServerWithoutMlsdIsListedWithList) {
    Publish("KestraneV1-3-0.exe", "nouvelle");
    // No TLS, no account, and MLSD turned off on the server.
    StartPeer(false, "", "", false);
    CInstallPackageList catalogue("Kestrane");
    catalogue.ReadServer();
    EXPECT_EQ(catalogue.GetNewestVersion(1, 2, 3), "V1-3-0");
    const std::string log = ReadAll(m_log);
    // Both commands are in the log: MLSD was tried although the server lacks it, and LIST then
    // gave the listing.
    EXPECT_NE(log.find("MLSD"), std::string::npos);
    EXPECT_NE(log.find("LIST"), std::string::npos);
}

// The updater, installed in share/kestrane, reaches a server without TLS
// through the transfer module of lib/kestrane, and says so when it is gone.
TEST_F(UpdateServerTest, TheInstalledUpdaterFindsItsTransferModuleAndSaysWhenItIsMissing) {
    Publish("KestraneV1-3-0.exe", "nouvelle");
    StartPeer(false, "", "");
    const fs::path tree = m_dir / "installé";
    fs::create_directories(tree / "share" / "kestrane");
    // The updater goes in alone at first, without the lib folder beside share, so the module can't
    // be found.
    fs::copy_file(fs::path(KST_PROGRAM_FOLDER) / "KestMaj", tree / "share" / "kestrane" / "KestMaj");
    // V1-9-9 is not on the server. The run with the module thus ends in a message of its own and
    // downloads no package.
    const std::string command =
        "'" + (tree / "share" / "kestrane" / "KestMaj").string() + "' /V: V1-2-3 /L: Kestrane /MAJ: V1-9-9";

    kst::test::PeerResult run = kst::test::RunCommand(command);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(
        run.output.find("Le module « libkst_platform_curl.so » est introuvable : réinstaller Kestrane."),
        std::string::npos)
        << run.output;

    fs::create_directories(tree / "lib" / "kestrane");
    // Two levels up from share/kestrane is the root of the built tree, where lib/kestrane lies.
    const fs::path module = fs::path(KST_PROGRAM_FOLDER).parent_path().parent_path() / "lib" / "kestrane" /
                            "libkst_platform_curl.so";
    fs::copy_file(module, tree / "lib" / "kestrane" / "libkst_platform_curl.so");
    // The same command again, with only the module added. Both runs fail, so it is the message,
    // not the status, that tells them apart.
    run = kst::test::RunCommand(command);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("le serveur n'a pas de paquet Kestrane V1-9-9"), std::string::npos)
        << run.output;
    // The request in the log shows that the answer came from the server.
    EXPECT_NE(ReadAll(m_log).find("MLSD"), std::string::npos);
}

TEST_F(UpdateServerTest, AVerifiedPackageArrivesWholeAndStarts) {
    const fs::path started = m_dir / "paquet-lance";
    // The package is a shell script that leaves a marker when it runs. It is filled up to 5000
    // bytes with "#", and "exit 0" ends it before the filling.
    std::string package = "#!/bin/sh\ntouch '" + started.string() + "'\nexit 0\n";
    package += std::string(5000 - package.size(), '#');
    Publish("KestraneV1-3-0.exe", package);
    StartPeer(true, "kest", "mot de passe");
    CInstallPackageList catalogue("Kestrane");
    catalogue.ReadServer();
    ASSERT_EQ(catalogue.GetNewestVersion(1, 2, 3), "V1-3-0");

    // The gauge as the user sees it while the work runs.
    unsigned highest = 0;
    // A timer of 0 ms fires whenever the event loop has nothing else to do. It sees the gauge
    // because events are handled during the download, and it keeps the highest position, since the
    // dialog may be gone when the call returns.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* info = dynamic_cast<XDialogInfo*>(w); info && info->isVisible() && info->Gauge())
                highest = std::max(highest, info->Gauge()->Pos());
    });
    watch.start(0);
    // Returning true means the package was started, not that it has finished, hence the wait for
    // its marker below.
    EXPECT_TRUE(catalogue.DownloadAndRun(0, "V1-3-0"));
    watch.stop();
    EXPECT_EQ(highest, 100u);
    EXPECT_TRUE(WaitFor([&] { return fs::exists(started); }));
    const fs::path local = fs::path(CInstallPackageList::GetUpdateFolder()) / "KestraneV1-3-0.exe";
    // The package stays in the update folder after it was started, byte for byte as published.
    EXPECT_EQ(ReadAll(local), package);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(UpdateServerTest, AnUnverifiedPackageStartsNothing) {
    const fs::path started = m_dir / "paquet-lance";
    const std::string package = "#!/bin/sh\ntouch '" + started.string() + "'\n";
    // One package signed with the wrong key, one with no signature at all; both must end in the
    // same message.
    Publish("KestraneV1-3-0.exe", package, "autre");
    Publish("KestraneV1-4-0.exe", package, "");
    StartPeer(true, "kest", "mot de passe");
    CInstallPackageList catalogue("Kestrane");
    catalogue.ReadServer();
    // Both are in the catalogue: the listing says nothing of signatures, and the refusal comes
    // only with the download.
    ASSERT_EQ(catalogue.Packages().size(), 2u);
    for (const char* version : {"V1-3-0", "V1-4-0"}) {
        m_messages.clear();
        const std::string name = std::string("Kestrane") + version + ".exe";
        EXPECT_FALSE(catalogue.DownloadAndRun(0, version)) << version;
        ASSERT_EQ(m_messages.size(), 1u) << version;
        EXPECT_EQ(m_messages[0], "Le paquet " + name + " n'a pas pu être vérifié : il n'est pas lancé");
    }
    // A package started by mistake would run in another process. The pause gives it time to leave
    // its marker before the test looks for it.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(fs::exists(started));
    EXPECT_TRUE(fs::is_empty(CInstallPackageList::GetUpdateFolder())) << "nothing unverified stays";
}

TEST_F(UpdateServerTest, TheReleaseNoteOpensFromTheDownloadSite) {
    // The note must be in the server's folder to be found, but what the opener receives is the
    // address on the download site.
    std::ofstream(m_root / "Documentation" / "Release-note-1.3.0.pdf") << "%PDF-1.4\n";
    StartPeer(true, "kest", "mot de passe");
    // The desktop's opener, as the program finds it on the path.
    const fs::path bin = m_dir / "bin";
    fs::create_directories(bin);
    const fs::path opened = m_dir / "ouvert";
    WriteScript(bin / "xdg-open", "echo \"$1\" > '" + opened.string() + "'");
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string path = std::getenv("PATH");
    // The test's folder comes first, so its xdg-open is found before the desktop's.
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    CInstallPackageList catalogue("Kestrane");
    catalogue.ShowReleaseNote("V1-3-0");
    // The result is only kept here and asserted after PATH is put back; an assertion at this point
    // would leave the changed path to later tests.
    const bool seen = WaitFor([&] { return fs::exists(opened); });
    // No note was put on the server for this version, so the program answers with a message, the
    // only one of this test.
    catalogue.ShowReleaseNote("V1-4-0");
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(seen);
    EXPECT_EQ(ReadAll(opened), "https://maj.example/kestrane/Documentation/Release-note-1.3.0.pdf\n");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], GetString(33015));
}

namespace {

// A server that serves what the test gives it in blocks of 1024 bytes,
// listing the sizes the test says.
class FakeServer : public XUpdateServer {
public:
    // Hands out the listing as it is, whatever folder is asked for, so that a test can list sizes
    // and names that a real server would not.
    io::FtpStatus List(const std::string&, std::vector<io::FtpEntry>& entries) override {
        entries = listing;
        return io::FtpStatus::kOk;
    }
    io::FtpStatus Download(const std::string&, const std::string& name, const io::FtpClient::Sink& sink,
                           std::uint64_t maxBytes) override {
        // Recorded before the lookup, so a request for a file that is missing shows up too.
        asked.push_back(name);
        const auto it = files.find(name);
        if (it == files.end()) return io::FtpStatus::kFileFailed;
        std::uint64_t sent = 0;
        // 5000 bytes go out as four blocks of 1024 and a last one of 904.
        for (std::size_t at = 0; at < it->second.size(); at += 1024) {
            const std::size_t n = std::min<std::size_t>(1024, it->second.size() - at);
            // The sum sent never exceeds maxBytes, so the subtraction can't wrap. With a limit of
            // 4999, four blocks make 4096 and leave 903; the last 904 are too many, and none of
            // them reaches the sink.
            if (n > maxBytes - sent) return io::FtpStatus::kTooLarge;
            sent += n;
            if (!sink(it->second.data() + at, n)) return io::FtpStatus::kCancelled;
            // Runs after the sink has taken the block, so a cancel made here is seen with the next
            // block at the earliest.
            if (afterBlock) afterBlock();
        }
        return io::FtpStatus::kOk;
    }
    int Error() const override { return 550; }

    std::vector<io::FtpEntry> listing;
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
    // Left empty when a test does not need it, and then not called.
    std::function<void()> afterBlock;
};

} // namespace

TEST_F(UpdateServerTest, ACancelledOrIncompleteDownloadStartsNothingAndTheProgramGoesOn) {
    const fs::path started = m_dir / "paquet-lance";
    std::string package = "#!/bin/sh\ntouch '" + started.string() + "'\n";
    package += std::string(5000 - package.size(), '#');
    Publish("KestraneV1-3-0.exe", package);
    // The real signature of the whole package, so the rows fail because of the cancel or the
    // length and not for want of a signature.
    const std::string signature = ReadAll(m_root / "Logiciel" / "KestraneV1-3-0.exe.sig");
    struct Case {
        const char* what;
        // The size the listing announces, apart from the bytes that are served.
        std::uint64_t listed;
        std::string served;
        bool cancel;
        bool said;
    };
    // The short row serves 4999 bytes of 5000; the long row serves 5000 where 4999 are announced.
    // The user is told of both, but not of a cancel that came from the user.
    const Case cases[] = {
        {"Cancel after the first block", 5000, package, true, false},
        {"a byte less than listed", 5000, package.substr(0, 4999), false, true},
        {"more than listed", 4999, package, false, true},
    };
    for (const Case& c : cases) {
        FakeServer server;
        server.listing = {{"KestraneV1-3-0.exe", c.listed, true}};
        server.files = {{"KestraneV1-3-0.exe", c.served}, {"KestraneV1-3-0.exe.sig", signature}};
        if (c.cancel) {
            // Presses Escape in the visible progress dialog, as a user would, while the download
            // is still running.
            server.afterBlock = [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* info = dynamic_cast<XDialogInfo*>(w); info && info->isVisible())
                        QTest::keyClick(info, Qt::Key_Escape);
            };
        }
        CInstallPackageList catalogue("Kestrane");
        ASSERT_EQ(catalogue.ReadServer(server), io::FtpStatus::kOk);
        m_messages.clear();
        EXPECT_FALSE(catalogue.DownloadAndRun(server, 0, "V1-3-0")) << c.what;
        EXPECT_EQ(m_messages.size(), c.said ? 1u : 0u) << c.what;
        if (c.cancel) {
            // The signature is not asked for after a cancel: the package is the only request.
            EXPECT_EQ(server.asked, std::vector<std::string>{"KestraneV1-3-0.exe"}) << c.what;
        }
        // What had arrived by then is removed as well, in all three cases.
        EXPECT_TRUE(fs::is_empty(CInstallPackageList::GetUpdateFolder())) << c.what;
    }
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(fs::exists(started));
}

TEST_F(UpdateServerTest, AListedNameWithAFolderPartIsNeverWritten) {
    FakeServer server;
    // Each name ends in ".exe" and holds a version, so only the folder part can be the reason to
    // refuse it.
    server.listing = {{"../KestraneV1-3-0.exe", 5, true},
                      {"KestraneV1-3-0.exe/../../x.exe", 5, true},
                      {"..\\KestraneV1-4-0.exe", 5, true}};
    // The server would deliver each file if asked, so an empty list of requests shows that the
    // names were refused and not that the files were missing.
    for (const auto& entry : server.listing)
        server.files[entry.name] = "abcde";
    CInstallPackageList catalogue("Kestrane");
    ASSERT_EQ(catalogue.ReadServer(server), io::FtpStatus::kOk);
    EXPECT_TRUE(catalogue.Packages().empty());
    EXPECT_FALSE(catalogue.DownloadAndRun(server, 0, "V1-3-0"));
    EXPECT_TRUE(server.asked.empty());
    // Used as a path below the update folder, the second name would put x.exe one level above it.
    // The search therefore covers the whole tree of the test's folders.
    for (const auto& entry : fs::recursive_directory_iterator(m_folders.Root()))
        EXPECT_EQ(entry.path().filename().string().find("x.exe"), std::string::npos) << entry.path();
}

TEST_F(UpdateServerTest, TheClientTrustsOnlyAVerifiedCertificateAndStopsWhenAsked) {
    Publish("KestraneV1-3-0.exe", std::string(5000, 'k'));
    StartPeer(true, "kest", "mot de passe");
    const std::string port = std::to_string(m_port);
    struct Case {
        const char* what;
        std::string address;
        std::string caFile;
        io::FtpStatus status;
    };
    const Case cases[] = {
        {"the server's own authority", "ftp://127.0.0.1:" + port + "/", m_cert.string(), io::FtpStatus::kOk},
        {"the system's authorities only", "ftp://127.0.0.1:" + port + "/", "", io::FtpStatus::kNotConnected},
        {"another name than the certificate's", "ftp://localhost:" + port + "/", m_cert.string(),
         io::FtpStatus::kNotConnected},
    };
    for (const Case& c : cases) {
        // Removed for each row, or the PASS of the first, accepted row would count against the
        // next ones.
        std::remove(m_log.c_str());
        io::FtpClient client({c.address, "kest", "mot de passe", c.caFile});
        std::vector<io::FtpEntry> entries;
        EXPECT_EQ(client.List("Logiciel", entries), c.status) << c.what;
        if (c.status != io::FtpStatus::kOk) {
            EXPECT_EQ(ReadAll(m_log).find("PASS"), std::string::npos) << c.what;
        }
    }

    io::FtpClient client({"ftp://127.0.0.1:" + port + "/", "kest", "mot de passe", m_cert.string()});
    std::vector<io::FtpEntry> entries;
    // A missing folder has a status of its own, so it is not taken for a failed connection.
    EXPECT_EQ(client.List("Absent", entries), io::FtpStatus::kNoFolder);
    std::string received;
    // Returning true asks for the next block; the sink further down returns false and thereby ends
    // the transfer.
    const auto keep = [&](const char* bytes, std::size_t n) {
        received.append(bytes, n);
        return true;
    };
    EXPECT_EQ(client.Download("Logiciel", "KestraneV1-3-0.exe", keep), io::FtpStatus::kOk);
    // Compared before the calls below, which may append to the same text.
    EXPECT_EQ(received, std::string(5000, 'k'));
    // The limit is one byte below the size of the file.
    EXPECT_EQ(client.Download("Logiciel", "KestraneV1-3-0.exe", keep, 4999), io::FtpStatus::kTooLarge);
    EXPECT_EQ(
        client.Download("Logiciel", "KestraneV1-3-0.exe", [](const char*, std::size_t) { return false; }),
        io::FtpStatus::kCancelled);
    EXPECT_EQ(client.Download("Logiciel", "Absent.exe", keep), io::FtpStatus::kFileFailed);
    // On the server this path leads to a file that exists, so the failure comes from the folder
    // part in the name.
    EXPECT_EQ(client.Download("Logiciel", "../Logiciel/KestraneV1-3-0.exe", keep),
              io::FtpStatus::kFileFailed);
}

namespace {

// Matches a command only where it ends its line, so that "PROT" is not found inside a longer word.
// The start position lets a test ask for what came after another command.
std::size_t Find(const std::string& log, const std::string& command, std::size_t from = 0) {
    return log.find(command + "\n", from);
}

} // namespace

TEST_F(UpdateServerTest, TheBuiltProgramFolderHoldsTheUpdaterAndThePublishersKey) {
    // The folder the build made, and not the copy used by the other tests, whose key is replaced.
    const fs::path folder = KST_PROGRAM_FOLDER;
    EXPECT_EQ(::access((folder / "KestMaj").c_str(), X_OK), 0) << folder;
    const std::string key = ReadAll(folder / "update-key.pem");
    // rfind from position 0 can match only at the start, so nothing may come before the header.
    EXPECT_EQ(key.rfind("-----BEGIN PUBLIC KEY-----", 0), 0u) << key;
    // The key is a public Ed25519 key: a signature of another key fails on
    // it, and so the check runs to the end.
    EXPECT_FALSE(platform::secret::VerifySignature("x", std::string(64, '\0'), folder / "update-key.pem"));
    // A signature refused does not yet say what kind of key is there, so openssl prints the type.
    // The status of the pipe is that of grep: 0 when the word is found.
    EXPECT_EQ(Run("openssl pkey -pubin -in '" + (folder / "update-key.pem").string() + "' -noout -text | grep -q ED25519"),
              0);
}

TEST_F(UpdateServerTest, AnAcceptedUpdateIsDownloadedVerifiedAndStartedByTheUpdaterOverFtps) {
    // The updater of the build in the program folder, the test's key beside it.
    fs::copy_file(fs::path(KST_PROGRAM_FOLDER) / "KestMaj", m_blankProgram / "KestMaj",
                  fs::copy_options::overwrite_existing);
    // The package writes the path it was started by, under a temporary name that is then renamed,
    // so the waiting test never reads half a line.
    const fs::path started = m_dir / "paquet-lance";
    std::string package = "#!/bin/sh\necho \"$0\" > '" + started.string() + ".tmp' && mv '" + started.string() +
                          ".tmp' '" + started.string() + "'\n";
    package += std::string(3000, '#') + "\n";
    Publish("KestraneV1-3-0.exe", package);
    StartPeer(true, "kest", "mot de passe");
    CKestApp app;
    app.m_updateVersion = {{1, 2, 3}};

    m_answers = {kIdYes};
    // True comes back once the updater has been started; the download, the check of the signature
    // and the start of the package go on in that other process.
    EXPECT_TRUE(app.CheckForUpdate(true));
    // When the wait fails, the updater's log is printed, since its own output is not seen here.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(started); })) << ReadAll(fs::path(CInstallPackageList::GetUpdateFolder()) / "KestMaj.log");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], Question("V1-2-3", "V1-3-0"));
    const fs::path local = fs::path(CInstallPackageList::GetUpdateFolder()) / "KestraneV1-3-0.exe";
    // "$0" in the script is the path it was called by: the package ran from the update folder.
    EXPECT_EQ(ReadAll(started), local.string() + "\n");
    EXPECT_EQ(ReadAll(local), package);
    // The list and the package were read inside TLS, after PROT P.
    const std::string log = ReadAll(m_log);
    const std::size_t prot = Find(log, "PROT");
    // Checked first, because the searches below start from this position.
    ASSERT_NE(prot, std::string::npos) << log;
    EXPECT_LT(Find(log, "AUTH"), Find(log, "USER")) << log;
    // Searched from PROT onwards, so a listing or a transfer asked for before it does not count.
    EXPECT_NE(Find(log, "MLSD", prot), std::string::npos) << log;
    EXPECT_NE(Find(log, "RETR", prot), std::string::npos) << log;
}

TEST_F(UpdateServerTest, ATamperedPackageIsRefusedWithItsMessageAndNeverStarts) {
    fs::copy_file(fs::path(KST_PROGRAM_FOLDER) / "KestMaj", m_blankProgram / "KestMaj",
                  fs::copy_options::overwrite_existing);
    const fs::path started = m_dir / "paquet-lance";
    const std::string package = "#!/bin/sh\ntouch '" + started.string() + "'\n" + std::string(2000, '#') + "\n";
    Publish("KestraneV1-3-0.exe", package);
    // One byte changed after the signature, the length kept.
    std::string tampered = package;
    // The byte before the final line end, within the line of "#". The script would still run if it
    // were started, so a missing marker shows that it was refused and not that it was broken.
    tampered[tampered.size() - 2] = '!';
    // Written directly and not through Publish, so the signature beside it is still that of the
    // unchanged bytes. With the length kept, the size check has nothing to object to.
    std::ofstream(m_root / "Logiciel" / "KestraneV1-3-0.exe", std::ios::binary) << tampered;
    StartPeer(true, "kest", "mot de passe");

    // The catalogue's own download says so in its box.
    CInstallPackageList catalogue("Kestrane");
    ASSERT_EQ(catalogue.ReadServer(), io::FtpStatus::kOk);
    EXPECT_FALSE(catalogue.DownloadAndRun(0, "V1-3-0"));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Le paquet KestraneV1-3-0.exe n'a pas pu être vérifié : il n'est pas lancé");

    // The updater says so on its output and in its log, and fails.
    const kst::test::PeerResult run = kst::test::RunCommand(
        "'" + (m_blankProgram / "KestMaj").string() + "' /V: V1-2-3 /L: Kestrane /MAJ: V1-3-0");
    EXPECT_NE(run.status, 0);
    // The same sentence as in the box, but with a small first letter.
    EXPECT_NE(run.output.find("le paquet KestraneV1-3-0.exe n'a pas pu être vérifié : il n'est pas lancé"),
              std::string::npos)
        << run.output;
    const fs::path update = CInstallPackageList::GetUpdateFolder();
    EXPECT_NE(ReadAll(update / "KestMaj.log").find("n'a pas pu être vérifié"), std::string::npos);
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(fs::exists(started));
    // The log is the one file allowed to stay in the update folder after both attempts.
    for (const auto& entry : fs::directory_iterator(update))
        EXPECT_EQ(entry.path().filename(), "KestMaj.log") << "nothing unverified stays";
}
