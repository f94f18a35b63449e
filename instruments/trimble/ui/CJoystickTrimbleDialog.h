// "Joystick": a robotic station of the sensor link turned by hand, either
// in eight directions at a speed until stopped, or (the 5600 family) to the
// angles of two sliders. Both aim horizontally, switch the track light and
// hand over to the prism search.
#pragma once

#include "ui/GModalDialog.h"

#include "instruments/trimble/TrimbleManual.h"

class CTrimbleSensor;
class QKeyEvent;

namespace platform::sensor {
class Joystick;
class Sensor;
class Servo;
class TrackLight;
} // namespace platform::sensor

class CJoystickTrimbleBase : public GModalDialog {
public:
    enum : int { kHorizontalId = 1010, kLightId = 1011, kSearchId = 1012 };
    // What Run gives when the search button closed the window: the caller
    // then runs the prism search.
    static constexpr int kIdSearch = kSearchId;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    CJoystickTrimbleBase(unsigned templateId, CTrimbleSensor* object, platform::sensor::Sensor* sensor,
                         QWidget* parent);
    bool OnInitDialog() override;
    // The window's own buttons; false for the shared ones.
    virtual bool OnButton(int id) = 0;
    CTrimbleSensor* m_pObject;
    platform::sensor::Sensor* m_pSensor;

private:
    void ShowLight();
    platform::sensor::TrackLight* m_pLight = nullptr;
};

class CJoystickTrimbleDialog : public CJoystickTrimbleBase {
public:
    static constexpr unsigned kTemplateId = 24128;
    // The arrows are 1000 + their preset direction (0 up, clockwise).
    enum : int { kFirstArrowId = 1000, kStopId = 1008, kSpeedId = 1009 };
    CJoystickTrimbleDialog(CTrimbleSensor* object, platform::sensor::Sensor* sensor, QWidget* parent = nullptr);
    bool Moving() const { return m_toggle.Moving(); }

protected:
    bool OnInitDialog() override;
    bool OnButton(int id) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void Move(int arrow);
    void Stop();
    platform::sensor::Joystick* m_pJoystick = nullptr;
    trimble::JoystickToggle m_toggle;
};

class CJoystickTrimble5600Dialog : public CJoystickTrimbleBase {
public:
    static constexpr unsigned kTemplateId = 24129;
    enum : int {
        kHorizontalSliderId = 1000,
        kHorizontalValueId = 1001,
        kVerticalSliderId = 1002,
        kVerticalValueId = 1003,
        kTurnId = 1004,
        kStopId = 1005,
    };
    CJoystickTrimble5600Dialog(CTrimbleSensor* object, platform::sensor::Sensor* sensor,
                               QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool OnButton(int id) override;

private:
    void ShowValues();
    platform::sensor::Servo* m_pServo = nullptr;
};
