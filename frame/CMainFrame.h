// The main window of the program: the MDI area where the views of the site
// open, and the status bar with its progress pane (0) and message pane (1).
//
// Its title is the program's title followed by the open site's name. Closing
// it runs the close handler the application gives, which decides.
#pragma once

#include <QMainWindow>

#include <functional>
#include <string>

class QLabel;
class QMdiArea;

class CMainFrame : public QMainWindow {
public:
    static constexpr int kResourceId = 128;

    CMainFrame();

    // Builds the window from its document string; false when it has none.
    bool LoadFrame();
    QMdiArea* MdiArea() const { return m_pMdi; }
    void SetPaneText(int pane, const std::string& text);
    std::string PaneText(int pane) const;
    // The title for the open site, or the program's title alone.
    void UpdateFrameTitle(const std::string& siteTitle);
    // Recorded Escape key releases of the window itself, taken one by one by
    // the progress display.
    bool TakeEscapeRelease();

    std::function<bool()> m_onClose;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QMdiArea* m_pMdi = nullptr;
    QLabel* m_pPanes[2] = {};
    std::string m_strTitle;
    int m_nEscapes = 0;
};
