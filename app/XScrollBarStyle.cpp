#include "app/XScrollBarStyle.h"

#include "platform/gui/ImageFiles.h"
#include "settings/DisplaySections.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QStyleOption>

XScrollBarStyle::XScrollBarStyle(const QString& baseKey, int extent)
    : QProxyStyle(baseKey), m_extent(extent) {}

int XScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                 const QWidget* widget) const {
    if (metric == PM_ScrollBarExtent && m_extent > 0) return m_extent;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QIcon XScrollBarStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                    const QWidget* widget) const {
    const bool vertical = icon == SP_ToolBarVerticalExtensionButton;
    if (!vertical && icon != SP_ToolBarHorizontalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    const bool rtl = (option ? option->direction : QApplication::layoutDirection()) == Qt::RightToLeft;
    QIcon& arrows = m_extensionArrows[vertical ? 2 : rtl ? 1 : 0];
    if (arrows.isNull()) {
        // The pictures and sizes Qt's common style gives these two.
        const QString name = vertical ? QStringLiteral("toolbar-ext-v-%1.png")
                             : rtl    ? QStringLiteral("toolbar-ext-h-rtl-%1.png")
                                      : QStringLiteral("toolbar-ext-h-%1.png");
        const int side = vertical ? 5 : 8;
        for (int size : {side, 2 * side, 4 * side}) {
            const QImage image = platform::ReadImageFile(
                QStringLiteral(":/qt-project.org/styles/commonstyle/images/") + name.arg(size), "png");
            if (!image.isNull()) arrows.addPixmap(QPixmap::fromImage(image));
        }
    }
    return arrows.isNull() ? QProxyStyle::standardIcon(icon, option, widget) : arrows;
}

void ApplyStoredScrollBarSize() {
    std::int32_t height = 0;
    const bool set = ReadKeyScrollSize(height);
    // A value brought in by a settings import may lie outside what the
    // dialog writes: such a size is not applied.
    const int extent = set && ScrollSizeInRange(height) ? ScrollSizePixels(height) : 0;
    if (auto* style = dynamic_cast<XScrollBarStyle*>(QApplication::style())) {
        style->SetExtent(extent);
    } else {
        // The style of the command line's -style, or the platform's own.
        QApplication::setStyle(new XScrollBarStyle(QApplication::style()->objectName(), extent));
    }
}
