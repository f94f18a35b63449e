// The settings of the floor-plan sketches: the solving tolerances, the
// dimensioning of a sketch, the dimension style of the constraint tool and
// the layers that lots are extracted from. Missing values take their
// defaults; nothing is reported.
#pragma once

#include <cstdint>
#include <string>

// Option bits (255), distance tolerance (0.05), angle tolerance (0.1) and
// convergence threshold (0.0025).
void ReadKeyContrainteCalcul(std::int32_t& flag, double& ecartDistance, double& ecartAngle,
                             double& seuilCalcul);
void WriteKeyContrainteCalcul(std::int32_t flag, double ecartDistance, double ecartAngle, double seuilCalcul);

// Names cut to 19 characters; an offset of 0 or less reads 2.5, a switch
// below 1 reads 0.
void ReadKeyContrainteCotation(std::string& style, std::string& arrowLayer, std::string& distanceLayer,
                               std::string& leftArrow, std::string& rightArrow, double& offset,
                               std::int32_t& value, std::int32_t& arrows);
void WriteKeyContrainteCotation(const std::string& style, const std::string& arrowLayer,
                                const std::string& distanceLayer, const std::string& leftArrow,
                                const std::string& rightArrow, double offset, std::int32_t value,
                                std::int32_t arrows);

// The dimension style of the constraint tool; empty when missing.
void ReadKeyContrainte(std::string& style);
void WriteKeyContrainte(const std::string& style);

// The layers of the apartments, their names, the rooms and their names.
void ReadKeyExtractionLots(std::string& apartments, std::string& apartmentNames, std::string& rooms,
                           std::string& roomNames);
void WriteKeyExtractionLots(const std::string& apartments, const std::string& apartmentNames,
                            const std::string& rooms, const std::string& roomNames);
