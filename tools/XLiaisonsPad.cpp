#include "tools/XLiaisonsPad.h"

#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XSymbole.h"
#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "settings/XGeneralOptions.h"
#include "tools/CCodeTool.h"

#include <algorithm>
#include <cmath>

namespace {
const XGeneralOptions* Options() {
    XAppServices* app = GetAppServices();
    return app ? &app->GetOptions() : nullptr;
}
} // namespace

const std::vector<int>& XLiaisonsPad::AllButtons() {
    static const std::vector<int> all = {2166,  2167,  844,   34716, 34717, 34718, 2164, 2165,
                                         32916, 2161,  2162,  2163,  2170,  968,   2168, 2169,
                                         2173,  2281,  2171,  2172,  2280,  3489,  3490, 35263,
                                         35264, 34871, 35167, 4951,  4953,  35174, 35165};
    return all;
}

std::vector<int> XLiaisonsPad::AvailableButtons(CCodeTool& tool, CKestDoc& doc, CCodeVertex** nodeOut) {
    const XDocCodification& codes = *CodificationOf(&doc);
    if (nodeOut) *nodeOut = nullptr;
    const XGeneralOptions* options = Options();
    if (!options || options->m_wAfficherLiaisonCode == 0) return {};
    const int current = CDrawTool::GetCurrentId();
    const auto& selection = DrawingOf(&doc)->GetSelection();
    if (current != CDrawTool::kCode && !(current == CDrawTool::kSelection && selection.GetCount() == 1))
        return {};

    auto* object = dynamic_cast<XCode*>(tool.m_pEntity);
    if (object && selection.GetCount() == 1 && selection.GetAt(0) != object) object = nullptr;
    if (!object && tool.GetStep() == 5) {
        for (std::size_t i = 0; i < codes.GetOpenCodeCount() && !object; ++i) {
            const CCode* open = codes.GetOpenCodeAt(i);
            if (open && open->m_pCode && open->m_pCode->m_strCodeName == tool.m_strCode &&
                open->m_pCode->m_strObjectName == tool.m_strCodeSuffix)
                object = open->m_pCode;
        }
        if (object) tool.m_nVertex = object->GetNodeCount();
    }
    if (!object || tool.m_nVertex <= 0) return {};
    auto* alignment = dynamic_cast<XAlignement*>(object);
    auto* symbol = dynamic_cast<XSymbole*>(object);
    if (!alignment && !symbol) return {};
    const int count = object->GetNodeCount();
    const int n = std::min(tool.GetStep() == 5 ? count : tool.m_nVertex, count);
    CCodeVertex* node = n >= 1 ? object->GetVertexAt(n) : nullptr;
    if (!node) return {};
    if (nodeOut) *nodeOut = node;

    const bool inverse = options->m_bLiaisonInverse != 0;
    const CCode* code = object->GetCCode();
    std::vector<int> ids;
    auto add = [&](std::initializer_list<int> list) { ids.insert(ids.end(), list); };
    auto addInverse = [&](int id) {
        if (inverse) ids.push_back(id);
    };
    if (symbol) {
        if (code && code->m_nType == CCode::kSymbol && (code->TestOption(1) || code->TestOption(29)) &&
            object->HasTooFewVertices())
            ids.push_back(34871);
        if (n == 1 && count == 1) {
            add({2170, 2172});
            addInverse(2280);
            ids.push_back(3489);
            addInverse(3490);
            ids.push_back(35264);
            addInverse(35263);
        } else if (n == 1) {
            ids.push_back(2170);
        } else if (n == count && count == 2) {
            add({2168, 2169, 2171, 2281, 968, 2172});
            addInverse(2280);
            ids.push_back(3489);
            addInverse(3490);
        } else if (n == count) {
            add({2173, 2172});
            addInverse(2280);
            ids.push_back(3489);
            addInverse(3490);
        } else {
            ids.push_back(2169);
        }
    } else {
        if (code && code->m_lstDeports.size() > 1) ids.push_back(34871);
        add({2161, 2162, 2164, 2165});
        if (n != 1) ids.push_back(32916);
        if (n == count) {
            ids.push_back(2163);
            if (count == 1) {
                if (node->m_distances.prolongement != 0 || node->m_distances.perpendiculaire != 0)
                    add({34716, 34717});
            } else if (count == 2) {
                add({2166, 34716, 34717});
            } else {
                add({2166, 2167, 844, 34718});
            }
        }
    }
    if (ids.empty()) return {};
    ids.push_back(kOtherSet);
    return ids;
}

int XLiaisonsPad::MarkedButton(bool alignment, int kind, bool square9) {
    if (alignment) {
        switch (kind) {
        case 1:
            return 2161;
        case 2:
            return 2162;
        case 0:
            return 2163;
        case 5:
            return 2164;
        case 6:
            return 2165;
        case 3:
            return 2166;
        case 4:
            return 2167;
        case 7:
            return 32916;
        case 8:
            return 844;
        case 9:
            return square9 ? 34716 : 34718;
        case -9:
            return 34717;
        default:
            return 0;
        }
    }
    static const std::pair<int, int> kSymbol[] = {{0, 2170}, {1, 2168},  {2, 2169},  {3, 2173}, {4, 2171},
                                                  {5, 2172}, {-5, 2280}, {6, 2281},  {7, 3489}, {-7, 3490},
                                                  {8, 968},  {9, 35264}, {-9, 35263}};
    for (const auto& [k, id] : kSymbol)
        if (k == kind) return id;
    return 0;
}

XLiaisonsPad::Layout XLiaisonsPad::LayoutButtons(const XDeviceRect& key, int magnification, int minHeight,
                                                 int areaHeight, int count) {
    Layout out;
    const int g = static_cast<int>(1 + magnification / 100.0);
    const int kl = key.left, kt = key.top, kr = key.right * g, kb = key.bottom * g;
    const int kw = kr - kl, kh = kb - kt;
    const double H = areaHeight;
    double s = 1;
    if (H > 0 && count > 0 && kh > 0 && H / (count * kh) > 0) s = H / (count * kh);
    if (minHeight > kh * s) {
        out.columns = 2;
        out.rows = (count + 1) / 2;
        out.f = out.rows > 0 && kh > 0 ? std::min(1.0, H / (out.rows * kh)) : 1;
    } else {
        out.columns = 1;
        out.rows = count;
        out.f = std::min(1.0, s);
    }
    out.height = static_cast<int>(kh * out.f * out.rows);
    out.width = static_cast<int>(kw * out.f * out.columns);
    out.cellWidth = static_cast<int>(kr * out.f) - kl;
    out.cellHeight = static_cast<int>(kb * out.f) - kt;
    for (int i = 0; i < count; ++i) {
        const int column = i < out.rows ? 0 : 1;
        const int row = i < out.rows ? i : i - out.rows;
        out.positions.push_back({kl + column * out.cellWidth, kt + row * out.cellHeight});
    }
    return out;
}
