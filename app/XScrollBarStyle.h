// The program's style: the application style with its scroll-bar extent at
// the size the user chose, and the arrows of the tool bars' extension
// buttons read without Qt's image plugins; every other answer its own.
#pragma once

#include <QIcon>
#include <QProxyStyle>

class XScrollBarStyle : public QProxyStyle {
public:
    // extent in pixels; 0 or less leaves the style's own.
    XScrollBarStyle(const QString& baseKey, int extent);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    // Qt's own arrows of a menu bar's or a tool bar's extension button,
    // asked for by the first window's menu bar: Qt would load every image
    // plugin it has to learn that a PNG file is one.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    int Extent() const { return m_extent; }
    void SetExtent(int extent) { m_extent = extent; }

private:
    int m_extent;
    // Read at the first asking: across, across right to left, down.
    mutable QIcon m_extensionArrows[3];
};

// At start-up, before the first window: the program's style over the
// command line's -style or the platform's own, with the stored scroll-bar
// size when the program has set one (within the sizes it can set), else the
// style's own.
void ApplyStoredScrollBarSize();
