// The updater the program starts when the user accepts a newer version:
//   KestMaj /V: <current version> /L: <product> /MAJ: <new version>
// It reads the update account of the settings, downloads the product's
// package of the new version from the server's "Logiciel" into the update
// folder, and starts it only once its length equals the listed one and its
// detached signature "<package>.sig" verifies against "update-key.pem"
// beside the updater. It has no window: why a package did not start goes to
// its standard error and to "KestMaj.log" of the update folder, and its exit
// status is then not 0.
#include "app/CInstallPackageList.h"
#include "platform/secret/Secret.h"
#include "platform/secret/Signature.h"
#include "platform/system/Folders.h"
#include "platform/text/SystemError.h"
#include "settings/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::io::FtpStatus;

namespace {

constexpr const char* kUpdateKey = ".\\Initialisation\\Update\\";

// Reads one value under kUpdateKey. main takes an empty result as not set: without an address the
// update stops, without a password the account simply gets none.
std::string Setting(const char* name, std::size_t size = 1024) {
    std::string value;
    ReadKeyString(std::string(kUpdateKey) + name, value, size, "");
    return value;
}

// Holds the log, the download under its temporary name and the finished package. Keeping the last
// two in one folder lets the final rename stay within one file system.
fs::path UpdateFolder() {
    return platform::folders::UserCache() / "Quorvane" / "Update";
}

// Says why the update stops, on the standard error and in the log.
int Stop(const std::string& text) {
    std::fprintf(stderr, "KestMaj : %s\n", text.c_str());
    std::error_code ec;
    // Stop can run before main has created the folder, for instance on a usage error. A failure
    // here is ignored, as the message has already gone to the standard error.
    fs::create_directories(UpdateFolder(), ec);
    std::ofstream log(UpdateFolder() / "KestMaj.log", std::ios::app);
    const std::time_t now = std::time(nullptr);
    char when[32] = "";
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    log << when << " " << text << "\n";
    return 1;
}

// The code appears in the text only for a failed listing, a failed file and a status without a
// case of its own.
std::string StatusText(FtpStatus status, int code) {
    switch (status) {
    case FtpStatus::kPlainServer:
        return "le serveur de mise à jour n'accepte pas de connexion chiffrée : le mot de passe n'est pas "
               "envoyé";
    case FtpStatus::kNoAnswer:
        return "le serveur ne répond pas";
    case FtpStatus::kNotConnected:
        return "la connexion au serveur a été refusée ou interrompue";
    case FtpStatus::kNoFolder:
        return "le dossier Logiciel est introuvable sur le serveur";
    case FtpStatus::kListingFailed:
        return "la liste des paquets n'a pas pu être lue (erreur " + std::to_string(code) + ")";
    case FtpStatus::kFileFailed:
        return "le paquet n'a pas pu être lu sur le serveur (erreur " + std::to_string(code) + ")";
    case FtpStatus::kTooLarge:
        return "le paquet reçu est plus long que celui de la liste";
    case FtpStatus::kNoModule:
        return platform::io::FtpModuleError();
    default:
        return "erreur " + std::to_string(code);
    }
}

// The folder of the running program.
fs::path OwnFolder(const char* argv0) {
    std::error_code ec;
    // The kernel's link names the running executable however it was started. The fallback resolves
    // argv[0] against the current folder, so this must be called before main changes folder.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path();
    return fs::absolute(argv0, ec).parent_path();
}

} // namespace

