#include "ui/services/XDialogInfo.h"

#include "ui/services/XGauge.h"
#include "ui/services/XZIPGauge.h"

#include "platform/gui/Controls.h"
#include "platform/system/Event.h"

#include <QApplication>
#include <QPointer>

#include <cstdarg>
#include <cstdio>

namespace {

constexpr size_t kMaxProgressText = 663;

XDialogInfo::CancelEventSource& Source() {
    static XDialogInfo::CancelEventSource source;
    return source;
}

platform::Event* CancelEvent() {
    return Source() ? Source()() : nullptr;
}

} // namespace

void XDialogInfo::SetCancelEventSource(CancelEventSource source) {
    Source() = std::move(source);
}

XDialogInfo::XDialogInfo(unsigned templateId, QWidget* parent)
    // The window it disables is not its Qt parent: a disabled parent would
    // disable the dialog and its Cancel button with it.
    : GDialog(templateId, nullptr), m_parent(parent ? parent : QApplication::activeWindow()) {
    // Escape and the close box reach OnCancel; the window has no close item.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    if (m_parent && m_parent != this) m_parent->setEnabled(false);
    m_nCancelled = 0;
    Create();
    show();
}

XDialogInfo::~XDialogInfo() {
    if (m_parent) m_parent->setEnabled(true);
}

void XDialogInfo::ResetCancelEvent() {
    if (platform::Event* event = CancelEvent()) event->Reset();
}

bool XDialogInfo::OnInitDialog() {
    m_archiveGauge = XZIPGauge::Attach(GetDlgItem(kArchiveGaugeId));
    m_gauge = XGauge::Attach(GetDlgItem(kGaugeId));
    const bool result = GDialog::OnInitDialog();
    m_cancelButton = GetDlgItem(platform::kIdCancel);
    ResetCancelEvent();
    if (m_cancelButton) {
        m_cancelButton->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return result;
}

void XDialogInfo::OnCancel() {
    m_nCancelled = 1;
    if (platform::Event* event = CancelEvent()) event->Set();
}

bool XDialogInfo::CloseInfo() {
    const bool cancelled = m_nCancelled != 0;
    if (m_parent) m_parent->setEnabled(true);
    ResetCancelEvent();
    GDialog::OnOK();
    return cancelled;
}

bool XDialogInfo::SetMessage(const QString& text) {
    if (QWidget* message = GetDlgItem(kMessageId)) platform::SetControlText(message, text);
    return Step();
}

bool XDialogInfo::SetProgress(int percent, const char* format, ...) {
    char buffer[kMaxProgressText + 1] = "";
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
    }
    if (QWidget* text = GetDlgItem(kProgressTextId))
        platform::SetControlText(text, QString::fromUtf8(buffer));
    if (m_gauge) m_gauge->SetPos(percent);
    return Step();
}
