#include "codification/objects/CCodeVertex.h"

#include "codification/objects/XCode.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"

#include <algorithm>
#include <cmath>
#include <numbers>

CCodeVertex::CCodeVertex(CVisee* visee, CCodeVertex* pivot, double x, double y, double z,
                         std::int32_t liaison, std::int32_t paramCount,
                         const std::array<std::int32_t, 6>& params, const Distances& distances, double angle,
                         std::string comment)
    : m_dX(x), m_dY(y), m_dZ(z), m_nLiaison(liaison), m_nNbParam(paramCount), m_nParam(params),
      m_distances(distances), m_strCommentaire(std::move(comment)) {
    SetVisee(visee);
    SetPivot(pivot);
    SetAngleXY(angle);
}

CCodeVertex::~CCodeVertex() {
    if (m_pVisee) m_pVisee->RemoveCodeVertex(this);
    if (m_pPivot) std::erase(m_pPivot->m_dependants, this);
    for (CCodeVertex* d : m_dependants)
        if (d->m_pPivot == this) d->m_pPivot = nullptr;
}

void CCodeVertex::SetVisee(CVisee* visee) {
    if (m_pVisee) m_pVisee->RemoveCodeVertex(this);
    m_pVisee = visee;
    if (m_pVisee) m_pVisee->AddCodeVertex(this);
}

void CCodeVertex::SetPivot(CCodeVertex* pivot, bool keep) {
    if (!keep && m_pPivot) std::erase(m_pPivot->m_dependants, this);
    m_pPivot = pivot;
    if (m_pPivot) m_pPivot->m_dependants.push_back(this);
}

void CCodeVertex::SetAngleXY(double angle) {
    if (m_pVisee)
        if (auto* doc = dynamic_cast<CStationDocument*>(m_pVisee->GetDocument()))
            if (const CStationVavo* station = doc->FindStation(m_pVisee->m_strStation))
                angle += station->m_dV0 * std::numbers::pi / 200.0;
    constexpr double kTwoPi = 2 * std::numbers::pi;
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0) angle += kTwoPi;
    m_dAngleXY = angle;
}

XViseeCodedObject* CCodeVertex::GetOwnerObject() const {
    return m_pObject;
}

XViseeCodeValues CCodeVertex::GetCodeValues() const {
    XViseeCodeValues v;
    v.liaison = m_nLiaison;
    v.nbParam = m_nNbParam;
    v.params = m_nParam;
    v.excVisee = m_distances.excVisee;
    v.ajoutDist = m_distances.ajoutDist;
    v.deltaZ = m_distances.deltaZ;
    v.prolongement = m_distances.prolongement;
    v.excLigne = m_distances.excLigne;
    v.symetrie = m_distances.symetrie;
    v.commentaire = m_strCommentaire;
    return v;
}
