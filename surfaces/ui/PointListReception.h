// The points a generation dialog receives from the CAD program running
// beside it: while the dialog is open, a timer asks the link for the points
// identified there since the last tick and the dialog appends them to its
// point-list text.
#pragma once

#include "surfaces/editing/CAutocadLink.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class XDocFieldBook;
class QWidget;

class CPointListReception {
public:
    static constexpr int kTimerId = 888;
    static constexpr int kPeriodMs = 1500;
    enum class Format { kXY, kXYZ };

    // limit: the size of the dialog's text buffer, terminating zero
    // included (0 for a text of any length).
    explicit CPointListReception(Format format, std::size_t limit = 0, XAutocadPeer* peer = nullptr);
    ~CPointListReception();
    CPointListReception(const CPointListReception&) = delete;
    CPointListReception& operator=(const CPointListReception&) = delete;

    // On the dialog's start: the timer runs only when the program's
    // windows are found; onTick is the dialog's reception step.
    void Start(QWidget* dialog, std::function<void()> onTick);
    // On OK or Cancel.
    void Stop();
    // The timer's work: the dialog's reception step.
    void Tick() {
        if (m_onTick) m_onTick();
    }
    // 0 when no timer was started.
    int TimerId() const { return m_nTimerId; }
    QTimer* Timer() const { return m_pTimer; }

    // The points printed since the last call.
    std::vector<XCoord> Receive();
    // Each point formatted and appended in order; in a bounded buffer a
    // point that would not fit is dropped.
    void Append(std::string& text, const std::vector<XCoord>& points) const;

    // The dialogs' check on OK: the text parses into a scratch list, emptied
    // whatever the outcome (the command parses it again once the dialog is
    // closed). False after the parser's message.
    static bool CheckPointText(const XDocFieldBook& doc, const std::string& text);

private:
    Format m_format;
    std::size_t m_nLimit;
    CAutocadLink m_link;
    std::function<void()> m_onTick;
    // Owned by the dialog, which may go first.
    QPointer<QTimer> m_pTimer;
    int m_nTimerId = 0;
};
