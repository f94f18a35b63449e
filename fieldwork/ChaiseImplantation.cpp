/*
 * Turns dialog edits into changes on an XChaise and derives its base line from points, names or
 * selected entities. PrepareChaiseSaisie splits the board's signed values into magnitudes and side
 * flags, the edit functions keep end point, bearing, slope and length in step, and
 * ApplyChaiseSaisie writes the dialog's copies back. The edit functions trust the plan length held
 * in the copy, so that length has to be current before a direction or slope edit. Bearings are
 * radians on the board, measured from the x axis towards y, and user units in the copy.
 */
#include "fieldwork/ChaiseImplantation.h"

#include "compute/CStationVavo.h"
#include "document/XAppServices.h"
#include "document/XDocFieldBook.h"
#include "entities/XChaise.h"
#include "entities/XLine.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/CibleImplantation.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this plan length a slope or bearing drawn from two points would be mostly rounding noise,
// so the stored values are kept.
constexpr double kMinLength = 1e-5;

double ToUser(double radians) {
    const XAppServices* app = GetAppServices();
    return app ? app->RadianToAngle(radians) : radians;
}

double FromUser(double angle) {
    const XAppServices* app = GetAppServices();
    return app ? app->AngleToRadian(angle) : angle;
}

double PlanLength(const XChaise& b) {
    return std::hypot(b.m_end[0] - b.m_start[0], b.m_end[1] - b.m_start[1]);
}

// A slope field as the dialog shows it: the slope, or the height difference
// it stands for over the length.
double Shown(double slope, bool isRatio, double length) {
    // A slope of 0.02 over 5 shows as 0.1, and Stored turns 0.1 over 5 back into 0.02. A zero
    // length has no height difference to convert, so the value passes unchanged both ways.
    return isRatio || length == 0 ? slope : slope * length;
}

double Stored(double value, bool isRatio, double length) {
    return isRatio || length == 0 ? value : value / length;
}

void BaseFromPoints(XChaise& board, const double a[3], const double b[3]) {
    std::copy(a, a + 3, board.m_start);
    std::copy(b, b + 3, board.m_end);
    const double dx = b[0] - a[0], dy = b[1] - a[1], length = std::hypot(dx, dy);
    board.m_bearing = std::atan2(dy, dx);
    // Coincident plan points keep the previous slope, which avoids dividing by a length near zero.
    if (length > kMinLength) board.m_slope = (b[2] - a[2]) / length;
}

} // namespace

CChaiseSaisie PrepareChaiseSaisie(const XChaise& board) {
    CChaiseSaisie s;
    s.longueur = PlanLength(board);
    s.distance = std::fabs(board.m_extension);
    s.apres = board.m_extension >= 0;
    // Needs s.distance set just above: the height difference is taken over the unsigned distance.
    s.penteProlongement = Shown(board.m_extensionSlope, board.m_extensionSlopeIsRatio, s.distance);
    s.excentrement = std::fabs(board.m_perpendicularOffset);
    s.gauche = board.m_perpendicularOffset >= 0;
    s.penteExcentrement = Shown(board.m_crossSlope, board.m_crossSlopeIsRatio, s.excentrement);
    s.angle = ToUser(board.m_bearing);
    return s;
}

void ApplyChaiseSaisie(XChaise& board, const CChaiseSaisie& s) {
    // The board keeps slopes; the dialog's copy keeps what was typed, so that
    // applying twice (Calculer, then Implanter) divides once.
    board.m_extension = s.apres ? s.distance : -s.distance;
    board.m_extensionSlope = Stored(s.penteProlongement, board.m_extensionSlopeIsRatio, s.distance);
    board.m_bearing = FromUser(s.angle);
    // The sign alone carries the side, so a zero offset forgets it: PrepareChaiseSaisie reads zero
    // back as gauche, and a zero extension as apres.
    board.m_perpendicularOffset = s.gauche ? s.excentrement : -s.excentrement;
    board.m_crossSlope = Stored(s.penteExcentrement, board.m_crossSlopeIsRatio, s.excentrement);
}

void ChaisePointEdited(XChaise& board, CChaiseSaisie& s) {
    s.longueur = PlanLength(board);
    // In direction mode the typed bearing and slope are the reference, so moving a point must not
    // overwrite them; the length alone is refreshed.
    if (s.longueur > kMinLength && !board.m_directionMode) {
        board.m_slope = (board.m_end[2] - board.m_start[2]) / s.longueur;
        board.m_bearing = std::atan2(board.m_end[1] - board.m_start[1], board.m_end[0] - board.m_start[0]);
        s.angle = ToUser(board.m_bearing);
    }
}

