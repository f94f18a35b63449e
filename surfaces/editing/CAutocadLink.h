// Working beside a running CAD program that has no programming interface
// for us: its command line prints the coordinates of identified points, and
// we ask it to copy its history to the clipboard and read the part that is
// new since the last time; a script goes the other way through a paste.
//
// Everything that touches the peer's windows or the clipboard goes through
// XAutocadPeer, so that the reading is the same whatever stands behind it.
#pragma once

#include "geodesy/XCoord.h"

#include <string>
#include <string_view>
#include <vector>

// The windows of the peer and the clipboard it shares with us.
class XAutocadPeer {
public:
    virtual ~XAutocadPeer() = default;
    // Looks the windows up again (the peer may have started or quit); true
    // when its command line was found. The view may exist without it.
    virtual bool FindWindows() = 0;
    virtual bool HasCommandWindow() const = 0;
    virtual bool HasViewWindow() const = 0;
    // Sends a menu command to the command line's window.
    virtual void PostMenuCommand(int command) = 0;
    // The clipboard's plain text: false when it cannot be opened; text is
    // then empty, and present says whether it held text at all.
    virtual bool ReadClipboardText(std::string& text, bool& present) = 0;
    // Empties the clipboard and leaves the text on it; false when it cannot
    // be opened.
    virtual bool WriteClipboardText(const std::string& text) = 0;
    // The Escape character typed into the view.
    virtual void SendEscape() = 0;
};

// The peer of this platform: none of its windows can be found here, so
// every operation returns as when it does not run, and the user's
// clipboard is never touched.
class XNoAutocadPeer : public XAutocadPeer {
public:
    bool FindWindows() override { return false; }
    bool HasCommandWindow() const override { return false; }
    bool HasViewWindow() const override { return false; }
    void PostMenuCommand(int) override {}
    bool ReadClipboardText(std::string& text, bool& present) override {
        text.clear();
        present = false;
        return false;
    }
    bool WriteClipboardText(const std::string&) override { return false; }
    void SendEscape() override {}
};

// The peer the link uses when none is given.
XAutocadPeer& DefaultAutocadPeer();

struct CAutocadLink {
    static constexpr int kCopyHistory = 20;
    static constexpr int kCopyHistory2000 = 32781;
    static constexpr int kPaste = 57637;
    static constexpr std::size_t kMaxLine = 1023;
    static constexpr int kNoMemoryId = 53312;

    std::int32_t m_nState = 1;
    XAutocadPeer* m_pPeer = nullptr;
    // The clipboard texts taken the time before and the last time.
    std::string m_strPrevious;
    std::string m_strCurrent;
    bool m_bPrevious = false;
    bool m_bCurrent = false;

    XAutocadPeer& Peer() const { return m_pPeer ? *m_pPeer : DefaultAutocadPeer(); }
};

CAutocadLink& InitGlobalBuffer(CAutocadLink& link, XAutocadPeer* peer = nullptr);
void FreeGlobalBuffer(CAutocadLink& link);
// Always true; looks the peer's windows up.
bool FindAutocadWindow(CAutocadLink& link);
bool StartAutocadLink(CAutocadLink& link);
// Appends one point per coordinate line printed since the last call.
bool ReceiveAutocadPoints(CAutocadLink& link, std::vector<XCoord>& points);
bool CopyScriptToClipboard(CAutocadLink& link, const std::string& script);
bool SendEscapeToAutocad(CAutocadLink& link);

// The part of the current history that the previous one did not show:
// the previous text loses its first lines until it is a prefix.
std::string_view NewHistoryPart(std::string_view previous, std::string_view current);
// The coordinates of the lines of a history part, at most 1023 characters
// read per line; lines without both "X =" and "Y =" are skipped.
void ReadHistoryPoints(std::string_view part, std::vector<XCoord>& points);
