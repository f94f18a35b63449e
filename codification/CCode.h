// A code of the codification library: its name and kind, and the few options
// the survey document reads. The library's own folder completes it.
#pragma once

#include <cstdint>
#include <string>

class CCode {
public:
    // Kinds of code.
    static constexpr std::int16_t kPoint = 0;
    static constexpr std::int16_t kSymbol = 1;
    static constexpr std::int16_t kAlignment = 2;
    static constexpr std::int16_t kMacro = 3;

    CCode() = default;
    explicit CCode(std::string name, std::int16_t kind = kPoint)
        : m_strCode(std::move(name)), m_nType(kind) {}
    virtual ~CCode() = default;

    std::string m_strCode;
    std::int16_t m_nType = kPoint;
    std::string m_strDescription;
};
