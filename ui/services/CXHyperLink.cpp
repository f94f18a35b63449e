/*
 * Turns a label into a clickable link that tracks hovering, opens its address and can report the
 * click to its parent. Colours and address may be set at any time, but fonts, geometry and palette
 * are touched only after PreSubclassWindow has marked the link attached. Hovering begins in
 * mouseMoveEvent and ends in EndHover, reached from leaveEvent or from a timer that checks the
 * pointer. ApplyLook derives the palette from the current state, so the setters that change a
 * colour or the visited state finish by calling it.
 */
#include "ui/services/CXHyperLink.h"

#include "ui/services/XWindowMessage.h"

#include "settings/AssociatedPrograms.h"

#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "platform/registry/Registry.h"
#include "platform/system/Associations.h"
#include "platform/system/Processes.h"
#include "platform/system/WindowPost.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPalette>

#include <chrono>

namespace {

// The opener either ends at once with its verdict or runs the handler
// itself and stays (a desktop without its own opener): past this it is
// taken as having opened the address.
constexpr std::chrono::milliseconds kOpenerVerdict{2000};

// Registered while the program starts, as every window of it expects.
[[maybe_unused]] const std::uint32_t g_clickedMessage = CXHyperLink::ClickedMessage();

} // namespace

CXHyperLink::CXHyperLink(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // Without tracking, Qt reports moves only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    m_timer.setInterval(100);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CXHyperLink::~CXHyperLink() = default;

std::uint32_t CXHyperLink::ClickedMessage() {
    static const std::uint32_t number = platform::RegisterWindowMessage("WM_XHYPERLINK_CLICKED");
    return number;
}

int CXHyperLink::GotoURL(const QString& url, int /*showState*/, bool /*newWindow*/) {
    if (url.isEmpty()) return kOpened;
    const std::string address = url.toStdString();
    // Every program below would take it for an option.
    if (address.front() == '-') return kNotStarted;
    const int status = platform::RunProgramWithin("xdg-open", {address}, kOpenerVerdict);
    // An opener still running after the time limit counts as success; only a failing status leads
    // on to the default web handler.
    if (status == 0 || status == platform::kStillRunning) return kOpened;
    const auto browser = platform::DefaultDesktopEntry("x-scheme-handler/http");
    if (!browser) return kNoAssociation;
    auto words = platform::ExpandExecLine(*browser, {address}, true);
    if (!words) return kNoAssociation;
    // The first expanded word names the program; it is looked up on the path and then removed,
    // leaving the arguments for StartProgram.
    const std::string program = platform::FindProgramOnPath(words->front());
    words->erase(words->begin());
    return !program.empty() && platform::StartProgram(program, *words) > 0 ? kOpened : kNotStarted;
}

long CXHyperLink::GetRegKey(int root, const std::string& path, std::string& value) {
    const auto stored = platform::Registry::User().Query(root, path, "");
    if (!stored || stored->type != platform::RegistryType::String) return 2;
    std::size_t n = std::min<std::size_t>(stored->data.size(), 259);
    // Steps back while the first byte cut off is a UTF-8 continuation byte, so no character is
    // split. If a two-byte character occupies bytes 258 and 259 of a longer value, n goes from 259
    // to 258 and the whole character is left out.
    while (n > 0 && n < stored->data.size() && (static_cast<unsigned char>(stored->data[n]) & 0xC0) == 0x80)
        --n;
    value = stored->data.substr(0, n);
    return 0;
}

bool CXHyperLink::Attach(QWidget* control) {
    if (!control) return false;
    // Comes first because stackUnder needs both widgets to share a parent. Reparenting also hides
    // the link, hence the setVisible below.
    setParent(control->parentWidget());
    setGeometry(control->geometry());
    setFont(control->font());
    setText(platform::ControlText(control));
    if (auto* label = qobject_cast<QLabel*>(control)) setAlignment(label->alignment());
    platform::SetControlIdentity(this, platform::ControlId(control), platform::ControlClass(control),
                                 platform::ControlStyle(control));
    stackUnder(control);
    setVisible(!control->isHidden());
    // Everything needed from the control has been copied by now; the pointer is invalid for the
    // caller afterwards.
    delete control;
    PreSubclassWindow();
    return true;
}

void CXHyperLink::PreSubclassWindow() {
    setWordWrap(false);
    // Address and text stand in for each other: a link with only one of them uses it for both.
    if (m_strURL.isEmpty()) m_strURL = text();
    if (text().isEmpty()) setText(m_strURL);
    m_StdFont = font();
    m_UnderlineFont = font();
    m_UnderlineFont.setUnderline(true);
    // PositionWindow and ApplyLook return at once while this is false, so it is set before they
    // are called, and after the fonts that PositionWindow measures with.
    m_bAttached = true;
    PositionWindow();
    if (!m_hLinkCursor) SetLinkCursor(nullptr);
    if (m_nUnderline != kUnderlineHover) setFont(m_StdFont);
    m_nUnderline = kUnderlineHover;
    if (m_bShowTooltip) setToolTip(m_strURL);
    ApplyLook();
}

void CXHyperLink::SetURL(const QString& url) {
    m_strURL = url;
    // Before attachment the address is only stored; PreSubclassWindow does the sizing and the
    // tooltip.
    if (!m_bAttached) return;
    PositionWindow();
    if (m_bShowTooltip) setToolTip(url);
}

void CXHyperLink::SetLinkText(const QString& text) {
    setText(text);
    PositionWindow();
}

void CXHyperLink::SetColours(const QColor& link, const QColor& visited, const QColor& hover) {
    m_crLinkColour = link;
    m_crVisitedColour = visited;
    m_crHoverColour = hover.isValid() ? hover : palette().color(QPalette::Highlight);
    ApplyLook();
}

void CXHyperLink::SetBackgroundColour(const QColor& colour) {
    m_crBackground = colour;
    ApplyLook();
}

void CXHyperLink::SetVisited(bool visited) {
    m_bVisited = visited;
    ApplyLook();
}

void CXHyperLink::SetUnderline(int mode) {
    m_nUnderline = mode;
    if (!m_bAttached) return;
    const bool underlined = mode == kUnderlineAlways || (mode == kUnderlineHover && m_bOverControl);
    setFont(underlined ? m_UnderlineFont : m_StdFont);
    ApplyLook();
}

void CXHyperLink::SetAutoSize(bool autoSize) {
    m_bAdjustToFit = autoSize;
    PositionWindow();
}

void CXHyperLink::SetLinkCursor(const QCursor* cursor) {
    m_hLinkCursor = cursor ? *cursor : QCursor(Qt::PointingHandCursor);
    setCursor(*m_hLinkCursor);
}

QColor CXHyperLink::TextColour() const {
    // Hovering takes precedence over the visited state.
    if (m_bOverControl) return m_crHoverColour;
    return m_bVisited ? m_crVisitedColour : m_crLinkColour;
}

void CXHyperLink::ApplyLook() {
    if (!m_bAttached) return;
    QPalette look = palette();
    look.setColor(QPalette::WindowText, TextColour());
    look.setColor(QPalette::Window, m_crBackground.isValid()
                                        ? m_crBackground
                                        : QApplication::palette().color(QPalette::Button));
    setPalette(look);
    // Lets the palette's Window colour be painted; a label otherwise leaves its background to the
    // parent.
    setAutoFillBackground(true);
    update();
}

// The text's size in the underline font plus the border; the side that the
// alignment holds stays in place.
void CXHyperLink::PositionWindow() {
    if (!m_bAdjustToFit || !m_bAttached) return;
    // Measuring with the underline font in either state keeps the size the same when hovering
    // starts or ends.
    const QSize textSize = QFontMetrics(m_UnderlineFont).size(Qt::TextSingleLine, text());
    const QSize border = size() - contentsRect().size();
    const QSize wanted = textSize + border;
    const QRect old = geometry();
    const Qt::Alignment align = alignment();
    int x = old.left();
    if (align & Qt::AlignHCenter)
        x = old.left() + (old.width() - wanted.width()) / 2;
    else if (align & Qt::AlignRight)
        x = old.right() + 1 - wanted.width();
    const int y = (align & Qt::AlignVCenter) ? old.top() + (old.height() - wanted.height()) / 2 : old.top();
    setGeometry(QRect(QPoint(x, y), wanted));
}

void CXHyperLink::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bOverControl) {
        m_bOverControl = true;
        if (m_nUnderline == kUnderlineHover) setFont(m_UnderlineFont);
        ApplyLook();
        m_timer.start();
    }
    QLabel::mouseMoveEvent(event);
}

