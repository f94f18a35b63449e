// "Calcul latitude longitude hauteur": the coordinate system in which plane
// coordinates become latitude, longitude and height, with its datum-shift
// and geoid grids. It opens on the conversion settings, not on the caller's
// texts, and on OK writes the three names into them ("Aucune" as empty);
// Cancel leaves them. Every command that converts plane coordinates to
// geographic ones asks through it.
#pragma once

#include "geodesy/CTableParametresProjection.h"
#include "ui/GModalDialog.h"

#include <string>

class QComboBox;

class CCalculLatLonChoixProjectionDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 328;
    static constexpr int kProjection = 3861, kGrille = 3351, kGeoide = 3758;

    CCalculLatLonChoixProjectionDialog(std::string* system, std::string* grid, std::string* geoid,
                                       QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    QComboBox* Combo(int id) const;
    // Set when the chosen system names no grid of its own.
    bool m_bFreeGrid = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnProjectionChanged();

    std::string* m_pSystem;
    std::string* m_pGrid;
    std::string* m_pGeoid;
    CTableParametresProjection m_table;
};
