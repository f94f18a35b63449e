/*
 * Starts programs with posix_spawnp, waits for them with or without a limit, and finds running
 * ones by walking /proc. A started child has to be collected with waitpid or it stays a zombie:
 * the Run calls do this on the caller's thread, while StartProgram, and RunProgramWithin once its
 * time is up, leave it to a detached thread. Running programs are matched on the file name of
 * their executable, not on their command line.
 */
#include "platform/system/Processes.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

// The result holds pointers into program and arguments, not copies, so both must stay alive and
// unchanged while it is used. Its size is the arguments plus two, for the program's name in front
// and the closing null: "nmcli" with "-t" gives "nmcli", "-t", null.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

namespace {

namespace fs = std::filesystem;

// The exe link of another user's process often cannot be read; such a process gets a placeholder
// name instead of stopping the walk.
std::string ProgramName(const fs::path& procEntry) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink(procEntry / "exe", ec);
    if (ec || exe.empty()) return "<unknown>";
    return exe.filename().string();
}

// Each process of /proc whose program is called name, until visit says stop.
template <class Visit> void ForEachNamed(std::string_view name, Visit visit) {
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        // Only folders named with digits alone are processes; "self" or "sys" are passed over.
        if (entry.empty() || entry.find_first_not_of("0123456789") != std::string::npos) continue;
        if (ProgramName(it->path()) != name) continue;
        if (!visit(static_cast<pid_t>(std::atol(entry.c_str())), it->path())) return;
    }
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& workingFolder = {}) {
    std::vector<char*> argv = ArgumentVector(program, arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child changes folder itself, so this process's own never moves
    // under its other threads.
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error instead of setting errno. 0 can stand for failure because no
    // child has that number.
    return failed != 0 ? 0 : pid;
}

// Gives the exit code, or -1 when the child ended by a signal or could not be waited for; a wait
// cut short by a signal is taken up again.
int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

bool IsProcessAlive(pid_t pid) {
    // To kill, 0 and negative numbers mean process groups, so they must not reach the test below.
    if (pid <= 0) return false;
    // Signal 0 is not delivered and only tests that the process exists; EPERM means that it does,
    // under another user.
    if (::kill(pid, 0) != 0 && errno != EPERM) return false;
    // A killed process that its parent has not collected yet writes no more.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The program's name stands in parentheses and may itself contain one, so the state letter is
    // sought after the last: in "12 (a) b) Z 1" it is the Z two places on.
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

// Gives the first match in the order /proc lists them, 0 when there is none.
pid_t FindProcessId(std::string_view name) {
    pid_t found = 0;
    ForEachNamed(name, [&](pid_t pid, const fs::path&) {
        found = pid;
        return false;
    });
    return found;
}

bool KillProcessByName(std::string_view name) {
    bool killed = false;
    const uid_t me = getuid();
    ForEachNamed(name, [&](pid_t pid, const fs::path& entry) {
        struct stat st {};
        if (stat(entry.c_str(), &st) != 0 || st.st_uid != me) return true; // not ours: look further
        // Only the first process of this user is signalled, and true means that the signal was
        // sent, not that the process has ended.
        killed = kill(pid, SIGTERM) == 0;
        return false;
    });
    return killed;
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder) {
    const pid_t pid = Spawn(program, arguments, workingFolder);
    // posix_spawn succeeds even when exec then fails (exit 127); either way
    // the child is reaped so it never lingers.
    if (pid > 0) std::thread([pid] { WaitFor(pid); }).detach();
    return pid;
}

int RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    const pid_t pid = Spawn(program, arguments);
    return pid > 0 ? WaitFor(pid) : -1;
}

int RunProgramWithin(const std::string& program, const std::vector<std::string>& arguments,
                     std::chrono::milliseconds limit) {
    const pid_t pid = Spawn(program, arguments);
    if (pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Past the limit the program is left running; the thread takes over the wait, so that the
    // caller can go on.
    std::thread([pid] { WaitFor(pid); }).detach();
    return kStillRunning;
}

ProgramEnd RunProgramToEnd(const std::string& program, const std::vector<std::string>& arguments,
                           std::chrono::milliseconds limit) {
    constexpr std::size_t kKept = 64 * 1024;
    ProgramEnd end;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return end;
    std::vector<char*> argv = ArgumentVector(program, arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the standard error goes into the pipe; standard input and output stay those of this
    // process.
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (failed != 0) {
        ::close(pipe[0]);
        return end;
    }
    // The standard error is read as it comes, so that a program writing
    // much of it never waits on a full pipe; it closes when the program ends.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool open = true, stopped = false;
    while (open) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            stopped = true;
            break;
        }
        pollfd watched{pipe[0], POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            open = false;
            break;
        }
        end.errors.append(buffer, static_cast<std::size_t>(got));
        // The oldest bytes go first, as the last messages usually tell why a program failed:
        // 65,000 kept and 1,000 new make 66,000, so the first 464 are dropped.
        if (end.errors.size() > kKept) end.errors.erase(0, end.errors.size() - kKept);
    }
    ::close(pipe[0]);
    // A program that closed its standard error may still run: it gets what
    // is left of the limit.
    int status = 0;
    for (;;) {
        // When the reading ran out of time, no further wait is tried: 0 matches no child and leads
        // straight to the kill.
        const pid_t done = stopped ? 0 : waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return end;
        if (stopped || std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            // SIGKILL cannot be caught or ignored, so the program cannot put off its end while it
            // is collected here.
            WaitFor(pid);
            end.how = ProgramEnd::How::kStopped;
            return end;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) {
        end.how = ProgramEnd::How::kExited;
        end.status = WEXITSTATUS(status);
    } else {
        end.how = ProgramEnd::How::kSignalled;
        end.status = WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    }
    return end;
}

bool OpenWithAssociatedProgram(const std::string& pathOrUrl) {
    if (pathOrUrl.empty()) return false;
    // A name beginning with "-" would be read as an option.
    const std::string target = pathOrUrl.front() == '-' ? "./" + pathOrUrl : pathOrUrl;
    // True tells that xdg-open was started, not that a program was found for the target.
    return StartProgram("xdg-open", {target}) > 0;
}

} // namespace platform
