/*
 * Computes retention volumes, runoff, pipe flows and orifice sizes. Each calculation checks the
 * inputs in its structure, writes its results into the same structure and returns an empty text,
 * or else the message to show. The first two work in local variables and store them only once all
 * are finite, so a failure keeps the earlier results. The two pipe calculations find the wetted
 * section and perimeter, then share Strickler.
 */
#include "compute/HydraulicsFormulas.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

constexpr const char* kImpossible = "Calcul impossible";

// A formula driven outside its domain (a flow of 0, a negative power base)
// gives no number: nothing is shown rather than "inf" or "nan".
bool AllFinite(std::initializer_list<double> values) {
    for (double x : values)
        if (!std::isfinite(x)) return false;
    return true;
}

// Manning-Strickler on a wetted section: R, Q and V from S and P.
void Strickler(double S, double P, long K, double I, double& R, double& Q, double& V) {
    R = S / P;
    Q = static_cast<double>(K) * S * std::pow(R, 2.0 / 3.0) * std::sqrt(I);
    V = Q / S;
}

} // namespace

std::string CalculBassinRetenu(XBassinRetenu& v) {
    if (!(v.Ca > 0.0 && v.S > 0.0)) return "S et Ca doivent être non nuls";
    if (v.a == 0.0 || v.b == 0.0) return "a et b doivent être non nuls";
    const double Sa = v.S * v.Ca;
    const double qs = 6.0 * v.Qf / Sa;
    // The duration where a * t^(b + 1) - qs * t stops growing: its derivative, (b + 1) * a * t^b -
    // qs, is zero there. H - Hs is that largest gap.
    const double tmax = std::pow(qs / ((v.b + 1.0) * v.a), 1.0 / v.b);
    const double H = v.a * std::pow(tmax, v.b + 1.0);
    const double Hs = qs * tmax;
    const double V = 10.0 * (H - Hs) * Sa;
    const double I = v.a * std::pow(tmax, v.b);
    if (!AllFinite({qs, tmax, H, Hs, V, I})) return kImpossible;
    v.Sa = Sa;
    v.qs = qs;
    v.tmax = tmax;
    v.H = H;
    v.Hs = Hs;
    v.V = V;
    v.I = I;
    return {};
}

std::string CalculCaquot(XCaquot& v) {
    if (!(v.I > 0.0 && v.C > 0.0 && v.S > 0.0)) return "S, I et Ca doivent être non nuls";
    if (v.a == 0.0 || v.b == 0.0) return "a et b doivent être non nuls";
    const double d = 1.0 + 0.287 * v.b;
    // The exponents all divide by d, which nears zero when b is about -3.484.
    if (std::fabs(d) < 1e-5) return kImpossible;
    const double K = std::pow(std::pow(0.5, v.b) * v.a / 6.6, 1.0 / d);
    const double u = -0.41 * v.b / d, w = (0.95 + 0.507 * v.b) / d, vv = 1.0 / d;
    const double Q = K * std::pow(v.I, u) * std::pow(v.C, vv) * std::pow(v.S, w);
    if (!AllFinite({K, u, vv, w, Q})) return kImpossible;
    v.K = K;
    v.u = u;
    v.v = vv;
    v.w = w;
    v.Q = Q;
    return {};
}

std::string CalculManningCadre(XManningCadre& v) {
    if (!(v.H > 0.0 && v.l > 0.0 && v.L > 0.0 && v.I > 0.0)) return "I, L, l et H doivent être non nuls";
    // The perimeter includes the top, as the section runs full. L = l = 2 and H = 1 give P = 6, S
    // = 2 and R = 1/3.
    v.P = v.L + v.l + 2.0 * v.H;
    v.S = v.H * (v.L + v.l) / 2.0;
    Strickler(v.S, v.P, v.K, v.I, v.R, v.Q, v.V);
    return {};
}

std::string CalculManningCirculaire(XManningCirculaire& v) {
    if (!(v.D > 0.0 && v.I > 0.0)) return "I et D doivent être non nuls";
    if (!(v.h > 0.0 && v.h <= v.D))
        return "Le remplissage de la canalisation doit être inférieur au diamètre et positif";
    const double r = v.D / 2.0;
    // Rounding may put (h - r) / r a hair past 1 for a full pipe.
    const double s = std::clamp((v.h - r) / r, -1.0, 1.0);
    // Half the angle the water surface subtends at the centre. For D = 1 and h = 0.5 it is pi/2,
    // giving P = 1.571 and S = 0.393, half the disc.
    const double theta = std::asin(s) + std::numbers::pi / 2.0;
    v.P = v.D * theta;
    v.S = (2.0 * theta - std::sin(2.0 * theta)) * r * r / 2.0;
    Strickler(v.S, v.P, v.K, v.I, v.R, v.Q, v.V);
    return {};
}

std::string CalculOrifice(XOrifice& v) {
    if (!(v.h > 0.0 && v.Q > 0.0)) return "La hauteur d'eau et le débit de fuite doivent être non nuls";
    // The area is then expressed as a circle's diameter d and a square's side c. With h = 1 and Q
    // = 1, Sc is 0.282, d 0.599 and c 0.531.
    v.Sc = v.Q / (0.8 * std::sqrt(19.62 * v.h));
    v.d = std::sqrt(4.0 * v.Sc / std::numbers::pi);
    v.c = std::sqrt(v.Sc);
    return {};
}
