// The main window's status bar, painted entirely by itself: a list of panes
// that come and go at any time, each showing a text or a segmented progress
// bar.
//
// There is one status bar in the process (Instance), registered by Create.
// A pane's x is its left edge from the bar's left when 0 or more, or counted
// from the bar's right edge when negative; right-hand panes are placed
// leftwards in the order they are added. Text and percent changes that
// change nothing repaint nothing, and a change repaints only its pane, so
// progress loops may call them at every step. Ids 1000 to 1099 are handed
// out to temporary panes; pane 0 is the message pane.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct XStatusPane {
    std::uint32_t id = 0;
    std::int32_t x = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::optional<QString> text;
    std::int32_t percent = -1; // -1: no progress shown
    std::uint32_t style = 0;
};

class XStatusBar : public QWidget {
public:
    static constexpr std::uint32_t kStyleRight = 1;   // text right-aligned
    static constexpr std::uint32_t kStyleNoFrame = 4; // no sunken frame
    static constexpr std::uint32_t kStyleStretch = 8; // to 16 borders short of the right edge
    static constexpr std::uint32_t kFirstFreeId = 1000;
    static constexpr std::uint32_t kLastFreeId = 1099;

    XStatusBar();
    ~XStatusBar() override;

    // The process's status bar, null when none was created.
    static XStatusBar* Instance();

    // Becomes the process's status bar at the bottom of the parent, with the
    // message pane as its first pane.
    bool Create(QWidget* parent);

    void AddPane(std::uint32_t id, int width, std::uint32_t style);
    void RemovePane(std::uint32_t id);
    void SetPaneText(std::uint32_t id, const std::optional<QString>& text);
    void SetPanePercent(std::uint32_t id, int percent);
    std::uint32_t GetFreePaneId() const;
    int GetTextWidth(const QString& text) const;

    // Along the bottom of the parent's client area, full width.
    void Reposition();
    int BarHeight() const { return m_barHeight; }
    int Border() const { return m_border; }
    // Sets a pane's text from anywhere through the event loop (the message
    // other windows send rather than calling the bar directly).
    static void PostPaneText(std::uint32_t id, const QString& text);

    const XStatusPane* FindPane(std::uint32_t id) const;
    // The pane's rectangle as it is painted; empty when it is not drawn.
    QRect PaneRect(std::uint32_t id) const;
    // The prompt shown in the message pane over its own text, empty for none.
    const QString& Prompt() const { return m_strPrompt; }
    // Pane drawings since creation (tests and performance checks).
    int PaneDrawCount() const { return m_paneDraws; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The menu and tool-tip prompts that reach the frame show in the message pane.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int IndexOf(std::uint32_t id) const;
    QRect RectAt(int index) const;
    void DrawPane(QPainter& p, const XStatusPane& pane, const QRect& r, bool first);
    void RepaintPane(int index);

    int m_border = 1;
    int m_barHeight = 0;
    QFont m_font;
    std::vector<std::unique_ptr<XStatusPane>> m_panes;
    QString m_strPrompt;
    int m_paneDraws = 0;
};
