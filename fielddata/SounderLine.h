// The echo sounder's lines, as the detection link receives them: NMEA depth
// sentences (DBT, DPT, from any talker) and the SonarMite's blank-separated
// records. The depth goes into the observation's detection record.
#pragma once

#include <string_view>

class CVisee;

namespace fielddata {

// 1 when the line gave a depth (DETECTEUR "Sondeur" or "SonarMite BTX",
// PROFONDEUR in metres as sent), else 0 and the observation unchanged. A
// line of more than 10000 characters, or an empty one, is ignored.
int DecodeSounderLine(std::string_view line, CVisee& observation);

} // namespace fielddata
