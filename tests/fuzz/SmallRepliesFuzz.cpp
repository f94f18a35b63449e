// A line of the small total-station families and of the echo sounder: the
// first byte chooses the decoder, the rest is the line as the link received
// it. Nothing may be read past the line, and a decoded angle or distance is
// whatever number the line held.
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "fielddata/SmallReplies.h"
#include "fielddata/SounderLine.h"
#include "settings/FieldTabletSections.h"
#include "settings/InstrumentSections.h"
#include "tests/fuzz/DocumentFuzz.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    kst::fuzz::ScratchFolder();
    CKestDoc& doc = EmptiedDocument();
    static const bool settings =
        (WriteKeyLEICA("1", "2", "3", "4", "5"), WriteKeyZEISS(0, 4, 10, 19, 20, 25, 0, 0, 0, 0, 0, 0), true);
    (void)settings;
    // A copy of exactly the line's bytes, so that a read past it is caught.
    const std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
    CVisee observation;
    CStationVavo station;
    fielddata::XNikonAngles angles;
    int result = 0;
    switch (data[0] % 8) {
    case 0:
        result = fielddata::DecodeLeicaReply(doc, line, station, observation);
        break;
    case 1:
        result = fielddata::DecodeTopconReply(doc, line, station, observation);
        break;
    case 2:
        result = fielddata::DecodeTopconBlock(doc, line, observation);
        break;
    case 3:
        result = fielddata::DecodeZeissReply(doc, line, observation);
        break;
    case 4:
        result = fielddata::DecodeNikonReply(line, observation, angles, data[0]);
        result |= fielddata::DecodeNikonReply(line, observation);
        break;
    case 5:
        result = fielddata::DecodePentaxReply(line, observation);
        break;
    case 6:
        result = fielddata::DecodeMfildRecord(doc, line, observation);
        break;
    default:
        result = fielddata::DecodeSounderLine(line, observation);
        break;
    }
    if (result < 0 || result > 0x7f) __builtin_trap();
    return 0;
}
