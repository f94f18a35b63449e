// The module of the capture's and the dictaphone's GStreamer calls
// (XMediaGstreamer).
#include "media/capture/XMediaGstreamer.h"
#include "platform/system/LoadedModules.h"

#include <glog/logging.h>
#include <gst/app/gstappsink.h>
#include <gst/base/gstbasetransform.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QImage>

#include <cstring>
#include <mutex>

namespace {

// ---- The program's video filters as one in-place element type whose
// instances each run one filter.

struct KstVideoFilter {
    // Must stay the first member: GObject treats a pointer to the instance as a pointer to its
    // parent, and the casts below rely on it.
    GstBaseTransform parent;
    // Borrowed, since nothing here deletes it: the filter must outlive the element.
    XVideoFilterCalls* filter;
};
struct KstVideoFilterClass {
    // First member for the same reason as in the instance: the class structure begins with its
    // parent's.
    GstBaseTransformClass parent_class;
};

// Declared by hand because G_DEFINE_TYPE defines this function without declaring it. The macro
// also finds kst_video_filter_init and kst_video_filter_class_init by their names, so renaming one
// breaks the build.
GType kst_video_filter_get_type();
G_DEFINE_TYPE(KstVideoFilter, kst_video_filter, GST_TYPE_BASE_TRANSFORM)

gboolean FilterSetCaps(GstBaseTransform* base, GstCaps* in, GstCaps*) {
    // The base class calls this when caps are negotiated, before the frames that use them, so the
    // filter knows its geometry by the time Transform runs. Returning FALSE refuses the caps, and
    // an element without a filter refuses them all.
    auto* self = reinterpret_cast<KstVideoFilter*>(base);
    GstVideoInfo info;
    if (!self->filter || !gst_video_info_from_caps(&info, in)) return FALSE;
    VideoFrameFormat format;
    format.width = GST_VIDEO_INFO_WIDTH(&info);
    format.height = GST_VIDEO_INFO_HEIGHT(&info);
    // The stride counts the row padding: GStreamer rounds rows up to 4 bytes, so a BGR row of 101
    // pixels takes 304 bytes, not 303.
    format.stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    format.rateNumerator = GST_VIDEO_INFO_FPS_N(&info);
    format.rateDenominator = GST_VIDEO_INFO_FPS_D(&info);
    // These four formats are also listed in the pad template and in IsFilterInput. A format added
    // to one of the three places must be added to the others.
    switch (GST_VIDEO_INFO_FORMAT(&info)) {
    case GST_VIDEO_FORMAT_RGB15:
        format.pixel = VideoPixelFormat::kRgb555;
        break;
    case GST_VIDEO_FORMAT_RGB16:
        format.pixel = VideoPixelFormat::kRgb565;
        break;
    case GST_VIDEO_FORMAT_BGR:
        format.pixel = VideoPixelFormat::kRgb24;
        break;
    case GST_VIDEO_FORMAT_BGRx:
        format.pixel = VideoPixelFormat::kRgb32;
        break;
    default:
        return FALSE;
    }
    return self->filter->SetMediaType(format);
}

GstFlowReturn FilterTransformIp(GstBaseTransform* base, GstBuffer* buffer) {
    auto* self = reinterpret_cast<KstVideoFilter*>(base);
    if (!self->filter) return GST_FLOW_OK;
    // The filter draws straight into the stream's buffer, so the mapping must be both readable and
    // writable. The pointer is valid until the unmap, and the filter must not keep it.
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READWRITE)) return GST_FLOW_ERROR;
    self->filter->Transform(map.data, map.size);
    gst_buffer_unmap(buffer, &map);
    return GST_FLOW_OK;
}

