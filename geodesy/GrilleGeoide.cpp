/*
 * Loads a geoid grid from one of several file formats and interpolates the undulation at a point.
 * Read picks a reader by name or content, and the reader fills one of two node arrays: scaled
 * integers, stored column by column from the north, or floating values, stored row by row from the
 * south. m_bFloat tells the look-up which array and layout to use, and bounds and steps are held
 * in radians. Nodes without a usable value carry a missing mark, which the look-up skips. Messages
 * for points outside the grid can be gathered per thread by a batch object.
 */
#include "geodesy/GrilleGeoide.h"

#include "geodesy/GeodesyServices.h"
#include "geodesy/GridFile.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"

#include "geodesy/XGeodesyGdal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace {
// Innermost live batch of this thread, null when there is none. Look-ups made on another thread do
// not count into it.
thread_local XGeoidReportBatch* t_batch = nullptr;
const char* const kOutsideGeoid = "Grille altimétrique invalide";
constexpr double kDegToRad = 0.017453292519943295;
const char* const kInvalidGeoid = "Format de grille géoide invalide";

// Why the grid being read is refused, when a reader knows better than
// "invalid format".
thread_local std::string t_refusal;

void ReportInvalid() {
    ReportGeodesyMessage(0, kGeoStyleStop, t_refusal.empty() ? std::string(kInvalidGeoid) : t_refusal);
}

// The undulation is the geoid's height over the ellipsoid: nowhere on the
// Earth does it pass 110 m either way. A value beyond this bound is a fill
// value or damage, never a height to apply.
constexpr double kMostUndulation = 200;

