// The package catalogue of one update check: the packages of the update
// server's folder "Logiciel", in the server's order, and what the check asks
// of them (the newest version, a version's size, its download and its
// release note).
//
// The server is a setting of the installation (XUpdateAccount); none is built
// in. Nothing the server sends is trusted: a package name that is not a
// plain file name is skipped, at most platform::io::kMaxListingEntries are
// read, and a downloaded package starts only once its length equals the
// listed one and its detached signature "<package>.sig" verifies against
// the public key "update-key.pem" of the program folder.
#pragma once

#include "app/CInstallPackage.h"
#include "platform/io/FtpClient.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The update settings, below ".\Initialisation\Update\".
struct XUpdateAccount {
    platform::io::FtpAccount ftp; // Serveur, Utilisateur, MotDePasse (sealed), Certificat
    std::string site;             // SiteTelechargement, the web address of the release notes
    // Whether a server is configured at all.
    bool IsConfigured() const { return !ftp.address.empty(); }
};
inline constexpr const char* kUpdateIgnoreVersionSetting = ".\\Initialisation\\Update\\IgnoreVersion";
// Reads the settings; a password that cannot be opened is logged and left empty.
XUpdateAccount ReadUpdateAccount();
// Seals and stores the account's password; false when it cannot be sealed.
bool SetUpdatePassword(const std::string& password);

// What the catalogue reads the server through; tests feed their own listings.
class XUpdateServer {
public:
    virtual ~XUpdateServer() = default;
    virtual platform::io::FtpStatus List(const std::string& folder,
                                         std::vector<platform::io::FtpEntry>& entries) = 0;
    virtual platform::io::FtpStatus Download(const std::string& folder, const std::string& name,
                                             const platform::io::FtpClient::Sink& sink,
                                             std::uint64_t maxBytes) = 0;
    // The code of the last failure, for the messages.
    virtual int Error() const = 0;
};

// The configured server over FTP.
class XFtpUpdateServer : public XUpdateServer {
public:
    explicit XFtpUpdateServer(platform::io::FtpAccount account) : m_client(std::move(account)) {}
    platform::io::FtpStatus List(const std::string& folder,
                                 std::vector<platform::io::FtpEntry>& entries) override {
        return m_client.List(folder, entries);
    }
    platform::io::FtpStatus Download(const std::string& folder, const std::string& name,
                                     const platform::io::FtpClient::Sink& sink,
                                     std::uint64_t maxBytes) override {
        return m_client.Download(folder, name, sink, maxBytes);
    }
    int Error() const override { return m_client.ReplyCode() ? m_client.ReplyCode() : m_client.Error(); }
    platform::io::FtpClient& Client() { return m_client; }

private:
    platform::io::FtpClient m_client;
};

class CInstallPackageList {
public:
    explicit CInstallPackageList(std::string product) : m_strProduct(std::move(product)) {}

    // The package a server file name stands for: "<product>V<major>-<minor>-
    // <build>.exe" (".exe" in any case); null for any other name.
    static std::unique_ptr<CInstallPackage> ParsePackageName(const std::string& name, std::uint64_t size);
    // Appends the packages of a listing, in its order (files only).
    void AddListing(const std::vector<platform::io::FtpEntry>& entries);

    // Reads "Logiciel" of the configured server, showing the failures the
    // user must know of (a listing that cannot start, a password that would
    // go in clear). Any other failure ends the reading silently.
    platform::io::FtpStatus ReadServer();
    // The same over a given server; the status of the listing.
    platform::io::FtpStatus ReadServer(XUpdateServer& server);

    // The newest version of the catalogue's product above the given one, or "".
    std::string GetNewestVersion(int major, int minor, int build) const;
    // The version of the package at index (any product) when it is above the
    // given one, "NONE" when it is not, "STOP" past the last package.
    std::string GetVersionAt(int index, int major, int minor, int build) const;
    // The size of the first package of that version (any product), in
    // thousands of KiB; 0 when none.
    std::uint64_t GetPackageSize(const std::string& version) const;

    // Downloads the package of that version into the update folder, and
    // starts it once verified; the program then closes through its save
    // question. A failure or Cancel is shown (or not, for Cancel) and the
    // program goes on. True when the package started.
    bool DownloadAndRun(int index, const std::string& version);
    bool DownloadAndRun(XUpdateServer& server, int index, const std::string& version);
    // Opens the release note of that version in the web browser.
    void ShowReleaseNote(const std::string& version);
    void ShowReleaseNote(XUpdateServer& server, const std::string& site, const std::string& version);
    // The name of a version's release note.
    std::string ReleaseNoteName(const std::string& version) const;

    // The program folder's updater "KestMaj", and the update folder (the
    // user's cache: the program folder is read-only).
    static std::string GetUpdaterPath();
    static std::string GetUpdateFolder();
    // The maintainer's public key the packages are verified with.
    static std::string GetUpdateKeyPath();

    const std::vector<std::unique_ptr<CInstallPackage>>& Packages() const { return m_arrPackages; }
    const std::string& Product() const { return m_strProduct; }

private:
    std::string m_strProduct;
    std::vector<std::unique_ptr<CInstallPackage>> m_arrPackages;
};
