/*
 * Lets the six parameters of a code be typed with on-screen keys and stores them in the code on
 * OK. A key click arrives as a command, TypeKeypadKey maps it to a character, and
 * CPenEdit::TypeKey applies it to the field m_nCurrent points at. The event filter keeps
 * m_nCurrent on the field that last gained the focus, so InstallKeypad must run once the controls
 * exist and before the first field is focused. InstallCodeParameterDialog hooks the dialog into
 * CCode.
 */
#include "codification/ui/CDialogCodeSaisieParametres.h"

#include "codification/CCode.h"
#include "codification/PenKeys.h"
#include "codification/ui/CColorLookup.h"
#include "codification/ui/CDialogMacroSaisieParametres.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>

namespace {

// The keys and the character each types.
struct Key {
    int id;
    char key;
};
// The character 8 is the backspace that TypeKey takes as erase.
constexpr Key kKeys[] = {{2109, '0'}, {2130, '1'}, {2101, '2'}, {2102, '3'}, {2103, '4'}, {2104, '5'},
                         {2105, '6'}, {2106, '7'}, {2107, '8'}, {2108, '9'}, {2156, 8},   {2111, '-'}};

} // namespace

// Copies the field into an XPenText, lets TypePenKey edit that, and writes the result back. With
// "23" selected in "1234", selStart is 1 and both selEnd and the caret are 3.
void CPenEdit::TypeKey(QLineEdit* edit, char key) {
    if (!edit) return;
    XPenText t;
    t.text = edit->text().toStdString();
    if (edit->hasSelectedText()) {
        t.selStart = edit->selectionStart();
        t.selEnd = t.selStart + static_cast<int>(edit->selectedText().toStdString().size());
    }
    t.caret = edit->hasSelectedText() ? t.selEnd : edit->cursorPosition();
    TypePenKey(t, key);
    edit->setText(QString::fromStdString(t.text));
    // The order matters: setText clears the modified mark and moves the cursor to the end, so both
    // are set after it.
    edit->setModified(true);
    edit->setCursorPosition(t.caret);
}

// Null for an index outside 0 to 5 or a control that is no line edit; callers test for it.
QLineEdit* CParameterKeypadDialog::Field(int index) const {
    return index >= 0 && index < 6 ? qobject_cast<QLineEdit*>(GetDlgItem(kFields[index])) : nullptr;
}

void CParameterKeypadDialog::InstallKeypad() {
    m_nCurrent = 0;
    for (int i = 0; i < 6; ++i)
        if (QLineEdit* f = Field(i)) f->installEventFilter(this);
    // The keys never take the focus, so the field keeps its caret and selection.
    for (const Key& k : kKeys)
        if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(k.id))) b->setFocusPolicy(Qt::NoFocus);
}

bool CParameterKeypadDialog::TypeKeypadKey(std::uint32_t wParam) {
    if (platform::CommandCode(wParam) != platform::kNotifyClicked) return false;
    for (const Key& k : kKeys)
        if (static_cast<int>(platform::CommandId(wParam)) == k.id) {
            CPenEdit::TypeKey(Field(m_nCurrent), k.key);
            // A keypad click counts as handled even if the current field is missing, so it does
            // not go on to GDialog.
            return true;
        }
    return false;
}

bool CParameterKeypadDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        for (int i = 0; i < 6; ++i)
            if (watched == Field(i)) {
                const bool in = event->type() == QEvent::FocusIn;
                // Only gaining the focus changes the current field. When the focus leaves for
                // another control, the keys go on typing into the last field.
                if (in) m_nCurrent = i;
                ShowKeypadFocus(Field(i), in);
            }
    // The event is passed on, so the edit still does its own focus handling.
    return GDialog::eventFilter(watched, event);
}

CDialogCodeSaisieParametres::CDialogCodeSaisieParametres(CCode& code, bool strict, QWidget* parent)
    : CParameterKeypadDialog(parent), m_code(code), m_bStrict(strict) {}

bool CDialogCodeSaisieParametres::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    setWindowTitle(
        QString::fromStdString(FillText(GetString(33401), {m_code.m_strCode, m_code.m_strDescription})));
    for (int i = 0; i < 6; ++i) {
        const std::string& name = m_code.m_strNomParam[static_cast<std::size_t>(i)];
        // An unnamed parameter gets a numbered label counted from 1: index 0 reads "Paramètre 1
        // ($1)".
        const std::string label =
            name.empty() ? FillText("Paramètre %d ($%d)", {std::to_string(i + 1), std::to_string(i + 1)})
                         : name;
        if (QWidget* w = GetDlgItem(kLabels[i])) platform::SetControlText(w, QString::fromStdString(label));
        if (QLineEdit* f = Field(i)) {
            // Values past m_nParamCount show as blank rather than 0: with a count of 2, fields 3
            // to 6 are empty. OnOK counts the fields from their texts, so a 0 here could pass for
            // a given value.
            f->setText(i < m_code.m_nParamCount
                           ? QString::number(m_code.m_nParam[static_cast<std::size_t>(i)])
                           : QString());
        }
    }
    InstallKeypad();
    if (QLineEdit* f = Field(0)) {
        f->setFocus();
        f->selectAll();
    }
    return result;
}

bool CDialogCodeSaisieParametres::OnCommand(std::uint32_t wParam, QWidget* sender) {
    return TypeKeypadKey(wParam) || GDialog::OnCommand(wParam, sender);
}

void CDialogCodeSaisieParametres::OnOK() {
    std::array<std::string, 6> texts;
    for (int i = 0; i < 6; ++i)
        if (QLineEdit* f = Field(i))
            texts[static_cast<std::size_t>(i)] = std::string(platform::text::Trim(f->text().toStdString()));
    const int count = CountParameterFields(texts);
    // Tested before anything is stored, so a refused OK leaves the code's parameters unchanged.
    if (m_bStrict && count < m_code.m_nNbParam) {
        platform::Beep();
        return;
    }
    // All six slots are written whatever the count, so no value from an earlier entry remains
    // behind m_nParamCount.
    for (int i = 0; i < 6; ++i)
        m_code.m_nParam[static_cast<std::size_t>(i)] =
            static_cast<std::int32_t>(platform::text::ToLong(texts[static_cast<std::size_t>(i)]));
    m_code.m_nParamCount = count;
    GDialog::OnOK();
}

void InstallCodeParameterDialog(QWidget* parent) {
    // The set of dialogs is taken out, one member is replaced and the set is put back, so the
    // other callbacks are kept. The callback holds the bare parent pointer, which must stay valid
    // as long as it is installed.
    CCode::Dialogs dialogs = CCode::SetDialogs({});
    dialogs.enterParameters = [parent](CCode& code) {
        CDialogCodeSaisieParametres dialog(code, true, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
    CCode::SetDialogs(std::move(dialogs));
    // The palette's macros type their parameters on the same keypad.
    InstallMacroParameterDialog(parent);
}
