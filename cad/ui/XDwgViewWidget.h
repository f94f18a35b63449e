// The window of the DWG drawing view: the drawing view's window, with the
// buttons, moves, wheel and keys handed to the DWG view's own handlers
// (they also answer the view's point and text requests) and the touch pan
// and pinch taken from Qt's gesture events.
#pragma once

#include "view/ui/XCadViewWidget.h"

#include <memory>

class CDwgViewer;
class QGestureEvent;

class XDwgViewWidget : public XCadViewWidget {
public:
    explicit XDwgViewWidget(std::unique_ptr<CDwgViewer> view, QWidget* parent = nullptr);
    CDwgViewer* Viewer() const;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool OnGesture(QGestureEvent* event);
    // Qt's print dialog, or its preview, over the view's plot.
    void PrintView(bool preview);
};
