/*
 * Checks the hydraulic formulas and the triangle solver directly, without dialogs. Each test fills
 * a plain structure and passes it to a function that writes its results back into it. The
 * hydraulic functions return an empty text on success or the refusal message, while the solver
 * returns a bool. Expected values are recomputed in the test or listed in a table, and several
 * refusals also check that earlier results survive.
 */
#include "compute/HydraulicsFormulas.h"
#include "compute/TriangleSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(Hydraulics, BasinChecksSAndCaBeforeTheRainLawAndKeepsResultsOnRefusal) {
    XBassinRetenu b;
    // a and b are not set, so their defaults 6.1 and -0.44 enter the expected values.
    b.Qf = 0.05;
    b.S = 2.0;
    b.Ca = 0.6;
    ASSERT_EQ(CalculBassinRetenu(b), "");
    // Worked by hand: Sa = 1.2, qs = 0.25, tmax = (0.25 / (0.56 * 6.1))^(1/-0.44).
    const double qs = 6.0 * 0.05 / 1.2;
    // The volume peaks when the rain depth a * t^(1 + b) grows just as fast as the outflow qs * t,
    // that is when 0.56 * 6.1 * t^-0.44 = 0.25. This gives t of about 381.
    const double tmax = std::pow(qs / (0.56 * 6.1), 1.0 / -0.44);
    EXPECT_DOUBLE_EQ(b.Sa, 1.2);
    EXPECT_DOUBLE_EQ(b.qs, 0.25);
    EXPECT_NEAR(b.tmax, tmax, 1e-9);
    EXPECT_NEAR(b.H, 6.1 * std::pow(tmax, 0.56), 1e-9);
    EXPECT_NEAR(b.Hs, qs * tmax, 1e-9);
    EXPECT_NEAR(b.V, 10.0 * (6.1 * std::pow(tmax, 0.56) - qs * tmax) * 1.2, 1e-6);
    EXPECT_NEAR(b.I, 6.1 * std::pow(tmax, -0.44), 1e-9);

    // Ca = 0 is told even though a and b are both 0 too; results stay.
    XBassinRetenu refused = b;
    refused.Ca = 0.0;
    refused.a = 0.0;
    refused.b = 0.0;
    EXPECT_EQ(CalculBassinRetenu(refused), "S et Ca doivent être non nuls");
    EXPECT_DOUBLE_EQ(refused.V, b.V);
    // With Ca restored, the zero a and b are reached by the next check.
    refused.Ca = 0.6;
    EXPECT_EQ(CalculBassinRetenu(refused), "a et b doivent être non nuls");
    // No leak flow: no finite time, nothing shown as "inf".
    XBassinRetenu dry = b;
    // Without Qf, qs is 0, and 0 raised to the negative power 1 / b is infinite.
    dry.Qf = 0.0;
    EXPECT_EQ(CalculBassinRetenu(dry), "Calcul impossible");
    EXPECT_DOUBLE_EQ(dry.tmax, b.tmax);
}

TEST(Hydraulics, CaquotFormulaAndItsSingularExponent) {
    XCaquot c;
    c.I = 0.01;
    c.C = 0.5;
    c.S = 10.0;
    ASSERT_EQ(CalculCaquot(c), "");
    // All the exponents share this divisor, here 0.87372.
    const double d = 1.0 + 0.287 * -0.44;
    const double K = std::pow(std::pow(0.5, -0.44) * 6.1 / 6.6, 1.0 / d);
    EXPECT_NEAR(c.K, K, 1e-12);
    EXPECT_NEAR(c.u, 0.41 * 0.44 / d, 1e-12);
    EXPECT_NEAR(c.v, 1.0 / d, 1e-12);
    EXPECT_NEAR(c.w, (0.95 - 0.507 * 0.44) / d, 1e-12);
    EXPECT_NEAR(c.Q, K * std::pow(0.01, c.u) * std::pow(0.5, c.v) * std::pow(10.0, c.w), 1e-12);

    XCaquot singular = c;
    // Makes the divisor 1 + 0.287 * b vanish.
    singular.b = -1.0 / 0.287;
    EXPECT_EQ(CalculCaquot(singular), "Calcul impossible");
    EXPECT_DOUBLE_EQ(singular.Q, c.Q);
    // b is still singular, so the message shows that zero inputs are checked before the exponent.
    singular.I = 0.0;
    EXPECT_EQ(CalculCaquot(singular), "S, I et Ca doivent être non nuls");
}

TEST(Hydraulics, FrameByHand) {
    XManningCadre f;
    f.L = 2.0;
    f.l = 1.0;
    f.H = 0.5;
    ASSERT_EQ(CalculManningCadre(f), "");
    // 2 + 1 + 2 * 0.5 = 4 for the perimeter, (2 + 1) / 2 * 0.5 = 0.75 for the section, and their
    // ratio 0.1875 for R.
    EXPECT_DOUBLE_EQ(f.P, 4.0);
    EXPECT_DOUBLE_EQ(f.S, 0.75);
    EXPECT_DOUBLE_EQ(f.R, 0.1875);
    // Manning's formula with the default coefficient 100 and the square root 0.1 of the default
    // slope; Q is about 2.457.
    EXPECT_NEAR(f.Q, 100.0 * 0.75 * std::pow(0.1875, 2.0 / 3.0) * 0.1, 1e-12);
    EXPECT_NEAR(f.V, f.Q / 0.75, 1e-12);
    f.H = 0.0;
    EXPECT_EQ(CalculManningCadre(f), "I, L, l et H doivent être non nuls");
}

