// The two residuals of a batch's sighting, in metres, at the approximate
// ends plus their corrections, with their derivatives written out: the
// solver evaluates every residual and its derivatives at each iteration.
// The approximate ends hold still while the solver runs, so what depends on
// them alone is taken once, as the problem is built: an evaluation reads one
// small record, not the two vertices.
#pragma once

#include <ceres/sized_cost_function.h>

#include <cmath>

// The distance: weight × (|(dx, dy) + dt − ds| − measured). The terms are
// plain values; the residuals below hand them to the solver. A residual
// of the solver carries a list of its block sizes on the heap: a sighting's
// block holds its two terms, not two residuals with a list each.
struct DistanceTerm {
    // dx, dy: the approximate target minus the approximate station.
    DistanceTerm(double dx, double dy, double weight, double measured)
        : m_dDx(dx), m_dDy(dy), m_dWeight(weight), m_dMeasured(measured) {}

    // p[0], p[1]: the corrections (x, y) of the station and of the target.
    bool Evaluate(double const* const* p, double* residual, double** jacobians) const {
        const double ex = m_dDx + (p[1][0] - p[0][0]);
        const double ey = m_dDy + (p[1][1] - p[0][1]);
        const double length = std::sqrt(ex * ex + ey * ey);
        residual[0] = m_dWeight * (length - m_dMeasured);
        if (!jacobians) return true;
        if (!(length > 0.0)) return false; // the ends met: no direction to derive along
        const double gx = m_dWeight * ex / length, gy = m_dWeight * ey / length;
        if (jacobians[0]) {
            jacobians[0][0] = -gx;
            jacobians[0][1] = -gy;
        }
        if (jacobians[1]) {
            jacobians[1][0] = gx;
            jacobians[1][1] = gy;
        }
        return true;
    }

    double m_dDx, m_dDy, m_dWeight, m_dMeasured;
};

// The direction as a transverse offset: the tangent of the turn between the
// approximate and the corrected direction, against the turn that the
// sighting and its station's orientation give (less the orientation's
// correction), times the approximate length and the weight.
struct DirectionTerm {
    // dx, dy: the approximate target minus the approximate station; turn:
    // the approximate bearing less the sighted one, in radians.
    DirectionTerm(double dx, double dy, double weight, double turn)
        : m_dDx(dx), m_dDy(dy), m_dD0(std::sqrt(dx * dx + dy * dy)), m_dScale(m_dD0 * weight), m_dTurn(turn) {
    }

    // p[0], p[1]: the corrections (x, y) of the station and of the target;
    // p[2]: the correction of the station's orientation, in radians.
    bool Evaluate(double const* const* p, double* residual, double** jacobians) const {
        const double a = p[1][0] - p[0][0];
        const double b = p[1][1] - p[0][1];
        const double across = b * m_dDx - a * m_dDy;
        const double along = m_dD0 * m_dD0 + a * m_dDx + b * m_dDy;
        const double tangent = std::tan(m_dTurn - p[2][0]);
        residual[0] = m_dScale * (across / along - tangent);
        if (!jacobians) return true;
        const double along2 = along * along;
        const double da = m_dScale * (-m_dDy * along - across * m_dDx) / along2;
        const double db = m_dScale * (m_dDx * along - across * m_dDy) / along2;
        if (jacobians[0]) {
            jacobians[0][0] = -da;
            jacobians[0][1] = -db;
        }
        if (jacobians[1]) {
            jacobians[1][0] = da;
            jacobians[1][1] = db;
        }
        if (jacobians[2]) jacobians[2][0] = m_dScale * (1.0 + tangent * tangent);
        return true;
    }

    double m_dDx, m_dDy, m_dD0, m_dScale, m_dTurn;
};

class DistanceResidual final : public ceres::SizedCostFunction<1, 2, 2> {
public:
    DistanceResidual(double dx, double dy, double weight, double measured)
        : m_term(dx, dy, weight, measured) {}
    explicit DistanceResidual(const DistanceTerm& term) : m_term(term) {}
    // For the array that holds a problem's residuals (made once, never grown).
    DistanceResidual(const DistanceResidual& o) : ceres::SizedCostFunction<1, 2, 2>(), m_term(o.m_term) {}
    DistanceResidual& operator=(const DistanceResidual&) = delete;

    bool Evaluate(double const* const* p, double* residual, double** jacobians) const override {
        return m_term.Evaluate(p, residual, jacobians);
    }
    const DistanceTerm& Term() const { return m_term; }

private:
    DistanceTerm m_term;
};

class DirectionResidual final : public ceres::SizedCostFunction<1, 2, 2, 1> {
public:
    DirectionResidual(double dx, double dy, double weight, double turn) : m_term(dx, dy, weight, turn) {}
    explicit DirectionResidual(const DirectionTerm& term) : m_term(term) {}
    DirectionResidual(const DirectionResidual& o)
        : ceres::SizedCostFunction<1, 2, 2, 1>(), m_term(o.m_term) {}
    DirectionResidual& operator=(const DirectionResidual&) = delete;

    bool Evaluate(double const* const* p, double* residual, double** jacobians) const override {
        return m_term.Evaluate(p, residual, jacobians);
    }
    const DirectionTerm& Term() const { return m_term; }

private:
    DirectionTerm m_term;
};

// Both residuals of a sighting as one block of two rows (the distance's,
// then the direction's), in the order the two blocks would have been
// added: half the blocks for the solver to lay out and evaluate, the same
// rows. The distance does not depend on the orientation: its derivative
// there is zero.
class SightingResidual final : public ceres::SizedCostFunction<2, 2, 2, 1> {
public:
    SightingResidual(const DistanceTerm& distance, const DirectionTerm& direction)
        : m_distance(distance), m_direction(direction) {}
    SightingResidual(const DistanceResidual& distance, const DirectionResidual& direction)
        : m_distance(distance.Term()), m_direction(direction.Term()) {}
    SightingResidual(const SightingResidual& o)
        : ceres::SizedCostFunction<2, 2, 2, 1>(), m_distance(o.m_distance), m_direction(o.m_direction) {}
    SightingResidual& operator=(const SightingResidual&) = delete;

    bool Evaluate(double const* const* p, double* residual, double** jacobians) const override {
        if (!jacobians)
            return m_distance.Evaluate(p, residual, nullptr) &&
                   m_direction.Evaluate(p, residual + 1, nullptr);
        double distanceS[2], distanceT[2], directionS[2], directionT[2], directionV0[1];
        double* distanceJacobians[2] = {jacobians[0] ? distanceS : nullptr,
                                        jacobians[1] ? distanceT : nullptr};
        double* directionJacobians[3] = {jacobians[0] ? directionS : nullptr,
                                         jacobians[1] ? directionT : nullptr,
                                         jacobians[2] ? directionV0 : nullptr};
        if (!m_distance.Evaluate(p, residual, distanceJacobians)) return false;
        if (!m_direction.Evaluate(p, residual + 1, directionJacobians)) return false;
        for (int k = 0; k < 2; ++k) {
            if (jacobians[k]) {
                const double* d = k == 0 ? distanceS : distanceT;
                const double* a = k == 0 ? directionS : directionT;
                jacobians[k][0] = d[0];
                jacobians[k][1] = d[1];
                jacobians[k][2] = a[0];
                jacobians[k][3] = a[1];
            }
        }
        if (jacobians[2]) {
            jacobians[2][0] = 0.0;
            jacobians[2][1] = directionV0[0];
        }
        return true;
    }

private:
    DistanceTerm m_distance;
    DirectionTerm m_direction;
};
