/*
 * Asks for one number, typed or entered with on-screen keys. A non-null m_pValue selects real
 * input; otherwise the field takes an integer. Clicking a key can take the focus from the field,
 * so eventFilter saves the caret and selection at that moment and PressKey edits from the saved
 * positions. OnOK parses the text into locals and writes through the caller's pointers only on
 * success, so those targets must outlive the dialog.
 */
#include "surfaces/ui/CDialogSaisie.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cstdlib>

CDialogSaisie::CDialogSaisie(QWidget* parent, const std::string& prompt, double* value, int* integer)
    : GDialog(kTemplateId, parent), m_strPrompt(prompt), m_pValue(value), m_pInteger(integer) {}

bool CDialogSaisie::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    const QString prompt = QString::fromStdString(m_strPrompt);
    setWindowTitle(prompt);
    if (QWidget* label = GetDlgItem(kPromptId)) platform::SetControlText(label, prompt);
    std::string text;
    // A zero is shown as an empty field, which the parsers read back as zero, so an untouched
    // field keeps its value.
    if (m_pValue && *m_pValue != 0.0)
        text = platform::text::Format("%.3lf", *m_pValue);
    else if (!m_pValue && m_pInteger && *m_pInteger != 0)
        text = platform::text::Format("%d", *m_pInteger);
    if (QWidget* edit = GetDlgItem(kEditId)) {
        platform::SetControlText(edit, QString::fromStdString(text));
        edit->installEventFilter(this);
    }
    // The decimal point key is hidden for integer input, where ParseInteger would refuse the
    // character.
    if (QWidget* point = GetDlgItem(kPointKey)) point->setVisible(m_pValue != nullptr);
    for (int id : kHeightControls)
        if (QWidget* w = GetDlgItem(id)) w->setVisible(false);
    return result;
}

bool CDialogSaisie::eventFilter(QObject* watched, QEvent* event) {
    // Before the field's own handler, which drops the selection.
    if (event->type() == QEvent::FocusOut && watched == GetDlgItem(kEditId)) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            // With two characters selected from position 1, this saves start 1, end 3 and caret 3.
            // Without a selection all three are the cursor position.
            m_nSelStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            m_nSelEnd = edit->hasSelectedText() ? m_nSelStart + edit->selectedText().size() : m_nSelStart;
            m_nCaret = edit->hasSelectedText() ? m_nSelEnd : edit->cursorPosition();
            m_bSaved = true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == GetDlgItem(kEditId)) {
        // Once the field has the focus again its own cursor is current, and PressKey must no
        // longer use the saved one.
        m_bSaved = false;
    }
    return GDialog::eventFilter(watched, event);
}

namespace {

// The position in the table is the digit: PressKey turns the index it finds into the character, so
// the order must not change.
constexpr int kDigitKeys[10] = {2109, 2130, 2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108};

} // namespace

int CDialogSaisie::DigitKey(int digit) {
    return kDigitKeys[digit % 10];
}

