// The helpers the field dialogs of the instruments share: the keypad's
// buttons, the caret a keypad edits at, short forms of the dialog plumbing.
#pragma once

#include "instruments/CAppareil.h"
#include "instruments/CRecepThreadInfo.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "ui/GDialog.h"
#include "ui/KeypadKey.h"
#include "ui/XMessageBox.h"

#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QString>

#include <cstdint>
#include <string>

namespace fielddialogs {

using platform::text::Format;

// The keypad's key buttons and the key each gives.
struct KeypadButton {
    int id;
    char key;
};

constexpr KeypadButton kKeypad[] = {{2109, '0'},
                                    {2130, '1'},
                                    {2101, '2'},
                                    {2102, '3'},
                                    {2103, '4'},
                                    {2104, '5'},
                                    {2105, '6'},
                                    {2106, '7'},
                                    {2107, '8'},
                                    {2108, '9'},
                                    {1142, '.'},
                                    {2111, kKeypadSign},
                                    {2156, kKeypadBackspace},
                                    {2157, kKeypadDelete}};

// A key button takes no focus: the value field keeps it, with its selection,
// as with a keyboard.
inline void KeypadButtonsKeepFocus(const GDialog& d) {
    for (const KeypadButton& b : kKeypad)
        if (QWidget* w = d.GetDlgItem(b.id)) w->setFocusPolicy(Qt::NoFocus);
}

inline bool KeypadKeyOf(int id, char& key) {
    for (const KeypadButton& b : kKeypad)
        if (b.id == id) {
            key = b.key;
            return true;
        }
    return false;
}

inline bool IsClick(std::uint32_t wParam) {
    return platform::CommandCode(wParam) == platform::kNotifyClicked;
}

inline void Inform(const std::string& text) {
    XMessageBox(kMbIconInformation, "%s", text.c_str());
}

inline void Show(const GDialog& d, int id, bool shown) {
    if (QWidget* w = d.GetDlgItem(id)) w->setVisible(shown);
}

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

inline CRecepThreadInfo& Link(CAppareil& driver) {
    return *driver.m_pRecepInfo;
}

// The keypad edits where the caret was when the field lost the focus (to a
// keypad button): the end of its selection.
class CaretKeeper : public QObject {
public:
    CaretKeeper(QLineEdit& field, int& caret) : QObject(&field), m_field(field), m_caret(caret) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_field && event->type() == QEvent::FocusOut)
            m_caret = m_field.hasSelectedText()
                          ? m_field.selectionStart() + static_cast<int>(m_field.selectedText().size())
                          : m_field.cursorPosition();
        return false;
    }

private:
    QLineEdit& m_field;
    int& m_caret;
};

inline void KeepCaretOnFocusOut(QLineEdit& field, int& caret) {
    field.installEventFilter(new CaretKeeper(field, caret));
}

} // namespace fielddialogs
