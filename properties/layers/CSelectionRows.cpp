#include "properties/layers/CSelectionRows.h"

#include "codification/CCode.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"
#include "compute/CStationVavo.h"
#include "document/XDocDrawing.h"
#include "document/XLayer.h"
#include "entities/XArc.h"
#include "entities/XCircle.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XRef.h"
#include "entities/XSolid.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "surfaces/entities/XPolyline.h"

#include <algorithm>

using namespace platform::drawing;

namespace {

// Every manager alive, for the destroy listener.
std::vector<CSelectionRows*>& Live() {
    static std::vector<CSelectionRows*> live;
    return live;
}

XEntity::DestroyListener s_previousListener = nullptr;
bool s_listening = false;

const XCode* CodedObject(const XEntity& e) {
    if (dynamic_cast<const XAlignement*>(&e) || dynamic_cast<const XSymbole*>(&e) ||
        dynamic_cast<const XCodePoint*>(&e))
        return static_cast<const XCode*>(&e);
    return nullptr;
}

} // namespace

CSelectionRows::CSelectionRows(XDocDrawing* doc) : m_pDoc(doc) {
    if (!s_listening) {
        s_previousListener = XEntity::SetDestroyListener(&CSelectionRows::OnEntityDestroyed);
        s_listening = true;
    }
    Live().push_back(this);
}

CSelectionRows::~CSelectionRows() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void CSelectionRows::OnEntityDestroyed(const XEntity* entity) {
    for (CSelectionRows* rows : Live())
        rows->Forget(entity);
    if (s_previousListener) s_previousListener(entity);
}

void CSelectionRows::Forget(const XEntity* entity) {
    for (std::size_t i = m_entities.size(); i-- > 0;)
        if (m_entities[i] == entity) {
            m_entities.erase(m_entities.begin() + static_cast<std::ptrdiff_t>(i));
            if (m_rowRemoved) m_rowRemoved(i);
        }
}

void CSelectionRows::SetSelection(const std::vector<XEntity*>& entities) {
    m_entities.clear();
    for (XEntity* e : entities)
        if (e && !e->m_pParent) m_entities.push_back(e);
}

std::optional<std::size_t> CSelectionRows::FirstSelectedRow() const {
    if (!m_pDoc || m_pDoc->GetSelection().IsEmpty()) return std::nullopt;
    const XEntity* first = m_pDoc->GetSelection().GetAt(0);
    const auto at = std::find(m_entities.begin(), m_entities.end(), first);
    if (at == m_entities.end()) return std::nullopt;
    return static_cast<std::size_t>(at - m_entities.begin());
}

bool CSelectionRows::IsOnCurrentLayer(std::size_t row) const {
    const XEntity* e = row < m_entities.size() ? m_entities[row] : nullptr;
    return e && m_pDoc && e->m_pLayer && e->m_pLayer == m_pDoc->GetCurrentLayer();
}

std::string CSelectionRows::KindText(const XEntity& e) {
    if (const auto* poly = dynamic_cast<const XPolyline*>(&e)) return poly->HasFaces() ? "MNT" : "Polyligne";
    if (dynamic_cast<const XLine*>(&e)) return "Ligne";
    if (dynamic_cast<const XText*>(&e)) return "Texte";
    if (dynamic_cast<const XSolid*>(&e)) return "Solide";
    if (dynamic_cast<const XCircle*>(&e)) return "Cercle";
    if (dynamic_cast<const XArc*>(&e)) return "Arc";
    if (const auto* a = dynamic_cast<const XAlignement*>(&e)) return a->GetFullName() + " Alignement";
    if (const auto* s = dynamic_cast<const XSymbole*>(&e)) return s->GetFullName() + " Symbole";
    if (const auto* p = dynamic_cast<const XCodePoint*>(&e)) return p->GetFullName() + " Point";
    if (dynamic_cast<const XPoint*>(&e)) return "Point";
    if (dynamic_cast<const CVisee*>(&e)) return "Visée";
    if (dynamic_cast<const CStationVavo*>(&e)) return "Station";
    // A reference is an insert too: it comes first.
    if (dynamic_cast<const XRef*>(&e)) return "Référence";
    if (dynamic_cast<const XInsert*>(&e)) return "Symbole";
    return "Entité";
}

std::string CSelectionRows::LayerText(const XEntity& e) const {
    if (const auto* station = dynamic_cast<const CStationVavo*>(&e)) return station->GetStationName();
    if (const auto* sight = dynamic_cast<const CVisee*>(&e))
        return sight->m_strStation + "->" + sight->m_strPoint;
    if (const XCode* coded = CodedObject(e)) {
        if (const CCode* code = coded->GetCCode()) return code->m_strDescription;
        return e.m_pLayer ? e.m_pLayer->GetLayerName() : "#####";
    }
    return e.m_pLayer ? e.m_pLayer->GetLayerName() : std::string();
}

bool CSelectionRows::SetCurrentLayer(std::size_t row) {
    const XEntity* e = row < m_entities.size() ? m_entities[row] : nullptr;
    auto* layer = e ? dynamic_cast<XLayer*>(e->m_pLayer) : nullptr;
    if (!layer || !m_pDoc) return false;
    m_pDoc->SetCurrentLayer(layer);
    return true;
}

void CSelectionRows::ToggleLayers(const std::vector<std::size_t>& rows, Toggle toggle,
                                  const std::function<void()>& regenerate) {
    const bool dwg = !m_pDoc || m_pDoc->IsDwgMode();
    for (std::size_t row : rows) {
        const XEntity* e = row < m_entities.size() ? m_entities[row] : nullptr;
        if (!e || !e->m_pLayer) continue;
        bool toggled = false;
        try {
            if (dwg && !e->m_pLayer->GetDwgLayerId().IsNull()) {
                auto layer = e->m_pLayer->GetDwgLayerId().Open<LayerTableRecord>(OpenMode::ForWrite);
                toggle == Toggle::On ? layer->SetIsOff(!layer->IsOff())
                                     : layer->SetIsFrozen(!layer->IsFrozen());
                toggled = true;
            } else if (!dwg && !e->m_pLayer->GetDgnLevelId().IsNull()) {
                auto level = e->m_pLayer->GetDgnLevelId().Open<DgLevelTableRecord>(DgOpenMode::ForWrite);
                bool& flag = toggle == Toggle::On ? level->m_hidden : level->m_frozen;
                flag = !flag;
                toggled = true;
            }
        } catch (const DrawingError&) {
            // A layer record gone from the drawing takes no switch.
        }
        if (toggled && regenerate) regenerate();
    }
    if (toggle == Toggle::On && m_pDoc) m_pDoc->UpdateAllViews(nullptr, 8);
}
