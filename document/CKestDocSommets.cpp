// Observations from drawing geometry: at the vertices of entities, numbered
// from a first number the user confirms; at the nodes of coded objects that
// left their observations; and code texts rebuilt from the objects.
#include "document/CKestDoc.h"

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "fieldbook/XOpenXCode.h"
#include "surfaces/terrain/PlanGrid.h"

#include "document/FreePointNames.h"
#include "document/VertexNumberDialog.h"
#include "document/XAppServices.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {
constexpr std::uint32_t kPromptFirstNumber = 61852, kEmptyNumber = 53319;
// A vertex this close in X and Y to a known observation already has it.
constexpr double kSameVertex = 0.0005;
constexpr int kHintObservations = 13;
constexpr std::uint32_t kExtractedCode = 33386;

// The known observations of the field book over a grid, so that each vertex
// looks at its neighbours only; the first in field-book order wins, as a
// walk of the field book gives it.
class KnownPoints {
public:
    explicit KnownPoints(const CKestDoc& doc) : m_doc(doc), m_grid(CellOf(doc), doc.GetViseeCount()) {
        for (std::size_t i = 0, n = doc.GetViseeCount(); i < n; ++i)
            Add(doc.GetViseeAt(i), i);
    }
    void Add(const CVisee* v, std::size_t index) {
        if (v && (v->m_nFlags & CVisee::kKnownXY) && !(v->m_nFlags & 0x8000))
            m_grid.Insert(static_cast<std::uint32_t>(index), v->m_dXpt, v->m_dYpt);
    }
    bool Near(double x, double y, double tolerance) const {
        bool found = false;
        const bool searched = m_grid.ForEachNear(x, y, tolerance, [&](std::uint32_t i) {
            const CVisee* v = m_doc.GetViseeAt(i);
            found =
                found || (v && std::abs(v->m_dXpt - x) < tolerance && std::abs(v->m_dYpt - y) < tolerance);
        });
        return searched ? found : m_doc.FindViseeXY(x, y, true, tolerance) != nullptr;
    }

private:
    static double CellOf(const CKestDoc& doc) {
        double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        bool any = false;
        for (std::size_t i = 0, n = doc.GetViseeCount(); i < n; ++i)
            if (const CVisee* v = doc.GetViseeAt(i)) {
                xmin = any ? std::min(xmin, v->m_dXpt) : v->m_dXpt,
                xmax = any ? std::max(xmax, v->m_dXpt) : v->m_dXpt;
                ymin = any ? std::min(ymin, v->m_dYpt) : v->m_dYpt,
                ymax = any ? std::max(ymax, v->m_dYpt) : v->m_dYpt;
                any = true;
            }
        // Not below a centimetre: the vertices to come may lie far from the field book's points.
        return std::max(PlanGrid::CellFor(xmax - xmin, ymax - ymin, doc.GetViseeCount()), 0.01);
    }

    const CKestDoc& m_doc;
    PlanGrid m_grid;
};

VertexNumberDialog& FirstNumberDialog() {
    static VertexNumberDialog dialog;
    return dialog;
}

} // namespace

void SetVertexNumberDialog(VertexNumberDialog dialog) {
    FirstNumberDialog() = std::move(dialog);
}

