// Work of a link thread that must run on the interface thread (filing what
// the link received into the document and its views): the link thread hands
// it over and waits for it to be done. The wait ends early when the link is
// stopped, and the work is then not run at all, so a stop that waits for the
// link thread never meets a link thread that waits for it.
#pragma once

#include <functional>

namespace platform {
class Event;
}

// Runs work on the interface thread (at once when called there, or when no
// event loop runs) and returns true once it ran; false when stop was
// signalled first. stop may be null.
bool RunOnInterfaceThread(const std::function<void()>& work, platform::Event* stop);
