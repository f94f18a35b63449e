// The console of the drawing commands: how a running command asks the user
// for a point or a text, and how the answer comes back.
//
// A request either returns its value or ends with one of the typed input
// exceptions: InputCancel (Escape, the view or the application going away),
// InputOther (text typed where a point was asked), InputKeyword (an answer
// that names one of the prompt's keywords) and InputEmpty (Return on an empty
// line, when the request asks for it). The console (the drawing view) waits
// for the answer in a local event loop, InputLoop.
#pragma once

#include "platform/drawing/Geometry.h"
#include "platform/drawing/TypedPoint.h"
#include "platform/system/CommandCancel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::drawing {

class GsDevice;

// Option bits of a request.
inline constexpr std::uint32_t kInputNoLimitsCheck = 0x1;
inline constexpr std::uint32_t kInputNoUcs = 0x2;
inline constexpr std::uint32_t kInputBeginDrag = 0x10;
inline constexpr std::uint32_t kInputNoSnap = 0x40;
// Free text that names no keyword reaches the command (InputOther).
inline constexpr std::uint32_t kInputThrowOther = 0x40000000;
// An empty answer reaches the command (InputEmpty).
inline constexpr std::uint32_t kInputReturnEmpty = 0x80000000;

using InputCancel = platform::CommandCancel;

class InputOther : public std::runtime_error {
public:
    explicit InputOther(std::string text) : std::runtime_error("other input"), m_text(std::move(text)) {}
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

class InputKeyword : public std::runtime_error {
public:
    InputKeyword(int index, std::string keyword)
        : std::runtime_error("keyword"), m_index(index), m_keyword(std::move(keyword)) {}
    int Index() const { return m_index; }
    const std::string& Keyword() const { return m_keyword; }

private:
    int m_index;
    std::string m_keyword;
};

class InputEmpty : public std::runtime_error {
public:
    InputEmpty() : std::runtime_error("empty input") {}
};

// Rubber graphics that follow the cursor during a point request.
class PointTracker {
public:
    virtual ~PointTracker() = default;
    virtual void SetValue(const Point3d& point) = 0;
    // Adds its graphics to the device; false when it has none.
    virtual bool AddDrawables(GsDevice& device) { return false; }
    virtual void RemoveDrawables(GsDevice& device) {}
    // The point the rubber line starts from, when there is one.
    virtual bool BasePoint(Point3d& point) const { return false; }
};

// Follows the text typed during a string request.
class StringTracker {
public:
    virtual ~StringTracker() = default;
    virtual void SetValue(const std::string& text) = 0;
    virtual bool AddDrawables(GsDevice& device) { return false; }
    virtual void RemoveDrawables(GsDevice& device) {}
};

// The console itself. A point request ends with InputOther for any text
// typed; keywords are matched above it (RequestPoint).
class UserIO {
public:
    virtual ~UserIO() = default;
    virtual Point3d GetPoint(const std::string& prompt, std::uint32_t options, PointTracker* tracker) = 0;
    virtual std::string GetString(const std::string& prompt, std::uint32_t options,
                                  StringTracker* tracker) = 0;
    virtual void PutString(const std::string& text) = 0;
    // What a point typed at the last point request is read from; false when
    // this console reads none (text then stays text).
    virtual bool GetTypedPointContext(TypedPointContext& context) { return false; }
    // A typed point answered a request, as a click would have.
    virtual void TypedPointTaken(const Point3d& point) {}
};

// The index of the keyword an answer names, or -1. Keywords are
// blank-separated; an answer names one when it begins it, ignoring case, and
// is at least as long as the keyword's leading capitals ("f" names
// "Fenêtre", "et" names "ETendu" but "e" names "Echelle").
int MatchKeyword(const std::string& keywords, const std::string& answer);
// The keyword of that index, or empty.
std::string KeywordAt(const std::string& keywords, int index);

// A point asked with keywords: the console's text answer becomes
// InputKeyword when it names one, InputEmpty when empty and the options
// have kInputReturnEmpty, the point it gives when the console reads typed
// points and it is one, and stays InputOther otherwise. Coordinates that
// cannot be read are told and asked again, unless the options have
// kInputThrowOther.
Point3d RequestPoint(UserIO& io, const std::string& prompt, std::uint32_t options,
                     const std::string& keywords, PointTracker* tracker = nullptr);
// A text asked with keywords, with the same rules (a text naming no keyword
// is the value).
std::string RequestString(UserIO& io, const std::string& prompt, std::uint32_t options,
                          const std::string& keywords);

// The answer of a request as one value, for callers that prefer it to the
// exceptions; InputCancel still ends the command.
struct InputAnswer {
    enum Kind { Text, Point, Keyword, Empty };
    Kind kind = Empty;
    std::string text;
    int keyword = -1; // index in the prompt's keyword list
    Point3d point{0, 0, 0};
};
InputAnswer AskPoint(UserIO& io, const std::string& prompt, std::uint32_t options,
                     const std::string& keywords, PointTracker* tracker = nullptr);

// Answers taken from the words of a command text before the console is
// asked: "zoom 2x " runs ZOOM with "2x" as its first answer.
class MacroInput : public UserIO {
public:
    // The words after the first; io answers once they run out.
    MacroInput(const std::string& commandText, UserIO* io);
    bool HasInput() const { return !m_words.empty(); }
    // The next word, left unread; empty when none.
    std::string PeekWord() const { return m_words.empty() ? std::string() : m_words.front(); }
    Point3d GetPoint(const std::string& prompt, std::uint32_t options, PointTracker* tracker) override;
    std::string GetString(const std::string& prompt, std::uint32_t options, StringTracker* tracker) override;
    void PutString(const std::string& text) override;
    bool GetTypedPointContext(TypedPointContext& context) override;
    void TypedPointTaken(const Point3d& point) override;
    // The command name of a text (its first word).
    static std::string CommandName(const std::string& commandText);

private:
    std::vector<std::string> m_words;
    UserIO* m_pIO;
};

// The local event loop of a request.
class InputLoop {
public:
    // One turn of the application's events; false when the application closes.
    using Pump = std::function<bool()>;
    // Process-wide; the default pumps Qt's events, waiting for one.
    static void SetPump(Pump pump);
    static Pump GetPump();
    // Runs turns until answered() is true. Throws InputCancel when the
    // application closes or when alive turns false (the console went away):
    // then the caller must not touch the console again.
    static void Wait(const std::shared_ptr<const bool>& alive, const std::function<bool()>& answered);
    // The application is closing: every waiting request ends by cancel.
    static void RequestClose();
    static bool IsClosing();
    static void ResetClosing();
};

} // namespace platform::drawing
