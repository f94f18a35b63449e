/*
 * Lists cameras through one replaceable provider and answers questions about a camera's formats,
 * then names and writes photo files. Every camera query goes through ListAll, which asks the
 * current provider afresh, so nothing found is cached between calls. The built-in provider first
 * needs the GStreamer module loaded and started, which is tried once per process. Photos go
 * through Qt's writers, or through the GDAL module for GIF, into a temporary file that is then
 * renamed.
 */
#include "media/capture/VideoDevice.h"

#include "geodesy/GdalModules.h"
#include "media/capture/VideoTransforms.h"
#include "media/capture/XMediaGdal.h"
#include "media/capture/XMediaGstreamer.h"
#include "platform/system/LoadedModules.h"
#include "platform/text/SystemError.h"

#include <glog/logging.h>

#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace {

// Cuts UTF-8 text to at most the given bytes. Bytes of the form 10xxxxxx continue a character, so
// the cut moves back to a character's first byte: with a limit of 149 and a two-byte character at
// offsets 148 and 149, text[149] is a continuation and 148 bytes remain.
std::string CutBytes(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t n = bytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n; // never mid-character
    text.resize(n);
    return text;
}

// Cameras of the device monitor ("Video/Source"), in GStreamer's module.
class MonitorProvider : public XVideoDeviceProvider {
public:
    std::vector<VideoCaptureDevice> ListDevices() override {
        if (!EnsureCaptureRuntime()) return {};
        std::string missing;
        return MediaGstreamer(missing)->MonitorDevices();
    }
};

// Guards g_provider, which stays null until the first listing or an explicit install.
std::mutex g_providerLock;
std::shared_ptr<XVideoDeviceProvider> g_provider;

// Hands out a shared copy, so a listing in progress keeps its provider alive even if another
// thread replaces it, and the lock is not held during the listing.
std::shared_ptr<XVideoDeviceProvider> CurrentProvider() {
    std::lock_guard lock(g_providerLock);
    if (!g_provider) g_provider = std::make_shared<MonitorProvider>();
    return g_provider;
}

std::vector<VideoCaptureDevice> ListAll() {
    return CurrentProvider()->ListDevices();
}

} // namespace

std::shared_ptr<XVideoDeviceProvider> SetVideoDeviceProvider(std::shared_ptr<XVideoDeviceProvider> provider) {
    std::lock_guard lock(g_providerLock);
    auto old = g_provider;
    // Storing null is enough to go back to the device monitor: the next CurrentProvider call finds
    // it empty and makes a new MonitorProvider.
    g_provider = std::move(provider);
    return old;
}

XMediaGstreamer* MediaGstreamer(std::string& error) {
    return LoadedModule<XMediaGstreamer>("libkst_media_gstreamer.so", error);
}

bool EnsureCaptureRuntime(std::string* error) {
    static std::once_flag once;
    static bool ok = false;
    static std::string reason;
    // The outcome is kept for the process, so a failed start is not tried again and later callers
    // get the same reason. After call_once returns, ok and reason are no longer written and can be
    // read without a lock.
    std::call_once(once, [] {
        XMediaGstreamer* gst = MediaGstreamer(reason);
        ok = gst && gst->Start(reason);
        if (!ok) LOG(ERROR) << "camera: " << reason;
    });
    if (!ok && error) *error = reason;
    return ok;
}

std::vector<VideoFormatInfo> FormatsFromCaps(const std::string& capsText, int capacity) {
    if (capacity <= 0 || !EnsureCaptureRuntime()) return {};
    std::string missing;
    return MediaGstreamer(missing)->FormatsOfCaps(capsText, capacity);
}

void EnumerateVideoDevices(VideoDeviceInfo* records, std::int32_t& count) {
    // count carries the capacity in and the result out, so it is saved before being reset; each
    // early return then leaves 0.
    const std::int32_t capacity = count;
    count = 0;
    if (!records || capacity <= 0) return;
    for (VideoCaptureDevice& d : ListAll()) {
        if (count >= capacity) break;
        VideoDeviceInfo& rec = records[count++];
        rec.m_strName = CutBytes(d.name, 149);
        rec.m_strDevicePath = CutBytes(d.devicePath, 499);
        // Formats beyond the record's fixed array are dropped: a camera with 80 keeps its first
        // 75.
        rec.m_nFormatCount =
            std::min<std::int32_t>(std::int32_t(d.formats.size()), VideoDeviceInfo::kMaxFormats);
        for (std::int32_t i = 0; i < rec.m_nFormatCount; ++i)
            rec.m_formats[i] = d.formats[i];
    }
}

std::unique_ptr<VideoCaptureDevice> FindVideoDevice(const std::string& devicePath) {
    // The listing is a temporary vector owned by this loop, so the match can be moved out instead
    // of copied. If two entries share a path, the first wins.
    for (VideoCaptureDevice& d : ListAll())
        if (d.devicePath == devicePath) return std::make_unique<VideoCaptureDevice>(std::move(d));
    return nullptr;
}

namespace {
// Shared walk behind the four format queries: calls each with an index from 0 and the format,
// until count reaches its incoming value. An unknown device leaves count at 0.
template <class Each> void WalkFormats(const std::string& devicePath, std::int32_t& count, Each each) {
    const std::int32_t capacity = count;
    count = 0;
    auto device = FindVideoDevice(devicePath);
    if (!device) return;
    for (const VideoFormatInfo& f : device->formats) {
        if (count >= capacity) break;
        each(count++, f);
    }
}
} // namespace

void ListDeviceFormats(const std::string& devicePath, VideoFormatInfo* formats, std::int32_t& count) {
    // A null array turns the capacity into 0, so the walk never calls the lambda that would write
    // to it.
    if (!formats) count = 0;
    WalkFormats(devicePath, count, [formats](int i, const VideoFormatInfo& f) { formats[i] = f; });
}

