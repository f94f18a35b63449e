// "Géolocalisation": the observations known in the drawing and by GNSS,
// the projection and grids, and the plane similarity fitted between their
// projected positions and their drawing positions. The confirm button
// waits for a computation.
#pragma once

#include "checker/ui/CheckerAsks.h"
#include "ui/GDialog.h"

#include <functional>
#include <string>
#include <vector>

class CCarnetView;
class CHelmert;
class CKestDoc;
class CVisee;

namespace platform::drawing {
class DgnDatabase;
}

class CGeoreferencementDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 6010;
    enum Control : int {
        kListe = 3406,
        kProjection = 3861,
        kGrille = 3351,
        kGeoide = 3758,
        kEcartMax = 2660,
        kAlteration = 1438,
        kEcartMoyen = 4254,
        kEmq = 4256,
        kEchelle = 3772,
        kCodeCalage = 4257,
        kCodeTransforme = 4258,
        kCalculer = 1011,
    };

    CGeoreferencementDialog(CHelmert& helmert, CKestDoc& doc, std::string& codeCalage, std::string& codeTransforme,
                            QWidget* parent = nullptr);
    ~CGeoreferencementDialog() override;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnCalculer();
    const std::vector<CVisee*>& Candidates() const { return m_candidates; }
    CCarnetView* Grid() const { return m_pGrid; }

protected:
    bool OnInitDialog() override;

private:
    CHelmert& m_helmert;
    CKestDoc& m_doc;
    std::string& m_strCodeCalage;
    std::string& m_strCodeTransforme;
    std::string m_strProjection, m_strGrille, m_strGeoide;
    std::vector<CVisee*> m_candidates;
    CCarnetView* m_pGrid = nullptr;
};
