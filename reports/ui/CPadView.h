// The text pad: the results window of a site, showing the site's log file.
// Computation reports land at the end of the first open pad of the
// document (else in the log file); the user reads, edits, copies, searches
// and prints the text, chooses its fonts, word wrap and tab stops, sets a
// printed header and footer, and sends a raw command to the instrument.
//
// The text is written back to the log (through a temporary file renamed
// over it) 200 ms after each change and when the pad closes, so an open
// pad loses no report to a crash; a failed write is shown.
#pragma once

#include "document/XDocumentView.h"
#include "platform/gui/Commands.h"
#include "platform/gui/FrameView.h"
#include "reports/CPadSettings.h"
#include "settings/XCommandRegistry.h"

#include <QPlainTextEdit>

#include <ctime>
#include <functional>
#include <string>

class CKestDoc;
class QPrinter;
class QTimer;

class CPadView : public QPlainTextEdit,
                 public platform::FrameView,
                 public platform::CommandTarget,
                 public XCommandScopes,
                 public XDocumentView {
public:
    static constexpr int kViewKind = 541;
    static constexpr int kSaveDelayMs = 200;

    explicit CPadView(CKestDoc* doc, QWidget* parent = nullptr);
    ~CPadView() override;

    // Program-wide settings: read once at start-up, written at exit.
    static void LoadSettings();
    static void SaveSettings();

    std::string ViewClassName() const override { return "CPadView"; }
    int ViewKind() const override { return kViewKind; }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    // XCommandScopes
    std::vector<std::string> CommandScopes() const override { return {"CPadView"}; }
    bool IsCommandEnabled(std::uint32_t id) const override { return IsCommandEnabled(static_cast<int>(id)); }

    CKestDoc* GetDocument() const { return m_pDoc; }
    // Appends a report at the end of the text.
    void AppendReport(const std::string& text);
    // Writes the text to the document's log; false (shown) when it failed.
    bool SaveText();
    // The document's hints: 33 saves the text before the log is printed.
    void OnUpdate(int hint);
    // XDocumentView: the pad hears the document's hints as its views do.
    void OnUpdate(const void* sender, int hint, const void* object) override;

    void SetWordWrap(bool on);
    bool IsWordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
    // In edit-control units (4 per character).
    void SetTabStops(int units);
    CPadPageSetup& PageSetup() { return m_pageSetup; }
    // Prints the text with the header and footer on every page.
    void Print(QPrinter& printer);
    // The file name printed in headers: the path, else the title.
    std::string PrintedFileName() const;

    // The command last sent and the periodic send.
    const std::string& LastCommand() const { return m_strCommand; }
    bool IsPeriodicSend() const { return m_nPeriodicTimer != 0; }
    // What OK of the command dialog does with its choices.
    void SendCommandChoice(const std::string& command, bool crlf, bool periodic, bool binary);

    // Tests answer the pad's dialogs and messages themselves.
    static void SetMessageSink(std::function<void(const std::string&)> sink);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ApplyFonts();
    void OnTextChanged();
    void SendOnce();
    void StopPeriodicSend();
    void TellUser(const std::string& text);
    std::time_t TimeFor(int choice) const;

    CKestDoc* m_pDoc;
    QTimer* m_pSaveTimer = nullptr;
    int m_nPeriodicTimer = 0;
    std::string m_strCommand; // the text as typed
    std::string m_strBytes;   // what is sent: the text, or its bytes in binary mode
    bool m_bBinary = false;
    bool m_bAppending = false;
    bool m_bOwnsPadOutput = false;
    std::string m_strLastError;
    CPadPageSetup m_pageSetup;
};
