/*
 * Reads the files that place a raster image on the ground and turns them into pairs of image and
 * ground coordinates. The extension chooses the kind, ReadCalibrationBytes loads a bounded part of
 * the file, and the parser for that kind works on this text alone. A cadastre text lists its pairs
 * itself; LambertPairs and WorldFilePairs derive them for the other kinds. The image is located
 * separately, by its extension or by the name in the cadastre text, and its size comes from the
 * GDAL module.
 */
#include "view/RasterCalibrationFiles.h"

#include "geodesy/GdalModules.h"
#include "platform/text/Text.h"
#include "view/XViewGdal.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The number at the start of text as the C library's atof reads it (blanks
// skipped, "." as the separator whatever the locale); 0 when there is none.
double LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    // std::from_chars refuses a leading plus sign, which atof accepts.
    if (i < text.size() && text[i] == '+') ++i;
    double value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    // Parsing stops at the first character that cannot belong to the number, so "12.5, 7" gives
    // 12.5; an overflow or an infinity gives 0.
    return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

// The first count numbers separated by blanks or line ends; false when the
// text ends, or holds something else, before the last.
bool ReadNumbers(std::string_view text, double* values, int count) {
    std::size_t i = 0;
    for (int n = 0; n < count; ++n) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i < text.size() && text[i] == '+') ++i;
        const auto result = std::from_chars(text.data() + i, text.data() + text.size(), values[n]);
        if (result.ec != std::errc() || !std::isfinite(values[n])) return false;
        // The next number starts where this one ended, and only white space is skipped between
        // them: "1,5 2" reads 1, then fails at the comma if another number is due. Text after the
        // last number is not looked at.
        i = static_cast<std::size_t>(result.ptr - text.data());
    }
    return true;
}

// Splits text into lines, a trailing carriage return dropped.
std::vector<std::string_view> Lines(std::string_view text) {
    // The views point into the caller's text, which must outlive them. A last line without a line
    // end is kept, and a final line end adds no empty line.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool StartsWith(std::string_view line, std::string_view prefix) {
    return line.substr(0, prefix.size()) == prefix;
}

// One control point "(x, y) (X, Y)"; false when a bracket or comma is missing.
bool ReadControlPoint(std::string_view line, XCalibrationPair& pair) {
    double values[4];
    std::size_t at = 0;
    const char marks[] = {'(', ',', '(', ','};
    // Each mark is sought after the previous one, so "(10, 20) (600000, 120000)" gives those four
    // values in order. Closing brackets are not checked, and a value that is no number reads as 0.
    for (int n = 0; n < 4; ++n) {
        at = line.find(marks[n], at);
        if (at == std::string_view::npos) return false;
        ++at;
        values[n] = LeadingNumber(line.substr(at));
    }
    pair = {values[0], values[1], values[2], values[3]};
    return true;
}

} // namespace

XCalibrationKind CalibrationKindOf(const fs::path& file) {
    const std::string ext = Lower(file.extension().string());
    if (ext == ".tl1") return XCalibrationKind::LambertI;
    if (ext == ".tl2") return XCalibrationKind::LambertII;
    if (ext == ".tfw" || ext == ".twfx" || ext == ".jgw" || ext == ".pgw") return XCalibrationKind::WorldFile;
    // Any other extension lands here, so it is the search for "Fichier image" in
    // ReadCadastreCalibration that turns down a file of another sort.
    return XCalibrationKind::Cadastre;
}

fs::path CalibrationImagePath(const fs::path& file) {
    const std::string ext = Lower(file.extension().string());
    std::string imageExt;
    if (ext == ".tl1" || ext == ".tl2" || ext == ".tfw" || ext == ".twfx")
        imageExt = ".TIF";
    else if (ext == ".jgw")
        imageExt = ".jpg";
    else if (ext == ".pgw")
        imageExt = ".png";
    else
        return {};
    fs::path image = file;
    image.replace_extension(imageExt);
    std::error_code ec;
    if (fs::exists(image, ec)) return image;
    std::string other = imageExt;
    // The second try flips the case of the extension, judged by its first letter: "plan.tfw" looks
    // for "plan.TIF", then "plan.tif"; "plan.jgw" for "plan.jpg", then "plan.JPG". When neither
    // exists the first is returned, so a path from here may name no file.
    const bool upper = std::isupper(static_cast<unsigned char>(imageExt[1])) != 0;
    std::transform(other.begin(), other.end(), other.begin(), [upper](unsigned char c) {
        return static_cast<char>(upper ? std::tolower(c) : std::toupper(c));
    });
    fs::path alternative = file;
    alternative.replace_extension(other);
    return fs::exists(alternative, ec) ? alternative : image;
}

