#include "media/capture/IGraph.h"

#include <glog/logging.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QImage>

#include <cmath>
#include <filesystem>

namespace {

GstElement* Make(const char* factory, const char* name) {
    GstElement* e = gst_element_factory_make(factory, name);
    if (!e) LOG(ERROR) << "camera graph: no element " << factory;
    return e;
}

QImage ImageOfSample(GstSample* sample) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) return QImage();
    const GstVideoFormat pixel = GST_VIDEO_INFO_FORMAT(&info);
    if (pixel != GST_VIDEO_FORMAT_BGRx && pixel != GST_VIDEO_FORMAT_BGR) return QImage();
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return QImage();
    QImage image;
    const int w = GST_VIDEO_INFO_WIDTH(&info), h = GST_VIDEO_INFO_HEIGHT(&info);
    const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    if (map.size >= std::size_t(stride) * std::size_t(h))
        image = QImage(map.data, w, h, stride,
                       pixel == GST_VIDEO_FORMAT_BGRx ? QImage::Format_RGB32 : QImage::Format_BGR888)
                    .copy();
    gst_buffer_unmap(buffer, &map);
    return image;
}

GstFlowReturn OnPreviewSample(GstAppSink* sink, gpointer user) {
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_EOS;
    static_cast<IGraph*>(user)->Present(ImageOfSample(sample));
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

} // namespace

VideoRect LetterBox(std::int32_t fw, std::int32_t fh, std::int32_t aw, std::int32_t ah) {
    if (fw <= 0 || fh <= 0 || aw <= 0 || ah <= 0) return {};
    VideoRect r;
    if (std::int64_t(aw) * fh <= std::int64_t(ah) * fw) { // the width decides
        r.width = aw;
        r.height = static_cast<std::int32_t>(std::int64_t(aw) * fh / fw);
    } else {
        r.height = ah;
        r.width = static_cast<std::int32_t>(std::int64_t(ah) * fw / fh);
    }
    r.x = (aw - r.width) / 2;
    r.y = (ah - r.height) / 2;
    return r;
}

IGraph::IGraph(const std::string& devicePath, XVideoWindow* window) : m_pWindow(window) {
    if (!devicePath.empty()) m_strDevicePath = devicePath.substr(0, 749);
    if (window) {
        std::int32_t w = 0, h = 0;
        window->GetClientSize(w, h);
        m_destination = {0, 0, w, h};
    }
}

IGraph::~IGraph() {
    Teardown();
}

bool IGraph::Fail(std::string reason) {
    if (m_strError.empty()) {
        m_strError = std::move(reason);
        LOG(WARNING) << "camera graph " << m_strDevicePath << ": " << m_strError;
    }
    return false;
}

void IGraph::PollBus() {
    if (!m_pipeline) return;
    GstBus* bus = gst_element_get_bus(m_pipeline);
    while (GstMessage* msg = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        GError* err = nullptr;
        gst_message_parse_error(msg, &err, nullptr);
        Fail(err ? err->message : "erreur de flux vidéo");
        if (err) g_error_free(err);
        gst_message_unref(msg);
    }
    gst_object_unref(bus);
}

const std::string& IGraph::GetError() {
    PollBus();
    return m_strError;
}

std::string IGraph::SelectCaptureFormat(double frameRate, std::int32_t width, std::int32_t height) const {
    if (!(frameRate > 0) || width < 0 || height < 0 || !m_device) return {};
    // Listed rates come from whole frame times (30 from 333,333): a rate
    // matches the format whose frame time lies within one unit of its own,
    // so that both 30 and the listed 30.00003 find it.
    const double wanted = 10000000.0 / frameRate;
    for (const VideoFormatInfo& f : m_device->formats) {
        if (f.m_nWidth != width || f.m_nHeight != height || f.m_dFrameRate <= 0) continue;
        const auto time = static_cast<double>(std::llround(10000000.0 / f.m_dFrameRate));
        if (std::fabs(wanted - time) < 1.0) return f.m_strCaps;
    }
    return {};
}

