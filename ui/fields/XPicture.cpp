/*
 * Turns a mask specification into a compiled mask and a display string of the same length, then
 * edits that display one free position at a time. Keys, characters, cut, paste and set texts enter
 * through ProcessMessage, which changes m_display and lets Refresh write the result to the
 * control. IsValidChar decides what a position takes, while NextEditable and PrevEditable step
 * over literals for caret moves, deletion and insertion alike. OnKeyDown and OnChar share
 * m_skipNextChar, so that a key already handled is not typed as well. SetControl has to come
 * before SetMask if the empty mask is to show at once.
 */
#include "ui/fields/XPicture.h"

#include "platform/gui/Beep.h"
#include "platform/text/Text.h"

#include <QApplication>
#include <QClipboard>

#include <algorithm>

namespace {

constexpr std::u32string_view kMaskChars = U"09ANLUX";
constexpr char32_t kEscape = U'|';
constexpr char32_t kNumericIntroducer = U'*';
constexpr char32_t kPlaceholderChange = U'@';

std::u32string ToU32(std::string_view utf8) {
    std::u32string out;
    size_t pos = 0;
    while (pos < utf8.size())
        out += platform::text::NextCodePoint(utf8, pos);
    return out;
}

std::string ToUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text)
        platform::text::AppendUtf8(out, c);
    return out;
}

QString ToQString(const std::u32string& text) {
    return QString::fromUcs4(text.data(), static_cast<int>(text.size()));
}

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
bool IsAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
// A QChar holds one UTF-16 unit, so a character above 0xFFFF does not count as a letter: the kinds
// L, N and U refuse it, X takes it.
bool IsLetter(char32_t c) {
    return c < 0x10000 && QChar(static_cast<char16_t>(c)).isLetter();
}

// The integer that starts at text[pos] (an optional "-", then digits), as atoi reads it.
int ReadInt(const std::u32string& text, size_t pos) {
    bool negative = false;
    if (pos < text.size() && (text[pos] == U'-' || text[pos] == U'+')) negative = text[pos++] == U'-';
    long v = 0;
    // Reading stops once v has reached 100000, so the result stays below one million and cannot
    // overflow. Without any digit the result is 0.
    while (pos < text.size() && IsDigit(text[pos]) && v < 100000)
        v = v * 10 + (text[pos++] - U'0');
    return static_cast<int>(negative ? -v : v);
}

} // namespace

XPicture::XPicture() = default;

// The hook is taken off only while it is still this picture, so a hook set later by someone else
// stays. The control is read here, so it must outlive the picture or be replaced by
// SetControl(nullptr) first.
XPicture::~XPicture() {
    if (m_control && m_control->Hook() == this) m_control->SetHook(nullptr);
}

// Keeps the pointer without owning it. Neither the hook nor the text of the control is touched;
// the next Refresh writes the display.
void XPicture::SetControl(platform::EditControl* control) {
    m_control = control;
}

bool XPicture::SetMask(std::string_view specification) {
    std::u32string spec = ToU32(specification);
    // CompileMask sets the numeric values only when it meets a "*", so they are cleared first;
    // otherwise a plain mask set after a numeric one would still count as numeric.
    m_numeric = false;
    m_minusAllowed = false;
    m_pointAllowed = false;
    m_numericWidth = 0;
    m_decimals = 0;
    CompileMask(spec, m_mask);
    BuildDisplay(m_mask, m_display);
    if (m_control) {
        Refresh();
        // Starting from -1 makes position 0 itself a candidate. A mask without free positions gets
        // the caret at 0.
        MoveCaret(-1, 1, 0);
    }
    return true;
}