bool CKestDoc::ExtractSommets(XEntity* entity, const std::string* firstNumber) {
    std::vector<XEntity*> list;
    if (entity)
        list.push_back(entity);
    else
        list = GetSelection().Items();
    if (list.empty()) return false;
    std::string number = firstNumber ? *firstNumber : std::string();
    GetNextFreePointName(number, false);
    if (const VertexNumberDialog& dialog = FirstNumberDialog()) {
        if (!dialog(number)) return false;
    } else {
        XAppServices* app = GetAppServices();
        if (!app || !app->AskText(number, ::GetString(kPromptFirstNumber))) return false;
    }
    number = std::string(platform::text::Trim(number));
    if (number.empty()) {
        ShowMessage(::GetString(kEmptyNumber), kMbIconInformation);
        return false;
    }
    if (FindViseeIndex(number) >= 0) GetNextFreePointName(number, false);
    KnownPoints known(*this);
    // The names after the first, from one walk of the field book once the first is taken.
    std::size_t vertices = 0;
    for (XEntity* e : list)
        if (auto* polyline = dynamic_cast<XPolyline*>(e))
            vertices += polyline->GetVertexList().size();
        else if (e)
            vertices += static_cast<std::size_t>(std::max(e->GetVertexCount(), 0));
    std::vector<std::string> names;
    std::size_t nextName = 0;
    auto add = [&](double x, double y, double z) {
        if (known.Near(x, y, kSameVertex)) return;
        auto visee = std::make_unique<CVisee>();
        visee->m_strPoint = number;
        visee->m_dXpt = x, visee->m_dYpt = y, visee->m_dZpt = z;
        visee->m_nFlags |= CVisee::kKnownXY;
        visee->UpdateMirror();
        visee->m_nFlags |= CVisee::kKnownZ;
        visee->UpdateMirror();
        CVisee* filed = nullptr;
        if (AddVisee(visee, -1, 0, &filed) == 1) {
            // Appended: the last row, without a walk of the field book.
            const std::size_t last = GetViseeCount() - 1;
            known.Add(filed,
                      GetViseeAt(last) == filed ? last : static_cast<std::size_t>(GetViseeIndex(filed)));
        }
        if (names.empty()) names = NextFreePointNames(*this, number, false, vertices);
        if (nextName < names.size())
            number = names[nextName++];
        else
            GetNextFreePointName(number, false);
        MarkDataModified();
    };
    for (XEntity* e : list) {
        if (!e || dynamic_cast<XText*>(e)) continue;
        if (auto* polyline = dynamic_cast<XPolyline*>(e)) {
            for (const auto& v : polyline->GetVertexList())
                add(v->m_x, v->m_y, v->m_z);
            continue;
        }
        for (int i = 1; i <= e->GetVertexCount(); ++i) {
            const std::array<double, 3> v = e->GetVertex(i);
            add(v[0], v[1], v[2]);
        }
    }
    UpdateAllViews(nullptr, kHintObservations);
    return true;
}

int CKestDoc::ExtractCodeNodes() {
    int made = 0;
    auto extract = [&](const CCodeVertex* node) {
        const CVisee* own = node ? node->GetVisee() : nullptr;
        if (!own || (node->m_dX == own->m_dXpt && node->m_dY == own->m_dYpt)) return;
        if (FindViseeXYZ(node->m_dX, node->m_dY, node->m_dZ)) return;
        std::string name = own->m_strPoint + "-1";
        GetNextFreePointName(name, false);
        // The observation's fields are read before the filing may move the field book.
        const std::string station = own->m_strStation;
        if (AddViseeFromCoord(node->m_dX, node->m_dY, node->m_dZ, station, name, ::GetString(kExtractedCode),
                              false, true))
            ++made;
    };
    for (XEntity* e : GetSelection().Items()) {
        if (!e || e->m_nKind != XCode::kKind) continue;
        if (auto* alignment = dynamic_cast<XAlignement*>(e)) {
            for (int n = 1; n <= alignment->GetNodeCount(); ++n)
                extract(alignment->GetVertexAt(n));
        } else if (auto* symbol = dynamic_cast<XSymbole*>(e)) {
            extract(symbol->GetVertexAt(1));
        }
    }
    if (made) MarkDataModified();
    return made;
}

int CKestDoc::ExtractLinkedCodes(const std::vector<std::int32_t>& rows) {
    int rebuilt = 0;
    XOpenCodeList open;
    for (const std::int32_t row : rows) {
        if (row < 0 || row >= m_arrVisees.GetCount()) continue;
        m_arrVisees[row]->RebuildCodeFromObjects(open);
        MarkDataModified();
        ++rebuilt;
    }
    return rebuilt;
}
