// The message box as the settings layer reaches it.
//
// The program's message box belongs to the dialog kit, which stands above the
// settings; the kit installs its box here at start-up. Until it does (and in
// tests without a display) a message goes to the log and is answered OK, so
// nothing the settings layer shows is ever lost silently.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

// Style bits and answers, as the system's message box numbers them.
inline constexpr unsigned int kMbOk = 0x00;
inline constexpr unsigned int kMbYesNo = 0x04;
inline constexpr unsigned int kMbIconError = 0x10;
inline constexpr unsigned int kMbIconQuestion = 0x20;
inline constexpr unsigned int kMbIconInformation = 0x40;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Shows a finished text with a style; returns the button id.
using XMessageHandler = std::function<int(unsigned int style, const std::string& text)>;

// Installs the box; an empty handler restores the logging default. Returns
// the handler that was installed before.
XMessageHandler SetXMessageHandler(XMessageHandler handler);

// Shows the text through the installed box.
int XShowMessage(unsigned int style, const std::string& text);

// A message text from the string table with its "%s" filled in order (each
// argument cut to 512 characters, as the message box does) and "%%" as one
// "%". Any other "%" is copied as it stands: a translated text can never
// make the formatting read what was not given.
std::string FillMessage(std::string_view format, std::initializer_list<std::string_view> arguments);

// A text cut to at most maxChars UTF-8 characters, as the message box cuts a
// text argument.
std::string CutToChars(const std::string& text, size_t maxChars);
