/*
 * Wraps a page in a one-tab sheet inside a tool window, built by Create and hidden, not destroyed,
 * on closing.
 */
#include "ui/services/CPropSheetFrame.h"

#include "settings/Texts.h"

#include <QCloseEvent>
#include <QVBoxLayout>

CModelessPropertySheet::CModelessPropertySheet(QWidget* parent, QWidget* page) : QTabWidget(parent) {
    setWindowTitle(QString::fromStdString(GetString(57344)));
    if (page) addTab(page, page->windowTitle());
}

CPropSheetFrame::CPropSheetFrame(QWidget* page, QWidget* parent) : QWidget(parent, Qt::Tool), m_page(page) {}

bool CPropSheetFrame::Create() {
    // A repeated call keeps the existing sheet and still succeeds.
    if (m_sheet) return true;
    if (!m_page) return false;
    // addTab reparents the page, so from here on it is destroyed with the sheet.
    m_sheet = new CModelessPropertySheet(this, m_page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sheet);
    setWindowTitle(m_sheet->windowTitle());
    resize(m_sheet->sizeHint());
    return true;
}

void CPropSheetFrame::closeEvent(QCloseEvent* event) {
    hide();
    // Ignoring the event stops Qt from closing the window after the hide.
    event->ignore();
}

void CPropSheetFrame::focusInEvent(QFocusEvent*) {
    if (m_sheet) m_sheet->setFocus();
}
