#include "ui/services/XStatusBar.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStatusTipEvent>

#include <algorithm>
#include <cstdlib>

namespace {

QPointer<XStatusBar>& TheBar() {
    static QPointer<XStatusBar> bar;
    return bar;
}

constexpr QRgb kOlive = 0x808000;  // 0x008080 in the BGR order of colour words
constexpr QRgb kYellow = 0xFFFF00; // 0x00FFFF likewise

} // namespace

XStatusBar::XStatusBar() {
    m_font = QFont("Helv", 10);
    m_font.setWeight(QFont::Normal);
    m_font.setStyleHint(QFont::SansSerif);
    const QFontMetrics fm(m_font);
    m_barHeight = 7 * m_border + fm.height() + fm.leading();
    setAttribute(Qt::WA_OpaquePaintEvent);
}

XStatusBar::~XStatusBar() {
    if (TheBar() == this) TheBar() = nullptr;
}

XStatusBar* XStatusBar::Instance() {
    return TheBar();
}

bool XStatusBar::Create(QWidget* parent) {
    TheBar() = this;
    setParent(parent);
    if (parent) parent->installEventFilter(this);
    if (m_panes.empty()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int screenWidth = screen ? screen->geometry().width() : 1024;
        AddPane(0, screenWidth - 16 * m_border, kStyleStretch);
    }
    Reposition();
    show();
    return true;
}

QSize XStatusBar::sizeHint() const {
    return {200, m_barHeight};
}

void XStatusBar::Reposition() {
    if (QWidget* parent = parentWidget()) {
        const QRect client = parent->contentsRect();
        setGeometry(client.left(), client.bottom() + 1 - m_barHeight, client.width(), m_barHeight);
    }
}

void XStatusBar::PostPaneText(std::uint32_t id, const QString& text) {
    if (XStatusBar* bar = Instance()) {
        QPointer<XStatusBar> guard(bar);
        QMetaObject::invokeMethod(
            bar,
            [guard, id, text] {
                if (guard) guard->SetPaneText(id, text);
            },
            Qt::QueuedConnection);
    }
}

int XStatusBar::IndexOf(std::uint32_t id) const {
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i]->id == id) return static_cast<int>(i);
    return -1;
}

const XStatusPane* XStatusBar::FindPane(std::uint32_t id) const {
    const int i = IndexOf(id);
    return i < 0 ? nullptr : m_panes[i].get();
}

void XStatusBar::AddPane(std::uint32_t id, int width, std::uint32_t style) {
    int index = IndexOf(id);
    if (index < 0) {
        m_panes.push_back(std::make_unique<XStatusPane>());
        index = static_cast<int>(m_panes.size()) - 1;
    }
    // The nearest pane before this one on the same side places it.
    const bool right = width <= 0;
    const XStatusPane* before = nullptr;
    for (int i = index - 1; i >= 0 && !before; --i)
        if ((m_panes[i]->x < 0) == right) before = m_panes[i].get();
    XStatusPane& pane = *m_panes[index];
    if (right)
        pane.x = before ? before->x - 8 * m_border + width : width - 8 * m_border;
    else
        pane.x = before ? before->x + before->width + 8 * m_border : 8 * m_border;
    pane.id = id;
    pane.top = 3 * m_border;
    pane.width = std::abs(width);
    pane.height = m_barHeight - 4 * m_border;
    pane.text.reset();
    pane.percent = -1;
    pane.style = style;
    update();
}

void XStatusBar::RemovePane(std::uint32_t id) {
    const int index = IndexOf(id);
    if (index < 0) return;
    m_panes.erase(m_panes.begin() + index);
    update();
}

void XStatusBar::SetPaneText(std::uint32_t id, const std::optional<QString>& text) {
    const int index = IndexOf(id);
    if (index < 0) return;
    XStatusPane& pane = *m_panes[index];
    if (pane.text == text) return; // equal texts, or no text on a pane without one
    pane.text = text;
    pane.percent = -1;
    RepaintPane(index);
}

void XStatusBar::SetPanePercent(std::uint32_t id, int percent) {
    const int index = IndexOf(id);
    if (index < 0) return;
    percent = std::clamp(percent, 0, 100);
    XStatusPane& pane = *m_panes[index];
    if (pane.percent == percent) return;
    pane.text.reset();
    pane.percent = percent;
    RepaintPane(index);
}

std::uint32_t XStatusBar::GetFreePaneId() const {
    for (std::uint32_t id = kFirstFreeId; id <= kLastFreeId; ++id)
        if (IndexOf(id) < 0) return id;
    return 0;
}

