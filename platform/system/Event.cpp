/*
 * Keeps each signal in an eventfd counter: above zero is signalled, and a read empties it. Set
 * adds one, Reset and the take of an auto-reset event read, IsSet only polls. Both forms of Wait
 * go through WaitForEvents, which polls first and takes afterwards, since a readable event may
 * still go to another thread.
 */
#include "platform/system/Event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

bool Readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        int r = ::poll(&p, 1, timeoutMs);
        if (r >= 0) return r > 0 && (p.revents & POLLIN);
        if (errno != EINTR) return false;
    }
}

int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

} // namespace

Event::Event(bool manualReset, bool initiallySet) : m_manualReset(manualReset) {
    // Non-blocking, so that a read of an emptied counter fails at once instead of hanging until
    // the next Set.
    m_fd = ::eventfd(initiallySet ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

Event::~Event() {
    if (m_fd >= 0) ::close(m_fd);
}

void Event::Set() {
    const std::uint64_t one = 1;
    // A counter at its limit is signalled already; nothing else can fail.
    [[maybe_unused]] auto n = ::write(m_fd, &one, sizeof one);
}

void Event::Reset() {
    std::uint64_t value;
    [[maybe_unused]] auto n = ::read(m_fd, &value, sizeof value);
}

bool Event::TryTake() {
    if (m_manualReset) return IsSet();
    std::uint64_t value;
    // One read returns the whole count and zeroes it: three Sets before a take release one waiter,
    // not three.
    return ::read(m_fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

bool Event::Wait(std::chrono::milliseconds timeout) {
    Event* self = this;
    return WaitForEvents(std::span<Event* const>(&self, 1), -1, timeout) == 0;
}

void Event::Wait() {
    Wait(std::chrono::milliseconds(-1));
}

bool Event::IsSet() const {
    return Readable(m_fd, 0);
}

int WaitForEvents(std::span<Event* const> events, int extraFd, std::chrono::milliseconds timeout) {
    std::vector<pollfd> fds;
    fds.reserve(events.size() + 1);
    // A null event keeps its slot, so that indexes match events; poll ignores the -1 and leaves
    // revents 0, so TryTake is not reached for it.
    for (Event* e : events)
        fds.push_back(pollfd{e ? e->Descriptor() : -1, POLLIN, 0});
    fds.push_back(pollfd{extraFd, POLLIN, 0});
    const bool unlimited = timeout.count() < 0;
    // Fixed once, so that interruptions and lost signals do not lengthen the wait: 30 ms into 100,
    // the next poll gets at most 70.
    const auto deadline = Clock::now() + (unlimited ? std::chrono::milliseconds(0) : timeout);
    for (;;) {
        for (auto& p : fds)
            p.revents = 0;
        int r = ::poll(fds.data(), fds.size(), unlimited ? -1 : RemainingMs(deadline));
        if (r < 0) {
            if (errno == EINTR) continue;
            return kWaitFailed;
        }
        if (r == 0) return kWaitTimedOut;
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            // Another waiter may have taken an auto-reset signal meanwhile:
            // then the next ready one counts, or the wait goes on.
            if (events[i]->TryTake()) return static_cast<int>(i);
        }
        // A hang-up or error counts as ready too: poll would keep returning at once for it.
        if (extraFd >= 0 && (fds.back().revents & (POLLIN | POLLHUP | POLLERR)))
            return static_cast<int>(events.size());
        if (!unlimited && RemainingMs(deadline) == 0) return kWaitTimedOut;
    }
}

} // namespace platform
