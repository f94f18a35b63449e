// A palette macro: a code text with numbered parameters $1, $2, ... each
// with a prompt and a default formula, written "$n[prompt:default]".
//
// The code-entry assistant parses the macro of an object-palette item and
// expands it, asking the operator for the values of its parameters.
#pragma once

#include "platform/archive/Serializable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class XCodeDocument;

class CMacro : public platform::Serializable {
    KST_DECLARE_SERIAL(CMacro)

public:
    // The macro parameter dialog: fills m_arrValues; false when cancelled.
    // The code-entry windows install it; without one the macro cannot ask.
    using ParameterDialog = std::function<bool(CMacro&, XCodeDocument*)>;
    static ParameterDialog SetParameterDialog(ParameterDialog dialog);

    // The macro keeps no record of its own in the archives.
    void Serialize(platform::Archive&) override {}

    // Takes the text apart; false after the syntax message for an unclosed '['.
    bool Parse(const std::string& text, XCodeDocument* document = nullptr);
    // True at once without parameters, else Substitute.
    bool Expand(std::string& text, XCodeDocument* document = nullptr);
    // Asks the values and writes the macro text into text with each
    // placeholder $n (0 < n <= values) replaced; false when cancelled.
    bool Substitute(std::string& text, XCodeDocument* document = nullptr);

    std::int32_t m_nFlag = 1; // 0 when the macro text ended with '*'
    std::int32_t m_nParamCount = 0;
    std::string m_strText;
    std::vector<std::string> m_arrPrompts;
    std::vector<std::string> m_arrValues;
    std::vector<std::string> m_arrDefaults;
};
