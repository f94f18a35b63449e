/*
 * Spawns a program with both outputs on pipes and splits the work between two threads. The reading
 * thread drains the pipes, kills the program on a stop or at the deadline, collects it and fills
 * in the result. The caller's thread meanwhile asks keepWaiting and passes a refusal on through
 * the stop flag. The result belongs to the reading thread until it is joined.
 */
#include "platform/system/WatchedProgram.h"

#include "platform/system/Processes.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// What the reading thread and the caller share.
struct Shared {
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    // Atomic because the reading thread checks it without taking the lock, which guards only done.
    std::atomic<bool> stop{false};
};

void CloseBoth(int (&fds)[2]) {
    for (int& fd : fds)
        if (fd >= 0) {
            ::close(fd);
            // The -1 marks an end as closed, so a second call does nothing.
            fd = -1;
        }
}

// Reads both outputs until they close or stop is asked, then collects the
// program: killed first when it must stop.
void ReadAndCollect(pid_t pid, int outFd, int errFd, Shared& shared,
                    std::chrono::steady_clock::time_point deadline, WatchedRun& run) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* into[2] = {&run.out, &run.err};
    char buffer[1 << 16];
    int open = 2;
    bool killed = false;
    while (open > 0) {
        if (shared.stop || std::chrono::steady_clock::now() >= deadline) {
            run.cancelled = shared.stop;
            run.timedOut = !shared.stop;
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        // The 20 ms limit brings the loop back to the stop flag and the deadline even when the
        // program writes nothing.
        if (::poll(fds, 2, 20) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
                // The descriptor itself stays open for the caller to close.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!killed) {
        run.ended = true;
        // A program that exits with 3 gives 3; one ended by a signal from elsewhere gives -1, with
        // ended still true.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
}

} // namespace

WatchedRun RunWatchedProgram(const std::string& program, const std::vector<std::string>& arguments,
                             std::chrono::milliseconds limit, const KeepWaiting& keepWaiting) {
    WatchedRun run;
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0) return run;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        CloseBoth(out);
        return run;
    }
    std::vector<char*> argv = ArgumentVector(program, arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The copies made by dup2 lose the close-on-exec flag, while the original pipe ends close when
    // the program starts.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // The parent's write ends had to be closed, or the reader would never see the end of the
    // output. The -1 keeps CloseBoth from closing those numbers again.
    out[1] = err[1] = -1;
    if (failed != 0) {
        CloseBoth(out);
        CloseBoth(err);
        return run;
    }
    run.started = true;
    Shared shared;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::thread reader([&] {
        ReadAndCollect(pid, out[0], err[0], shared, deadline, run);
        const std::lock_guard<std::mutex> guard(shared.lock);
        shared.done = true;
        shared.changed.notify_all();
    });
    // The caller's thread only waits here, handed back at short intervals.
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(shared.lock);
            // Wakes at once when done is set, otherwise after 20 ms. The lock is released before
            // keepWaiting runs, so a slow callback does not hold up the reader.
            if (shared.changed.wait_for(guard, std::chrono::milliseconds(20), [&] { return shared.done; }))
                break;
        }
        // After a refusal keepWaiting is not asked again; the loop goes on until the reader has
        // collected the program.
        if (keepWaiting && !shared.stop && !keepWaiting(pid)) shared.stop = true;
    }
    // The reader uses this function's locals by reference and reads from the pipes, so it has to
    // end before the pipes are closed and the result is returned.
    reader.join();
    CloseBoth(out);
    CloseBoth(err);
    return run;
}

} // namespace platform
