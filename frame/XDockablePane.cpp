#include "frame/XDockablePane.h"

#include <QCloseEvent>

XDockablePane::XDockablePane(int id, const QString& caption, QWidget* parent)
    : QDockWidget(caption, parent), m_nId(id) {
    setObjectName(QStringLiteral("pane%1").arg(id));
    // A drag off the dock is refused while locked, even one that started
    // before the lock.
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating && Locked()) setFloating(false);
    });
}

void XDockablePane::ApplyLock(bool locked) {
    DockWidgetFeatures features = DockWidgetMovable;
    if (!locked) features |= DockWidgetClosable | DockWidgetFloatable;
    setFeatures(features);
}

void XDockablePane::closeEvent(QCloseEvent* event) {
    if (Locked()) {
        event->ignore();
        return;
    }
    QDockWidget::closeEvent(event);
}
