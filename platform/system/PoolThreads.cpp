#include "platform/system/PoolThreads.h"

#include <cerrno>
#include <cstdlib>
#include <thread>

namespace platform {

int ParsePoolThreads(const char* text) {
    if (!text || *text < '0' || *text > '9') return 0;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    // A count past any machine's processors is taken as the most a pool
    // could use, not as a reason to start thousands of threads.
    constexpr long kMost = 1024;
    if (errno != 0 || *end != '\0' || n < 1) return 0;
    return static_cast<int>(n > kMost ? kMost : n);
}

int PoolThreads() {
    static const int threads = [] {
        if (const int given = ParsePoolThreads(std::getenv("KESTRANE_THREADS"))) return given;
        const unsigned cores = std::thread::hardware_concurrency();
        return cores > 0 ? static_cast<int>(cores) : 1;
    }();
    return threads;
}

} // namespace platform
