// The arithmetic of the vision dialog, kept free of windows: which cameras
// the dialog offers, where a click in the image aims the instrument, where a
// picked direction falls in the image, the frame of a rectangular scan, the
// progress text, and the PLY file the scanned points are saved to.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace trimble {

// A direction of the instrument, radians; horizontal in [0, 2π).
struct Beam {
    float horizontal = 0, vertical = 0;
};

// The instrument's camera a program camera number designates: 1 the
// strongest (3), 2 → 2, 3 → 1, 0 → 0; -1 for any other number.
int SdkCameraOf(int cameraId);
// The program cameras offered, in list order, for the instrument's cameras:
// 1, 2, 3 for those it has; 0 only when none of them exists and it has 0.
std::vector<int> CameraList(const std::vector<int>& sdkCameras);
// Whether the "weaker" and "stronger" camera buttons can step from index.
struct CameraButtons {
    bool weaker = false, stronger = false;
};
CameraButtons CameraButtonsAt(int index, int count);

// An angle brought into [0, 2π).
double WrapTwoPi(double angle);

// The view the image shows: its centre direction, fields of view (radians)
// and size in pixels.
struct ViewGeometry {
    Beam centre;
    double fieldH = 0, fieldV = 0;
    int imageWidth = 0, imageHeight = 0;
};
// The fields of view of an image of that size under a principal distance
// (pixels) and a zoom magnification; 0 each when the distance is not known.
void FieldsOfView(int width, int height, double principalDistance, double magnification,
                  double& fieldH, double& fieldV);
// Where a click at (x, y) in a control of that size aims: a vertical angle
// below 0 or above 2π is folded back and the horizontal turned by π.
Beam ClickToBeam(const ViewGeometry& view, int x, int y, int controlWidth, int controlHeight);
// The image pixel (column, row) of a direction.
struct Pixel {
    int column = 0, row = 0;
};
Pixel BeamToPixel(const ViewGeometry& view, const Beam& beam);

// The corners of a rectangular scan between two picked directions: the
// horizontals wrapped and ordered, the verticals ordered; when the span
// exceeds π the corners are swapped so that the frame runs through the
// direction 0, the short way.
struct RectangleFrame {
    Beam from, to;
};
RectangleFrame ScanRectangle(const Beam& first, const Beam& second);

// The scan types in list order, and what choosing one sets up: the frame
// kind (-1 for the complete scan, which has none), how many directions the
// user picks (-1 until "Fin polygone") and the prompt shown meanwhile.
enum class ScanType { Rectangle, ComplementaryRectangle, Complete, Dome, Crown, Polygon };
struct ScanTypeSetup {
    const char* name;
    int frameKind;
    int beamsToPick;
    const char* prompt;
};
const ScanTypeSetup& SetupOf(ScanType type);
// The hint while picking: the number of the next point.
std::string NextPointText(int number);

// Scan progress as the scanner reports it.
struct ScanProgressInfo {
    float percentage = 0; // 0..1
    std::int32_t points = 0;
    std::int32_t remainingSeconds = 0;
};
std::string ScanProgressText(const ScanProgressInfo& progress);

struct ScanPoint {
    double x = 0, y = 0, z = 0;
    std::uint8_t red = 0, green = 0, blue = 0;
};
// The points of a scan: appended from the scanner's threads, taken whole by
// the dialog once the scan is over.
class ScanPointStore {
public:
    void Append(const std::vector<ScanPoint>& points);
    std::vector<ScanPoint> Take();
    void Clear();

private:
    std::mutex m_mutex;
    std::vector<ScanPoint> m_points;
};

// The name of a scan's file for the local time it ends at.
std::string PlyFileName(const std::tm& local);

enum class PlyWrite { Ok, HeaderFailed, DataFailed };
// Writes the points as binary PLY (header lines ending CR LF, little-endian
// records) through a temporary file renamed over path, so a failure leaves
// no partial file.
PlyWrite WriteBinaryPlyPoints(const std::filesystem::path& path,
                              const std::vector<ScanPoint>& points, bool withColour);
// What the dialog shows when writing failed; empty on success.
std::string PlyWriteMessage(PlyWrite result);

} // namespace trimble