// Example: "99/99" compiles to two free positions, a literal "/" and two more free positions.
// kFreePosition lies just above the last Unicode code point (0x10FFFF), so no literal can be
// mistaken for a free position.
void XPicture::CompileMask(const std::u32string& spec, std::u32string& mask) {
    mask.clear();
    bool escaped = false;
    for (size_t i = 0; i < spec.size(); ++i) {
        const char32_t c = spec[i];
        // A "@" at the very end, or one behind "|", has no placeholder to set and becomes a
        // literal further down.
        if (c == kPlaceholderChange && !escaped && i + 1 < spec.size()) {
            // "@c": c becomes the placeholder; neither character stands in the mask.
            m_placeholder = spec[++i];
            continue;
        }
        // Example: "*8.2" gives width 8, 2 decimals and eight positions of kind 0; a point and a
        // minus sign each take up one of the eight. A "-" anywhere in the specification forbids
        // the minus. The numeric part ends the mask: what follows it is read for these settings
        // but adds no positions.
        if (c == kNumericIntroducer && !escaped && !m_numeric) {
            m_numeric = true;
            const size_t point = spec.find(U'.', i + 1);
            if (point != std::u32string::npos) {
                m_numericWidth = ReadInt(spec, i + 1);
                m_decimals = ReadInt(spec, point + 1);
                m_pointAllowed = m_decimals > 0;
            } else {
                m_numericWidth = ReadInt(spec, i + 1);
                m_decimals = 0;
                m_pointAllowed = false;
            }
            m_minusAllowed = spec.find(U'-') == std::u32string::npos;
            mask.append(static_cast<size_t>(std::max(m_numericWidth, 0)), kFreePosition + U'0');
            return;
        }
        // An escaped mask character goes in without the offset and so becomes a literal: "|9"
        // shows a fixed 9. The escape lasts for one character, and "||" gives a literal "|".
        if (kMaskChars.find(c) != std::u32string_view::npos) {
            mask += escaped ? c : kFreePosition + c;
            escaped = false;
        } else if (c == kEscape && !escaped) {
            escaped = true;
        } else {
            mask += c;
            escaped = false;
        }
    }
}

// The display has one character for each mask position. The rest of the class indexes both strings
// with the same number, so an override must keep the lengths equal.
void XPicture::BuildDisplay(const std::u32string& mask, std::u32string& display) const {
    display = mask;
    for (char32_t& c : display)
        if (!IsLiteral(c)) c = m_placeholder;
}

std::string XPicture::Display() const {
    return ToUtf8(m_display);
}

std::u32string XPicture::RawText(bool trim) const {
    std::u32string raw;
    for (int i = 0; i < Size(); ++i)
        if (IsFree(i)) raw += m_display[i] == m_placeholder ? U' ' : m_display[i];
    // Only blanks at the end go; a gap between two filled positions stays as a blank, so the
    // characters behind it keep their place.
    if (trim)
        while (!raw.empty() && raw.back() == U' ')
            raw.pop_back();
    return raw;
}

std::string XPicture::GetRawText(bool trim) const {
    return ToUtf8(RawText(trim));
}

void XPicture::GetRawText(char* buffer, size_t size, bool dropOne) const {
    if (!buffer || size == 0) return;
    std::u32string raw = RawText(false);
    if (dropOne && !raw.empty() && raw.back() == U' ') raw.pop_back();
    std::string out;
    for (char32_t c : raw) {
        std::string one;
        platform::text::AppendUtf8(one, c);
        // One byte is kept back for the NUL. The loop ends at the first character that does not
        // fit whole, even if a shorter one after it would.
        if (out.size() + one.size() > size - 1) break;
        out += one;
    }
    std::copy(out.begin(), out.end(), buffer);
    buffer[out.size()] = '\0';
}

bool XPicture::SetRawText(std::string_view text, int start) {
    if (start < 0 || start >= Size()) return false;
    if (start == 0) BuildDisplay(m_mask, m_display);
    const std::u32string chars = ToU32(text);
    size_t next = 0;
    // Filling runs from left to right because the numeric check looks at what m_display already
    // holds, such as a point placed a moment ago.
    for (int pos = start; pos < Size() && next < chars.size(); ++pos) {
        if (!IsFree(pos)) continue;
        char32_t c = chars[next++];
        // IsValidChar may change c to the other case, so the character is stored after the call.
        if (IsValidChar(pos, c, m_mask)) m_display[pos] = c;
    }
    Refresh();
    return true;
}

