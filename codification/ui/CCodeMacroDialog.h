// A macro code (kind 3): its name, family, allowed links and the text
// written in its place wherever it is typed, with a test area that expands
// a typed code text as the code application would.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class CCode;
class CKestDoc;

class CCodeMacroDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 358;
    enum Control : int {
        kName = 1083,
        kClasse = 3491,
        kTheme = 4223,
        kDescription = 1084,
        kSens = 4228,
        kText = 4203,
        kFirstLink = 4205, // to 4212, links 0 to 7
        kTestInput = 4213,
        kTestResult = 4214,
        kBlock = 34157,
        kAlignment = 2993,
        kAnalyse = 3580,
        kParameters = 3582,
    };

    // Mode 0 creates the code, any other edits it; the caller has set the
    // kind to 3 (and, for a new code, the block family).
    CCodeMacroDialog(CCode* code, std::int32_t mode, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    virtual void OnParametres();
    // Reads the fields, then writes the test text expanded into the result.
    void OnAnalyse();
    void UpdateLinkCaptions();

    std::string m_strTest;
    std::string m_strResult;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DisplayFields(bool all) override;

private:
    CKestDoc* Document() const;
    void Refuse(unsigned style, unsigned stringId, const std::string& argument = {}) const;

    CCode* m_pCode;
    std::int32_t m_nMode;
};