// Ten significant digits hide the rounding left by the trip through radians: 100.00000000000001
// prints as 100.
std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// Only the name is lowered, so the suffix must be given in lower case. The cast to unsigned char
// is needed because std::tolower is undefined for negative values, which accented bytes can be.
bool EndsWith(const std::string& name, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (name.size() < n) return false;
    return std::equal(name.end() - std::ptrdiff_t(n), name.end(), suffix,
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool IsRasterGrid(const std::string& name, const std::string& bytes) {
    if (EndsWith(name, ".gtx") || EndsWith(name, ".tif") || EndsWith(name, ".tiff")) return true;
    // A GeoTIFF under another name is known by its byte-order mark.
    return bytes.size() >= 4 && (bytes.compare(0, 4, "II*\0", 4) == 0 || bytes.compare(0, 4, "MM\0*", 4) == 0);
}

// A global grid at a 2.5' step has 37 million nodes: a header claiming more
// than this (half a gigabyte held) is refused before anything is allocated.
constexpr double kMostRasterNodes = 64e6;

} // namespace

// A refused file does not make construction fail: m_bLoaded stays false and look-ups return 0.
GrilleGeoide::GrilleGeoide(std::string& fileName) {
    Read(fileName);
}

// Takes degrees, as the readers hold them; the look-up compares and divides in radians.
void GrilleGeoide::SetBounds(double latMin, double latMax, double lonMin, double lonMax, double latStep,
                             double lonStep) {
    m_latMin = latMin * kDegToRad;
    m_latMax = latMax * kDegToRad;
    m_lonMin = lonMin * kDegToRad;
    m_lonMax = lonMax * kDegToRad;
    m_latStep = latStep * kDegToRad;
    m_lonStep = lonStep * kDegToRad;
}

// Bounds, factor and offset keep their old values; m_bLoaded is what stops the look-up from using
// them.
void GrilleGeoide::Clear() {
    m_values.clear();
    m_floatNodes.clear();
    m_bLoaded = false;
}

void ClearGrilleGeoide(GrilleGeoide& grid) {
    grid.Clear();
}

// On return fileName may have become a full path. Any grid held before is dropped first, so a
// failed read leaves the object empty and not with its former content.
bool GrilleGeoide::Read(std::string& fileName) {
    Clear();
    t_refusal.clear();
    auto bytes = OpenGridFile(fileName);
    // OpenGridFile has already reported the failure, so no second message is sent.
    if (!bytes) return false;
    const size_t at = fileName.find(".byn", 1);
    bool ok = false;
    // An ArchiveError raised while a reader decodes the bytes becomes an ordinary refusal; the
    // nodes already stored are cleared below.
    try {
        if (IsRasterGrid(fileName, *bytes))
            ok = ReadRaster(*bytes, EndsWith(fileName, ".gtx"));
        else
            ok = (at != std::string::npos) ? ReadByn(*bytes) : ReadGeo(*bytes);
    } catch (const platform::ArchiveError&) {
        ok = false;
    }
    // Latitudes that leave the globe are no grid of the Earth.
    constexpr double kSlack = 1e-9;
    const double south = m_latMin / kDegToRad, north = m_latMax / kDegToRad;
    // GridNodeCount accepts bounds up to 360 in size, so latitudes from 0 to 100 get past the
    // readers and are stopped here. The slack absorbs the rounding of the conversion to radians
    // and back, and the negated test also refuses NaN.
    if (ok && !(south >= -90 - kSlack && north <= 90 + kSlack)) {
        t_refusal = "Grille géoide refusée : ses latitudes vont de " + Number(south) + "° à " +
                    Number(north) + "°, hors de -90° à 90°.";
        ok = false;
    }
    if (!ok) {
        Clear();
        ReportInvalid();
        t_refusal.clear();
        return false;
    }
    // Runs before the grid is marked as loaded. Implausible nodes do not refuse the file: they
    // lose their value and one warning gives their number.
    const std::size_t implausible = DropImplausibleNodes();
    if (implausible > 0)
        ReportGeodesyMessage(0, kGeoStyleWarning,
                             "Grille géoide " + fileName + " : " + std::to_string(implausible) +
                                 " nœud(s) hors de ±200 m sont sans valeur.");
    m_bLoaded = true;
    return true;
}

std::size_t GrilleGeoide::DropImplausibleNodes() {
    std::size_t dropped = 0;
    for (std::int32_t& raw : m_values) {
        if (raw == kMissingRaw) continue;
        // The same formula as in the look-up: a raw 250000 with factor 1000 and offset 0 gives 250
        // m and is dropped. The negated comparison also catches NaN.
        const double v = raw / m_factor + m_offset;
        if (!(std::fabs(v) <= kMostUndulation)) {
            raw = kMissingRaw;
            ++dropped;
        }
    }
    for (CGGFCorrection& node : m_floatNodes) {
        if (node.m_dValeur == kMissingFloat) continue;
        if (!(std::fabs(node.m_dValeur) <= kMostUndulation)) {
            node.m_dValeur = kMissingFloat;
            ++dropped;
        }
    }
    return dropped;
}

// The header takes 80 bytes, with bounds and steps in arc seconds. Bounds of 162000 and 165600
// with a step of 60 are 45° to 46° by 1/60°, which makes 61 rows.
bool GrilleGeoide::ReadByn(const std::string& bytes) {
    platform::Archive ar(bytes);
    const double south = ar.ReadI32() / 3600.0, north = ar.ReadI32() / 3600.0;
    const double west = ar.ReadI32() / 3600.0, east = ar.ReadI32() / 3600.0;
    const double dLat = static_cast<std::int16_t>(ar.ReadU16()) / 3600.0;
    const double dLon = static_cast<std::int16_t>(ar.ReadU16()) / 3600.0;
    ar.ReadU16();
    ar.ReadU16();
    m_factor = ar.ReadF64();
    const std::int16_t dataSize = static_cast<std::int16_t>(ar.ReadU16());
    // The fields read so far take 34 bytes; the byte-order word stands at 48 and the nodes start
    // at 80.
    ar.Skip(48 - 34);
    // The byte-order word of the format: 0 puts the values in big-endian order
    // (as GDAL writes them), 1 in little-endian order.
    const bool bigEndian = ar.ReadU16() == 0;
    ar.Skip(80 - 50);
    if (!GridNodeCount(south, north, dLat, m_rows) || !GridNodeCount(west, east, dLon, m_columns) ||
        m_factor == 0)
        return false;
    m_offset = 0;
    SetBounds(south, north, west, east, dLat, dLon);
    const size_t width = dataSize == 2 ? 2 : 4;
    const size_t count = size_t(m_rows) * size_t(m_columns);
    // Checked before the allocation, so that a header claiming more nodes than the file holds
    // reserves no memory. Dividing the remaining size avoids multiplying the count.
    if (ar.Remaining() / width < count) return false;
    m_values.assign(count, 0);
    for (std::int32_t j = 0; j < m_rows; ++j) {
        for (std::int32_t i = 0; i < m_columns; ++i) {
            std::int32_t v;
            if (width == 2) {
                std::uint16_t raw = ar.ReadU16();
                if (bigEndian) raw = static_cast<std::uint16_t>((raw >> 8) | (raw << 8));
                // The cast through a signed 16-bit type restores the sign: 0xFF38 becomes -200.
                v = static_cast<std::int16_t>(raw);
            } else {
                std::uint32_t raw = ar.ReadU32();
                if (bigEndian) raw = __builtin_bswap32(raw);
                v = static_cast<std::int32_t>(raw);
                // With a factor of 1000 the fill value is a raw 9999000. Marked here, it is not
                // counted among the implausible nodes that Read warns about.
                if (v / m_factor == 9999.0) v = kMissingRaw;
            }
            // The file runs row by row from the north, while the array runs column by column: with
            // 61 rows, row 5 of column 2 goes to 61 * 2 + 5 = 127.
            m_values[size_t(m_rows) * i + j] = v;
        }
    }
    m_bFloat = false;
    return true;
}

// The leading version word selects the layout: up to 1, four-byte floats with the row and column
// counts in the header; above, 16-bit integers with a factor and an offset, whose counts are
// worked out from bounds and steps.
bool GrilleGeoide::ReadGeo(const std::string& bytes) {
    platform::Archive ar(bytes);
    const std::uint16_t version = ar.ReadU16();
    if (version <= 1) {
        ar.Skip(46);
        double latMin = ar.ReadF64(), latMax = ar.ReadF64();
        double lonMin = ar.ReadF64(), lonMax = ar.ReadF64();
        const double latStep = ar.ReadF64(), lonStep = ar.ReadF64();
        m_rows = ar.ReadI32();
        m_columns = ar.ReadI32();
        ar.Skip(42);
        // Each bound is brought back on its own: 354 to 368 becomes -6 to 8.
        if (lonMin > 180) lonMin -= 360;
        if (lonMax > 180) lonMax -= 360;
        // The steps and bounds must make a grid the look-up can index: a tiny
        // step would put a position beyond any integer.
        std::int32_t rows = 0, columns = 0;
        if (!GridNodeCount(latMin, latMax, latStep, rows) ||
            !GridNodeCount(lonMin, lonMax, lonStep, columns) || m_rows < 1 || m_columns < 1)
            return false;
        SetBounds(latMin, latMax, lonMin, lonMax, latStep, lonStep);
        // The count comes from the bytes left, not from rows times columns. If the file is short,
        // the look-up finds the index past the end and treats the node as missing.
        const size_t count = ar.Remaining() / 4;
        m_floatNodes.resize(count);
        for (size_t k = 0; k < count; ++k) {
            const std::uint32_t raw = ar.ReadU32();
            float f;
            static_assert(sizeof f == sizeof raw);
            // Copies the bit pattern; a plain conversion would turn the integer's value into a
            // float.
            std::memcpy(&f, &raw, sizeof f);
            m_floatNodes[k].m_dValeur = f;
        }
        m_bFloat = true;
        return true;
    }
    ar.Skip(29);
    const double latMin = ar.ReadF64(), latMax = ar.ReadF64();
    const double lonMin = ar.ReadF64(), lonMax = ar.ReadF64();
    const double latStep = ar.ReadF64(), lonStep = ar.ReadF64();
    m_offset = ar.ReadF64();
    m_factor = ar.ReadF64();
    if (!GridNodeCount(latMin, latMax, latStep, m_rows) ||
        !GridNodeCount(lonMin, lonMax, lonStep, m_columns) || m_factor == 0)
        return false;
    SetBounds(latMin, latMax, lonMin, lonMax, latStep, lonStep);
    const size_t count = ar.Remaining() / 2;
    m_values.resize(count);
    for (size_t k = 0; k < count; ++k)
        m_values[k] = static_cast<std::int16_t>(ar.ReadU16());
    m_bFloat = false;
    return true;
}

// The work is done by two callbacks: accept checks the header and sizes the node array, and row
// stores one raster line. accept has to succeed before any row is stored, since row writes into
// that array.
bool GrilleGeoide::ReadRaster(const std::string& bytes, bool gtx) {
    std::string missing;
    XGeodesyGdal* gdal = GeodesyGdal(missing);
    if (!gdal) {
        t_refusal = missing;
        return false;
    }
    XRasterGeoid header;
    double lonStep = 0, latStep = 0, lonMin = 0, latMin = 0, latMax = 0, lonMax = 0;
    bool wraps = false, southUp = false;
    std::int32_t kept = 0;
    const auto accept = [&](const XRasterGeoid& h, int dataTypeBytes, bool compressed) {
        const double* gt = h.geoTransform;
        const int columns = h.columns, rows = h.rows;
        // Rotation terms must be zero, because the look-up finds its cell by dividing longitude
        // and latitude separately.
        if (gt[2] != 0 || gt[4] != 0) return false;
        // The product is taken in double, as two large int values could overflow.
        if (columns < 1 || rows < 1 || double(columns) * rows > kMostRasterNodes) return false;
        // The nodes the header claims must be in the file before they are given
        // room: a GTX holds them as they are after its 40 bytes; a GeoTIFF may
        // compress them, never beyond what deflate can (about 1032 to 1).
        const double claimed = double(columns) * rows * std::max(1, dataTypeBytes);
        const double held =
            gtx ? double(bytes.size()) - 40 : double(bytes.size()) * (compressed ? 1100.0 : 1.0);
        if (claimed > held) {
            t_refusal = "Grille géoide refusée : son en-tête annonce " + std::to_string(columns) + " × " +
                        std::to_string(rows) + " nœuds, que ses " + std::to_string(bytes.size()) +
                        " octets ne peuvent pas contenir.";
            return false;
        }
        lonStep = gt[1], latStep = std::fabs(gt[5]);
        // The geotransform gives the outer corner of the first pixel, and half a pixel leads to
        // its centre, where the node is. With gt[3] = 90.5, gt[5] = -1 and 181 rows, latTop is 90
        // and latMin is -90.
        lonMin = gt[0] + 0.5 * gt[1];
        const double latTop = gt[3] + 0.5 * gt[5];
        latMin = gt[5] < 0 ? latTop + (rows - 1) * gt[5] : latTop;
        // True when the first raster line is the northernmost, in which case row reverses the
        // lines to store them from the south.
        southUp = gt[5] < 0;
        if (!(lonStep > 0) || !(latStep > 0)) return false;
        if (lonMin >= 180) lonMin -= 360;
        // A grid round the whole globe gets its first column again past its last,
        // so that a longitude between the two still finds four nodes.
        wraps = std::fabs(columns * lonStep - 360) < lonStep * 1e-6;
        // With 360 columns of 1°, 361 are kept and lonMax lies 360° after lonMin.
        kept = columns + (wraps ? 1 : 0);
        std::int32_t checkRows = 0, checkColumns = 0;
        latMax = latMin + (rows - 1) * latStep, lonMax = lonMin + (kept - 1) * lonStep;
        if (!GridNodeCount(latMin, latMax, latStep, checkRows) ||
            !GridNodeCount(lonMin, lonMax, lonStep, checkColumns))
            return false;
        // Nodes start as missing, so a line that is never delivered reads as having no value.
        m_floatNodes.assign(size_t(kept) * size_t(rows), CGGFCorrection{kMissingFloat});
        return true;
    };
    const auto row = [&](int r, const float* line) {
        const int columns = header.columns, rows = header.rows;
        const size_t j = size_t(southUp ? rows - 1 - r : r);
        CGGFCorrection* out = &m_floatNodes[j * size_t(kept)];
        for (int i = 0; i < columns; ++i) {
            const double v = line[size_t(i)];
            // The line holds floats, so a no-data value such as -88.8888, which a float cannot
            // hold exactly, matches only once both sides are narrowed.
            const bool missing =
                !std::isfinite(v) ||
                (header.hasNoData && (v == header.noData || float(v) == float(header.noData)));
            out[i].m_dValeur = missing ? kMissingFloat : v;
        }
        if (wraps) out[columns] = out[0];
    };
    if (!gdal->ReadRasterGeoid(bytes, gtx, header, accept, row)) return false;
    m_rows = header.rows;
    m_columns = kept;
    m_offset = 0;
    m_factor = 1;
    SetBounds(latMin, latMax, lonMin, lonMax, latStep, lonStep);
    m_bFloat = true;
    return true;
}

// The result alone does not tell the cases apart: it is 0 without a grid, and just the document's
// offset outside the grid or where no corner has a value. Callers that need the difference pass
// lookup, which may be null.
double GetOndulationGeoide(const GrilleGeoide& g, double lambda, double phi, XGeoidLookup* lookup) {
    if (lookup) *lookup = XGeoidLookup::NotLoaded;
    if (!g.m_bLoaded) return 0.0;
    lambda = XMath::CadrerRadianEx(lambda);
    phi = XMath::CadrerRadianEx(phi);
    // The bounds themselves count as inside. The negated form sends NaN to the outside branch,
    // before any conversion to an integer.
    if (!(lambda >= g.m_lonMin && lambda <= g.m_lonMax && phi >= g.m_latMin && phi <= g.m_latMax)) {
        if (t_batch)
            ++t_batch->m_outside;
        else
            ReportGeodesyMessage(0, kGeoStyleStatusBeep, kOutsideGeoid);
        if (lookup) *lookup = XGeoidLookup::Outside;
        return DocumentGeoidOffset();
    }
    const double x = (lambda - g.m_lonMin) / g.m_lonStep;
    // Float rows are counted from the south and integer rows from the north, matching how the
    // readers stored them.
    const double y = g.m_bFloat ? (phi - g.m_latMin) / g.m_latStep : (g.m_latMax - phi) / g.m_latStep;
    std::int64_t i = static_cast<std::int64_t>(std::trunc(x));
    std::int64_t j = static_cast<std::int64_t>(std::trunc(y));
    // On the last column or row the cell before it serves, so that no corner
    // wraps round into the next column or row.
    if (i >= g.m_columns - 1 && g.m_columns >= 2) i = g.m_columns - 2;
    if (j >= g.m_rows - 1 && g.m_rows >= 2) j = g.m_rows - 2;
    const double fx = x - static_cast<double>(i), fy = y - static_cast<double>(j);

    double n[4]; // N00, N01, N10, N11
    bool has[4];
    const std::int64_t ci[4] = {i, i, i + 1, i + 1};
    const std::int64_t cj[4] = {j, j + 1, j, j + 1};
    for (int k = 0; k < 4; ++k) {
        // A corner is left out when it falls off the grid, as in a single-row grid, when its index
        // lies past the stored nodes, or when it carries the missing mark.
        has[k] = false;
        if (ci[k] < 0 || cj[k] < 0 || ci[k] >= g.m_columns || cj[k] >= g.m_rows) continue;
        if (g.m_bFloat) {
            const std::int64_t idx = std::int64_t(g.m_columns) * cj[k] + ci[k];
            if (idx < 0 || idx >= std::int64_t(g.m_floatNodes.size())) continue;
            const double v = g.m_floatNodes[size_t(idx)].m_dValeur;
            if (v == GrilleGeoide::kMissingFloat) continue;
            n[k] = v;
        } else {
            const std::int64_t idx = std::int64_t(g.m_rows) * ci[k] + cj[k];
            if (idx < 0 || idx >= std::int64_t(g.m_values.size())) continue;
            const std::int32_t raw = g.m_values[size_t(idx)];
            if (raw == GrilleGeoide::kMissingRaw) continue;
            n[k] = raw / g.m_factor + g.m_offset;
        }
        has[k] = true;
    }
    const int counted = has[0] + has[1] + has[2] + has[3];
    double value = 0.0;
    if (counted == 4) {
        // Bilinear weights, which add up to 1: fx = 0.25 and fy = 0.5 give 0.375 to each node of
        // column i and 0.125 to each of column i + 1.
        value = (1 - fx) * (1 - fy) * n[0] + (1 - fx) * fy * n[1] + fx * (1 - fy) * n[2] + fx * fy * n[3];
    } else if (counted > 0) {
        // With a corner missing, the others are averaged without regard to position: 40, 42 and 44
        // give 42 anywhere in the cell.
        for (int k = 0; k < 4; ++k)
            if (has[k]) value += n[k];
        value /= counted;
    }
    if (lookup) *lookup = counted > 0 ? XGeoidLookup::Applied : XGeoidLookup::NoValue;
    return value + DocumentGeoidOffset();
}

// Batches nest on one thread: each remembers the one before it and must be destroyed in reverse
// order of construction.
XGeoidReportBatch::XGeoidReportBatch() : m_outer(t_batch) {
    t_batch = this;
}

XGeoidReportBatch::~XGeoidReportBatch() {
    // The outer batch is restored before the message goes out, so a look-up made by the hook does
    // not count into the object being destroyed. An inner count is not added to the outer one;
    // each batch sends at most one message.
    t_batch = m_outer;
    if (m_outside > 0) ReportGeodesyMessage(0, kGeoStyleStatusBeep, kOutsideGeoid);
}