// Decides whether ch may stand at pos. It takes ch by reference since L and U convert it, and
// callers must store the converted character. For numeric positions the answer depends on the
// current display as well, and the check may change that display.
bool XPicture::IsValidChar(int pos, char32_t& ch, const std::u32string& mask) {
    if (ch == 0 || pos < 0 || pos >= static_cast<int>(mask.size()) || IsLiteral(mask[pos])) return false;
    const char32_t kind = mask[pos] - kFreePosition;
    switch (kind) {
    case U'0': {
        // A comma is accepted as a decimal point and stands in the display until the next check of
        // a numeric position turns it into a point here. The tests below then have a single sign
        // to look for.
        if (m_display.find(U',') != std::u32string::npos) {
            std::replace(m_display.begin(), m_display.end(), U',', U'.');
            Refresh();
        }
        const bool hasPoint = m_display.find(U'.') != std::u32string::npos;
        if (IsDigit(ch)) {
            // The decimals are counted from the point when the digit goes after it.
            const size_t point = m_display.find(U'.');
            if (point != std::u32string::npos && static_cast<int>(point) < pos) {
                const std::u32string raw = RawText(true);
                const size_t rawPoint = raw.find(U'.');
                // Example with 2 decimals: for "12.3" the size less the point's index is 4 - 2 =
                // 2, so one more digit fits; for "12.34" it is 3 and the digit is refused. Digits
                // in front of the point are not limited by this.
                if (rawPoint != std::u32string::npos && static_cast<int>(raw.size() - rawPoint) > m_decimals)
                    return false;
            }
            return true;
        }
        if (ch == U',' || ch == U'.')
            return m_pointAllowed && !hasPoint && m_display.find(U',') == std::u32string::npos;
        if (ch == U'-') return m_minusAllowed && m_display.find(U'-') == std::u32string::npos;
        return false;
    }
    case U'9':
        return IsDigit(ch);
    case U'A':
        return IsAsciiLetter(ch);
    case U'L':
        if (!IsLetter(ch)) return false;
        ch = QChar::toLower(static_cast<uint>(ch));
        return true;
    case U'N':
        return IsLetter(ch) || IsDigit(ch);
    case U'U':
        if (!IsLetter(ch)) return false;
        ch = QChar::toUpper(static_cast<uint>(ch));
        return true;
    case U'X':
        return true;
    default:
        return false;
    }
}

// Writes the display to the control, for a numeric mask the trimmed raw text without placeholders.
// The selection is read before the text is replaced and put back afterwards, so callers that want
// another caret must call SetCaret after Refresh, not before.
void XPicture::Refresh() {
    if (!m_control) return;
    const QString text = m_numeric ? ToQString(RawText(true)) : ToQString(m_display);
    const int start = m_control->SelStart(), end = m_control->SelEnd();
    // While this is set, ProcessMessage lets a SetText message through to the edit instead of
    // masking the text a second time.
    m_settingText = true;
    m_control->SetTextDirect(text);
    m_settingText = false;
    m_control->SetSel(start, end);
    if (m_modified) m_control->setModified(true);
}

void XPicture::SetCaret(int pos, int selectionLength) {
    if (m_control) m_control->SetSel(pos, pos + selectionLength);
}

// Looks strictly behind pos, so -1 finds the first free position. In "99/99", 1 leads to 3 and 4
// leads to -1, as nothing follows. A pos at or past the end, or an empty mask, gives pos back, so
// callers must check the upper bound as well as -1.
int XPicture::NextEditable(int pos) const {
    if (m_mask.empty() || pos >= Size()) return pos;
    for (int i = std::max(pos + 1, 0); i < Size(); ++i)
        if (!IsLiteral(m_mask[i])) return i;
    return -1;
}

int XPicture::PrevEditable(int pos) const {
    if (m_mask.empty()) return pos;
    for (int i = std::min(pos - 1, Size() - 1); i >= 0; --i)
        if (!IsLiteral(m_mask[i])) return i;
    return -1;
}

