/*
 * Shows an XOperatorKeypad as a dialog with on-screen keys and takes lengths from a connected
 * distance meter. Digits, signs and readings go to the field numbered by the keypad's m_nFocus,
 * which moves only when a field's control takes the focus, so clicking a key button does not
 * change the target. The dialog edits the caller's keypad directly, and m_selStart and m_selEnd
 * remember each field's selection while a button has the focus. Meter messages arrive through a
 * registered window, which is released when the dialog closes.
 */
#include "tools/ui/CDialogCodeSaisieOperateur.h"

#include "tools/ui/ToolAsks.h"

#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "instruments/CDistoNotify.h"
#include "platform/gui/Commands.h"
#include "platform/gui/EditControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <cmath>

namespace {
// The digit keys, 0 to 9, and the editing keys.
constexpr std::array<int, 10> kDigitKeys{2109, 2130, 2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108};
constexpr int kMinusKey = 2111, kBackspaceKey = 2156;
} // namespace

// The document given wins, then the application's current one. With neither, m_pDoc is null and
// the dialog works without the meter.
CDialogCodeSaisieOperateur::CDialogCodeSaisieOperateur(XOperatorKeypad& keypad, QWidget* parent,
                                                       CKestDoc* document)
    : GDialog(keypad.FollowsPivot() ? kFollowerTemplateId : kTemplateId, parent), m_keypad(keypad),
      m_pDoc(document           ? document
             : GetAppServices() ? GetAppServices()->GetCurrentDocument()
                                : nullptr) {}

// Covers a dialog destroyed without passing through OnOK or OnCancel; after either, this second
// call finds nothing left to release.
CDialogCodeSaisieOperateur::~CDialogCodeSaisieOperateur() {
    StopDistoReadings();
}

void CDialogCodeSaisieOperateur::StopDistoReadings() {
    // The notifier goes before the window it sends to. Once it is null, OnPosted also ignores
    // calls that were still queued.
    m_pDisto.reset();
    if (m_hWindow) platform::UnregisterWindow(m_hWindow);
    m_hWindow = 0;
}

void CDialogCodeSaisieOperateur::OnPosted(std::uint32_t message, std::uintptr_t wParam,
                                          std::intptr_t lParam) {
    if (message != kDistoReadingMessage || !m_pDisto || !m_pDoc) return;
    // The measure is decoded into the document's shared reading, and a field is filled only when
    // the decoding succeeds.
    if (m_pDisto->ReadDistoMeasure(LinksOf(m_pDoc)->m_distoReading, wParam, lParam))
        TakeDistoReading(LinksOf(m_pDoc)->m_distoReading);
}

// A reading goes to the focused field, and only if its control is listed in kDistoFields; with no
// focus (-1) or another field it is dropped.
void CDialogCodeSaisieOperateur::TakeDistoReading(const XDistoReading& reading) {
    const int field = m_keypad.m_nFocus;
    if (field < 0 || field >= XOperatorKeypad::kFieldCount) return;
    const int control = XOperatorKeypad::kControls[static_cast<std::size_t>(field)];
    if (std::find(kDistoFields.begin(), kDistoFields.end(), control) == kDistoFields.end()) return;
    platform::EditControl* edit = Field(field);
    if (!edit) return;
    // Whole centimetres, to the nearest: 1.23 m is 123, never 122.
    const std::string text = std::to_string(std::lround(reading.Distance * 100));
    m_keypad.m_texts[static_cast<std::size_t>(field)] = text;
    edit->SetTextDirect(QString::fromStdString(text));
    const int size = static_cast<int>(text.size());
    m_selStart[static_cast<std::size_t>(field)] = m_selEnd[static_cast<std::size_t>(field)] = size;
    // The edit shows the whole reading selected, while the saved selection is a caret at its end
    // until the edit next loses the focus.
    edit->SetSel(0, size);
}

// Null for a number out of range, -1 included, and for a control that is absent or not an edit
// control, so callers test the result.
platform::EditControl* CDialogCodeSaisieOperateur::Field(int field) const {
    if (field < 0 || field >= XOperatorKeypad::kFieldCount) return nullptr;
    return dynamic_cast<platform::EditControl*>(
        GetDlgItem(static_cast<unsigned>(XOperatorKeypad::kControls[static_cast<std::size_t>(field)])));
}

void CDialogCodeSaisieOperateur::ShowField(int field) {
    if (platform::EditControl* edit = Field(field))
        edit->SetTextDirect(QString::fromStdString(m_keypad.m_texts[static_cast<std::size_t>(field)]));
}

