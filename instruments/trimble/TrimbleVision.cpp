/*
 * Converts between pixels of the camera image and directions of the instrument, and prepares what
 * an area scan needs: its frame, prompts, progress text and PLY file. FieldsOfView gives the
 * angular size by which ClickToBeam and BeamToPixel scale their offsets from the view's centre,
 * and ScanRectangle orders two such directions into a frame. The functions keep no state between
 * calls; only ScanPointStore does, and its mutex lets one thread append points while another takes
 * them. WriteBinaryPlyPoints reports how far it got as a PlyWrite, which PlyWriteMessage turns
 * into text for the user.
 */
#include "instruments/trimble/TrimbleVision.h"

#include "platform/system/FileReplace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace trimble {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
} // namespace

int SdkCameraOf(int cameraId) {
    switch (cameraId) {
    case 1: return 3;
    case 2: return 2;
    case 3: return 1;
    case 0: return 0;
    default: return -1;
    }
}

// The result follows the program numbers, not the order of sdkCameras, and a repeated entry there
// adds nothing. For {0, 1, 3} it is {1, 3}: the instrument's 3 is camera 1, its 1 is camera 3, and
// 0 is left out because the list is no longer empty.
std::vector<int> CameraList(const std::vector<int>& sdkCameras) {
    auto has = [&](int sdk) {
        return std::find(sdkCameras.begin(), sdkCameras.end(), sdk) != sdkCameras.end();
    };
    std::vector<int> list;
    for (int id : {1, 2, 3})
        if (has(SdkCameraOf(id))) list.push_back(id);
    if (list.empty() && has(0)) list.push_back(0);
    return list;
}

CameraButtons CameraButtonsAt(int index, int count) {
    return {index > 0, index + 1 < count};
}

double WrapTwoPi(double angle) {
    double a = std::fmod(angle, kTwoPi);
    // fmod keeps the sign of its dividend, so a negative angle leaves a negative remainder that
    // needs one more turn.
    if (a < 0) a += kTwoPi;
    // A tiny negative remainder such as -1e-20 plus 2π rounds to 2π itself, which would fall
    // outside the half-open range.
    if (a >= kTwoPi) a = 0;
    return a;
}

void FieldsOfView(int width, int height, double principalDistance, double magnification,
                  double& fieldH, double& fieldV) {
    fieldH = fieldV = 0;
    if (principalDistance <= 0 || magnification <= 0) return;
    // Half the width over the magnified distance is the tangent of half the field. A width of 640
    // at distance 320 gives 2·atan(1) = π/2 at magnification 1, and 2·atan(0.5), about 0.927, at
    // magnification 2.
    fieldH = 2 * std::atan(width / (2 * magnification * principalDistance));
    fieldV = 2 * std::atan(height / (2 * magnification * principalDistance));
}

Beam ClickToBeam(const ViewGeometry& view, int x, int y, int controlWidth, int controlHeight) {
    // An axis whose image size is 0 keeps an offset of 0: the click then aims at the centre on
    // that axis and nothing is divided by zero.
    double dh = 0, dv = 0;
    // The centre is the pixel the crosshair marks, so a click on it aims
    // exactly where the station points.
    if (view.imageWidth > 0) dh = (x - controlWidth / 2) * view.fieldH / view.imageWidth;
    if (view.imageHeight > 0) dv = (y - controlHeight / 2) * view.fieldV / view.imageHeight;
    double h = view.centre.horizontal;
    double v = view.centre.vertical + dv;
    // A vertical of -0.1 becomes 0.1, and one of 6.4 becomes 4π - 6.4, about 6.166. The half turn
    // of the horizontal keeps the beam on the same direction in space.
    if (v < 0) {
        v = -v;
        h += kPi;
    } else if (v > kTwoPi) {
        v = 2 * kTwoPi - v;
        h += kPi;
    }
    return {static_cast<float>(WrapTwoPi(h + dh)), static_cast<float>(v)};
}

Pixel BeamToPixel(const ViewGeometry& view, const Beam& beam) {
    Pixel p;
    // A field of 0 leaves the coordinate at 0. Otherwise floor of the value plus 0.5 rounds to the
    // nearest pixel on both sides of zero, where a bare cast would pull negatives towards 0. The
    // result is not clamped, so a direction outside the view gives a pixel outside the image.
    if (view.fieldH > 0)
        p.column = static_cast<int>(std::floor(
            (beam.horizontal - (view.centre.horizontal - view.fieldH / 2)) * view.imageWidth /
                view.fieldH +
            0.5));
    if (view.fieldV > 0)
        p.row = static_cast<int>(std::floor(
            (beam.vertical - (view.centre.vertical - view.fieldV / 2)) * view.imageHeight /
                view.fieldV +
            0.5));
    return p;
}

RectangleFrame ScanRectangle(const Beam& first, const Beam& second) {
    float h1 = static_cast<float>(WrapTwoPi(first.horizontal));
    float h2 = static_cast<float>(WrapTwoPi(second.horizontal));
    if (h1 > h2) std::swap(h1, h2);
    float v1 = std::min(first.vertical, second.vertical);
    float v2 = std::max(first.vertical, second.vertical);
    RectangleFrame frame{{h1, v1}, {h2, v2}};
    // Horizontals 0.1 and 6.2 are 6.1 apart, more than π, so the frame runs from 6.2 through 0 to
    // 0.1. Only the horizontals change places; the verticals stay in ascending order.
    if (h2 - h1 > kPi) std::swap(frame.from.horizontal, frame.to.horizontal);
    return frame;
}

