// The bar graph of the gas tracker's measures.
#include "fielddata/ui/CGraphCtrl.h"

#include <QFont>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

CGraphCtrl::CGraphCtrl(QWidget* parent) : QWidget(parent) {
    m_bars.reserve(10);
}

int CGraphCtrl::AddBar(int value, QColor colour, const std::string& label, bool hatched) {
    m_bars.push_back({value, colour, label, hatched, 1.0});
    Redraw();
    return GetBarCount();
}

int CGraphCtrl::RemoveBar(int index) {
    if (index < 0 || index >= GetBarCount()) return -1;
    m_bars.erase(m_bars.begin() + index);
    Redraw();
    return GetBarCount();
}

void CGraphCtrl::RemoveAllBars() {
    m_bars.clear();
    Redraw();
}

void CGraphCtrl::SetUnit(const std::string& unit) {
    m_strUnit = unit.substr(0, 15);
    Redraw();
}

void CGraphCtrl::SetStep(int step) {
    if (step >= 1) m_nStep = step;
    Redraw();
}

void CGraphCtrl::SetRange(int minimum, int maximum) {
    if (minimum >= 0 && maximum >= 0) {
        m_nMin = minimum;
        m_nMax = maximum;
    }
    Redraw();
}

void CGraphCtrl::SetBackgroundColour(QColor c) {
    m_background = c;
    Redraw();
}

void CGraphCtrl::SetAxisColour(QColor c) {
    m_axis = c;
    Redraw();
}

void CGraphCtrl::SetTextColour(QColor c) {
    m_text = c;
    Redraw();
}

void CGraphCtrl::AutoScale() {
    int smallest = 0, largest = 0;
    for (const CBarData& b : m_bars) {
        smallest = std::min(smallest, b.value);
        largest = std::max(largest, b.value);
    }
    if (largest == 0) return;
    const int top = largest + largest / 4;
    if (smallest >= 0 && top >= 0) {
        m_nMin = smallest;
        m_nMax = top;
        Redraw();
    }
}

int CGraphCtrl::StepSpacing(bool limited) const {
    const int base = height() - m_nBottom;
    // An empty range would divide by zero: one step then.
    const double steps = m_nMax > m_nMin ? static_cast<double>(m_nMax - m_nMin) / m_nStep : 1.0;
    const int s = static_cast<int>((base - 5) / steps);
    return limited ? std::max(s, 2) : s;
}

int CGraphCtrl::HitTest(QPoint at) const {
    if (m_bars.empty() || !rect().contains(at)) return -1;
    const int base = height() - m_nBottom;
    const int s = StepSpacing(false);
    const int n = GetBarCount();
    for (int i = 0; i < n; ++i) {
        const int h = static_cast<int>(static_cast<double>(m_bars[i].value - m_nMin) / m_nStep * s);
        if (h <= 0) continue;
        const int x = (width() - m_nLeft) / n * i + m_nLeft;
        const int w = (width() - m_nBottom) / n;
        if (QRect(x, base - h, w, h).contains(at)) return i;
    }
    return -1;
}

