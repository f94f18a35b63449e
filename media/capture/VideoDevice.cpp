#include "media/capture/VideoDevice.h"

#include "geodesy/GdalModules.h"
#include "media/capture/VideoTransforms.h"
#include "media/capture/XMediaGdal.h"
#include "platform/text/SystemError.h"

#include <glog/logging.h>
#include <gst/gst.h>

#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace {

std::string CutBytes(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t n = bytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n; // never mid-character
    text.resize(n);
    return text;
}

// Cameras of the device monitor ("Video/Source"): the display name, the V4L2
// node, the formats of the device's caps.
class MonitorProvider : public XVideoDeviceProvider {
public:
    std::vector<VideoCaptureDevice> ListDevices() override {
        std::vector<VideoCaptureDevice> out;
        if (!EnsureCaptureRuntime()) return out;
        GstDeviceMonitor* monitor = gst_device_monitor_new();
        gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
        if (!gst_device_monitor_start(monitor)) {
            LOG(WARNING) << "camera list: the device monitor does not start";
            gst_object_unref(monitor);
            return out;
        }
        GList* devices = gst_device_monitor_get_devices(monitor);
        for (GList* d = devices; d; d = d->next) {
            GstDevice* device = GST_DEVICE(d->data);
            VideoCaptureDevice rec;
            if (gchar* name = gst_device_get_display_name(device)) {
                rec.name = name;
                g_free(name);
            }
            if (GstStructure* props = gst_device_get_properties(device)) {
                if (const gchar* path = gst_structure_get_string(props, "device.path"))
                    rec.devicePath = path;
                else if (const gchar* node = gst_structure_get_string(props, "api.v4l2.path"))
                    rec.devicePath = node;
                gst_structure_free(props);
            }
            if (GstCaps* caps = gst_device_get_caps(device)) {
                gchar* text = gst_caps_to_string(caps);
                rec.formats = FormatsFromCaps(text, 1 << 20);
                g_free(text);
                gst_caps_unref(caps);
            }
            // The element maker keeps the device alive as long as it is kept.
            gst_object_ref(device);
            auto holder = std::shared_ptr<GstDevice>(device, [](GstDevice* p) { gst_object_unref(p); });
            rec.createSource = [holder]() { return gst_device_create_element(holder.get(), nullptr); };
            out.push_back(std::move(rec));
        }
        g_list_free_full(devices, gst_object_unref);
        gst_device_monitor_stop(monitor);
        gst_object_unref(monitor);
        return out;
    }
};

std::mutex g_providerLock;
std::shared_ptr<XVideoDeviceProvider> g_provider;

std::shared_ptr<XVideoDeviceProvider> CurrentProvider() {
    std::lock_guard lock(g_providerLock);
    if (!g_provider) g_provider = std::make_shared<MonitorProvider>();
    return g_provider;
}

std::vector<VideoCaptureDevice> ListAll() {
    return CurrentProvider()->ListDevices();
}

// Values of one field: a list expanded, a single value as one.
std::vector<const GValue*> Expand(const GValue* v) {
    std::vector<const GValue*> out;
    if (!v) return out;
    if (GST_VALUE_HOLDS_LIST(v) || GST_VALUE_HOLDS_ARRAY(v)) {
        const guint n = GST_VALUE_HOLDS_LIST(v) ? gst_value_list_get_size(v) : gst_value_array_get_size(v);
        for (guint i = 0; i < n; ++i)
            out.push_back(GST_VALUE_HOLDS_LIST(v) ? gst_value_list_get_value(v, i)
                                                  : gst_value_array_get_value(v, i));
    } else {
        out.push_back(v);
    }
    return out;
}

} // namespace

std::shared_ptr<XVideoDeviceProvider> SetVideoDeviceProvider(std::shared_ptr<XVideoDeviceProvider> provider) {
    std::lock_guard lock(g_providerLock);
    auto old = g_provider;
    g_provider = std::move(provider);
    return old;
}

bool EnsureCaptureRuntime(std::string* error) {
    static std::once_flag once;
    static bool ok = false;
    static std::string reason;
    std::call_once(once, [] {
        GError* err = nullptr;
        ok = gst_init_check(nullptr, nullptr, &err);
        if (!ok) {
            reason = err ? err->message : "GStreamer ne démarre pas";
            if (err) g_error_free(err);
            LOG(ERROR) << "camera: " << reason;
            return;
        }
        RegisterVideoTransforms();
    });
    if (!ok && error) *error = reason;
    return ok;
}

std::int64_t AverageFrameTime(std::int32_t numerator, std::int32_t denominator) {
    if (numerator <= 0 || denominator <= 0) return 0;
    return static_cast<std::int64_t>(10000000.0 * denominator / numerator);
}

double FrameRateFromAverageTime(std::int64_t averageFrameTime) {
    return averageFrameTime == 0 ? 0.0 : 10000000.0 / static_cast<double>(averageFrameTime);
}

