// A rule of a rule book: a code, a description and a criterion whose
// selection picks entities and whose formula must hold for each of them.
#pragma once

#include "building/quantities/CCritere.h"
#include "checker/rulebook/CResultVerif.h"
#include "platform/archive/Serializable.h"

#include <memory>
#include <string>
#include <vector>

class XCritereDocument;
class XDico;

class CRegle : public platform::Serializable {
    KST_DECLARE_SERIAL(CRegle)

public:
    CRegle() = default;

    void Serialize(platform::Archive& ar) override;
    // Appends one result per failing entity (one without entity when the
    // selection picks nothing); returns how many.
    int Verify(std::vector<std::unique_ptr<CResultVerif>>& results);
    int Verify(const XCritereDocument& drawing, std::vector<std::unique_ptr<CResultVerif>>& results);
    // Code, description, selection and check formula separated by tabs.
    void FormatLine(std::string& text) const;

    // The record REGLE over a rule.
    static void RegisterRecord(XDico& dico, CRegle* prototype);

    std::string m_strCode;
    std::string m_strDescription;
    CCritere m_critere;
};
