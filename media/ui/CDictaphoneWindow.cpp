/*
 * Records through one pipeline held in m_pipeline, which doubles as the recording flag. Start
 * opens it on the temporary file and sets a timer going; from there either Stop (button, close,
 * program exit, destructor) or Poll (an error or the source's own end) leads to Finish. Finish
 * releases the pipeline and then renames the temporary file over the note or removes it.
 */
#include "media/ui/CDictaphoneWindow.h"

#include "media/capture/XMediaGstreamer.h"
#include "settings/XMessageHook.h"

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
constexpr int kEndWaitSeconds = 5;

} // namespace

CDictaphoneWindow::CDictaphoneWindow(fs::path wav, std::string source)
    : m_wav(std::move(wav)), m_source(std::move(source)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Dictaphone"));
    // For "dictaphone.wav" this gives ".dictaphone.wav.part". Staying in the note's folder keeps
    // the later rename within one file system.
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
    // The label and the timer that Finish uses are child objects, still alive here because
    // QWidget's own destructor deletes them afterwards.
    if (m_pipeline) Stop();
}

bool CDictaphoneWindow::Start(std::string& error) {
    // A second call while recording changes nothing and counts as success.
    if (m_pipeline) return true;
    XMediaGstreamer* gst = MediaGstreamer(error);
    if (!gst) return false;
    m_pipeline = gst->StartSound(m_source, m_part.string(), error);
    if (!m_pipeline) {
        std::error_code ignored;
        fs::remove(m_part, ignored);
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
    return Finish(m_pipeline->Stop(kEndWaitSeconds));
}

void CDictaphoneWindow::Poll() {
    if (!m_pipeline) return;
    std::string error;
    // True means that the recording is over; an empty error then tells a normal end from a
    // failure.
    if (!m_pipeline->Poll(error)) return;
    // A source that ends by itself has written a complete note.
    const bool complete = Finish(error.empty());
    if (!complete) {
        m_state->setText(QStringLiteral("Enregistrement interrompu"));
        XShowMessage(kMbOk | kMbIconError, "Enregistrement du son interrompu : " + error);
    }
}

bool CDictaphoneWindow::Finish(bool complete) {
    if (m_watch) m_watch->stop();
    // The pipeline goes before the file is renamed or removed. With it null, a later Stop or Poll
    // returns at once, so one recording is finished once.
    m_pipeline.reset();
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

void CDictaphoneWindow::closeEvent(QCloseEvent* event) {
    if (m_pipeline) Stop();
    event->accept();
}
