/*
 * Runs one prism search and mirrors its state in the window title. OnInitDialog hooks the
 * session's change callback and starts it; each change is queued to the interface thread, where
 * searchDelegate refreshes the title and, once the session is finished, reports the outcome and
 * ends the dialog. Cancelling asks the session to stop and leaves the closing to that same path.
 */
#include "instruments/trimble/ui/CSearchTrimbleDialog.h"

#include "instruments/StatusMessages.h"
#include "instruments/trimble/TrimbleSearch.h"
#include "platform/gui/Commands.h"
#include "platform/sensor/Sensor.h"
#include "settings/MeasuringAidSections.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>

#include <cstdint>

CSearchTrimbleDialog::CSearchTrimbleDialog(platform::sensor::Sensor* sensor, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_pSensor(sensor) {}

CSearchTrimbleDialog::~CSearchTrimbleDialog() {
    // The window closes only once the completion came; a window torn down
    // by its owner first stops its search and waits for that completion,
    // which then finds the window gone.
    if (m_session && m_started) {
        if (!m_session->IsFinished()) {
            m_session->Cancel();
            m_session->WaitFinished(30000);
        }
    }
}

bool CSearchTrimbleDialog::OnInitDialog() {
    const bool ok = GModalDialog::OnInitDialog();
    platform::sensor::Search* search = m_pSensor ? m_pSensor->GetSearch() : nullptr;
    std::int32_t horizontal = 2500, vertical = 2500;
    ReadKeyPlageRechercheAppareil(horizontal, vertical);
    if (search) {
        m_session = std::make_unique<CSearchSession>(*search);
        // The completion runs on the back-end's thread: it is brought here,
        // and dropped once the window is gone.
        QPointer<CSearchTrimbleDialog> self(this);
        m_session->onChange = [self] {
            QMetaObject::invokeMethod(
                qApp,
                [self] {
                    if (self) self->searchDelegate();
                },
                Qt::QueuedConnection);
        };
    }
    // Covers a missing sensor, a sensor without search and a refused start. m_started stays false,
    // so the destructor waits for nothing.
    if (!m_session || !m_session->Start(horizontal, vertical)) {
        XMessageBox(kMbOk | kMbIconInformation, "%s", "Impossible d'initialiser la recherche");
        EndDialog(platform::kIdCancel);
        return ok;
    }
    m_started = true;
    // Sets the first title now, and closes at once if the search has already finished.
    searchDelegate();
    return ok;
}

void CSearchTrimbleDialog::searchDelegate() {
    // A result of 0 or more means the dialog has ended: further queued changes must not report the
    // outcome again.
    if (!m_session || Result() >= 0) return;
    setWindowTitle(QString::fromStdString(m_session->Title()));
    if (!m_session->IsFinished()) return;
    bool beep = false;
    const std::string outcome = m_session->Outcome(&beep);
    if (!outcome.empty()) {
        if (beep)
            SlatevMsgEx(0x30, "%s", outcome.c_str());
        else
            SlatevMsgText("%s", outcome.c_str());
    }
    // The result is kIdCancel whatever the outcome, so it does not tell the caller how the search
    // went.
    EndDialog(platform::kIdCancel);
}

void CSearchTrimbleDialog::OnOK() {
    OnCancel();
}

void CSearchTrimbleDialog::OnCancel() {
    // With no session, or none that accepts the cancel, there is no completion to wait for.
    if (!m_session || !m_session->Cancel()) {
        EndDialog(platform::kIdCancel);
        return;
    }
    // The request is made once; the window then stays up until the session reports its end.
    if (QWidget* cancel = GetDlgItem(platform::kIdCancel)) cancel->setEnabled(false);
    searchDelegate();
}
