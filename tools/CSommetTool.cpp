#include "tools/CSommetTool.h"

#include "building/CReseau.h"
#include "building/sketch/XSketchVertex.h"
#include "building/sketch/XSommetReseau.h"
#include "document/CKestDoc.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "view/XCadView.h"

namespace {
constexpr unsigned kAskDelete = 54013;
}

CSommetTool::CSommetTool() : CDrawTool(kShape) {}

void CSommetTool::RegisterInstance() {
    if (!FindTool(kShape)) Register(std::make_unique<CSommetTool>());
}

void CSommetTool::SetCurrentSommet(XSommetReseau* vertex, int step) {
    m_pSommet = vertex;
    m_nStep = step;
    if (vertex) State().last[0] = vertex->m_x, State().last[1] = vertex->m_y;
}

XSommetReseau* CSommetTool::Target() const { return m_pSommet; }

void CSommetTool::OnTypedInput(const std::string& text, XCadView* view) {
    double p[3] = {State().tracking[0], State().tracking[1], State().tracking[2]};
    if (!ParseTypedPoint(text, p)) return;
    XDevicePoint q{0, 0};
    if (view) view->Transform().WorldToScreen(p, q);
    OnPoint(p, q, false);
}

void CSommetTool::OnPoint(const double p[3], XDevicePoint, bool) {
    if (m_nStep != 6 || !m_pSommet) return;
    XCadView* view = GetCurrentView();
    if (view) view->InvalidateEntity(m_pSommet);
    const double plane[2] = {p[0], p[1]};
    // A refused drop keeps the vertex current, where it was.
    if (!sketch::DropSommet(*m_pSommet, plane)) return;
    if (view) view->InvalidateEntity(m_pSommet);
    Suspend(false);
    m_pSommet = nullptr;
    m_nStep = 0;
}

void CSommetTool::OnCommand(int index, int) {
    XSommetReseau* v = Target();
    if (!v) return;
    XCadView* view = GetCurrentView();
    switch (index) {
    case kCmdConnu:
        sketch::ToggleSommetConnu(*v);
        break;
    case kCmdDelete:
        if (XShowMessage(kMbYesNo | kMbIconQuestion, GetString(kAskDelete)) != kIdYes) return;
        if (view) view->Deselect(nullptr, false);
        if (v->m_pReseau) v->m_pReseau->DeleteSommet(v);
        m_pSommet = nullptr;
        break;
    case kCmdCompute:
        if (view) view->Invalidate(false);
        if (v->m_pReseau) v->m_pReseau->Compute();
        break;
    default:
        return;
    }
    if (view) {
        view->Invalidate(false);
        view->UpdateWindow();
    }
}

void CSommetTool::OnCancel() {
    Suspend(false);
    if (m_pSommet)
        if (XCadView* view = GetCurrentView()) view->InvalidateEntity(m_pSommet);
    m_pSommet = nullptr;
    if (XCadView* view = GetCurrentView()) view->CommandLine().Clear();
    CDrawTool::OnCancel();
}
