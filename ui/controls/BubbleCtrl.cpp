#include "ui/controls/BubbleCtrl.h"

#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/ControlPainting.h"
#include "ui/controls/CustomControls.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

BubbleCtrl::BubbleCtrl(QWidget* parent) : TextWidget(parent) {}

void XBubbleData::setWindowCtrl(const QWidget* dialog, int controlId) {
    window = dialog ? platform::FindControl(dialog, controlId) : nullptr;
    if (auto* bubble = dynamic_cast<BubbleCtrl*>(window)) bubble->SetData(this);
}

void XBubbleData::Paint() const {
    if (auto* bubble = dynamic_cast<BubbleCtrl*>(window)) bubble->Refresh();
}

void BubbleCtrl::LoadImage(unsigned id) {
    m_id = id;
    QImage picture;
    if (id != 0 && width() > 2)
        if (auto* registry = BitmapRegistry::getInstance())
            picture = registry->getResourceBitmap(id, width() - 2);
    m_picture = picture;
    if (!m_picture.isNull()) {
        m_loading = true;
        resize(width(), m_picture.height() + 2);
        m_loading = false;
    }
    update();
}

void BubbleCtrl::SetPicture(unsigned id) {
    update();
    LoadImage(id);
}

void BubbleCtrl::resizeEvent(QResizeEvent*) {
    if (!m_loading && m_id != 0) LoadImage(m_id);
}

void BubbleCtrl::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) update();
    TextWidget::changeEvent(e);
}

QPoint BubbleCtrl::BallCentre() const {
    const int W = width(), H = height();
    const int cx = W / 2, cy = H / 2;
    if (!m_data) return QPoint(cx, cy);
    auto offset = [](double v, double lo, double hi, int extent) {
        if (hi - lo == 0) return 0;
        return static_cast<int>(std::trunc(std::min(hi, std::max(lo, v)) * extent / (hi - lo)));
    };
    const int dx = m_data->xOff ? 0 : offset(m_data->x, m_data->xMin, m_data->xMax, W);
    const int dy = m_data->yOff ? 0 : offset(m_data->y, m_data->yMin, m_data->yMax, H);
    auto clamp = [](int v, int lo, int hi) { return lo > hi ? 0 : std::min(std::max(v, lo), hi); };
    return QPoint(cx + clamp(dx, 20 - cx, cx - 20), cy + clamp(dy, 20 - cy, cy - 20));
}

void BubbleCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    if (!m_picture.isNull())
        p.drawImage(QRect(1, 1, width() - 2, height() - 2),
                    isEnabled() ? m_picture : TwoTone(m_picture, palette()));
    const ControlTextLayout layout = SplitControlText(Text(), true);
    if (layout.hasLayout && layout.format != 0) {
        p.setPen(palette().buttonText().color());
        DrawLabel(p, rect().adjusted(layout.margin, layout.margin, -layout.margin, -layout.margin),
                  layout.label, layout.format);
    }
    if (!m_data) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QPoint c = BallCentre();
    p.drawEllipse(QRect(c.x() - 20, c.y() - 20, 40, 40));
}
