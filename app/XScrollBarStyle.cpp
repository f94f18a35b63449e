#include "app/XScrollBarStyle.h"

#include "settings/DisplaySections.h"

#include <QApplication>

XScrollBarStyle::XScrollBarStyle(const QString& baseKey, int extent)
    : QProxyStyle(baseKey), m_extent(extent) {}

int XScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                 const QWidget* widget) const {
    if (metric == PM_ScrollBarExtent && m_extent > 0) return m_extent;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void ApplyStoredScrollBarSize() {
    std::int32_t height = 0;
    const bool set = ReadKeyScrollSize(height);
    // A value brought in by a settings import may lie outside what the
    // dialog writes: such a size is not applied.
    const int extent = set && ScrollSizeInRange(height) ? ScrollSizePixels(height) : 0;
    if (auto* style = dynamic_cast<XScrollBarStyle*>(QApplication::style())) {
        style->SetExtent(extent);
    } else if (extent > 0) {
        // The style of the command line's -style, or the platform's own.
        QApplication::setStyle(new XScrollBarStyle(QApplication::style()->objectName(), extent));
    }
}
