/*
 * Ties the name and colour controls to the caller's variables before the base dialog initialises.
 */
#include "gis/ui/CPolyContourDialog.h"

CPolyContourDialog::CPolyContourDialog(std::string& name, std::int16_t& colour, QWidget* parent)
    : GDialog(kTemplateId, parent), m_strName(name), m_nColor(colour) {}

bool CPolyContourDialog::OnInitDialog() {
    AddField(kName, m_strName, 256);
    AddField(kColor, &m_nColor);
    return GDialog::OnInitDialog();
}
