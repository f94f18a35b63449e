#include "app/XWinApp.h"

#include <atomic>

namespace {
// Written once by the start-up, read by every thread.
std::atomic<std::thread::id> g_uiThreadId{};
} // namespace

void XWinApp::SetUiThreadId(std::thread::id id) {
    g_uiThreadId.store(id);
}

std::thread::id XWinApp::GetUiThreadId() {
    return g_uiThreadId.load();
}

bool XWinApp::IsUiThread() {
    return std::this_thread::get_id() == g_uiThreadId.load();
}
