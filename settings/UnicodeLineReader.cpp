#include "settings/UnicodeLineReader.h"

#include "platform/text/Text.h"

#include <ios>

namespace {

// One little-endian unit; false at the end of the file.
bool ReadUnit(std::istream& in, char16_t& unit) {
    char bytes[2];
    in.read(bytes, 2);
    if (in.gcount() < 2) {
        if (in.bad()) throw std::ios_base::failure("lecture du fichier impossible");
        return false;
    }
    unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8));
    return true;
}

} // namespace

bool ReadUnicodeLine(std::istream& in, std::string& line) {
    line.clear();
    bool sawAnything = false;
    bool pendingReturn = false; // a carriage return not yet known to end the line
    char16_t unit;
    for (;;) {
        if (!ReadUnit(in, unit)) {
            if (!sawAnything) return false;
            break;
        }
        sawAnything = true;
        if (unit == u'\n') break;
        if (pendingReturn) line += '\r';
        pendingReturn = unit == u'\r';
        if (pendingReturn) continue;
        const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        const char32_t cp = surrogate || platform::text::Cp1252FromCodePoint(unit) < 0 ? U'?' : unit;
        platform::text::AppendUtf8(line, cp);
    }
    if (pendingReturn && !in) line += '\r'; // a last line that ends in a lone return keeps it
    return true;
}
