// 655: a stake-out list made (and made current) or renamed.
#pragma once

#include "ui/GDialog.h"

#include <string>

// Refers to the caller's document and its field book, so both must outlive the dialog.
class CKestDoc;
class XDocFieldBook;

class CNewListeImplantationDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 655, kName = 4200;
    enum Mode { kCreation, kRenaming };
    CNewListeImplantationDialog(CKestDoc& doc, Mode mode, std::string name, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    Mode m_mode;
    // Must stay declared before m_strName: members initialise in this order, and the name is
    // copied here before being moved there.
    std::string m_strOldName;
    std::string m_strName;
};
