// The default value, style and label-line settings of one attribute of a
// block used by a code; with the label flag set, one line of the label of a
// label code.
#pragma once

#include "platform/archive/Serializable.h"

#include <cstdint>
#include <string>

class CAttributDefaultValue : public platform::Serializable {
    KST_DECLARE_SERIAL(CAttributDefaultValue)

public:
    void Serialize(platform::Archive& ar) override;
    void CopyFrom(const CAttributDefaultValue& other);

    std::string m_strBlock;         // "Blocs"; empty for a label line
    std::string m_strTag;           // "Attributs"
    std::string m_strValeur;        // value formula, or the line's formula
    std::string m_strStyle;         // a CStyleAttribut name
    std::string m_strValidite;      // the label line's validity formula
    std::uint16_t m_nEtiquette = 0; // 1: a label line
    std::uint8_t m_bKeep = 0;       // working mark of PruneAttributeDefaults; not stored
};
