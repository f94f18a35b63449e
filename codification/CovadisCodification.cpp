/*
 * Turns the bytes of a code file into decoded code lines in one pass. ReadCovadisCodeLines cuts
 * the bytes into lines, waits for the section header, cuts the lines after it into fields and
 * converts the fields it keeps from Windows-1252. The name field goes through DecodeCovadisName,
 * which takes the kind suffix off. Nothing is reported about a line that is passed over.
 */
#include "codification/CovadisCodification.h"

#include "platform/text/Text.h"

#include <array>

namespace {

constexpr std::string_view kSection = "[Definitions_Codes]";
// Fields past the last one used are never kept: a line of a million ";"
// costs no more than its length.
constexpr std::size_t kFieldsKept = 15;
constexpr std::size_t kMinimumFields = 7;

// The integer at the start of text, as a C reader would take it (0 for none,
// bounded on overflow).
int LeadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    // Digits stop counting once the value reaches 1000000000, so it never exceeds ten digits and
    // cannot overflow a long long; the clamp below then brings it into the range of int.
    long long value = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    const bool negative = first != last && *first == '-';
    if (first != last && (*first == '+' || *first == '-')) ++first;
    for (; first != last && *first >= '0' && *first <= '9'; ++first)
        if (value < 1000000000LL) value = value * 10 + (*first - '0');
    if (value > 2147483647LL) value = 2147483647LL;
    return static_cast<int>(negative ? -value : value);
}

// The last position of c after the first character; npos for none.
std::size_t LastAfterFirst(std::string_view text, char c) {
    // A separator in first place would leave an empty name, so it counts as part of the name: "-2"
    // stays the name "-2" with no points.
    const std::size_t at = text.rfind(c);
    return at == std::string_view::npos || at == 0 ? std::string_view::npos : at;
}

} // namespace

void DecodeCovadisName(std::string_view field, CovadisCodeLine& out) {
    out.lineCode = false;
    out.points = 0;
    std::string_view name = field;
    // "HAIE-L-0" is read from the right: 0 points, then the L marks a line code, and the name is
    // "HAIE". "ARBRE-2" has no second dash and gives "ARBRE" with 2 points. A part between two
    // dashes is dropped from the name even when it does not begin with L.
    if (std::size_t dash = LastAfterFirst(name, '-'); dash != std::string_view::npos) {
        out.points = LeadingInteger(name.substr(dash + 1));
        name = name.substr(0, dash);
        if (std::size_t kind = LastAfterFirst(name, '-'); kind != std::string_view::npos) {
            out.lineCode = kind + 1 < name.size() && name[kind + 1] == 'L';
            name = name.substr(0, kind);
        }
        out.name = std::string(name);
    } else if (std::size_t hash = LastAfterFirst(name, '#'); hash != std::string_view::npos) {
        // "BORD#1" becomes the line code "BORDL"; the number after the '#' is not read and points
        // stays 0.
        out.lineCode = true;
        out.name = std::string(name.substr(0, hash)) + "L";
    } else {
        out.name = std::string(name);
    }
}

std::vector<CovadisCodeLine> ReadCovadisCodeLines(std::string_view bytes) {
    std::vector<CovadisCodeLine> lines;
    bool inCodes = false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view raw = bytes.substr(pos, end - pos);
        pos = end;
        // CR LF is taken as one line end, and a CR or an LF alone as one too. An empty line yields
        // a single field and falls under the minimum below.
        if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
        if (!inCodes) {
            std::string_view header = raw;
            while (!header.empty() && (header.back() == ' ' || header.back() == '\t'))
                header.remove_suffix(1);
            // Once set, inCodes is not cleared: a later section header is cut like a code line and
            // dropped for having too few fields.
            inCodes = header == kSection;
            continue;
        }
        // The views point into bytes. Fields that a short line lacks stay empty: with 7 fields,
        // the block, line type and both layers have no text.
        std::array<std::string_view, kFieldsKept> fields{};
        std::size_t count = 0, start = 0;
        while (true) {
            const std::size_t semi = raw.find(';', start);
            if (count < kFieldsKept)
                fields[count] =
                    raw.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
            ++count;
            if (semi == std::string_view::npos || count >= kFieldsKept) break;
            start = semi + 1;
        }
        if (count < kMinimumFields) continue;
        CovadisCodeLine line;
        DecodeCovadisName(platform::text::FromCp1252(fields[0]), line);
        line.description = platform::text::FromCp1252(fields[2]);
        line.block = platform::text::FromCp1252(fields[9]);
        line.lineType = platform::text::FromCp1252(fields[10]);
        line.symbolLayer = platform::text::FromCp1252(fields[11]);
        line.lineLayer = platform::text::FromCp1252(fields[12]);
        lines.push_back(std::move(line));
    }
    return lines;
}
