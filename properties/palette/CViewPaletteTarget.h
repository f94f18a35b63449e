// What a palette click drives in a drawing view: its command line, its code
// choosers (preset on a theme and a class for the time of one chooser), the
// drawing tools and the document's views. The code tool, the view's
// selection and the detection code belong to other subsystems; they are
// reached through the hooks below, which those subsystems fill. An unfilled
// hook does nothing; a view that is no drawing view has no chooser (a
// chooser then answers "cancelled").
#pragma once

#include "properties/palette/CPaletteActions.h"

#include <functional>

class XCadView;
class CKestDoc;

class CViewPaletteTarget : public XPaletteTarget {
public:
    CViewPaletteTarget(XCadView* view, CKestDoc* document) : m_pView(view), m_pDocument(document) {}

    PaletteLinkState LinkState() const override;
    void SetInput(const std::string& text) override;
    bool ChooseCode(PaletteChooser chooser, const std::string* theme, const std::string* classe,
                    int displayKind) override;
    void SelectCodeTool(bool showRibbon) override;
    void StartCodeTool(const PaletteCodeToolStart& start) override;
    void ClearSelection() override;
    void CenterOnObservation(const CVisee& observation) override;
    void SelectCodedObject(XCode& object) override;
    void SetDetectionAlignmentCode(const std::string& code) override;
    void PageChanged(int page) override;
    // 6517 or 2268 posted to the drawing view, whose field work answers it,
    // with "Mesure" spoken and shown.
    void RequestMeasure(int command, bool speak) override;
    void ToolCommand(int shape, int id) override;

    // The code tool's side: gives the tool its code, object, colour, links
    // and step (ConfirmNewOpenObject and ChooseAlignementCode included).
    static std::function<void(XCadView*, const PaletteCodeToolStart&)> s_startCodeTool;
    // The view's selection: one object alone (with the selection tool), or none.
    static std::function<void(XCadView*, XCode*)> s_selectObject;
    // The field workflow's detection code.
    static std::function<void(const std::string&)> s_detectionCode;

private:
    XCadView* m_pView;
    CKestDoc* m_pDocument;
};
