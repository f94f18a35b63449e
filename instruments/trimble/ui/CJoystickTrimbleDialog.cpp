/*
 * Turns a motorised instrument by hand, in one of two ways that share a base window with the
 * tracking light, the horizontal command and the search exit. The first window runs a continuous
 * turn in one of eight directions, from buttons or arrow keys, and a toggle remembers whether it
 * is moving. The second sends the instrument to the angles set on two sliders. The base class
 * handles the shared buttons and passes the remaining ones to OnButton of the window in use.
 */
#include "instruments/trimble/ui/CJoystickTrimbleDialog.h"

#include "document/XAppServices.h"
#include "instruments/trimble/CTrimbleSensor.h"
#include "instruments/ui/InstrumentFieldDialogs.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/sensor/Sensor.h"
#include "settings/MeasuringAidSections.h"
#include "settings/XMessageHook.h"
#include "settings/XOptionSections.h"
#include "ui/XMessageBox.h"
#include "ui/controls/VexaButton.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QSlider>

#include <cmath>
#include <numbers>

namespace {

// Marks a turn given by direction and speed; the slider window uses kind 0, with two target
// angles.
constexpr int kPresetDirection = 1;
constexpr unsigned kLightOffPicture = 6503, kLightOnPicture = 6502;
// Multiplies radians into grads and divides grads into radians: pi / 2 gives 100 grads.
constexpr double kToGrads = 200 / std::numbers::pi;

// Turning clockwise is the program's horizontal direction unless the angles
// are set counter-clockwise: the joystick's left and right then change
// sides.
bool HorizontalDirection() {
    // Without application services the clockwise default applies.
    XAppServices* app = GetAppServices();
    return !app || (app->GetOptions().m_wFlagsAngles & kAngleCounterClockwise) == 0;
}

// The arrow keys' preset directions.
int ArrowOfKey(int key) {
    // The numbers are the offsets of the arrow buttons from kFirstArrowId, so a key and its button
    // start the same turn. The odd offsets have no key, and -1 marks a key that is not an arrow.
    switch (key) {
    case Qt::Key_Up: return 0;
    case Qt::Key_Right: return 2;
    case Qt::Key_Down: return 4;
    case Qt::Key_Left: return 6;
    default: return -1;
    }
}

QSlider* Slider(const GModalDialog& d, int id) {
    return qobject_cast<QSlider*>(d.GetDlgItem(id));
}

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// --- Shared ---

CJoystickTrimbleBase::CJoystickTrimbleBase(unsigned templateId, CTrimbleSensor* object,
                                           platform::sensor::Sensor* sensor, QWidget* parent)
    : GModalDialog(templateId, parent), m_pObject(object), m_pSensor(sensor) {
    // Done in the constructor so that the slider class is known before the template's controls are
    // created.
    RegisterSliderClass();
}

bool CJoystickTrimbleBase::OnInitDialog() {
    const bool ok = GModalDialog::OnInitDialog();
    m_pLight = m_pSensor ? m_pSensor->GetTrackLight() : nullptr;
    try {
        // A missing light is thrown on purpose, to share the path of a light that fails its first
        // reading: in both cases the button is hidden and the pointer dropped.
        if (!m_pLight) throw std::runtime_error("no track light");
        ShowLight();
    } catch (const std::exception&) {
        m_pLight = nullptr;
        if (QWidget* button = GetDlgItem(kLightId)) button->hide();
    }
    // The arrow keys reach the window, not its buttons.
    for (QWidget* w : findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    return ok;
}

// Needs a non-null m_pLight and lets its exceptions through, so both callers run it inside a try.
// A state other than 0 shows the lit picture.
void CJoystickTrimbleBase::ShowLight() {
    const int state = m_pLight->TrackLightState();
    if (auto* button = dynamic_cast<VexaButton*>(GetDlgItem(kLightId)))
        button->SetPicture(state == 0 ? kLightOffPicture : kLightOnPicture);
}

bool CJoystickTrimbleBase::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        switch (id) {
        case kHorizontalId:
            if (m_pObject) m_pObject->OnHorizontal();
            return true;
        case kLightId:
            if (!m_pLight) return true;
            try {
                // State 1 goes to 0 and whatever else goes to 1. The picture is then drawn from a
                // new reading, so it follows the instrument and not the request.
                m_pLight->SetTrackLightState(m_pLight->TrackLightState() == 1 ? 0 : 1);
                ShowLight();
            } catch (const std::exception& e) {
                XMessageBeep(0x30, "%s", e.what());
            }
            return true;
        case kSearchId:
            // The search is not run here: the window closes with its own code, which tells the
            // caller what was asked.
            EndDialog(kIdSearch);
            return true;
        default:
            // A false answer lets the base dialog treat the button, which is how the standard ones
            // keep working.
            if (OnButton(id)) return true;
            break;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

// --- Eight directions ---

CJoystickTrimbleDialog::CJoystickTrimbleDialog(CTrimbleSensor* object, platform::sensor::Sensor* sensor,
                                               QWidget* parent)
    : CJoystickTrimbleBase(kTemplateId, object, sensor, parent) {}

// Sets the slider to the remembered speed and obtains the joystick. Without one the window closes
// as cancelled, and Move and Stop also test the pointer.
bool CJoystickTrimbleDialog::OnInitDialog() {
    const bool ok = CJoystickTrimbleBase::OnInitDialog();
    if (QSlider* speed = Slider(*this, kSpeedId)) {
        speed->setRange(0, 100);
        std::uint16_t stored = 70;
        speed->setValue(ReadKeyJoystickTrimbleDialog(stored));
    }
    m_pJoystick = m_pSensor ? m_pSensor->GetJoystick() : nullptr;
    if (!m_pJoystick) {
        XMessageBox(kMbOk, "%s", "Impossible d'initialiser le joystick");
        EndDialog(platform::kIdCancel);
    }
    return ok;
}

// Arrow buttons have eight consecutive identifiers: kFirstArrowId + 2 becomes arrow 2, to the
// right.
bool CJoystickTrimbleDialog::OnButton(int id) {
    if (id >= kFirstArrowId && id < kFirstArrowId + 8) {
        Move(id - kFirstArrowId);
        return true;
    }
    if (id == kStopId) {
        Stop();
        return true;
    }
    return false;
}

// Starts a turn, or ends the one in progress: the toggle decides which, so a second press on an
// arrow button stops the movement.
void CJoystickTrimbleDialog::Move(int arrow) {
    if (!m_pJoystick) return;
    if (m_toggle.Press() == trimble::JoystickToggle::Action::Stop) {
        Stop();
        return;
    }
    const QSlider* slider = Slider(*this, kSpeedId);
    const int percent = slider ? slider->value() : 70;
    // The speed is remembered when a turn is asked for, not when the slider moves.
    WriteKeyJoystickTrimbleDialog(static_cast<std::uint16_t>(percent));
    try {
        platform::sensor::TurnParameter turn;
        turn.kind = kPresetDirection;
        turn.direction = trimble::JoystickDirection(arrow, HorizontalDirection());
        // The slider is a percentage of what the instrument can do: 70 with a maximum of 2.0 gives
        // 1.4.
        turn.speed = m_pJoystick->MaximumSpeed() * percent / 100.0;
        m_pJoystick->StartJoystick(turn);
    } catch (const std::exception&) {
        // Press has already counted this turn as started; without the reset, the next press would
        // stop a movement that never began.
        m_toggle.Stopped();
        XMessageBeep(0x30, "%s", "impossible de réaliser le déplacement demandé");
    }
}

// The toggle is reset before the instrument is called, so even a failed stop leaves the next press
// free to start a turn.
void CJoystickTrimbleDialog::Stop() {
    m_toggle.Stopped();
    if (!m_pJoystick) return;
    try {
        m_pJoystick->StopJoystick();
    } catch (const std::exception&) {
        XMessageBox(kMbOk, "%s", "Impossible d'arrêter la rotation");
    }
}

void CJoystickTrimbleDialog::keyPressEvent(QKeyEvent* event) {
    const int arrow = ArrowOfKey(event->key());
    if (arrow < 0) {
        CJoystickTrimbleBase::keyPressEvent(event);
        return;
    }
    // A held key repeats: the turn its first press started runs until the
    // key is released.
    if (!event->isAutoRepeat() && !m_toggle.Moving()) Move(arrow);
    event->accept();
}

// Qt also sends release events while a held key repeats, marked as auto-repeat. They are ignored,
// or the turn would stop at the first repetition. The real release of an arrow key stops it,
// whichever arrow started it.
void CJoystickTrimbleDialog::keyReleaseEvent(QKeyEvent* event) {
    const int arrow = ArrowOfKey(event->key());
    if (arrow < 0) {
        CJoystickTrimbleBase::keyReleaseEvent(event);
        return;
    }
    if (!event->isAutoRepeat() && m_toggle.Moving()) Stop();
    event->accept();
}

// --- Two sliders ---

CJoystickTrimble5600Dialog::CJoystickTrimble5600Dialog(CTrimbleSensor* object, platform::sensor::Sensor* sensor,
                                                       QWidget* parent)
    : CJoystickTrimbleBase(kTemplateId, object, sensor, parent) {}

// Needs both the servo, to turn, and the idle angles, to place the sliders; lacking either, it
// closes as cancelled before the sliders are set up.
bool CJoystickTrimble5600Dialog::OnInitDialog() {
    const bool ok = CJoystickTrimbleBase::OnInitDialog();
    m_pServo = m_pSensor ? m_pSensor->GetServo() : nullptr;
    platform::sensor::IdleAngles* idle = m_pSensor ? m_pSensor->GetIdleAngles() : nullptr;
    if (!m_pServo || !idle) {
        XMessageBox(kMbOk, "%s", "Impossible d'initialiser le joystick");
        EndDialog(platform::kIdCancel);
        return ok;
    }
    // Used when the angles cannot be read or none are returned: direction 0 and a level sight,
    // near 100 grads on the vertical slider.
    platform::sensor::Angles angles{0, std::numbers::pi / 2};
    try {
        if (auto read = idle->GetIdleAngles()) angles = *read;
    } catch (const std::exception&) {
    }
    if (QSlider* h = Slider(*this, kHorizontalSliderId)) {
        // The range must precede the value, because a slider cuts its value to the current range:
        // 250 grads would be held at Qt's default maximum of 99. A reading below 1 grad shows as
        // 1.
        h->setRange(1, 400);
        h->setValue(static_cast<int>(angles.horizontal * kToGrads));
        // Connected after the value is set, so the setup triggers no update; the call at the end
        // fills both labels.
        QObject::connect(h, &QSlider::valueChanged, this, [this] { ShowValues(); });
    }
    if (QSlider* v = Slider(*this, kVerticalSliderId)) {
        // Allows 40 grads on either side of the horizontal, which is 100.
        v->setRange(60, 140);
        v->setValue(static_cast<int>(angles.vertical * kToGrads));
        QObject::connect(v, &QSlider::valueChanged, this, [this] { ShowValues(); });
    }
    ShowValues();
    return ok;
}

void CJoystickTrimble5600Dialog::ShowValues() {
    for (auto [slider, label] : {std::pair{int(kHorizontalSliderId), int(kHorizontalValueId)},
                                 std::pair{int(kVerticalSliderId), int(kVerticalValueId)}})
        if (const QSlider* s = Slider(*this, slider)) platform::SetControlText(GetDlgItem(label), QString::number(s->value()));
}

// Without a servo the two buttons are still claimed, so they do nothing and do not reach the base
// dialog.
bool CJoystickTrimble5600Dialog::OnButton(int id) {
    if (!m_pServo) return id == kTurnId || id == kStopId;
    if (id == kTurnId) {
        const QSlider* h = Slider(*this, kHorizontalSliderId);
        const QSlider* v = Slider(*this, kVerticalSliderId);
        platform::sensor::TurnParameter turn;
        turn.kind = 0;
        // Whole grads go back to radians: 100 on the vertical slider gives pi / 2. A missing
        // slider stands for direction 0 or a level sight.
        turn.horizontal = (h ? h->value() : 0) / kToGrads;
        turn.vertical = (v ? v->value() : 100) / kToGrads;
        try {
            // Ends with the try block, so the normal cursor is back before a failure is signalled.
            WaitCursor wait;
            m_pServo->TurnTo(turn);
        } catch (const std::exception&) {
            XMessageBeep(0x30, "%s", "impossible de réaliser le déplacement demandé");
        }
        return true;
    }
    if (id == kStopId) {
        try {
            m_pServo->CancelTurnTo();
        } catch (const std::exception&) {
            XMessageBox(kMbOk, "%s", "Impossible d'arrêter la rotation");
        }
        return true;
    }
    return false;
}
