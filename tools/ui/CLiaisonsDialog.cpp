#include "tools/ui/CLiaisonsDialog.h"

#include "tools/ui/ToolAsks.h"

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XSymbole.h"
#include "document/XAppServices.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "settings/XGeneralOptions.h"
#include "tools/CCodeTool.h"
#include "tools/CViseeTool.h"
#include "tools/XLiaisonsPad.h"
#include "ui/controls/VexaButton.h"

#include <QPointer>

#include <algorithm>

namespace {

constexpr struct {
    int button, code;
} kLinkCodes[] = {{2161, 101},  {2162, 102},  {2164, 103},  {2165, 104}, {2166, 105},
                  {2167, 106},  {2163, 107},  {32916, 108}, {844, 109},  {34716, 110},
                  {34717, 111}, {34718, 112}, {2170, 113},  {2168, 114}, {2169, 115},
                  {2281, 116},  {2173, 117},  {2171, 118},  {968, 119},  {35264, 120},
                  {35263, 121}, {3489, 124},  {3490, 125},  {2172, 129}, {2280, 130}};

constexpr int kKeyOfSize = 2163, kInverser = 34871;
constexpr int kMilieu = 35167, kCentre = 4951, kIntersection = 4953, kTiltIntersection = 35174;

} // namespace

CLiaisonsDialog::CLiaisonsDialog(QWidget* parent) : GDialog(kTemplate, parent) {}

int CLiaisonsDialog::LinkCodeOf(int buttonId) {
    for (const auto& row : kLinkCodes)
        if (row.button == buttonId) return row.code;
    return 0;
}

bool CLiaisonsDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (QWidget* key = GetDlgItem(kKeyOfSize)) m_key = {0, 0, key->width(), key->height()};
    return result;
}

bool CLiaisonsDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) != platform::kNotifyClicked) return GDialog::OnCommand(wParam, sender);
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (const int code = LinkCodeOf(id)) {
        // A key pressed while no node is edited sends nothing.
        if (m_pTarget && m_pNode) m_pTarget->OnCommand(code, 0);
        return true;
    }
    switch (id) {
    case XLiaisonsPad::kOtherSet:
        ShowObservationSet();
        return true;
    case kMilieu:
    case kCentre:
    case kIntersection:
    case kTiltIntersection:
        StartObservationTool(id);
        return true;
    case kInverser:
        Inverser();
        return true;
    default:
        return GDialog::OnCommand(wParam, sender);
    }
}

void CLiaisonsDialog::ObservationGroups(bool tilt, std::vector<int>& shown, std::vector<int>& hidden) {
    shown = {kMilieu, kCentre, kIntersection};
    hidden = {2166, 2167, 844,  34716, 34717, 34718, 2164, 2165, 32916, 2161, 2162,  2163,  2170,
              968,  2168, 2169, 2173,  2281,  2171,  2172, 2280, 3489,  3490, 35263, 35264, kInverser};
    (tilt ? shown : hidden).push_back(kTiltIntersection);
}

void CLiaisonsDialog::ShowObservationSet() {
    CVisee* visee = m_pNode ? m_pNode->GetVisee() : nullptr;
    if (!m_pTarget || !visee) return;
    std::vector<int> shown, hidden;
    ObservationGroups(CViseeTool::IsTiltCandidate(*visee), shown, hidden);
    const XCode* object = m_pNode->m_pObject;
    LayoutButtons(shown, hidden, object && object->m_nSens != 0, m_area);
}

void CLiaisonsDialog::StartObservationTool(int id) {
    CVisee* visee = m_pNode ? m_pNode->GetVisee() : nullptr;
    auto* tool = dynamic_cast<CViseeTool*>(CDrawTool::FindTool(CViseeTool::kShape));
    if (!visee || !tool) return;
    const bool tilt = id == kTiltIntersection;
    if (tilt && !CViseeTool::IsTiltCandidate(*visee)) return;
    const int mode = id == kMilieu         ? CViseeTool::kMilieu
                     : id == kCentre       ? CViseeTool::kCentre
                     : id == kIntersection ? CViseeTool::kIntersection
                                           : CViseeTool::kBulle;
    tool->OnCancel();
    CDrawTool::SelectTool(CViseeTool::kShape, mode);
    tool->SetEdited(visee);
    // The pole tip's offset from the tilt is the intersection's first
    // distance.
    if (tilt) tool->AddPointIntersection(visee->GetCanneOffset());
}

