// The choices with which coded points become drawing objects: label offsets,
// altitude precision, generation option bits and the excluded layer; the
// theme filter and order of the code choosers; the code of points extracted
// from drawing entities.
#pragma once

#include <cstdint>
#include <string>

// The option bits that a survey document takes when none are stored (the
// 32-bit pattern FFFFAB78).
inline constexpr std::int32_t kDefaultGenererFlags = -21640;

// Missing values: no excluded layer, bits -1, offsets 1.5, 1.5, 1.5 and 0.0
// paper millimetres, 2 decimals, threshold 0.0.
void ReadKeyGenerer(std::string& excludedLayer, std::int32_t& flags, double& pointX, double& pointY,
                    double& altiX, double& altiY, std::int32_t& precZ, double& seuilZ);
void WriteKeyGenerer(const std::string& excludedLayer, std::int32_t flags, double pointX, double pointY,
                     double altiX, double altiY, std::int32_t precZ, double seuilZ);

// What a survey document does when it is built: reads the section and keeps
// the bits and the excluded layer; bits stored as -1 or missing become
// kDefaultGenererFlags and the whole section is written at once, so that the
// stored section exists from the first document on.
void ReadKeyGenererForDocument(std::int32_t& flags, std::string& excludedLayer);

// The theme whose codes the choosers list (text 33395, "Tous", when missing)
// and their order (0 when missing; read as a real cut toward zero).
void ReadKeyCodificationTheme(std::string& theme, std::int32_t& order);
void WriteKeyCodificationTheme(const std::string& theme, std::int32_t order);

// The code given to sights made from drawing entities; empty when missing.
void ReadKeyExtraction(std::string& code);
void WriteKeyExtraction(const std::string& code);
