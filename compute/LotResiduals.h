// The batch's residuals as the solver's cost functions (LotTerms.h holds
// their terms).
#pragma once

#include "compute/LotTerms.h"

#include <ceres/sized_cost_function.h>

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