void CountDeviceFormats(const std::string& devicePath, std::int32_t& count) {
    // No array is filled here, so the capacity is just a number larger than any real format list.
    count = 1 << 30;
    WalkFormats(devicePath, count, [](int, const VideoFormatInfo&) {});
}

void ListDeviceFrameRates(const std::string& devicePath, std::int32_t* rates, std::int32_t& count) {
    if (!rates) count = 0;
    WalkFormats(devicePath, count, [rates](int i, const VideoFormatInfo& f) {
        // Rates are cut to whole numbers, 29.97 giving 29; the small addition keeps a rate that
        // rounding left a hair under 30 from becoming 29.
        rates[i] = static_cast<std::int32_t>(f.m_dFrameRate + 1e-9);
    });
}

void ListDeviceSizes(const std::string& devicePath, std::int32_t* sizes, std::int32_t& count) {
    if (!sizes) count = 0;
    WalkFormats(devicePath, count, [sizes](int i, const VideoFormatInfo& f) {
        // Width and height alternate, so the caller's array needs twice count elements.
        sizes[2 * i] = f.m_nWidth;
        sizes[2 * i + 1] = f.m_nHeight;
    });
}

bool GetImageFileType(const std::string& path, std::int32_t& type) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return false;
    // The dot is looked for in the name alone, so one in a folder name is not taken for an
    // extension.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = name.substr(dot);
    static const struct {
        const char* ext;
        std::int32_t type;
    } table[] = {{".jpg", 0}, {".JPG", 0}, {".jpeg", 0}, {".JPEG", 0}, {".jif", 0}, {".JIF", 0},
                 {".bmp", 1}, {".BMP", 1}, {".png", 2},  {".PNG", 2},  {".gif", 3}, {".GIF", 3}};
    const auto* hit =
        std::find_if(std::begin(table), std::end(table), [&](const auto& e) { return ext == e.ext; });
    if (hit == std::end(table)) return false;
    // type is set before the folder is checked: "photo.png" gives type 2 and still returns false,
    // having no folder part.
    type = hit->type;
    std::error_code ec;
    return !folder.empty() && std::filesystem::exists(folder, ec);
}

std::string GetImageEncoder(const std::string& mime) {
    if (mime == "image/jpeg") return "jpeg";
    if (mime == "image/bmp") return "bmp";
    if (mime == "image/png") return "png";
    if (mime == "image/gif") return "gif";
    return {};
}

namespace {

// Qt 5 writes no GIF: the frame goes through GDAL, in its module.
bool WriteGif(const QImage& source, const std::string& path, std::string* error) {
    std::string missing;
    XMediaGdal* gdal = MediaGdal(missing);
    if (!gdal) {
        if (error) *error = missing;
        return false;
    }
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const int w = image.width(), h = image.height();
    std::vector<std::uint8_t> planes[3];
    for (int band = 0; band < 3; ++band) {
        std::vector<std::uint8_t>& plane = planes[band];
        plane.resize(std::size_t(w) * h);
        for (int y = 0; y < h; ++y) {
            // Rows are fetched one by one because QImage pads them to 4 bytes: 5 pixels take 15
            // bytes but the row occupies 16. The loop splits the interleaved R, G, B bytes into
            // one plane per band.
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < w; ++x)
                plane[std::size_t(y) * w + x] = row[3 * x + band];
        }
    }
    const std::uint8_t* const data[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
    return gdal->WriteGif(data, w, h, path, error);
}

} // namespace

XMediaGdal* MediaGdal(std::string& error) {
    return GdalModule<XMediaGdal>("libkst_media_gdal.so", error);
}

bool SaveImageFile(const QImage& image, const std::string& path, const std::string& mime, int jpegQuality,
                   std::string* error) {
    const std::string encoder = GetImageEncoder(mime);
    if (encoder.empty() || image.isNull()) {
        if (error) *error = "aucun encodeur pour " + mime;
        return false;
    }
    namespace fs = std::filesystem;
    // The temporary file sits in the target's own folder, so the rename stays on one file system
    // and an existing photo is replaced only once the new one is complete; "photo.jpg" is first
    // written as ".~photo.jpg".
    const fs::path target(path);
    // The extension stays, so that GDAL and Qt see the file for what it is.
    const fs::path temp =
        target.parent_path() / (".~" + target.stem().string() + target.extension().string());
    bool written = false;
    if (encoder == "gif") {
        written = WriteGif(image, temp.string(), error);
        std::error_code ec;
        // GDAL may leave a side file with this suffix next to the image; ec is ignored because it
        // is often not there.
        fs::remove(temp.string() + ".aux.xml", ec);
    } else {
        QImageWriter writer(QString::fromStdString(temp.string()), encoder.c_str());
        if (encoder == "jpeg") writer.setQuality(jpegQuality);
        // Qt's JPEG writer reads any format it does not know as 32-bit pixels.
        written = writer.write(image.convertToFormat(QImage::Format_RGB888));
        if (!written && error) *error = writer.errorString().toStdString();
    }
    std::error_code ec;
    if (written) fs::rename(temp, target, ec);
    if (!written || ec) {
        // The rename's error text is taken first, since the removal below reuses ec.
        if (ec && error) *error = platform::text::SystemErrorText(ec);
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

std::int32_t ImagePropertyToProcAmp(std::int32_t position) {
    // Indexed by dialog position: position 1 gives 2 (hue), position 6 gives 9 (gain).
    static constexpr std::int32_t table[] = {0, 2, 1, 3, 4, 5, 9};
    return position >= 0 && position < 7 ? table[position] : 0;
}