TEST(Hydraulics, PipeFullAndHalfSections) {
    struct Case {
        double h;
        double S, P;
    };
    const double r = 0.5;
    // Halving the height from full halves both S and P, so R is 0.25 in both cases.
    for (const Case& k : {Case{1.0, kPi * r * r, kPi * 1.0}, Case{0.5, kPi * r * r / 2, kPi / 2}}) {
        XManningCirculaire p;
        p.D = 1.0;
        p.h = k.h;
        ASSERT_EQ(CalculManningCirculaire(p), "") << k.h;
        EXPECT_NEAR(p.S, k.S, 1e-12) << k.h;
        EXPECT_NEAR(p.P, k.P, 1e-12) << k.h;
        EXPECT_NEAR(p.R, k.S / k.P, 1e-12);
        EXPECT_NEAR(p.V, p.Q / p.S, 1e-12);
    }
    XManningCirculaire over;
    over.D = 1.0;
    over.h = 1.2;
    EXPECT_EQ(CalculManningCirculaire(over),
              "Le remplissage de la canalisation doit être inférieur au diamètre et positif");
    EXPECT_EQ(over.S, 0.0);
    // h = 1.2 is still too high, yet the message is about D: the zero check comes first.
    over.D = 0.0;
    EXPECT_EQ(CalculManningCirculaire(over), "I et D doivent être non nuls");
}

TEST(Hydraulics, Orifice) {
    XOrifice o;
    o.h = 1.0;
    o.Q = 1.0;
    ASSERT_EQ(CalculOrifice(o), "");
    EXPECT_NEAR(o.Sc, 0.2822, 5e-5);
    // d is the diameter of a circle of area Sc and c the side of a square of the same area.
    EXPECT_NEAR(o.d, std::sqrt(4 * o.Sc / kPi), 1e-12);
    EXPECT_NEAR(o.c, std::sqrt(o.Sc), 1e-12);
    o.h = 0.0;
    EXPECT_EQ(CalculOrifice(o), "La hauteur d'eau et le débit de fuite doivent être non nuls");
}

struct TriangleCase {
    const char* name;
    int kase;
    // Initialised in the order a, b, c, alpha, beta, gamma, with 0 for what the case does not
    // supply.
    XTriangle in;
    bool ok;
    XTriangle out; // what is checked when ok
};

TEST(Triangle, TheFiveCasesByTable) {
    const TriangleCase cases[] = {
        {"equilateral", 0, {1, 1, 1, 0, 0, 0}, true, {1, 1, 1, 66.6667, 66.6667, 66.6667}},
        {"3-4-5", 0, {3, 4, 5, 0, 0, 0}, true, {3, 4, 5, 40.9666, 59.0334, 100}},
        {"1-1-3 no triangle", 0, {1, 1, 3, 0, 0, 0}, false, {}},
        {"zero side", 0, {0, 1, 1, 0, 0, 0}, false, {}},
        {"a b gamma", 1, {3, 4, 0, 0, 0, 100}, true, {3, 4, 5, 40.9666, 59.0334, 100}},
        {"gamma 200", 1, {3, 4, 0, 0, 0, 200}, false, {}},
        {"a b alpha", 2, {4, 3, 0, 59.0334, 0, 0}, true, {4, 3, 5, 59.0334, 40.9666, 100}},
        {"b sin alpha > a", 2, {1, 3, 0, 50, 0, 0}, false, {}},
        {"a alpha beta", 3, {3, 0, 0, 40.9666, 59.0334, 0}, true, {3, 4, 5, 40.9666, 59.0334, 100}},
        {"a beta gamma", 4, {3, 0, 0, 0, 59.0334, 100}, true, {3, 4, 5, 40.9666, 59.0334, 100}},
        {"angles over 200", 3, {3, 0, 0, 150, 60, 0}, false, {}},
        {"a zero", 4, {0, 0, 0, 0, 50, 50}, false, {}},
    };
    for (const TriangleCase& k : cases) {
        // The solver works in place, so it gets a copy and k.in stays available for comparison.
        XTriangle t = k.in;
        ASSERT_EQ(SolveTriangle(k.kase, t), k.ok) << k.name;
        if (!k.ok) {
            EXPECT_EQ(t.c, k.in.c) << k.name << ": nothing written";
            continue;
        }
        // The table rounds angles to four decimals, hence the tolerance of 0.001.
        EXPECT_NEAR(t.a, k.out.a, 1e-3) << k.name;
        EXPECT_NEAR(t.b, k.out.b, 1e-3) << k.name;
        EXPECT_NEAR(t.c, k.out.c, 1e-3) << k.name;
        EXPECT_NEAR(t.alpha, k.out.alpha, 1e-3) << k.name;
        EXPECT_NEAR(t.beta, k.out.beta, 1e-3) << k.name;
        EXPECT_NEAR(t.gamma, k.out.gamma, 1e-3) << k.name;
    }
}

} // namespace
