// Computations on a plane of surveyed points: the mean plane (type 18).
#include "compute/CalculPoints.h"

#include "compute/CCalculVavo.h"
#include "compute/CStationDocument.h"
#include "entities/CPlane.h"
#include "fieldbook/CVisee.h"
#include "settings/XMessageHook.h"

#include <memory>

namespace {

// The widest point list the mean plane reads.
constexpr std::size_t kPlaneListBuffer = 2048;

// Whether the parameter text opens with a field, so that the type's own
// syntax message, not the reader's, tells the user what is missing.
bool HasFirstField(const CCalculVavo& calcul) {
    const std::string& f = calcul.m_strFormule;
    const char sep = calcul.GetSeparator();
    return f.size() > 1 && f[0] == sep && f.find(sep, 1) != std::string::npos;
}

} // namespace

int CalculPlanMoyen(CCalculVavo& calcul) {
    CStationDocument* document = calcul.GetDocument();
    if (!document || calcul.m_strFormule.empty()) return kCalculFailed;
    std::string field;
    if (!HasFirstField(calcul)) {
        document->ShowViseeMessage("Plan Moyen: \n   !Points de définition du plan!", kMbIconError);
        return kCalculFailed;
    }
    if (!calcul.GetFirstParam(field, kPlaneListBuffer)) return kCalculFailed;
    PointList list;
    if (!ParsePointList(*document, field, list)) return kCalculFailed;
    if (list.points.size() < 3) {
        document->PrintReport(1, "Le plan doit être défini par au moins trois points\n");
        return kCalculFailed;
    }
    // The plane points hold single precision: they are taken from the first
    // point, so that a wall in national grid coordinates keeps its distances
    // to the millimetre, and the constant is brought back to the world after.
    const CVisee& first = *list.points.front();
    const double x0 = first.m_dXpt, y0 = first.m_dYpt, z0 = first.m_dZpt;
    CPlane plane;
    for (const CVisee* v : list.points) {
        auto p = std::make_unique<CPlanePoint>();
        p->m_x = static_cast<float>(v->m_dXpt - x0);
        p->m_y = static_cast<float>(v->m_dYpt - y0);
        p->m_z = static_cast<float>(v->m_dZpt - z0);
        plane.AddPoint(std::move(p));
    }
    if (!plane.Fit()) {
        // Said and failed rather than a silent success with no plane.
        document->PrintReport(1, "Le plan moyen ne peut être calculé: points confondus ou alignés\n");
        return kCalculFailed;
    }
    const double a = plane.m_a, b = plane.m_b, c = plane.m_c;
    const double d = plane.m_d - (a * x0 + b * y0 + c * z0);
    document->PrintReport(-1, "CALCUL DE PLAN MOYEN\n");
    document->PrintReport(-1, "Equation du plan:  %.3lfX + %.3lfY + %.3lfZ + %.3lf = 0\n\n", a, b, c, d);
    document->PrintReport(-1, "DISTANCE PERPENDICULAIRE DES VISEES AU PLAN\n");
    for (std::size_t i = 0; i < list.points.size(); ++i)
        document->PrintReport(-1, "%s: %.3lf m\n", list.points[i]->m_strPoint.c_str(),
                              static_cast<double>(plane.Points()[i]->m_distance));
    return kCalculDone;
}
