// The click rules of the constraint tool, without a view: each point (a
// click, a typed point or a distance-meter reading) turns, by the current
// kind, into vertices and constraints of the network. What needs a window
// (the value and symbol dialogs, the prompt, the redraw, the tool that
// becomes current afterwards) is asked of a host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CReseau;
class XContrainte;
class XSommetReseau;

namespace sketch {

class XSketchHost {
public:
    virtual ~XSketchHost() = default;
    // The value dialog on the pending constraint; false when cancelled. It
    // may set the clicker's exit code by its direction buttons.
    virtual bool AskValue(XContrainte& constraint) { return true; }
    // The document's last distance-meter reading, and its clearing (distance
    // and key code 0).
    virtual double PeekReading() const { return 0; }
    virtual void ClearReading() {}
    // An intermediate point was made: the host may offer it a symbol.
    virtual void OfferSymbol(XContrainte& constraint) {}
    virtual void SetPrompt(const std::string& text) {}
    // A constraint joined the network (its area is to be redrawn).
    virtual void Added(XContrainte& constraint) {}
};

// What a point did.
enum class ClickResult {
    kGoesOn,    // the tool stays, a constraint is pending or none yet
    kFinished,  // a constraint is finished: the selection tool becomes current
    kRefused,   // an information box was shown, nothing changed
    kCancelled, // the value dialog was cancelled, nothing changed
};

class XSketchClicker {
public:
    XSketchClicker(CReseau& network, XSketchHost& host);
    ~XSketchClicker();
    XSketchClicker(const XSketchClicker&) = delete;
    XSketchClicker& operator=(const XSketchClicker&) = delete;

    // The current kind, with its first prompt; a pending constraint goes.
    void SetKind(std::uint32_t kind);
    std::uint32_t Kind() const { return m_kind; }
    // A point; fromClick says it came from the mouse (the pick tolerance
    // applies, and the reading and the value dialog are offered).
    ClickResult OnPoint(const double point[2], bool fromClick);
    // A distance-meter reading with the key pressed on the device.
    ClickResult OnReading(int key, double distance);
    // The end of an alignment: with three vertices or more it joins the head
    // of the network.
    ClickResult FinishAlignment();
    // Drops the pending constraint, leaves the attachment mode, kind 0.
    void Cancel();

    XContrainte* Pending() const { return m_pending.get(); }

    // The pick tolerance of a click, drawing units.
    double m_tolerance = 0.1;
    // The exit code of the value dialog (a direction code, 0 plain).
    int m_exitCode = 0;
    bool m_attachment = false;
    double m_last[2] = {0, 0};
    double m_cursor[2] = {0, 0};

private:
    ClickResult OnDistance(const double point[2], bool fromClick);
    ClickResult OnIntermediate(const double point[2], bool fromClick);
    ClickResult OnPerpendicular(const double point[2], bool fromClick);
    ClickResult OnAlignment(const double point[2], bool fromClick);
    ClickResult OnParallel(const double point[2], bool fromClick);
    ClickResult OnAngle(const double point[2], bool fromClick);
    ClickResult OnArc(const double point[2], bool fromClick);
    void StartPending(unsigned prompt);
    void SetLast(const double point[2]);
    // The reading, then the dialog; false when the dialog was cancelled.
    bool AskValue(bool fromClick, bool always);
    ClickResult Refuse(unsigned message);
    void Add(bool atHead = false);

    CReseau& m_network;
    XSketchHost& m_host;
    std::uint32_t m_kind = 0;
    std::unique_ptr<XContrainte> m_pending;
};

} // namespace sketch
