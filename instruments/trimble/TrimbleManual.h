// The rules of the receiver, search, joystick and level dialogs that need no
// window: list texts and what is read back from them, the joystick's
// direction and speed, the search angles and the level's readouts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trimble {

// Correction formats, list order being the data-format number.
const std::vector<std::string>& CorrectionFormats();
const std::vector<std::string>& RadioProtocols();
// The format a list of formats preselects: "CMRPLUS", else the first.
int DefaultFormatIndex(const std::vector<std::string>& formats);

// A radio channel as the channel list shows it, and its id read back (the
// integer before the first "/"); empty when the text holds none.
std::string ChannelEntry(int id, double frequency, bool busy);
std::optional<int> ChannelIdOf(const std::string& entry);
// The base dialog's quality text for a GNSS quality code; empty for codes
// that leave it as it was.
std::string QualityText(int code);
// One file of the receiver's list.
std::string ReceiverFileEntry(const std::string& name, int day, int month, int year,
                              std::uint32_t size);

// The stored joystick speed, 70 when it is not a percentage from 1 to 100.
int JoystickSpeed(int stored);
// The preset direction an arrow sends: left and right exchanged when the
// horizontal-direction option is off.
int JoystickDirection(int arrow, bool horizontalDirection);
// The 5600 joystick is for drivers whose name holds a "5" after its first
// character.
bool IsJoystick5600(const std::string& driverName);
// The arrow buttons press to start and press again to stop.
class JoystickToggle {
public:
    enum class Action { Start, Stop };
    Action Press() {
        m_moving = !m_moving;
        return m_moving ? Action::Start : Action::Stop;
    }
    void Stopped() { m_moving = false; }
    bool Moving() const { return m_moving; }

private:
    bool m_moving = false;
};

// Whether the search window dialog's values are written back.
inline bool KeepSearchWindow(int horizontal, int vertical) {
    return horizontal > 0 && vertical > 0;
}
// A search window in grads as the search's relative angles, radians,
// clamped into the parameter's limits.
double SearchAngle(int grads, double minimum, double maximum);

// The level dialog's readouts of one tilt report (radians).
std::string LevelTitle(double trunnion, double sighting, int state);
std::string LevelValueText(double radians);

} // namespace trimble
