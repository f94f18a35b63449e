// The update server's folder listing from any bytes: read as MLSD and as
// LIST, then through the catalogue's name rule; and its passive-mode answer. No entry may carry a folder
// part, no listing more than the entries allowed, and every question the
// update check asks of the catalogue must answer.
#include "app/CInstallPackageList.h"
#include "platform/io/FtpsSession.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int port = platform::io::PassivePort(text);
    if (port < 0 || port > 65535) __builtin_trap();
    for (const auto& entries : {platform::io::ParseMlsdListing(text), platform::io::ParseListListing(text)}) {
        if (entries.size() > platform::io::kMaxListingEntries) __builtin_trap();
        for (const auto& entry : entries)
            if (!platform::io::IsPlainFileName(entry.name)) __builtin_trap();
        CInstallPackageList catalogue("Kestrane");
        catalogue.AddListing(entries);
        for (const auto& package : catalogue.Packages())
            if (package->m_strProduct.empty() || package->m_strFileName.find('/') != std::string::npos)
                __builtin_trap();
        const std::string newest = catalogue.GetNewestVersion(1, 2, 3);
        if (!newest.empty() && newest.front() != 'V') __builtin_trap();
        for (int i = 0; i <= static_cast<int>(catalogue.Packages().size()); ++i)
            catalogue.GetVersionAt(i, 1, 2, 3);
        catalogue.GetPackageSize(newest);
    }
    return 0;
}
