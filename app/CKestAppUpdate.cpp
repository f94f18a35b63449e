// The update check of the start-up and of "Mises à jour...".
#include "app/CInstallPackageList.h"
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "frame/CMainFrame.h"
#include "platform/system/Processes.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "settings/VersionInfo.h"
#include "ui/XMessageBox.h"

#include <QPointer>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

namespace {

constexpr unsigned kMbInformation = 64;
constexpr unsigned kMbYesNoCancelQuestion = 0x23;
constexpr int kIdYes = 6;
constexpr int kIdCancel = 2;
constexpr std::uint32_t kAppExit = 57665;

// The configured server's host and port, when an address is set.
bool UpdateServer(const XUpdateAccount& account, std::string& host, int& port) {
    // The order matters: the account is turned into a client only once it is configured. The host
    // and port filled in here serve the callers' connection test and the stderr message.
    return account.IsConfigured() && platform::io::FtpClient(account.ftp).Server(host, port);
}

} // namespace

// Tells the user about a missing server or connection before CheckForUpdate runs, since that
// method returns without a word when there is no connection. Its result can be dropped here: on
// success it has already called CloseForUpdate.
void CKestApp::OnCheckUpdates() {
    const XUpdateAccount account = ReadUpdateAccount();
    std::string host;
    int port = 0;
    if (!UpdateServer(account, host, port)) {
        XMessageBox(kMbInformation, "%s", "Aucun serveur de mise à jour n'est configuré");
        return;
    }
    if (!IsInternetConnected(host, port)) {
        XMessageBox(kMbInformation, "%s",
                    "Vous n'êtes pas connectée... Impossible de chercher une mise à jour...");
        return;
    }
    CheckForUpdate(true);
}

// Returns true only when the updater has been started and CloseForUpdate called; InitInstance then
// ends the start-up. Every other outcome is false and the program carries on. explicitCheck turns
// on the messages for a search that finds nothing or fails, and offers even a version the user
// chose to ignore.
bool CKestApp::CheckForUpdate(bool explicitCheck) {
    const XUpdateAccount account = ReadUpdateAccount();
    std::string host;
    int port = 0;
    if (!UpdateServer(account, host, port)) {
        if (explicitCheck) XMessageBox(kMbInformation, "%s", "Aucun serveur de mise à jour n'est configuré");
        return false;
    }
    if (!IsInternetConnected(host, port)) return false;

    int major = 0, minor = 0, build = 0;
    // When set, m_updateVersion replaces the program's own version throughout: in the search, in
    // the question and in the updater's arguments.
    if (m_updateVersion) {
        major = (*m_updateVersion)[0];
        minor = (*m_updateVersion)[1];
        build = (*m_updateVersion)[2];
    } else {
        std::uint32_t a = 0, b = 0, c = 0;
        GetProductVersion(a, b, c);
        major = static_cast<int>(a);
        minor = static_cast<int>(b);
        build = static_cast<int>(c);
    }

    CInstallPackageList catalogue("Kestrane");
    // A server that was not read says why, or nothing at start-up; its
    // silence is not "no update".
    switch (catalogue.ReadServer()) {
    case platform::io::FtpStatus::kOk:
        break;
    case platform::io::FtpStatus::kNoAnswer:
        if (explicitCheck)
            XMessageBox(kMbInformation, "%s",
                        "Recherche de mise à jour impossible : le serveur ne répond pas");
        else
            std::fprintf(stderr, "kestrane: update check: the server %s:%d does not answer\n", host.c_str(),
                         port);
        return false;
    case platform::io::FtpStatus::kListingFailed:
    case platform::io::FtpStatus::kPlainServer:
    case platform::io::FtpStatus::kNoModule:
        return false; // said by the reading
    default:
        if (explicitCheck)
            XMessageBox(kMbInformation, "%s",
                        "Recherche de mise à jour impossible : la liste des versions n'a pas pu être lue");
        return false;
    }
    // An empty result means there is nothing to offer for this version.
    const std::string newest = catalogue.GetNewestVersion(major, minor, build);
    if (newest.empty()) {
        if (explicitCheck) XMessageBox(kMbInformation, "%s", "Aucune mise à jour trouvée");
        return false;
    }
    std::string ignored;
    ReadKeyString(kUpdateIgnoreVersionSetting, ignored, 81, "");
    // The comparison is for equality, so an ignored version silences the start-up check only until
    // the server's newest is a different one.
    if (ignored == newest && !explicitCheck) return false;

    const std::string current = platform::text::Format(" Version actuelle : V%d-%d-%d", major, minor, build);
    const std::string offer = platform::text::Format(GetString(33043).c_str(), newest.c_str());
    const int answer = XMessageBox(kMbYesNoCancelQuestion, "%s\n%s", current.c_str(), offer.c_str());
    // Cancel means "do not offer this version again" and is remembered in the settings. No,
    // handled below, stores nothing, so the next start-up check asks again.
    if (answer == kIdCancel) {
        WriteKeyString(kUpdateIgnoreVersionSetting, newest);
        XMessageBoxId(kMbInformation, 26107, newest.c_str());
        return false;
    }
    if (answer != kIdYes) return false;

    // The updater's command line as an argument vector: no shell, so a
    // program folder with blanks needs no quoting.
    const std::string updater = CInstallPackageList::GetUpdaterPath();
    // Switch and value are separate elements: version 5, 2, 1 gives "/V:" followed by "V5-2-1".
    const std::vector<std::string> arguments = {
        "/V:", platform::text::Format("V%d-%d-%d", major, minor, build), "/L:", "Kestrane", "/MAJ:", newest};
    // StartProgram is tried only on a file that may be executed, and its 0 means failure. In both
    // cases the program stays open and the site untouched, because closing comes after a
    // successful start.
    if (::access(updater.c_str(), X_OK) != 0 || platform::StartProgram(updater, arguments) == 0) {
        XMessageBox(kMbInformation, "Impossible d'ouvrir le fichier %s", updater.c_str());
        return false;
    }
    CloseForUpdate();
    return true;
}

void CKestApp::CloseForUpdate() {
    // The save question is asked whatever comes of it; the exit command then
    // asks again for a site the user kept.
    if (m_pRuntime && GetCurrentDocument()) m_pRuntime->CloseDocument(*this, true);
    CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
    if (!frame) return;
    // The exit command runs from the event loop, after the callers have returned, rather than in
    // the middle of the check. The frame may be destroyed before then; the QPointer turns null in
    // that case and the command is skipped.
    QPointer<CMainFrame> target(frame);
    QTimer::singleShot(0, frame, [target] {
        if (target) target->OnCommand(kAppExit, nullptr);
    });
}
