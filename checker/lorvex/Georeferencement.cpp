/*
 * Fits a plane similarity between GNSS positions and a local drawing, then uses its inverse to
 * bring the drawing into projected coordinates. CalculerHelmertGeoreferencement fills the CHelmert
 * that the two later steps read, so it has to run first. Its pairs go from projected position to
 * drawing position, which is why both the move and the residual points use the inverse.
 */
#include "checker/lorvex/Georeferencement.h"

#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CHelmert.h"
#include "geodesy/XMath.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgTransform.h"
#include "platform/drawing/DgnDatabase.h"

#include <cstdio>

using namespace platform::drawing;

// Flag 0 counts only without flag 15, whereas flag 1 is enough by itself.
bool EstViseeGeoreferencable(const CVisee& visee) {
    const bool plane = (visee.Is(0) && !visee.Is(15)) || visee.Is(1);
    return plane && visee.m_dLatitude != 0.0 && visee.m_dLongitude != 0.0;
}

bool CalculerHelmertGeoreferencement(CHelmert& helmert, CAssociationEllipseProjection& system,
                                     const std::vector<CVisee*>& visees, bool scale) {
    helmert.Reset();
    helmert.m_nEchelle = scale ? 1 : 0;
    bool converted = true;
    for (CVisee* visee : visees) {
        double e = 0, n = 0, h = 0;
        if (!system.GeographiqueWGS84ToPlanaire(visee->m_dLongitude, visee->m_dLatitude, visee->m_dHauteur, e, n,
                                                h)) {
            converted = false;
            continue;
        }
        // The correction changes the projected values in place, so it must come before the pair is
        // added.
        visee->ApplyCanneCorrection(&e, &n, &h);
        helmert.AddPoint(e, n, visee->m_dXpt, visee->m_dYpt, false);
    }
    // The fit is computed even when a position was skipped: the result is then false, yet the
    // helmert holds the fit of the others.
    return helmert.Compute(true) && converted;
}

bool AppliquerHelmertAuDessin(DgnDatabase& db, const CHelmert& helmert) {
    const std::vector<DgElementId> models = db.Models();
    if (models.empty()) return false;
    XMatrix reverse;
    AllocMatrix(reverse, 3, 3);
    if (!helmert.GetReverseMatrix(reverse)) return false;
    Matrix3d m = Matrix3d::Identity();
    m.matrix()(0, 0) = reverse.At(0, 0);
    m.matrix()(0, 1) = reverse.At(0, 1);
    // The plane matrix keeps its translation in column 2, the spatial one in column 3. A first row
    // of (1, 0, 500) takes x = 10 to 510.
    m.matrix()(0, 3) = reverse.At(0, 2);
    m.matrix()(1, 0) = reverse.At(1, 0);
    m.matrix()(1, 1) = reverse.At(1, 1);
    m.matrix()(1, 3) = reverse.At(1, 2);
    for (const DgElementId& id : db.ModelElements(models.front())) {
        const DgElement* element = db.Lookup(id.GetNumber());
        if (!element || element->IsErased() || !dynamic_cast<const DgGraphicsElement*>(element)) continue;
        TransformDgElement(db, id, m);
    }
    return true;
}

std::vector<std::unique_ptr<CVisee>> CreerPointsHomologues(const CHelmert& helmert,
                                                          const std::string& codeCalage,
                                                          const std::string& codeTransforme) {
    std::vector<std::unique_ptr<CVisee>> points;
    for (std::size_t i = 0; i < helmert.GetCount(); ++i) {
        XCoord source, target;
        // A pair that cannot be read leaves a gap in the numbering, so LB003 and PC003 still
        // denote the third pair.
        if (!helmert.GetPoint(static_cast<int>(i), source, target)) continue;
        char name[16];
        std::snprintf(name, sizeof name, "LB%03zu", i + 1);
        auto calage = std::make_unique<CVisee>();
        calage->m_strPoint = name;
        calage->m_dXpt = source.x;
        calage->m_dYpt = source.y;
        calage->m_dZpt = 0;
        calage->m_nFlags |= CVisee::kKnownXY;
        calage->m_strCode = codeCalage;
        points.push_back(std::move(calage));

        double x = 0, y = 0;
        // With a perfect fit this lands on the source point; the distance between the two is the
        // residual.
        helmert.ReverseConvert(target.x, target.y, &x, &y);
        std::snprintf(name, sizeof name, "PC%03zu", i + 1);
        auto transforme = std::make_unique<CVisee>();
        transforme->m_strPoint = name;
        transforme->m_dXpt = x;
        transforme->m_dYpt = y;
        transforme->m_dZpt = 0;
        transforme->m_nFlags |= CVisee::kKnownXY;
        transforme->m_strCode = codeTransforme;
        points.push_back(std::move(transforme));
    }
    return points;
}
