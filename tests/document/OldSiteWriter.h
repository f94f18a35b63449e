// Writes a site file the way a program of an older file version did: the
// header and every collection behind its version gates, with the
// observations and stations in their own old record forms. It lets the
// reading of the version gates be tested without files from elsewhere.
#pragma once

#include "document/CKestDoc.h"
#include "platform/archive/Archive.h"
#include "tests/compute/OldStationWriter.h"
#include "tests/fieldbook/OldViseeWriter.h"

#include <string>
#include <vector>

namespace kst::test {

struct OldSite {
    CHeader header;
    std::vector<const CVisee*> visees;
    std::vector<const CStationVavo*> stations;
    std::vector<const XLayer*> layers;
    std::uint32_t scale = 500;
    std::string mapPath; // the one map of versions 36 to 54
    std::int32_t network = -1;
};

// An object whose class tag is that of a real class but whose record is
// written in an old form.
class OldRecord : public platform::Serializable {
public:
    OldRecord(const platform::ClassInfo& cls, std::string bytes) : m_cls(cls), m_bytes(std::move(bytes)) {}
    const platform::ClassInfo& GetRuntimeClass() const override { return m_cls; }
    void Serialize(platform::Archive& ar) override { ar.WriteBytes(m_bytes); }

private:
    const platform::ClassInfo& m_cls;
    std::string m_bytes;
};

inline std::string WriteSiteAsVersion(const OldSite& site, int v) {
    platform::Archive ar;
    const CHeader& h = site.header;
    ar.WriteU16(static_cast<std::uint16_t>(v));
    if (v >= 28) ar.WriteString("");
    ar.WriteU16(h.m_bBackup);
    if (v >= 11) {
        ar.WriteU16(0);
        ar.WriteU16(0);
    }
    if (v >= 6) {
        for (const std::string* t : {&h.m_jobTexts[0], &h.m_strInfo1, &h.m_strInfo2, &h.m_strInfo3})
            ar.WriteString(*t);
    } else if (v >= 3) {
        ar.WriteFixedText(h.m_jobTexts[0], 20);
        for (const std::string* t : {&h.m_strInfo1, &h.m_strInfo2, &h.m_strInfo3})
            ar.WriteFixedText(*t, 80);
    }
    if (v >= 10) {
        for (int i = 1; i <= 6; ++i)
            ar.WriteString(h.m_jobTexts[i]);
        ar.WriteString(h.m_strInfo4);
    }
    if (v >= 4) ar.WriteF64(h.m_dAngleDessin);
    if (v >= 5) ar.WriteU16(h.m_nPrecision);
    if (v >= 12) ar.WriteF64(h.m_dEcartTypeApp);
    if (v >= 8) {
        ar.WriteU16(h.m_nCorrections);
        ar.WriteF64(h.m_dFacteurEchelle);
        ar.WriteF64(h.m_dConstantePrisme);
        ar.WriteF64(h.m_dCoefRefraction);
    }
    if (v >= 27)
        for (int i = 0; i < 4; ++i)
            ar.WriteF64(h.m_extent[i]);
    if (v >= 57) ar.WriteF64(h.m_dOffsetGeoide);

    std::vector<std::unique_ptr<OldRecord>> keep;
    auto objects = [&](const auto& items, const platform::ClassInfo& cls, auto write) {
        ar.WriteCount(items.size());
        for (const auto* item : items) {
            keep.push_back(std::make_unique<OldRecord>(cls, write(*item)));
            ar.WriteObject(keep.back().get());
        }
    };
    if (v >= 35) ar.WriteCount(0);
    objects(site.visees, CVisee::classInfo, [&](const CVisee& o) { return WriteViseeAsVersion(o, v); });
    objects(site.stations, CStationVavo::classInfo,
            [&](const CStationVavo& s) { return WriteStationAsVersion(s, v); });
    if (v >= 36) ar.WriteCount(0);           // stake-out lists
    ar.WriteCount(0);                        // computations
    if (v >= 9 && v <= 30) ar.WriteCount(0); // lot contours
    if (v >= 16) ar.WriteCount(0);
    if (v >= 42) ar.WriteCount(0);
    if (v >= 43) ar.WriteCount(0);
    if (v >= 50) ar.WriteCount(0);
    if (v >= 19) {
        const std::uint32_t format = v >= 25 ? 11 : v == 24 ? 7 : 1;
        if (v >= 25) ar.WriteU32(format);
        ar.WriteCount(site.layers.size());
        for (const XLayer* l : site.layers)
            ar.WriteObject(l);
        ar.WriteCount(0); // line types
        ar.WriteCount(0); // styles
        ar.WriteCount(0); // blocks
        ar.WriteU32(site.scale);
        ar.WriteU32(7);
        ar.WriteString("");
        if (v >= 55) {
            ar.WriteCount(site.mapPath.empty() ? 0 : 1);
            CFondDePlan map(1, CFondDePlan::kLoadAtOpening, site.mapPath);
            if (!site.mapPath.empty()) ar.WriteObject(&map);
        } else if (v >= 36) {
            ar.WriteU16(0);
            ar.WriteString(site.mapPath);
        }
        ar.WriteU32(format);
        if (v >= 20) ar.WriteU16(0x210);
        if (v >= 21) ar.WriteU16(1);
        if (v >= 52) {
            for (int i = 0; i < 3; ++i)
                ar.WriteF64(0);
            ar.WriteU32(0);
            ar.WriteU32(0);
        }
        ar.WriteCount(0); // drawing objects
    }
    if (v >= 15 && v != 14) {
        ar.WriteCount(0);
        ar.WriteI32(site.network);
    }
    return ar.Bytes();
}

} // namespace kst::test
