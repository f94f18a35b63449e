// The two residuals of a batch's sighting, in metres, at the approximate
// ends plus their corrections, with their derivatives written out: the
// solver evaluates every residual and its derivatives at each iteration.
// The approximate ends hold still while the solver runs, so what depends on
// them alone is taken once, as the problem is built: an evaluation reads one
// small record, not the two vertices.
#pragma once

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
