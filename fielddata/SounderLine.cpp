// The echo sounder's depth lines.
#include "fielddata/SounderLine.h"

#include "fielddata/ReceivedLinesSupport.h"

#include "fieldbook/CVisee.h"
#include "settings/XFormat.h"

namespace fielddata {

namespace {

constexpr std::size_t kLongestLine = 10000;

void TakeDepth(CVisee& observation, const char* detector, std::string_view depth) {
    CDetectionData& data = observation.EditDetection();
    data.m_strDetecteur = detector;
    data.m_dProfondeur = detail::ToDouble(depth);
}

} // namespace

// A refused line returns before TakeDepth, the only place that writes, so the observation keeps
// its earlier detection.
int DecodeSounderLine(std::string_view line, CVisee& observation) {
    if (line.empty() || line.size() > kLongestLine) return 0;
    if (line[0] == '$') {
        XFormat::Fields fields;
        XFormat::SplitOnByte(fields, line, ',', false);
        // The first field must be '$', two talker characters and three type characters, as
        // "$SDDBT"; without the length test substr could throw on a short one.
        if (fields.empty() || fields[0].size() != 6) return 0;
        // Only the sentence type counts, whatever the talker.
        const std::string_view type = std::string_view(fields[0]).substr(3, 3);
        // DBT gives the depth in several units, metres in the fourth field: "$SDDBT,12.3,f,3.75,M"
        // stores 3.75.
        if (type == "DBT" && fields.size() >= 4) {
            TakeDepth(observation, "Sondeur", fields[3]);
            return 1;
        }
        // DPT has metres right after the type; an offset in the next field is not added.
        if (type == "DPT" && fields.size() >= 2) {
            TakeDepth(observation, "Sondeur", fields[1]);
            return 1;
        }
        return 0;
    }
    if (line[0] >= '0' && line[0] <= '9') {
        XFormat::Fields tokens;
        XFormat::SplitOnSpaceBytes(tokens, line);
        // Only the second token is used, but a record of fewer than six is refused.
        if (tokens.size() < 6) return 0;
        TakeDepth(observation, "SonarMite BTX", tokens[1]);
        return 1;
    }
    return 0;
}

} // namespace fielddata
