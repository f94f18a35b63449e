/*
 * Keeps a picture fetched from the bitmap registry and paints it, or a crossed box when the fetch
 * gave nothing. SetPicture and a resize both end in Load, which picks the request size and
 * replaces m_picture.
 */
#include "ui/controls/VexaBitmap.h"

#include "ui/controls/BitmapRegistry.h"

#include <QPainter>

#include <cstdlib>

VexaBitmap::VexaBitmap(QWidget* parent) : TextWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VexaBitmap::Load() {
    QImage picture;
    auto* registry = BitmapRegistry::getInstance();
    if (m_id != 0 && registry) {
        if (m_natural)
            picture = registry->getResourceBitmap(static_cast<unsigned>(m_id), -1);
        else if (width() > 0)
            picture = registry->getResourceBitmap(static_cast<unsigned>(m_id), width());
    }
    m_picture = picture;
    if (m_natural && !m_picture.isNull()) {
        // resize() can run resizeEvent before it returns; the flag keeps that call from entering
        // Load again.
        m_loading = true;
        resize(m_picture.size());
        m_loading = false;
    }
    update();
}

void VexaBitmap::SetPicture(int id) {
    m_id = std::abs(id);
    // The sign is taken from the control's own id, as the sign of the argument is dropped above.
    m_natural = platform::ControlId(this) < 0;
    Load();
}

void VexaBitmap::resizeEvent(QResizeEvent*) {
    if (!m_loading && m_id != 0) Load();
}

void VexaBitmap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_picture.isNull()) {
        if (m_natural)
            p.drawImage(0, 0, m_picture);
        else
            p.drawImage(QRect(0, 0, width() - 1, height() - 1), m_picture);
        return;
    }
    // No picture: a crossed box.
    p.setPen(Qt::black);
    const QRect r(0, 0, width() - 1, height() - 1);
    p.drawRect(r);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topRight());
}
