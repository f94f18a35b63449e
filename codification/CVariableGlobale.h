// A global variable or counter of the codification, reached by formulas in
// the category "GLOBAL": a named variable of the data dictionary bound to
// its own typed value, with a default value text.
//
// The document owns its global variables; the codification file and the
// site file store them. The dictionary record points at the value slot of
// the variable's type, so a variable must not move once it is published.
#pragma once

#include "platform/archive/Serializable.h"
#include "settings/XDateTime.h"
#include "settings/XDico.h"

#include <cstdint>
#include <string>

class CVariableGlobale : public XDicoVariable, public platform::Serializable {
    KST_DECLARE_SERIAL(CVariableGlobale)

public:
    CVariableGlobale();
    CVariableGlobale(const CVariableGlobale&) = delete;
    CVariableGlobale& operator=(const CVariableGlobale&) = delete;

    void Serialize(platform::Archive& ar) override;
    // The value from the default text, by type (short, long, double,
    // string); other types keep their value.
    void ApplyDefaultValue();
    // The dictionary record from the type flags, text before decimal before
    // integer; any other flag makes a boolean. The flags keep the one bit.
    void ApplyType();
    // Every value slot of the other variable.
    void CopyValue(const CVariableGlobale& other);
    void CopyDefault(const CVariableGlobale& other) { m_strDefault = other.m_strDefault; }

    // The value as text, by type, width and decimals; and back (false when
    // the text does not read as the type).
    std::string FormatValue() const;
    bool ParseValue(const std::string& text);

    std::int32_t m_nAux = 0;  // the further setting of the record
    std::string m_strDefault; // "Valeur par défaut"
    std::int16_t m_nShort = 0;
    std::int32_t m_nLong = 0;
    double m_dDouble = 0.0;
    XDateTime m_date;
    std::string m_strValue;
    std::uint16_t m_nTypeBit = 0; // 1 << type code

    // The type flags the definition dialog sets.
    static constexpr std::uint16_t kTypeBooleen = 2, kTypeEntier = 4, kTypeDecimal = 16, kTypeTexte = 32;
};
