// The window of the DGN drawing view: the drawing view's window, with the
// moves snapped by the DGN view's editor, the wheel kept on the point under
// the cursor and the function keys of the DGN view.
#pragma once

#include "view/ui/XCadViewWidget.h"

#include <QCursor>

#include <memory>

class CDgnViewer;

class XDgnViewWidget : public XCadViewWidget {
public:
    explicit XDgnViewWidget(std::unique_ptr<CDgnViewer> view, QWidget* parent = nullptr);
    CDgnViewer* Viewer() const;
    // The view's cursor on the window: a border's direction (the program's
    // picture of that resource id), the cross of a point request, else the
    // arrow (the main frame sets its special cursors over it).
    void ShowViewCursor();
    // The cursor of a picture resource, its hot spot in the middle; the
    // arrow when the program has no such picture.
    static QCursor ResourceCursor(int id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_nShownCursor = -1;
};
