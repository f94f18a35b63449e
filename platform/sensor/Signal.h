// An event of a sensor: handlers subscribe and get a token, unsubscribe with
// it, and are called on whatever thread raises the event. A handler being
// called when its unsubscription comes finishes first, so the subscriber's
// state may be freed once Unsubscribe returns (a handler must not
// unsubscribe itself).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace platform::sensor {

using Token = std::uint64_t;

template <typename... Args> class Signal {
public:
    using Handler = std::function<void(const Args&...)>;

    Token Subscribe(Handler handler) {
        std::lock_guard lock(m_mutex);
        const Token token = ++m_last;
        m_handlers.emplace(token, std::move(handler));
        return token;
    }
    // Unknown or 0 tokens do nothing.
    void Unsubscribe(Token token) {
        std::lock_guard raising(m_raiseMutex);
        std::lock_guard lock(m_mutex);
        m_handlers.erase(token);
    }
    void Raise(const Args&... args) {
        std::lock_guard raising(m_raiseMutex);
        std::map<Token, Handler> handlers;
        {
            std::lock_guard lock(m_mutex);
            handlers = m_handlers;
        }
        for (auto& entry : handlers)
            entry.second(args...);
    }
    std::size_t Count() const {
        std::lock_guard lock(m_mutex);
        return m_handlers.size();
    }

private:
    mutable std::mutex m_mutex;
    std::recursive_mutex m_raiseMutex;
    std::map<Token, Handler> m_handlers;
    Token m_last = 0;
};

} // namespace platform::sensor
