// A property page shown without a modal loop, in a small floating frame:
// the drawing view's properties.
//
// Closing the frame only hides it, so showing it again shows the same page.
#pragma once

#include <QTabWidget>
#include <QWidget>

// The sheet inside the frame, titled with the application's name (text
// 57344); it goes with the frame's window.
class CModelessPropertySheet : public QTabWidget {
public:
    CModelessPropertySheet(QWidget* parent, QWidget* page);
};

class CPropSheetFrame : public QWidget {
public:
    // The page is shown, not owned, until the frame is created.
    explicit CPropSheetFrame(QWidget* page, QWidget* parent = nullptr);

    // Makes the sheet and sizes the frame around it; false without a page.
    bool Create();
    CModelessPropertySheet* Sheet() const { return m_sheet; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    CModelessPropertySheet* m_sheet = nullptr;
    QWidget* m_page;
};
