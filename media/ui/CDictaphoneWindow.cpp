#include "media/ui/CDictaphoneWindow.h"

#include "settings/XMessageHook.h"

#include <gst/gst.h>

#include <glog/logging.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <system_error>

namespace fs = std::filesystem;

namespace {

// The end of the stream reaches the file within this time, or never.
constexpr GstClockTime kEndWait = 5 * GST_SECOND;

std::string TakeBusError(GstElement* pipeline, GstClockTime wait) {
    GstBus* bus = gst_element_get_bus(pipeline);
    std::string text;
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

} // namespace

CDictaphoneWindow::CDictaphoneWindow(fs::path wav, std::string source)
    : m_wav(std::move(wav)), m_source(std::move(source)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Dictaphone"));
    m_part = m_wav.parent_path() / ("." + m_wav.filename().string() + ".part");
    auto* layout = new QVBoxLayout(this);
    m_state =
        new QLabel(QStringLiteral("Enregistrement de %1").arg(QString::fromStdString(m_wav.string())), this);
    m_state->setWordWrap(true);
    layout->addWidget(m_state);
    auto* stop = new QPushButton(QStringLiteral("&Arrêter"), this);
    layout->addWidget(stop);
    connect(stop, &QPushButton::clicked, this, [this] { close(); });
    // Leaving the program ends the recording with its note in place.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        if (m_pipeline) Stop();
    });
}

CDictaphoneWindow::~CDictaphoneWindow() {
    if (m_pipeline) Stop();
}

bool CDictaphoneWindow::Start(std::string& error) {
    if (m_pipeline) return true;
    GError* initError = nullptr;
    if (!gst_init_check(nullptr, nullptr, &initError)) {
        error = initError ? initError->message : "GStreamer";
        if (initError) g_error_free(initError);
        return false;
    }
    // Elements are made one by one: the path is a property, never part of
    // a pipeline text that a name could change.
    GstElement* pipeline = gst_pipeline_new("dictaphone");
    GstElement* src = gst_element_factory_make(m_source.c_str(), nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    // 16-bit samples: the wave form every player reads.
    GstElement* caps = gst_element_factory_make("capsfilter", nullptr);
    GstElement* encode = gst_element_factory_make("wavenc", nullptr);
    GstElement* sink = gst_element_factory_make("filesink", nullptr);
    if (!pipeline || !src || !convert || !resample || !caps || !encode || !sink) {
        error = "élément GStreamer manquant";
        for (GstElement* e : {pipeline, src, convert, resample, caps, encode, sink})
            if (e) gst_object_unref(e);
        return false;
    }
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(src), "is-live"))
        g_object_set(src, "is-live", TRUE, nullptr);
    g_object_set(sink, "location", m_part.c_str(), nullptr);
    GstCaps* s16 = gst_caps_from_string("audio/x-raw,format=S16LE");
    g_object_set(caps, "caps", s16, nullptr);
    gst_caps_unref(s16);
    gst_bin_add_many(GST_BIN(pipeline), src, convert, resample, caps, encode, sink, nullptr);
    if (!gst_element_link_many(src, convert, resample, caps, encode, sink, nullptr)) {
        error = "chaîne d'enregistrement impossible";
        gst_object_unref(pipeline);
        return false;
    }
    m_pipeline = pipeline;
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        error = TakeBusError(pipeline, 0);
        if (error.empty()) error = "la source du son ne démarre pas";
        Discard();
        return false;
    }
    GstState state = GST_STATE_NULL;
    gst_element_get_state(pipeline, &state, nullptr, 3 * GST_SECOND);
    error = TakeBusError(pipeline, 0);
    if (!error.empty()) {
        Discard();
        return false;
    }
    // Errors and an end of the source while recording are seen here.
    m_watch = new QTimer(this);
    connect(m_watch, &QTimer::timeout, this, [this] { Poll(); });
    m_watch->start(250);
    return true;
}

bool CDictaphoneWindow::Stop() {
    if (!m_pipeline) return false;
    gst_element_send_event(m_pipeline, gst_event_new_eos());
    GstBus* bus = gst_element_get_bus(m_pipeline);
    GstMessage* m =
        gst_bus_timed_pop_filtered(bus, kEndWait, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool complete = m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
    if (m) gst_message_unref(m);
    gst_object_unref(bus);
    return Finish(complete);
}

void CDictaphoneWindow::Poll() {
    if (!m_pipeline) return;
    GstBus* bus = gst_element_get_bus(m_pipeline);
    GstMessage* m = gst_bus_pop_filtered(bus, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    gst_object_unref(bus);
    if (!m) return;
    std::string error;
    if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR) {
        GError* e = nullptr;
        gst_message_parse_error(m, &e, nullptr);
        error = e ? e->message : "erreur inconnue";
        if (e) g_error_free(e);
    }
    gst_message_unref(m);
    // A source that ends by itself has written a complete note.
    const bool complete = Finish(error.empty());
    if (!complete) {
        m_state->setText(QStringLiteral("Enregistrement interrompu"));
        XShowMessage(kMbOk | kMbIconError, "Enregistrement du son interrompu : " + error);
    }
}

bool CDictaphoneWindow::Finish(bool complete) {
    if (m_watch) m_watch->stop();
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
    std::error_code ignored;
    if (!complete) {
        LOG(WARNING) << "the sound note " << m_wav << " did not end; the older note stays";
        fs::remove(m_part, ignored);
        return false;
    }
    std::error_code error;
    fs::rename(m_part, m_wav, error);
    if (error) {
        LOG(WARNING) << "cannot put the sound note in place: " << m_wav << ": " << error.message();
        fs::remove(m_part, ignored);
        return false;
    }
    m_state->setText(QStringLiteral("Enregistré : %1").arg(QString::fromStdString(m_wav.string())));
    return true;
}

void CDictaphoneWindow::Discard() {
    if (!m_pipeline) return;
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
    std::error_code ignored;
    fs::remove(m_part, ignored);
}

void CDictaphoneWindow::closeEvent(QCloseEvent* event) {
    if (m_pipeline) Stop();
    event->accept();
}
