// The progress of one long operation in the status bar, made on the stack:
// a percentage pane, a text pane and optionally an extra pane at the right
// of the bar, removed again when the record goes out of scope.
//
// Without a status bar, or when no pane id is free, the record holds no pane
// and its operations do nothing.
#pragma once

#include <QString>

#include <cstdint>

class XStatusBar;

class XStatusBarProgress {
public:
    // text: shown at once; measureText: sizes the text pane (else text does).
    explicit XStatusBarProgress(const QString& text = {}, const QString& measureText = {},
                                bool withPercent = true, bool withExtra = false);
    ~XStatusBarProgress();
    XStatusBarProgress(const XStatusBarProgress&) = delete;
    XStatusBarProgress& operator=(const XStatusBarProgress&) = delete;

    void SetProgress(int percent, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void SetPercent(int percent);
    void SetText(const QString& text);
    void SetWaitCursor();
    void RestoreCursor();
    // One step of a paginated operation; nothing to show.
    void SetStep() {}

    std::uint32_t PercentPane() const { return m_percentPane; }
    std::uint32_t TextPane() const { return m_textPane; }
    std::uint32_t ExtraPane() const { return m_extraPane; }

private:
    bool m_cursorSet = false;
    int m_lastPercent = -1;
    bool m_extra = false;
    std::uint32_t m_percentPane = 0;
    std::uint32_t m_textPane = 0;
    std::uint32_t m_extraPane = 0;
    XStatusBar* m_statusBar = nullptr;
};
