// "Calcul de V0" (735): the orientation of each station from the sightings
// the user picks among its usable ones (those of a known or precisely placed
// point, or of a station others may sight). A computed V0 reaches the
// station only once the user validates it, when leaving the station or on OK.
#pragma once

#include "ui/GModalDialog.h"

#include <cstdint>
#include <vector>

class CCarnetView;
class CKestDoc;
class XDocFieldBook;
class CStationVavo;
class CVisee;

class CCalculV0Dialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 735;
    enum : unsigned {
        kStation = 1101,
        kGrid = 3406,
        kCalculer = 1011,
        kCount = 2922,
        kMinimum = 2923,
        kMaximum = 2924,
        kV0 = 1017,
        kEcart = 2660,
        kReport = 2925,
        kSuivant = 3575,
    };

    // Without a station, the document's first one.
    CCalculV0Dialog(CKestDoc& doc, CStationVavo* station, QWidget* parent = nullptr);
    ~CCalculV0Dialog() override;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    CCarnetView* Grid() const { return m_pGrid; }
    CStationVavo* Station() const { return m_pStation; }
    const std::vector<CVisee*>& Visees() const { return m_visees; }
    bool IsComputed() const { return m_bComputed; }
    double GetV0() const { return m_dV0; }
    // Whether the observation may orient its station.
    static bool IsUsable(const CKestDoc& doc, const CVisee& visee);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ClearResults();
    void FillVisees();
    void OnCalculer();
    void OnStationChange();
    void OnSuivant();
    // The question 54311 on a computed V0; Yes gives it to the station.
    bool Validate();

    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    CStationVavo* m_pStation;
    CCarnetView* m_pGrid = nullptr;
    std::vector<CVisee*> m_visees;
    std::int32_t m_nCount = 0;
    double m_dMinimum = 0, m_dMaximum = 0, m_dV0 = 0, m_dEcart = 0;
    std::int32_t m_bReport = 0;
    bool m_bComputed = false;
    bool m_bFilling = false;
};