void IGraph::Build(double frameRate, std::int32_t width, std::int32_t height, const std::string& aviPath) {
    m_strFile = aviPath;
    std::string why;
    if (!EnsureCaptureRuntime(&why)) {
        Fail(why);
        return;
    }
    m_device = FindVideoDevice(m_strDevicePath);
    if (!m_device || !m_device->createSource) {
        Fail("aucune caméra n'a le chemin de périphérique " + m_strDevicePath);
        return;
    }
    GstElement* source = m_device->createSource();
    if (!source) {
        Fail("la source de la caméra ne peut pas être créée");
        return;
    }
    m_pipeline = gst_pipeline_new("camera");
    GstBin* bin = GST_BIN(m_pipeline);
    gst_bin_add(bin, source);

    GstElement* last = source;
    auto chain = [&](GstElement* e) {
        if (!e) return false;
        gst_bin_add(bin, e);
        if (!gst_element_link(last, e)) return false;
        last = e;
        return true;
    };
    bool ok = true;
    const std::string chosen = SelectCaptureFormat(frameRate, width, height);
    if (!chosen.empty()) {
        GstElement* format = Make("capsfilter", "format");
        GstCaps* caps = gst_caps_from_string(chosen.c_str());
        if (format && caps) g_object_set(format, "caps", caps, nullptr);
        if (caps) gst_caps_unref(caps);
        ok = chain(format);
        // A camera that sends JPEG frames needs its decoder before the colours.
        if (ok && chosen.rfind("image/jpeg", 0) == 0) ok = chain(Make("jpegdec", "decoder"));
    }
    if (ok) ok = chain(Make("videoconvert", "convert"));
    GstElement* bgr = ok ? Make("capsfilter", "bgrx") : nullptr;
    if (bgr) {
        // 32-bit pixels: the filters' drawing is twice as fast on them as on 24.
        GstCaps* caps = gst_caps_from_string("video/x-raw, format=(string)BGRx");
        g_object_set(bgr, "caps", caps, nullptr);
        gst_caps_unref(caps);
    }
    ok = ok && chain(bgr) && chain(MakeVideoTransformElement(&m_zoom, "Zoom")) &&
         chain(MakeVideoTransformElement(&m_orientation, "Orientation")) &&
         chain(MakeVideoTransformElement(&m_text, "Text Overlay"));
    GstElement* tee = ok ? Make("tee", "Splitter") : nullptr;
    ok = ok && chain(tee);
    auto branch = [&](std::initializer_list<GstElement*> elements) {
        GstElement* from = tee;
        for (GstElement* e : elements) {
            if (!e) return false;
            gst_bin_add(bin, e);
            if (!gst_element_link(from, e)) return false;
            from = e;
        }
        return true;
    };
    if (ok) {
        // A sink that keeps its last frame and never holds the stream back.
        m_grabber = Make("fakesink", "Sample Grabber");
        if (m_grabber) g_object_set(m_grabber, "sync", FALSE, "enable-last-sample", TRUE, nullptr);
        ok = branch({Make("queue", "grab-queue"), m_grabber});
    }
    if (ok && m_pWindow) {
        GstElement* preview = Make("appsink", "VMR Filter");
        GstElement* queue = Make("queue", "preview-queue");
        if (queue) g_object_set(queue, "leaky", 2, "max-size-buffers", 2u, nullptr);
        if (preview) {
            g_object_set(preview, "sync", FALSE, "max-buffers", 1u, "drop", TRUE, nullptr);
            GstAppSinkCallbacks callbacks{};
            callbacks.new_sample = OnPreviewSample;
            gst_app_sink_set_callbacks(GST_APP_SINK(preview), &callbacks, this, nullptr);
        }
        ok = branch({queue, preview});
    }
    if (ok && !aviPath.empty()) {
        GstElement* file = Make("filesink", "writer");
        const std::filesystem::path target(aviPath);
        m_strTempFile = (target.parent_path() / (".~" + target.filename().string())).string();
        if (file) g_object_set(file, "location", m_strTempFile.c_str(), "async", FALSE, nullptr);
        GstElement* encoder = Make("jpegenc", "encoder");
        if (encoder) g_object_set(encoder, "quality", 90, nullptr);
        ok = branch({Make("queue", "record-queue"), Make("videoconvert", "record-convert"), encoder,
                     Make("avimux", "mux"), file});
    }
    if (!ok) {
        Fail("la chaîne vidéo de la caméra ne peut pas être reliée");
        return;
    }
    m_bLinked = true;
    Run();
}

