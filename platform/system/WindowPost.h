// Window handles that any thread may post a message to.
//
// A window that takes messages from worker threads registers a receiver and
// hands out its handle; the receiver brings each message to the window's own
// thread (a queued call) and must not touch the window where it is called.
// A handle whose window is gone drops the message: PostToWindow says so and
// the drop is logged, so a late post from a link never reaches freed memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

using WindowHandle = std::uintptr_t;
using WindowReceiver =
    std::function<void(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)>;

// A new handle, never 0 and never given twice.
WindowHandle RegisterWindow(WindowReceiver receiver);
// Later posts to the handle are dropped. A post running on another thread
// finishes first, so the receiver's state may be destroyed on return.
void UnregisterWindow(WindowHandle handle);
// False, logged, when the handle is 0 or its window is gone.
bool PostToWindow(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam = 0,
                  std::intptr_t lParam = 0);

// The number of a message known by name to every window of the process
// (as a control's report to its parent): the same name always gives the same
// number, from 0xC000 upwards, so that it never meets a fixed message.
std::uint32_t RegisterWindowMessage(std::string_view name);

// WM_COMMAND, as the links post their commands to a view.
inline constexpr std::uint32_t kWmCommand = 0x0111;
inline constexpr std::uint32_t kWmUser = 0x0400;

} // namespace platform
