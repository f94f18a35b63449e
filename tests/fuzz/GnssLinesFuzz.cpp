// A line of a GNSS receiver: NMEA, proprietary sentences, "@" messages and
// binary records, decoded with and without a pending observation and a link.
#include "fielddata/GnssLineDecoder.h"
#include "tests/fuzz/DocumentFuzz.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kst::fuzz::ScratchFolder();
    CKestDoc& doc = EmptiedDocument();
    if (!doc.m_pCoordinateSystem)
        doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    static CVisee* visee = new CVisee;
    // The last GGA is the link's: an earlier input's must not count as this one's.
    doc.m_linkInstrument.m_strLastGGA.clear();
    DecodeGPSLine(doc, line, visee, &doc.m_linkInstrument);
    DecodeGPSLine(doc, line, nullptr, nullptr);
    // However many satellites a line announces, the array stays a receiver's size.
    if (doc.m_arSatellites.size() > 4000) __builtin_trap();
    if (doc.m_linkInstrument.m_strLastGGA.size() > size + 2) __builtin_trap();
    return 0;
}
