// The multi-line edit control. Its text keeps each line break as "\r\n",
// as the document's strings and files write them; the control shows the
// lines one under the other, wrapped at the control's width, without
// scroll bars (the caret keeps itself in view). Like the single-line edit,
// it tells its parent when its text changes (kNotifyChange).
#pragma once

#include <QPlainTextEdit>

namespace platform {

class MultiLineEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MultiLineEdit(QWidget* parent = nullptr);

    // The text with "\r\n" between its lines.
    QString Text() const;
    // Takes lines ended by "\r\n", "\n" or "\r"; the text counts as unmodified.
    void SetText(const QString& text);

    bool IsModified() const;
    void SetModified(bool modified);

    // Whether the caret stands on the first or the last line as shown (a
    // wrapped line counts as several).
    bool IsOnFirstLine() const;
    bool IsOnLastLine() const;
};

} // namespace platform
