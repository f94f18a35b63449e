#include "instruments/ui/CAppareilJoystickDialog.h"

#include "instruments/ui/InstrumentFieldDialogs.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/XLinkView.h"
#include "instruments/ui/InstrumentFieldDialogSupport.h"
#include "platform/gui/Commands.h"
#include "settings/InstrumentSections.h"
#include "ui/XMessageBox.h"
#include "ui/controls/VexaButton.h"

#include <QKeyEvent>
#include <QSlider>
#include <algorithm>
#include <cstdlib>
#include <thread>

using namespace fielddialogs;

namespace {

constexpr std::int32_t kDefaultSpeed = 70;

constexpr std::uint32_t kCmdSearchPrism = 6508;

} // namespace

// ---------------------------------------------------------------------------
// The remote control.

CAppareilJoystickDialog::CAppareilJoystickDialog(CAppareil& driver, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_driver(driver) {
    RegisterSliderClass();
}

bool CAppareilJoystickDialog::OnInitDialog() {
    if (!GModalDialog::OnInitDialog()) return false;
    const CRecepThreadInfo& link = Link(m_driver);
    for (int id : kExtraArrowIds)
        Show(*this, id, false);
    Show(*this, kHorizontalId,
         link.FormatFichier == links::kFamilySokkia || link.FormatFichier == links::kFamilyLeica ||
             (link.FormatFichier == links::kFamilyTopcon &&
              (link.FluxProtocol == links::kProtocolSocket || link.FluxProtocol == links::kProtocolLn100)));
    if (link.Command("CMDlumiereSuiviOn").empty()) Show(*this, kLightId, false);
    if (link.Command("CMDrecherchePrisme").empty() || link.ReflectorlessMode) Show(*this, kSearchId, false);
    if (auto* slider = qobject_cast<QSlider*>(GetDlgItem(kSliderId))) {
        slider->setRange(1, 100);
        slider->setPageStep(10);
        std::int32_t speed = kDefaultSpeed;
        ReadKeyVitesseRotation(speed);
        slider->setValue(speed);
    }
    // The arrow keys reach the dialog, not the buttons.
    for (QWidget* w : findChildren<QWidget*>())
        w->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    return true;
}

int CAppareilJoystickDialog::Speed() const {
    const auto* slider = qobject_cast<const QSlider*>(GetDlgItem(kSliderId));
    return slider ? slider->value() : kDefaultSpeed;
}

void CAppareilJoystickDialog::OnArrow(CAppareil::XArrow arrow) {
    m_driver.RotationArrow(arrow, Speed());
}

bool CAppareilJoystickDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && IsClick(wParam)) {
        switch (platform::CommandId(wParam)) {
        case kUpId:
            OnArrow(CAppareil::kArrowUp);
            return true;
        case kDownId:
            OnArrow(CAppareil::kArrowDown);
            return true;
        case kLeftId:
            OnArrow(CAppareil::kArrowLeft);
            return true;
        case kRightId:
            OnArrow(CAppareil::kArrowRight);
            return true;
        case kStopId:
            m_driver.StopRotation();
            return true;
        case kHorizontalId:
            m_driver.PositionHorizontal();
            return true;
        case kLightId:
            m_driver.TrackLightOn();
            return true;
        case kSearchId: {
            CRecepThreadInfo& link = Link(m_driver);
            OnCancel();
            link.CurrentAction = 0;
            link.PostCommand(kCmdSearchPrism);
            return true;
        }
        default:
            break;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

bool CAppareilJoystickDialog::ArrowOfKey(int key, CAppareil::XArrow& arrow) const {
    switch (key) {
    case Qt::Key_Left:
        arrow = CAppareil::kArrowLeft;
        return true;
    case Qt::Key_Up:
        arrow = CAppareil::kArrowUp;
        return true;
    case Qt::Key_Right:
        arrow = CAppareil::kArrowRight;
        return true;
    case Qt::Key_Down:
        arrow = CAppareil::kArrowDown;
        return true;
    default:
        return false;
    }
}

void CAppareilJoystickDialog::keyPressEvent(QKeyEvent* event) {
    CAppareil::XArrow arrow;
    if (!ArrowOfKey(event->key(), arrow)) {
        GModalDialog::keyPressEvent(event);
        return;
    }
    // Held down, the key repeats: the rotation started at the first press
    // runs until the key is released.
    const XLinkView* view = Link(m_driver).pCadView.load();
    if (!event->isAutoRepeat() && !(view && view->IsRotationRunning())) OnArrow(arrow);
    event->accept();
}

void CAppareilJoystickDialog::keyReleaseEvent(QKeyEvent* event) {
    CAppareil::XArrow arrow;
    if (!ArrowOfKey(event->key(), arrow)) {
        GModalDialog::keyReleaseEvent(event);
        return;
    }
    const XLinkView* view = Link(m_driver).pCadView.load();
    if (!event->isAutoRepeat() && view && view->IsRotationRunning()) OnArrow(arrow);
    event->accept();
}
