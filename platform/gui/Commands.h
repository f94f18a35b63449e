// Commands sent from a control to the window that handles them.
//
// A control tells its dialog (or the window it was told to notify) about a
// click, a selection change or an edit change as one 32-bit word: the
// control id in the low 16 bits and a notification code in the high 16 bits,
// together with the sending control. Any widget that derives from
// CommandTarget receives them; the nearest such ancestor of the addressee
// does when the addressee itself is none.
#pragma once

#include <cstdint>

class QWidget;

namespace platform {

// Notification codes of the high word.
inline constexpr std::uint32_t kNotifyClicked = 0;      // button click, menu or accelerator
inline constexpr std::uint32_t kNotifySelChange = 1;    // list or combo selection changed by the user
inline constexpr std::uint32_t kNotifySetFocus = 0x100; // an edit got the focus
inline constexpr std::uint32_t kNotifyChange = 0x300;   // an edit's text changed

inline constexpr std::uint32_t MakeCommand(std::uint32_t id, std::uint32_t code) {
    return (id & 0xFFFF) | (code << 16);
}
inline constexpr std::uint32_t CommandId(std::uint32_t wParam) {
    return wParam & 0xFFFF;
}
inline constexpr std::uint32_t CommandCode(std::uint32_t wParam) {
    return wParam >> 16;
}

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Returns true when the command was handled.
    virtual bool OnCommand(std::uint32_t wParam, QWidget* sender) = 0;
};

// Delivers a command to the first CommandTarget among to and its ancestors.
// Returns false when there is none or it did not handle the command.
bool SendCommand(QWidget* to, std::uint32_t wParam, QWidget* sender);

} // namespace platform
