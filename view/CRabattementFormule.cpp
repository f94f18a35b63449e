/*
 * Converts the folding plane between its formula text and a CProjectionPlane, one function for
 * each way. Reading splits the formula through the computation's parameter cursor and lets the
 * document parse the coordinates into temporary points.
 */
#include "view/CRabattementFormule.h"

#include "compute/CCalculVavo.h"
#include "document/XDocFieldBook.h"
#include "geodesy/CProjectionPlane.h"
#include "platform/text/Text.h"

void ReadRabattementFormule(XDocFieldBook& doc, CCalculVavo& calcul, CProjectionPlane& plane,
                            std::string& points) {
    if (calcul.m_strFormule.empty()) return;
    calcul.ClearWork();
    std::string field;
    if (!calcul.GetFirstParam(field, 256)) return;
    XDocFieldBook::XPointList list;
    const bool parsed =
        doc.ParsePointFormula(field, list) && (list.points.size() == 2 || list.points.size() == 3);
    std::string dx, dy;
    // The fields are read in sequence, stopping at the first one absent. The points text may thus
    // be filled even when the plane is left as it was.
    const bool complete =
        calcul.GetNextParam(points, 256) && calcul.GetNextParam(dx, 266) && calcul.GetNextParam(dy, 266);
    if (parsed && complete) {
        const CVisee& a = *list.points[0];
        const CVisee& b = *list.points[1];
        const double p1[3] = {a.m_dXpt, a.m_dYpt, a.m_dZpt};
        const double p2[3] = {b.m_dXpt, b.m_dYpt, b.m_dZpt};
        // With two points the third is the first raised by 1: (0,0,0) and (10,0,0) give (0,0,1),
        // hence a vertical plane.
        double p3[3] = {a.m_dXpt, a.m_dYpt, a.m_dZpt + 1.0};
        if (list.points.size() == 3) {
            const CVisee& c = *list.points[2];
            p3[0] = c.m_dXpt;
            p3[1] = c.m_dYpt;
            p3[2] = c.m_dZpt;
        }
        plane.SetPoints(p1, p2, p3);
        plane.SetOffset(platform::text::ToDouble(dx), platform::text::ToDouble(dy));
    }
    // Runs whether or not the plane was set, and after the coordinates were copied, since a, b and
    // c refer to the list's points.
    XDocFieldBook::DeleteUnattachedEntities(list);
    calcul.ClearWork();
}

std::string MakeRabattementFormule(char sep, const CProjectionPlane& p, const std::string& points) {
    return platform::text::Format(
        "%c(%.4lf,%.4lf,%.4lf) (%.4lf,%.4lf,%.4lf) (%.4lf,%.4lf,%.4lf)%c%s%c%.3lf%c%.3lf%c", sep, p.m_P1[0],
        p.m_P1[1], p.m_P1[2], p.m_P2[0], p.m_P2[1], p.m_P2[2], p.m_P3[0], p.m_P3[1], p.m_P3[2], sep,
        points.c_str(), sep, p.m_dOffsetX, sep, p.m_dOffsetY, sep);
}
