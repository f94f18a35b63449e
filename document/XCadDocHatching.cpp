// Hatch patterns read from the codification's ".pat" file, and the filling
// of closed outlines with rows of lines or a pattern's dashed families.
#include "document/XCadDoc.h"

#include "entities/XLine.h"
#include "geodesy/XCoord.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

// Counts crossing pairs over all the families of one fill. It is tested between rows, so the row
// that reaches it is still finished.
constexpr std::size_t kMaxPatternPairs = 10000;
// A very small spacing would make rows without end.
constexpr std::size_t kMaxHatchRows = 10000;
// Dashes of one segment.
constexpr double kMaxDashLines = 10000;

// The number at the start of the text (leading blanks allowed; reading
// stops at the first character that is not part of it).
double NumberOf(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// The line runs from a to b in the order given. The caller owns it until it is handed to a layer,
// block or owner.
XLine* MakeLine(const double a[3], const double b[3]) {
    XEntityExtents ends{a[0], a[1], b[0], b[1], a[2], b[2]};
    auto* line = new XLine(ends, 1);
    line->m_x1 = a[0], line->m_y1 = a[1], line->m_z1 = a[2];
    line->m_x2 = b[0], line->m_y2 = b[1], line->m_z2 = b[2];
    line->UpdateExtents();
    return line;
}

// The outline turned by -angle about the centre: copies of its lines and
// polylines (the outline itself is not touched); any other kind is left out
// and said once.
std::vector<std::unique_ptr<XEntity>> TurnedOutline(const std::vector<XEntity*>& outline, const double centre[2],
                                                    double angle, bool& warned) {
    std::vector<std::unique_ptr<XEntity>> turned;
    for (XEntity* entity : outline) {
        if (!entity) continue;
        if (!dynamic_cast<XLine*>(entity) && !dynamic_cast<XPolyline*>(entity)) {
            if (!warned) XShowMessage(kMbIconInformation, "Rotation non implémentée");
            warned = true;
            continue;
        }
        std::unique_ptr<XEntity> copy(entity->Clone());
        if (!copy) continue;
        copy->Rotate2(centre, -angle);
        copy->UpdateExtents();
        turned.push_back(std::move(copy));
    }
    return turned;
}

// Reads the stored boxes, so the extents must be up to date, as TurnedOutline leaves them. An
// empty outline gives 0 for both.
void RowsOf(const std::vector<std::unique_ptr<XEntity>>& outline, double& ymin, double& ymax) {
    ymin = 0, ymax = 0;
    bool first = true;
    for (const auto& e : outline) {
        const XEntityExtents& box = e->m_extents;
        if (first || box.ymin < ymin) ymin = box.ymin;
        if (first || box.ymax > ymax) ymax = box.ymax;
        first = false;
    }
}

// Each entity appends its crossings in outline order; sorting by x is what lets the callers take
// neighbours as the two ends of a filled stretch.
std::vector<XCoord> Crossings(const std::vector<std::unique_ptr<XEntity>>& outline, double y) {
    std::vector<XCoord> points;
    for (const auto& e : outline) e->CollectHorizontalCrossings(y, points);
    std::stable_sort(points.begin(), points.end(), [](const XCoord& a, const XCoord& b) { return a.x < b.x; });
    return points;
}

} // namespace

// Reads angle in degrees, origin x and y, delta x and delta y, then optional dash lengths.
// "45,0,0,0,3,2,-1" gives 0.785 radians, a row spacing of 3 and the dashes 2 and -1. The members
// are set only once the first four fields have been read.
bool CLigneHachure::Parse(const std::string& text) {
    std::string rest = text;
    double fields[4];
    for (double& field : fields) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string::npos || comma < 1) return false;
        field = NumberOf(rest.substr(0, comma));
        rest = rest.substr(comma + 1);
    }
    m_dAngle = fields[0] * 3.141592653589793 / 180.0;
    m_dOrigineX = fields[1], m_dOrigineY = fields[2], m_dDeltaX = fields[3];
    m_dDashes.clear();
    const std::size_t comma = rest.find(',');
    if (comma == std::string::npos || comma < 1) {
        m_dDeltaY = NumberOf(rest);
        return m_dDeltaY != 0;
    }
    m_dDeltaY = NumberOf(rest.substr(0, comma));
    rest = rest.substr(comma + 1);
    while (true) {
        const std::size_t next = rest.find(',', 1);
        m_dDashes.push_back(NumberOf(next == std::string::npos ? rest : rest.substr(0, next)));
        if (next == std::string::npos) break;
        rest = rest.substr(next + 1);
    }
    return true;
}