bool CDialogCodeSaisieOperateur::OnInitDialog() {
    // Cleared on opening, so that after the dialog it is true only if the kGeneralize button
    // closed it.
    m_keypad.m_bGeneralize = false;
    const bool result = GDialog::OnInitDialog();
    for (int f = 0; f < XOperatorKeypad::kFieldCount; ++f) {
        ShowField(f);
        const int size = static_cast<int>(m_keypad.m_texts[static_cast<std::size_t>(f)].size());
        // Each field starts with its caret at the end; the focused one gets its own selection
        // further down.
        m_selStart[static_cast<std::size_t>(f)] = m_selEnd[static_cast<std::size_t>(f)] = size;
        platform::EditControl* edit = Field(f);
        if (!edit) continue;
        edit->installEventFilter(this);
        // A reading typed in the meter's bracketed form; the height and the
        // priority are never lengths typed that way.
        const int control = XOperatorKeypad::kControls[static_cast<std::size_t>(f)];
        if (control != 4963 && control != 2209)
            QObject::connect(edit, &QLineEdit::textEdited, this, [this](const QString& typed) {
                if (!m_pDoc) return;
                std::string text = typed.toStdString();
                // The text is tried at each edit by the user; until it parses as a reading, the
                // field is left as typed.
                if (CDistoNotify::ParseDistoReading(LinksOf(m_pDoc)->m_distoReading, text, true))
                    TakeDistoReading(LinksOf(m_pDoc)->m_distoReading);
            });
    }
    if (m_pDoc) {
        m_hWindow = platform::RegisterWindow(
            [this](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
                // Queued, so OnPosted runs later from the event loop of the dialog's thread and
                // not inside the sender's call. With the dialog as context, Qt drops calls still
                // pending when it is destroyed.
                QMetaObject::invokeMethod(
                    this, [this, message, wParam, lParam] { OnPosted(message, wParam, lParam); },
                    Qt::QueuedConnection);
            });
        m_pDisto = std::make_unique<CDistoNotify>(LinksOf(m_pDoc)->m_linkDisto,
                                                  LinksOf(m_pDoc)->m_pDistoLibrary.get());
        // Needs the window registered above, since its handle is where the meter's messages are
        // sent.
        m_pDisto->Redirect(m_hWindow);
    }
    // The line-start boxes belong to an alignment's first node, the line-end
    // box to its last one.
    const auto box = [this](int id, bool shown, bool checked) {
        if (auto* b = dynamic_cast<QAbstractButton*>(GetDlgItem(id))) {
            b->setVisible(shown);
            b->setChecked(checked);
        }
    };
    box(kLineStart, m_keypad.m_bFirstNode, m_keypad.m_bLineStart);
    box(kOpenStart, m_keypad.m_bFirstNode, m_keypad.m_bOpenStart);
    box(kOpenEnd, m_keypad.m_bLastNode, m_keypad.m_bOpenEnd);
    box(kNonNivele, true, m_keypad.m_bNonNivele);
    if (m_keypad.m_nFocus >= 0) {
        const auto f = static_cast<std::size_t>(m_keypad.m_nFocus);
        // A field entered negative keeps its sign: the typing replaces what
        // follows it. Otherwise its whole text is replaced.
        const bool sign =
            m_keypad.NegativeEntry() && !m_keypad.m_texts[f].empty() && m_keypad.m_texts[f][0] == '-';
        // With "-12" and negative entry the selection is 1 to 3, so typing 5 gives "-5"; without
        // it the selection is 0 to 3 and the result is "5".
        m_selStart[f] = sign ? 1 : 0;
        m_selEnd[f] = static_cast<int>(m_keypad.m_texts[f].size());
        if (platform::EditControl* edit = Field(m_keypad.m_nFocus)) {
            edit->setFocus();
            edit->SetSel(m_selStart[f], m_selEnd[f]);
        }
    }
    return result;
}

// A filter runs before the watched edit handles the event, so the selection can still be read
// here. The event is then passed on, and the edit still gets its focus change.
bool CDialogCodeSaisieOperateur::eventFilter(QObject* watched, QEvent* event) {
    // The edit forgets its selection when it loses the focus: the keys need it.
    if (event->type() == QEvent::FocusOut)
        for (int f = 0; f < XOperatorKeypad::kFieldCount; ++f)
            if (Field(f) == watched) {
                m_selStart[static_cast<std::size_t>(f)] = Field(f)->SelStart();
                m_selEnd[static_cast<std::size_t>(f)] = Field(f)->SelEnd();
            }
    return GDialog::eventFilter(watched, event);
}

