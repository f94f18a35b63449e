#include "view/CDrawTool.h"

#include "view/XCadView.h"

#include <algorithm>

namespace {
std::vector<std::unique_ptr<CDrawTool>>& Tools() {
    static std::vector<std::unique_ptr<CDrawTool>> tools;
    return tools;
}
} // namespace

std::int16_t CDrawTool::c_nCurrent = CDrawTool::kSelection;
XCadView* CDrawTool::c_pView = nullptr;

void CDrawTool::OnKeyDown(XCadView* view, unsigned key, unsigned repeat, unsigned flags) {
    // Keys a tool does not use go to the view.
    if (view) view->OnToolKey(key, repeat, flags);
}

void CDrawTool::Register(std::unique_ptr<CDrawTool> tool) {
    auto& tools = Tools();
    const int shape = tool->GetShape();
    tools.erase(
        std::remove_if(tools.begin(), tools.end(), [&](const auto& t) { return t->GetShape() == shape; }),
        tools.end());
    tools.push_back(std::move(tool));
}

CDrawTool* CDrawTool::FindTool(int shape) {
    for (const auto& t : Tools())
        if (t->GetShape() == shape) return t.get();
    return nullptr;
}

void CDrawTool::ClearRegistry() {
    Tools().clear();
    c_pView = nullptr;
    c_nCurrent = kSelection;
}

void CDrawTool::SuspendCurrentTool() {
    if (CDrawTool* t = Current()) t->Suspend();
}

void CDrawTool::DeactivateCurrentTool() {
    if (CDrawTool* t = Current()) t->Deactivate();
}
