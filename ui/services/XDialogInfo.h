// The modeless progress dialog of long operations: a message, a progress
// text, a gauge and a Cancel button.
//
// While it is open its parent is disabled. Cancel (or Escape) only raises the
// cancelled flag and sets the current document's cancel event, on which the
// instrument links' waits also end; the operation sees FALSE from
// SetProgress, SetMessage, Step or Continue and stops at its own pace, then
// calls CloseInfo. The dialog processes no events by itself: the work keeps
// them flowing so that Cancel can be pressed.
#pragma once

#include "ui/GDialog.h"

#include <functional>

namespace platform {
class Event;
}
class XGauge;
class XZIPGauge;

class XDialogInfo : public GDialog {
public:
    static constexpr unsigned kTemplateId = 6000;
    static constexpr int kMessageId = 1620;
    static constexpr int kProgressTextId = 1619;
    static constexpr int kGaugeId = 1020;
    static constexpr int kArchiveGaugeId = 1618;

    // The cancel event of the current document; the document layer installs
    // it. Without one the dialog keeps only its flag.
    using CancelEventSource = std::function<platform::Event*()>;
    static void SetCancelEventSource(CancelEventSource source);

    // Shows the dialog at once and disables the parent (or the active window).
    explicit XDialogInfo(unsigned templateId = kTemplateId, QWidget* parent = nullptr);
    ~XDialogInfo() override;

    virtual bool IsCancelled() const { return m_nCancelled != 0; }
    // Enables the parent again, resets the cancel event and closes; returns
    // whether the user had cancelled.
    virtual bool CloseInfo();
    virtual bool Continue() const { return m_nCancelled == 0; }
    // The progress text (at most 663 characters) and, clamped to 0..100, the
    // gauge; an unchanged percentage does not repaint it.
    virtual bool SetProgress(int percent, const char* format, ...) __attribute__((format(printf, 3, 4)));
    virtual bool SetMessage(const QString& text);
    virtual bool Step() const { return Continue(); }

    XGauge* Gauge() const { return m_gauge; }
    XZIPGauge* ArchiveGauge() const { return m_archiveGauge; }
    QWidget* ParentWindow() const { return m_parent; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void ResetCancelEvent();

    int m_nCancelled = 0;
    XGauge* m_gauge = nullptr;
    XZIPGauge* m_archiveGauge = nullptr;
    QWidget* m_cancelButton = nullptr;
    QWidget* m_parent = nullptr;
};