// With nothing but literals PrevEditable gives -1, and the result is 0.
int XPicture::AfterLastFree() const {
    return PrevEditable(Size()) + 1;
}

// Returns the new position, or -1 when there is no free position in that direction. Backwards the
// caret then stays put; forwards it goes just behind pos if pos is free, which lets it stand after
// the last character.
int XPicture::MoveCaret(int pos, int direction, int selectionLength) {
    if (m_mask.empty()) return pos;
    int p;
    if (direction < 0) {
        p = PrevEditable(pos);
        if (p < 0) return -1;
        SetCaret(p, selectionLength);
    } else {
        p = NextEditable(pos);
        if (p == -1) {
            if (pos == -1)
                SetCaret(0, selectionLength);
            else if (IsFree(pos))
                SetCaret(pos + 1, selectionLength);
            else
                SetCaret(pos, selectionLength);
            return -1;
        }
        SetCaret(p, selectionLength);
    }
    return p >= 0 && p < Size() ? p : -1;
}

int XPicture::ClearRange(int start, int end) {
    if (start < 0 || start >= Size() || end < start || end > Size()) return -1;
    // In insert mode the characters behind the range move up to close the gap; in overwrite mode
    // the range is blanked and the rest stays. DeleteRange takes the end first.
    if (m_insertMode) {
        DeleteRange(end, start);
    } else {
        for (int i = start; i < end; ++i)
            if (IsFree(i)) m_display[i] = m_placeholder;
    }
    return start;
}

// Removes the free characters from start up to, but not including, end and pulls the later ones
// forward over the literals. Example: in "12/34" with mask "99/99", start 1 and end 3 copy the 3
// to position 1 and the 4 to position 3, then blank position 4: "13/4_". It leaves the control
// alone, so callers refresh.
void XPicture::DeleteRange(int end, int start) {
    const int n = Size();
    if (end < 0 || end > n) return;
    int target = start;
    if (target < 0) target = FirstFreeAtOrAfter(-1);
    if (target < n && !IsFree(target)) target = NextEditable(target);
    // A range that holds only literals has nothing to delete; with several of them the first free
    // position already lies behind end.
    if (target < 0 || target > end || target >= n) return;
    int source = end;
    if (source < n && !IsFree(source)) source = NextEditable(source);
    if (end != n) {
        while (source >= 0 && source < n && target >= 0) {
            m_display[target] = m_display[source];
            target = NextEditable(target);
            source = NextEditable(source);
        }
    }
    // The positions from which characters moved away, or the whole tail when nothing followed the
    // range, become placeholders.
    while (target >= 0 && target < n) {
        m_display[target] = m_placeholder;
        target = NextEditable(target);
    }
}

// Expects a character that IsValidChar has already accepted. An insertion needs the last free
// position empty; otherwise the shift would push a character out of the mask, so it is refused
// with the display unchanged.
bool XPicture::InsertChar(int pos, char32_t ch) {
    const int last = PrevEditable(Size());
    if (last < 0 || !IsFree(pos)) return false;
    if (m_display[last] != m_placeholder) return false; // full
    int filled = last;
    while (filled >= 0 && m_display[filled] == m_placeholder)
        filled = PrevEditable(filled);
    // Runs from the right so that each character is copied before its place is overwritten.
    // Example: inserting 9 at position 1 of "12/3_" moves the 3 to position 4 and the 2 to
    // position 3, giving "19/23".
    for (int i = filled; i >= 0 && i >= pos; i = PrevEditable(i)) {
        const int to = NextEditable(i);
        if (to >= 0) m_display[to] = m_display[i];
    }
    m_display[pos] = ch;
    Refresh();
    const int next = NextEditable(pos);
    SetCaret(next >= 0 ? next : pos + 1);
    return true;
}

void XPicture::NextControl() {
    if (m_control && m_control->nextInFocusChain())
        m_control->nextInFocusChain()->setFocus(Qt::TabFocusReason);
}

