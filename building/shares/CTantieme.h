// A co-ownership shares table: rows of rooms or parts of units, each with a
// gross area and a weighting coefficient, and the whole-number share of the
// base that each unit receives.
//
// A unit is a run of consecutive rows with the same LOT text; its subtotals
// and share live on the last row of the run. The table owns its rows.
#pragma once

#include "platform/archive/Serializable.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class XDico;

class CElement : public platform::Serializable {
    KST_DECLARE_SERIAL(CElement)

public:
    CElement() = default;

    // LOT, DESIGNATION, COULEUR, the areas and the share, then BATIMENT and
    // ETAGE from version 17 on.
    void Serialize(platform::Archive& ar) override;
    // Declares the record "TANTIEME" over a prototype row.
    static void BindRecord(XDico& dico, CElement* prototype);
    void ComputeWeightedSurface() { m_dSurfPond = m_dCoeff * m_dSurfBrute; }
    // The row's tab-separated line, without line end.
    void AppendExportLine(std::string& text) const;

    std::string m_strLot;
    std::string m_strDesignation;
    std::string m_strBatiment;
    std::string m_strEtage;
    std::int32_t m_nCouleur = 0;
    double m_dSurfBrute = 0;
    double m_dSTotalSurfB = 0;
    double m_dCoeff = 0;
    double m_dSurfPond = 0;
    double m_dSTotalSurfP = 0;
    std::int32_t m_nTantieme = 0;
    double m_dRemainder = 0; // working value of the share computation
};

class CTantieme : public platform::Serializable {
    KST_DECLARE_SERIAL(CTantieme)

public:
    CTantieme() = default;

    void Serialize(platform::Archive& ar) override;
    // Declares the record "COPROPRIETE" over a prototype table.
    static void BindRecord(XDico& dico, CTantieme* prototype);
    // Inserts a row after the first row of its unit (taking its colour), or
    // at the end for a new unit, then recomputes the shares.
    CElement* AddElement(std::unique_ptr<CElement> row);
    // Subtotals, totals and one share per unit that add up to the base; a
    // sum that cannot be brought to the base is told (text 54029).
    void ComputeShares();
    // Every row's export line, one a line, written to a temporary file beside
    // the path and renamed over it; false (the old file untouched) on failure.
    bool ExportText(const std::filesystem::path& path) const;

    std::string m_strName;
    std::int32_t m_nBase = 1000;
    double m_dTotalSurfBrute = 0;
    double m_dTotalSurfPond = 0;
    std::vector<std::unique_ptr<CElement>> m_arrElements;
};
