// Writes a station record the way a program of an older file version did,
// field by field as that version stored them, so that the reading of every
// version gate is tested without files from elsewhere.
#pragma once

#include "compute/CStationVavo.h"

#include <optional>
#include <string>

namespace kst::test {

struct OldStationOptions {
    // Versions 38 to 49 stored an obsolete list of 32-bit words after the date.
    std::uint32_t obsoleteWords = 2;
    std::optional<std::uint32_t> storedCount; // written instead of obsoleteWords (a damaged record)
};

inline std::string WriteStationAsVersion(const CStationVavo& s, int v, const OldStationOptions& opt = {}) {
    platform::Archive ar;
    if (v >= 6)
        ar.WriteString(s.m_strNumSt);
    else
        ar.WriteFixedText(s.m_strNumSt, 20);
    if (v >= 23) ar.WriteString(s.m_strReprise);
    ar.WriteU16(s.m_nFlags);
    ar.WriteF64(v < 7 ? 400.0 - s.m_dV0 : s.m_dV0);
    for (double d : {s.m_dHt, s.m_dX0st, s.m_dY0st, s.m_dZ0st, s.m_dXst, s.m_dYst, s.m_dZst})
        ar.WriteF64(d);
    if (v >= 30)
        for (double d : {s.m_dLongitudeSt, s.m_dLatitudeSt, s.m_dHauteurSt})
            ar.WriteF64(d);
    if (v >= 18) {
        ar.WriteString(s.m_strCode);
        ar.WriteI32(s.m_nAux1);
        ar.WriteI32(s.m_nAux2);
    }
    if (v >= 36)
        for (double d : {s.m_dXPrec, s.m_dYPrec, s.m_dZPrec})
            ar.WriteF64(d);
    if (v >= 35) ar.WriteDateTime(s.m_date);
    if (v >= 38 && v < 50) {
        ar.WriteU32(opt.storedCount.value_or(opt.obsoleteWords));
        for (std::uint32_t i = 0; i < opt.obsoleteWords; ++i)
            ar.WriteU32(0xCAFEF00D);
    }
    if (v >= 56) {
        ar.WriteString(s.m_strAppareil);
        ar.WriteString(s.m_strNoSerie);
        ar.WriteString(s.m_strMarque);
    }
    return ar.Bytes();
}

} // namespace kst::test
