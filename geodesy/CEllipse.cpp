/*
 * Fills an ellipsoid's fields without range checks and moves them to or from an archive.
 */
#include "geodesy/CEllipse.h"

#include "platform/archive/Archive.h"

CEllipse::CEllipse(std::string name, double a, double e, bool editable) {
    Set(std::move(name), a, e, editable);
}

void CEllipse::Set(std::string name, double a, double e, bool editable) {
    m_strNom = std::move(name);
    m_a = a;
    m_e = e;
    m_bEditable = editable;
}

void CEllipse::Serialize(platform::Archive& ar) {
    // Both branches must keep the same field order and widths; the flag travels as one byte, with
    // any nonzero value read as true.
    if (ar.IsStoring()) {
        ar.WriteString(m_strNom);
        ar.WriteF64(m_a);
        ar.WriteF64(m_e);
        ar.WriteU8(m_bEditable ? 1 : 0);
    } else {
        m_strNom = ar.ReadString();
        m_a = ar.ReadF64();
        m_e = ar.ReadF64();
        m_bEditable = ar.ReadU8() != 0;
    }
}
