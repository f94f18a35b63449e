// The question asked when a code being added to the codification has the
// name of one it already holds: a new name (Oui), leave the code out (Non),
// or stop the whole operation (Annuler).
#pragma once

#include "ui/GDialog.h"

#include <string>

class CKestDoc;

class CDialogDupliquerCode : public GDialog {
public:
    static constexpr unsigned kTemplateId = 355;
    static constexpr int kQuestion = 1466, kNewName = 1432;

    // name: the existing code's name in, the new name out after Oui.
    CDialogDupliquerCode(std::string& name, const CKestDoc& doc, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;

private:
    void OnYes();

    std::string& m_strName;
    const CKestDoc& m_doc;
};

// Makes the dialog the site's answer to a duplicate code (the code's name
// changes on Oui).
void InstallDuplicateCodeDialog(CKestDoc& doc, QWidget* parent);
