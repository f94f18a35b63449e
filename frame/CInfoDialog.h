// The information popup: a borderless window at the top of the screen that
// shows one short message in large type for a few seconds (the result of a
// measurement, a connection state, a worker thread's status text). A click,
// its close button or Escape (whichever window has the keys) closes it at
// once; a new message replaces the text and starts the time again. The last
// text stays for "Dernière information".
#pragma once

#include "ui/GDialog.h"

#include <QTimer>

class QAbstractButton;

class CInfoDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 873;
    static constexpr int kTextId = 4422;
    static constexpr int kPictureId = 907;
    static constexpr int kInformationPicture = 960;
    static constexpr int kTimerId = 111;
    // The longest text shown; a longer one is cut there.
    static constexpr std::size_t kMaxText = 4095;

    explicit CInfoDialog(QWidget* frame);

    // Replaces the text, then shows the popup.
    void ShowMessage(const std::string& text);
    // Shows the popup with its current text for the display time (seconds;
    // 0 or less keeps it until it is clicked), centred at the top of the frame.
    void Popup();
    void SetDisplayTime(int seconds) { m_nSeconds = seconds; }
    QString Text() const;
    bool IsTimerRunning() const { return m_timer.isActive(); }
    int TimerInterval() const { return m_timer.interval(); }
    // The button in its top right corner that closes it.
    QAbstractButton* CloseButton() const { return m_pClose; }
    void Hide();

protected:
    bool OnInitDialog() override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The popup never takes the focus: Escape is caught on its way to any
    // window while it shows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceCloseButton();

    QAbstractButton* m_pClose = nullptr;

    QWidget* m_pFrame;
    QTimer m_timer;
    int m_nSeconds = 6;
};
