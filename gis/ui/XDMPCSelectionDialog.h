// The choice of one of the site's cadastral modification documents (dialog
// 426 "DMPC"): one row per document ("section\tdescription"), in the site's
// order, so that the row chosen is the index in its list.
#pragma once

#include "ui/XPickListDialog.h"

class XCadastreDocument;

class XDMPCSelectionDialog : public XPickListDialog {
public:
    static constexpr unsigned kTemplateId = 426;

    XDMPCSelectionDialog(const XCadastreDocument& site, int* index, QWidget* parent = nullptr);

protected:
    std::vector<std::string> Lines() const override;

private:
    const XCadastreDocument& m_site;
};
