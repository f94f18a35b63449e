// The catalogue's reading of a listing and its choices; no window, no
// setting (the fuzz target links this file alone).
#include "app/CInstallPackageList.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace {

// The leading decimal integer of the text, as the C library's conversion
// reads it (leading blanks and one sign, no digit gives 0), held within int.
int LeadingInt(std::string_view text) {
    // Reading stops at the first character that is not a digit, so "3-45" gives 3. Accumulation
    // stops once n exceeds INT_MAX, which keeps a very long run of digits from overflowing the
    // long long before the result is clamped.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (n <= INT_MAX) n = n * 10 + (text[i] - '0');
    if (negative) n = -n;
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

// Expects the suffix alone, dot included: ".EXE" passes, "setup.exe" does not.
bool EndsWithExe(std::string_view text) {
    if (text.size() != 4) return false;
    const char* exe = ".exe";
    for (std::size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != exe[i]) return false;
    return true;
}

} // namespace

// This text is the key by which packages are looked up. It is built from the numbers, so a file
// named with "V02-1-0" is found as "V2-1-0". Three ints of at most 11 characters each fit the
// buffer.
std::string CInstallPackage::VersionText() const {
    char text[48];
    std::snprintf(text, sizeof text, "V%d-%d-%d", m_nMajor, m_nMinor, m_nBuild);
    return text;
}

bool CInstallPackage::IsNewerThan(int major, int minor, int build) const {
    if (m_nMajor != major) return m_nMajor > major;
    if (m_nMinor != minor) return m_nMinor > minor;
    return m_nBuild > build;
}

std::unique_ptr<CInstallPackage> CInstallPackageList::ParsePackageName(const std::string& name,
                                                                       std::uint64_t size) {
    if (!platform::io::IsPlainFileName(name)) return nullptr;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || !EndsWithExe(std::string_view(name).substr(dot)))
        return nullptr;
    // The last "V" is taken, so a product name may itself contain one. It may not be the first
    // character, as the product would then be empty.
    const std::size_t v = name.rfind('V');
    if (v == std::string::npos || v == 0 || v > dot) return nullptr;
    // Positions of the version text counted from its "V": the first "-"
    // needs at least one character of major before it.
    const std::string_view version = std::string_view(name).substr(v, dot - v);
    // With "KestraneV12-3-45.exe" the version part is "V12-3-45", first is 3 and second is 5,
    // giving 12, 3 and 45. "V-3-45" is refused because first is 1.
    const std::size_t first = version.find('-');
    if (first == std::string_view::npos || first <= 1) return nullptr;
    const std::size_t second = version.find('-', first + 1);
    if (second == std::string_view::npos) return nullptr;
    return std::make_unique<CInstallPackage>(name.substr(0, v), name, LeadingInt(version.substr(1)),
                                             LeadingInt(version.substr(first + 1)),
                                             LeadingInt(version.substr(second + 1)), size);
}

void CInstallPackageList::AddListing(const std::vector<platform::io::FtpEntry>& entries) {
    for (const platform::io::FtpEntry& entry : entries) {
        // The limit counts the packages already held, over repeated calls too, not the entries of
        // this listing.
        if (m_arrPackages.size() >= platform::io::kMaxListingEntries) return;
        if (!entry.isFile) continue;
        if (auto package = ParsePackageName(entry.name, entry.size))
            m_arrPackages.push_back(std::move(package));
    }
}

platform::io::FtpStatus CInstallPackageList::ReadServer(XUpdateServer& server) {
    std::vector<platform::io::FtpEntry> entries;
    const platform::io::FtpStatus status = server.List("Logiciel", entries);
    // Any other status leaves the catalogue as it was, even if some entries had been received.
    if (status == platform::io::FtpStatus::kOk) AddListing(entries);
    return status;
}

std::string CInstallPackageList::GetNewestVersion(int major, int minor, int build) const {
    const CInstallPackage* kept = nullptr;
    for (const auto& package : m_arrPackages) {
        if (package->m_strProduct != m_strProduct) continue;
        // Strictly newer only: among equal versions the first one stays.
        if (!kept || package->IsNewerThan(kept->m_nMajor, kept->m_nMinor, kept->m_nBuild))
            kept = package.get();
    }
    // The best package is compared with the given version only at the end. A major of 0 is never
    // offered: since kept is the highest, no other package could do better.
    if (!kept || kept->m_nMajor < 1 || !kept->IsNewerThan(major, minor, build)) return {};
    return kept->VersionText();
}

std::string CInstallPackageList::GetVersionAt(int index, int major, int minor, int build) const {
    // Callers can raise index from 0 until "STOP"; "NONE" marks a package to pass over, not the
    // end.
    if (index < 0 || static_cast<std::size_t>(index) >= m_arrPackages.size()) return "STOP";
    const CInstallPackage& package = *m_arrPackages[static_cast<std::size_t>(index)];
    return package.IsNewerThan(major, minor, build) ? package.VersionText() : "NONE";
}

std::uint64_t CInstallPackageList::GetPackageSize(const std::string& version) const {
    // Both divisions round down: 52,428,800 bytes are 51,200 KiB, which gives 51, and a package
    // under 1,024,000 bytes gives 0, just as an unknown version does.
    for (const auto& package : m_arrPackages)
        if (package->VersionText() == version) return package->m_nSize / 1024 / 1000;
    return 0;
}

std::string CInstallPackageList::ReleaseNoteName(const std::string& version) const {
    std::string name = "Release-note-";
    if (m_strProduct != "Kestrane") name += m_strProduct + "-";
    // Drops the leading "V" and turns dashes into dots, so "V2-5-1" gives
    // "Release-note-2.5.1.pdf". The empty case is tested first because substr(1) throws on an
    // empty string.
    std::string number = version.empty() ? std::string() : version.substr(1);
    for (char& c : number)
        if (c == '-') c = '.';
    return name + number + ".pdf";
}