const ScanTypeSetup& SetupOf(ScanType type) {
    // The enumerator's value is the row number, so the rows must keep the order of ScanType. The
    // table is static because a reference into it is returned.
    static const ScanTypeSetup setups[] = {
        {"Rectangle", 0, 2, "Veuillez cliquer sur les deux extrémités du rectangle angulaire à scanner"},
        {"Rectangle complémentaire", 1, 2,
         "Veuillez cliquer sur les deux extrémités du rectangle complémentaire angulaire à scanner"},
        {"Complet", -1, 0, ""},
        {"Dôme", 5, 1, "Veuillez cliquer sur un point de l'horizon du dôme à scanner"},
        {"Couronne", 4, 2, "Veuillez cliquer sur deux points délimitant les horizons de la couronne à scanner"},
        {"Polygone", 2, -1,
         "Veuillez cliquer sur chaque sommet du polygone angulaire délimitant la zone à scanner, puis "
         "valider"},
    };
    return setups[static_cast<int>(type)];
}

std::string NextPointText(int number) {
    char text[64];
    std::snprintf(text, sizeof text, "Cliquer sur le %d ème point...", number);
    return text;
}

std::string ScanProgressText(const ScanProgressInfo& progress) {
    // The scanner's fraction is a 32-bit real: 0.42 is stored a hair below,
    // and truncating it alone would show 41%.
    int percent = static_cast<int>(static_cast<double>(progress.percentage) * 100.0 + 1e-4);
    // A negative remaining time counts as 0. 3725 seconds show as 01:02:05.
    int s = std::max(0, progress.remainingSeconds);
    char text[128];
    std::snprintf(text, sizeof text, "Progression: %d%%\nNb points: %d\nRemaining time: %02d:%02d:%02d",
                  percent, progress.points, s / 3600, (s / 60) % 60, s % 60);
    return text;
}

// The lock covers the whole insertion, so a concurrent Take gets a batch complete or not at all.
void ScanPointStore::Append(const std::vector<ScanPoint>& points) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_points.insert(m_points.end(), points.begin(), points.end());
}

std::vector<ScanPoint> ScanPointStore::Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<ScanPoint> out;
    // The swap hands over the storage without copying points under the lock and leaves the store
    // empty, so a second Take returns nothing until more is appended.
    out.swap(m_points);
    return out;
}

void ScanPointStore::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_points.clear();
}

std::string PlyFileName(const std::tm& local) {
    char name[64];
    // std::tm counts years from 1900 and months from 0. The zero padding makes the names sort in
    // time order.
    std::snprintf(name, sizeof name, "TrimbleScan-%04d%02d%02d-%02d%02d%02d.ply",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec);
    return name;
}

namespace {
void PutDoubleLE(char* out, double value) {
    // The bits are copied with memcpy because reading a double through an integer pointer is
    // undefined. Shifting then fixes the byte order whatever the host's: 1.0 is
    // 0x3FF0000000000000, so out[7] gets 0x3F and out[6] gets 0xF0.
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}
} // namespace

PlyWrite WriteBinaryPlyPoints(const std::filesystem::path& path,
                              const std::vector<ScanPoint>& points, bool withColour) {
    std::string header = "ply\r\nformat binary_little_endian 1.0\r\nelement vertex " +
                         std::to_string(points.size()) +
                         "\r\nproperty double x\r\nproperty double y\r\nproperty double z\r\n";
    if (withColour)
        header += "property uchar red\r\nproperty uchar green\r\nproperty uchar blue\r\n";
    header += "end_header\r\n";

    // Set only once the sink has taken the header, so the catch below can tell which part failed.
    // An exception before the callback runs therefore counts as a header failure.
    bool headerDone = false;
    try {
        platform::ReplaceFileContents(path, [&](const platform::ByteSink& sink) {
            sink(header);
            headerDone = true;
            // Three 8-byte doubles, plus three colour bytes when wanted. The fields are packed one
            // by one, as the ScanPoint structure itself may hold padding.
            const std::size_t record = withColour ? 27 : 24;
            constexpr std::size_t kBlock = 4096;
            // The buffer holds a whole number of records, so used reaches its size exactly and no
            // record is split. With 5000 points one full block of 4096 goes out in the loop and
            // the remaining 904 after it.
            std::string buffer(kBlock * record, '\0');
            std::size_t used = 0;
            for (const ScanPoint& p : points) {
                char* out = buffer.data() + used;
                PutDoubleLE(out, p.x);
                PutDoubleLE(out + 8, p.y);
                PutDoubleLE(out + 16, p.z);
                if (withColour) {
                    out[24] = static_cast<char>(p.red);
                    out[25] = static_cast<char>(p.green);
                    out[26] = static_cast<char>(p.blue);
                }
                used += record;
                if (used == buffer.size()) {
                    sink(std::string_view(buffer.data(), used));
                    used = 0;
                }
            }
            if (used) sink(std::string_view(buffer.data(), used));
        });
    } catch (...) {
        return headerDone ? PlyWrite::DataFailed : PlyWrite::HeaderFailed;
    }
    return PlyWrite::Ok;
}

std::string PlyWriteMessage(PlyWrite result) {
    switch (result) {
    case PlyWrite::HeaderFailed:
        return "Échec de l'enregistrement du fichier PLY";
    case PlyWrite::DataFailed: return "Erreur d'enregistrement du fichier PLY";
    case PlyWrite::Ok: break;
    }
    return {};
}

} // namespace trimble
