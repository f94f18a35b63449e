// A named text style for block attributes: layer, colour, text style,
// height and width (paper millimetres). The document owns its styles; the
// codification file stores them.
#pragma once

#include "platform/archive/Serializable.h"

#include <cstdint>
#include <string>

class CStyleAttribut : public platform::Serializable {
    KST_DECLARE_SERIAL(CStyleAttribut)

public:
    void Serialize(platform::Archive& ar) override;

    std::string m_strName;
    std::string m_strPlan = "0"; // "Calque"
    std::int16_t m_nCouleur = 7; // -1 by layer, -2 by block
    std::string m_strStyle;      // "Style de texte"
    double m_dHauteur = 0.0;
    double m_dLargeur = 0.0;
};