void CXHyperLink::enterEvent(QEvent* event) {
    // Entering is passed on as a move at the pointer's position, so hovering starts even if no
    // move event follows.
    QMouseEvent move(QEvent::MouseMove, mapFromGlobal(QCursor::pos()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    mouseMoveEvent(&move);
    QLabel::enterEvent(event);
}

void CXHyperLink::leaveEvent(QEvent* event) {
    // The pointer has gone: the next tick would find it so.
    if (m_bOverControl) EndHover();
    QLabel::leaveEvent(event);
}

void CXHyperLink::OnTimer() {
    // Runs every 100 ms while hovering and ends it when the pointer is outside, even if no leave
    // event arrived.
    if (!rect().contains(mapFromGlobal(QCursor::pos()))) EndHover();
}

void CXHyperLink::EndHover() {
    m_bOverControl = false;
    m_timer.stop();
    if (m_nUnderline != kUnderlineAlways) setFont(m_StdFont);
    ApplyLook();
}

void CXHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Dragging off the link before letting go therefore cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos())) OnClicked();
}

void CXHyperLink::OnClicked() {
    // Cleared first so that SetVisited paints the visited colour, not the hover colour.
    m_bOverControl = false;
    // With opening disabled, the click still marks the link visited. Otherwise kOpened, 33, passes
    // the test, while 31 and 2 lead to the beep.
    if (!m_bOpenLink || GotoURL(m_strURL, kSwShow, m_bNewWindow) > 32)
        SetVisited(true);
    else
        platform::Beep();
    // The parent is told of the click whether or not the address could be opened.
    if (m_bNotifyParent)
        SendWindowMessage(parentWidget(), ClickedMessage(),
                          static_cast<std::uintptr_t>(platform::ControlId(this)), 0);
}
