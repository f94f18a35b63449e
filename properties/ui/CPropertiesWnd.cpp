#include "properties/ui/CPropertiesWnd.h"

#include "fieldbook/CVisee.h"
#include "grids/ui/KestArrayView.h"
#include "properties/ui/CChoixPropDialogs.h"
#include "settings/Texts.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/grid/XPropertyGridWidget.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QIcon>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The tooltip of a command: the part after the line break of its string.
QString Tooltip(std::uint32_t id) {
    const QString text = QString::fromStdString(GetString(id));
    const int cut = text.indexOf(QStringLiteral("\\n"));
    return cut >= 0 ? text.mid(cut + 2) : text;
}
} // namespace

CPropertiesWnd::CPropertiesWnd(QWidget* parent)
    : QWidget(parent), m_pToolBar(new QToolBar(this)), m_pGridWindow(new XPropertyGridWidget(m_grid, this)) {
    BitmapRegistry::InitResources();
    setObjectName(QStringLiteral("CPropertiesWnd"));
    m_pToolBar->setObjectName(QStringLiteral("707"));
    m_pToolBar->setIconSize(QSize(16, 15));
    m_pToolBar->setMovable(false);
    m_pToolBar->setFloatable(false);
    auto add = [&](std::uint32_t id, std::function<void(bool)> run, bool checkable) {
        QAction* action = m_pToolBar->addAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(id)), QString());
        action->setObjectName(QString::number(id));
        action->setToolTip(Tooltip(id));
        action->setCheckable(checkable);
        connect(action, &QAction::triggered, this, std::move(run));
        return action;
    };
    add(
        7209, [this](bool) { m_grid.ExpandAll(true); }, false);
    m_pAlphabetic = add(
        7210, [this](bool on) { m_grid.SetAlphabeticMode(on); }, true);
    add(
        7211, [this](bool) { m_grid.ShowHeader(!m_grid.IsHeaderShown()); }, false);
    add(
        7212, [this](bool) { m_grid.ShowDescription(!m_grid.IsDescriptionShown()); }, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pToolBar);
    layout->addWidget(m_pGridWindow, 1);
    setFocusProxy(m_pGridWindow->Tree());
    SetPropListFont();
    XPropertyGridWidget::InstallKeypad();
    InstallPropertiesDialogs();
    SetPropertiesPane(this);
    // The current row of the table views that show theirs here (the field
    // book, the stations).
    KestArrayView::SetSelectionSink([this](KestArrayView& view) {
        XEntity* row = nullptr;
        if (view.GetPropertiesRow(row)) ShowTableSelection(&view, row, false);
    });
    KestArrayView::SetClosingSink([this](KestArrayView& view) { m_grid.ForgetView(&view); });
}

CPropertiesWnd::~CPropertiesWnd() {
    // The grid's window goes before the grid it shows (a member, destroyed
    // before the children would be).
    delete m_pGridWindow;
    m_pGridWindow = nullptr;
    if (GetPropertiesPane() == this) {
        SetPropertiesPane(nullptr);
        KestArrayView::SetSelectionSink(nullptr);
        KestArrayView::SetClosingSink(nullptr);
    }
}

void CPropertiesWnd::SetPropListFont() {
    QFont font = QApplication::font();
    const QFont menu = QApplication::font("QMenu");
    if (menu.pointSizeF() > 0)
        font.setPointSizeF(menu.pointSizeF());
    else if (menu.pixelSize() > 0)
        font.setPixelSize(menu.pixelSize());
    font.setWeight(menu.weight());
    font.setItalic(menu.italic());
    m_pGridWindow->Tree()->setFont(font);
}

void CPropertiesWnd::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange)
        SetPropListFont();
}

void CPropertiesWnd::ShowPaneIfHidden() {
    auto* dock = qobject_cast<QDockWidget*>(parentWidget());
    QWidget* pane = dock ? static_cast<QWidget*>(dock) : this;
    if (!pane->isVisible()) pane->show();
}

void CPropertiesWnd::ShowSelection(XCadView* view, int extra, bool showPane, int reserved) {
    m_grid.ShowSelection(view, extra, showPane, reserved != 0);
    if (showPane) ShowPaneIfHidden();
}

void CPropertiesWnd::ForgetView(XCadView* view) {
    m_grid.ForgetView(view);
}

void CPropertiesWnd::ShowTableSelection(const void* view, XEntity* row, bool showPane) {
    m_grid.ShowTableSelection(view, row);
    if (showPane) ShowPaneIfHidden();
}
