// The batch's residuals give the derivatives that central differences of
// their own values give, wherever a network's corrections may take them.
#include "compute/LotResiduals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// The derivatives that a residual writes, and those of central differences,
// at the given parameter blocks.
void ExpectDerivativesOfItsValues(const ceres::CostFunction& f, std::vector<std::vector<double>> blocks) {
    const std::size_t n = blocks.size();
    std::vector<double*> p(n);
    std::vector<std::vector<double>> written(n);
    std::vector<double*> j(n);
    for (std::size_t b = 0; b < n; ++b) {
        p[b] = blocks[b].data();
        written[b].assign(blocks[b].size(), NAN);
        j[b] = written[b].data();
    }
    double r = NAN;
    ASSERT_TRUE(f.Evaluate(p.data(), &r, j.data()));
    double alone = NAN;
    ASSERT_TRUE(f.Evaluate(p.data(), &alone, nullptr));
    EXPECT_EQ(r, alone);
    for (std::size_t b = 0; b < n; ++b)
        for (std::size_t k = 0; k < blocks[b].size(); ++k) {
            const double h = 1e-6, kept = blocks[b][k];
            double up = NAN, down = NAN;
            blocks[b][k] = kept + h;
            f.Evaluate(p.data(), &up, nullptr);
            blocks[b][k] = kept - h;
            f.Evaluate(p.data(), &down, nullptr);
            blocks[b][k] = kept;
            const double numeric = (up - down) / (2 * h);
            EXPECT_NEAR(written[b][k], numeric, 1e-6 * std::max(1.0, std::fabs(numeric)))
                << "block " << b << ", parameter " << k;
        }
}

TEST(LotResiduals, DerivativesAgreeWithDifferencesOfTheValues) {
    struct Case {
        double dx, dy, weight, measuredOrTurn;
        std::array<double, 2> ds, dt;
        double dv0;
    };
    const Case cases[] = {
        {150.0, 0.0, 1.0, 150.003, {0, 0}, {0, 0}, 0.0},              // at the approximate values
        {-37.2, 104.9, 2.5, 111.0, {0.8, -0.4}, {-1.1, 0.3}, 0.012},   // a metre off, every quadrant sign
        {0.02, -0.03, 1.0, 0.04, {0.001, 0.0}, {0.0, -0.002}, -0.3},   // a very short sighting
        {-2500.0, -1800.0, 0.3, 3080.0, {12.0, -7.0}, {-9.0, 4.0}, 1.2}, // long, far from the solution
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << ", dy " << c.dy);
        ExpectDerivativesOfItsValues(DistanceResidual(c.dx, c.dy, c.weight, c.measuredOrTurn),
                                     {{c.ds[0], c.ds[1]}, {c.dt[0], c.dt[1]}});
        ExpectDerivativesOfItsValues(DirectionResidual(c.dx, c.dy, c.weight, 0.01 * c.measuredOrTurn / 150.0),
                                     {{c.ds[0], c.ds[1]}, {c.dt[0], c.dt[1]}, {c.dv0}});
    }
}

// A sighting's block holds the distance's row and the direction's, values
// and derivatives the very numbers of the two residuals alone; the distance
// has no derivative along the orientation, and the ends meeting fail it.
TEST(LotResiduals, ASightingsBlockHoldsItsTwoResidualsRows) {
    const DistanceResidual distance(-37.2, 104.9, 2.5, 111.0);
    const DirectionResidual direction(-37.2, 104.9, 0.7, 0.004);
    const SightingResidual both(distance, direction);
    double ds[2] = {0.8, -0.4}, dt[2] = {-1.1, 0.3}, dv[1] = {0.012};
    const double* p[] = {ds, dt, dv};
    double rd = NAN, ra = NAN, r[2] = {NAN, NAN};
    double jds[2], jdt[2], jas[2], jat[2], jav[1], js[4], jt[4], jv[2];
    double* jd[] = {jds, jdt};
    double* ja[] = {jas, jat, jav};
    double* j[] = {js, jt, jv};
    ASSERT_TRUE(distance.Evaluate(p, &rd, jd));
    ASSERT_TRUE(direction.Evaluate(p, &ra, ja));
    ASSERT_TRUE(both.Evaluate(p, r, j));
    EXPECT_EQ(r[0], rd);
    EXPECT_EQ(r[1], ra);
    EXPECT_EQ((std::vector<double>{js[0], js[1], js[2], js[3]}),
              (std::vector<double>{jds[0], jds[1], jas[0], jas[1]}));
    EXPECT_EQ((std::vector<double>{jt[0], jt[1], jt[2], jt[3]}),
              (std::vector<double>{jdt[0], jdt[1], jat[0], jat[1]}));
    EXPECT_EQ(jv[0], 0.0);
    EXPECT_EQ(jv[1], jav[0]);
    double alone[2] = {NAN, NAN};
    ASSERT_TRUE(both.Evaluate(p, alone, nullptr));
    EXPECT_EQ(alone[0], rd);
    EXPECT_EQ(alone[1], ra);
    ExpectDerivativesOfItsValues(distance, {{ds[0], ds[1]}, {dt[0], dt[1]}}); // the same point, checked alone
    const double back[2] = {37.2 + 0.8, -104.9 - 0.4};
    const double* met[] = {ds, back, dv};
    EXPECT_FALSE(both.Evaluate(met, r, j));
}

TEST(LotResiduals, ValuesAreTheLengthAndTheTransverseOffset) {
    const std::vector<double> none{0, 0}, v0{0};
    const double* nothing[] = {none.data(), none.data(), v0.data()};
    double r = NAN;
    // 3-4-5 measured 5.002 with weight 2: the length is short by 2 mm.
    ASSERT_TRUE(DistanceResidual(3, 4, 2, 5.002).Evaluate(nothing, &r, nullptr));
    EXPECT_NEAR(r, -0.004, 1e-12);
    // At the approximate values the transverse offset is -length × tan(turn).
    ASSERT_TRUE(DirectionResidual(30, 40, 1, 0.001).Evaluate(nothing, &r, nullptr));
    EXPECT_NEAR(r, -50 * std::tan(0.001), 1e-12);
    // The ends meeting leave no direction to derive along: the evaluation fails, its value stays.
    const std::vector<double> back{-3, -4};
    const double* met[] = {none.data(), back.data()};
    double j0[2], j1[2];
    double* j[] = {j0, j1};
    EXPECT_FALSE(DistanceResidual(3, 4, 1, 5).Evaluate(met, &r, j));
    EXPECT_NEAR(r, -5, 1e-12);
}

} // namespace
