// A network made from known coordinates for the batch tests and benchmarks:
// stations on a square grid sighting their neighbours both ways, points
// each sighted from two stations, the four corners known, every measure
// disturbed by seeded noise.
#pragma once

#include "compute/CCalculVavo.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

struct GridTruth {
    std::string name;
    double x, y, z, v0;
};

// side x side stations spacing metres apart and pointsPerStation points near
// each, sighted from it and from its neighbour along the row. The stations
// start unknown at the origin, the corners known in plan and height. The
// noise is one standard deviation: metres on distances, gon on directions.
// Returns the truth of every vertex, stations first.
template <class Doc>
std::vector<GridTruth> BuildGridNetwork(Doc& doc, int side, double spacing, int pointsPerStation,
                                        double sigmaD, double sigmaA, unsigned seed,
                                        std::string* formula = nullptr) {
    std::mt19937 random(seed);
    std::normal_distribution<double> unit(0.0, 1.0);
    std::vector<GridTruth> truth;
    auto stationName = [](int i, int j) { return "S" + std::to_string(i) + "_" + std::to_string(j); };
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            truth.push_back({stationName(i, j), 1000.0 + spacing * i, 5000.0 + spacing * j,
                             100.0 + 0.02 * i - 0.03 * j + 0.5 * ((i * j) % 3),
                             std::fmod(37.3 * (i + 3 * j), 400.0)});
    if (formula) *formula = "!";
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const GridTruth& t = truth[static_cast<std::size_t>(j * side + i)];
            doc.stations.push_back(std::make_unique<CStationVavo>(&doc));
            CStationVavo& s = *doc.stations.back();
            s.m_strNumSt = t.name;
            s.m_dHt = 1.5;
            const bool corner = (i == 0 || i == side - 1) && (j == 0 || j == side - 1);
            if (corner) {
                s.m_dXst = t.x;
                s.m_dYst = t.y;
                s.m_dZst = t.z;
                s.m_nFlags = CStationVavo::kKnownXY | CStationVavo::kKnownZ;
            }
            if (formula) *formula += t.name + "!";
        }
    auto sight = [&](const GridTruth& from, const std::string& to, double x, double y, double z) {
        doc.visees.push_back(std::make_unique<CVisee>());
        CVisee& v = *doc.visees.back();
        v.SetDocument(&doc);
        v.m_strStation = from.name;
        v.m_strPoint = to;
        double az = ComputeGisement(from.x, from.y, x, y) - from.v0 + sigmaA * unit(random);
        NormalizeGrades(az);
        v.m_dAz = az;
        const double d = std::hypot(x - from.x, y - from.y);
        v.m_dDh = v.m_dDhc = d + sigmaD * unit(random);
        // Instrument 1.5 m and target 1.2 m above the ground points.
        v.m_dHp = 1.2;
        v.m_dDz = std::atan2(d, (z + 1.2) - (from.z + 1.5)) * 200.0 / M_PI;
        v.m_dDsp = v.m_dDh / std::sin(v.m_dDz * M_PI / 200.0);
    };
    const double offsets[][2] = {{0.31, 0.27}, {0.62, -0.24}, {0.18, 0.71}, {0.77, 0.43}, {0.45, -0.58}};
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            // Copies: the points are appended to the truth below.
            const GridTruth s = truth[static_cast<std::size_t>(j * side + i)];
            for (auto [di, dj] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                if (i + di < 0 || i + di >= side || j + dj < 0 || j + dj >= side) continue;
                const GridTruth t = truth[static_cast<std::size_t>((j + dj) * side + i + di)];
                sight(s, t.name, t.x, t.y, t.z);
            }
            const int other = i + 1 < side ? i + 1 : i - 1;
            const GridTruth n = truth[static_cast<std::size_t>(j * side + other)];
            for (int k = 0; k < pointsPerStation; ++k) {
                const double* o = offsets[k % 5];
                const double x = s.x + spacing * o[0], y = s.y + spacing * o[1] + 0.01 * k;
                const double z = s.z + 0.3 * k - 0.5;
                const std::string name = "P" + s.name.substr(1) + "_" + std::to_string(k);
                sight(s, name, x, y, z);
                sight(n, name, x, y, z);
                truth.push_back({name, x, y, z, 0.0});
            }
        }
    return truth;
}