int main(int argc, char** argv) {
    std::string current, product, wanted;
    // Options come as pairs of name and value, hence the step of 2. A last name without a value is
    // dropped: with "/V: 1 /L: P /MAJ:" argc is 6, the turn for i = 5 fails 6 < 6, wanted stays
    // empty and the usage is shown.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "/V:")
            current = argv[i + 1];
        else if (option == "/L:")
            product = argv[i + 1];
        else if (option == "/MAJ:")
            wanted = argv[i + 1];
    }
    if (product.empty() || wanted.empty())
        return Stop("usage : KestMaj /V: <version actuelle> /L: <produit> /MAJ: <nouvelle version>");

    platform::io::FtpAccount account;
    account.address = Setting("Serveur");
    account.user = Setting("Utilisateur", 256);
    account.caFile = Setting("Certificat");
    // An empty setting skips the decryption; a stored password that cannot be opened ends the
    // update before the server is asked for anything.
    if (const std::string stored = Setting("MotDePasse", 2048); !stored.empty()) {
        if (auto plain = platform::secret::Unprotect(stored))
            account.password = *plain;
        else
            return Stop("le mot de passe du serveur de mise à jour ne peut pas être ouvert");
    }
    if (account.address.empty()) return Stop("aucun serveur de mise à jour n'est configuré");

    XFtpUpdateServer server(account);
    CInstallPackageList catalogue(product);
    const FtpStatus listed = catalogue.ReadServer(server);
    if (listed != FtpStatus::kOk) return Stop(StatusText(listed, server.Error()));
    const CInstallPackage* package = nullptr;
    // Product and version text must both match exactly, and the first match wins. The pointer is
    // borrowed from the catalogue, which must therefore outlive package.
    for (const auto& p : catalogue.Packages())
        if (p->m_strProduct == product && p->VersionText() == wanted) {
            package = p.get();
            break;
        }
    if (!package) return Stop("le serveur n'a pas de paquet " + product + " " + wanted);
    const std::string& name = package->m_strFileName;
    // The name comes from the server's list and is about to become part of local paths, so it must
    // be a plain file name before it is joined to the folder.
    if (!platform::io::IsPlainFileName(name)) return Stop("nom de paquet invalide : " + name);

    std::error_code ec;
    const fs::path folder = UpdateFolder();
    fs::create_directories(folder, ec);
    if (ec)
        return Stop("impossible de créer " + folder.string() + " : " + platform::text::SystemErrorText(ec));
    const fs::path local = folder / name;
    // mkstemp writes over the six X in place, so the string cannot be const, and creates a new
    // file, so two updaters running at once do not write into the same one.
    std::string temporary = (folder / ("." + name + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return Stop("impossible d'écrire dans " + folder.string() + " : " +
                    platform::text::SystemErrorText(errno));
    bool writeFailed = false;
    // write may take fewer bytes than offered: if 600 of 1000 go out, the next turn offers the
    // remaining 400. An interrupted call is tried again; any other failure sets writeFailed and
    // returns false to the download.
    const auto sink = [&](const char* bytes, std::size_t count) {
        while (count > 0) {
            const ssize_t n = ::write(fd, bytes, count);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                writeFailed = true;
                return false;
            }
            bytes += n;
            count -= static_cast<std::size_t>(n);
        }
        return true;
    };
    const FtpStatus downloaded = server.Download("Logiciel", name, sink, package->m_nSize);
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    // Once the temporary file exists, a stop must also remove it. The caller's text is built
    // before remove reuses ec, so a message made from ec still tells the first error.
    auto fail = [&](const std::string& text) {
        fs::remove(temporary, ec);
        return Stop(text);
    };
    // Tested before the download status, because a sink that returned false can make the download
    // fail too, and the message should then name the disk and not the server.
    if (writeFailed || !closed)
        return fail("impossible d'écrire le paquet : " + platform::text::SystemErrorText(writeError));
    if (downloaded != FtpStatus::kOk)
        return fail("téléchargement de " + name + " impossible : " + StatusText(downloaded, server.Error()));
    std::string signature;
    const auto collect = [&](const char* bytes, std::size_t count) {
        signature.append(bytes, count);
        return true;
    };
    // The order matters: the length is compared before the signature is fetched, and collect must
    // have filled signature before it is checked. file_size reports an error through ec, so ec is
    // tested right after it. The file still has its temporary name here.
    const bool verified =
        fs::file_size(temporary, ec) == package->m_nSize && !ec &&
        server.Download("Logiciel", name + ".sig", collect, platform::secret::kEd25519SignatureSize) ==
            FtpStatus::kOk &&
        platform::secret::VerifyFileSignature(temporary, signature, OwnFolder(argv[0]) / "update-key.pem");
    if (!verified) return fail("le paquet " + name + " n'a pas pu être vérifié : il n'est pas lancé");
    // The rename replaces an earlier package of the same name in one step, so the final name never
    // stands for a partial download.
    fs::rename(temporary, local, ec);
    if (ec) return fail("impossible de placer le paquet : " + platform::text::SystemErrorText(ec));
    // mkstemp gives the file read and write rights for its owner only; execv also needs the
    // execute right.
    fs::permissions(local, fs::perms::owner_all, ec);
    if (::chdir(folder.c_str()) != 0) return Stop("impossible d'ouvrir " + folder.string());
    std::vector<char*> args = {const_cast<char*>(local.c_str()), nullptr};
    ::execv(local.c_str(), args.data());
    // Reached only if execv fails: on success the package takes the place of this process.
    return Stop("impossible de lancer " + local.string() + " : " + platform::text::SystemErrorText(errno));
}
