// The console of a drawing view as the DWG and DGN views both keep it: the
// request waiting (a point or a text), its answer, the trackers that follow
// the cursor or the entry, and the steps both views take on them alike. How
// the entry is typed and shown, and what a view does besides when a request
// begins or ends, stay each view's own.
#pragma once

#include "platform/drawing/Geometry.h"

#include <cstdint>
#include <string>

namespace platform::drawing {
class GsDevice;
class PointTracker;
class StringTracker;
} // namespace platform::drawing

class XViewerConsole {
public:
    // Input modes and response types of the console.
    enum { kModeIdle = 0, kModePoint = 1, kModeString = 2, kModeDrag = 3 };
    enum { kResponseNone = 0, kResponsePoint = 1, kResponseString = 2, kResponseCancel = 3 };

    // The answer a typed entry gives: "^C" raises the cancel, "^J" and "^M"
    // are an empty answer, anything else is the entry.
    static std::string AnswerOf(const std::string& typed);
    // Backspace, count times: a quote or bracket removed is uncounted.
    static void EraseTyped(std::string& typed, unsigned count, bool& inQuotes, int& depth);

protected:
    // What a request replaces, put back when it ends (requests nest).
    struct Saved {
        std::string prompt;
        int mode;
        std::uint32_t options;
        platform::drawing::PointTracker* tracker;
        platform::drawing::StringTracker* stringTracker;
        bool drawables, hasBase;
        platform::drawing::Point3d base;
    };
    Saved SaveRequest() const;
    // A request begins in the mode, with no answer yet.
    void BeginRequest(int mode, std::uint32_t options);
    // What the body of a request answers, the replaced request put back
    // whatever comes of it (restore), a failure going on once it is.
    template <class Answer, class Body, class Restore> static Answer Restoring(Body body, Restore restore) {
        try {
            Answer answer = body();
            restore();
            return answer;
        } catch (...) {
            restore();
            throw;
        }
    }
    // The request's trackers leave the device and the replaced request
    // comes back, with no answer.
    void RestoreRequest(const Saved& saved, platform::drawing::GsDevice* device);

    // The point tracker follows the cursor from now (none: no rubber band);
    // its base point is the base of typed points.
    void AttachTracker(platform::drawing::PointTracker* tracker, platform::drawing::GsDevice* device);
    // The trackers of a request follow the cursor and the entry from now.
    void AttachTrackers(platform::drawing::PointTracker* tracker,
                        platform::drawing::StringTracker* stringTracker, platform::drawing::GsDevice* device);

    // The answers of a point and a text request once one came: a text at a
    // point request goes on as InputOther (typed points start from the
    // base), anything else but a point or a text is the cancel.
    platform::drawing::Point3d TakePointAnswer();
    std::string TakeStringAnswer() const;

    std::string m_strPrompt;
    int m_nInputMode = kModeIdle;
    int m_nResponse = kResponseNone;
    platform::drawing::Point3d m_responsePoint{0, 0, 0};
    std::string m_strResponse;
    std::uint32_t m_nInputOptions = 0;
    platform::drawing::PointTracker* m_pTracker = nullptr;
    platform::drawing::StringTracker* m_pStringTracker = nullptr;
    bool m_bTrackerDrawables = false;
    bool m_bHasBasePoint = false;
    platform::drawing::Point3d m_basePoint{0, 0, 0};
    platform::drawing::Point3d m_lastPoint{0, 0, 0};
    platform::drawing::Point3d m_typedBase{0, 0, 0}; // of the request that got text
    bool m_bCaptured = false;
};
