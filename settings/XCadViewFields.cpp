/*
 * Passes the record's fields to and from the settings store, in two reads and one write; the
 * command bar's place and visibility are only read.
 */
#include "settings/XCadViewFields.h"

#include "settings/DrawingViewSections.h"
#include "settings/FieldTabletSections.h"

void XCadViewFields::ReadAtConstruction() {
    ReadKeyAffichage(m_bNumptVisee, m_bNumptPoint, m_bNumptStation, m_bAltiVisee, m_bAltiPoint,
                     m_bAltiStation, m_bCodeVisee);
}

void XCadViewFields::ReadAtFirstUpdate() {
    ReadKeySlatev(m_dHt, m_strNumpt);
    ReadKeyCmdCode(m_rcCmdCode, m_bCmdCodeVisible);
}

void XCadViewFields::WriteAtDestruction() const {
    WriteKeyAffichage(m_bNumptVisee, m_bNumptPoint, m_bNumptStation, m_bAltiVisee, m_bAltiPoint,
                      m_bAltiStation, m_bCodeVisee);
    double storedHeight;
    std::string storedNumber;
    // Height and number are written together, so both are read; the stored height is then dropped
    // for m_dHt.
    ReadKeySlatev(storedHeight, storedNumber);
    WriteKeySlatev(m_dHt, storedNumber);
}
