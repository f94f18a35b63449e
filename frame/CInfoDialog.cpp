/*
 * Shows one message in a small window that closes itself after a delay. ShowMessage sets the text
 * and calls Popup, which restarts the timer, places the window and shows it; the timer, a click,
 * the close button and Escape all end in Hide. While the window is visible it filters the events
 * of the whole application, because it never has the focus to receive Escape itself.
 */
#include "frame/CInfoDialog.h"

#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "ui/controls/VexaBitmap.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

CInfoDialog::CInfoDialog(QWidget* frame) : GDialog(kTemplateId, frame), m_pFrame(frame) {
    // A tool window of the frame: it never takes the focus from the view.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Single shot: one delay closes the window once, and Popup starts the next one.
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Hide(); });
}

bool CInfoDialog::OnInitDialog() {
    if (!GDialog::OnInitDialog()) return false;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(28);
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif, QFont::PreferQuality);
    if (QWidget* text = GetDlgItem(kTextId)) text->setFont(font);
    // The information picture of the message boxes: the template names none.
    if (auto* picture = dynamic_cast<VexaBitmap*>(GetDlgItem(kPictureId)))
        picture->SetPicture(kInformationPicture);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("\u00D7"));
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAutoRaise(true);
    // Without this a click on the button could take the keyboard focus.
    close->setFocusPolicy(Qt::NoFocus);
    QObject::connect(close, &QToolButton::clicked, this, [this] { Hide(); });
    m_pClose = close;
    PlaceCloseButton();
    return true;
}

void CInfoDialog::PlaceCloseButton() {
    // A resize can arrive before OnInitDialog has made the button.
    if (!m_pClose) return;
    const QSize s = m_pClose->sizeHint();
    m_pClose->setGeometry(width() - s.width() - 2, 2, s.width(), s.height());
    m_pClose->raise();
}

void CInfoDialog::resizeEvent(QResizeEvent* event) {
    GDialog::resizeEvent(event);
    PlaceCloseButton();
}

void CInfoDialog::showEvent(QShowEvent* event) {
    GDialog::showEvent(event);
    // Installed only while the window shows, so that Escape is left alone the rest of the time;
    // hideEvent takes it off again.
    qApp->installEventFilter(this);
}

void CInfoDialog::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    GDialog::hideEvent(event);
}

bool CInfoDialog::eventFilter(QObject* watched, QEvent* event) {
    // Escape closes the popup first; the next one goes where it went before.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        isVisible()) {
        Hide();
        // Returning true stops the key here, so the widget it was meant for does not act on it as
        // well.
        return true;
    }
    return GDialog::eventFilter(watched, event);
}

QString CInfoDialog::Text() const {
    QWidget* text = GetDlgItem(kTextId);
    return text ? platform::ControlText(text) : QString();
}

void CInfoDialog::ShowMessage(const std::string& text) {
    std::string shown = text;
    if (shown.size() > kMaxText) {
        // Cut at a character boundary of the UTF-8 text.
        std::size_t cut = kMaxText;
        // Bytes of the form 10xxxxxx continue a character. If a two-byte letter fills bytes 4094
        // and 4095, byte 4095 is such a one, the cut moves back to 4094 and the whole letter is
        // dropped instead of half of it.
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
            --cut;
        shown.resize(cut);
    }
    if (QWidget* control = GetDlgItem(kTextId))
        platform::SetControlText(control, QString::fromStdString(shown));
    Popup();
}

void CInfoDialog::Popup() {
    // Stopped even when no new delay follows: with 0 seconds, a timer left from an earlier message
    // would otherwise close this one. The default of 6 seconds gives 6000 ms.
    m_timer.stop();
    if (m_nSeconds > 0) m_timer.start(m_nSeconds * 1000);
    const int frameWidth = m_pFrame ? m_pFrame->width() : 0;
    // A frame 1025 wide and a popup 401 wide give x = 512 - 200 = 312.
    const QSize own = size();
    // Halves with the remainder dropped, at the top of the screen.
    move(frameWidth / 2 - own.width() / 2, 0);
    show();
    raise();
}

void CInfoDialog::Hide() {
    // A window closed by hand must not leave its timer running.
    m_timer.stop();
    hide();
}

void CInfoDialog::mousePressEvent(QMouseEvent* event) {
    Hide();
    event->accept();
}
