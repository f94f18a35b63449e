// A geoid grid held whole in memory: the undulation N (metres) at a longitude
// and latitude, read from a BYN file, from either form of a ".geo" file, or
// from the GTX and GeoTIFF grids that geodetic agencies publish today.
// A look-up is a constant-time bilinear interpolation on four nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One node of the float variant; 9999.0 marks a node without value.
struct CGGFCorrection {
    double m_dValeur = 0.0;
};

struct GrilleGeoide {
    static constexpr std::int32_t kMissingRaw = 32767;
    static constexpr double kMissingFloat = 9999.0;

    GrilleGeoide() = default;
    // An empty grid, then Read.
    explicit GrilleGeoide(std::string& fileName);

    // Reads a ".byn", ".geo", ".gtx" or ".tif" file. A bare name is looked up in the geodesy
    // data folder and fileName becomes the full path. Failures show their
    // message and leave the grid not loaded: among them a grid whose
    // latitudes leave -90..90 and a header claiming more nodes than its file
    // holds. A node beyond ±200 m is a node without value (said once).
    bool Read(std::string& fileName);
    void Clear();

    std::vector<std::int32_t> m_values;       // integer variants, column order from the north
    std::vector<CGGFCorrection> m_floatNodes; // float variant, row order from the south
    double m_lonMin = 0, m_lonMax = 0, m_latMin = 0, m_latMax = 0; // radians
    double m_lonStep = 0, m_latStep = 0;
    double m_offset = 0, m_factor = 1;
    std::int32_t m_columns = 0, m_rows = 0;
    bool m_bLoaded = false;
    bool m_bFloat = false;
    bool m_bWGS84 = true;

private:
    // Bounds and steps given in degrees.
    void SetBounds(double latMin, double latMax, double lonMin, double lonMax, double latStep,
                   double lonStep);
    bool ReadByn(const std::string& bytes);
    bool ReadGeo(const std::string& bytes);
    // GTX and GeoTIFF, through GDAL: their nodes are pixel centres.
    bool ReadRaster(const std::string& bytes, bool gtx);
    // Nodes read whose value is no plausible undulation become nodes
    // without value: how many.
    std::size_t DropImplausibleNodes();
};

// Where an undulation came from, for callers that show it.
enum class XGeoidLookup { Applied, NotLoaded, Outside, NoValue };

// The undulation at (lambda, phi) plus the document's geoid offset. Outside
// the grid: the status text "Grille altimétrique invalide" with a beep, and the
// offset alone; lookup tells the caller so.
double GetOndulationGeoide(const GrilleGeoide& grid, double lambda, double phi,
                           XGeoidLookup* lookup = nullptr);
void ClearGrilleGeoide(GrilleGeoide& grid);

// While alive on a thread, positions outside a geoid grid are counted instead
// of reported one by one; the text and beep come once at the end, when any
// position fell outside. Conversions of whole arrays use it.
class XGeoidReportBatch {
public:
    XGeoidReportBatch();
    ~XGeoidReportBatch();
    XGeoidReportBatch(const XGeoidReportBatch&) = delete;
    XGeoidReportBatch& operator=(const XGeoidReportBatch&) = delete;

private:
    XGeoidReportBatch* m_outer;
    friend double GetOndulationGeoide(const GrilleGeoide&, double, double, XGeoidLookup*);
    size_t m_outside = 0;
};
