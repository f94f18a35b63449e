// What an update handler says of one command before its button or menu item
// shows: enabled or not, ticked or not. A handler calls neither, one or both
// operations; what it leaves alone keeps the state the command has.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

class CommandUpdate {
public:
    explicit CommandUpdate(std::uint32_t id) : m_id(id) {}

    std::uint32_t Id() const { return m_id; }
    void Enable(bool on = true) { m_enabled = on; }
    // 1 ticked, 0 not (2, the indeterminate tick, shows as ticked).
    void SetCheck(int check) { m_check = check; }

    // What the handler said: nothing when it left the state alone.
    std::optional<bool> Enabled() const { return m_enabled; }
    std::optional<int> Check() const { return m_check; }

private:
    std::uint32_t m_id;
    std::optional<bool> m_enabled;
    std::optional<int> m_check;
};

} // namespace platform
