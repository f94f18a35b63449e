// The base of the drawing tools and their registry: the view hands the
// current tool its mouse and keys; the tool with the current id is the
// current tool, and the current view is the view activated last.
//
// Every tool shares one state record for the program (ToolState): the
// option of the current tool, the last, second, start and tracking points,
// and the tool suspended by SelectTool with what EndTool gives back to it.
#pragma once

#include "view/XPromptOptions.h"

#include "entities/XDeviceContext.h"
#include "view/XSnapPoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CKestDoc;
class CVisee;
class QPainter;
class XCadView;
class XEntity;

class CDrawTool {
public:
    // Shape ids the views know by number.
    static constexpr int kPoly = 4;
    static constexpr int kCode = 15;
    static constexpr int kSelection = 100;
    static constexpr int kZoom = 101;
    static constexpr int kLocal = 102;
    static constexpr int kCommand = 105;
    // The view's answer to it refreshes its floating buttons.
    static constexpr int kCmdRefreshButtons = 34179;
    static constexpr std::size_t kMaxFrameText = 1023;

    // The record every tool shares (one for the program, not per view).
    struct ToolState {
        int option = 0;
        double last[3] = {0, 0, 0};
        double second[3] = {0, 0, 0};
        double start[3] = {0, 0, 0};
        double tracking[3] = {0, 0, 0};
        int suspendedId = -1;
        struct {
            int option = 0;
            double last[3] = {0, 0, 0};
            double second[3] = {0, 0, 0};
            int trackingShape = 0;
            bool busy = false;
        } suspended;
        bool markerShown = false;
    };

    explicit CDrawTool(int shape) : m_nShape(shape) {}
    virtual ~CDrawTool() = default;
    int GetShape() const { return m_nShape; }

