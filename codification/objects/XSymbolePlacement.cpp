// Placing a symbol's block by its nodes: the insertion reference held on the
// first node, the other reference points brought onto the later nodes.
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XSymbole.h"
#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "entities/XInsert.h"
#include "entities/XMLeader.h"

#include <cmath>
#include <utility>

namespace {

// A fit that has not settled within 99 Newton steps fails.
constexpr int kMaxSteps = 99;
// Applies alike to the rotation, in radians, and to the scales.
constexpr double kStepTolerance = 1e-5;

// Solves a n×n system (n ≤ 3) by elimination with partial pivoting; false
// when it is singular.
bool SolveLinear(int n, double a[3][3], double b[3], double x[3]) {
    for (int c = 0; c < n; ++c) {
        int best = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[best][c])) best = r;
        // Even the largest pivot left is practically zero: the unknowns cannot be told apart, and
        // the fit that asked gives up.
        if (std::fabs(a[best][c]) < 1e-12) return false;
        if (best != c) {
            for (int k = 0; k < n; ++k) std::swap(a[c][k], a[best][k]);
            std::swap(b[c], b[best]);
        }
        for (int r = c + 1; r < n; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < n; ++k) a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    // The elimination left a triangle, so the unknowns come out from the last to the first, each
    // using those already found.
    for (int r = n - 1; r >= 0; --r) {
        double s = b[r];
        for (int k = r + 1; k < n; ++k) s -= a[r][k] * x[k];
        x[r] = s / a[r][r];
    }
    return true;
}

} // namespace

void XSymbole::ToWorld(const double in[3], double out[3]) const {
    out[0] = in[0], out[1] = in[1], out[2] = in[2];
    if (m_vertices.empty()) return;
    const CCodeVertex& f = *m_vertices.front();
    // Scaling comes before turning, since the scales belong to the block's own axes. A vector (2,
    // 0) at X scale 3 and a tangent of 90 degrees becomes (0, 6).
    const double x = in[0] * f.m_dEchelleX, y = in[1] * f.m_dEchelleY;
    const double t = f.GetAngleXY();
    out[0] = x * std::cos(t) - y * std::sin(t);
    out[1] = x * std::sin(t) + y * std::cos(t);
    out[2] = in[2] * f.m_dEchelleZ;
}

// Needs at least one node; the callers check for it.
void XSymbole::InsertionPoint(double& x, double& y) const {
    const CCodeVertex& f = *m_vertices.front();
    double offset[3];
    ToWorld(m_ref[0], offset);
    double dx = 0, dy = 0;
    f.GetDisplacementXY(dx, dy);
    // The reference point, not the block's origin, has to land on the node. With the node at (10,
    // 5), the reference at (1, 0), scale 2, no turn and no displacement, the insert goes to (8,
    // 5).
    x = f.m_dX - offset[0] + dx;
    y = f.m_dY - offset[1] + dy;
}

void XSymbole::PlaceInsert(XInsert& insert) {
    if (m_vertices.empty()) return;
    const CCodeVertex& f = *m_vertices.front();
    double x = 0, y = 0;
    InsertionPoint(x, y);
    insert.SetScaleX(f.m_dEchelleX);
    insert.SetScaleY(f.m_dEchelleY);
    // The displacement rotation enters here but not in InsertionPoint, so it turns the block about
    // its insert position without moving that position.
    insert.SetRotation(f.GetAngleXY() + f.m_dDeplacementRotation);
    insert.SetInsertionX(x);
    insert.SetInsertionY(y);
    insert.UpdateExtents();
    // Read back from the insert once it is set. GetGripCandidates places its points with these
    // values, so they must follow each new placement.
    m_dXInsert = insert.m_insertion[0];
    m_dYInsert = insert.m_insertion[1];
    m_dZInsert = f.m_dZ;
    m_dInsertRotation = insert.m_rotation;
}

