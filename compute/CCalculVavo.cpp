#include "compute/CCalculVavo.h"

#include "platform/text/Text.h"

#include <cstdlib>

namespace {

// An integer at pos (an optional sign, then digits), as the record reads a
// 16-bit field; false when there is none.
bool ReadShort(std::string_view line, size_t& pos, int& value) {
    size_t start = pos;
    bool negative = false;
    if (pos < line.size() && (line[pos] == '-' || line[pos] == '+')) negative = line[pos++] == '-';
    size_t digits = pos;
    long v = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        v = v * 10 + (line[pos++] - '0');
        if (v > 100000) v = 100000; // far beyond 16 bits: the cast below wraps it as the record does
    }
    if (pos == digits) {
        pos = start;
        return false;
    }
    value = static_cast<std::int16_t>(negative ? -v : v);
    return true;
}

bool SkipBlanks(std::string_view line, size_t& pos) {
    if (pos >= line.size() || line[pos] != ' ') return false;
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    return true;
}

} // namespace

std::string CCalculVavo::WriteTextLine() const {
    return platform::text::Format("%d %d %s\n", m_nType, m_wFlags, m_strFormule.c_str());
}

bool CCalculVavo::ReadTextLine(std::string_view line) {
    size_t pos = 0;
    int type = 0, flags = 0;
    if (!ReadShort(line, pos, type) || !SkipBlanks(line, pos) || !ReadShort(line, pos, flags) ||
        !SkipBlanks(line, pos))
        return false;
    std::string_view rest = line.substr(pos);
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
        rest.remove_suffix(1);
    m_nType = static_cast<std::int16_t>(std::abs(type));
    m_wFlags = static_cast<std::uint16_t>(flags);
    m_strFormule = std::string(rest);
    return true;
}