void XPicture::PreviousControl() {
    if (m_control && m_control->previousInFocusChain())
        m_control->previousInFocusChain()->setFocus(Qt::BacktabFocusReason);
}

void XPicture::Copy() {
    if (m_control) m_control->copy();
}

bool XPicture::OnEditMessage(platform::EditControl&, const platform::EditMessage& message) {
    return ProcessMessage(message);
}

bool XPicture::ProcessMessage(const platform::EditMessage& m) {
    using platform::EditEvent;
    switch (m.event) {
    case EditEvent::SetText: {
        if (m_settingText || m.text.isEmpty()) return true;
        const std::u32string text = ToU32(m.text.toStdString());
        BuildDisplay(m_mask, m_display);
        std::u32string kept;
        const int n = std::min(Size(), static_cast<int>(text.size()));
        // The first pass matches the text with the mask position by position, which drops the
        // literals; the second closes the gaps. With "99/99", "1_/34" keeps "134" and shows
        // "13/4_". Characters are checked again in the second pass because the first one tests
        // against an empty display, where a second decimal point goes unnoticed.
        for (int p = 0; p < n; ++p) {
            char32_t c = text[p];
            if (IsFree(p) && IsValidChar(p, c, m_mask)) kept += c;
        }
        m_modified = true;
        BuildDisplay(m_mask, m_display);
        size_t next = 0;
        for (int p = 0; p < Size() && next < kept.size(); ++p) {
            if (!IsFree(p)) continue;
            char32_t c = kept[next++];
            if (IsValidChar(p, c, m_mask)) m_display[p] = c;
        }
        Refresh();
        // The mask has shown the text in its own form; the edit must not put
        // the caller's form back over it.
        return false;
    }
    case EditEvent::KeyDown:
        return !OnKeyDown(m);
    case EditEvent::Char: {
        const std::u32string ch = ToU32(m.text.toStdString());
        // Only the first character of the message is used, and the edit does not get to insert it
        // itself.
        if (!ch.empty()) OnChar(ch[0]);
        return false;
    }
    case EditEvent::Paste:
        Paste();
        m_skipNextChar = true;
        return false;
    // A cut is handled as Ctrl+X, so both follow the same path.
    case EditEvent::Cut: {
        platform::EditMessage cut;
        cut.virtualKey = 'X';
        cut.control = true;
        OnKeyDown(cut);
        return false;
    }
    default:
        return true;
    }
}

