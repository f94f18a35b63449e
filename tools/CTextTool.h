// The text tool (shape id 1, the kind of XText): a click gives the base point
// of a new single-line text, whose text, style and paper size are typed in
// the text entry dialog; the text then takes the drawing's general angle, or
// waits for an orientation point or a typed angle. For a text of the drawing
// (handed over by the selection tool) it moves the text or turns it by its
// grips, turns it on command, edits it and adds it to a cadastral
// modification document.
//
// A new text is filed on the current layer as soon as the dialog is
// accepted; while it waits for its orientation (step 5) Escape takes it out
// of the drawing again.
#pragma once

#include "tools/CContextTool.h"

#include <cstdint>
#include <functional>
#include <string>

class CKestDoc;
class XText;

class CTextTool : public CContextTool {
public:
    static constexpr int kShape = 1;
    enum Command { kCmdQuit = 100, kCmdRotate = 101, kCmdDmpc = 102, kCmdEdit = 103 };
    // The grip that turns the text; any other moves it.
    static constexpr int kRotationGrip = 2;

    CTextTool();
    static void RegisterInstance();

    void BuildContextMenu(XPopupMenu& menu) const override;
    void OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override;
    bool BuildRibbonContext(XRibbonContext& out) const override;
    void OnActivate() override;
    void OnCancel() override;
    bool IsBusy() const override { return m_pEntity != nullptr; }
    void SetTrackingPoint(const double world[3], bool snapped) override;
    void PaintTracking(QPainter& painter, XCadView& view) override;

    // The height of a text of that paper size (mm) at 1:denominator.
    static double PaperHeight(double denominator, double size) { return denominator * size / 1000.0; }

    // The style and paper size the text entry dialog remembers for the
    // program (its settings, read and stored by the dialog).
    static std::string s_strStyle;
    static double s_dSize;

    // Set by the dialogs: the text entry dialog on the text and the angle
    // flag (1 for a new text, -1 for an edit), true on OK; the choice of a
    // cadastral modification document, its index or -1.
    static std::function<bool(CKestDoc& doc, std::string& text, std::int32_t& angleFlag)> s_enterText;
    static std::function<int(CKestDoc& doc)> s_chooseDmpc;
    static std::function<void(const XRibbonContext&)> s_showRibbonContext;

protected:
    const RibbonHook& Ribbon() const override { return s_showRibbonContext; }

private:
    XText* Text() const;
    XText* SelectedText() const;
    // A new text at the point from the dialog; false when none was made.
    void PlaceText(CKestDoc& doc, const double p[3], XDevicePoint q, bool fromClick);
    // The edited text turned towards the point and the tool ended.
    void FinishOrientation(const double p[3], XDevicePoint q, bool fromClick);
    void StartRotation();
    void AddToDmpc();
    void EditText();
    // The edited text's style and paper size as the dialog left them.
    void ApplyRememberedStyle(XText& text, const std::string& value) const;
    void Redraw(const XText* text) const;
    bool RubberEnds(double a[3], double b[3]) const;
    void InvalidateRubber() const;
};
