// A rover's recorded stream through the GNSS line decoder: 120,000 sentences
// (a GGA, GSA, three GSV, GST and RMC each second, positions wandering) one
// line a call into a document's receiver state and a pending observation.
// The plane conversion of the GGA positions is timed apart (the same
// positions through the coordinate system alone), and so is a floor: the
// same bytes only cut at their commas.
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fielddata/GnssLineDecoder.h"
#include "geodesy/CAssociationEllipseProjection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// Generates the stream once in Record, then runs three benchmarks over it: the full decoding, the
// plane conversion alone and the comma scan. 120000 / 7 is 17142 whole seconds, so the recording
// holds 119,994 sentences. Decoding and conversion share the one Site, whose document carries the
// Lambert 93 system. All three report sentences as items, so their rates can be set against each
// other.
constexpr int kSeconds = 120000 / 7;

// The checksum is the exclusive or of the characters between $ and *, written as two hexadecimal
// digits; body must therefore come without either sign.
std::string Nmea(const char* body) {
    unsigned sum = 0;
    for (const char* p = body; *p; ++p)
        sum ^= static_cast<unsigned char>(*p);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return std::string("$") + body + tail;
}

struct Recording {
    std::vector<std::string> lines;
    std::vector<double> latitudes, longitudes, heights; // of the GGA, radians
};

const Recording& Record() {
    static Recording r;
    // Built on the first call only; the fixed seed makes the recording the same in every run.
    if (!r.lines.empty()) return r;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-0.0005, 0.0005);
    std::uniform_int_distribution<int> snr(20, 50);
    char body[256];
    // In the NMEA form of degrees times 100 plus minutes: 4807.038 is 48 degrees 7.038 minutes,
    // 231.0 is 2 degrees 31 minutes. The wandering moves the minutes.
    double lat = 4807.038, lon = 231.0;
    for (int s = 0; s < kSeconds; ++s) {
        lat += jitter(rng);
        lon += jitter(rng);
        const double h = 545.4 + jitter(rng) * 100;
        const int hh = s / 3600 % 24, mm = s / 60 % 60, ss = s % 60;
        // %011.5f pads the longitude to three digits of degrees, so 231.0 is written 00231.00000.
        std::snprintf(body, sizeof body,
                      "GPGGA,%02d%02d%02d.00,%.5f,N,%011.5f,E,4,12,0.8,%.3f,M,46.9,M,1.0,0001", hh, mm, ss,
                      lat, lon, h);
        r.lines.push_back(Nmea(body));
        // Splits the degrees from the minutes to give the conversion benchmark its radians:
        // 4807.038 gives 48 and 7.038 / 60, so 48.1173 degrees.
        const double dlat = std::trunc(lat / 100), dlon = std::trunc(lon / 100);
        r.latitudes.push_back(((lat - 100 * dlat) / 60 + dlat) * std::numbers::pi / 180);
        r.longitudes.push_back(((lon - 100 * dlon) / 60 + dlon) * std::numbers::pi / 180);
        // Adds the geoid separation of 46.9 written in the GGA to its height above sea level,
        // which gives the height above the ellipsoid: 545.4 becomes 592.3.
        r.heights.push_back(h + 46.9);
        r.lines.push_back(Nmea("GPGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.6,0.8,1.4"));
        // Twelve satellites, four to a sentence: for k = 2 the numbers are 5, 6, 7 and 8.
        for (int k = 1; k <= 3; ++k) {
            std::snprintf(body, sizeof body,
                          "GPGSV,3,%d,12,%02d,45,180,%d,%02d,30,090,%d,%02d,60,270,%d,%02d,15,045,%d", k,
                          4 * k - 3, snr(rng), 4 * k - 2, snr(rng), 4 * k - 1, snr(rng), 4 * k, snr(rng));
            r.lines.push_back(Nmea(body));
        }
        std::snprintf(body, sizeof body, "GPGST,%02d%02d%02d.00,0.5,1.0,0.8,45.0,0.012,0.015,0.025", hh, mm,
                      ss);
        r.lines.push_back(Nmea(body));
        std::snprintf(body, sizeof body, "GPRMC,%02d%02d%02d.00,A,%.5f,N,%011.5f,E,0.0,0.0,171226,,,A", hh,
                      mm, ss, lat, lon);
        r.lines.push_back(Nmea(body));
    }
    return r;
}

struct Site {
    Site() {
        doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    }
    CKestDoc doc;
    CVisee visee;
};

// Never destroyed, so the document is not torn down among the other statics at exit.
Site& TheSite() {
    static Site* site = new Site;
    return *site;
}

void BM_DecodeGPSLine(benchmark::State& state) {
    const Recording& r = Record();
    Site& site = TheSite();
    for (auto _ : state) {
        int positions = 0;
        // The document and the observation are carried over from line to line and from pass to
        // pass, as in a live stream.
        for (const std::string& line : r.lines)
            positions += DecodeGPSLine(site.doc, line, &site.visee, &site.doc.m_linkInstrument);
        benchmark::DoNotOptimize(positions);
        // The sum of the return values must equal the number of GGA sentences, 17142; the RMC
        // sentences also hold a position but must not add to it.
        if (positions != static_cast<int>(r.latitudes.size())) state.SkipWithError("a position was lost");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(r.lines.size()));
}
BENCHMARK(BM_DecodeGPSLine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What the GGA sentences of the recording spend in the plane conversion.
void BM_PlaneConversionOfTheSamePositions(benchmark::State& state) {
    const Recording& r = Record();
    Site& site = TheSite();
    for (auto _ : state) {
        double sum = 0;
        for (std::size_t i = 0; i < r.latitudes.size(); ++i) {
            double x = 0, y = 0, z = 0;
            site.doc.m_pCoordinateSystem->GeographiqueWGS84ToPlanaire(r.longitudes[i], r.latitudes[i],
                                                                      r.heights[i], x, y, z);
            // Adding up x gives DoNotOptimize a result that depends on every conversion.
            sum += x;
        }
        benchmark::DoNotOptimize(sum);
    }
    // Counts all the sentences, not just the converted positions, so the time per item can be
    // taken straight from that of the decoder.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(r.lines.size()));
}
BENCHMARK(BM_PlaneConversionOfTheSamePositions)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: every line only walked to its commas.
void BM_CommaScanFloor(benchmark::State& state) {
    const Recording& r = Record();
    for (auto _ : state) {
        // memchr returns null when no comma is left, which ends the inner loop; ++p then steps
        // past each comma found. The GSA sentence, with 18 fields, adds 17.
        std::size_t commas = 0;
        for (const std::string& line : r.lines)
            for (const char* p = line.data();
                 (p = static_cast<const char*>(std::memchr(p, ',', line.data() + line.size() - p))); ++p)
                ++commas;
        benchmark::DoNotOptimize(commas);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(r.lines.size()));
}
BENCHMARK(BM_CommaScanFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