// Gaps are negative and count by their absolute value, so dashes 2 and -1 give 3. Without dashes
// the result is 0, which AddDashedLines takes as a continuous line.
double CLigneHachure::GetPatternLength() const {
    double length = 0;
    for (double d : m_dDashes) length += std::fabs(d);
    return length;
}

// Appends new lines to out, which the caller must give an owner. The phase is where a period
// starts, measured from p1 in already scaled units, while the dashes are scaled here.
void CLigneHachure::AddDashedLines(std::vector<XEntity*>& out, const double p1[3], const double p2[3], double phase,
                                   int colour, XEntityLineType* lineType, double scale) const {
    const double length = std::hypot(p2[0] - p1[0], p2[1] - p1[1]);
    if (length < 1e-5) return;
    auto add = [&](double s, double e) {
        auto at = [&](double d, double point[3]) {
            const double f = d / length;
            point[0] = p1[0] + (p2[0] - p1[0]) * f;
            point[1] = p1[1] + (p2[1] - p1[1]) * f;
            point[2] = p1[2] + (p2[2] - p1[2]) * f;
        };
        double a[3], b[3];
        at(s, a);
        at(e, b);
        XLine* line = MakeLine(a, b);
        if (lineType) line->SetLinetype(lineType);
        line->SetColorIndex(colour);
        out.push_back(line);
    };
    const double period = GetPatternLength() * scale;
    if (period == 0) {
        add(0, length);
        return;
    }
    // A period too short for the segment would make lines without end.
    if (length / period > static_cast<double>(kMaxDashLines)) {
        add(0, length);
        return;
    }
    // Moves a positive phase back by whole periods to zero or below, so that k = 0 starts no later
    // than p1. With period 3, phase 4 becomes 4 - 2 * 3 = -2.
    if (phase > 0) phase -= std::ceil(phase / period) * period;
    double offset = 0;
    // Each dash is repeated along the whole segment before the next one, so the output is not in
    // order of distance. Dashes 2 and -1 with phase -2 on a length of 10 give 1 to 3, 4 to 6 and 7
    // to 9; the repeat from -2 to 0 is dropped.
    for (double dash : m_dDashes) {
        const double d = scale * dash;
        if (d > 0)
            for (long k = 0;; ++k) {
                const double s = k * period + offset + phase;
                // The negated test also ends the loop when the position is not a number.
                if (!(s < length)) break;
                const double e = s + d;
                // A dash that straddles an end of the segment is cut there.
                if (e > 0) add(std::max(s, 0.0), std::min(e, length));
            }
        offset += std::fabs(d);
    }
}

bool CMotifHachure::AddLine(const std::string& line) {
    auto family = std::make_unique<CLigneHachure>();
    if (!family->Parse(line)) return false;
    m_arrLignes.push_back(std::move(family));
    return true;
}

// Returns 0 only when the file cannot be opened; a file without a usable pattern still gives 1.
int XCadDoc::LoadHatchPatterns(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::unique_ptr<CMotifHachure> pending; // a pattern not yet in the table
    CMotifHachure* current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '*') {
            const std::size_t comma = line.find(',');
            // The name runs from after the star to the first comma. Replacing pending drops a
            // previous pattern that never had an accepted line.
            pending = std::make_unique<CMotifHachure>(
                platform::text::FromCp1252(line.substr(1, comma == std::string::npos ? std::string::npos : comma - 1)));
            current = pending.get();
        } else if (current && line[0] >= '0' && line[0] <= '9') {
            // The first accepted line moves the pattern into the table. The object itself stays
            // where it is, so current remains valid and later lines extend the same pattern, with
            // pending now empty.
            if (current->AddLine(line) && pending) m_arrHatchPatterns.Add(std::move(pending));
        }
    }
    return 1;
}

