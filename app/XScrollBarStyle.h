// The program's scroll bars at the size the user chose: the application
// style with its scroll-bar extent replaced, every other answer its own.
#pragma once

#include <QProxyStyle>

class XScrollBarStyle : public QProxyStyle {
public:
    // extent in pixels; 0 or less leaves the style's own.
    XScrollBarStyle(const QString& baseKey, int extent);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

    int Extent() const { return m_extent; }
    void SetExtent(int extent) { m_extent = extent; }

private:
    int m_extent;
};

// At start-up, before the first window: the stored size when the program has
// set one (within the sizes it can set), else the style's own. The
// application style is replaced only the first time a size applies.
void ApplyStoredScrollBarSize();
