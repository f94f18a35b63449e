// What the geolocation dialog of a reference works on, without its window:
// one row per homologous pair (an observation at the raw point, named
// "PC001"...), the rows chosen for the fit, the fit's figures and residuals,
// and its application to the reference.
#pragma once

#include <memory>
#include <vector>

class CVisee;
class XRef;

class XGeolocation {
public:
    enum Result { kDone, kTooFewRows, kNotComputed, kCannotApply };
    explicit XGeolocation(XRef& reference);
    ~XGeolocation();

    // Rows of the pairs not excluded are the selected ones.
    void Fill();
    const std::vector<std::unique_ptr<CVisee>>& Rows() const { return m_rows; }
    std::vector<bool> m_selected;
    // The pairs of the selected rows (at least two) are fitted; each row's
    // residual is the plane distance from its field point to its raw point
    // carried by the fit.
    Result Calculer();
    // The selected pairs and their rows go, last first.
    void SupprimerSelection();
    // Before a computation the plan cannot be re-placed.
    Result Appliquer();
    bool IsComputed() const { return m_bComputed; }
    XRef& Reference() { return m_reference; }

private:
    XRef& m_reference;
    std::vector<std::unique_ptr<CVisee>> m_rows;
    bool m_bComputed = false;
};
