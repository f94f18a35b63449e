// The input mask of an edit control.
//
// A mask lets only the characters it allows stand at each position, keeps
// its literal characters (the "/" of a date, the ":" of a time) in place,
// shows free positions as a placeholder and hands out only the characters
// typed at the free positions (the raw text). The bound field passes the
// edit's messages through ProcessMessage; the edit runs its own handling
// only when the mask lets it.
//
// Specification: 0 numeric position, 9 digit, A letter, L letter to lower
// case, N letter or digit, U letter to upper case, X anything, "|" makes the
// next character a literal, "@c" makes c the placeholder, "*w.d" appends w
// numeric positions with d decimals (a numeric mask, shown without
// placeholders); any other character is a literal.
#pragma once

#include "platform/gui/EditControl.h"

#include <string>
#include <string_view>

class XPicture : public platform::EditHook {
public:
    XPicture();
    virtual ~XPicture();

    // Stores and compiles the specification; with a control, shows the empty
    // mask and puts the caret on the first free position.
    bool SetMask(std::string_view specification);
    void SetControl(platform::EditControl* control);
    platform::EditControl* GetControl() const { return m_control; }

    // True when the edit must still process the message.
    bool ProcessMessage(const platform::EditMessage& message);
    bool OnEditMessage(platform::EditControl& edit, const platform::EditMessage& message) override;

    // The characters of the free positions, a placeholder as a blank; with
    // trim, trailing blanks removed.
    std::string GetRawText(bool trim) const;
    // The same into a buffer of size bytes (NUL-terminated, never cutting a
    // character in two); with dropOne, one trailing blank removed.
    void GetRawText(char* buffer, size_t size, bool dropOne) const;
    // Places text into the free positions from start on (from 0 the display
    // is emptied first); refused characters are consumed, their position
    // keeps its content. False for a start outside the mask.
    bool SetRawText(std::string_view text, int start);

    // The compiled mask: a free position is kFreePosition plus its
    // specification character, anything else a literal character.
    static constexpr char32_t kFreePosition = 0x110000;
    const std::u32string& CompiledMask() const { return m_mask; }
    std::string Display() const;
    bool IsNumeric() const { return m_numeric; }
    bool MinusAllowed() const { return m_minusAllowed; }
    bool PointAllowed() const { return m_pointAllowed; }
    int NumericWidth() const { return m_numericWidth; }
    int Decimals() const { return m_decimals; }
    bool InsertMode() const { return m_insertMode; }
    bool Modified() const { return m_modified; }
    char32_t Placeholder() const { return m_placeholder; }

protected:
    virtual bool IsValidChar(int pos, char32_t& ch, const std::u32string& mask);
    virtual void BuildDisplay(const std::u32string& mask, std::u32string& display) const;
    virtual void CompileMask(const std::u32string& specification, std::u32string& mask);
    virtual bool IsLiteral(char32_t maskChar) const { return maskChar < kFreePosition; }
    virtual void Refresh();
    virtual int MoveCaret(int pos, int direction, int selectionLength);
    virtual int NextEditable(int pos) const;
    virtual int PrevEditable(int pos) const;
    virtual int ClearRange(int start, int end);
    virtual bool InsertChar(int pos, char32_t ch);
    virtual void DeleteRange(int end, int start);
    virtual void NextControl();
    virtual void PreviousControl();

    bool OnKeyDown(const platform::EditMessage& message); // true: consumed
    void OnChar(char32_t ch);
    void Paste();

private:
    int Size() const { return static_cast<int>(m_mask.size()); }
    bool IsFree(int pos) const { return pos >= 0 && pos < Size() && !IsLiteral(m_mask[pos]); }
    int FirstFreeAtOrAfter(int pos) const { return IsFree(pos) ? pos : NextEditable(pos); }
    int AfterLastFree() const;
    void SetCaret(int pos, int selectionLength = 0);
    void Copy();
    std::u32string RawText(bool trim) const;

    std::u32string m_mask;
    std::u32string m_display;
    char32_t m_placeholder = U'_';
    bool m_skipNextChar = false;
    bool m_insertMode = true;
    bool m_numeric = false;
    bool m_minusAllowed = false;
    bool m_pointAllowed = false;
    int m_numericWidth = 0;
    int m_decimals = 0;
    bool m_modified = false;
    bool m_settingText = false;
    platform::EditControl* m_control = nullptr;
};
