// A selection criterion: an expression over the variables of one record
// kind, which the criterion editor edits and its caller evaluates on each
// object. Whoever asks for one owns it; the editor only edits its text.
#pragma once

#include <string>

class CCritere {
public:
    CCritere() = default;
    explicit CCritere(std::string text) : m_strCritere(std::move(text)) {}

    const std::string& GetText() const { return m_strCritere; }
    void SetText(std::string text) { m_strCritere = std::move(text); }
    bool IsEmpty() const { return m_strCritere.empty(); }

    std::string m_strCritere;
};
