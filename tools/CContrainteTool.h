// The constraint tool (id 11): the floor plan is sketched by clicks, typed
// lengths and distance-meter readings, each turned by the current kind into
// constraints of the document's current network. The rules themselves live
// in the building survey's sketch; the tool brings them the view's points.
#pragma once

#include "building/sketch/XSketchClicks.h"
#include "tools/XContrainteTracking.h"
#include "view/CDrawTool.h"

#include <functional>
#include <memory>

class CReseau;
class XSymboleAssocie;

class CContrainteTool : public CDrawTool, public sketch::XSketchHost {
public:
    static constexpr int kShape = 11;
    // The commands that reach the tool from its menu and its ribbon.
    static constexpr int kCmdQuit = 115, kCmdRectangle = 116, kCmdEndAlignment = 120;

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
    bool AnswersIndex(int index) const override {
        return index == kCmdQuit || index == kCmdRectangle || index == kCmdEndAlignment;
    }

    // The value dialog on a pending constraint, installed by the program:
    // false when cancelled; the direction code its buttons chose goes to
    // exitCode. Without it the drawn value is kept.
    static std::function<bool(XContrainte& constraint, int& exitCode)> s_askValue;
    // The symbol dialog on a symbol offered to an intermediate point: false
    // when cancelled. Without it no symbol is offered.
    static std::function<bool(XSymboleAssocie& symbol)> s_editSymbol;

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
    // The clicker of the current network, made again when it changed.
    sketch::XSketchClicker* ClickerFor(CReseau* network);
    void Finish(sketch::ClickResult result);
    // Repaints the box of what is shown, without redrawing the drawing.
    void InvalidateTracking() const;

    std::unique_ptr<sketch::XSketchClicker> m_clicker;
    CReseau* m_pNetwork = nullptr;
    int m_kind = 0;
    bool m_attachment = false;
};
