// The properties pane (34082): its toolbar (707: expand all, alphabetic
// order, header, description) over the grid of the selected entity. It is
// the pane the drawing views report their selection to.
#pragma once

#include "properties/CPropertiesGrid.h"
#include "view/XPropertiesPane.h"

#include <QWidget>

class QToolBar;
class QAction;
class XPropertyGridWidget;

class CPropertiesWnd : public QWidget, public XPropertiesPane {
public:
    static constexpr int kToolBar = 707;

    explicit CPropertiesWnd(QWidget* parent = nullptr);
    ~CPropertiesWnd() override;

    // reserved non-zero shows the selection again even when unchanged.
    void ShowSelection(XCadView* view, int extra, bool showPane, int reserved) override;
    void ForgetView(XCadView* view) override;
    // A table view's current row (null: none or several selected).
    void ShowTableSelection(const void* view, XEntity* row, bool showPane);

    CPropertiesGrid& Grid() { return m_grid; }
    XPropertyGridWidget* GridWindow() const { return m_pGridWindow; }
    QToolBar* ToolBar() const { return m_pToolBar; }
    // The list font: the regular font with the menu font's height, weight and slant.
    void SetPropListFont();

protected:
    void changeEvent(QEvent* event) override;

private:
    void ShowPaneIfHidden();

    CPropertiesGrid m_grid;
    QToolBar* m_pToolBar;
    XPropertyGridWidget* m_pGridWindow;
    QAction* m_pAlphabetic = nullptr;
};
