#include "ui/services/XBubble.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <map>

namespace {

class QtClock : public XBubble::Clock {
public:
    explicit QtClock(XBubble& bubble) : m_bubble(bubble) {}
    void Start(int id, int milliseconds) override {
        QTimer*& timer = m_timers[id];
        if (!timer) {
            timer = new QTimer(&m_bubble);
            QObject::connect(timer, &QTimer::timeout, &m_bubble, [this, id] { m_bubble.OnTimer(id); });
        }
        timer->start(milliseconds);
    }
    void Stop(int id) override {
        if (QTimer* timer = m_timers[id]) timer->stop();
    }

private:
    XBubble& m_bubble;
    std::map<int, QTimer*> m_timers;
};

} // namespace

XBubble::XBubble(QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_clock(std::make_unique<QtClock>(*this)), m_pointer([] { return QCursor::pos(); }) {
    // The face of the system's small sans-serif.
    m_font = QFont(QStringLiteral("Sans Serif"));
    m_font.setStyleHint(QFont::SansSerif, QFont::PreferQuality);
    m_font.setPixelSize(11);
    m_font.setWeight(QFont::Normal);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

XBubble::~XBubble() = default;

void XBubble::SetClock(std::unique_ptr<Clock> clock) {
    m_clock = std::move(clock);
}

void XBubble::Show(const QRect& hot, const QString& text) {
    m_clock->Start(kTrackTimer, kTrackPeriod);
    if (hot == m_hot && !m_text.isEmpty() && text == m_text) return;
    m_text = text;
    m_hot = hot;
    const QFontMetrics metrics(m_font);
    const int textWidth = metrics.horizontalAdvance(text), textHeight = metrics.height();
    QRect bounds;
    if (QWidget* p = parentWidget())
        bounds = QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        bounds = screen->geometry();
    int left = std::min(hot.left(), bounds.left() + bounds.width() - textWidth);
    if (left < 1) left = 0;
    const int top = hot.top() + hot.height() + hot.width() / 4;
    m_rect = QRect(left, top, textWidth + 4, textHeight + 4);
    setGeometry(m_rect);
    raise();
    m_clock->Start(kShowTimer, m_bShown ? kShowAgainDelay : kShowDelay);
}

void XBubble::Hide() {
    m_clock->Stop(kTrackTimer);
    m_clock->Stop(kShowTimer);
    m_text.clear();
    m_bShown = false;
    hide();
}

void XBubble::OnTimer(int id) {
    if (id == kTrackTimer) {
        if (!m_hot.contains(m_pointer())) {
            m_clock->Stop(kTrackTimer);
            m_clock->Stop(kShowTimer);
            m_bShown = false;
            hide();
        }
    } else if (id == kShowTimer) {
        m_clock->Stop(kShowTimer);
        m_bShown = true;
        show();
        repaint();
    }
}

void XBubble::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), QColor(255, 255, 0));
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(m_font);
    const QFontMetrics metrics(m_font);
    p.drawText(2, 2 + metrics.ascent(), m_text);
}
