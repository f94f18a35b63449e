// The drawing view's code choosers: the code tool made current, then a
// picker; the code chosen is the tool's next one.
#include "view/CCadView.h"

#include "document/XDocCodedEdits.h"
#include "document/XDocFacets.h"
#include "view/CDrawTool.h"
#include "view/XCodeToolText.h"

namespace {

// The pickers' kinds: point codes and alignments for the code picker,
// point (-1) and oriented (1) symbols for the symbol picker.
constexpr int kPointCodes = 0, kLineCodes = 2, kPointSymbols = -1, kOrientedSymbols = 1;

} // namespace

bool CCadView::ChooseCodeForTool(XCodeToolVariant variant) {
    switch (variant) {
    case XCodeToolVariant::kPoint:
        return ChooseCode(false, kPointCodes, false);
    case XCodeToolVariant::kPonctuel:
        return ChooseCode(true, kPointSymbols, false);
    case XCodeToolVariant::kOriente:
        return ChooseCode(true, kOrientedSymbols, true);
    case XCodeToolVariant::kLigne:
        return ChooseCode(false, kLineCodes, true);
    }
    return false;
}

bool CCadView::ChoosePointCode() {
    return ChooseCodeForTool(XCodeToolVariant::kPoint);
}

bool CCadView::ChooseSymbolCode() {
    return ChooseCodeForTool(XCodeToolVariant::kPonctuel);
}

bool CCadView::ChooseOrientedSymbolCode() {
    return ChooseCodeForTool(XCodeToolVariant::kOriente);
}

bool CCadView::ChooseLineCode() {
    return ChooseCodeForTool(XCodeToolVariant::kLigne);
}

bool CCadView::ChooseCode(bool symbols, int kind, bool confirmNewObject) {
    auto* tool = dynamic_cast<XCodeToolText*>(CDrawTool::SelectTool(CDrawTool::kCode));
    std::string name;
    if (tool && m_runCodePicker && m_runCodePicker(symbols, kind, name)) {
        tool->SetCodeText(name);
        // Drawing goes on with an object of that code already open unless
        // the user asks for a new one.
        if (confirmNewObject && m_pDocument)
            CodedEditsOf(m_pDocument)->ConfirmNewOpenObject(tool->CodeText(), tool->ObjectName());
        return true;
    }
    CDrawTool::SelectTool(CDrawTool::kSelection);
    return false;
}
