// Every question and message of the program, in its own message box.
//
// XMessageBox formats a printf-style text (no text argument gives more than
// 512 characters, the whole text at most 1022) and shows it with the
// buttons and picture that the style word asks for (the Windows MB_ bits);
// it returns the button's id. While a batch over many objects runs
// (SetXMessageBoxBatchMode), a Cancel answer throws XMessageBoxCancel, which
// the batch catches to stop and report what it has done so far.
#pragma once

#include "ui/GDialog.h"

#include <cstdarg>
#include <functional>
#include <stdexcept>
#include <string>

inline constexpr unsigned kMbOkCancel = 0x01;
inline constexpr unsigned kMbYesNoCancel = 0x03;
inline constexpr unsigned kMbIconExclamation = 0x30;
inline constexpr unsigned kMbDefButton2 = 0x100;
// The program's own flag: the box is a banner at the top of the screen.
inline constexpr unsigned kMbTopBanner = 0x08;

// The process-wide batch flag.
bool IsXMessageBoxBatchMode();
void SetXMessageBoxBatchMode(bool on);

// Cancel answered to a message box during a batch.
class XMessageBoxCancel : public std::runtime_error {
public:
    XMessageBoxCancel() : std::runtime_error("CANCEL") {}
};

int XMessageBox(unsigned style, const char* format, ...) __attribute__((format(printf, 2, 3)));
int XMessageBoxV(unsigned style, const char* format, va_list args);
// The text of a string id as the format; "Erreur n°<id>" when it has none.
int XMessageBoxId(unsigned style, unsigned stringId, ...);
// The system's text of an error code (errno) after a context.
int XMessageBoxSystemError(int errorCode, const char* context);
void XMessageBeep(unsigned soundType);
void XMessageBeep(unsigned soundType, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Makes the box the one the settings layer shows its messages in.
void InstallXMessageBox();

class XMessageBoxDialog : public GDialog {
public:
    XMessageBoxDialog(const std::string& text, unsigned style, QWidget* parent = nullptr);

    const std::string& Text() const { return m_text; }
    unsigned Style() const { return m_style; }
    bool IsBanner() const { return m_banner; }
    // The picture for a style: 959 stop, 961 question, 960 information, 958 otherwise.
    static unsigned ImageFor(unsigned style);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;

private:
    bool m_savedScaling;
    bool m_banner;
    std::string m_text;
    unsigned m_style;
};

// Tests answer the box themselves: the responder gets the open box and
// returns the answer in place of the modal run.
using XMessageBoxResponder = std::function<int(XMessageBoxDialog&)>;
void SetXMessageBoxResponder(XMessageBoxResponder responder);
