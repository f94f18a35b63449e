// An attribute description: the tag, value and placement of one attribute
// as the code library exchanges it in the text form
// "TAG:value[reference;x;y;z;angle]".
//
// The description is the code library's record; the attribute embeds it, so
// it is built here, below the code library, whole.
#pragma once

#include <string>
#include <string_view>

class CAttributDesc {
public:
    // "[reference;x;y;z;angle]" with four and six decimals.
    std::string& FormatPlacement(std::string& out) const;
    // Reads the text form; false without a final bracket part (the tag and
    // the value are set all the same).
    bool Parse(std::string_view text);

    std::string m_tag;
    std::string m_reference; // the name of a code text style
    std::string m_value;
    double m_x = 0, m_y = 0, m_z = 0;
    double m_angle = 0; // radians
};
