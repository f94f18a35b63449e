// The attribute defaults a code of the codification gives the attributes of
// the blocks it places: by block name and tag, a value formula and an
// attribute style (text style, sizes, layer and colour).
//
// The codification lives above the entities; its code and associated-code
// records implement this look-up.
#pragma once

#include <string>
#include <string_view>

class XAttrib;

class XAttributeDefaults {
public:
    virtual ~XAttributeDefaults() = default;
    // Applies the entry of (block, tag) to the attribute and gives its value
    // formula; false, and nothing changed, when there is none. An empty
    // block name matches the entry of any block.
    virtual bool ApplyAttributeDefault(std::string_view block, std::string_view tag, XAttrib& attribute,
                                       std::string& value) const = 0;
};
