// One hatch pattern of the codification's pattern file, known by its name.
// The pattern lines themselves come with the hatching.
#pragma once

#include <string>

class XHatchPattern {
public:
    XHatchPattern() = default;
    explicit XHatchPattern(std::string name) : m_strName(std::move(name)) {}
    virtual ~XHatchPattern() = default;

    std::string m_strName;
};