// Turns the outline by -angle so that the rows become horizontal, cuts them there, then turns the
// lines back. A null result does not mean that nothing was drawn, since only gathered lines give a
// block; made holds the count.
XBlock* XCadDoc::HatchWithLines(const std::vector<XEntity*>& outline, XLayer* layer, XLineType* lineType,
                                std::int16_t colour, double spacing, double offset, double angle, bool gather,
                                XEntity* owner, int* made) {
    if (made) *made = 0;
    // Written this way it refuses a spacing that is not a number as well as zero and negative
    // ones.
    if (!(spacing > 0)) return nullptr;
    const double origin[2] = {0, 0};
    bool warned = false;
    const auto turned = TurnedOutline(outline, origin, angle, warned);
    double ymin = 0, ymax = 0;
    RowsOf(turned, ymin, ymax);
    std::vector<XEntity*> lines;
    std::size_t rows = 0;
    // With ymin 0, ymax 10, spacing 4 and offset 1 the rows are at 1, 5 and 9; a row exactly at
    // ymax is not drawn.
    for (double y = ymin + offset; y < ymax && rows < kMaxHatchRows; y += spacing, ++rows) {
        const std::vector<XCoord> points = Crossings(turned, y);
        // Crossings are taken two by two, so x values 0, 3, 7 and 10 fill 0 to 3 and 7 to 10 and
        // leave the middle as a hole. An unpaired last crossing is ignored.
        for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
            const double a[3] = {points[i].x, points[i].y, points[i].z};
            const double b[3] = {points[i + 1].x, points[i + 1].y, points[i + 1].z};
            XLine* line = MakeLine(a, b);
            if (lineType) line->SetLinetype(lineType);
            line->SetColorIndex(colour);
            lines.push_back(line);
        }
    }
    // Must use the same origin as TurnedOutline, or the lines would not fall back on the outline.
    for (XEntity* line : lines) {
        line->Rotate2(origin, angle);
        line->UpdateExtents();
    }
    if (made) *made = static_cast<int>(lines.size());
    return GiveHatchLines(lines, layer, gather, owner);
}

// Works like HatchWithLines, but once per family, each in a frame turned by its own angle plus the
// fill's. Rows are placed from the pattern's origin, not from the outline's lowest point.
XBlock* XCadDoc::HatchWithPattern(const std::vector<XEntity*>& outline, XLayer* layer, XLineType* lineType,
                                  const CMotifHachure& pattern, double scale, std::int16_t colour, double angle,
                                  bool gather, XEntity* owner, int* made) {
    if (made) *made = 0;
    const double denominator = GetScaleDenominator() > 1e-5 ? GetScaleDenominator() : 1.0;
    std::vector<XEntity*> lines;
    std::size_t pairs = 0;
    bool warned = false;
    const double origin[2] = {0, 0};
    for (const auto& family : pattern.m_arrLignes) {
        const double a = angle + family->m_dAngle;
        const double period = family->GetPatternLength() * scale;
        const double shift = scale * family->m_dDeltaX;
        const double s = scale * family->m_dDeltaY;
        // Ends the loop at a spacing too fine for the drawing scale, which also keeps zero and
        // negative spacings from the division by s below.
        if (0.0002 / denominator > s) break;
        double ox = (std::cos(angle) * family->m_dOrigineX - std::sin(angle) * family->m_dOrigineY) * scale;
        double oy = (std::cos(angle) * family->m_dOrigineY + std::sin(angle) * family->m_dOrigineX) * scale;
        // Brings the origin into the turned frame. The fill angle cancels out: a family at 90
        // degrees with origin (1, 0) and scale 2 ends at (0, -2) for any fill angle.
        const double rx = ox * std::cos(-a) - oy * std::sin(-a), ry = ox * std::sin(-a) + oy * std::cos(-a);
        ox = rx, oy = ry;
        const auto turned = TurnedOutline(outline, origin, a, warned);
        double ymin = 0, ymax = 0;
        RowsOf(turned, ymin, ymax);
        // The row index stays a double: an origin far from the outline at a
        // fine spacing gives one beyond any integer.
        double k = std::floor((ymin - oy) / s);
        // Skips this family alone when its first row cannot be computed.
        if (!std::isfinite(k)) continue;
        std::vector<XEntity*> familyLines;
        std::size_t rows = 0;
        // Rows lie at oy plus whole multiples of s. With oy 1, s 4 and ymin 10, k is 2 and the
        // first row is at 9, just below the outline. k must advance with y because it also sets
        // the row's sideways shift.
        for (double y = k * s + oy; y < ymax && pairs < kMaxPatternPairs && rows < kMaxHatchRows;
             y += s, k += 1, ++rows) {
            const std::vector<XCoord> points = Crossings(turned, y);
            for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
                const double pa[3] = {points[i].x, points[i].y, 0};
                const double pb[3] = {points[i + 1].x, points[i + 1].y, 0};
                // Distance from the row's pattern start to the segment's start, within one period.
                // With period 3, start 1 and pa at 6 it is 2, passed as -2 because the period
                // began two units earlier.
                const double phase = period > 1e-5 ? std::fmod(pa[0] - (k * shift + ox), period) : 0.0;
                family->AddDashedLines(familyLines, pa, pb, -phase, colour, lineType, scale);
                ++pairs;
            }
        }
        // Each family has its own angle, so its lines are turned back before they join the others.
        for (XEntity* line : familyLines) {
            line->Rotate2(origin, a);
            line->UpdateExtents();
            lines.push_back(line);
        }
    }
    if (made) *made = static_cast<int>(lines.size());
    return GiveHatchLines(lines, layer, gather, owner);
}

