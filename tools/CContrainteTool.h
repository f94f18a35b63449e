// The constraint tool (id 11): the floor plan is sketched by clicks, typed
// lengths and distance-meter readings, each turned by the current kind into
// constraints of the document's current network. The rules themselves live
// in the building survey's sketch; the tool brings them the view's points.
#pragma once

#include "building/sketch/XSketchClicks.h"
#include "tools/XContrainteTracking.h"
#include "tools/XRibbonContext.h"
#include "view/CDrawTool.h"

#include <functional>
#include <memory>

class CReseau;
class XPopupMenu;
class XSymboleAssocie;

class CContrainteTool : public CDrawTool, public sketch::XSketchHost {
public:
    static constexpr int kShape = 11;
    // The commands that reach the tool from its menu and its ribbon.
    static constexpr int kCmdValue = 100, kCmdToDistance = 101, kCmdToLink = 102, kCmdDelete = 103,
                         kCmdCompute = 104, kCmdUndoCompute = 105, kCmdToggleFixed = 106, kCmdLastKind = 114,
                         kCmdQuit = 115, kCmdRectangle = 116, kCmdMove = 117, kCmdEditSymbol = 118,
                         kCmdAddSymbol = 119, kCmdEndAlignment = 120, kCmdStyleToAll = 121;

    CContrainteTool();
    ~CContrainteTool() override;
    static void RegisterInstance();

    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void OnDistoKey(int key, double distance) override;
    void OnCommand(int index, int extra) override;
    void OnCancel() override;
    void OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) override;
    void SetTrackingPoint(const double world[3], bool snapped) override;
    void DrawTracking() override;
    void PaintTracking(QPainter& painter, XCadView& view) override;
    void SetOption(int option) override;
    bool AnswersIndex(int index) const override;
    // The menu of the right button, on the current constraint only.
    void OnRButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    void BuildContextMenu(XPopupMenu& menu, XContrainte& target);
    // What the commands act on: the pending constraint while placing, the
    // one the selection tool handed over, or idle the only selected one.
    XContrainte* Target() const;

    // The ribbon context of the tool's state; the main window shows it.
    bool BuildRibbonContext(XRibbonContext& out);
    void ShowRibbonContext() override;
    static std::function<void(const XRibbonContext&)> s_showRibbonContext;

    // The value dialog on a pending constraint, installed by the program:
    // false when cancelled; the direction code its buttons chose goes to
    // exitCode. Without it the drawn value is kept.
    static std::function<bool(XContrainte& constraint, int& exitCode)> s_askValue;
    // The symbol dialog on a symbol offered to an intermediate point: false
    // when cancelled. Without it no symbol is offered.
    static std::function<bool(XSymboleAssocie& symbol)> s_editSymbol;

    // 121: after a question, the settings' dimension style to every
    // dimension of the document, each mirrored again.
    void ApplyStyleToAllDimensions();
    // The ribbon's style choice for the tool's own object (pending or
    // handed over) when it is a dimension; false otherwise.
    bool ApplyDimensionStyle(const std::string& style);

    // The attachment mode of "Contrainte rattachement".
    void SetAttachment(bool on);
    bool IsAttachment() const { return m_attachment; }
    sketch::XSketchClicker* Clicker() const { return m_clicker.get(); }
    // What is shown over the current view now; empty when nothing is.
    XContrainteTracking Tracking() const;

private:
    bool AskValue(XContrainte& constraint) override;
    void SetPrompt(const std::string& text) override;
    void Added(XContrainte& constraint) override;
    void OfferSymbol(XContrainte& constraint) override;
    // The document's last distance-meter reading, proposed once.
    double PeekReading() const override;
    void ClearReading() override;
    // The clicker of the current network, made again when it changed.
    sketch::XSketchClicker* ClickerFor(CReseau* network);
    void Finish(sketch::ClickResult result);
    bool IsPending(const XContrainte* constraint) const;
    // A new symbol in the symbol dialog, kept on OK.
    bool AttachNewSymbol(XContrainte& target);
    // The commands 100 to 106 and 117 to 119; false for the others.
    bool RunTargetCommand(int index);
    // 107 to 114: the view's own commands.
    void RunViewCommand(int index);
    // Step 6: the selection tool hands over the grip of an angle or a
    // parallel being dragged (m_pEntity, m_nVertex); a move shows where it
    // would go, the click drops it.
    void TrackGrip(XDevicePoint p);
    void DropGrip(const double p[3]);
    // Repaints the box of what is shown, without redrawing the drawing.
    void InvalidateTracking() const;

    std::unique_ptr<sketch::XSketchClicker> m_clicker;
    CReseau* m_pNetwork = nullptr;
    int m_kind = 0;
    // The calls of ShowRibbonContext, 1 and 2 in turn.
    int m_nRibbonCalls = 0;
    bool m_attachment = false;
};
