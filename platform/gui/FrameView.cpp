/*
 * Keeps the callbacks that carry ribbon and status pane updates upward, together with one flag for
 * the armed right click. The setters replace the stored callback, and the update functions call it
 * or do nothing when it is empty.
 */
#include "platform/gui/FrameView.h"

#include <atomic>

namespace platform {

namespace {
std::function<void(int, bool, int)>& Handler() {
    static std::function<void(int, bool, int)> handler;
    return handler;
}
std::atomic<bool> g_rightClick{false};
std::function<void(std::uint32_t, const std::string&)>& PaneHandler() {
    static std::function<void(std::uint32_t, const std::string&)> handler;
    return handler;
}
} // namespace

void SetRibbonCategoryHandler(std::function<void(int kind, bool hideContext, int mode)> handler) {
    Handler() = std::move(handler);
}

void UpdateRibbonCategories(int kind, bool hideContext, int mode) {
    if (Handler()) Handler()(kind, hideContext, mode);
}

void SetPaneTextHandler(std::function<void(std::uint32_t pane, const std::string& text)> handler) {
    PaneHandler() = std::move(handler);
}

void SetFramePaneText(std::uint32_t pane, const std::string& text) {
    if (PaneHandler()) PaneHandler()(pane, text);
}

void ArmRightClick(bool armed) {
    g_rightClick = armed;
}

bool IsRightClickArmed() {
    return g_rightClick;
}

// Reading and clearing are one atomic exchange, so of two callers only one can get true for a
// single arming.
bool TakeRightClick() {
    return g_rightClick.exchange(false);
}

} // namespace platform
