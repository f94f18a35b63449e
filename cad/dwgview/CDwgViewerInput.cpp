// The DWG view as the console of the drawing commands: entries built from
// typed characters, the point and text requests, and the mouse.
#include "cad/dwgview/CDwgViewer.h"

#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "platform/drawing/DrawingError.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "view/CDrawTool.h"
#include "view/XTypedPointContext.h"

#include <QDateTime>

#include <cstdio>

using platform::drawing::InputCancel;
using platform::drawing::InputLoop;
using platform::drawing::InputOther;
using platform::drawing::Point3d;
using platform::drawing::PointTracker;
using platform::drawing::StringTracker;

namespace {
constexpr std::uint32_t kTextUnreadablePoint = 79301;
}

std::uint16_t CDwgViewer::s_nZoomCycle = 0;
// One-based place in the list of entities under the last ambiguous click. Being static, it is
// shared by all the views.
int CDwgViewer::s_nHitCycle = 0;
std::function<CDwgViewer::LayerDialogHooks(CDwgViewer&)> CDwgViewer::s_makeLayerDialog;

// Milliseconds from the injected clock when there is one, otherwise from the system. The press and
// release handlers call it only when the caller passes a negative time.
std::int64_t CDwgViewer::Now() const {
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

int CDwgViewer::ShowMessage(const std::string& text, unsigned type) const {
    XAppServices* app = GetAppServices();
    return app ? app->ShowMessage(text, type) : 0;
}

// Runs a handler body and turns a standard exception into a status text. A cancel is thrown on, so
// that it unwinds to whoever started the request instead of ending as a message.
void CDwgViewer::Guarded(const char* what, const std::function<void()>& body) {
    try {
        body();
    } catch (const InputCancel&) {
        throw;
    } catch (const std::exception& e) {
        // A damaged drawing must not end the program from a mouse message.
        const std::string text = platform::text::Format("%s: %s", what, e.what());
        std::fprintf(stderr, "kestrane: %s\n", text.c_str());
        if (XAppServices* app = GetAppServices()) app->SetStatusText(text);
    }
}

// Entries.

std::string CDwgViewer::EntryText() const {
    return AnswerOf(m_strBuffer);
}

// Feeds one key, repeated as asked, to the entry being typed. Backspace and Escape are dealt with
// whole before the loop; other keys either extend m_strBuffer or complete the entry, which then
// goes to CompleteEntry.
void CDwgViewer::OnChar(unsigned ch, unsigned repeat, unsigned flags) {
    if (repeat == 0) repeat = 1;
    try {
        // The text as it stood before this key is kept, so that AfterEntryChange can tell whether
        // the key changed it. A cancel read here is dropped, because the later readings of the
        // entry handle it.
        m_strResponse = EntryText();
    } catch (const InputCancel&) {
    }
    if (ch == 8) {
        EraseTyped(m_strBuffer, repeat, m_bInQuotes, m_nBracketDepth);
        AfterEntryChange();
        return;
    }
    if (ch == 27) {
        CancelInput(true);
        return;
    }
    for (unsigned i = 0; i < repeat; ++i) {
        std::string entry;
        bool complete = false;
        // An open bracket makes blanks part of the entry: in "(a b)" the space comes at depth 1
        // and is appended below, while a space after the closing bracket comes at depth 0 and
        // completes the entry.
        if (ch == '(' && !m_bInQuotes) {
            ++m_nBracketDepth;
            m_strBuffer += '(';
        } else if (ch == ')' && !m_bInQuotes) {
            --m_nBracketDepth;
            m_strBuffer += ')';
        } else if (ch == '"') {
            if (!m_bInQuotes) {
                m_bInQuotes = true;
                m_strBuffer += '"';
            } else {
                m_bInQuotes = false;
                // Only an entry that began with the quote ends at the closing one, and it loses
                // both: "ab cd" in quotes gives ab cd. A quoted part further along stays in the
                // buffer with its quotes.
                if (!m_strBuffer.empty() && m_strBuffer[0] == '"') {
                    entry = m_strBuffer.substr(1);
                    complete = true;
                } else {
                    m_strBuffer += '"';
                }
            }
        } else if ((ch == ' ' || ch == '\t') && !m_bInQuotes && m_nBracketDepth == 0) {
            complete = true;
        } else if (ch == 13 || ch == 10) {
            complete = true;
        } else if (ch >= 32) {
            // The character as UTF-8.
            if (ch < 0x80) {
                m_strBuffer += static_cast<char>(ch);
            } else if (ch < 0x800) {
                // Two bytes up to 0x7FF, three above: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82
                // AC.
                m_strBuffer += static_cast<char>(0xC0 | (ch >> 6));
                m_strBuffer += static_cast<char>(0x80 | (ch & 0x3F));
            } else {
                m_strBuffer += static_cast<char>(0xE0 | (ch >> 12));
                m_strBuffer += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
                m_strBuffer += static_cast<char>(0x80 | (ch & 0x3F));
            }
        }
        if (!complete) continue;
        // A quoted entry is already cut out, and an empty pair of quotes must stay an empty entry,
        // so neither is read from the buffer again.
        if (entry.empty() && !(ch == '"')) {
            try {
                entry = EntryText();
            } catch (const InputCancel&) {
                CancelInput(true);
                return;
            }
        }
        // Enter with no request waiting is first the field work's: on an
        // empty line it measures rather than repeating the last command.
        if (ch == 13 && m_nInputMode == kModeIdle && OnCommandLineKey(13, entry)) {
            // CompleteEntry is not reached on this path, so the line is reset here.
            m_strBuffer.clear();
            m_nBracketDepth = 0;
            m_bInQuotes = false;
            continue;
        }
        // The command an entry runs may outlive the view: then nothing of
        // it may be touched any more.
        const std::shared_ptr<bool> alive = m_alive;
        try {
            CompleteEntry(entry);
        } catch (const InputCancel&) {
            // A cancel is passed on only while the view exists; after its end there is no request
            // of this view left to unwind.
            if (*alive) throw;
        }
        if (!*alive) return;
    }
    AfterEntryChange();
}

// Sends a finished entry to the first taker: the waiting request, then the current tool unless it
// is the selection tool, then the command interpreter. The line is reset before that, so whatever
// the entry starts finds it empty.
void CDwgViewer::CompleteEntry(const std::string& entry) {
    m_strBuffer.clear();
    m_nBracketDepth = 0;
    m_bInQuotes = false;
    if (m_nInputMode == kModePoint || m_nInputMode == kModeString) {
        m_strResponse = entry;
        // Setting the response ends the wait in Request, which then takes the answer from
        // m_strResponse.
        m_nResponse = kResponseString;
        return;
    }
    CDrawTool* tool = CDrawTool::Current();
    if (tool && CDrawTool::GetCurrentId() != CDrawTool::kSelection) {
        // An entry while a tool is current answers the tool's own prompt
        // (a point typed at "du point: "), never a command.
        tool->TakeTypedText(entry, this);
        return;
    }
    std::string text = entry;
    // An empty entry repeats the document's recent command; with no document or no such command
    // nothing is run.
    if (text.empty() && m_pDocument) text = DrawingOf(m_pDocument)->GetRecentCommandName();
    if (text.empty()) return;
    m_strLastEntry = text;
    RunCommandText(text, true);
}

void CDwgViewer::AfterEntryChange() {
    // Step 6: the string tracker follows the entry; a "^C" ends the request.
    std::string entry;
    try {
        entry = EntryText();
    } catch (const InputCancel&) {
        CancelInput(true);
        return;
    }
    // Once the entry is complete, m_strResponse holds the answer and the buffer is empty; the
    // response test keeps that empty line from replacing the tracker's last value.
    if (m_nInputMode == kModeString && m_pStringTracker && m_nResponse != kResponseString &&
        entry != m_strResponse) {
        m_pStringTracker->SetValue(entry);
        if (m_bTrackerDrawables) {
            if (m_pDevice) m_pDevice->InvalidatePicture();
            RequestRedraw();
        }
    }
    ShowCommandLine();
}

// Does nothing while a request waits or a command runs, since their own prompt is then on the
// line.
void CDwgViewer::ShowIdlePrompt() {
    if (m_nInputMode != kModeIdle || m_nCommandDepth > 0) return;
    m_strPrompt = "Commande : ";
    m_strCommandLine = m_strPrompt;
    m_commandWnd.SetPrompt(m_strPrompt);
    m_commandWnd.SetInput(std::string());
}

void CDwgViewer::ShowCommandLine() {
    if (m_strPrompt.empty()) {
        m_strPrompt = "Commande : ";
        return;
    }
    std::string entry;
    try {
        entry = EntryText();
    } catch (const InputCancel&) {
    }
    const std::string& shown = entry.empty() ? m_strPrompt : entry;
    m_strCommandLine = shown;
    // Prompt and entry are never shown together: the first typed character hides the prompt, and
    // erasing the last one brings it back.
    m_commandWnd.SetPrompt(entry.empty() ? m_strPrompt : std::string());
    m_commandWnd.SetInput(entry);
}

void CDwgViewer::PutString(const std::string& text) {
    if (m_echo) m_echo(text);
    m_strPrompt = text;
    // The line shows only what follows the last line break, so "A\nB" shows B, while the echo and
    // m_strPrompt keep the whole text.
    const size_t cut = text.rfind('\n');
    m_strCommandLine = cut == std::string::npos ? text : text.substr(cut + 1);
    m_commandWnd.SetPrompt(m_strCommandLine);
    m_commandWnd.SetInput(std::string());
}

void CDwgViewer::CancelInput(bool unselect) {
    m_nResponse = kResponseCancel;
    // The buffer must be emptied before AfterEntryChange, which reads it again and calls back here
    // if it reads as a cancel.
    m_strBuffer.clear();
    m_nBracketDepth = 0;
    m_bInQuotes = false;
    if (m_nInputMode == kModeIdle && unselect && m_editor.Unselect()) RequestRedraw();
    AfterEntryChange();
}

// Ends a waiting request without touching the selection. When idle it leaves a half-typed entry
// alone, and it returns true in both cases.
bool CDwgViewer::CancelPendingInput() {
    if (m_nInputMode != kModeIdle) CancelInput(false);
    return true;
}

void CDwgViewer::SetTracker(PointTracker* tracker) {
    AttachTracker(tracker, m_pDevice.get());
}

XRibbonContextDesc CDwgViewer::PointInputRibbon() {
    XRibbonContextDesc tab;
    tab.contextNameId = 33198;
    tab.categoryId = 33071;
    tab.panels = {
        {33199, "ed", {32912, 32956}}, {33551, "ac", {6266, 11206}}, {6057, "", {34161, 34162, 6097, 6050}}};
    return tab;
}

void CDwgViewer::ShowPointInputRibbon(const std::string& prompt) {
    if (m_showRibbon) m_showRibbon(PointInputRibbon(), prompt);
}

// Requests.

template <class Answer>
Answer CDwgViewer::Request(int mode, const std::string& prompt, std::uint32_t options, PointTracker* tracker,
                           StringTracker* stringTracker, const std::function<Answer()>& take) {
    // Requests nest: each one keeps what it replaces and puts it back.
    const Saved saved = SaveRequest();
    // This copy keeps the flag readable even if the view is destroyed while the request waits;
    // restore then leaves the members alone.
    const std::shared_ptr<bool> alive = m_alive;
    auto restore = [&] {
        if (!*alive) return;
        RestoreRequest(saved, m_pDevice.get());
        m_editor.StopSnap();
    };
    m_strPrompt.clear();
    PutString(prompt);
    BeginRequest(mode, options);
    return Restoring<Answer>(
        [&] {
            AttachTrackers(tracker, stringTracker, m_pDevice.get());
            if (mode == kModePoint && m_bToolPointInput) ShowPointInputRibbon(prompt);
            if (mode == kModePoint) m_editor.StartSnap();
            try {
                // Messages go on being handled during the wait. It ends when one of the handlers
                // sets m_nResponse: a completed entry, a cancel or a clicked point.
                InputLoop::Wait(alive, [this] { return m_nResponse != kResponseNone; });
            } catch (...) {
                if (*alive && mode == kModePoint && m_bToolPointInput && m_hideRibbon) m_hideRibbon();
                throw;
            }
            // After a clicked point the ribbon stays up; a typed entry or a cancel takes it down
            // here, and an exception does so above.
            if (mode == kModePoint && m_bToolPointInput && m_nResponse != kResponsePoint && m_hideRibbon)
                m_hideRibbon();
            return take();
        },
        restore);
}

// Returns only when the user has answered, so other handlers of this view run during the call and
// may change its state under the caller.
Point3d CDwgViewer::GetPoint(const std::string& prompt, std::uint32_t options, PointTracker* tracker) {
    return Request<Point3d>(kModePoint, prompt, options, tracker, nullptr,
                            [this] { return TakePointAnswer(); });
}

std::string CDwgViewer::GetString(const std::string& prompt, std::uint32_t options, StringTracker* tracker) {
    return Request<std::string>(kModeString, prompt, options, nullptr, tracker,
                                [this] { return TakeStringAnswer(); });
}

bool CDwgViewer::GetTypedPointContext(platform::drawing::TypedPointContext& context) {
    context = SiteTypedPointContext(m_typedBase, m_pDocument);
    // The global qualifier is needed: inside the class, the member GetString, which asks the user
    // for a text, would hide the function that looks one up by number.
    context.malformedMessage = ::GetString(kTextUnreadablePoint);
    return true;
}
