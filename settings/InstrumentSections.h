// What the instrument side remembers between runs besides the serial line:
// an option of the Sokkia import, the Trimble standard deviation, the Zeiss
// field-book layout, the turning speed of motorised instruments, the screen
// places of the data collector's five windows, and the GNSS latitude/
// longitude transformation with its grids.
#pragma once

#include "settings/XInstrumentOptions.h"
#include "settings/XWindowRect.h"

#include <cstdint>
#include <string>

// "Champ note après les données"; 0 when missing.
void ReadKeySOKKIA(std::int16_t& postNote);
void WriteKeySOKKIA(std::int16_t postNote);

// m_dEcartTypeTrimble: 0.0 when missing, any stored value as it stands.
void ReadKeyTRIMBLE(XInstrumentOptions& options);
void WriteKeyTRIMBLE(const XInstrumentOptions& options);

// Twelve positions in the order NumeroDe, NumeroA, CodeDe, CodeA, HpDe, HpA,
// Tabulation, Tab1 to Tab5; 0 when missing.
void ReadKeyZEISS(std::int32_t& numeroDe, std::int32_t& numeroA, std::int32_t& codeDe, std::int32_t& codeA,
                  std::int32_t& hpDe, std::int32_t& hpA, std::int32_t& tabulation, std::int32_t& tab1,
                  std::int32_t& tab2, std::int32_t& tab3, std::int32_t& tab4, std::int32_t& tab5);
void WriteKeyZEISS(std::int32_t numeroDe, std::int32_t numeroA, std::int32_t codeDe, std::int32_t codeA,
                   std::int32_t hpDe, std::int32_t hpA, std::int32_t tabulation, std::int32_t tab1,
                   std::int32_t tab2, std::int32_t tab3, std::int32_t tab4, std::int32_t tab5);
// The same on the application's fields.
void ReadKeyZEISS(XInstrumentOptions& options);
void WriteKeyZEISS(const XInstrumentOptions& options);

// Percent; 70 when missing, no range applied.
void ReadKeyVitesseRotation(std::int32_t& percentage);
void WriteKeyVitesseRotation(std::int32_t percentage);

// Left and top of a data-collector window; a missing value keeps the
// caller's, and right and bottom are not used.
void ReadKeyTSMDevice(XWindowRect& rect);
void ReadKeyTSMGPS(XWindowRect& rect);
void ReadKeyTSMNTRIP(XWindowRect& rect);
void ReadKeyTSMPHONE(XWindowRect& rect);
void ReadKeyTSMTS(XWindowRect& rect);
void WriteKeyTSMDevice(const XWindowRect& rect);
void WriteKeyTSMGPS(const XWindowRect& rect);
void WriteKeyTSMNTRIP(const XWindowRect& rect);
void WriteKeyTSMPHONE(const XWindowRect& rect);
void WriteKeyTSMTS(const XWindowRect& rect);

// Coordinate system of the conversion, its datum-shift grid and geoid grid
// (empty: none); at most 511 characters each, empty when missing or longer.
void ReadKeyGPSGrilles(std::string& transformation, std::string& shiftGrid, std::string& geoidGrid);
void WriteKeyGPSGrilles(const std::string& transformation, const std::string& shiftGrid,
                        const std::string& geoidGrid);
