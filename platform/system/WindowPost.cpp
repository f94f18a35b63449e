#include "platform/system/WindowPost.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace platform {
namespace {

struct Entry {
    WindowReceiver receiver;
    // Held shared while a post runs, so that unregistering waits for it.
    std::shared_mutex running;
};

std::mutex g_mutex;
std::map<WindowHandle, std::shared_ptr<Entry>> g_windows;
WindowHandle g_next = 1;

} // namespace

WindowHandle RegisterWindow(WindowReceiver receiver) {
    auto entry = std::make_shared<Entry>();
    entry->receiver = std::move(receiver);
    std::lock_guard lock(g_mutex);
    WindowHandle h = g_next++;
    g_windows.emplace(h, std::move(entry));
    return h;
}

void UnregisterWindow(WindowHandle handle) {
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_windows.find(handle);
        if (it == g_windows.end()) return;
        entry = std::move(it->second);
        g_windows.erase(it);
    }
    std::unique_lock wait(entry->running);
}

bool PostToWindow(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    std::shared_ptr<Entry> entry;
    std::shared_lock<std::shared_mutex> running;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_windows.find(handle);
        if (it != g_windows.end()) {
            entry = it->second;
            running = std::shared_lock(entry->running);
        }
    }
    if (!entry) {
        std::fprintf(stderr, "kestrane: message 0x%X for a window that is gone (handle %ju) dropped\n",
                     static_cast<unsigned>(message), static_cast<std::uintmax_t>(handle));
        return false;
    }
    if (entry->receiver) entry->receiver(message, wParam, lParam);
    return true;
}

std::uint32_t RegisterWindowMessage(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::uint32_t, std::less<>> numbers;
    std::lock_guard lock(mutex);
    if (auto it = numbers.find(name); it != numbers.end()) return it->second;
    const auto number = static_cast<std::uint32_t>(0xC000 + numbers.size());
    numbers.emplace(std::string(name), number);
    return number;
}

} // namespace platform