QImage CGraphCtrl::Render() const {
    QImage image(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    QPainter dc(&image);
    QFont font("Arial");
    font.setPointSize(9);
    font.setWeight(QFont::Bold);
    dc.setFont(font);
    const int base = height() - m_nBottom;
    dc.fillRect(image.rect(), m_background);
    dc.fillRect(QRect(m_nLeft - 2, 0, 2, base + 2), m_axis);
    dc.fillRect(QRect(m_nLeft, base, width() - m_nLeft, 2), m_axis);
    dc.setPen(m_text);
    const int s = StepSpacing(true);
    // The unit, turned by 90 degrees.
    dc.save();
    dc.translate(0, base - 20);
    dc.rotate(-90);
    dc.drawText(0, dc.fontMetrics().ascent(), QString::fromStdString(m_strUnit + " =>"));
    dc.restore();
    const int half = std::max(s / 2, 1);
    for (int mark = 0, y = base; y >= base - (base + 5); ++mark, y -= half) {
        if (mark % 2 == 0) {
            dc.drawLine(m_nLeft - 10, y, m_nLeft - 2, y);
            dc.drawText(17, y - 8 + dc.fontMetrics().ascent() / 2,
                        QString::number(mark / 2 * m_nStep + m_nMin));
        } else {
            dc.drawLine(m_nLeft - 6, y, m_nLeft - 2, y);
        }
    }
    const int n = GetBarCount();
    const QFontMetrics metrics = dc.fontMetrics();
    // A label that would overwrite the one before it is left out: with
    // more bars than the width holds they would only blot each other.
    int labelEnd = std::numeric_limits<int>::min();
    const QBrush hatch(Qt::black, Qt::FDiagPattern);
    // Hairline pens take the painter's quickest road.
    const QPen whitePen(QBrush(Qt::white), 0), selectedPen(QBrush(QColor(255, 0, 255)), 0);
    QPen colourPen(QBrush(Qt::black), 0);
    if (n > 0 && (width() - m_nBottom) / n <= 0) {
        // More bars than pixels: every bar stands on the same column, and
        // each hides the earlier ones below its top. Only what shows is
        // drawn, from the last bar back: its white left edge, and on the
        // column before it the colour of the last bar reaching each row.
        const int x = m_nLeft;
        int covered = 0, tallest = 0, shownLast = -1;
        for (int i = n - 1; i >= 0; --i) {
            const CBarData& b = m_bars[static_cast<std::size_t>(i)];
            const int h = static_cast<int>(static_cast<double>(b.value - m_nMin) / m_nStep * s);
            if (h <= 0) continue;
            if (shownLast < 0) shownLast = i;
            tallest = std::max(tallest, h);
            if (h <= covered) continue;
            colourPen.setColor(b.colour);
            dc.setPen(colourPen);
            dc.drawLine(x - 1, base - h, x - 1, base - 1 - covered);
            covered = h;
        }
        if (tallest > 0) {
            dc.setPen(whitePen);
            dc.drawLine(x, base - tallest, x, base - 2);
            colourPen.setColor(m_bars[static_cast<std::size_t>(shownLast)].colour);
            dc.setPen(colourPen);
            dc.drawPoint(x, base - 1);
        }
        if (m_nSelected >= 0 && m_nSelected < n) {
            const CBarData& b = m_bars[static_cast<std::size_t>(m_nSelected)];
            const int h = static_cast<int>(static_cast<double>(b.value - m_nMin) / m_nStep * s);
            dc.setPen(selectedPen);
            if (h > 0)
                for (int k = 0; k < 4; ++k)
                    dc.drawRect(QRect(x, base - h, 0, h).adjusted(k, k, -k - 1, -k - 1));
        }
        dc.setPen(m_text);
        if (!m_bars.front().label.empty())
            dc.drawText(x, base + 2 + metrics.ascent(), QString::fromStdString(m_bars.front().label));
        return image;
    }
    for (int i = 0; i < n; ++i) {
        const CBarData& b = m_bars[static_cast<std::size_t>(i)];
        const int h = static_cast<int>(static_cast<double>(b.value - m_nMin) / m_nStep * s);
        const int x = (width() - m_nLeft) / n * i + m_nLeft;
        const int w = (width() - m_nBottom) / n;
        if (h > 0) {
            const QRect bar(x, base - h, w, h);
            // A bar narrower than a pixel has only its edges to show.
            if (w > 0) {
                dc.fillRect(bar, b.colour);
                if (b.hatched) dc.fillRect(bar, hatch);
            }
            if (i == m_nSelected) {
                dc.setPen(selectedPen);
                for (int k = 0; k < 4; ++k)
                    dc.drawRect(bar.adjusted(k, k, -k - 1, -k - 1));
            } else {
                // Lit from the top left: two white edges, two of the bar's colour.
                const QLine lit[] = {{bar.topLeft(), bar.topRight()}, {bar.topLeft(), bar.bottomLeft()}};
                const QLine shaded[] = {{bar.bottomLeft(), bar.bottomRight()},
                                        {bar.topRight(), bar.bottomRight()}};
                dc.setPen(whitePen);
                dc.drawLines(lit, 2);
                colourPen.setColor(b.colour);
                dc.setPen(colourPen);
                dc.drawLines(shaded, 2);
            }
        }
        if (x < labelEnd || b.label.empty()) continue;
        dc.setPen(m_text);
        const QString label = QString::fromStdString(b.label);
        dc.drawText(x, base + 2 + metrics.ascent(), label);
        labelEnd = x + metrics.horizontalAdvance(label) + 2;
    }
    return image;
}

void CGraphCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
}

void CGraphCtrl::mousePressEvent(QMouseEvent* e) {
    if (onClick) onClick(HitTest(e->pos()));
    QWidget::mousePressEvent(e);
}
