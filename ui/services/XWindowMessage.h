// Messages by number sent from a control to a window above it, as a
// control reports to its parent with a registered message
// (platform::RegisterWindowMessage).
#pragma once

#include <cstdint>

class QWidget;

class XMessageTarget {
public:
    virtual ~XMessageTarget() = default;
    // True when the message was handled.
    virtual bool OnWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

// Delivers the message at once to the first XMessageTarget among to and its
// ancestors; false when there is none or it did not handle the message.
bool SendWindowMessage(QWidget* to, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
