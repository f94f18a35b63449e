/*
 * Builds a point pair from two arrays of three doubles and moves it through an archive in one
 * fixed order.
 */
#include "entities/CPointHomologue.h"

#include "platform/archive/Archive.h"

#include <algorithm>

KST_IMPLEMENT_SERIAL(CPointHomologue, "CPointHomologue", 0)

CPointHomologue::CPointHomologue(const double raw[3], const double field[3], bool excluded)
    : m_excluded(excluded) {
    std::copy(raw, raw + 3, m_rawPoint);
    std::copy(field, field + 3, m_fieldPoint);
}

void CPointHomologue::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        for (double v : m_rawPoint)
            ar.WriteF64(v);
        for (double v : m_fieldPoint)
            ar.WriteF64(v);
        ar.WriteU8(m_excluded ? 1 : 0);
        return;
    }
    // The reads must follow the order of the writes above, since nothing in the record names its
    // fields.
    for (double& v : m_rawPoint)
        v = ar.ReadF64();
    for (double& v : m_fieldPoint)
        v = ar.ReadF64();
    m_excluded = ar.ReadU8() != 0;
}