void XSymbole::PlaceMLeader(XMLeader& leader) const {
    if (m_vertices.empty()) return;
    const CCodeVertex& f = *m_vertices.front();
    // Where the insert would go: the leader points there and turns with it.
    double x = 0, y = 0;
    InsertionPoint(x, y);
    leader.m_arrowPoint[0] = leader.m_referencePoint[0] = x;
    leader.m_arrowPoint[1] = leader.m_referencePoint[1] = y;
    leader.m_arrowPoint[2] = leader.m_referencePoint[2] = f.m_dZ;
    leader.m_dTextRotation = f.GetAngleXY() + f.m_dDeplacementRotation;
}

void XSymbole::SetAllTangents(double angle) {
    for (const auto& node : m_vertices) node->SetAngleXY(angle);
}

bool XSymbole::FitToTwoNodes(CCodeVertex* node, int reference, bool bothScales, bool withExcLigne) {
    // Reference 0 is refused because it is the point already held on the first node.
    if (m_vertices.empty() || !node || node == m_vertices.front().get() || reference < 1 || reference > 3)
        return false;
    return Solve(2, node, m_ref[reference], nullptr, nullptr, bothScales, withExcLigne);
}

bool XSymbole::FitToThreeNodes(bool withExcLigne) {
    if (m_vertices.size() != 3) return false;
    return Solve(3, m_vertices[1].get(), m_ref[1], m_vertices[2].get(), m_ref[2], true, withExcLigne);
}

// Looks for the rotation r and the scales at which the node offsets, turned back by r into the
// block's axes, equal the scaled reference offsets. The second node gives an equation along and
// one across the axis, the third only one across. With the first node at (0, 0), the second at (0,
// 4) and a reference offset of (2, 0), r is 90 degrees and the X scale 2.
bool XSymbole::Solve(int unknowns, CCodeVertex* second, const double ref2[3], CCodeVertex* third,
                     const double ref3[3], bool bothScales, bool withExcLigne) {
    CCodeVertex& f = *m_vertices.front();
    auto shifted = [this](const CCodeVertex* n) {
        for (const CCodeVertex* s : m_shifted)
            if (s == n) return true;
        return false;
    };
    // A node's own operators count once, the first time a fit moves it.
    auto along = [&](const CCodeVertex* n) { return shifted(n) ? 0.0 : n->m_distances.prolongement; };
    auto across = [&](const CCodeVertex* n) {
        return (!withExcLigne || shifted(n)) ? 0.0 : n->m_distances.excLigne;
    };
    const double a2 = ref2[0] - m_ref[0][0], b2 = ref2[1] - m_ref[0][1];
    const double b3 = third ? ref3[1] - m_ref[0][1] : 0.0;
    const double dx2 = second->m_dX - f.m_dX, dy2 = second->m_dY - f.m_dY;
    const double dx3 = third ? third->m_dX - f.m_dX : 0.0, dy3 = third ? third->m_dY - f.m_dY : 0.0;
    // The first node will move backwards along the axis and the second forwards, so their
    // extensions add up. Sideways both move in the same sense, and only the difference counts.
    const double p2 = along(&f) + along(second);
    const double e2 = across(second) - across(&f);
    const double e3 = third ? across(third) - across(&f) : 0.0;

    double r = std::atan2(dy2, dx2) - std::atan2(b2, a2) + 0.1;
    double sx = f.m_dEchelleX, sy = f.m_dEchelleY;
    bool converged = false;
    for (int step = 0; step < kMaxSteps && !converged; ++step) {
        const double c = std::cos(r), s = std::sin(r);
        const double u2 = dx2 * c + dy2 * s, v2 = -dx2 * s + dy2 * c;
        const double v3 = -dx3 * s + dy3 * c;
        // With one common scale, Y follows X within the step, so the X column of the matrix also
        // carries the derivative across the axis.
        const double syNow = (unknowns == 2 && bothScales) ? sx : sy;
        double jac[3][3] = {}, rhs[3] = {}, delta[3] = {};
        // The right side holds the errors negated, the matrix their derivatives: turning by r
        // changes u2 at the rate v2, and v2 at the rate -u2.
        rhs[0] = -(u2 + p2 - sx * a2);
        rhs[1] = -(v2 + e2 - syNow * b2);
        jac[0][0] = v2, jac[0][1] = -a2;
        jac[1][0] = -u2;
        if (unknowns == 3) {
            rhs[2] = -(v3 + e3 - sy * b3);
            jac[1][2] = -b2;
            jac[2][0] = -(dx3 * c + dy3 * s), jac[2][2] = -b3;
        } else if (bothScales) {
            jac[1][1] = -b2;
        }
        if (!SolveLinear(unknowns, jac, rhs, delta)) return false;
        r += delta[0];
        sx += delta[1];
        if (unknowns == 3) sy += delta[2];
        if (unknowns == 2 && bothScales) sy = sx;
        converged = true;
        // Written as a negated comparison so that a NaN step counts as not settled.
        for (int k = 0; k < unknowns; ++k)
            if (!(std::fabs(delta[k]) < kStepTolerance)) converged = false;
    }
    // Up to here only local values have changed, which is why a failed fit leaves the nodes alone.
    if (!converged) return false;

    const double c = std::cos(r), s = std::sin(r);
    // Moves the node itself by the operators the equations allowed for, turned into the drawing.
    // Once it is listed in m_shifted, a later fit reads its operators as zero and takes its new
    // position as it stands.
    auto shift = [&](CCodeVertex* n, double sign) {
        if (shifted(n)) return;
        const double p = sign * n->m_distances.prolongement, x = across(n);
        n->m_dX += p * c - x * s;
        n->m_dY += p * s + x * c;
        m_shifted.push_back(n);
    };
    shift(&f, -1.0);
    shift(second, 1.0);
    if (third) shift(third, 1.0);
    // Every node takes the result, not just the fitted ones, so the tangent and scales agree
    // whichever node is asked.
    for (const auto& node : m_vertices) {
        node->SetAngleXY(r);
        node->m_dEchelleX = sx;
        node->m_dEchelleY = sy;
    }
    return true;
}

