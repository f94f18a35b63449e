// The progress dialog of a driver script, for the link host.
//
// A script runs on its link's thread (or on the interface thread when the
// view sends it); its steps report here and ask here whether the user
// cancelled. The dialog itself lives on the interface thread: reports from
// another thread are queued there, without waiting, and the cancel is kept
// in an atomic state that the link thread reads. Cancelling also sets the
// current site's cancel event (the progress dialog's own behaviour), so a
// step waiting for a reply ends its wait at once.
#pragma once

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QObject;
class QWidget;
class XDialogInfo;

class XScriptProgress {
public:
    // parent: the window the dialog opens over (the main frame), asked at
    // each opening; built on the interface thread.
    explicit XScriptProgress(std::function<QWidget*()> parent);
    ~XScriptProgress();
    XScriptProgress(const XScriptProgress&) = delete;
    XScriptProgress& operator=(const XScriptProgress&) = delete;

    // From any thread: a step's percentage and message (the dialog opens
    // with the first), -1 with the second line of text, -2 at the end of
    // the run (the dialog closes).
    void Report(int percent, const std::string& text);
    // From any thread: the dialog of the current run was cancelled.
    bool IsCancelled() const { return m_state.load() == kCancelled; }
    // The open dialog, null when none (interface thread).
    XDialogInfo* Dialog() const;

private:
    enum { kIdle = 0, kRunning = 1, kCancelled = 2 };
    class CancelDialog;
    void Show(int percent, const std::string& text);

    std::function<QWidget*()> m_parent;
    // Reports queued to a host that went are dropped with it.
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<CancelDialog> m_dialog;
    std::atomic<int> m_state{kIdle};
    int m_percent = 0;
};
