// The waiting operations of the instrument links.
//
// WaitForObjectPumping waits for one event; on the interface thread it keeps
// that thread's messages flowing meanwhile, through the pump the interface
// installs, so windows stay responsive and the handlers of posted link
// messages run during the wait (callers must expect that re-entry). On any
// other thread, or before a pump is installed, it only waits.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>

namespace platform {

class Event;

inline constexpr std::uint32_t kWaitObject0 = 0;
inline constexpr std::uint32_t kWaitTimeout = 258;
inline constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

// The interface thread and the function that dispatches its waiting
// messages once; an empty pump removes it.
void SetMessagePump(std::thread::id uiThread, std::function<void()> pump);
bool IsUiThread();
// An interface thread is known and the caller is another thread.
bool IsOffUiThread();

// kWaitObject0 when the event was signalled (its signal taken), kWaitTimeout
// after milliseconds (kInfinite: no limit).
std::uint32_t WaitForObjectPumping(Event& event, std::uint32_t milliseconds);
// True while a pumping wait runs on the interface thread (nesting counted).
bool IsPumpingWait();

// Returns after the given time, keeping the processor busy (a short, exact pause).
void WaitTicks(std::uint32_t milliseconds);
// Suspends the calling thread.
void SleepMs(std::uint32_t milliseconds);
// Milliseconds on the steady clock, the links' tick count.
std::uint64_t TickCount();

} // namespace platform
