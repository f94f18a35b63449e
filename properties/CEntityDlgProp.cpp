/*
 * Builds a grid row closed to typing and hands its button click to its grid, if it has one.
 */
#include "properties/CEntityDlgProp.h"

#include "ui/grid/XMFCPropertyGridCtrl.h"

CEntityDlgProp::CEntityDlgProp(std::string name, std::string value, std::string description, int dataId)
    : XPropertyGridItem(std::move(name), std::move(value), std::move(description), dataId) {
    m_bAllowEdit = false;
}

void CEntityDlgProp::OnClickButton() {
    if (m_pGrid) m_pGrid->OnPropertyButton(this);
}
