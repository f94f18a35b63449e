/*
 * Shows live tilt reports on three bubbles, two text values, an icon and the window title, and
 * lets the user switch the compensator. OnInitDialog subscribes to the reports, paints one direct
 * reading, then starts the stream; later reports are queued to the interface thread and end in
 * tiltDelegate. OK, Cancel and a failed start all go through Close, which raises m_closing before
 * it stops the stream and unsubscribes, so reports still in the queue are ignored.
 */
#include "instruments/trimble/ui/CNivelleTrimbleDialog.h"

#include "instruments/StatusMessages.h"
#include "instruments/trimble/TrimbleManual.h"
#include "platform/gui/Commands.h"
#include "platform/sensor/Sensor.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"
#include "ui/controls/VexaButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMetaObject>
#include <QPointer>

namespace {

// Half-width of both bubble axes, in the unit of the tilt readings, which reach the bubbles
// unscaled.
constexpr double kRange = 0.005;

} // namespace

CNivelleTrimbleDialog::CNivelleTrimbleDialog(platform::sensor::Sensor* sensor, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_pTilt(sensor ? sensor->GetTiltCompensator() : nullptr) {}

CNivelleTrimbleDialog::~CNivelleTrimbleDialog() {
    // Unsubscribing waits for a report being raised: none runs past here.
    if (m_pTilt && m_token) m_pTilt->TiltChanged.Unsubscribe(m_token);
}

bool CNivelleTrimbleDialog::OnInitDialog() {
    const bool ok = GModalDialog::OnInitDialog();
    const int ids[3] = {kTwoAxisId, kTrunnionBubbleId, kVerticalBubbleId};
    for (int i = 0; i < 3; ++i) {
        m_bubbles[i].setWindowCtrl(this, ids[i]);
        m_bubbles[i].setRangeX(-kRange, kRange);
        m_bubbles[i].setRangeY(-kRange, kRange);
    }
    // tiltDelegate gives bubble 1 only an X and bubble 2 only a Y, hence the mirrored flags.
    m_bubbles[1].setFixed(false, true);
    m_bubbles[2].setFixed(true, false);
    try {
        // A missing compensator takes the same way out as a failing call: one message, then Close.
        if (!m_pTilt) throw std::runtime_error("no compensator");
        if (auto* check = qobject_cast<QAbstractButton*>(GetDlgItem(kCompensatorId)))
            check->setChecked(m_pTilt->IsCompensatorEnabled());
        // Reports come from the back-end's thread: they are queued here and
        // dropped once the window is closing or gone.
        QPointer<CNivelleTrimbleDialog> self(this);
        // The reading is copied into the queued work, which runs after this callback has returned.
        m_token = m_pTilt->TiltChanged.Subscribe([self](const platform::sensor::TiltReading& tilt) {
            QMetaObject::invokeMethod(
                qApp,
                [self, tilt] {
                    if (self) self->tiltDelegate(tilt);
                },
                Qt::QueuedConnection);
        });
        // Fills the window without waiting for the first streamed report. If this read throws, the
        // stream is not started and Close removes the subscription made above.
        tiltDelegate(m_pTilt->ReadTilt());
        m_pTilt->StartStreamingTiltValues();
    } catch (const std::exception&) {
        XMessageBox(kMbOk, "%s", "Impossible d'interroger l'état du compensateur");
        Close(platform::kIdCancel);
    }
    return ok;
}

void CNivelleTrimbleDialog::tiltDelegate(const platform::sensor::TiltReading& tilt) {
    // The window object can outlive Close for a while, so a queued report may pass the pointer
    // test and still has to be stopped here.
    if (m_closing) return;
    setWindowTitle(QString::fromStdString(trimble::LevelTitle(tilt.trunnion, tilt.sighting, tilt.state)));
    m_nIcon = tilt.state == 0 ? kGoodIcon : kBadIcon;
    if (auto* button = dynamic_cast<VexaButton*>(GetDlgItem(kStateIconId))) button->SetPicture(m_nIcon);
    platform::SetControlText(GetDlgItem(kTrunnionValueId),
                             QString::fromStdString(trimble::LevelValueText(tilt.trunnion)));
    platform::SetControlText(GetDlgItem(kSightingValueId),
                             QString::fromStdString(trimble::LevelValueText(tilt.sighting)));
    m_bubbles[0].setX(tilt.trunnion);
    // The sighting tilt is drawn with its sign turned: 0.002 puts the bubble at Y = -0.002. Bubble
    // 2 does the same, so the two agree.
    m_bubbles[0].setY(-tilt.sighting);
    m_bubbles[1].setX(tilt.trunnion);
    m_bubbles[2].setY(-tilt.sighting);
    for (const XBubbleData& b : m_bubbles) b.Paint();
}

bool CNivelleTrimbleDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked &&
        static_cast<int>(platform::CommandId(wParam)) == kCompensatorId) {
        OnCompensator();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CNivelleTrimbleDialog::OnCompensator() {
    auto* check = qobject_cast<QAbstractButton*>(GetDlgItem(kCompensatorId));
    if (!check || !m_pTilt) return;
    const bool enable = check->isChecked();
    // The box has already changed when the click arrives. Only switching off is confirmed; a
    // refusal puts the tick back and sends nothing to the instrument.
    if (!enable &&
        XMessageBox(kMbYesNo | kMbIconQuestion, "%s", "Voulez-vous arrêter le compensateur?") != kIdYes) {
        check->setChecked(true);
        return;
    }
    try {
        m_pTilt->SetCompensatorEnabled(enable);
        LinkReport(enable ? "Compensateur activé" : "Compensateur désactivé");
    } catch (const std::exception&) {
        XMessageBox(kMbOk, "%s", "impossible de modifier l'état du compensateur");
    }
}

void CNivelleTrimbleDialog::OnOK() {
    Close(platform::kIdOk);
}

void CNivelleTrimbleDialog::OnCancel() {
    Close(platform::kIdCancel);
}

void CNivelleTrimbleDialog::Close(int result) {
    m_closing = true;
    if (m_pTilt) {
        try {
            // A stop that fails must not keep the window open.
            m_pTilt->StopStreamingTiltValues();
        } catch (const std::exception&) {
        }
        // Waits for a report being raised; those already queued find the
        // window closing.
        if (m_token) m_pTilt->TiltChanged.Unsubscribe(m_token);
        // Zero keeps the destructor from unsubscribing the same token again.
        m_token = 0;
    }
    EndDialog(result);
}
