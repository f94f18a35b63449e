// The running processes of the machine and the starting of other programs.
//
// Programs are always started from an argument vector, never through a shell,
// so no text handed in can change what is run. Opening a file "with its
// associated program" is the desktop's xdg-open.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// The first process (in /proc order) whose program file's base name equals
// name exactly; "<unknown>" stands for a process whose program cannot be
// read. 0 when none.
pid_t FindProcessId(std::string_view name);
// Whether a process of that id runs on this machine (one of another user
// counts too).
bool IsProcessAlive(pid_t pid);
// Asks the first of the user's own processes with that name to end
// (SIGTERM); true when the signal was delivered.
bool KillProcessByName(std::string_view name);

// Starts program (searched on PATH when it has no "/") with the arguments
// and does not wait for it; its end is collected in the background. The
// process id, or 0 when it could not be started. With a working folder the
// program starts there (0 when that folder cannot be entered).
pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder = {});
// Starts the program and waits for it; its exit status, or -1 when it could
// not be started or did not end normally.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments);
// Starts the program and waits at most limit for it: its exit status, -1
// when it could not be started or did not end normally, kStillRunning when
// it still runs at the limit (its end is then collected in the background).
inline constexpr int kStillRunning = -2;
int RunProgramWithin(const std::string& program, const std::vector<std::string>& arguments,
                     std::chrono::milliseconds limit);
// How a program run by RunProgramToEnd ended.
struct ProgramEnd {
    enum class How { kExited, kSignalled, kStopped, kNotStarted };
    How how = How::kNotStarted;
    int status = -1;    // the exit status, or the signal that ended it
    std::string errors; // what it wrote on its standard error (the last 64 KiB)
};
// Starts the program and waits at most limit for it, keeping what it writes
// on its standard error. One still running at the limit is killed and
// collected: nothing of it outlives the call (kStopped).
ProgramEnd RunProgramToEnd(const std::string& program, const std::vector<std::string>& arguments,
                           std::chrono::milliseconds limit);
// Opens a file or an address with the desktop's associated program.
bool OpenWithAssociatedProgram(const std::string& pathOrUrl);

// The null-ended argument list posix_spawn takes, program first, pointing
// into the texts given, which must outlive it.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& arguments);

} // namespace platform
