// The drag and drop of the pickers' picture buttons: a button dragged more
// than ten pixels carries its control id, and a drop on another button of
// the picker tells both ids, so that the picker moves the code.
#pragma once

#include "document/XAppServices.h"
#include "settings/XGeneralOptions.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <functional>

// The data of a drag: the source button's control id as text.
inline constexpr const char* kCodeButtonMimeType = "application/x-kestrane-code-button";

// Whether ".\Codification\bCodeCanMove" lets the buttons move codes.
inline bool CodeButtonsCanMove() {
    XAppServices* app = GetAppServices();
    return !app || app->GetOptions().m_bCodeCanMove != 0;
}

template <class Button> class XDragDropButton : public Button {
public:
    static constexpr const char* kMimeType = kCodeButtonMimeType;
    // More than this many pixels from the press (squared) start a drag.
    static constexpr int kDragDistanceSquared = 100;

    explicit XDragDropButton(int controlId, QWidget* parent = nullptr) : Button(parent), m_nId(controlId) {
        this->setAcceptDrops(CanMove());
    }
    int ControlId() const { return m_nId; }
    // Told of a drop on this button: the source's id, then this one's.
    std::function<void(int source, int target)> m_onDropped;
    static bool CanMove() { return CodeButtonsCanMove(); }
    QPoint PressPoint() const { return m_ptPress; }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && CanMove()) m_ptPress = event->pos();
        Button::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        Button::mouseMoveEvent(event);
        if (m_ptPress == kNoPress || !CanMove()) return;
        // Leaving the button before the drag started ends the wait for it.
        if (!this->rect().contains(event->pos())) {
            m_ptPress = kNoPress;
            return;
        }
        const QPoint d = event->pos() - m_ptPress;
        if (d.x() * d.x() + d.y() * d.y() <= kDragDistanceSquared) return;
        m_ptPress = kNoPress;
        this->setDown(false);
        auto* data = new QMimeData;
        data->setData(kMimeType, QByteArray::number(m_nId));
        StartDrag(data);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        m_ptPress = kNoPress;
        Button::mouseReleaseEvent(event);
    }
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (CanMove() && event->mimeData()->hasFormat(kMimeType)) {
            event->setDropAction(Qt::MoveAction);
            event->accept();
        }
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (CanMove() && event->mimeData()->hasFormat(kMimeType)) {
            event->setDropAction(Qt::MoveAction);
            event->accept();
        } else {
            event->ignore();
        }
    }
    void dropEvent(QDropEvent* event) override {
        if (!CanMove() || !event->mimeData()->hasFormat(kMimeType)) return;
        bool ok = false;
        const int source = event->mimeData()->data(kMimeType).toInt(&ok);
        if (!ok) return;
        event->setDropAction(Qt::MoveAction);
        event->accept();
        if (source != m_nId && m_onDropped) m_onDropped(source, m_nId);
    }
    // Runs the drag of the data (a move); a test may stand in for it.
    virtual void StartDrag(QMimeData* data) {
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    }

private:
    static constexpr QPoint kNoPress{-100, -100};
    int m_nId;
    QPoint m_ptPress = kNoPress;
};
