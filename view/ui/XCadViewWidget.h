// The window of a drawing view: it shows what the view paints, hands it the
// mouse, the wheel, the keys and the focus, and shows its command line in a
// yellow box in the top-left corner. Over the drawing float the view's five
// picture buttons (zoom pad, zoom out, link, code and measure, zoom in),
// whose clicks are the view's commands of the same ids.
#pragma once

#include "platform/gui/Commands.h"
#include "platform/gui/FrameView.h"
#include "settings/XCommandRegistry.h"
#include "view/XCadView.h"

#include <QWidget>

#include <map>
#include <memory>

class CCadView;
class QLabel;
class VexaButton;

class XCadViewWidget : public QWidget,
                       public platform::FrameView,
                       public XViewWindow,
                       public platform::CommandTarget,
                       public XCommandScopes {
public:
    // Takes the view; its OnInitialUpdate-like set-up is run by the caller.
    explicit XCadViewWidget(std::unique_ptr<CCadView> view, QWidget* parent = nullptr);
    ~XCadViewWidget() override;

    CCadView* View() const { return m_pView.get(); }
    // The floating button of that id (824, 820, 912, 975, 818), or null.
    VexaButton* FloatingButton(int id) const;
    // The buttons' side in pixels (the setting of the zoom buttons' size).
    int ButtonUnit() const;

    // CommandTarget: the floating buttons' clicks, and the frame's commands
    // the view answers (false for the others).
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    QLabel* CommandBox() const { return m_pCommand; }
    int PaintCount() const { return m_nPaints; }

    // FrameView
    std::string ViewClassName() const override;
    // XCommandScopes: the view's.
    std::vector<std::string> CommandScopes() const override;
    bool IsCommandEnabled(std::uint32_t id) const override;
    int CommandCheck(std::uint32_t id) const override;
    int ViewKind() const override { return 523; }
    // The view's mode (4 orientation, 5 field work), which picks the
    // ribbon's categories and keeps the field work's layout.
    int ViewMode() const override;

    // XViewWindow
    XDeviceRect ClientRect() const override { return {0, 0, width(), height()}; }
    void InvalidateRect(const XDeviceRect* rect, bool erase) override;
    void UpdateWindow() override {}
    void PostPaint() override { update(); }
    bool AskYesNo(const std::string& text) override;
    void SetPaneText(std::uint32_t pane, const std::string& text) override;
    void MoveCursor(XDevicePoint p) override;
    bool TrackPick(const std::function<void(XDevicePoint)>& onMove, XDevicePoint& release) override;
    // The pick loop of TrackPick runs.
    bool IsTracking() const { return m_pPickLoop != nullptr; }
    bool GetCursorPos(XDevicePoint& p) const override;
    void HoldMouse(bool hold) override;

protected:
    // The clicks, keys and commands the view hands its tools: what entities
    // they add becomes one step of the document's undo records, unless the
    // tool recorded its edit itself.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowCommand(const std::string& text);
    void PlaceFloatingButtons();
    void RefreshFloatingButtons();

    std::unique_ptr<CCadView> m_pView;
    QLabel* m_pCommand = nullptr;
    std::map<int, VexaButton*> m_buttons;
    int m_nPaints = 0;
    class QEventLoop* m_pPickLoop = nullptr;
    bool m_bHolding = false;
};

// The virtual-key code of a Qt key (Delete 46, F8 119, letters and digits as
// themselves); 0 for keys the views do not know.
unsigned VirtualKeyOf(int qtKey);
