// Small sections that the options dialog shows and the field work reads when
// it needs them: the site-creation switch, the radio-modem addresses, the
// codes of the Leica field-book words, and the field tablet's prism height
// and next point number. Each caller passes its own variables. The radio
// section is also read on an instrument link's worker thread: these
// functions keep no state.
#pragma once

#include <cstdint>
#include <string>

// Show the site properties when a site is created; 0 when missing.
void ReadKeyDossier(std::uint16_t& configure);
// Stores "1" for any switch that is not 0.
void WriteKeyDossier(std::uint16_t configure);

// Instrument address, tablet address, channel; 1 each when missing.
void ReadKeyGEORADIO(std::int32_t& instrument, std::int32_t& tablet, std::int32_t& channel);
void WriteKeyGEORADIO(std::int32_t instrument, std::int32_t tablet, std::int32_t channel);

// Codes of station, prism height, temporary prism height, offset, distance
// addition; empty when missing.
void ReadKeyLEICA(std::string& station, std::string& prismHeight, std::string& tempPrismHeight,
                  std::string& offset, std::string& distanceAddition);
void WriteKeyLEICA(const std::string& station, const std::string& prismHeight,
                   const std::string& tempPrismHeight, const std::string& offset,
                   const std::string& distanceAddition);

// Prism height in metres (1.5 when missing, not a number, 0 or less) and the
// next point number ("200" when missing).
void ReadKeySlatev(double& height, std::string& pointNumber);
void WriteKeySlatev(double height, const std::string& pointNumber);
