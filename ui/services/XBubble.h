// The yellow bubble that follows a hot rectangle: it shows its text after a
// short delay below the rectangle and hides once the pointer has left it.
// The main frame holds one.
//
// Two timers drive it: tracking (234, every 200 ms) watches the pointer;
// showing (235) waits 500 ms, or 1 ms when the bubble is already shown.
// Both run on a clock that tests replace, stepping the timers themselves.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class XBubble : public QWidget {
public:
    static constexpr int kTrackTimer = 234, kShowTimer = 235;
    static constexpr int kTrackPeriod = 200, kShowDelay = 500, kShowAgainDelay = 1;

    // Starts and stops the two timers; the default one runs Qt timers that
    // call OnTimer.
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual void Start(int id, int milliseconds) = 0;
        virtual void Stop(int id) = 0;
    };

    // parent: the window whose client area bounds the bubble.
    explicit XBubble(QWidget* parent = nullptr);
    ~XBubble() override;

    // The hot rectangle and the pointer are in screen coordinates; the
    // rectangle's right and bottom edges lie outside it.
    virtual void Show(const QRect& hot, const QString& text);
    virtual void Hide();
    void OnTimer(int id);

    void SetClock(std::unique_ptr<Clock> clock);
    void SetPointer(std::function<QPoint()> pointer) { m_pointer = std::move(pointer); }

    const QString& Text() const { return m_text; }
    const QRect& HotRect() const { return m_hot; }
    bool IsShown() const { return m_bShown; }
    // Where the bubble goes, in screen coordinates.
    const QRect& BubbleRect() const { return m_rect; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    QRect m_hot;
    QRect m_rect;
    bool m_bShown = false;
    std::unique_ptr<Clock> m_clock;
    std::function<QPoint()> m_pointer;
};