void CLiaisonsDialog::Inverser() {
    XCode* object = m_pTarget && m_pNode ? m_pNode->m_pObject : nullptr;
    if (!object) return;
    if (auto* alignment = dynamic_cast<XAlignement*>(object))
        alignment->m_nGenerationFlags ^= XAlignement::kOtherSide;
    else if (dynamic_cast<XSymbole*>(object))
        object->ToggleSens();
    else
        return;
    object->Regenerate(true);
    if (QWidget* view = parentWidget()) view->update();
}

void CLiaisonsDialog::UpdateButtons(const XDeviceRect& area) {
    m_area = area;
    m_pTarget = nullptr;
    m_pNode = nullptr;
    XAppServices* app = GetAppServices();
    CKestDoc* doc = app ? app->GetCurrentDocument() : nullptr;
    auto* tool = dynamic_cast<CCodeTool*>(CDrawTool::FindTool(CDrawTool::kCode));
    CCodeVertex* node = nullptr;
    std::vector<int> available;
    if (tool && doc) available = XLiaisonsPad::AvailableButtons(*tool, *doc, &node);
    const bool viewShown = !parentWidget() || parentWidget()->isVisible();
    if (available.empty() || !node || !viewShown) {
        hide();
        return;
    }
    m_pTarget = tool;
    m_pNode = node;
    available.push_back(XLiaisonsPad::kOtherSet);
    const XCode* object = node->m_pObject;
    LayoutButtons(available, XLiaisonsPad::AllButtons(), object && object->m_nSens != 0, area);
    const bool alignment = dynamic_cast<const XAlignement*>(object) != nullptr;
    const bool square9 = std::find(available.begin(), available.end(), 34716) != available.end();
    if (const int marked = XLiaisonsPad::MarkedButton(alignment, node->m_nLiaison, square9))
        if (auto* key = dynamic_cast<VexaButton*>(GetDlgItem(static_cast<unsigned>(marked)))) {
            key->SetPushed(true);
            key->update();
        }
}

void CLiaisonsDialog::LayoutButtons(const std::vector<int>& available, const std::vector<int>& all, bool side,
                                    const XDeviceRect& area) {
    XAppServices* app = GetAppServices();
    const int magnification = app ? app->GetOptions().m_wGrossissementLiaisonCode : 0;
    const int minHeight = app ? app->GetOptions().m_wMinHeightLiaisonCode : 50;
    const bool left = app && app->GetOptions().m_wAfficherLiaisonCode == 1;
    const XLiaisonsPad::Layout layout = XLiaisonsPad::LayoutButtons(
        m_key, magnification, minHeight, area.bottom - area.top, static_cast<int>(available.size()));
    resize(layout.width, layout.height);
    move(left ? area.left : area.right - layout.width, area.top);
    for (int id : all)
        if (QWidget* key = GetDlgItem(static_cast<unsigned>(id))) {
            key->setGeometry(m_key.left, m_key.top, m_key.right - m_key.left, m_key.bottom - m_key.top);
            key->hide();
        }
    for (std::size_t i = 0; i < available.size() && i < layout.positions.size(); ++i) {
        QWidget* key = GetDlgItem(static_cast<unsigned>(available[i]));
        if (!key) continue; // a key missing from the template is passed over
        key->setGeometry(layout.positions[i].x, layout.positions[i].y, layout.cellWidth, layout.cellHeight);
        if (auto* button = dynamic_cast<VexaButton*>(key))
            button->SetPushed(available[i] == kInverser && side);
        key->show();
    }
    show();
}

std::function<void(bool shown)> MakeLinksPanel(QWidget* window) {
    auto* panel = new CLiaisonsDialog(window);
    panel->Create();
    // A pane inside the view, not a window of its own.
    panel->setWindowFlags(Qt::Widget);
    panel->hide();
    QPointer<CLiaisonsDialog> guard(panel);
    return [guard, window](bool shown) {
        if (!guard) return;
        if (!shown) {
            guard->SetTarget(nullptr, nullptr);
            guard->hide();
            return;
        }
        guard->UpdateButtons({0, 0, window->width(), window->height()});
    };
}