// From a start of (100, 200, 10), length 5, bearing 0 and slope 0.02, the end becomes (105, 200,
// 10.1).
void ChaiseDirectionEdited(XChaise& board, const CChaiseSaisie& s) {
    board.m_bearing = FromUser(s.angle);
    board.m_end[0] = board.m_start[0] + s.longueur * std::cos(board.m_bearing);
    board.m_end[1] = board.m_start[1] + s.longueur * std::sin(board.m_bearing);
    board.m_end[2] = board.m_start[2] + board.m_slope * s.longueur;
}

void ChaisePenteEdited(XChaise& board, const CChaiseSaisie& s) {
    // Expects the new slope to be on the board already; the plan position of the end point stays
    // as it is.
    board.m_end[2] = board.m_start[2] + board.m_slope * s.longueur;
}

bool ChaisePointFromName(XChaise& board, CChaiseSaisie& s, const XDocFieldBook& doc, const std::string& name,
                         bool second) {
    double p[3];
    // Stations are searched first, so a station hides an observed point of the same name. An
    // unknown name returns before anything is written.
    if (const CStationVavo* station = doc.FindStationByName(name)) {
        p[0] = station->m_dXst, p[1] = station->m_dYst, p[2] = station->m_dZst;
    } else if (const std::ptrdiff_t i = doc.FindViseeIndex(name); i >= 0) {
        const CVisee* v = doc.m_arrVisees.GetAt(i);
        p[0] = v->m_dXpt, p[1] = v->m_dYpt, p[2] = v->m_dZpt;
    } else {
        return false;
    }
    std::copy(p, p + 3, second ? board.m_end : board.m_start);
    ChaisePointEdited(board, s);
    return true;
}

bool StepChaiseOffsetNumber(XChaise& board, int delta) {
    const std::int32_t n = board.m_offsetNumber + delta;
    // From 1, a step of -1 gives 0 and false; from 0, a step of +1 gives 1 and true.
    if (delta < 0 && n < 1) {
        board.m_offsetNumber = 0;
        return false;
    }
    board.m_offsetNumber = n;
    return true;
}

// Changes the board alone: the dialog's copy keeps its old length and angle until it is prepared
// again.
bool ChaiseBaseFromEntity(XChaise& board, XEntity* entity, const double picked[3]) {
    if (const auto* line = dynamic_cast<const XLine*>(entity)) {
        const double a[3] = {line->m_x1, line->m_y1, line->m_z1}, b[3] = {line->m_x2, line->m_y2, line->m_z2};
        BaseFromPoints(board, a, b);
        return true;
    }
    const auto* polyline = dynamic_cast<const XPolyline*>(entity);
    if (!polyline || polyline->HasFaces() || !picked) return false;
    const CImplantationAxe axe(*polyline);
    if (axe.SegmentCount() == 0) return false;
    double nearest[3], length = 0;
    std::ptrdiff_t vertex = -1;
    axe.Nearest(picked, nearest, length, vertex);
    // A pick whose nearest point is a vertex between two segments resolves to the segment ending
    // there. An arc segment gives its chord, since just its two end vertices are used.
    const std::size_t i = axe.SegmentAt(length);
    const XVertex &va = axe.Vertex(i), &vb = axe.Vertex(axe.SegmentEnd(i));
    const double a[3] = {va.m_x, va.m_y, va.m_z}, b[3] = {vb.m_x, vb.m_y, vb.m_z};
    BaseFromPoints(board, a, b);
    return true;
}

bool ChaiseFollowsRod(const XChaise& board) {
    return !board.m_perpendicularMode && std::fabs(board.m_extension) <= kMinLength;
}

void ChaiseFollowRod(const XChaise& board, const double rod[3], double target[3], double& nearer) {
    const double u[2] = {std::cos(board.m_bearing), std::sin(board.m_bearing)};
    const double* A = board.m_start;
    // Signed distance of the rod's foot along the unit bearing u. With a start of (0, 0, 10), an
    // end at (10, 0), slope 0.02 and the rod at (4, 3), t is 4, the foot (4, 0), the target height
    // 10.08 and the nearer end 4 away.
    const double t = (rod[0] - A[0]) * u[0] + (rod[1] - A[1]) * u[1];
    const double F[2] = {A[0] + t * u[0], A[1] + t * u[1]};
    const double d1 = std::hypot(F[0] - A[0], F[1] - A[1]);
    const double d2 = std::hypot(F[0] - board.m_end[0], F[1] - board.m_end[1]);
    target[0] = F[0], target[1] = F[1], target[2] = d1 * board.m_slope + A[2];
    nearer = std::min(d1, d2);
}