// Applies one key to the saved selection of the focused field and updates the edit, the keypad's
// text and the caret together. With "120" and the middle digit selected, 7 gives "170" with the
// caret at 2; a backspace then gives "10" with the caret at 1.
void CDialogCodeSaisieOperateur::TypeKey(char key) {
    const int field = m_keypad.m_nFocus;
    platform::EditControl* edit = Field(field);
    if (!edit) return;
    const auto f = static_cast<std::size_t>(field);
    std::string text = edit->text().toStdString();
    const int size = static_cast<int>(text.size());
    // The saved ends may be reversed, or lie beyond a text that has become shorter; std::string
    // would throw on a start past its end.
    int start = std::clamp(std::min(m_selStart[f], m_selEnd[f]), 0, size);
    int end = std::clamp(std::max(m_selStart[f], m_selEnd[f]), 0, size);
    if (key == 8) {
        // Without a selection the backspace widens it by one to the left; at position 0 nothing is
        // erased.
        if (start == end && start > 0) --start;
        text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    } else {
        text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), 1, key);
        ++start;
    }
    m_selStart[f] = m_selEnd[f] = start;
    m_keypad.m_texts[f] = text;
    edit->SetTextDirect(QString::fromStdString(text));
    edit->SetSel(start, start);
}

bool CDialogCodeSaisieOperateur::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifySetFocus) {
        const int field = XOperatorKeypad::FieldOfControl(id);
        // Other controls give a negative number and leave the target field unchanged.
        if (field >= 0) m_keypad.m_nFocus = field;
        return GDialog::OnCommand(wParam, sender);
    }
    // OK and Cancel stay with the base class; only the other clicks are looked up as keys.
    if (code != platform::kNotifyClicked || id == platform::kIdOk || id == platform::kIdCancel)
        return GDialog::OnCommand(wParam, sender);
    for (std::size_t d = 0; d < kDigitKeys.size(); ++d)
        if (kDigitKeys[d] == id) {
            // The position in kDigitKeys is the digit: 2109 comes first and types 0, 2130 second
            // and types 1.
            TypeKey(static_cast<char>('0' + d));
            return true;
        }
    if (id == kGeneralize) {
        // Set before OnOK, so the flag is already there when the dialog closes.
        m_keypad.m_bGeneralize = true;
        OnOK();
        return true;
    }
    if (id == kMinusKey || id == kBackspaceKey) {
        TypeKey(id == kMinusKey ? '-' : '\b');
        return true;
    }
    for (int f = 0; f < XOperatorKeypad::kFieldCount; ++f)
        if (kOperatorKeys[static_cast<std::size_t>(f)] == id) {
            // Text typed straight into an edit is not yet in m_texts. Without this copy
            // OperatorKey would run on old texts, and ShowField would write the old text over the
            // typed one.
            for (int g = 0; g < XOperatorKeypad::kFieldCount; ++g)
                if (platform::EditControl* edit = Field(g))
                    m_keypad.m_texts[static_cast<std::size_t>(g)] = edit->text().toStdString();
            m_keypad.OperatorKey(f);
            ShowField(f);
            const auto size = static_cast<int>(m_keypad.m_texts[static_cast<std::size_t>(f)].size());
            m_selStart[static_cast<std::size_t>(f)] = m_selEnd[static_cast<std::size_t>(f)] = size;
            // OperatorKey runs first and may change m_nFocus; the edit takes the focus back only
            // if this field is still the current one.
            if (m_keypad.m_nFocus == f)
                if (platform::EditControl* edit = Field(f)) edit->setFocus();
            return true;
        }
    // SUP, STx and POINT have no action.
    return GDialog::OnCommand(wParam, sender);
}

void CDialogCodeSaisieOperateur::OnOK() {
    for (int f = 0; f < XOperatorKeypad::kFieldCount; ++f)
        if (platform::EditControl* edit = Field(f))
            m_keypad.m_texts[static_cast<std::size_t>(f)] = edit->text().toStdString();
    const auto checked = [this](int id, bool& flag) {
        if (auto* b = dynamic_cast<QAbstractButton*>(GetDlgItem(id)))
            if (!b->isHidden()) flag = b->isChecked();
    };
    checked(kLineStart, m_keypad.m_bLineStart);
    checked(kOpenStart, m_keypad.m_bOpenStart);
    checked(kOpenEnd, m_keypad.m_bOpenEnd);
    checked(kNonNivele, m_keypad.m_bNonNivele);
    // The keypad stores, and refuses a text that is not a whole number.
    StopDistoReadings();
    GDialog::OnOK();
}

void CDialogCodeSaisieOperateur::OnCancel() {
    StopDistoReadings();
    GDialog::OnCancel();
}

// True only when the dialog was closed by OK or by the kGeneralize button; no document is passed,
// so the current one is used.
bool CDialogCodeSaisieOperateur::Run(XOperatorKeypad& keypad) {
    CDialogCodeSaisieOperateur dialog(keypad, QApplication::activeWindow());
    return dialog.DoModal() == platform::kIdOk;
}

bool RunOperatorKeypad(XOperatorKeypad& keypad) {
    return CDialogCodeSaisieOperateur::Run(keypad);
}
