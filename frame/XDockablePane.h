// The program's dockable pane (palettes, properties pane): while the
// interface is locked (".\Initialisation\Affichage\Verouiller") it can be
// neither closed nor floated by the user; a stored layout may still place it.
#pragma once

#include <QDockWidget>

#include <functional>

class XDockablePane : public QDockWidget {
public:
    XDockablePane(int id, const QString& caption, QWidget* parent);

    int PaneId() const { return m_nId; }
    // Whether the interface lock is on; the frame gives it.
    std::function<bool()> m_isLocked;
    bool CanBeClosed() const { return !Locked(); }
    bool CanFloat() const { return !Locked(); }
    // The frame's lock changed: the caption buttons and the gripper follow.
    void ApplyLock(bool locked);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool Locked() const { return m_isLocked && m_isLocked(); }
    int m_nId;
};
