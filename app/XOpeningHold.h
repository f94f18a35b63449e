// While a site's open finishes behind its first view: the windows go on
// painting, the cursor waits, and no click, key or window close reaches the
// half-open site (what the user sends meanwhile is dropped, not kept for
// later). A dialog that the open itself asks a question with still gets its
// answers. Timers wait for the end too: a view's own posted work (an aim at
// its extents, a connection) sees the site finished, as when the view came
// last.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

class XOpeningHold : public QObject {
public:
    XOpeningHold();
    // Drops what input is still on its way, then lets input and timers
    // through again.
    ~XOpeningHold() override;
    XOpeningHold(const XOpeningHold&) = delete;
    XOpeningHold& operator=(const XOpeningHold&) = delete;

    // Paints the window's due picture now, before the open goes on.
    void PaintNow(QWidget* window);
    // Lets paints and the window system's events through between two steps.
    void Breathe();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the event goes to a dialog or menu shown since the hold began.
    bool ForOwnDialog(QObject* receiver) const;

    QPointer<QWidget> m_pModalAtStart;
    QPointer<QWidget> m_pPopupAtStart;
};
