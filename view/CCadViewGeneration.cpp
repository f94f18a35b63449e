// The drawing generated from the codes, and the review bar the surveyor
// then walks the observations with: "Aller jusqu'à >>", "&Ok", a step
// taken back, Cancel and the open-code list that centres the view.
#include "view/CCadView.h"

#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "document/CKestDoc.h"
#include "document/InterpretViseeList.h"
#include "document/XAppServices.h"
#include "fieldbook/CVisee.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "settings/XMessageHook.h"
#include "view/CDrawTool.h"

#include <algorithm>

namespace {

const XCommandTable kGenerationCommands(CCadView::kCommandScope, XCommandTable::kView,
                                        {CCadView::kCmdGenerateDrawing});

constexpr unsigned kInformation = 64;
// The generation bits the bar's options stand for, as the document hands
// them over: numbers, altitudes, codes ignored, comments.
constexpr std::int32_t kOptionNumbers = 0x8, kOptionAltitudes = 0x10, kOptionIgnore = 0x2,
                       kOptionComments = 0x2000;

} // namespace

bool CCadView::OnGenerationCommand(int command) {
    switch (kGenerationCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    GenerateDrawing();
    return true;
}

void CCadView::GenerateDrawing() {
    m_lstGeneration.clear();
    m_nGenerationPos = 0;
    m_pCurrentVisee = nullptr;
    m_generationKeep.reset();
    if (!m_pDocument) return;
    CKestDoc& doc = *m_pDocument;

    auto list = std::make_shared<CKestDoc::XPointList>();
    bool assisted = false;
    if (!doc.GenerateDessinFromCodes(*list, assisted, nullptr)) {
        if (XAppServices* app = GetAppServices()) app->Beep();
        CKestDoc::DeleteUnattachedEntities(*list);
        return;
    }
    // Without the assistant the document interpreted the whole list itself:
    // nothing is left to review.
    const std::size_t count = assisted ? list->points.size() : 0;
    if (count == 0) {
        CKestDoc::DeleteUnattachedEntities(*list);
        Invalidate(true);
        UpdateWindow();
        return;
    }
    int* o = m_nGenerationOptions;
    doc.GetGenererDessinFlags(o[0], o[1], o[2], o[3]);

    // A bar already open goes; the new one is made in its place, whether
    // the view was reviewing already or not.
    m_stepBar.SetButton(XGenerationBar::kGoTo, [this] { GoToObservation(m_stepBar.TypedName()); });
    m_stepBar.SetButton(XGenerationBar::kCancel, [this] { CloseDialogBar(); });
    m_stepBar.SetButton(XGenerationBar::kNext, [this] { StepObservation(1); });
    m_stepBar.SetButton(XGenerationBar::kStepQuiet, [this] { StepToEnd(); });
    m_stepBar.SetButton(XGenerationBar::kOk, [this] { FinishGeneration(); });
    m_stepBar.SetButton(XGenerationBar::kStepBack, [this] { TakeStepBack(); });
    m_stepBar.onSelect = [this](int row) { CentreOnOpenCodeRow(row); };
    // The buttons are known before the bar opens, so none shows greyed.
    if (m_nDrawingState != 2)
        SetDrawingState(2);
    else
        DockStepBar();
    if (!m_stepBar.IsOpen()) {
        CloseDialogBar();
        return;
    }
    CDrawTool::SelectTool(CDrawTool::kSelection, 0);

    m_lstGeneration = list->points;
    m_generationKeep = std::move(list);
    m_nGenerationPos = 0;
    FillOpenCodeList();
}

void CCadView::GoToObservation(const std::string& pointName) {
    // The position is the next entry to visit; it is met when it lies at or
    // before the named entry.
    std::size_t found = m_lstGeneration.size();
    bool metPosition = false;
    for (std::size_t i = 0; i < m_lstGeneration.size(); ++i) {
        if (i == m_nGenerationPos) metPosition = true;
        const CVisee* visee = m_lstGeneration[i];
        if (visee && visee->m_strPoint == pointName) {
            found = i;
            break;
        }
    }
    if (found == m_lstGeneration.size()) {
        const std::string text = FillMessage(::GetString(kStrGoToUnknown), {pointName});
        if (m_pDocument)
            m_pDocument->ShowMessage(text, kInformation);
        else if (XAppServices* app = GetAppServices())
            app->ShowMessage(text, kInformation);
        return;
    }
    if (!metPosition) {
        // Behind the position: what the review interpreted is taken back.
        const auto& created = CCodeVertex::GetCreatedVertices();
        if (m_pReviewStart) {
            XCode::UndoLastVertices(m_pReviewStart, false);
        } else {
            if (created.empty()) return;
            XCode::UndoLastVertices(created.front(), true);
        }
        m_nGenerationPos = 0;
    }
    while (m_nGenerationPos < found)
        if (!StepObservation(false)) return;
    if (m_nGenerationPos == found) StepObservation(true);
    Invalidate(true);
}

void CCadView::CloseDialogBar() {
    m_stepBar.Close();
    if (m_recalcFrameLayout) m_recalcFrameLayout();
    // Nothing steps once the bar is gone: the list would only dangle.
    m_lstGeneration.clear();
    m_nGenerationPos = 0;
    m_generationKeep.reset();
    SetDrawingState(0);
}

void CCadView::CentreOnOpenCodeRow(int row) {
    if (row < 0 || !m_pDocument) return;
    // The list shows the newest open code first.
    const std::size_t n = m_pDocument->GetOpenCodeCount();
    if (static_cast<std::size_t>(row) >= n) return;
    const CCode* code = m_pDocument->GetOpenCodeAt(n - 1 - static_cast<std::size_t>(row));
    if (!code || !code->m_pCode || !code->m_pLastVisee) return;
    const CVisee& visee = *code->m_pLastVisee;
    const double world[3] = {visee.m_dXpt, visee.m_dYpt, visee.m_dZpt};
    XDevicePoint p{0, 0};
    m_transform.WorldToScreen(world, p);
    ZoomAtDevicePoint(p, 1.0);
}

void CCadView::FinishGeneration() {
    if (m_stepBar.EnterDown() && !m_lstGeneration.empty()) {
        StepObservation(1);
        return;
    }
    if (m_pDocument) {
        CKestDoc& doc = *m_pDocument;
        // The run goes on as the review stepped, the texts left to later
        // passes still left out; the options the bar took when it opened
        // come back afterwards.
        const int* o = m_nGenerationOptions;
        // Only what the review has not stepped: the rest of the document's
        // own interpretation would draw the reviewed objects again.
        const std::size_t from = std::min(m_nGenerationPos, m_lstGeneration.size());
        const std::vector<CVisee*> rest(m_lstGeneration.begin() + static_cast<std::ptrdiff_t>(from),
                                        m_lstGeneration.end());
        m_nGenerationPos = m_lstGeneration.size();
        if (InterpretViseeList(doc, rest)) {
            if (o[1]) doc.m_nGenererFlags |= kOptionAltitudes;
            if (o[0]) doc.m_nGenererFlags |= kOptionNumbers;
            if (o[3]) doc.m_nGenererFlags |= kOptionComments;
            if (!o[2]) doc.m_nGenererFlags &= ~kOptionIgnore;
        }
    }
    CloseDialogBar();
    Invalidate(true);
    UpdateWindow();
}

void CCadView::TakeStepBack() {
    // The current observation is the entry just before the position.
    if (!m_pCurrentVisee || m_nGenerationPos == 0 || m_nGenerationPos >= m_lstGeneration.size() ||
        m_lstGeneration[m_nGenerationPos - 1] != m_pCurrentVisee) {
        if (XAppServices* app = GetAppServices()) app->Beep();
        return;
    }
    const CVisee* visee = m_pCurrentVisee;
    // Its nodes are the newest ones, made after the review began.
    const auto& created = CCodeVertex::GetCreatedVertices();
    std::size_t first = created.size();
    while (first > 0 && created[first - 1] != m_pReviewStart && created[first - 1]->GetVisee() == visee)
        --first;
    if (first < created.size()) XCode::UndoLastVertices(created[first], true);

    // The step is made again by the next "&Suiv"; the one before shows.
    m_nGenerationPos -= 1;
    CVisee* previous = nullptr;
    for (std::size_t i = m_nGenerationPos; i-- > 0;)
        if (CVisee* v = m_lstGeneration[i]; v && !v->IsAngleOnly()) {
            previous = v;
            break;
        }
    m_pCurrentVisee = previous;
    m_stepBar.SetVisee(previous ? ::GetString(52132) + previous->m_strStation + " -> " + previous->m_strPoint
                                : std::string());
    m_stepBar.SetCode(previous ? previous->m_strCode : std::string());
    FillOpenCodeList();
    Invalidate(true);
    if (previous) {
        const double world[3] = {previous->m_dXpt, previous->m_dYpt, previous->m_dZpt};
        XDevicePoint p{0, 0};
        m_transform.WorldToScreen(world, p);
        ZoomAtDevicePoint(p, 1.0);
    }
}