// Hands the lines to the new block or to the layer, and to the owner as members when there is one.
// Null is returned for an empty list and also when the lines are not gathered.
XBlock* XCadDoc::GiveHatchLines(const std::vector<XEntity*>& lines, XLayer* layer, bool gather, XEntity* owner) {
    if (lines.empty()) return nullptr;
    if (gather) {
        // Gathered, the lines are the block's only: a line in a block and in
        // the drawing too would be drawn, and freed, twice.
        auto block = std::make_unique<XBlock>();
        block->m_document = this;
        block->SetAnonymousName();
        block->m_sharedEntities = false; // an anonymous block, but the lines are its own
        for (XEntity* line : lines) block->AddEntity(line, layer);
        XBlock* kept = AdoptBlock(std::move(block));
        if (kept) kept->UpdateExtents();
        return kept;
    }
    for (XEntity* line : lines) {
        XEntityDocument::AddEntityToLayer(layer, line, false, owner == nullptr);
        if (owner) owner->AddMember(line);
    }
    return nullptr;
}

// Turning the outline about the point itself leaves the point in place and makes the searched
// direction horizontal, so the nearest crossing at height py is the answer. x and y are untouched
// when it returns false.
bool XCadDoc::FindBoundaryIntersection(const std::vector<XEntity*>& outline, double px, double py, double angle,
                                       double& x, double& y, bool forwardOnly) {
    const double centre[2] = {px, py};
    bool warned = false;
    const auto turned = TurnedOutline(outline, centre, angle, warned);
    bool found = false;
    double best = 0, bx = 0;
    for (const XCoord& c : Crossings(turned, py)) {
        const double d = c.x - px;
        // Crossings within 0.0001 of the point are passed over, so a point lying on the outline
        // does not find itself.
        if (forwardOnly ? !(d > 0.0001) : !(std::fabs(d) > 0.0001)) continue;
        if (!found || std::fabs(d) < best) {
            found = true;
            best = std::fabs(d);
            bx = c.x;
        }
    }
    if (!found) return false;
    // The signed distance is turned back by angle: from (2, 1) at 90 degrees, a crossing at x 5
    // gives (2, 4). A crossing behind the point gives a negative distance.
    x = px + (bx - px) * std::cos(angle);
    y = py + (bx - px) * std::sin(angle);
    return true;
}
