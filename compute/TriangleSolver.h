// The plane triangle of the triangle calculator: sides a, b, c in metres,
// angles alpha, beta, gamma in gon, each angle opposite the side of its
// letter, solved from three of them in one of five cases.
#pragma once

struct XTriangle {
    double a = 0, b = 0, c = 0;
    double alpha = 0, beta = 0, gamma = 0;
};

// The cases, as the calculator offers them: 0 a b c, 1 a b gamma, 2 a b
// alpha, 3 a alpha beta, 4 a beta gamma. The missing elements are written
// into t; false (t as it was) when the elements give no triangle.
bool SolveTriangle(int kase, XTriangle& t);
