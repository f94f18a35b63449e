// The print of a cadastral modification document's table of areas: the
// data printing dialog of the report models "dmp", whose confirmation feeds
// the document line by line.
#pragma once

#include "reports/ui/CImpressionDonneesDialog.h"

#include <string>

class CKestDoc;
class XDocFieldBook;
class XDMPC;

class CImpressionDMPCDialog : public CImpressionDonneesDialog {
public:
    static constexpr int kKind = 11;

    CImpressionDMPCDialog(CKestDoc& doc, XDMPC& dmpc, QWidget* parent = nullptr);

protected:
    // Prints or previews, then closes as OK; a missing model or copy count
    // keeps the dialog open with its message, a model that cannot be loaded
    // keeps it open with the engine's.
    void OnOK() override;

private:
    std::string m_strUnused; // the base's list of items, which this kind has not
    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XDMPC& m_dmpc;
};
