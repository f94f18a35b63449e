// The calibration files that place scanned maps and photographs in the
// drawing: the cadastre's image calibration text, the Lambert calibration
// files ".tl1" and ".tl2", and the world files beside TIFF, JPEG and PNG
// images. Each reader takes the file's bytes, bounded, and gives pairs of
// image coordinates (pixels, y up from the bottom edge) and world
// coordinates, for the plane similarity that moves the raster's corners.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct XCalibrationPair {
    double x = 0, y = 0; // image
    double X = 0, Y = 0; // world
};

enum class XCalibrationKind { Cadastre, LambertI, LambertII, WorldFile };

// Files past this size are not calibration files; the readers see no more.
inline constexpr std::size_t kMaxCalibrationBytes = 4u << 20;
// Control points past this count in a cadastre text are not read.
inline constexpr std::size_t kMaxCalibrationPoints = 10000;

// The kind by the file's extension, compared without regard to case; any
// extension other than those of the Lambert and world files is a cadastre
// text.
XCalibrationKind CalibrationKindOf(const std::filesystem::path& file);
// The image beside a Lambert or world file: the same path and name with
// ".TIF", ".jpg" or ".png" (the other case is tried when that one is not
// there, as the files come from a system that ignores it); empty for a
// cadastre text, whose image is named inside.
std::filesystem::path CalibrationImagePath(const std::filesystem::path& file);

// The first kMaxCalibrationBytes bytes of a file; false when it cannot be
// opened.
bool ReadCalibrationBytes(const std::filesystem::path& file, std::string& bytes);

// A cadastre calibration text: the line after the one beginning "Fichier
// image" names the image (converted from Windows-1252); each "Points
// d'appuis :" section gives one pair per line "(x, y) ... (X, Y)" until a
// line lacks one of its brackets or commas. False when no image line.
struct XCadastreCalibration {
    std::string imageName;
    std::vector<XCalibrationPair> pairs;
};
bool ReadCadastreCalibration(std::string_view text, XCadastreCalibration& out);
// The image a cadastre text names, in the calibration file's folder (its
// "\" read as "/"). A name that is absolute or climbs out of the folder is
// refused (false): a file from outside must not point anywhere on the disk.
bool ResolveCadastreImage(const std::filesystem::path& calibrationFile, const std::string& imageName,
                          std::filesystem::path& image);

// A Lambert calibration: rows, columns, then X and Y of the top-left,
// top-right, bottom-left and bottom-right corners, one number a line.
struct XLambertCalibration {
    double rows = 0, columns = 0;
    double corners[4][2] = {}; // top-left, top-right, bottom-left, bottom-right
};
// False when the file ends before its tenth number.
bool ReadLambertCalibration(std::string_view text, XLambertCalibration& out);
std::vector<XCalibrationPair> LambertPairs(const XLambertCalibration& calibration);
// The system the corners are written in: the extended zone II above
// Y 2000000 (exactly 2000000 is still zone I or II).
std::string LambertSourceSystem(XCalibrationKind kind, double topLeftY);

// A world file: A, D, B, E, C, F, one number a line; C and F are the centre
// of the upper-left pixel.
struct XWorldFile {
    double a = 0, d = 0, b = 0, e = 0, c = 0, f = 0;
};
// False when the file ends before its sixth number.
bool ReadWorldFile(std::string_view text, XWorldFile& out);
// The image's top-left corner (0, H) and bottom-right corner (W, 0) in the
// world: the corners lie half a pixel beyond the centres the file gives.
std::vector<XCalibrationPair> WorldFilePairs(const XWorldFile& world, double width, double height);

// The width and height of an image, read through GDAL; false when GDAL
// cannot open it as a raster or it is empty.
bool ReadImageSize(const std::filesystem::path& image, int& width, int& height);
