// "Génération des altitudes": how the altitude texts are placed, the layer
// kept free of them and the distance below which symbolic objects and
// points count as near. The layer and the distance are settings of the
// generation.
#pragma once

#include "ui/GModalDialog.h"

#include <cstdint>
#include <string>

class CKestDoc;

class CDialogGenererAltitudes : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 380;
    static constexpr int kFixed = 2992, kAlongLines = 2993, kQuadrants = 2994, kExclusion = 1440,
                         kThreshold = 1097;
    // Placement bits: 1 fixed, 2 along alignments and curves, 4 by quadrant.
    CDialogGenererAltitudes(const CKestDoc* doc, std::int32_t& mode, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    const CKestDoc* m_pDoc;
    std::int32_t& m_mode;
    std::int32_t m_nMode;
    // The generation section as read at opening.
    std::string m_strExclusion;
    std::int32_t m_nFlags = 0, m_nPrecZ = 0;
    double m_dPointX = 0, m_dPointY = 0, m_dAltiX = 0, m_dAltiY = 0, m_dSeuilZ = 0;
};