bool XPicture::OnKeyDown(const platform::EditMessage& m) {
    if (!m_control) return false;
    const int key = m.virtualKey;
    const int pos = m_control->SelStart();
    const int end = m_control->SelEnd();
    const bool selection = end != pos;
    if (key < 8 || key > 120) {
        m_skipNextChar = false;
        return true;
    }
    // Puts the caret on the first free position from the old selection start on, or behind the
    // last free one when none follows.
    auto caretAfterDeletion = [&] {
        const int c = FirstFreeAtOrAfter(pos);
        SetCaret(c >= 0 && c < Size() ? c : AfterLastFree());
    };
    switch (key) {
    case platform::vk::kBack:
        if (!selection) {
            // The previous free position is the one deleted, so Backspace right behind a literal
            // removes the character in front of it: in "12/34" with the caret at 3, the 2 goes and
            // the caret lands on 1.
            const int p = PrevEditable(pos);
            if (p >= 0 && p != pos) {
                DeleteRange(pos, p);
                Refresh();
                SetCaret(p);
            }
        } else {
            DeleteRange(end, pos);
            Refresh();
            caretAfterDeletion();
        }
        m_skipNextChar = true;
        return true;
    case platform::vk::kEnd:
        if (m.shift)
            m_control->SetSel(pos, Size());
        else
            SetCaret(AfterLastFree());
        m_skipNextChar = true;
        return true;
    case platform::vk::kHome:
        if (m.shift)
            m_control->SetSel(0, pos);
        else
            SetCaret(std::max(FirstFreeAtOrAfter(0), 0));
        m_skipNextChar = true;
        return true;
    case platform::vk::kLeft:
        // With Shift the key is reported as not consumed, and the edit extends the selection
        // itself.
        if (m.shift) return false;
        MoveCaret(selection ? end : pos, -1, 0);
        m_skipNextChar = true;
        return true;
    case platform::vk::kRight:
        if (m.shift) return false;
        MoveCaret(selection ? end : pos, 1, 0);
        m_skipNextChar = true;
        return true;
    case platform::vk::kInsert:
        if (m.control)
            Copy();
        else if (m.shift)
            Paste();
        else
            m_insertMode = !m_insertMode;
        m_skipNextChar = true;
        return true;
    case platform::vk::kDelete:
        if (m.keyFlags == 0) return true;
        m_modified = true;
        // Shift+Delete empties the whole mask, not just the selection; the copy has to come first.
        if (m.shift) {
            Copy();
            BuildDisplay(m_mask, m_display);
            Refresh();
            SetCaret(pos);
        } else if (!selection) {
            if (pos < Size()) {
                const int next = NextEditable(pos);
                // Deletes up to the next free position, or just this one if it is the last. On a
                // literal the range holds no free position and the text stays as it is.
                DeleteRange(next >= 0 ? next : pos + 1, pos);
                Refresh();
            }
            SetCaret(pos);
        } else {
            DeleteRange(end, pos);
            Refresh();
            caretAfterDeletion();
        }
        m_skipNextChar = true;
        return true;
    case 'C':
        if (m.control) Copy();
        // With Ctrl the character that follows is dropped; without it the plain letter must reach
        // OnChar.
        m_skipNextChar = m.control;
        return true;
    case 'V':
        if (m.control) Paste();
        m_skipNextChar = m.control;
        return true;
    case 'X':
        if (m.control) {
            m_modified = true;
            if (selection) {
                Copy();
                DeleteRange(end, pos);
                Refresh();
                caretAfterDeletion();
            }
            m_skipNextChar = true;
        }
        return true;
    default:
        m_skipNextChar = false;
        return true;
    }
}

void XPicture::OnChar(char32_t ch) {
    if (m_skipNextChar) {
        m_skipNextChar = false;
        return;
    }
    if (!m_control) return;
    const int pos = m_control->SelStart();
    const int end = m_control->SelEnd();
    const bool selection = end != pos;
    int target;
    if (!selection) {
        // Starting one position earlier lets pos itself be found when it is free; on a literal the
        // caret moves on to the next free position.
        target = MoveCaret(pos - 1, 1, 0);
    } else {
        target = IsFree(pos) ? pos : NextEditable(pos);
        if (target >= end) target = -1;
    }
    // The check comes before the selection is deleted, so a refused character leaves the text
    // intact.
    if (target < 0 || !IsValidChar(target, ch, m_mask)) {
        platform::Beep();
        return;
    }
    m_modified = true;
    if (selection) DeleteRange(end, target);
    if (!m_insertMode) {
        m_display[target] = ch;
        Refresh();
        const int next = NextEditable(target);
        SetCaret(next >= 0 ? next : target + 1);
    } else if (!InsertChar(target, ch)) {
        platform::Beep();
    }
    m_skipNextChar = false;
}

void XPicture::Paste() {
    if (!m_control) return;
    const QString clip = QApplication::clipboard()->text();
    // An empty clipboard returns before the selection is deleted.
    if (clip.isEmpty()) return;
    const int pos = m_control->SelStart(), end = m_control->SelEnd();
    if (end != pos) {
        DeleteRange(end, pos);
        Refresh();
        const int c = FirstFreeAtOrAfter(pos);
        SetCaret(c >= 0 && c < Size() ? c : AfterLastFree());
    }
    QString content = m_control->text().left(511);
    // The text is cut to 511 characters and may be shorter than the caret position; the limit
    // keeps QString::insert from padding the gap.
    content.insert(std::min(m_control->SelStart(), static_cast<int>(content.size())), clip);
    m_modified = true;
    SetRawText(content.toStdString(), 0);
}
