// What the instrument links need of the program above them: the report
// output that receives the link trace, the main window's status text and
// message boxes, and the speech option.
//
// The links run on worker threads and live below the document and the
// windows, so they reach them through this interface, which the application
// implements and registers for the life of the process. Every operation may
// be called from any thread: the implementation brings the work to the
// interface thread (status texts are posted, message boxes are shown there
// while the worker waits for the answer). Without a host, texts go to the
// log and boxes to the settings layer's default, so nothing is lost.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class Event;
}

// What a GNSS receiver's messages tell of its state, for the document's
// receiver record: each part only when the message carried it.
struct XReceiverState {
    bool hasDops = false;
    float pdop = 0, hdop = 0, vdop = 0, tdop = 0;
    bool hasBubble = false;
    // Degrees; valid when the sensor's reading can be used.
    std::int16_t bubbleValid = 0;
    double firstTilt = 0, secondTilt = 0, thirdValue = 0;
    std::uint64_t tick = 0;
};

class XLinkHost {
public:
    virtual ~XLinkHost() = default;
    // One line of the link trace into the current document's report.
    virtual void PrintReport(const std::string& text) = 0;
    // The main window's status text; with popup also its information popup.
    virtual void PostStatusText(const std::string& text, bool popup) = 0;
    // A notice the information popup shows now and keeps above every later
    // text until it is ended by an empty one (when the link stops), so that
    // a warning the surveyor must read is not replaced by the next status.
    virtual void KeepStatusNotice(const std::string& text) = 0;
    // A message box with the system's style bits; the button pressed.
    virtual int ShowMessage(unsigned int style, const std::string& text) = 0;
    // The system sound of a message-beep type (0 the default sound).
    virtual void Beep(unsigned int type) {}
    // The speech option of the application settings.
    virtual bool IsSpeechOn() const { return false; }
    // The progress of a driver script: a percentage with the step's text, -1
    // for a second line of text, -2 when the run ends. The default shows
    // nothing; IsScriptCancelled is the progress dialog's cancel.
    virtual void ScriptProgress(int percent, const std::string& text) {}
    virtual bool IsScriptCancelled() const { return false; }
    // The titled progress window of a link operation with its own cancel
    // (the prism search): opened, its gauge (0 to 100) and texts set, then
    // closed; from any thread. The default shows nothing and never cancels.
    virtual void OpenLinkProgress(const std::string& title) {}
    virtual void SetLinkProgress(int percent, const std::string& text) {}
    virtual void SetLinkProgressMessage(const std::string& text) {}
    virtual bool IsLinkProgressCancelled() const { return false; }
    virtual void CloseLinkProgress() {}
    // The receiver state a link thread read, stored in the current document
    // (the bubble window then repaints on the interface thread).
    virtual void ReceiverState(const XReceiverState& state) {}
    // The document's abort event, which ends every reply wait; null for none.
    virtual platform::Event* AbortEvent() { return nullptr; }
};

// The registered host, null when none.
XLinkHost* GetLinkHost();
void SetLinkHost(XLinkHost* host);
