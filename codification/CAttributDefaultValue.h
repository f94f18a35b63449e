// The default value, style and label-line settings of one attribute of a
// block used by a code; with the label flag set, one line of the label of a
// label code.
#pragma once

#include "platform/archive/Serializable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class XAttrib;

class CAttributDefaultValue : public platform::Serializable {
    KST_DECLARE_SERIAL(CAttributDefaultValue)

public:
    void Serialize(platform::Archive& ar) override;
    void CopyFrom(const CAttributDefaultValue& other);
    // Gives the attribute the value formula, when there is one, and what the
    // attribute style names of it that its document has: text style, sizes
    // (paper millimetres at the document's scale), layer and colour.
    void ApplyStyle(XAttrib& attribute) const;

    std::string m_strBlock;         // "Blocs"; empty for a label line
    std::string m_strTag;           // "Attributs"
    std::string m_strValeur;        // value formula, or the line's formula
    std::string m_strStyle;         // a CStyleAttribut name
    std::string m_strValidite;      // the label line's validity formula
    std::uint16_t m_nEtiquette = 0; // 1: a label line
    std::uint8_t m_bKeep = 0;       // working mark of PruneAttributeDefaults; not stored
};

using CAttributDefaultList = std::vector<std::unique_ptr<CAttributDefaultValue>>;

// The first default of the list for the tag and the block; an empty block
// name matches every block. Null when none.
const CAttributDefaultValue* FindAttributDefault(const CAttributDefaultList& list, std::string_view block,
                                                 std::string_view tag);
// Applies that default to the attribute and gives its value formula; false,
// and nothing changed, when there is none.
bool ApplyAttributeDefault(const CAttributDefaultList& list, std::string_view block, std::string_view tag,
                           XAttrib& attribute, std::string& value);
