// The search of a symbol code by the start of its name, opened by typing in
// the symbol picker: every change of the text lists the symbol codes whose
// name starts with it, under the picker's filter row.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class CKestDoc;

class CLookupCodeDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9284;
    enum Control : int { kName = 2210, kList = 1169 };

    // The name holds the start typed so far; on OK, the chosen code's name.
    CLookupCodeDialog(CKestDoc& document, std::string& name, int filterRow, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // The codes listed for the text of the field.
    void Refill();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc& m_doc;
    std::string& m_strName;
    int m_nFilterRow;
};
