// The catalogue's work with the configured server and the user: reading the
// server with its messages, the download of a package and its release note.
#include "app/CInstallPackageList.h"
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "frame/CMainFrame.h"
#include "platform/secret/Secret.h"
#include "platform/secret/Signature.h"
#include "platform/system/Processes.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"
#include "ui/services/XDialogInfo.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using platform::io::FtpStatus;

namespace {

constexpr unsigned kMbInformation = 64;
constexpr unsigned kMbError = 16;
constexpr const char* kUpdateKey = ".\\Initialisation\\Update\\";

// Passes an empty default, so a setting that is not there reads as empty; IsConfigured and the
// password reading test for exactly that.
std::string ReadUpdateSetting(const char* name, std::size_t size = 1024) {
    std::string value;
    ReadKeyString(std::string(kUpdateKey) + name, value, size, "");
    return value;
}

// Null while the application or its runtime does not exist; the progress dialog then simply has no
// parent.
QWidget* MainWindow() {
    CKestApp* app = GetKestApp();
    return app && app->m_pRuntime ? app->m_pRuntime->MainFrame() : nullptr;
}

// Says what a failed reading means to the user; silent for the failures the
// check passes over.
void ReportReading(FtpStatus status, int error) {
    if (status == FtpStatus::kListingFailed) XMessageBox(kMbInformation, "erreur : %d", error);
    if (status == FtpStatus::kPlainServer)
        XMessageBox(
            kMbError, "%s",
            "Le serveur de mise à jour n'accepte pas de connexion chiffrée : le mot de passe n'est pas "
            "envoyé");
    if (status == FtpStatus::kNoModule) XMessageBox(kMbError, "%s", platform::io::FtpModuleError().c_str());
}

// A new file in the folder, open for writing, under a name of its own.
int CreateTemporary(const std::string& folder, const std::string& name, std::string& path) {
    // The folder must end with its separator, since the name is appended directly. mkstemp
    // replaces the six X in place, hence the writable, zero-terminated copy, and the name it chose
    // is handed back through path. The result is negative on failure; otherwise the caller owns
    // the descriptor and must close it.
    path = folder + "." + name + ".XXXXXX";
    std::vector<char> buffer(path.begin(), path.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    path.assign(buffer.data());
    return fd;
}

// A write may take only part of the bytes, so the loop advances by what was accepted: 1000 bytes
// of which 600 are taken leave 400 for the next turn. An interrupted call is retried; a result of
// zero counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

XUpdateAccount ReadUpdateAccount() {
    XUpdateAccount account;
    account.ftp.address = ReadUpdateSetting("Serveur");
    account.ftp.user = ReadUpdateSetting("Utilisateur", 256);
    account.ftp.caFile = ReadUpdateSetting("Certificat");
    account.site = ReadUpdateSetting("SiteTelechargement");
    const std::string stored = ReadUpdateSetting("MotDePasse", 2048);
    // An empty setting means no password and is not logged. One that cannot be opened leaves the
    // password empty, and the rest of the account is still returned.
    if (!stored.empty()) {
        if (auto plain = platform::secret::Unprotect(stored))
            account.ftp.password = *plain;
        else
            std::fprintf(stderr, "kestrane: the update server's password cannot be opened\n");
    }
    return account;
}

bool SetUpdatePassword(const std::string& password) {
    // The setting is written only after sealing succeeded, so a failure there leaves the stored
    // password unchanged and nothing is ever stored in clear.
    const auto sealed = platform::secret::Protect(password);
    return sealed && WriteKeyString(std::string(kUpdateKey) + "MotDePasse", *sealed);
}

std::string CInstallPackageList::GetUpdaterPath() {
    return GetModulePath() + "KestMaj";
}

std::string CInstallPackageList::GetUpdateFolder() {
    return XCadApp::GetUpdatePath();
}

std::string CInstallPackageList::GetUpdateKeyPath() {
    return GetModulePath() + "update-key.pem";
}

FtpStatus CInstallPackageList::ReadServer() {
    const XUpdateAccount account = ReadUpdateAccount();
    // With no server configured the check ends here, without a connection or a message.
    if (!account.IsConfigured()) return FtpStatus::kFailed;
    XFtpUpdateServer server(account.ftp);
    const FtpStatus status = ReadServer(server);
    ReportReading(status, server.Error());
    return status;
}

bool CInstallPackageList::DownloadAndRun(int index, const std::string& version) {
    if (index < 0) return false;
    const XUpdateAccount account = ReadUpdateAccount();
    XFtpUpdateServer server(account.ftp);
    return DownloadAndRun(server, index, version);
}

// The version text picks the package; of index, only the sign is looked at. The result is true
// only when the package was started, and the program is then asked to close.
bool CInstallPackageList::DownloadAndRun(XUpdateServer& server, int index, const std::string& version) {
    if (index < 0) return false;
    const CInstallPackage* package = nullptr;
    // The catalogue can hold other products with the same version number, so both must match. The
    // first match wins, as in GetNewestVersion.
    for (const auto& p : m_arrPackages)
        if (p->m_strProduct == m_strProduct && p->VersionText() == version) {
            package = p.get();
            break;
        }
    if (!package) {
        XMessageBeep(0);
        return false;
    }
    const std::string& fileName = package->m_strFileName;
    const std::uint64_t size = package->m_nSize;
    const std::size_t k = fileName.find(m_strProduct + "V");
    const std::string name = k == std::string::npos ? fileName : fileName.substr(k);
    // The name is about to become part of a local path, so one that could lead out of the update
    // folder is refused here, whatever way the package entered the list.
    if (!platform::io::IsPlainFileName(name)) return false;

    const std::string folder = GetUpdateFolder();
    if (!CreatePath(folder, true)) return false;
    const std::string local = folder + name;
    std::string temporary;
    // The temporary file lies in the same folder as the final one, so the later rename stays
    // within one file system and needs no copy.
    const int fd = CreateTemporary(folder, name, temporary);
    if (fd < 0) {
        XMessageBoxId(kMbInformation, 33023, errno);
        return false;
    }

    bool started = false;
    {
        // The inner scope destroys the progress window before the program is asked to close.
        XDialogInfo progress(XDialogInfo::kTemplateId, MainWindow());
        progress.setWindowTitle(QString::fromUtf8("Téléchargement..."));
        progress.SetMessage(QString());
        std::uint64_t total = 0;
        bool writeFailed = false;
        // Returning false stops the transfer both for a disk error and for Cancel; writeFailed is
        // what tells them apart afterwards.
        const auto sink = [&](const char* bytes, std::size_t count) {
            if (!WriteAll(fd, bytes, count)) {
                writeFailed = true;
                return false;
            }
            total += count;
            // A listed size of 0 would divide by zero, so no progress is shown then. Otherwise
            // 5,000,000 bytes of 20,000,000 give 25.
            if (size != 0)
                progress.SetProgress(static_cast<int>(total * 100 / size), "Téléchargement %ld",
                                     static_cast<long>(total));
            // The work keeps the events flowing, so that Cancel can be pressed.
            QCoreApplication::processEvents();
            return !progress.IsCancelled();
        };
        // The listed size is also the limit of the transfer, so a server sending more than it
        // announced cannot fill the disk.
        const FtpStatus status = server.Download("Logiciel", name, sink, size);
        // Closed before the checks below, and the result kept, because a delayed write error may
        // show only at close.
        const bool closed = ::close(fd) == 0;
        if (status == FtpStatus::kCancelled && !writeFailed) {
            // Cancel: nothing starts, nothing is said.
        } else if (writeFailed || !closed) {
            XMessageBoxId(kMbInformation, 33023, errno);
        } else if (status != FtpStatus::kOk && status != FtpStatus::kTooLarge) {
            ReportReading(status, server.Error());
            // These two statuses already had their own message from ReportReading.
            if (status != FtpStatus::kPlainServer && status != FtpStatus::kNoModule)
                XMessageBoxId(kMbInformation, 33023, server.Error());
        } else {
            // Only a complete file whose signature verifies is started.
            std::string signature;
            const auto collect = [&](const char* bytes, std::size_t count) {
                signature.append(bytes, count);
                return true;
            };
            std::error_code ec;
            // The tests run from cheap to costly and stop at the first failure: status, exact
            // length, fetching the signature, then the check of the file against the public key. A
            // missing signature file therefore refuses the package like a wrong one.
            const bool verified =
                status == FtpStatus::kOk && fs::file_size(temporary, ec) == size && !ec &&
                server.Download("Logiciel", name + ".sig", collect,
                                platform::secret::kEd25519SignatureSize) == FtpStatus::kOk &&
                platform::secret::VerifyFileSignature(temporary, signature, GetUpdateKeyPath());
            if (!verified) {
                XMessageBox(kMbError, "Le paquet %s n'a pas pu être vérifié : il n'est pas lancé",
                            name.c_str());
            } else {
                // The package takes its final name only once verified, replacing an earlier file
                // of that name. mkstemp creates files without the execute right, so it is added
                // before the start.
                fs::rename(temporary, local, ec);
                if (!ec) fs::permissions(local, fs::perms::owner_all, ec);
                if (ec || platform::StartProgram(local, {}, folder) == 0)
                    XMessageBox(kMbInformation, "Impossible d'ouvrir le fichier %s", local.c_str());
                else
                    started = true;
            }
        }
        progress.CloseInfo();
    }
    std::error_code ec;
    // If the rename already took place, the temporary name no longer exists and this call does
    // nothing; the error code form keeps it from throwing.
    if (!started) fs::remove(temporary, ec);
    if (started)
        if (CKestApp* app = GetKestApp()) app->CloseForUpdate();
    return started;
}

void CInstallPackageList::ShowReleaseNote(const std::string& version) {
    const XUpdateAccount account = ReadUpdateAccount();
    XFtpUpdateServer server(account.ftp);
    std::string host;
    int port = 0;
    // The order matters: Server fills host and port, which the connection test then uses.
    if (!account.IsConfigured() || !server.Client().Server(host, port) || !IsInternetConnected(host, port)) {
        XMessageBeep(0);
        return;
    }
    ShowReleaseNote(server, account.site, version);
}

void CInstallPackageList::ShowReleaseNote(XUpdateServer& server, const std::string& site,
                                          const std::string& version) {
    const std::string name = ReleaseNoteName(version);
    std::vector<platform::io::FtpEntry> entries;
    const FtpStatus status = server.List("Documentation", entries);
    // A missing folder is treated as an empty listing, so the user is told that there is no note
    // rather than of a server failure.
    if (status != FtpStatus::kOk && status != FtpStatus::kNoFolder) {
        ReportReading(status, server.Error());
        if (status != FtpStatus::kListingFailed && status != FtpStatus::kPlainServer &&
            status != FtpStatus::kNoModule)
            XMessageBeep(0);
        return;
    }
    bool found = false;
    for (const auto& entry : entries)
        found = found || (entry.isFile && entry.name == name);
    // The listing only proves that the note exists; the browser opens it from the web address, so
    // without one there is nothing to open. The test also protects the call to back below.
    if (!found || site.empty()) {
        XMessageBoxId(kMbInformation, 33015);
        return;
    }
    const std::string address = site + (site.back() == '/' ? "" : "/") + "Documentation/" + name;
    if (!platform::OpenWithAssociatedProgram(address)) XMessageBoxId(kMbInformation, 33015);
}