void kst_video_filter_class_init(KstVideoFilterClass* klass) {
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    // One caps value serves both pads, as the filter changes neither size nor format. The
    // templates take their own references, hence the unref after the second one.
    GstCaps* caps =
        gst_caps_from_string("video/x-raw, format=(string){ RGB15, RGB16, BGR, BGRx }, "
                             "width=(int)[1,max], height=(int)[1,max], framerate=(fraction)[0/1,max]");
    gst_element_class_add_pad_template(element,
                                       gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, caps));
    gst_element_class_add_pad_template(element,
                                       gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, caps));
    gst_caps_unref(caps);
    gst_element_class_set_static_metadata(element, "Kestrane video filter", "Filter/Effect/Video",
                                          "Zoom, orientation or title texts on each frame", "Kestrane");
    GstBaseTransformClass* transform = GST_BASE_TRANSFORM_CLASS(klass);
    transform->set_caps = FilterSetCaps;
    transform->transform_ip = FilterTransformIp;
    // Input and output caps are equal here. With TRUE the base class would switch to passthrough,
    // where the buffer is not made writable for the filter.
    transform->passthrough_on_same_caps = FALSE;
}

void kst_video_filter_init(KstVideoFilter* self) {
    // The filter is not known yet at this point: FilterElement sets it once g_object_new has
    // returned.
    self->filter = nullptr;
    gst_base_transform_set_in_place(GST_BASE_TRANSFORM(self), TRUE);
}

// ---- Caps.

