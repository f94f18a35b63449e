// Status texts, message boxes and speech of the instrument links, usable
// from any thread: the work reaches the interface thread through the link
// host (XLinkHost), so a worker thread never touches a window.
#pragma once

#include <string>

// Status text in the main window and its information popup.
int SlatevMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A notice the popup keeps above later texts while the link runs; an empty
// text ends it.
void SlatevNotice(const std::string& text);
// Status text in the main window only.
int SlatevMsgText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A sound of the given message-beep type first.
void SlatevMsgEx(unsigned int beep, const char* format, ...) __attribute__((format(printf, 2, 3)));
void SlatevMsgBarEx(unsigned int beep, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A message box of a link; from a worker thread it waits for the answer.
int LinkMessage(unsigned int style, const std::string& text);
// The sound of a message-beep type (0x30 exclamation, 0x10 error).
void LinkBeep(unsigned int type);
// One trace line into the report output.
void LinkReport(const std::string& text);
// A secret as reports show it: one asterisk per character.
std::string MaskedSecret(const std::string& secret);

// Speaks a French text without waiting (espeak-ng), when the speech option
// is on. A new text interrupts the one being spoken.
void TextToSpeech(const char* text);
void StopSpeech();
// True when the voice program (espeak-ng) is installed.
bool IsSpeechVoiceAvailable();
bool IsSpeaking();
