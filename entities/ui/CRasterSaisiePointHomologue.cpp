/*
 * Edits the X and Y of a ground point directly in the caller's array, typed in two fields or
 * copied from a station or an observation. The array must outlive the dialog.
 */
#include "entities/ui/CRasterSaisiePointHomologue.h"

#include "entities/ui/XRasterWindows.h"

CRasterSaisiePointHomologue::CRasterSaisiePointHomologue(double* point, XEntityDocument* document,
                                                         QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_pPoint(point), m_pDocument(document) {}

bool CRasterSaisiePointHomologue::OnInitDialog() {
    // The fields are bound before the base class initialises the dialog.
    AddFieldExt(4, kX, &m_pPoint[0], 15, 4)->SetPicture("*15.4");
    AddFieldExt(4, kY, &m_pPoint[1], 15, 4)->SetPicture("*15.4");
    return GModalDialog::OnInitDialog();
}

bool CRasterSaisiePointHomologue::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (const int list = AssignedList(wParam); list >= 0) {
        OnAssign(list == 1);
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CRasterSaisiePointHomologue::OnAssign(bool station) {
    double x, y;
    if (!ChooseSurveyPoint(station, m_pDocument, this, x, y)) return;
    m_pPoint[0] = x;
    m_pPoint[1] = y;
    // The values changed behind the fields, so they are displayed again.
    DisplayFields(true);
}
