// Converts points through a coordinate system of the table, in either
// direction, from the standard input to the standard output.
//
//   kst_geoconvert [-i] [--own] "<system name>"
//
// Forward lines are "longitude latitude height" (degrees, metres) and become
// "X Y altitude"; with -i plane lines become geographic ones. --own keeps the
// program's own chain for a system that would otherwise go through its EPSG
// code. A point that does not convert gives "*"; a point whose altitude lacks
// the undulation of the geoid its system names (outside the grid, or the grid
// could not be opened) is marked "#" at the end of its line.
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/EpsgConversion.h"
#include "geodesy/GeodesyServices.h"

#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;

int Usage() {
    std::fprintf(stderr, "usage: kst_geoconvert [-i] [--own] \"<system name>\" < points > result\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    bool inverse = false, own = false;
    const char* name = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-i") == 0)
            inverse = true;
        else if (std::strcmp(argv[i], "--own") == 0)
            own = true;
        else if (!name)
            name = argv[i];
        else
            return Usage();
    }
    if (!name) return Usage();
    CAssociationEllipseProjection system;
    if (!system.Load(name)) {
        std::fprintf(stderr, "kst_geoconvert: no system \"%s\" in the table\n", name);
        return 1;
    }
    // PROJ is loaded by the first conversion through an EPSG code, not
    // before: the program's own chain runs without it.
    if (own) system.m_strEPSG.clear();

    std::vector<XCoord> points;
    std::vector<std::uint8_t> readable;
    char line[512];
    while (std::fgets(line, sizeof line, stdin)) {
        double a, b, c = 0;
        const int n = std::sscanf(line, "%lf %lf %lf", &a, &b, &c);
        readable.push_back(n >= 2);
        if (n < 2) a = b = c = 0;
        if (!inverse) {
            a *= kDeg;
            b *= kDeg;
        }
        points.emplace_back(a, b, c);
    }
    std::vector<std::uint8_t> ok;
    std::vector<XConversionInfo> infos;
    if (inverse)
        system.PlanaireToGeographiqueWGS84(points, &ok, &infos);
    else
        system.GeographiqueWGS84ToPlanaire(points, &ok, &infos);
    const bool namesGeoid = !IsNoGridName(system.m_strGrilleGeoide);
    for (size_t i = 0; i < points.size(); ++i) {
        if (!readable[i] || !ok[i]) {
            std::fputs("*\n", stdout);
            continue;
        }
        const char* mark = namesGeoid && !infos[i].geoidApplied ? " #" : "";
        if (inverse)
            std::printf("%.10f %.10f %.4f%s\n", points[i].x / kDeg, points[i].y / kDeg, points[i].z, mark);
        else
            std::printf("%.4f %.4f %.4f%s\n", points[i].x, points[i].y, points[i].z, mark);
    }
    return 0;
}
