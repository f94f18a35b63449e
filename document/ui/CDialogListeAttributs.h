// The attribute list (767): the point natures of the cadastral export, one
// of which an observation carries as its RFU attribute. Choosing a line
// accepts it at once; Cancel leaves the caller's text as it was.
#pragma once

#include "ui/GModalDialog.h"

#include <string>

class CDialogListeAttributs : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 767;
    static constexpr unsigned kList = 1173;

    // The caller's attribute, written on OK only.
    explicit CDialogListeAttributs(std::string& attribute, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

private:
    std::string& m_attribute;
};
