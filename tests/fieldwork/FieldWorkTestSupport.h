// What the field-work tests share: a sighting as an instrument gives it.
#pragma once

#include "fieldbook/CVisee.h"

#include <memory>

namespace kst::test {

inline std::unique_ptr<CVisee> Sighting(const char* point, double az, double dz, double dsp) {
    auto v = std::make_unique<CVisee>();
    v->m_strPoint = point;
    v->m_dAz = az;
    v->m_dDz = dz;
    v->m_dDsp = dsp;
    v->m_nFlags = dsp != 0 ? CVisee::kWithDistance : CVisee::kAnglesOnly;
    return v;
}

} // namespace kst::test