// The two lists run in parallel: the same index names one point in block units and in the drawing.
// Both are emptied first, so an answer of 0 from the checks leaves no old points behind.
int XSymbole::GetGripCandidates(int node, std::vector<std::array<double, 3>>& block,
                                std::vector<std::array<double, 3>>& drawing) const {
    block.clear();
    drawing.clear();
    const CCodeVertex* vertex = GetVertexAt(node);
    const CCode* code = GetCCode();
    if (!vertex || vertex->m_nLiaison == 1 || !code || !code->TestOption(CCode::kOriente) || code->IsLabel())
        return 0;
    const CDeport* main = code->GetDeport(0);
    const XEntityDocument* document = m_pDoc ? m_pDoc : XEntityDocument::GetCurrent();
    const XBlock* definition = main && document ? document->FindBlock(main->m_strBlock) : nullptr;
    if (!definition) return 0;
    XBlock::CollectSnapPoints(*definition, block);
    const CCodeVertex& first = *m_vertices.front();
    // Uses the insert's stored rotation and position rather than the node's, so the displacement
    // is included. A block point (1, 0) at X scale 2, turned 90 degrees on an insert at (10, 10),
    // falls on (10, 12).
    const double c = std::cos(m_dInsertRotation), s = std::sin(m_dInsertRotation);
    const double sx = first.m_dEchelleX, sy = first.m_dEchelleY;
    for (const auto& p : block)
        drawing.push_back(
            {p[0] * c * sx - p[1] * s * sy + m_dXInsert, p[0] * s * sx + p[1] * c * sy + m_dYInsert, 0});
    return static_cast<int>(block.size());
}
