// The drawing view's field work as a part of the view: it owns the view's
// CFieldWork, registers the window the links post their messages to (each
// message is brought to the interface thread before the field work sees
// it), makes the view the document's link view, and lays the measure bar
// over the view's window.
#pragma once

#include "fieldwork/CFieldWork.h"
#include "view/CCadView.h"

#include <QObject>
#include <QPointer>

#include <memory>

class CFramePaneButtons;
class CMesureDialog;
class XPaneDialog;
class QWidget;

class CFieldWorkPart : public XViewPart {
public:
    // window: the view's window, parent of the measure bar (none: no bar).
    CFieldWorkPart(CKestDoc& doc, CCadView& view, QWidget* window);
    ~CFieldWorkPart() override;

    bool OnViewCommand(int command) override;
    CFieldWork& Work() { return m_work; }
    CMesureDialog* Bar() const;
    platform::WindowHandle Handle() const { return m_hWnd; }
    // In pane mode the main frame's docked pane shows the pictures (the
    // pane outlives the view).
    void UseFramePane(XPaneDialog* pane);
    // The field work of a view, none when it has no such part.
    static CFieldWorkPart* Of(const CCadView& view);

private:
    CKestDoc& m_doc;
    CFieldWork m_work;
    // Takes the posted messages on the interface thread; gone with the part.
    std::unique_ptr<QObject> m_pReceiver;
    platform::WindowHandle m_hWnd = 0;
    QPointer<CMesureDialog> m_bar;
    std::unique_ptr<CFramePaneButtons> m_pFramePane;
};
