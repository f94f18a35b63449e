// A dockable pane of the main window made from a dialog template.
//
// The template's controls live in the pane's content; their commands come
// to the pane's OnCommand. Floating with an empty rectangle puts the pane at
// the screen's top-left, 6 pixels larger than its dialog.
#pragma once

#include "platform/gui/Commands.h"

#include <QDockWidget>

#include <memory>

namespace platform {
class Dialog;
}

class XPaneDialog : public QDockWidget, public platform::CommandTarget {
public:
    explicit XPaneDialog(unsigned templateId, QWidget* parent = nullptr);
    ~XPaneDialog() override;

    // Builds the content from the template, then runs OnInitPane.
    bool Create();
    platform::Dialog* Content() const { return m_content; }
    QWidget* GetDlgItem(int id) const;
    // The dialog's own size, from its template.
    QSize DefaultSize() const;

    void Float(const QRect& rect = {});

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    virtual void OnInitPane() {}

private:
    class PaneContent;
    platform::Dialog* m_content = nullptr;
};
