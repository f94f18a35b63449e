// The preview of a report: a child window with a navigation bar over a page
// view that composes one page at a time, on demand, from the report's spool.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QLineEdit;
class QScrollBar;
class XReport;
class XChildReportWnd;

class XReportWnd : public QWidget {
public:
    XReportWnd(std::unique_ptr<XReport> report, XChildReportWnd* frame);
    ~XReportWnd() override;

    XReport* Report() { return m_report.get(); }
    bool IsOpen() const { return m_open; }
    void ToggleRealPages();
    void FirstPage();
    void PreviousPage();
    void NextPage();
    void LastPage();
    void GoToPage(int page);
    // Hands the report to the print queue.
    void Print();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int ClientHeight() const; // thousandths of an inch
    void LayoutBars();

    std::unique_ptr<XReport> m_report;
    XChildReportWnd* m_frame;
    QScrollBar* m_vbar;
    QScrollBar* m_hbar;
    bool m_open = false;
    int m_pageStep = 1;
};

class XChildReportWnd : public QWidget {
public:
    XChildReportWnd(std::unique_ptr<XReport> report, const std::string& title, QWidget* parent = nullptr);
    ~XChildReportWnd() override;

    XReportWnd* View() { return m_view; }
    void ShowPageNumber(int page);
    void OnBarCommand(int id);
    QLineEdit* PageField() { return m_pageField; }

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_bar = nullptr;
    QLineEdit* m_pageField = nullptr;
    XReportWnd* m_view = nullptr;
};

// Where previews open (the main window's MDI area); without a host a
// preview is a window of its own.
using XPreviewHost = std::function<void(XChildReportWnd* window)>;
void InstallReportPreview(XPreviewHost host);
XChildReportWnd* OpenReportPreview(std::unique_ptr<XReport> report, const std::string& title);
