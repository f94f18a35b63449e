/*
 * Wraps Qt's plain text editor so that callers see "\r\n" line breaks while the document holds
 * "\n". Text and SetText convert at that border, the modified flag is the document's own, and each
 * text change is sent to the parent as a command.
 */
#include "platform/gui/MultiLineEdit.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"

#include <QTextCursor>
#include <QTextDocument>

namespace platform {

MultiLineEdit::MultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    setAcceptDrops(false);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        SendCommand(parentWidget(), MakeCommand(static_cast<std::uint32_t>(ControlId(this)), kNotifyChange),
                    this);
    });
}

QString MultiLineEdit::Text() const {
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void MultiLineEdit::SetText(const QString& text) {
    QString lines = text;
    // The pair must go first: replacing '\r' alone beforehand would turn "a\r\nb" into "a\n\nb",
    // with an empty line added.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Setting the text raises textChanged, so the parent is notified of this change too.
    setPlainText(lines);
    SetModified(false);
}

bool MultiLineEdit::IsModified() const {
    return document()->isModified();
}

void MultiLineEdit::SetModified(bool modified) {
    document()->setModified(modified);
}

bool MultiLineEdit::IsOnFirstLine() const {
    // The cursor lays out the lines it crosses, so this also holds before
    // the control was first painted.
    QTextCursor probe = textCursor();
    // textCursor() returns a copy, so the attempted move leaves the visible caret in place; it
    // fails just when no line lies above.
    return !probe.movePosition(QTextCursor::Up);
}

bool MultiLineEdit::IsOnLastLine() const {
    QTextCursor probe = textCursor();
    return !probe.movePosition(QTextCursor::Down);
}

} // namespace platform
