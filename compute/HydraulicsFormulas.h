// The storm-water sizing formulas behind the five hydraulics calculators:
// the retention basin by the volume method, the Caquot peak flow, the
// Manning-Strickler rectangular frame and circular pipe, and the orifice.
// Each takes its inputs, checks them in the calculator's order and, when
// they pass, writes its results; a refusal returns its French message and
// leaves the results as they were.
#pragma once

#include <string>

// The rainfall law i = a t^b (mm/min, minutes) that the basin and the
// Caquot formula read.
inline constexpr double kPluieA = 6.1, kPluieB = -0.44;

struct XBassinRetenu {
    double Qf = 0, Ca = 0, S = 0, a = kPluieA, b = kPluieB;
    double Sa = 0, qs = 0, H = 0, Hs = 0, I = 0, V = 0, tmax = 0;
};
struct XCaquot {
    double I = 0, C = 0, S = 0, a = kPluieA, b = kPluieB;
    double K = 0, u = 0, v = 0, w = 0, Q = 0;
};
struct XManningCadre {
    double I = 0.01, L = 0, l = 0, H = 0;
    long K = 100;
    double S = 0, P = 0, R = 0, Q = 0, V = 0;
};
struct XManningCirculaire {
    double I = 0.01, D = 0, h = 0;
    long K = 100;
    double S = 0, P = 0, R = 0, Q = 0, V = 0;
};
struct XOrifice {
    double h = 0, Q = 0;
    double Sc = 0, d = 0, c = 0;
};

// Empty when the results were written, else the message to show.
std::string CalculBassinRetenu(XBassinRetenu& v);
std::string CalculCaquot(XCaquot& v);
std::string CalculManningCadre(XManningCadre& v);
std::string CalculManningCirculaire(XManningCirculaire& v);
std::string CalculOrifice(XOrifice& v);

// The water height proposed for a pipe of that diameter.
inline constexpr double kRemplissagePropose = 0.888;
