#include "media/capture/IGraph.h"

#include "media/capture/XMediaGstreamer.h"

#include <glog/logging.h>

#include <QImage>

#include <cmath>
#include <filesystem>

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
    std::string error;
    while (m_pipeline->PopError(error))
        Fail(error);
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
    CaptureGraphParts parts;
    parts.source = source;
    parts.format = SelectCaptureFormat(frameRate, width, height);
    parts.filters[0] = &m_zoom;
    parts.filters[1] = &m_orientation;
    parts.filters[2] = &m_text;
    parts.filterNames[0] = "Zoom";
    parts.filterNames[1] = "Orientation";
    parts.filterNames[2] = "Text Overlay";
    if (m_pWindow) parts.preview = this;
    if (!aviPath.empty()) {
        const std::filesystem::path target(aviPath);
        m_strTempFile = (target.parent_path() / (".~" + target.filename().string())).string();
        parts.recordFile = m_strTempFile;
    }
    std::string missing;
    m_pipeline = MediaGstreamer(missing)->BuildCapture(parts);
    if (!m_pipeline->IsLinked()) {
        Fail("la chaîne vidéo de la caméra ne peut pas être reliée");
        return;
    }
    m_bLinked = true;
    Run();
}

bool IGraph::Run() {
    if (!IsBuilt()) return Fail("la chaîne vidéo n'est pas construite");
    if (!m_pipeline->Play()) {
        PollBus();
        return Fail("la chaîne vidéo ne démarre pas");
    }
    PollBus();
    return m_strError.empty();
}

bool IGraph::Pause() {
    if (!IsBuilt()) return false;
    return m_pipeline->Pause();
}

bool IGraph::Stop() {
    if (!m_pipeline) return false;
    if (IsRecording() && m_bLinked && !m_pipeline->EndStream(5))
        LOG(WARNING) << "camera recording " << m_strFile << ": no end of stream within 5 s";
    return m_pipeline->Release();
}

void IGraph::Teardown() {
    if (!m_pipeline) return;
    Stop();
    m_pipeline.reset();
    if (!m_strTempFile.empty()) {
        std::error_code ec;
        if (std::filesystem::exists(m_strTempFile, ec)) std::filesystem::rename(m_strTempFile, m_strFile, ec);
        if (ec) LOG(ERROR) << "camera recording " << m_strFile << ": " << ec.message();
    }
}

bool IGraph::GetCurrentFrame(QImage& frame) {
    return m_pipeline && m_pipeline->LastFrame(frame);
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