bool IGraph::Run() {
    if (!IsBuilt()) return Fail("la chaîne vidéo n'est pas construite");
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        PollBus();
        return Fail("la chaîne vidéo ne démarre pas");
    }
    PollBus();
    return m_strError.empty();
}

bool IGraph::Pause() {
    if (!IsBuilt()) return false;
    return gst_element_set_state(m_pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

bool IGraph::Stop() {
    if (!m_pipeline) return false;
    if (IsRecording() && m_bLinked) {
        // The multiplexer writes its index only at the end of the stream.
        GstState state = GST_STATE_NULL;
        gst_element_get_state(m_pipeline, &state, nullptr, 0);
        if (state == GST_STATE_PLAYING && gst_element_send_event(m_pipeline, gst_event_new_eos())) {
            GstBus* bus = gst_element_get_bus(m_pipeline);
            GstMessage* msg = gst_bus_timed_pop_filtered(
                bus, 5 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
            if (!msg)
                LOG(WARNING) << "camera recording " << m_strFile << ": no end of stream within 5 s";
            else
                gst_message_unref(msg);
            gst_object_unref(bus);
        }
    }
    return gst_element_set_state(m_pipeline, GST_STATE_NULL) != GST_STATE_CHANGE_FAILURE;
}

void IGraph::Teardown() {
    if (!m_pipeline) return;
    Stop();
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
    m_grabber = nullptr;
    if (!m_strTempFile.empty()) {
        std::error_code ec;
        if (std::filesystem::exists(m_strTempFile, ec)) std::filesystem::rename(m_strTempFile, m_strFile, ec);
        if (ec) LOG(ERROR) << "camera recording " << m_strFile << ": " << ec.message();
    }
}

bool IGraph::GetCurrentFrame(QImage& frame) {
    if (!m_grabber) return false;
    GstSample* sample = nullptr;
    g_object_get(m_grabber, "last-sample", &sample, nullptr);
    if (!sample) return false;
    frame = ImageOfSample(sample);
    gst_sample_unref(sample);
    return !frame.isNull();
}

bool IGraph::ReadConnectedFormat(VideoFormatInfo& format) {
    const VideoFrameFormat f = m_zoom.GetFormat();
    if (!IsBuilt() || f.width <= 0) return false;
    format.m_nWidth = f.width;
    format.m_nHeight = f.height;
    format.m_dFrameRate = FrameRateFromAverageTime(AverageFrameTime(f.rateNumerator, f.rateDenominator));
    format.m_nBitRate = 0; // not known of a raw stream
    return true;
}

void IGraph::Present(const QImage& frame) {
    if (m_pWindow && !frame.isNull()) m_pWindow->PresentFrame(frame);
}

PreviewGraph::PreviewGraph(const std::string& devicePath, XVideoWindow* window, double frameRate,
                           std::int32_t width, std::int32_t height)
    : IGraph(devicePath, window) {
    Build(frameRate, width, height, {});
}

RecordGraph::RecordGraph(const std::string& devicePath, XVideoWindow* window, const std::string& aviPath,
                         double frameRate, std::int32_t width, std::int32_t height)
    : IGraph(devicePath, window) {
    if (aviPath.empty()) {
        Fail("aucun fichier où enregistrer");
        return;
    }
    Build(frameRate, width, height, aviPath);
}
