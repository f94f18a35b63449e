// The main window of the program: the MDI area where the views of the site
// open, and the program's status bar: the message pane (0), where progress
// and status texts show, and the cursor's X and Y read-outs at the right.
//
// Its title is the program's title followed by the open site's name. Closing
// it runs the close handler the application gives, which decides.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <string>

class QMdiArea;
class XStatusBar;

class CMainFrame : public QMainWindow {
public:
    static constexpr int kResourceId = 128;
    static constexpr std::uint32_t kMessagePane = 0;
    static constexpr std::uint32_t kPaneX = 1050;
    static constexpr std::uint32_t kPaneY = 1051;

    CMainFrame();

    // Builds the window from its document string; false when it has none.
    bool LoadFrame();
    QMdiArea* MdiArea() const { return m_pMdi; }
    XStatusBar* StatusBar() const { return m_pStatusBar; }
    void SetPaneText(std::uint32_t pane, const std::string& text);
    // Empty for a pane without text or a pane that does not exist.
    std::string PaneText(std::uint32_t pane) const;
    // The views as tabs, or as windows inside the area.
    void ApplyMDITabs(bool tabbed);
    // The title for the open site, or the program's title alone.
    void UpdateFrameTitle(const std::string& siteTitle);
    // Recorded Escape key releases of the window itself, taken one by one by
    // the progress display.
    bool TakeEscapeRelease();

    std::function<bool()> m_onClose;
    // The File menu's commands, given by the application; Quit closes the
    // window. The actions are named ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE
    // and ID_APP_EXIT.
    std::function<void()> m_onFileNew;
    std::function<void()> m_onFileOpen;
    std::function<void()> m_onFileSave;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QMdiArea* m_pMdi = nullptr;
    XStatusBar* m_pStatusBar = nullptr;
    std::string m_strTitle;
    int m_nEscapes = 0;
};
