// A window for the sensor link's posts: records each one and frees the
// record a post carries (a target, a status, the instrument's properties),
// as the view's handler does.
#pragma once

#include "instruments/CTarget.h"
#include "instruments/trimble/SensorReports.h"
#include "platform/system/WindowPost.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace kst::test {

class SensorPostLog {
public:
    struct Post {
        std::uint32_t message;
        std::uintptr_t wParam;
    };
    explicit SensorPostLog(std::uint32_t informationId = 0x401) : m_information(informationId) {
        m_handle = platform::RegisterWindow([this](std::uint32_t message, std::uintptr_t w, std::intptr_t l) {
            if (message == m_information && l != 0) {
                if (w == 9) delete reinterpret_cast<CTarget*>(l);
                if (w == 14) delete reinterpret_cast<CSensorStatut*>(l);
                if (w == 23) delete reinterpret_cast<GenericSensorProperties*>(l);
            }
            std::lock_guard lock(m_mutex);
            m_posts.push_back({message, w});
            m_cv.notify_all();
        });
    }
    ~SensorPostLog() { platform::UnregisterWindow(m_handle); }
    platform::WindowHandle Handle() const { return m_handle; }
    std::vector<Post> Posts() const {
        std::lock_guard lock(m_mutex);
        return m_posts;
    }
    bool WaitFor(std::uint32_t message, std::chrono::milliseconds timeout, std::uintptr_t wParam) const {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, timeout, [&] {
            for (const Post& p : m_posts)
                if (p.message == message && p.wParam == wParam) return true;
            return false;
        });
    }

private:
    std::uint32_t m_information;
    platform::WindowHandle m_handle = 0;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    std::vector<Post> m_posts;
};

} // namespace kst::test
