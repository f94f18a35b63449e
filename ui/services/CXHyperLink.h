// A static text that looks and behaves like a link of a web page: coloured,
// underlined while the pointer is over it (or always, or never), a pointing
// hand and a tooltip with its address; a click opens the address in the
// user's browser and may report itself to the parent window.
//
// A link is set up (address, colours, underline mode) and then attached,
// either in place of a template's static control (Attach) or as a widget of
// its own (PreSubclassWindow). The report is the registered message
// "WM_XHYPERLINK_CLICKED" (ClickedMessage), its first parameter the
// control's id, delivered to the nearest XMessageTarget above the link.
#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>

class CXHyperLink : public QLabel {
public:
    // GotoURL's answers: above 32 is success.
    static constexpr int kOpened = 33;
    static constexpr int kNotStarted = 2;
    static constexpr int kNoAssociation = 31;

    static constexpr int kUnderlineHover = -1;
    static constexpr int kUnderlineNever = 0;
    static constexpr int kUnderlineAlways = 1;

    explicit CXHyperLink(QWidget* parent = nullptr);
    ~CXHyperLink() override;

    // The number of the click report, the same for the whole process.
    static std::uint32_t ClickedMessage();

    // Opens the address with the desktop's opener (xdg-open), the address
    // as its one argument; when that fails, with the default handler of
    // web addresses. The show state and the new-window wish have no
    // counterpart here. An empty address opens nothing and succeeds.
    static int GotoURL(const QString& url, int showState, bool newWindow = false);
    // The unnamed value of a key of the program's store (at most 260
    // characters); 0, or 2 when the key or its value is missing.
    static long GetRegKey(int root, const std::string& path, std::string& value);

    // Takes the place of a template's static control (parent, geometry,
    // identity, text, font and alignment; the control is deleted) and
    // attaches. False for no control.
    bool Attach(QWidget* control);
    // Attaches the link as it stands.
    void PreSubclassWindow();
    bool IsAttached() const { return m_bAttached; }

    void SetURL(const QString& url);
    const QString& GetURL() const { return m_strURL; }
    void SetLinkText(const QString& text);
    // An invalid hover colour takes the palette's highlight.
    void SetColours(const QColor& link, const QColor& visited, const QColor& hover = QColor());
    QColor GetLinkColour() const { return m_crLinkColour; }
    QColor GetVisitedColour() const { return m_crVisitedColour; }
    QColor GetHoverColour() const { return m_crHoverColour; }
    // An invalid colour: none, the button face shows.
    void SetBackgroundColour(const QColor& colour);
    void SetVisited(bool visited = true);
    bool GetVisited() const { return m_bVisited; }
    void SetUnderline(int mode);
    int GetUnderline() const { return m_nUnderline; }
    void SetAutoSize(bool autoSize = true);
    // Null: the pointing hand.
    void SetLinkCursor(const QCursor* cursor);
    void EnableURL(bool open) { m_bOpenLink = open; }
    void SetNotifyParent(bool notify) { m_bNotifyParent = notify; }
    void EnableTooltip(bool show) { m_bShowTooltip = show; }
    void SetNewWindow(bool newWindow) { m_bNewWindow = newWindow; }
    bool IsOver() const { return m_bOverControl; }

    // The colour the text is drawn in now.
    QColor TextColour() const;
    // What a click does, as the mouse's release over the link calls it.
    void OnClicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PositionWindow();
    void ApplyLook();
    void OnTimer();
    void EndHover();

    QColor m_crLinkColour{0, 0, 238};
    QColor m_crVisitedColour{85, 26, 139};
    QColor m_crHoverColour{255, 0, 0};
    QColor m_crBackground; // invalid: none
    bool m_bOverControl = false;
    bool m_bVisited = false;
    int m_nUnderline = kUnderlineHover;
    bool m_bAdjustToFit = true;
    QString m_strURL;
    QFont m_UnderlineFont;
    QFont m_StdFont;
    std::optional<QCursor> m_hLinkCursor;
    QTimer m_timer;
    bool m_bOpenLink = true;
    bool m_bNotifyParent = false;
    bool m_bShowTooltip = true;
    bool m_bNewWindow = false;
    bool m_bAttached = false;
};
