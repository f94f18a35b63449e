#include "cad/XViewerConsole.h"

#include "platform/drawing/GsDevice.h"
#include "platform/drawing/UserInput.h"

using platform::drawing::GsDevice;
using platform::drawing::InputCancel;
using platform::drawing::InputOther;
using platform::drawing::Point3d;
using platform::drawing::PointTracker;
using platform::drawing::StringTracker;

std::string XViewerConsole::AnswerOf(const std::string& typed) {
    if (typed.size() >= 2 && typed[0] == '^') {
        const char c = typed[1];
        if (c == 'C' || c == 'c') throw InputCancel();
        if (c == 'J' || c == 'j' || c == 'M' || c == 'm') return {};
    }
    return typed;
}

void XViewerConsole::EraseTyped(std::string& typed, unsigned count, bool& inQuotes, int& depth) {
    for (unsigned i = 0; i < count && !typed.empty(); ++i) {
        const char last = typed.back();
        typed.pop_back();
        if (last == '"')
            inQuotes = !inQuotes;
        else if (last == '(' && !inQuotes)
            --depth;
        else if (last == ')' && !inQuotes)
            ++depth;
    }
}

XViewerConsole::Saved XViewerConsole::SaveRequest() const {
    return {m_strPrompt,      m_nInputMode,        m_nInputOptions, m_pTracker,
            m_pStringTracker, m_bTrackerDrawables, m_bHasBasePoint, m_basePoint};
}

void XViewerConsole::BeginRequest(int mode, std::uint32_t options) {
    m_nInputMode = mode;
    m_nResponse = kResponseNone;
    m_nInputOptions = options;
}

void XViewerConsole::RestoreRequest(const Saved& saved, GsDevice* device) {
    AttachTracker(nullptr, device);
    if (m_pStringTracker && device) m_pStringTracker->RemoveDrawables(*device);
    m_pTracker = saved.tracker;
    m_pStringTracker = saved.stringTracker;
    m_bTrackerDrawables = saved.drawables;
    m_bHasBasePoint = saved.hasBase;
    m_basePoint = saved.base;
    m_nInputMode = saved.mode;
    m_nInputOptions = saved.options;
    m_strPrompt = saved.prompt;
    m_nResponse = kResponseNone;
}

void XViewerConsole::AttachTracker(PointTracker* tracker, GsDevice* device) {
    if (m_pTracker && m_bTrackerDrawables && device) m_pTracker->RemoveDrawables(*device);
    m_pTracker = tracker;
    m_bHasBasePoint = false;
    m_bTrackerDrawables = tracker && device && tracker->AddDrawables(*device);
    Point3d base;
    if (tracker && tracker->BasePoint(base)) {
        m_basePoint = base;
        m_bHasBasePoint = true;
    }
}

void XViewerConsole::AttachTrackers(PointTracker* tracker, StringTracker* stringTracker, GsDevice* device) {
    AttachTracker(tracker, device);
    m_pStringTracker = stringTracker;
    if (stringTracker && device) m_bTrackerDrawables = stringTracker->AddDrawables(*device);
}

Point3d XViewerConsole::TakePointAnswer() {
    if (m_nResponse == kResponseString) {
        m_typedBase = m_bHasBasePoint ? m_basePoint : m_lastPoint;
        throw InputOther(m_strResponse);
    }
    if (m_nResponse != kResponsePoint) throw InputCancel();
    m_lastPoint = m_responsePoint;
    // A drag begins at the point: the next release ends it.
    if (m_nInputOptions & platform::drawing::kInputBeginDrag) m_bCaptured = true;
    return m_responsePoint;
}

std::string XViewerConsole::TakeStringAnswer() const {
    if (m_nResponse == kResponseString) return m_strResponse;
    throw InputCancel();
}
