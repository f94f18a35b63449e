// One sight of a levelling instrument as old site archives store it. Nothing
// in the program makes, edits or shows one: the class exists so that an
// archive holding such a record by class name reads it through and writes it
// back unchanged.
#pragma once

#include "platform/archive/Serializable.h"

#include <array>
#include <cstdint>
#include <string>

class CViseeNiveau : public platform::Serializable {
    KST_DECLARE_SERIAL(CViseeNiveau)
public:
    static constexpr std::uint16_t kSchema = 1;

    CViseeNiveau() = default;

    // Three texts, the code on 2 bytes and the ten values on 8 bytes each,
    // in that order both ways, with no version of its own; a truncated
    // record raises the archive's error.
    void Serialize(platform::Archive& ar) override;

    // What the three texts and the values mean is lost with the instrument
    // that wrote them: they are kept by position.
    std::string m_strText1, m_strText2, m_strText3;
    std::uint16_t m_nCode = 0;
    std::array<double, 10> m_dValues{};
};