bool ReadCalibrationBytes(const fs::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // The buffer has the largest size allowed and is then cut to the bytes really read; a longer
    // file loses its end without an error.
    bytes.assign(kMaxCalibrationBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

bool ReadCadastreCalibration(std::string_view text, XCadastreCalibration& out) {
    out = {};
    const auto lines = Lines(text.substr(0, kMaxCalibrationBytes));
    std::size_t i = 0;
    while (i < lines.size() && !StartsWith(lines[i], "Fichier image"))
        ++i;
    // Covers both a missing heading and one on the last line, since the image name is taken from
    // the line after it.
    if (i + 1 >= lines.size()) return false;
    out.imageName = platform::text::FromCp1252(lines[++i]);
    for (++i; i < lines.size(); ++i) {
        if (!StartsWith(lines[i], "Points d'appuis :")) continue;
        XCalibrationPair pair;
        // Looks one line ahead and moves on only once a point is read, so the line that ends a
        // list returns to the outer loop and may itself be a heading. Later lists add to the same
        // pairs, up to the limit.
        while (i + 1 < lines.size() && out.pairs.size() < kMaxCalibrationPoints &&
               ReadControlPoint(lines[i + 1], pair)) {
            out.pairs.push_back(pair);
            ++i;
        }
    }
    return true;
}

bool ResolveCadastreImage(const fs::path& calibrationFile, const std::string& imageName, fs::path& image) {
    std::string name = imageName;
    // This comes before the checks: on Linux a backslash is an ordinary character, so
    // "PLANS\A1.TIF" would be a single name and "..\" would not show up as a path part.
    std::replace(name.begin(), name.end(), '\\', '/');
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.pop_back();
    if (name.empty() || name.front() == '/' || (name.size() > 1 && name[1] == ':')) return false;
    const fs::path relative(name);
    // Whole parts are compared, so "a..b.tif" is accepted while "../a.tif" is refused.
    for (const auto& part : relative)
        if (part == "..") return false;
    image = calibrationFile.parent_path() / relative;
    return true;
}

bool ReadLambertCalibration(std::string_view text, XLambertCalibration& out) {
    double v[10];
    if (!ReadNumbers(text.substr(0, kMaxCalibrationBytes), v, 10)) return false;
    out.rows = v[0];
    out.columns = v[1];
    // The corners follow the two sizes as X Y couples: corner 0 takes v[2] and v[3], corner 3
    // takes v[8] and v[9].
    for (int c = 0; c < 4; ++c) {
        out.corners[c][0] = v[2 + 2 * c];
        out.corners[c][1] = v[3 + 2 * c];
    }
    return true;
}

std::vector<XCalibrationPair> LambertPairs(const XLambertCalibration& l) {
    // Image y runs upward from 0 at the bottom edge, so corners 0 and 1 lie at y = rows and
    // corners 2 and 3 at y = 0.
    return {{0, l.rows, l.corners[0][0], l.corners[0][1]},
            {l.columns, l.rows, l.corners[1][0], l.corners[1][1]},
            {0, 0, l.corners[2][0], l.corners[2][1]},
            {l.columns, 0, l.corners[3][0], l.corners[3][1]}};
}

std::string LambertSourceSystem(XCalibrationKind kind, double topLeftY) {
    // The Y value outranks the extension: 2400000 selects the extended system even for a ".tl1"
    // file, while 1120000 leaves the choice to kind.
    if (topLeftY > 2000000.0) return "NTF - Lambert II étendu";
    return kind == XCalibrationKind::LambertII ? "NTF - Lambert II" : "NTF - Lambert I";
}

bool ReadWorldFile(std::string_view text, XWorldFile& out) {
    double v[6];
    if (!ReadNumbers(text.substr(0, kMaxCalibrationBytes), v, 6)) return false;
    out = {v[0], v[1], v[2], v[3], v[4], v[5]};
    return true;
}

std::vector<XCalibrationPair> WorldFilePairs(const XWorldFile& w, double width, double height) {
    // The outer corner of the upper-left pixel, half a pixel back along
    // both axes of the image from the centre the file gives.
    const double x0 = w.c - 0.5 * w.a - 0.5 * w.b;
    const double y0 = w.f - 0.5 * w.d - 0.5 * w.e;
    // The upper-left and lower-right corners. With a = 0.5, e = -0.5, b = d = 0, c = 600000.25 and
    // f = 119999.75, an image of 1000 by 800 pixels runs from (600000, 120000) to (600500,
    // 119600).
    return {{0, height, x0, y0},
            {width, 0, x0 + width * w.a + height * w.b, y0 + width * w.d + height * w.e}};
}

XViewGdal* ViewGdal(std::string& error) {
    return GdalModule<XViewGdal>("libkst_view_gdal.so", error);
}

// Without GDAL's module the image has no size: the module's loading logged why.
bool ReadImageSize(const fs::path& image, int& width, int& height) {
    std::string missing;
    XViewGdal* gdal = ViewGdal(missing);
    if (!gdal || !gdal->ImageSize(image.string(), width, height)) return false;
    // A size of zero counts as a failure, so a true result means that both dimensions are
    // positive.
    return width > 0 && height > 0;
}
