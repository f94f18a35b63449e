/*
 * Reads a datum-shift grid whole, then answers a position from the four nodes around it. Read
 * clears the old nodes, checks the header, fills the nodes and sets m_bLoaded last;
 * GetTranslationsGrille refuses a grid whose flag is not set, so a failed read leaves nothing it
 * will use. The bounds and steps are in degrees while positions arrive in radians, and the look-up
 * converts them.
 */
#include "geodesy/GrilleTransformation.h"

#include "geodesy/CTransformationGeodesique.h"
#include "geodesy/GeodesyServices.h"
#include "geodesy/GridFile.h"
#include "platform/archive/Archive.h"
#include "settings/Texts.h"

#include <cmath>
#include <numbers>

namespace {
// Three 8-byte doubles and one 4-byte integer as the file stores them: 3 x 8 + 4 = 28.
// sizeof(CMailleTransformation) may be larger through padding, so it cannot stand in here; a
// change to the node loop in Read must change this too.
constexpr size_t kNodeBytes = 28;

void ReportInvalid() {
    ReportGeodesyMessage(54518, kGeoStyleInformation, GetString(54518));
}
} // namespace

GrilleTransformation::GrilleTransformation(std::string& fileName) {
    Read(fileName);
}

void GrilleTransformation::Clear() {
    m_nodes.clear();
    m_bLoaded = false;
}

void ClearGrilleTransformation(GrilleTransformation& grid) {
    grid.Clear();
}

bool GrilleTransformation::Read(std::string& fileName) {
    Clear();
    auto bytes = OpenGridFile(fileName);
    if (!bytes) return false;
    try {
        platform::Archive ar(std::move(*bytes));
        if (ar.ReadI32() != kMagic) {
            ReportInvalid();
            return false;
        }
        m_lonMin = ar.ReadF64();
        m_lonMax = ar.ReadF64();
        m_latMin = ar.ReadF64();
        m_latMax = ar.ReadF64();
        m_lonStep = ar.ReadF64();
        m_latStep = ar.ReadF64();
        const std::int32_t count = ar.ReadI32();
        // The node count is the file's word: it must fit in the bytes that follow.
        if (!GridNodeCount(m_lonMin, m_lonMax, m_lonStep, m_lonCount) ||
            !GridNodeCount(m_latMin, m_latMax, m_latStep, m_latCount) || count < 0 ||
            size_t(count) > ar.Remaining() / kNodeBytes) {
            ReportInvalid();
            return false;
        }
        m_nodes.resize(size_t(count));
        for (auto& node : m_nodes) {
            node.m_Tx = ar.ReadF64();
            node.m_Ty = ar.ReadF64();
            node.m_Tz = ar.ReadF64();
            node.m_nUnused = ar.ReadI32();
        }
    } catch (const platform::ArchiveError&) {
        // A header cut short throws with some bounds already replaced; the flag stays false, so
        // those bounds are not used.
        Clear();
        ReportInvalid();
        return false;
    }
    m_bLoaded = true;
    return true;
}

bool GetTranslationsGrille(const GrilleTransformation& g, double lambda, double phi,
                           CTransformationGeodesique& out) {
    if (!g.m_bLoaded) return false;
    double lon = lambda * 180.0 / std::numbers::pi;
    const double lat = phi * 180.0 / std::numbers::pi;
    // A longitude counted 0 to 360 is brought to the -180 to 180 form: 358 becomes -2.
    if (lon > 180) lon -= 360;
    auto fail = [] {
        ReportGeodesyMessage(54266, kGeoStyleOk, GetString(54266));
        return false;
    };
    // Written as a negated "inside" test so that a NaN coordinate, for which each comparison is
    // false, also fails.
    if (!(lon >= g.m_lonMin && lon <= g.m_lonMax && lat >= g.m_latMin && lat <= g.m_latMax)) return fail();
    const double x = (lon - g.m_lonMin) / g.m_lonStep;
    const double y = (lat - g.m_latMin) / g.m_latStep;
    std::int64_t i = static_cast<std::int64_t>(std::trunc(x));
    std::int64_t j = static_cast<std::int64_t>(std::trunc(y));
    if (i < 0 || i >= g.m_lonCount || j < 0 || j >= g.m_latCount) return fail();
    // A position on the east or north edge takes the last cell, never a node
    // of the next column.
    if (i == g.m_lonCount - 1 && i > 0) --i;
    // With 5 rows, y = 4.0 gives j = 4, moved back to 3; fy below is then 1 and the last row gets
    // the full weight.
    if (j == g.m_latCount - 1 && j > 0) --j;
    // A grid of a single column or row has no cell to interpolate in.
    if (i + 1 >= g.m_lonCount || j + 1 >= g.m_latCount) return fail();
    auto node = [&](std::int64_t ci, std::int64_t cj) -> const CMailleTransformation* {
        // With 5 rows, column 2 and row 3 give 5 x 2 + 3 = 13. The header's node count is not
        // compared with columns x rows, so an index past the stored nodes gives null and the
        // look-up fails.
        const std::int64_t idx = std::int64_t(g.m_latCount) * ci + cj;
        return idx < std::int64_t(g.m_nodes.size()) ? &g.m_nodes[size_t(idx)] : nullptr;
    };
    const CMailleTransformation* t00 = node(i, j);
    const CMailleTransformation* t01 = node(i, j + 1);
    const CMailleTransformation* t10 = node(i + 1, j);
    const CMailleTransformation* t11 = node(i + 1, j + 1);
    if (!t00 || !t01 || !t10 || !t11) return fail();
    // Fractions from the grid origin, consistent with the node indices.
    const double fx = x - static_cast<double>(i), fy = y - static_cast<double>(j);
    // The four weights add up to 1: fx = 0.25 and fy = 0.5 give 0.375, 0.375, 0.125 and 0.125. The
    // ->* operator binds tighter than the product, so each weight multiplies the member's value.
    auto interp = [&](double CMailleTransformation::*m) {
        return -((1 - fx) * (1 - fy) * t00->*m + (1 - fx) * fy * t01->*m + fx * (1 - fy) * t10->*m +
                 fx * fy * t11->*m);
    };
    out.SetTranslations(interp(&CMailleTransformation::m_Tx), interp(&CMailleTransformation::m_Ty),
                        interp(&CMailleTransformation::m_Tz), 0, 0, 0, 0);
    return true;
}
