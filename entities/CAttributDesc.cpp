/*
 * Converts between text of the form tag:value[reference;x;y;z;angle] and the fields: Parse reads
 * all of it, FormatPlacement writes only the bracketed part.
 */
#include "entities/CAttributDesc.h"

#include "platform/text/Text.h"

#include <cstdlib>

std::string& CAttributDesc::FormatPlacement(std::string& out) const {
    out = platform::text::Format("[%s;%.4lf;%.4lf;%.4lf;%.6lf]", m_reference.c_str(), m_x, m_y, m_z, m_angle);
    return out;
}

bool CAttributDesc::Parse(std::string_view text) {
    const std::size_t colon = text.find(':');
    std::size_t valueStart = 0;
    m_tag.clear();
    if (colon != std::string_view::npos) {
        if (colon > 0) m_tag = std::string(text.substr(0, colon));
        valueStart = colon + 1;
    }
    const std::size_t open = text.rfind('[');
    // The last '[' ends the value even if no placement follows: "A:b[c" gives the value b, then
    // false.
    const std::size_t valueEnd = (open == std::string_view::npos || open < valueStart) ? text.size() : open;
    m_value = std::string(text.substr(valueStart, valueEnd - valueStart));
    m_reference.clear();
    m_x = m_y = m_z = m_angle = 0;
    // Tag and value stay set when this returns false. Requiring the final ']' also keeps the
    // length below from wrapping.
    if (open == std::string_view::npos || open == 0 || text.back() != ']') return false;
    const std::string inner(text.substr(open + 1, text.size() - open - 2));
    double* numbers[4] = {&m_x, &m_y, &m_z, &m_angle};
    std::size_t start = 0;
    for (int field = 0; field < 5 && start <= inner.size(); ++field) {
        std::size_t end = inner.find(';', start);
        // With "R;1.5" the second pass leaves start at 6, past the size of 5, so y, z and angle
        // stay zero.
        if (end == std::string::npos || field == 4) end = inner.size();
        const std::string part = inner.substr(start, end - start);
        if (!part.empty()) {
            if (field == 0)
                m_reference = part;
            else
                *numbers[field - 1] = std::strtod(part.c_str(), nullptr);
        }
        start = end + 1;
    }
    return true;
}
