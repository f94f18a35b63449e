// The last choices of the commands that draw dimensioned figures: the
// dimensioned polyline, the long profile and the dimensioning of generating
// lines. Each command reads its section before its dialog and writes it after.
// Layer, style and block names are cut to 19 characters (the generating
// lines excepted); a text of 256 characters or more is not read.
#pragma once

#include <cstdint>
#include <string>

// Offset, thickness and size in paper millimetres; an offset of 0 or less
// reads as 2.5, a thickness of 0 or less as 0.
void ReadKeyPolyCote(std::string& style, std::string& polylineLayer, std::string& arrowLayer,
                     std::string& distanceLayer, std::string& leftArrow, std::string& rightArrow,
                     double& offset, double& thickness, double& size);
void WriteKeyPolyCote(const std::string& style, const std::string& polylineLayer,
                      const std::string& arrowLayer, const std::string& distanceLayer,
                      const std::string& leftArrow, const std::string& rightArrow, double offset,
                      double thickness, double size);

// The heights and styles of the title block, distances, altitudes, numbers
// and slopes. Scales below 1 and lengths of 0 or less read as their
// defaults. The long-profile entity writes some of the same values, so the
// title column's width is in paper millimetres for both (50 when missing).
void ReadKeyProfilLong(std::int32_t& scaleX, std::int32_t& scaleZ, double& lineHeight, double& width,
                       double& heightCartouche, double& heightDistance, double& heightAltitude,
                       double& heightNumero, double& heightPente, std::string& styleCartouche,
                       std::string& styleDistance, std::string& styleAltitude, std::string& styleNumero,
                       std::string& stylePente, std::string& layer);
void WriteKeyProfilLong(std::int32_t scaleX, std::int32_t scaleZ, double lineHeight, double width,
                        double heightCartouche, double heightDistance, double heightAltitude,
                        double heightNumero, double heightPente, const std::string& styleCartouche,
                        const std::string& styleDistance, const std::string& styleAltitude,
                        const std::string& styleNumero, const std::string& stylePente,
                        const std::string& layer);

// A missing value leaves the caller's text as it was.
void ReadKeyCotGeneratrice(std::string& layer, std::string& linearBlock, std::string& nodeBlock,
                           std::string& dropBlock);
void WriteKeyCotGeneratrice(const std::string& layer, const std::string& linearBlock,
                            const std::string& nodeBlock, const std::string& dropBlock);
