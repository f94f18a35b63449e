// A plane similarity (one rotation, one scale, a translation) fitted by least
// squares on homologous points, with per-point residuals, summary figures and
// a residual report; it converts points both ways and stores itself in the
// archive. With the scale switch at 0 the conversions keep the fit's rotation
// and centroid translation and drop its scale.
#pragma once

#include "geodesy/XCoord.h"
#include "platform/archive/Serializable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {
class Archive;
}
struct XMatrix;

class CHelmert : public platform::Serializable {
    KST_DECLARE_SERIAL(CHelmert)

public:
    CHelmert() = default;

    bool AddPoint(double xs, double ys, double xt, double yt, bool refit);
    bool Compute(bool report);
    bool Convert(double x, double y, double* X, double* Y) const;
    bool ReverseConvert(double X, double Y, double* x, double* y) const;
    bool GetReverseMatrix(XMatrix& m) const;
    void Reset();
    bool GetPoint(int i, XCoord& source, XCoord& target) const;
    void SetSourcePoint(int i, const XCoord& p);
    void SetTargetPoint(int i, const XCoord& p);
    void RemovePoint(int i);
    double GetTranslationX() const;
    double GetTranslationY() const;
    double GetScale() const;
    void Serialize(platform::Archive& ar) override;

    size_t GetCount() const { return m_Target.size(); }
    const std::vector<XCoord>& GetSourcePoints() const { return m_Source; }
    const std::vector<XCoord>& GetTargetPoints() const { return m_Target; }

    // Figures of the last fit.
    double m_dEcartMax = 0;           // maximum residual (m)
    double m_dAlterationLineaire = 0; // mm/m
    double m_dEcartMoyen = 0;         // mean residual (m)
    double m_dEMQ = 0;                // root mean square residual (m)
    double m_dEchelleX = 0, m_dEchelleY = 0;
    double m_dAngle = 0;         // radians
    std::int32_t m_nEchelle = 1; // scale switch

    double m_cxT = 0, m_cyT = 0, m_cxS = 0, m_cyS = 0; // centroids
    double m_sxT = 0, m_syT = 0, m_sxS = 0, m_syS = 0; // running sums
    double m_b = 0, m_a = 0;

private:
    void Scaled(double x, double y, double& X, double& Y) const;
    void RotationOnly(double x, double y, double& X, double& Y) const;
    void ResidualPass(bool scaled, bool report, double& sumSquares);

    std::vector<XCoord> m_Source;
    std::vector<XCoord> m_Target;
};
