// One target (prism) of a driver's target table, as its driver-file line
// carries it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CTarget {
public:
    // The target of a line's value (the text after "400 "); nullopt for a
    // line of fewer than 11 words.
    static std::optional<CTarget> Parse(std::string_view value);
    // The value with the decimals written with the given number of places.
    std::string ToValue(int decimals) const;

    std::int32_t type = 0;
    std::int32_t id = 0;
    std::int32_t workingMode = 0;
    std::int32_t p360CheckIdMode = 0;
    // Not carried by the file; every target read from one gets 1.
    std::int32_t checkIdDefault = 1;
    std::int32_t multitrackCheckIdMode = 0;
    std::int32_t laserPointer = 0;
    std::int32_t weakSignal = 0;
    double laserOffset = 0;
    double DRSearchRangeMin = 0;
    double DRSearchRangeMax = 0;
    double constante = 0;
    std::int16_t editable = 1;
    double gnssOffset = 0;
    std::string nom;
};
