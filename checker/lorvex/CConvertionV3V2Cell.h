// One rule of a V3 to V2+ conversion table: what becomes of a V3 cell of
// a given name (replaced by a library cell, decomposed into its parts,
// deleted or renamed), with the level, colour, style and weight the result
// takes.
#pragma once

#include "platform/archive/Serializable.h"

#include <cstdint>
#include <string>

class CConvertionV3V2Cell : public platform::Serializable {
    KST_DECLARE_SERIAL(CConvertionV3V2Cell)
public:
    enum Kind : std::uint16_t { kRemplacer = 0, kDecomposer = 1, kSupprimer = 2, kRenommer = 3 };

    CConvertionV3V2Cell() = default;
    CConvertionV3V2Cell(std::uint16_t kind, std::string v3Name, std::string v2Name, std::uint32_t level,
                        std::uint32_t colour, std::uint32_t lineStyle, double weight)
        : m_nKind(kind), m_strV3(std::move(v3Name)), m_strV2(std::move(v2Name)), m_nLevel(level),
          m_nColor(colour), m_nLineStyle(lineStyle), m_dWeight(weight) {}

    void Serialize(platform::Archive& ar) override;
    bool operator==(const CConvertionV3V2Cell& o) const {
        return m_nKind == o.m_nKind && m_nVersion == o.m_nVersion && m_strV3 == o.m_strV3 &&
               m_strV2 == o.m_strV2 && m_nLevel == o.m_nLevel && m_nColor == o.m_nColor &&
               m_nLineStyle == o.m_nLineStyle && m_dWeight == o.m_dWeight;
    }

    std::uint16_t m_nKind = kSupprimer;
    std::uint32_t m_nVersion = 1;
    std::string m_strV3;
    std::string m_strV2;
    std::uint32_t m_nLevel = 4;
    std::uint32_t m_nColor = 5;
    std::uint32_t m_nLineStyle = 0;
    double m_dWeight = 0;
};