bool CDialogSaisie::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const bool digit = std::any_of(kDigitKeys, kDigitKeys + 10, [id](int key) { return key == id; });
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked &&
        (digit || id == kDeleteKey || id == kBackspaceKey || id == kPointKey || id == kMinusKey)) {
        PressKey(id);
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

// Applies one key to a copy of the text, in three steps: find the caret and selection, remove the
// selected text, then insert or delete at the caret.
void CDialogSaisie::PressKey(int keyId) {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kEditId));
    if (!edit) return;
    QString text = edit->text();
    int caret = m_nCaret, selStart = m_nSelStart, selEnd = m_nSelEnd;
    if (!m_bSaved) {
        caret = edit->cursorPosition();
        selStart = selEnd = caret;
        if (edit->hasSelectedText()) {
            selStart = edit->selectionStart();
            selEnd = selStart + edit->selectedText().size();
        }
    }
    // The saved positions may no longer fit the current text, so they are forced into its range
    // before any edit.
    selStart = std::clamp(selStart, 0, static_cast<int>(text.size()));
    selEnd = std::clamp(selEnd, selStart, static_cast<int>(text.size()));
    if (selStart < selEnd) {
        text.remove(selStart, selEnd - selStart);
        // Moves the caret back by the length removed. In "12345" with positions 1 to 3 selected
        // and the caret at 3, the text becomes "145" and the caret 1; the digit 9 then gives
        // "1945".
        if (caret > selStart) caret = std::max(selStart, caret - (selEnd - selStart));
    }
    caret = std::clamp(caret, 0, static_cast<int>(text.size()));

    if (const int* key = std::find(kDigitKeys, kDigitKeys + 10, keyId); key != kDigitKeys + 10) {
        text.insert(caret++, QChar('0' + static_cast<int>(key - kDigitKeys)));
    } else if (keyId == kPointKey) {
        text.insert(caret++, '.');
    } else if (keyId == kBackspaceKey) {
        if (caret > 0) text.remove(--caret, 1);
    } else if (keyId == kDeleteKey) {
        if (caret < text.size()) text.remove(caret, 1);
    } else if (keyId == kMinusKey && !text.isEmpty()) {
        // The minus key toggles the sign wherever the caret is, and the caret follows its
        // character: "12" with caret 2 becomes "-12" with caret 3, and back. An empty field stays
        // empty.
        if (text.startsWith('-')) {
            text.remove(0, 1);
            caret = std::max(0, caret - 1);
        } else {
            text.prepend('-');
            ++caret;
        }
    }
    edit->setText(text);
    edit->setModified(true);
    edit->setFocus();
    // Has to follow setText, which moves the cursor to the end of the field.
    edit->setCursorPosition(caret);
    m_nCaret = m_nSelStart = m_nSelEnd = caret;
}

// Accepts a comma or a point as decimal separator, so "1,5" gives 1.5. On refusal value is left
// untouched.
bool CDialogSaisie::ParseReal(const std::string& text, double& value) {
    QString s = QString::fromStdString(text).trimmed();
    if (s.isEmpty()) {
        value = 0.0;
        return true;
    }
    s.replace(',', '.');
    // The whole text must match, because strtod alone would accept a numeric prefix such as
    // "12abc" as 12. Exponents like "1e3" are refused, while "5." and ".5" pass.
    static const QRegularExpression number(R"(^[+-]?(\d+\.?\d*|\.\d+)$)");
    if (!number.match(s).hasMatch()) return false;
    value = std::strtod(s.toStdString().c_str(), nullptr);
    return true;
}

bool CDialogSaisie::ParseInteger(const std::string& text, int& value) {
    const QString s = QString::fromStdString(text).trimmed();
    if (s.isEmpty()) {
        value = 0;
        return true;
    }
    static const QRegularExpression number(R"(^[+-]?\d+$)");
    if (!number.match(s).hasMatch()) return false;
    const long long v = std::strtoll(s.toStdString().c_str(), nullptr, 10);
    // Parsing in a wider type makes the overflow visible: "3000000000" is refused. Longer digit
    // strings saturate in strtoll and still fall outside the range.
    if (v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

void CDialogSaisie::OnOK() {
    const std::string text = platform::ControlText(GetDlgItem(kEditId)).toStdString();
    // Both targets parsed before either is written, so a refusal keeps them.
    double real = 0.0;
    int whole = 0;
    const bool ok = m_pValue ? ParseReal(text, real) : ParseInteger(text, whole);
    if (!ok) {
        XShowMessage(kMbIconError, GetString(kNotANumberId));
        if (QWidget* edit = GetDlgItem(kEditId)) edit->setFocus();
        return;
    }
    if (m_pValue) *m_pValue = real;
    // With both targets given, the integer receives the real value cut towards zero: 2.7 gives 2
    // and -2.7 gives -2.
    if (m_pInteger) *m_pInteger = m_pValue ? static_cast<int>(real) : whole;
    GDialog::OnOK();
}