    // The clicked point (GetClickedPoint), then OnPoint.
    virtual void OnLButtonDown(XCadView* view, unsigned flags, XDevicePoint p);
    virtual void OnLButtonUp(XCadView* view, unsigned flags, XDevicePoint p) {}
    virtual void OnLButtonDblClk(XCadView* view, unsigned flags, XDevicePoint p) {}
    virtual void OnRButtonDown(XCadView* view, unsigned flags, XDevicePoint p) {}
    virtual void OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) {}
    // A left press at the world point on the lone selected entity, asked of
    // the tool of its kind by the drawing viewers: true when the press starts
    // a grip drag of the tool's own, which the viewer then leaves alone until
    // the release; EndGripDrag at that release, false when none was running.
    virtual bool BeginGripDrag(XCadView* view, XEntity* entity, const double point[3]) { return false; }
    virtual bool EndGripDrag(XCadView* view, XEntity* entity) { return false; }
    // The viewers select on their own at the release: they tell the tool of
    // the press (so that a drag from an entity pans) and ask it whether the
    // release ended a pan, which then is not a click. The base takes none.
    virtual void OnViewerPress(XCadView* view, unsigned flags, XDevicePoint p) {}
    virtual bool TakeViewerRelease(XCadView* view, unsigned flags, XDevicePoint p) { return false; }
    // Escape cancels, the arrows pan, other keys go to the view.
    virtual void OnKeyDown(XCadView* view, unsigned key, unsigned repeat, unsigned flags);
    virtual void OnKeyUp(XCadView* view, unsigned key, unsigned repeat, unsigned flags) {
    } // Default: no tool acts on a release
    // Enter hands the command line's typed text to OnTypedInput; the other
    // characters are typed into it.
    virtual void OnChar(XCadView* view, unsigned ch, unsigned repeat, unsigned flags);
    // The text of the command line when Enter completes it: the base clears
    // the line.
    virtual void OnTypedInput(const std::string& text, XCadView* view);
    // What the views hand a tool when Enter completes its command line: an
    // option of the tool's prompt picked by its letters runs, a text that
    // could mean several is refused with a message and the prompt stays;
    // any other text goes to OnTypedInput.
    void TakeTypedText(const std::string& text, XCadView* view);
    // The options of the tool's prompt as it stands (none by default) and
    // what picking one does.
    virtual std::vector<XPromptOption> PromptOptions() const { return {}; }
    virtual void RunPromptOption(int id) { OnCommand(id, 0); }
    // A point given by a click or typed: the base consumes the one-shot
    // snap mode and shows the tool's ribbon context.
    virtual void OnPoint(const double p[3], XDevicePoint q, bool fromClick);
    // A button of the tool's ribbon category (its index, 100 for 32957).
    virtual void OnCommand(int index, int extra) {}
    // The buttons of the tools' ribbon categories send kRibbonCommandBase
    // plus the index: whether the tool answers the index (the others show
    // greyed).
    static constexpr int kRibbonCommandBase = 32857;
    virtual bool AnswersIndex(int index) const { return false; }
    // The command of index run: false when the tool does nothing with it
    // after all (its switch has no case for it). The base runs OnCommand.
    virtual bool HandleCommand(int index, int extra) {
        OnCommand(index, extra);
        return true;
    }
    // An index the tool declined is answered no more: its buttons and menu
    // entries grey.
    void DeclineIndex(int index);
    bool HasDeclined(int index) const;
    // Hides every ribbon context; the tools show their own instead.
    virtual void ShowRibbonContext();
    // Resets the tool when it becomes current.
    virtual void OnActivate();
    // Ends the operation in progress.
    virtual void OnCancel();
    // A key of the distance meter with the last distance it read (m).
    virtual void OnDistoKey(int key, double distance) {}
    // Stores the option in the shared record.
    virtual void SetOption(int option) { State().option = option; }
    // Shows (true) or hides (false) the tracking of a busy tool.
    virtual void Suspend(bool active);
    virtual void DrawTracking() {}
    // What the tool shows over the view's picture (a window, a rubber line),
    // painted by the view at the end of each paint.
    virtual void PaintTracking(QPainter& painter, XCadView& view) {}
    // The world point under the cursor after snapping (CDrawToolSnap.cpp);
    // collect gathers every candidate and chooses among them (clicks do),
    // else the best one wins. False when nothing snapped: out then holds the
    // cursor's world point, or what it held when the search did not run.
    virtual bool SnapPoint(double out[3], XDevicePoint p, bool collect);
    XSnapPoint m_snapMarker;
    // The user's choice among several snap candidates, given by the view
    // that asks it (the drawing view's own choice unless replaced).
    using SnapChoice =
        std::function<bool(XCadView* view, const std::vector<XSnapPoint>& candidates, double out[3])>;
    static SnapChoice s_pickSnapCandidate;
    // The search walks the current document's entity index: an edit that
    // neither marks the document modified nor sends a hint has it built
    // again.
    static void InvalidateSnapIndex();

    // Point input (CDrawToolInput.cpp). The click constrained by ortho,
    // snapped, confirmed or refused by the document's snap rules; p moves
    // onto the point taken. False: the click is refused.
    bool GetClickedPoint(double out[3], XDevicePoint& p, bool collect, bool warn);
    // A typed point: "d" along the cursor's direction from the last point,
    // "x,y", "x,y,z", "@dx,dy[,dz]", "@r<a" (a in the site's angle unit) or
    // the name of a point of the field book. Writes z only when the text
    // gives one (or for a zero-length direction); false for any other text.
    bool ParseTypedPoint(const std::string& text, double out[3]);
    // Tells why ParseTypedPoint refused the text and leaves the prompt
    // waiting for another one; false for an empty text (nothing to tell).
    bool RefuseTypedPoint(const std::string& text, XCadView* view);
    // A typed point handed to OnPoint as a click at its place on the screen;
    // any other text is left on the command line.
    void OnTypedPoint(const std::string& text, XCadView* view);
    // Files an observation at the point (known, or measured from the
    // nearest station) and returns it; none without a document.
    CVisee* MakeSightFromPoint(const double p[3]);
    // The survey document of the current view; none.
    static CKestDoc* GetCurrentDocument();
    virtual void SetTrackingPoint(const double world[3], bool snapped) {}
    // The program's own snap targets about a world point: the point is taken
    // to the current view's screen and searched there with the flag. True
    // when a target was found: out holds it and m_nLastSnapKind its kind
    // (the drawing's snap kinds, 1 to 10).
    virtual bool SnapWorldPoint(double out[3], const double in[3], bool flag);
    std::int32_t m_nLastSnapKind = 0;
    // The search of the survey objects at a screen position, given by the
    // view that has one; without it nothing is found.
    using SurveySnap =
        std::function<bool(XCadView* view, XDevicePoint p, bool flag, double out[3], std::int32_t& kind)>;
    static SurveySnap s_surveySnap;

    virtual bool IsBusy() const { return m_bBusy; }
    void SetBusy(bool busy) { m_bBusy = busy; }
    int GetStep() const { return m_nStep; }
    virtual void SetStep(int step) { m_nStep = step; }
    int GetCurrentVertex() const { return m_nVertex; }
    bool IsActive() const { return m_bActive; }
    // False for a last point at x = y = 0, whatever its z.
    static bool HasLastPoint();

    int m_nTrackingShape = 0;
    XEntity* m_pEntity = nullptr; // the entity being edited, not owned
    int m_nVertex = 0;

    // The registry (tools live for the process, registered once each).
    static void Register(std::unique_ptr<CDrawTool> tool);
    static CDrawTool* FindTool(int shape);
    static void ClearRegistry();
    static int GetCurrentId() { return c_nCurrent; }
    static void SetCurrentId(int shape) { c_nCurrent = static_cast<std::int16_t>(shape); }
    static CDrawTool* Current() { return FindTool(c_nCurrent); }
    static XCadView* GetCurrentView() { return c_pView; }
    static void SetCurrentView(XCadView* view) { c_pView = view; }
    // The distance meter's keys go to the current tool from then on.
    static void ReceiveDistoKeys();
    static void SuspendCurrentTool();
    static void DeactivateCurrentTool();
    static ToolState& State();

    // Makes the tool of the id current; null (nothing changed) when no tool
    // has it. The selection tool selected while current is returned as it is.
    static CDrawTool* SelectTool(int id, int option = 0, bool suspendCurrent = false, bool showRibbon = true);
    // Gives control back to the suspended tool, else to the selection tool,
    // and always tells the current view to refresh its floating buttons.
    static void EndTool();
    // printf-style text of the main window, cut at kMaxFrameText characters.
    static void SetFrameText(const char* format, ...);

    // Set by the main frame: hiding the ribbon's context categories, the
    // main window's text, and the code-entry flag the code tool clears.
    static std::function<void()> s_hideContextCategories;
    static std::function<void(const std::string&)> s_frameText;
    static std::function<void()> s_clearCodeEntry;

protected:
    // The entity the tool places (its own, not filed yet) follows the
    // cursor from the point, by its first vertex; the tool is busy with it.
    void BeginPlacing(XEntity* entity, const double p[3]);

    bool m_bActive = false;
    bool m_bBusy = false;
    int m_nStep = 0;

private:
    int m_nShape;
    std::set<int> m_declined;
    static std::int16_t c_nCurrent;
    static XCadView* c_pView;
};
