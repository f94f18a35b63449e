// A named text style for block attributes: layer, colour, text style,
// height and width (paper millimetres). The document owns its styles; the
// codification file stores them.
#pragma once

#include "entities/XLabelSource.h"
#include "platform/archive/Serializable.h"

#include <cstdint>
#include <string>

class CStyleAttribut : public platform::Serializable, public XLabelLineStyle {
    KST_DECLARE_SERIAL(CStyleAttribut)

public:
    void Serialize(platform::Archive& ar) override;

    // What a label line of this style reads.
    std::string GetLineLayer() const override { return m_strPlan; }
    int GetLineColor() const override { return m_nCouleur; }
    std::string GetLineTextStyle() const override { return m_strStyle; }
    double GetLineHeight() const override { return m_dHauteur; }

    std::string m_strName;
    std::string m_strPlan = "0"; // "Calque"
    std::int16_t m_nCouleur = 7; // -1 by layer, -2 by block
    std::string m_strStyle;      // "Style de texte"
    double m_dHauteur = 0.0;
    double m_dLargeur = 0.0;
};
