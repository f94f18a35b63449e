/*
 * Answers one view command by naming the coordinate systems whose definition zone holds the centre
 * of the view. OnViewCommand turns the middle of the client area into world coordinates, loads the
 * table afresh, and passes both through FindProjectionsAt and ProjectionSearchText to the m_show
 * hook.
 */
#include "view/CProjectionSearchPart.h"

#include "document/XDocFieldBook.h"
#include "geodesy/CTableParametresProjection.h"
#include "instruments/StatusMessages.h"
#include "settings/XCommandRegistry.h"

#include <numbers>

namespace {

const XCommandTable kProjectionSearchCommands(CProjectionSearchPart::kCommandScope, XCommandTable::kView,
                                              {CProjectionSearchPart::kCmdProjectionSearch});

} // namespace

std::string FindProjectionsAt(const CTableParametresProjection& table, double x, double y) {
    std::string found;
    for (const CAssociationEllipseProjection& entry : table.m_Systemes) {
        // One zero bound is enough to leave the system out, before any conversion is tried.
        if (entry.m_LatMin == 0 || entry.m_LatMax == 0 || entry.m_LonMin == 0 || entry.m_LonMax == 0) continue;
        // The conversion loads the system's grids: a copy of its own.
        CAssociationEllipseProjection system(entry);
        double lambda = 0, phi = 0, h = 0;
        if (!system.PlanaireToGeographiqueWGS84(x, y, 0.0, lambda, phi, h)) continue;
        // Brings the longitude, in radians, down to the range of the bounds: 6.2 becomes about
        // -0.083, just west of the zero meridian. The bounds themselves count as inside.
        if (lambda > std::numbers::pi) lambda -= 2 * std::numbers::pi;
        if (phi >= entry.m_LatMin && phi <= entry.m_LatMax && lambda >= entry.m_LonMin && lambda <= entry.m_LonMax)
            found += " - " + entry.m_strNom;
    }
    return found;
}

std::string ProjectionSearchText(const std::string& found) {
    return found.empty() ? "Aucune projection géodésique trouvée" : "Projection(s) possible(s) " + found;
}

CProjectionSearchPart::CProjectionSearchPart(CCadView& view) : m_view(view) {
    // Both hooks are defaults that a caller may replace or empty; OnViewCommand tests them before
    // use.
    m_loadTable = [](CTableParametresProjection& table) { return XDocFieldBook::LoadProjectionTable(table); };
    m_show = [](const std::string& text) { SlatevMsg("%s", text.c_str()); };
}

bool CProjectionSearchPart::OnViewCommand(int command) {
    switch (kProjectionSearchCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    // A probe is answered with true without running the search.
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    const XDeviceRect client = m_view.ClientRect();
    double centre[3] = {0, 0, 0};
    m_view.Transform().ScreenToWorld(centre, XDevicePoint{(client.left + client.right) / 2,
                                                          (client.top + client.bottom) / 2});
    CTableParametresProjection table;
    // The result isn't needed: an empty table leads to the text for no projection found.
    if (m_loadTable) m_loadTable(table);
    if (m_show) m_show(ProjectionSearchText(FindProjectionsAt(table, centre[0], centre[1])));
    return true;
}