int XStatusBar::GetTextWidth(const QString& text) const {
    return QFontMetrics(m_font).horizontalAdvance(text);
}

QRect XStatusBar::RectAt(int index) const {
    const XStatusPane& pane = *m_panes[index];
    const int barWidth = width();
    int left = pane.x >= 0 ? pane.x : barWidth + pane.x;
    int w = pane.width;
    if (pane.style & kStyleStretch) w = barWidth - 16 * m_border;
    if (pane.x >= 0) {
        // A left-hand pane stops 5 pixels before any right-hand pane it reaches.
        for (const auto& other : m_panes) {
            if (other->x >= 0) continue;
            const int otherLeft = barWidth + other->x;
            if (otherLeft > left && left + w > otherLeft - 5) w = otherLeft - 5 - left;
        }
    }
    QRect r(left - 1, pane.top + 1, w + 2, pane.height - 2);
    if (r.width() < 5) return {};
    return r;
}

QRect XStatusBar::PaneRect(std::uint32_t id) const {
    const int index = IndexOf(id);
    return index < 0 ? QRect() : RectAt(index);
}

void XStatusBar::RepaintPane(int index) {
    const QRect r = RectAt(index);
    if (r.isEmpty()) return;
    if (isVisible()) repaint(r.adjusted(-1, -1, 1, 1));
}

void XStatusBar::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.button());
    p.setPen(pal.color(QPalette::WindowText));
    p.drawLine(0, 0, width() - 1, 0);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(0, 1, width() - 1, 1);
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const QRect r = RectAt(static_cast<int>(i));
        if (r.isEmpty() || !event->rect().intersects(r.adjusted(-1, -1, 1, 1))) continue;
        if (!(m_panes[i]->style & kStyleNoFrame)) {
            const QRect f = r.adjusted(-1, -1, 0, 0);
            p.setPen(pal.color(QPalette::Dark));
            p.drawLine(f.topLeft(), f.topRight());
            p.drawLine(f.topLeft(), f.bottomLeft());
            p.setPen(pal.color(QPalette::Light));
            p.drawLine(f.bottomLeft() + QPoint(0, 1), f.bottomRight() + QPoint(1, 1));
            p.drawLine(f.topRight() + QPoint(1, 0), f.bottomRight() + QPoint(1, 1));
        }
        DrawPane(p, *m_panes[i], r, i == 0);
    }
}

bool XStatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::StatusTip && watched == parent()) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (tip != m_strPrompt) {
            m_strPrompt = tip;
            if (!m_panes.empty()) RepaintPane(0);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void XStatusBar::DrawPane(QPainter& p, const XStatusPane& pane, const QRect& r, bool first) {
    ++m_paneDraws;
    const QPalette& pal = palette();
    p.setFont(m_font);
    p.fillRect(r, pal.button());
    std::optional<QString> text = pane.text;
    if (first && !m_strPrompt.isEmpty()) text = m_strPrompt;
    if (text) {
        const QRect t(QPoint(r.left() - 1 + 3 * m_border, r.top() - 2 + 2 * m_border),
                      QPoint(r.right() - 1, r.bottom() - 2));
        p.setPen(pal.color(QPalette::ButtonText));
        p.save();
        p.setClipRect(t);
        const int align = Qt::AlignVCenter | ((pane.style & kStyleRight) ? Qt::AlignRight : Qt::AlignLeft);
        p.drawText(t, align | Qt::TextSingleLine, *text);
        p.restore();
        return;
    }
    if (pane.percent < 1) return;
    const QRect bar = r.adjusted(2, 2, -2, -2);
    const int filled = bar.width() * pane.percent / 100;
    for (int x = 0; x < filled; x += 10) {
        const int bx = bar.left() + x;
        const QRect block(bx, bar.top(), 8, bar.height());
        p.setPen(Qt::black);
        p.drawRect(block.adjusted(0, 0, -1, -1));
        p.setPen(Qt::white);
        p.drawLine(bx + 1, block.bottom() - 1, bx + 1, block.top() + 1);
        p.drawLine(bx + 1, block.top() + 1, bx + 6, block.top() + 1);
        p.setPen(QColor(kOlive));
        p.drawLine(bx + 1, block.bottom() - 1, bx + 6, block.bottom() - 1);
        p.drawLine(bx + 6, block.bottom() - 1, bx + 6, block.top() + 1);
        p.fillRect(QRect(QPoint(bx + 2, block.top() + 2), QPoint(bx + 5, block.bottom() - 2)),
                   QColor(kYellow));
    }
}
