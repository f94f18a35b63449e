#include "app/XScriptProgress.h"

#include "ui/services/XDialogInfo.h"

#include <QApplication>
#include <QObject>
#include <QThread>
#include <QWidget>

// The dialog tells its owner of the cancel, which a run still going takes.
class XScriptProgress::CancelDialog : public XDialogInfo {
public:
    CancelDialog(QWidget* parent, std::atomic<int>& state)
        : XDialogInfo(kTemplateId, parent), m_state(state) {}

protected:
    void OnCancel() override {
        // The state first: the base's cancel wakes the link thread's wait,
        // and the script must find itself cancelled when it wakes, or it
        // sends its next step.
        int running = kRunning;
        m_state.compare_exchange_strong(running, kCancelled);
        XDialogInfo::OnCancel();
    }

private:
    std::atomic<int>& m_state;
};

XScriptProgress::XScriptProgress(std::function<QWidget*()> parent)
    : m_parent(std::move(parent)), m_context(std::make_unique<QObject>()) {}

XScriptProgress::~XScriptProgress() {
    if (m_dialog) m_dialog->CloseInfo();
}

XDialogInfo* XScriptProgress::Dialog() const {
    return m_dialog.get();
}

void XScriptProgress::Report(int percent, const std::string& text) {
    // The run's state follows the calling thread at once, so that the
    // script's next question sees it whatever the dialog does meanwhile.
    if (percent >= 0) {
        int idle = kIdle;
        m_state.compare_exchange_strong(idle, kRunning);
    } else if (percent == -2) {
        m_state = kIdle;
    }
    if (QThread::currentThread() == m_context->thread()) {
        Show(percent, text);
        return;
    }
    QMetaObject::invokeMethod(
        m_context.get(), [this, percent, text] { Show(percent, text); }, Qt::QueuedConnection);
}

void XScriptProgress::Show(int percent, const std::string& text) {
    if (percent == -2) {
        if (m_dialog) m_dialog->CloseInfo();
        m_dialog.reset();
        return;
    }
    if (!m_dialog) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        m_dialog = std::make_unique<CancelDialog>(m_parent ? m_parent() : nullptr, m_state);
        m_percent = 0;
    }
    if (percent >= 0) {
        m_percent = percent;
        m_dialog->SetMessage(QString::fromStdString(text));
        m_dialog->SetProgress(percent, "%s", "");
    } else {
        m_dialog->SetProgress(m_percent, "%s", text.c_str());
    }
}