// Values of one field: a list expanded, a single value as one.
std::vector<const GValue*> Expand(const GValue* v) {
    // The pointers returned belong to the structure the value came from, so they must not be used
    // once its caps are released. A missing field gives an empty vector.
    std::vector<const GValue*> out;
    if (!v) return out;
    // Ranges are neither lists nor arrays: they come back as one value, and the caller decides
    // what to do with them.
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

std::vector<VideoFormatInfo> ReadFormats(const std::string& capsText, int capacity) {
    std::vector<VideoFormatInfo> out;
    // Text that does not parse gives no formats rather than an error.
    GstCaps* caps = gst_caps_from_string(capsText.c_str());
    if (!caps) return out;
    // Each structure is expanded into every combination of its values. For example
    // format={YUY2,NV12}, width=640, height=480, framerate={30/1,15/1} gives 2 × 1 × 1 × 2 = 4
    // entries; with a capacity of 3 the last one is dropped.
    for (guint i = 0; i < gst_caps_get_size(caps) && int(out.size()) < capacity; ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        const std::string media = gst_structure_get_name(s);
        if (media.rfind("video/", 0) != 0 && media.rfind("image/", 0) != 0) continue;
        const auto formats = Expand(gst_structure_get_value(s, "format"));
        const auto widths = Expand(gst_structure_get_value(s, "width"));
        const auto heights = Expand(gst_structure_get_value(s, "height"));
        const auto rates = Expand(gst_structure_get_value(s, "framerate"));
        std::vector<const GValue*> formatList = formats;
        // Compressed types such as image/jpeg often carry no format field. The null entry makes
        // the loop run once for them, and the field is then left out of the caps written below. A
        // missing frame rate is handled in the same way, but a missing width or height yields
        // nothing.
        if (formatList.empty()) formatList.push_back(nullptr);
        for (const GValue* f : formatList)
            for (const GValue* w : widths)
                for (const GValue* h : heights)
                    for (const GValue* r : rates.empty() ? std::vector<const GValue*>{nullptr} : rates) {
                        // This leaves the innermost loop alone; the outer loops go on, but stop
                        // here again at each turn, so the list never grows past the capacity.
                        if (int(out.size()) >= capacity) break;
                        // A size given as a range is not an int and is skipped: only definite
                        // sizes are listed.
                        if (!G_VALUE_HOLDS_INT(w) || !G_VALUE_HOLDS_INT(h)) continue;
                        if (f && !G_VALUE_HOLDS_STRING(f)) continue;
                        // Kept as 0/1 when the caps give no rate.
                        int num = 0, den = 1;
                        if (r && GST_VALUE_HOLDS_FRACTION(r)) {
                            num = gst_value_get_fraction_numerator(r);
                            den = gst_value_get_fraction_denominator(r);
                        } else if (r && GST_VALUE_HOLDS_FRACTION_RANGE(r)) {
                            // A range of rates is reported by its upper end: [1/1, 30/1] becomes
                            // 30/1.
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
                        // The caps text is rebuilt with this single combination, so that it can
                        // later be given to a capsfilter as one definite format. It is a copy, and
                        // so stays valid after the caps are released.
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

// ---- The capture graph.

GstElement* Make(const char* factory, const char* name) {
    GstElement* e = gst_element_factory_make(factory, name);
    // Callers may pass the null on without a test: chain and branch both take it as a failure to
    // link.
    if (!e) LOG(ERROR) << "camera graph: no element " << factory;
    return e;
}

// Gives a null image for anything it cannot read: missing caps or buffer, a pixel format other
// than the two below, or a buffer that is too short. It serves both the preview and LastFrame.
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
    // A buffer smaller than the caps promise is refused, as QImage would read past its end: 640 ×
    // 480 in BGRx needs 2560 × 480 = 1,228,800 bytes. The QImage built on map.data only borrows
    // that memory, so copy() must come before the unmap.
    if (map.size >= std::size_t(stride) * std::size_t(h))
        image = QImage(map.data, w, h, stride,
                       pixel == GST_VIDEO_FORMAT_BGRx ? QImage::Format_RGB32 : QImage::Format_BGR888)
                    .copy();
    gst_buffer_unmap(buffer, &map);
    return image;
}

GstFlowReturn OnPreviewSample(GstAppSink* sink, gpointer user) {
    // The sample pulled is owned here and must be released, or its buffer would never be freed. No
    // sample means that the stream has ended or the sink has stopped.
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_EOS;
    // The image may be null when the sample could not be read, and Present must accept that. It
    // also runs on the streaming thread, so time spent in it delays this branch.
    static_cast<XCaptureFrames*>(user)->Present(ImageOfSample(sample));
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

GstElement* FilterElement(XVideoFilterCalls* filter, const char* name) {
    auto* element =
        static_cast<GstElement*>(g_object_new(kst_video_filter_get_type(), "name", name, nullptr));
    reinterpret_cast<KstVideoFilter*>(element)->filter = filter;
    return element;
}

// The constructor builds the whole graph in one line up to the tee: source, optional format and
// JPEG decoder, conversion to BGRx, the three filters. After it come the grabber's branch, then
// the preview's and the recording's when they are asked for. They all receive frames already
// filtered. The first failure stops the building and is kept in m_bLinked.
class CapturePipeline : public XCapturePipeline {
public:
    explicit CapturePipeline(const CaptureGraphParts& parts) {
        m_pipeline = gst_pipeline_new("camera");
        GstBin* bin = GST_BIN(m_pipeline);
        // The bin takes over the floating source, so the caller must not release it afterwards.
        gst_bin_add(bin, parts.source);
        GstElement* last = parts.source;
        // Adds an element after the last one and moves the end of the line to it. Adding comes
        // before linking because elements must share a parent to be linked; one that fails to link
        // stays in the bin and is freed with it.
        auto chain = [&](GstElement* e) {
            if (!e) return false;
            gst_bin_add(bin, e);
            if (!gst_element_link(last, e)) return false;
            last = e;
            return true;
        };
        bool ok = true;
        if (!parts.format.empty()) {
            GstElement* format = Make("capsfilter", "format");
            GstCaps* caps = gst_caps_from_string(parts.format.c_str());
            if (format && caps) g_object_set(format, "caps", caps, nullptr);
            if (caps) gst_caps_unref(caps);
            ok = chain(format);
            // A camera that sends JPEG frames needs its decoder before the colours.
            if (ok && parts.format.rfind("image/jpeg", 0) == 0) ok = chain(Make("jpegdec", "decoder"));
        }
        // Cameras deliver many pixel layouts; this turns them into the BGRx that the next
        // capsfilter demands.
        if (ok) ok = chain(Make("videoconvert", "convert"));
        GstElement* bgr = ok ? Make("capsfilter", "bgrx") : nullptr;
        if (bgr) {
            // 32-bit pixels: the filters' drawing is twice as fast on them as on 24.
            GstCaps* caps = gst_caps_from_string("video/x-raw, format=(string)BGRx");
            g_object_set(bgr, "caps", caps, nullptr);
            gst_caps_unref(caps);
        }
        ok = ok && chain(bgr);
        // The filters run in the array's order, each on the pixels left by the one before.
        for (int i = 0; i < 3; ++i)
            ok = ok && chain(FilterElement(parts.filters[i], parts.filterNames[i]));
        GstElement* tee = ok ? Make("tee", "Splitter") : nullptr;
        ok = ok && chain(tee);
        // Links a chain of elements starting from the tee, which gives a new output pad to each
        // branch. Every branch begins with a queue, so it runs on its own thread; without it, one
        // branch could block the others.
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
        if (ok && parts.preview) {
            GstElement* preview = Make("appsink", "VMR Filter");
            GstElement* queue = Make("queue", "preview-queue");
            // Leaky mode 2 drops the oldest frames when the queue is full, so a slow preview loses
            // frames instead of holding up the tee and the recording with it.
            if (queue) g_object_set(queue, "leaky", 2, "max-size-buffers", 2u, nullptr);
            if (preview) {
                // One waiting frame at most, replaced by a newer one: the preview shows the latest
                // picture, not a backlog.
                g_object_set(preview, "sync", FALSE, "max-buffers", 1u, "drop", TRUE, nullptr);
                GstAppSinkCallbacks callbacks{};
                callbacks.new_sample = OnPreviewSample;
                // The sink copies the callbacks, so the local structure may go. The preview object
                // is passed as a bare pointer and must outlive the pipeline.
                gst_app_sink_set_callbacks(GST_APP_SINK(preview), &callbacks, parts.preview, nullptr);
            }
            ok = branch({queue, preview});
        }
        if (ok && !parts.recordFile.empty()) {
            GstElement* file = Make("filesink", "writer");
            // With async off, the pipeline's change of state does not wait for a first encoded
            // frame to reach the file.
            if (file) g_object_set(file, "location", parts.recordFile.c_str(), "async", FALSE, nullptr);
            GstElement* encoder = Make("jpegenc", "encoder");
            if (encoder) g_object_set(encoder, "quality", 90, nullptr);
            // The second conversion is needed because the frames leave the filters as BGRx, while
            // the JPEG encoder has its own list of accepted layouts.
            ok = branch({Make("queue", "record-queue"), Make("videoconvert", "record-convert"), encoder,
                         Make("avimux", "mux"), file});
        }
        m_bLinked = ok;
    }
    ~CapturePipeline() override { gst_object_unref(m_pipeline); }

    bool IsLinked() const override { return m_bLinked; }
    bool Play() override { return Set(GST_STATE_PLAYING); }
    bool Pause() override { return Set(GST_STATE_PAUSED); }
    bool Release() override { return Set(GST_STATE_NULL); }

    bool PopError(std::string& error) override {
        GstBus* bus = gst_element_get_bus(m_pipeline);
        // Does not wait. Messages of other kinds queued before the error are thrown away, an end
        // of stream among them.
        GstMessage* msg = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        gst_object_unref(bus);
        if (!msg) return false;
        GError* err = nullptr;
        gst_message_parse_error(msg, &err, nullptr);
        error = err ? err->message : "erreur de flux vidéo";
        if (err) g_error_free(err);
        gst_message_unref(msg);
        return true;
    }

    bool EndStream(int seconds) override {
        // The multiplexer writes its index only at the end of the stream.
        GstState state = GST_STATE_NULL;
        // A timeout of zero reads the present state without waiting for a change under way.
        gst_element_get_state(m_pipeline, &state, nullptr, 0);
        // A pipeline that is not playing would not carry the event to its sinks, so there is
        // nothing to wait for and the answer is true.
        if (state != GST_STATE_PLAYING || !gst_element_send_event(m_pipeline, gst_event_new_eos()))
            return true;
        GstBus* bus = gst_element_get_bus(m_pipeline);
        // The pipeline posts its end of stream once all its sinks have received it, the file's
        // included. An error ends the wait too and also gives true; false means that the time ran
        // out. The product is computed in 64 bits: 3 seconds are 3,000,000,000 ns, more than an
        // int holds.
        GstMessage* msg = gst_bus_timed_pop_filtered(
            bus, seconds * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (msg) gst_message_unref(msg);
        gst_object_unref(bus);
        // Only the pointer is tested here; the message itself has already been released.
        return msg != nullptr;
    }

    bool LastFrame(QImage& frame) override {
        if (!m_grabber) return false;
        GstSample* sample = nullptr;
        // The property hands over a new reference, released below. It is null until a first frame
        // has reached the grabber.
        g_object_get(m_grabber, "last-sample", &sample, nullptr);
        if (!sample) return false;
        frame = ImageOfSample(sample);
        gst_sample_unref(sample);
        return !frame.isNull();
    }

private:
    // An asynchronous change counts as a success: the pipeline may still be on its way to the
    // state, and an error that comes later is found through PopError.
    bool Set(GstState state) { return gst_element_set_state(m_pipeline, state) != GST_STATE_CHANGE_FAILURE; }

    GstElement* m_pipeline = nullptr;
    // Borrowed from the pipeline, which frees it; null when the building stopped before the
    // grabber.
    GstElement* m_grabber = nullptr;
    bool m_bLinked = false;
};

// ---- The cameras of the device monitor: the display name, the V4L2 node,
// the formats of the device's caps.

std::vector<VideoCaptureDevice> ListMonitorDevices() {
    std::vector<VideoCaptureDevice> out;
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    // Null caps accept video sources of any format; ReadFormats does the sorting later.
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    if (!gst_device_monitor_start(monitor)) {
        LOG(WARNING) << "camera list: the device monitor does not start";
        gst_object_unref(monitor);
        return out;
    }
    // The list and a reference to each device belong to this function; both are released together
    // after the loop.
    GList* devices = gst_device_monitor_get_devices(monitor);
    for (GList* d = devices; d; d = d->next) {
        GstDevice* device = GST_DEVICE(d->data);
        VideoCaptureDevice rec;
        if (gchar* name = gst_device_get_display_name(device)) {
            rec.name = name;
            g_free(name);
        }
        if (GstStructure* props = gst_device_get_properties(device)) {
            // The device's node is looked for under two property names, the first having priority.
            // The path stays empty when neither is present.
            if (const gchar* path = gst_structure_get_string(props, "device.path"))
                rec.devicePath = path;
            else if (const gchar* node = gst_structure_get_string(props, "api.v4l2.path"))
                rec.devicePath = node;
            gst_structure_free(props);
        }
        if (GstCaps* caps = gst_device_get_caps(device)) {
            gchar* text = gst_caps_to_string(caps);
            // The capacity of 1,048,576 entries is there to be out of reach, so that in practice
            // all the definite formats are listed.
            rec.formats = ReadFormats(text, 1 << 20);
            g_free(text);
            gst_caps_unref(caps);
        }
        // The element maker keeps the device alive as long as it is kept.
        gst_object_ref(device);
        // Copies of the function below share this one reference, and the last copy destroyed
        // releases the device. The camera can thus be opened after the monitor is gone.
        auto holder = std::shared_ptr<GstDevice>(device, [](GstDevice* p) { gst_object_unref(p); });
        // Each call makes a new floating element, as CaptureGraphParts expects for its source.
        rec.createSource = [holder]() { return gst_device_create_element(holder.get(), nullptr); };
        out.push_back(std::move(rec));
    }
    g_list_free_full(devices, gst_object_unref);
    gst_device_monitor_stop(monitor);
    gst_object_unref(monitor);
    return out;
}

// ---- The sound recording.

std::string TakeBusError(GstElement* pipeline, GstClockTime wait) {
    GstBus* bus = gst_element_get_bus(pipeline);
    std::string text;
    // A wait of 0 only looks at what is already on the bus. An empty text means no error, which is
    // why an error without details still gets a message.
    if (GstMessage* m = gst_bus_timed_pop_filtered(bus, wait, GST_MESSAGE_ERROR)) {
        GError* error = nullptr;
        gst_message_parse_error(m, &error, nullptr);
        text = error ? error->message : "erreur inconnue";
        if (error) g_error_free(error);
        gst_message_unref(m);
    }
    gst_object_unref(bus);
    return text;
}

// Takes over the pipeline it is given, and stops it before letting it go, since GStreamer requires
// elements to be in the null state when they are freed.
class SoundRecording : public XSoundRecording {
public:
    explicit SoundRecording(GstElement* pipeline) : m_pipeline(pipeline) {}
    ~SoundRecording() override {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    }

    bool Stop(int seconds) override {
        // The end of stream lets the WAV encoder write the final sizes in the header. Destroying
        // the object without it leaves the header as it was at the start.
        gst_element_send_event(m_pipeline, gst_event_new_eos());
        GstBus* bus = gst_element_get_bus(m_pipeline);
        GstMessage* m = gst_bus_timed_pop_filtered(bus, seconds * GST_SECOND,
                                                   GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        // Unlike the camera's EndStream, an error or a timeout here means an incomplete file.
        const bool complete = m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
        if (m) gst_message_unref(m);
        gst_object_unref(bus);
        return complete;
    }

    bool Poll(std::string& error) override {
        GstBus* bus = gst_element_get_bus(m_pipeline);
        // Returns at once; false means that the recording goes on. The message is taken off the
        // bus, so one end or error is reported once.
        GstMessage* m = gst_bus_pop_filtered(bus, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        gst_object_unref(bus);
        if (!m) return false;
        error.clear();
        if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR) {
            GError* e = nullptr;
            gst_message_parse_error(m, &e, nullptr);
            error = e ? e->message : "erreur inconnue";
            if (e) g_error_free(e);
        }
        gst_message_unref(m);
        return true;
    }

private:
    GstElement* m_pipeline;
};

class MediaGstreamerCalls : public XMediaGstreamer {
public:
    bool Start(std::string& error) override {
        // The first call decides for the whole run: a failure is not tried again, and later calls
        // return the same reason. Threads that call together wait for the first to finish.
        std::call_once(m_once, [this] {
            GError* err = nullptr;
            m_bStarted = gst_init_check(nullptr, nullptr, &err);
            if (!m_bStarted) {
                m_reason = err ? err->message : "GStreamer ne démarre pas";
                if (err) g_error_free(err);
                return;
            }
            // Statically, without a plugin file: only the program makes these.
            gst_element_register(nullptr, "kstvideofilter", GST_RANK_NONE, kst_video_filter_get_type());
        });
        if (!m_bStarted) error = m_reason;
        return m_bStarted;
    }

    bool IsFilterInput(const std::string& capsText) override {
        GstCaps* caps = gst_caps_from_string(capsText.c_str());
        if (!caps) return false;
        GstVideoInfo info;
        // The size is tested first because empty caps have no structure 0 to read. GStreamer reads
        // video details from fixed caps only, so caps with a range or a list give false.
        bool ok = gst_caps_get_size(caps) >= 1 &&
                  std::strcmp(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "video/x-raw") == 0 &&
                  gst_video_info_from_caps(&info, caps);
        if (ok) {
            const GstVideoFormat f = GST_VIDEO_INFO_FORMAT(&info);
            ok = f == GST_VIDEO_FORMAT_RGB15 || f == GST_VIDEO_FORMAT_RGB16 || f == GST_VIDEO_FORMAT_BGR ||
                 f == GST_VIDEO_FORMAT_BGRx;
        }
        gst_caps_unref(caps);
        return ok;
    }

    std::vector<VideoFormatInfo> FormatsOfCaps(const std::string& caps, int capacity) override {
        return ReadFormats(caps, capacity);
    }

    std::vector<VideoCaptureDevice> MonitorDevices() override { return ListMonitorDevices(); }

    GstElement* MakeFilterElement(XVideoFilterCalls* filter, const char* name) override {
        return FilterElement(filter, name);
    }

    std::unique_ptr<XCapturePipeline> BuildCapture(const CaptureGraphParts& parts) override {
        // An object comes back even when the graph could not be linked: the caller must ask
        // IsLinked() before playing it.
        return std::make_unique<CapturePipeline>(parts);
    }

    std::unique_ptr<XSoundRecording> StartSound(const std::string& sourceFactory, const std::string& wavFile,
                                                std::string& error) override {
        GError* initError = nullptr;
        // Initialising again is harmless, so a recording does not depend on Start() having been
        // called.
        if (!gst_init_check(nullptr, nullptr, &initError)) {
            error = initError ? initError->message : "GStreamer";
            if (initError) g_error_free(initError);
            return nullptr;
        }
        // Elements are made one by one: the path is a property, never part of
        // a pipeline text that a name could change.
        GstElement* pipeline = gst_pipeline_new("dictaphone");
        GstElement* src = gst_element_factory_make(sourceFactory.c_str(), nullptr);
        GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
        GstElement* resample = gst_element_factory_make("audioresample", nullptr);
        // 16-bit samples: the wave form every player reads.
        GstElement* caps = gst_element_factory_make("capsfilter", nullptr);
        GstElement* encode = gst_element_factory_make("wavenc", nullptr);
        GstElement* sink = gst_element_factory_make("filesink", nullptr);
        if (!pipeline || !src || !convert || !resample || !caps || !encode || !sink) {
            error = "élément GStreamer manquant";
            // None of the elements is in the pipeline yet, so those that were made must be
            // released one by one.
            for (GstElement* e : {pipeline, src, convert, resample, caps, encode, sink})
                if (e) gst_object_unref(e);
            return nullptr;
        }
        // Not every source has this property, and setting an unknown one makes GLib complain.
        // Where it exists, it makes the source produce sound at the pace of the clock.
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(src), "is-live"))
            g_object_set(src, "is-live", TRUE, nullptr);
        g_object_set(sink, "location", wavFile.c_str(), nullptr);
        GstCaps* s16 = gst_caps_from_string("audio/x-raw,format=S16LE");
        g_object_set(caps, "caps", s16, nullptr);
        gst_caps_unref(s16);
        // From here the pipeline owns the elements, so releasing it is enough on failure.
        gst_bin_add_many(GST_BIN(pipeline), src, convert, resample, caps, encode, sink, nullptr);
        if (!gst_element_link_many(src, convert, resample, caps, encode, sink, nullptr)) {
            error = "chaîne d'enregistrement impossible";
            gst_object_unref(pipeline);
            return nullptr;
        }
        // Wrapped before the start, so that each return below stops and frees the pipeline through
        // the destructor.
        auto recording = std::make_unique<SoundRecording>(pipeline);
        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            error = TakeBusError(pipeline, 0);
            if (error.empty()) error = "la source du son ne démarre pas";
            return nullptr;
        }
        GstState state = GST_STATE_NULL;
        // A source may fail after the state change was accepted, so up to 3 seconds are given for
        // it to settle. The result is not tested: the bus tells whether an error came, and a start
        // that is merely slow still returns a recording. On success error is left empty.
        gst_element_get_state(pipeline, &state, nullptr, 3 * GST_SECOND);
        error = TakeBusError(pipeline, 0);
        if (!error.empty()) return nullptr;
        return recording;
    }

private:
    std::once_flag m_once;
    bool m_bStarted = false;
    std::string m_reason;
};

} // namespace

KST_MODULE_EXPORT void* KstModule() {
    // Built at the first call and kept by the module: the caller must not delete it.
    static MediaGstreamerCalls module;
    // Converted to the interface before becoming void*, so that the receiver can cast it back to
    // exactly that type.
    return static_cast<XMediaGstreamer*>(&module);
}
