// A datum-shift grid held whole in memory: three geocentric translations at
// each node, read from a ".mnt" file, interpolated bilinearly in constant time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTransformationGeodesique;

// Translations from the system's datum to WGS84 (metres) at one node.
struct CMailleTransformation {
    double m_Tx = 0, m_Ty = 0, m_Tz = 0;
    std::int32_t m_nUnused = 0;
};

struct GrilleTransformation {
    static constexpr std::int32_t kMagic = 0x1111;

    GrilleTransformation() = default;
    explicit GrilleTransformation(std::string& fileName);

    bool Read(std::string& fileName);
    void Clear();

    std::vector<CMailleTransformation> m_nodes; // column order from the west, each column from the south
    double m_lonMin = 0, m_lonMax = 0, m_latMin = 0, m_latMax = 0; // degrees
    double m_lonStep = 0, m_latStep = 0;
    std::int32_t m_lonCount = 0, m_latCount = 0;
    bool m_bLoaded = false;
};

// The transformation of the system's direction (WGS84 to the datum) at
// (lambda, phi) in radians: the negated interpolated translations, scale and
// rotations 0. Outside the grid or on a missing node: message 54266 and false.
bool GetTranslationsGrille(const GrilleTransformation& grid, double lambda, double phi,
                           CTransformationGeodesique& out);
void ClearGrilleTransformation(GrilleTransformation& grid);
