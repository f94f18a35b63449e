/*
 * Fills the print fields of the document and calls back once per line of the table, so the fields
 * act as the channel between this walk and the report. Each mother gives an optional heading, one
 * line per daughter, an optional line of compensation totals, a line for the area left over and a
 * line of running totals. Fields left from the previous line would be printed again, which is why
 * they are cleared or overwritten before each call. A callback returning false ends the walk at
 * once, with the fields as they stand.
 */
#include "gis/cadastre/XDMPCPrint.h"

#include "gis/cadastre/XDMPC.h"
#include "gis/cadastre/XParcelle.h"
#include "geodesy/XMath.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <cmath>
#include <string>

using platform::text::Format;

namespace {

// Areas are compared with a small floor instead of zero, so that a rounding residue does not count
// as an area.
constexpr double kAreaFloor = 1e-05;
constexpr double kCompensationFloor = 0.0001;

void ClearMother(XDMPC& d) {
    d.m_strPMSection.clear();
    d.m_strPMNumero.clear();
    d.m_strPMSuperficie.clear();
}

void ClearDaughter(XDMPC& d) {
    d.m_strPFSection.clear();
    d.m_strPFNumero.clear();
    d.m_strPFSuperficie.clear();
    d.m_strPFProprietaire.clear();
    d.m_nPFArpentage = 0;
}

std::string AreaText(double area) {
    std::string text;
    FormatSurfaceHaACa(area, text);
    return text;
}

} // namespace

bool FeedDMPCPrint(XDMPC& dmpc, const std::function<bool(int section)>& emit) {
    // Without a callback each line counts as printed, and the walk runs to its end.
    const auto line = [&emit] { return emit ? emit(kDMPCPrintSection) : true; };
    double motherTotal = 0, daughterTotal = 0;
    for (const auto& mother : dmpc.m_arrParcellesMeres) {
        const XParcelle& m = *mother;
        // One corrected daughter is enough to give the whole mother the compensation layout, even
        // when the mother's own flag is 0.
        bool compensated = m.m_dCompensation > 0;
        for (const auto& f : m.m_arrFilles)
            compensated = compensated || std::fabs(f->m_dCompensation) > kCompensationFloor;

        // The heading, only when the daughters have graphical areas to show.
        ClearMother(dmpc);
        ClearDaughter(dmpc);
        if (compensated) {
            dmpc.m_strCommentaire = GetString(33280);
            if (!line()) return false;
        } else if (!m.m_arrFilles.empty() && m.m_arrFilles.front()->m_dSurfaceGraphique > kAreaFloor) {
            dmpc.m_strCommentaire = GetString(33281);
            if (!line()) return false;
        }

        double graphical = 0, compensation = 0, cadastral = 0;
        bool first = true;
        for (const auto& daughter : m.m_arrFilles) {
            const XParcelle& f = *daughter;
            ClearMother(dmpc);
            // The mother's columns are filled beside her first daughter and stay blank for the
            // others.
            if (first) {
                dmpc.m_strPMSection = m.m_strSection;
                dmpc.m_strPMNumero = m.m_strNumero;
                dmpc.m_strPMSuperficie = AreaText(m.m_dSurfaceCadastre);
                first = false;
            }
            dmpc.m_strPFSection = f.m_strSection;
            dmpc.m_strPFNumero = f.m_strNumero;
            dmpc.m_strPFSuperficie = AreaText(f.m_dSurfaceCadastre);
            dmpc.m_strPFProprietaire = f.m_strProprietaires;
            dmpc.m_nPFArpentage = f.m_pContourTerrain ? 1 : 0;
            // This is the default remark. The branches below may replace it: the compensation
            // columns come first, and the remark for a missing field contour applies only when
            // those columns are not used.
            dmpc.m_strCommentaire = f.m_dSurfaceGraphique > kAreaFloor
                                        ? Format(GetString(33282).c_str(), f.m_dSurfaceGraphique)
                                        : GetString(33283);
            if (compensated && f.m_pContourCadastre) {
                dmpc.m_strCommentaire = Format("%s%17.0lf m² %16.0lf %16.0lf", f.m_nArpentage ? "(A)" : "(_)",
                                               f.m_dSurfaceGraphique, f.m_dCompensation,
                                               f.m_dSurfaceGraphique + f.m_dCompensation);
                // Whole amounts are added, to match the whole numbers printed: 100.4 and 200.4
                // count as 100 and 200 and total 300, not 301.
                graphical += RoundToInt(f.m_dSurfaceGraphique);
                compensation += RoundToInt(f.m_dCompensation);
            } else if (!f.m_pContourTerrain) {
                dmpc.m_strCommentaire = GetString(33284);
            }
            cadastral += f.m_dSurfaceCadastre;
            if (!line()) return false;
        }

        ClearMother(dmpc);
        ClearDaughter(dmpc);
        dmpc.m_strCommentaire.clear();
        if (std::fabs(compensation) > kCompensationFloor) {
            dmpc.m_strCommentaire =
                Format(GetString(33285).c_str(), graphical, compensation, compensation + graphical);
            if (!line()) return false;
        }
        // A mother of 1000 with daughters of 600 and 390 leaves 10; the result is negative when
        // the daughters exceed her.
        dmpc.m_strCommentaire = Format(GetString(33286).c_str(), m.m_dSurfaceCadastre - cadastral);
        if (!line()) return false;

        motherTotal += m.m_dSurfaceCadastre;
        daughterTotal += cadastral;
        // The totals cover the mothers walked so far. They are set after the daughters, so the
        // lines of the next mother still carry the totals reached here.
        dmpc.m_strPMTotalSuperficie = Format("%10.0lf", motherTotal);
        dmpc.m_strPFTotalSuperficie = Format("%10.0lf", daughterTotal);
        dmpc.m_strCommentaire.clear();
        if (!line()) return false;
    }
    return true;
}
