// The window of the DGN drawing view: the drawing view's window, with the
// moves snapped by the DGN view's editor, the wheel kept on the point under
// the cursor and the function keys of the DGN view.
#pragma once

#include "view/ui/XCadViewWidget.h"

#include <memory>

class CDgnViewer;

class XDgnViewWidget : public XCadViewWidget {
public:
    explicit XDgnViewWidget(std::unique_ptr<CDgnViewer> view, QWidget* parent = nullptr);
    CDgnViewer* Viewer() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
