// Writes an observation record the way a program of an older file version
// did, field by field as that version stored them, so that the reading of
// every version gate is tested without files from elsewhere.
#pragma once

#include "fieldbook/CVisee.h"

#include <optional>
#include <string>

namespace kst::test {

struct OldViseeOptions {
    // Versions 38 to 49 stored a list of 32-bit words after the constants;
    // more than 11 words meant the GNSS quality values were not stored.
    std::int32_t obsoleteWords = 3;
    // When set, the count written in place of obsoleteWords (a damaged record).
    std::optional<std::int32_t> storedCount;
    // Versions below 52 stored FLAGS as 16 bits; when set, this raw word is written instead.
    bool rawFlags16 = false;
    std::int16_t flags16 = 0;
};

inline std::string WriteViseeAsVersion(const CVisee& o, int v, const OldViseeOptions& opt = {}) {
    platform::Archive ar;
    auto name = [&](const std::string& s) {
        if (v < 6)
            ar.WriteFixedText(s, 20);
        else
            ar.WriteString(s);
    };
    name(o.m_strStation);
    name(o.m_strPoint);
    if (v < 52)
        ar.WriteI16(opt.rawFlags16 ? opt.flags16 : static_cast<std::int16_t>(o.m_nFlags));
    else
        ar.WriteU32(o.m_nFlags);
    for (double d : {o.m_dAz, o.m_dDz, o.m_dDh, o.m_dDsp, o.m_dHp, o.m_dG})
        ar.WriteF64(d);
    if (v == 1)
        ar.WriteFixedText(o.m_strCode, 20);
    else if (v < 6)
        ar.WriteFixedText(o.m_strCode, 60);
    else
        ar.WriteString(o.m_strCode);
    for (double d : {o.m_dDhc, o.m_dPondDist, o.m_dPondAngle, o.m_dHauteur, o.m_dXpt, o.m_dYpt, o.m_dZpt})
        ar.WriteF64(d);
    if (v >= 29) {
        ar.WriteF64(o.m_dLatitude);
        ar.WriteF64(o.m_dLongitude);
        if (v >= 51) {
            if (v < 57)
                ar.WriteI32(static_cast<std::int32_t>(o.m_dAge));
            else
                ar.WriteF64(o.m_dAge);
        }
    }
    if (v >= 10)
        for (const auto& a : o.m_strAttrib)
            ar.WriteString(a);
    if (v >= 18) {
        ar.WriteI32(o.m_nReserve1);
        ar.WriteI32(o.m_nReserve2);
    }
    if (v >= 35) ar.WriteDateTime(o.m_date);
    if (v >= 36) {
        ar.WriteU16(o.m_nClassePrecision);
        ar.WriteString(o.m_strAttribRfu);
        for (double d :
             {o.m_dPondAlt, o.m_dReserve3, o.m_dReserve4, o.m_dHPos, o.m_dVPos, o.m_dEcartXY, o.m_dEcartZ})
            ar.WriteF64(d);
    }
    if (v >= 38) {
        for (double d : {o.m_dCstePrisme, o.m_dCsteAntenne, o.m_dCsteReserve})
            ar.WriteF64(d);
        bool gnss = true;
        if (v < 50) {
            ar.WriteI32(opt.storedCount.value_or(opt.obsoleteWords));
            for (int i = 0; i < opt.obsoleteWords; ++i)
                ar.WriteU32(0xDEADBEEF);
            gnss = opt.obsoleteWords <= 11;
        }
        if (gnss) {
            for (double d : {o.m_dHdop, o.m_dVdop, o.m_dGpsHPos, o.m_dGpsVPos})
                ar.WriteF64(d);
            ar.WriteI32(o.m_nNbSat);
        }
    }
    const CDetectionData& d = o.GetDetection();
    if (v >= 39) {
        ar.WriteString(d.m_strDetecteur);
        ar.WriteI32(d.m_nMode);
        ar.WriteI32(d.m_nDetInt1);
        ar.WriteF64(d.m_dCompassAngle);
        ar.WriteI32(d.m_nDetInt2);
        for (double x : {d.m_dFrequence, d.m_dProfondeur, d.m_dSignal, d.m_dIntensite, d.m_dPhase,
                         d.m_dSignalStrength, d.m_dGain})
            ar.WriteF64(x);
        ar.WriteI32(o.m_nDetectionBits);
    }
    if (v >= 40)
        for (double x : {d.m_dDetVal1, d.m_dCapDetec, d.m_dDetVal2, d.m_dDetVal3, d.m_dDetVal4, d.m_dDetVal5,
                         d.m_dDetVal8, d.m_dDetVal9, d.m_dMarkerGain, d.m_dMarkerType, d.m_dMarkerProfondeur,
                         d.m_dMarkerSignal})
            ar.WriteF64(x);
    if (v >= 44) {
        ar.WriteF64(d.m_dDetVal6);
        ar.WriteF64(d.m_dDetVal7);
    }
    if (v >= 46) {
        ar.WriteF64(o.m_dAvCanne);
        ar.WriteF64(o.m_dGisCanne);
        if (v >= 57) ar.WriteF64(o.m_dCap);
        ar.WriteF64(o.m_dTangage);
        ar.WriteF64(o.m_dRoulis);
    }
    if (v >= 56) {
        ar.WriteI32(o.m_nNumScu);
        ar.WriteF64(o.m_dDistPlan);
    }
    if (v >= 19) {
        if (v < 57)
            ar.WriteU32(static_cast<std::uint32_t>(o.GetArchiveIndex()));
        else
            ar.WriteI64(o.GetArchiveIndex());
    }
    return ar.Bytes();
}

} // namespace kst::test
