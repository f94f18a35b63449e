/*
 * Polls the CAD link on a timer while a dialog is open and writes the points received as
 * coordinate text. The constructor sets up the link's buffer, Start looks for the program and runs
 * the timer, and the destructor stops the timer before freeing the buffer.
 */
#include "surfaces/ui/PointListReception.h"

#include "document/XDocFieldBook.h"
#include "platform/text/Text.h"

#include <QTimer>
#include <QWidget>

CPointListReception::CPointListReception(Format format, std::size_t limit, XAutocadPeer* peer)
    : m_format(format), m_nLimit(limit) {
    InitGlobalBuffer(m_link, peer);
}

CPointListReception::~CPointListReception() {
    Stop();
    FreeGlobalBuffer(m_link);
}

void CPointListReception::Start(QWidget* dialog, std::function<void()> onTick) {
    FindAutocadWindow(m_link);
    // Without a command window onTick is not stored either, so Tick does nothing.
    if (!m_link.Peer().HasCommandWindow()) return;
    m_pTimer = new QTimer(dialog);
    m_pTimer->setInterval(kPeriodMs);
    m_onTick = std::move(onTick);
    QObject::connect(m_pTimer, &QTimer::timeout, m_pTimer, [this] { Tick(); });
    m_pTimer->start();
    m_nTimerId = kTimerId;
    StartAutocadLink(m_link);
}

// The timer's callback uses this object, so the timer must be stopped before the object goes.
// Calling it again is harmless.
void CPointListReception::Stop() {
    if (m_pTimer) {
        m_pTimer->stop();
        m_pTimer->deleteLater();
        m_pTimer = nullptr;
    }
    m_nTimerId = 0;
}

std::vector<XCoord> CPointListReception::Receive() {
    std::vector<XCoord> points;
    ReceiveAutocadPoints(m_link, points);
    return points;
}

void CPointListReception::Append(std::string& text, const std::vector<XCoord>& points) const {
    for (const XCoord& p : points) {
        const std::string item = m_format == Format::kXY ? platform::text::Format(" (%.3lf, %.3lf)", p.x, p.y)
                                                         : platform::text::Format(" (%.3lf, %.3lf, %3lf)", p.x, p.y, p.z);
        // The limit counts the terminating zero: with a limit of 20, 10 characters plus 10 more do
        // not fit. A later, shorter point may still be added.
        if (m_nLimit && text.size() + item.size() >= m_nLimit) continue;
        text += item;
    }
}

bool CPointListReception::CheckPointText(const XDocFieldBook& doc, const std::string& text) {
    XDocFieldBook::XPointList scratch;
    const bool ok = doc.ParsePointFormula(text, scratch) != 0;
    XDocFieldBook::DeleteUnattachedEntities(scratch);
    return ok;
}
