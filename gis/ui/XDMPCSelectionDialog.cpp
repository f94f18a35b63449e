/*
 * Turns the site's documents into the text rows of the pick list.
 */
#include "gis/ui/XDMPCSelectionDialog.h"

#include "gis/cadastre/XCadastreDocument.h"
#include "gis/cadastre/XDMPC.h"

XDMPCSelectionDialog::XDMPCSelectionDialog(const XCadastreDocument& site, int* index, QWidget* parent)
    : XPickListDialog(kTemplateId, index, parent), m_site(site) {}

std::vector<std::string> XDMPCSelectionDialog::Lines() const {
    std::vector<std::string> lines;
    // A null entry still takes an empty row, or later rows would lose their index.
    for (const XDMPC* document : m_site.GetDMPCs())
        lines.push_back(document ? document->GetRow() : std::string());
    return lines;
}
