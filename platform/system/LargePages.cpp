#include "platform/system/LargePages.h"

#include "platform/system/Folders.h"
#include "platform/system/ReadFile.h"

#include <cstdlib>
#include <vector>

#include <unistd.h>

#ifdef __GLIBC__
#include <sys/auxv.h>
#endif

namespace platform {

namespace {
constexpr std::string_view kHeapPages = "glibc.malloc.hugetlb";
} // namespace

std::optional<std::string> LargePageTunables(const char* current, std::string_view systemSetting) {
    const std::string_view now = current ? current : "";
    // The user's own choice stands, and so does the one made at the last
    // start.
    if (now.find(kHeapPages) != std::string_view::npos) return std::nullopt;
    // "always [madvise] never": the heap gets large pages where it asks for
    // them, or everywhere; none at all under "[never]".
    if (systemSetting.find("[always]") == std::string_view::npos &&
        systemSetting.find("[madvise]") == std::string_view::npos)
        return std::nullopt;
    std::string tunables(now);
    if (!tunables.empty()) tunables += ':';
    tunables += kHeapPages;
    tunables += "=1";
    return tunables;
}

namespace {

// The tunables this process should hand on for large heap pages; none when
// they choose already, when the system gives no large pages, or when the
// process runs with raised rights (its tunables are taken away).
std::optional<std::string> TunablesToHandOn() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 35))
    if (getauxval(AT_SECURE)) return std::nullopt;
    const std::string pages =
        ReadFileBytes("/sys/kernel/mm/transparent_hugepage/enabled").value_or(std::string());
    return LargePageTunables(std::getenv("GLIBC_TUNABLES"), pages);
#else
    return std::nullopt;
#endif
}

} // namespace

void StartWithLargeHeapPages(const char* program, char* const arguments[]) {
    if (const std::optional<std::string> tunables = TunablesToHandOn())
        setenv("GLIBC_TUNABLES", tunables->c_str(), 1);
    execv(program, arguments);
}

void RestartWithLargeHeapPages() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 35))
    const std::optional<std::string> tunables = TunablesToHandOn();
    if (!tunables) return;
    // The arguments as the program got them, each ended by a NUL.
    std::string all = ReadFileBytes("/proc/self/cmdline").value_or(std::string());
    if (all.empty() || all.back() != '\0') return;
    std::vector<char*> arguments;
    for (std::size_t at = 0; at < all.size(); at = all.find('\0', at) + 1)
        arguments.push_back(all.data() + at);
    arguments.push_back(nullptr);
    const std::string program = folders::Executable().string();
    if (program.empty()) return;
    if (setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0) return;
    execv(program.c_str(), arguments.data());
    // Not started again: the program goes on as it is, the setting left
    // for the programs it starts, which lose nothing by it.
#endif
}

} // namespace platform
