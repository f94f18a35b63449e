// Writes a site file the way a program of an older file version did: the
// header and every collection behind its version gates, with the
// observations and stations in their own old record forms. It lets the
// reading of the version gates be tested without files from elsewhere.
#pragma once

#include "document/CKestDoc.h"
#include "document/CadFormatVersion.h"
#include "entities/XBlock.h"
#include "entities/XLine.h"
#include "platform/archive/Archive.h"
#include "tests/compute/OldStationWriter.h"
#include "tests/fieldbook/OldViseeWriter.h"

#include <string>
#include <vector>

namespace kst::test {

// A block definition with line members as an older program stored it.
struct OldBlock {
    const XBlock* block = nullptr;
    std::vector<const XLine*> lines;
    // Level 11 only: the box with its two heights, the layer index after them.
    bool longLayout = false;
};

struct OldSite {
    CHeader header;
    std::vector<const CVisee*> visees;
    std::vector<const CStationVavo*> stations;
    std::vector<const XLayer*> layers;
    std::vector<const XLineType*> lineTypes;
    std::vector<OldBlock> blocks;
    std::uint32_t scale = 500;
    std::string mapPath; // the one map of versions 36 to 54
    std::int32_t network = -1;
    std::vector<const platform::Serializable*> drawingObjects; // version 19 on
    std::vector<const platform::Serializable*> lotContours;    // versions 9 to 30
    std::vector<const platform::Serializable*> projectionPlanes; // version 43 on
    std::uint32_t format = 0; // the drawing format level; 0: that of the version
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

// The record of a line at file version v and drawing format level f.
inline std::string WriteLineAsVersion(const XLine& l, int v, int f) {
    platform::Archive ar;
    ar.WriteI16(l.m_nKind);
    for (double d : {l.m_extents.xmin, l.m_extents.ymin, l.m_extents.xmax, l.m_extents.ymax})
        ar.WriteF64(d);
    for (int i = 0; i < 3; ++i)
        ar.WriteF64(l.GetNormal()[i]);
    ar.WriteI16(l.m_bOwnLineType);
    ar.WriteI16(l.m_bOwnColor);
    if (f != 0) {
        ar.WriteI16(l.m_nColor);
        ar.WriteI32(0); // first layer
        ar.WriteI32(0); // first line type
        if (f >= 7) ar.WriteF64(l.GetLineTypeScale());
        ar.WriteI16(l.m_bTransparent);
        ar.WriteI16(l.m_bHighlighted);
        if (v >= 57) {
            ar.WriteU64(0);
            ar.WriteU64(0);
        } else {
            ar.WriteU32(0);
            ar.WriteU32(0);
        }
    }
    if (v >= 37) ar.WriteI16(l.m_nDrawOrder);
    ar.WriteI32(l.m_b3D);
    for (double d : {l.m_x1, l.m_y1, l.m_z1, l.m_x2, l.m_y2, l.m_z2, l.m_dBearing})
        ar.WriteF64(d);
    return ar.Bytes();
}

inline std::string WriteLineTypeAsVersion(const XLineType& t, int v, int f) {
    platform::Archive ar;
    for (const std::string* s : {&t.m_strName, &t.m_strDescription})
        f < 10 ? ar.WriteFixedText(*s, 20) : ar.WriteString(*s);
    ar.WriteU16(t.m_bScaledToFit);
    ar.WriteU16(t.m_nAux1);
    if (v >= 32) {
        ar.WriteI32(static_cast<std::int32_t>(t.m_arrDashes.size()));
        for (double d : t.m_arrDashes)
            ar.WriteF64(d);
    }
    return ar.Bytes();
}

// The block's own fields; its members follow as objects of the same archive.
class OldBlockRecord : public platform::Serializable {
public:
    OldBlockRecord(const OldBlock& b, int v, int f) : m_b(b), m_v(v), m_f(f) {}
    const platform::ClassInfo& GetRuntimeClass() const override { return XBlock::classInfo; }
    void Serialize(platform::Archive& ar) override {
        const XBlock& b = *m_b.block;
        for (double d : {b.m_extents.xmin, b.m_extents.ymin, b.m_extents.xmax, b.m_extents.ymax})
            ar.WriteF64(d);
        if (m_f == 11 && m_b.longLayout) {
            ar.WriteF64(b.m_extents.zmin);
            ar.WriteF64(b.m_extents.zmax);
        }
        ar.WriteI16(b.m_layerIndex);
        m_f < 10 ? ar.WriteFixedText(b.m_name, 20) : ar.WriteString(b.m_name);
        ar.WriteU16(b.m_blockFlags);
        for (double d : b.m_basePoint)
            ar.WriteF64(d);
        ar.WriteU32(b.m_useCount);
        ar.WriteU32(b.m_archiveKey);
        ar.WriteCount(m_b.lines.size());
        for (const XLine* l : m_b.lines) {
            m_members.push_back(std::make_unique<OldMember>(WriteLineAsVersion(*l, m_v, m_f)));
            ar.WriteObject(m_members.back().get());
        }
    }

private:
    class OldMember : public platform::Serializable {
    public:
        explicit OldMember(std::string bytes) : m_bytes(std::move(bytes)) {}
        const platform::ClassInfo& GetRuntimeClass() const override { return XLine::classInfo; }
        void Serialize(platform::Archive& ar) override { ar.WriteBytes(m_bytes); }

    private:
        std::string m_bytes;
    };
    const OldBlock& m_b;
    int m_v, m_f;
    std::vector<std::unique_ptr<OldMember>> m_members;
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
    auto array = [&ar](const std::vector<const platform::Serializable*>& items) {
        ar.WriteCount(items.size());
        for (const platform::Serializable* item : items)
            ar.WriteObject(item);
    };
    if (v >= 9 && v <= 30) array(site.lotContours);
    if (v >= 16) ar.WriteCount(0);
    if (v >= 42) ar.WriteCount(0);
    if (v >= 43) array(site.projectionPlanes);
    if (v >= 50) ar.WriteCount(0);
    if (v >= 19) {
        const std::uint32_t format = site.format ? site.format : v >= 25 ? 11 : v == 24 ? 7 : 1;
        if (v >= 25) ar.WriteU32(format);
        ar.WriteCount(site.layers.size());
        for (const XLayer* l : site.layers)
            ar.WriteObject(l);
        objects(site.lineTypes, XLineType::classInfo,
                [&](const XLineType& t) { return WriteLineTypeAsVersion(t, v, format); });
        ar.WriteCount(0); // styles
        std::vector<std::unique_ptr<OldBlockRecord>> blocks;
        ar.WriteCount(site.blocks.size());
        for (const OldBlock& b : site.blocks) {
            blocks.push_back(std::make_unique<OldBlockRecord>(b, v, format));
            ar.WriteObject(blocks.back().get());
        }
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
        ar.WriteCount(site.drawingObjects.size()); // drawing objects
        for (const platform::Serializable* o : site.drawingObjects)
            ar.WriteObject(o);
    }
    if (v >= 15 && v != 14) {
        ar.WriteCount(0);
        ar.WriteI32(site.network);
    }
    return ar.Bytes();
}

} // namespace kst::test
