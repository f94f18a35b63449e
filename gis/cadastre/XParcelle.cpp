#include "gis/cadastre/XParcelle.h"

#include "gis/cadastre/CContour.h"
#include "platform/text/Text.h"

#include <algorithm>

XParcelle* XParcelle::AddFille(std::unique_ptr<XParcelle> fille) {
    if (!fille) return nullptr;
    fille->m_pParent = this;
    m_arrFilles.push_back(std::move(fille));
    return m_arrFilles.back().get();
}

bool XParcelle::RemoveFille(const XParcelle* fille) {
    const auto it = std::find_if(m_arrFilles.begin(), m_arrFilles.end(),
                                 [fille](const auto& f) { return f.get() == fille; });
    if (it == m_arrFilles.end()) return false;
    m_arrFilles.erase(it);
    return true;
}

void XParcelle::ForgetContour(const CContour* contour) {
    if (!contour) return;
    if (m_pContourCadastre == contour) m_pContourCadastre = nullptr;
    if (m_pContourTerrain == contour) m_pContourTerrain = nullptr;
    for (auto& fille : m_arrFilles)
        fille->ForgetContour(contour);
}

XParcelle* XParcelle::FindUsing(const CContour* contour) {
    if (!contour) return nullptr;
    if (m_pContourCadastre == contour || m_pContourTerrain == contour) return this;
    for (auto& fille : m_arrFilles)
        if (XParcelle* found = fille->FindUsing(contour)) return found;
    return nullptr;
}

std::string XParcelle::GetRow() const {
    const std::string terrain = m_pContourTerrain ? m_pContourTerrain->m_strName : std::string();
    return platform::text::Format("%s %s - %s %s", m_strSection.c_str(), m_strNumero.c_str(), terrain.c_str(),
                                  m_strProprietaires.c_str());
}

std::string XPointCalage::GetRow() const {
    return platform::text::Format("%s <=> %s", m_strPointCadastre.c_str(), m_strPointTerrain.c_str());
}
