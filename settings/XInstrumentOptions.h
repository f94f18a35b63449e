// The instrument options that the application object keeps between the
// options dialog and the field-book imports: the standard deviation of the
// Trimble instruments and the column layout of the Zeiss field books.
//
// A plain record for now: the application object sits above this folder and
// takes these fields over.
#pragma once

#include <cstdint>

struct XInstrumentOptions {
    double m_dEcartTypeTrimble = 0.0; // metres
    std::int32_t m_nZeissNumeroDe = 0;
    std::int32_t m_nZeissNumeroA = 0;
    std::int32_t m_nZeissCodeDe = 0;
    std::int32_t m_nZeissCodeA = 0;
    std::int32_t m_nZeissHpDe = 0;
    std::int32_t m_nZeissHpA = 0;
    std::int32_t m_nZeissTabulation = 0;
    std::int32_t m_nZeissTab1 = 0;
    std::int32_t m_nZeissTab2 = 0;
    std::int32_t m_nZeissTab3 = 0;
    std::int32_t m_nZeissTab4 = 0;
    std::int32_t m_nZeissTab5 = 0;

    bool operator==(const XInstrumentOptions&) const = default;
};