std::vector<VideoFormatInfo> FormatsFromCaps(const std::string& capsText, int capacity) {
    std::vector<VideoFormatInfo> out;
    if (capacity <= 0 || !EnsureCaptureRuntime()) return out;
    GstCaps* caps = gst_caps_from_string(capsText.c_str());
    if (!caps) return out;
    for (guint i = 0; i < gst_caps_get_size(caps) && int(out.size()) < capacity; ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        const std::string media = gst_structure_get_name(s);
        if (media.rfind("video/", 0) != 0 && media.rfind("image/", 0) != 0) continue;
        const auto formats = Expand(gst_structure_get_value(s, "format"));
        const auto widths = Expand(gst_structure_get_value(s, "width"));
        const auto heights = Expand(gst_structure_get_value(s, "height"));
        const auto rates = Expand(gst_structure_get_value(s, "framerate"));
        std::vector<const GValue*> formatList = formats;
        if (formatList.empty()) formatList.push_back(nullptr);
        for (const GValue* f : formatList)
            for (const GValue* w : widths)
                for (const GValue* h : heights)
                    for (const GValue* r : rates.empty() ? std::vector<const GValue*>{nullptr} : rates) {
                        if (int(out.size()) >= capacity) break;
                        if (!G_VALUE_HOLDS_INT(w) || !G_VALUE_HOLDS_INT(h)) continue;
                        if (f && !G_VALUE_HOLDS_STRING(f)) continue;
                        int num = 0, den = 1;
                        if (r && GST_VALUE_HOLDS_FRACTION(r)) {
                            num = gst_value_get_fraction_numerator(r);
                            den = gst_value_get_fraction_denominator(r);
                        } else if (r && GST_VALUE_HOLDS_FRACTION_RANGE(r)) {
                            const GValue* top = gst_value_get_fraction_range_max(r);
                            num = gst_value_get_fraction_numerator(top);
                            den = gst_value_get_fraction_denominator(top);
                        } else if (r) {
                            continue;
                        }
                        VideoFormatInfo info;
                        info.m_nWidth = g_value_get_int(w);
                        info.m_nHeight = g_value_get_int(h);
                        info.m_dFrameRate = FrameRateFromAverageTime(AverageFrameTime(num, den));
                        int bitrate = 0;
                        if (gst_structure_get_int(s, "bitrate", &bitrate)) info.m_nBitRate = bitrate;
                        GstStructure* fixed = gst_structure_new_empty(media.c_str());
                        if (f) gst_structure_set_value(fixed, "format", f);
                        gst_structure_set(fixed, "width", G_TYPE_INT, info.m_nWidth, "height", G_TYPE_INT,
                                          info.m_nHeight, nullptr);
                        if (r) gst_structure_set(fixed, "framerate", GST_TYPE_FRACTION, num, den, nullptr);
                        gchar* text = gst_structure_to_string(fixed);
                        info.m_strCaps = text;
                        g_free(text);
                        gst_structure_free(fixed);
                        out.push_back(std::move(info));
                    }
    }
    gst_caps_unref(caps);
    return out;
}

void EnumerateVideoDevices(VideoDeviceInfo* records, std::int32_t& count) {
    const std::int32_t capacity = count;
    count = 0;
    if (!records || capacity <= 0) return;
    for (VideoCaptureDevice& d : ListAll()) {
        if (count >= capacity) break;
        VideoDeviceInfo& rec = records[count++];
        rec.m_strName = CutBytes(d.name, 149);
        rec.m_strDevicePath = CutBytes(d.devicePath, 499);
        rec.m_nFormatCount =
            std::min<std::int32_t>(std::int32_t(d.formats.size()), VideoDeviceInfo::kMaxFormats);
        for (std::int32_t i = 0; i < rec.m_nFormatCount; ++i)
            rec.m_formats[i] = d.formats[i];
    }
}

std::unique_ptr<VideoCaptureDevice> FindVideoDevice(const std::string& devicePath) {
    for (VideoCaptureDevice& d : ListAll())
        if (d.devicePath == devicePath) return std::make_unique<VideoCaptureDevice>(std::move(d));
    return nullptr;
}

namespace {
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
    if (!formats) count = 0;
    WalkFormats(devicePath, count, [formats](int i, const VideoFormatInfo& f) { formats[i] = f; });
}

void CountDeviceFormats(const std::string& devicePath, std::int32_t& count) {
    count = 1 << 30;
    WalkFormats(devicePath, count, [](int, const VideoFormatInfo&) {});
}

void ListDeviceFrameRates(const std::string& devicePath, std::int32_t* rates, std::int32_t& count) {
    if (!rates) count = 0;
    WalkFormats(devicePath, count, [rates](int i, const VideoFormatInfo& f) {
        rates[i] = static_cast<std::int32_t>(f.m_dFrameRate + 1e-9);
    });
}

void ListDeviceSizes(const std::string& devicePath, std::int32_t* sizes, std::int32_t& count) {
    if (!sizes) count = 0;
    WalkFormats(devicePath, count, [sizes](int i, const VideoFormatInfo& f) {
        sizes[2 * i] = f.m_nWidth;
        sizes[2 * i + 1] = f.m_nHeight;
    });
}

bool GetImageFileType(const std::string& path, std::int32_t& type) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return false;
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
    const fs::path target(path);
    // The extension stays, so that GDAL and Qt see the file for what it is.
    const fs::path temp =
        target.parent_path() / (".~" + target.stem().string() + target.extension().string());
    bool written = false;
    if (encoder == "gif") {
        written = WriteGif(image, temp.string(), error);
        std::error_code ec;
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
        if (ec && error) *error = platform::text::SystemErrorText(ec);
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

std::int32_t ImagePropertyToProcAmp(std::int32_t position) {
    static constexpr std::int32_t table[] = {0, 2, 1, 3, 4, 5, 9};
    return position >= 0 && position < 7 ? table[position] : 0;
}
