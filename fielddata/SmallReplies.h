// The replies of the total-station families whose lines need little work:
// Nikon and Pentax replies decoded here, and the Leica, Topcon and Zeiss
// lines handed on to the record readers that decode the same records in
// field-book files. Each fills the pending observation (or station) the
// dispatcher gives and returns the dispatcher's result bits (ReceivedLines.h).
//
// Lines are the bytes the instrument sent (Windows-1252); nothing is read
// past a line's end. Everything here runs on the interface thread.
#pragma once

#include <cstdint>
#include <string_view>

class CKestDoc;
class CStationVavo;
class CVisee;

namespace fielddata {

// A line beginning with '?' or '@' gives 0; any other goes to the GSI
// record reader in live mode (a station line fills station).
int DecodeLeicaReply(CKestDoc& doc, std::string_view line, CStationVavo& station, CVisee& observation);
// A line whose second character is one of ' ( * / < ? Q R U goes to the GTS
// record reader in live mode; any other gives 0. The reader's pending offset
// and target height are kept from line to line for the whole run.
int DecodeTopconReply(CKestDoc& doc, std::string_view line, CStationVavo& station, CVisee& observation);
// The block protocols' lines: the "@MFILD" record.
int DecodeTopconBlock(CKestDoc& doc, std::string_view line, CVisee& observation);
// A REC line in live mode with the layout of the settings. A station line
// (the station code of the options) keeps no sight: the observation is
// emptied and 0 returned. A line that read values gives the angle and
// distance bits of what the sight holds, so that a measurement is one.
int DecodeZeissReply(CKestDoc& doc, std::string_view line, CVisee& observation);

// What the Nikon decoder keeps between replies: the vertical angle of the
// last " VA" reply and its tick (ms), the tick set at the first call.
struct XNikonAngles {
    double verticalAngle = 0;
    std::uint64_t tick = 0;
    bool started = false;
};
// A Nikon reply (SOH, two bytes, STX, payload, ETX) with the process-wide
// angles and the system tick.
int DecodeNikonReply(std::string_view line, CVisee& observation);
// The same with the given angles and tick (now, in ms).
int DecodeNikonReply(std::string_view line, CVisee& observation, XNikonAngles& angles, std::uint64_t now);

// A Pentax reply: "HHG" horizontal, "VVG" zenith, "SLM" slope distance; 1
// when both angles were found, else 0.
int DecodePentaxReply(std::string_view line, CVisee& observation);

// The "@MFILD" measurement record of a Topcon link: 0 when the line is none
// (or has fewer than 11 items), 6 for angles without a distance, 14 with
// one. Sets or clears the main link's measuring flags; tells the
// compensator out of tolerance from the seventh such record in a row on
// (a count kept for the whole run) and the instrument's search.
int DecodeMfildRecord(CKestDoc& doc, std::string_view line, CVisee& observation, int flag = 0);

// Registers the decoders above for their device families.
void InstallSmallReplyDecoders();

} // namespace fielddata
