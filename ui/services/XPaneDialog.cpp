#include "ui/services/XPaneDialog.h"

#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/CustomControls.h"

#include "platform/gui/Dialog.h"

#include <QGuiApplication>
#include <QScreen>

// The template's controls, sending their commands on to the pane.
class XPaneDialog::PaneContent : public platform::Dialog {
public:
    PaneContent(unsigned templateId, XPaneDialog* pane)
        : platform::Dialog(static_cast<int>(templateId), pane), m_pane(pane) {
        setWindowFlags(Qt::Widget);
    }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override {
        return m_pane->OnCommand(wParam, sender);
    }

private:
    XPaneDialog* m_pane;
};

XPaneDialog::XPaneDialog(unsigned templateId, QWidget* parent) : QDockWidget(parent) {
    BitmapRegistry::InitResources();
    RegisterCustomControls();
    m_content = new PaneContent(templateId, this);
    setWidget(m_content);
}

XPaneDialog::~XPaneDialog() = default;

bool XPaneDialog::Create() {
    if (!m_content->Create()) return false;
    OnInitPane();
    return true;
}

QWidget* XPaneDialog::GetDlgItem(int id) const {
    return m_content->GetDlgItem(id);
}

QSize XPaneDialog::DefaultSize() const {
    const platform::DialogTemplate* t = m_content->Template();
    if (!t) return m_content->size();
    return m_content->MapDialogRect(QRect(0, 0, t->width, t->height)).size();
}

void XPaneDialog::Float(const QRect& rect) {
    setFloating(true);
    if (rect.isEmpty()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QPoint origin = screen ? screen->geometry().topLeft() : QPoint(0, 0);
        setGeometry(QRect(origin, DefaultSize() + QSize(6, 6)));
    } else {
        setGeometry(rect);
    }
}

bool XPaneDialog::OnCommand(std::uint32_t, QWidget*) {
    return false;
}
