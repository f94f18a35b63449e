// Running another program whose work may be long (a PDF page drawn by
// Poppler) without holding up the caller: the program is started and read
// on a thread of its own, while the caller's thread is handed back every
// few hundredths of a second, to keep its windows answering and to say
// whether to go on. Ending the wait ends the program.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

struct WatchedRun {
    bool started = false;   // false: the program could not be started
    bool ended = false;     // it ended by itself; exitCode says how
    bool cancelled = false; // keepWaiting said stop: it was killed
    bool timedOut = false;  // it still ran at the limit: it was killed
    int exitCode = -1;      // -1 when it did not end normally
    std::string out, err;   // its standard output and error, whole
};

// Called on the caller's thread while the program runs, about every 20 ms;
// false ends the program. Its id is given, for whoever watches it.
using KeepWaiting = std::function<bool(pid_t program)>;

// Starts program (searched on PATH) with the arguments, its input empty,
// and waits for it at most limit, calling keepWaiting meanwhile.
WatchedRun RunWatchedProgram(const std::string& program, const std::vector<std::string>& arguments,
                             std::chrono::milliseconds limit, const KeepWaiting& keepWaiting = {});

} // namespace platform
