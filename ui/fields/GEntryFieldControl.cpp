// The control side of entry fields: attaching, showing, reading back, and the
// procedure of bound edit controls.
#include "ui/fields/ColourCombo.h"
#include "ui/fields/GEntryField.h"
#include "ui/fields/XPicture.h"

#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/XDate.h"
#include "settings/XDateTime.h"
#include "settings/XTime.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// One handler serves all fields; the function-local static is constructed on first use, so it does
// not depend on the initialization order of other files.
GEntryField::PopupHandler& Popup() {
    static GEntryField::PopupHandler handler;
    return handler;
}

// An edit control with no class name counts as an edit too; a null widget fails the cast and gives
// false.
bool IsEditClass(const QWidget* w) {
    return dynamic_cast<const platform::EditControl*>(w) &&
           (platform::IsControlClass(w, "edit") || platform::IsControlClass(w, "WCE_EDIT") ||
            platform::ControlClass(w).isEmpty());
}

// Derives the mask from type, width and decimals. A float field with width 12 and 2 decimals gets
// "*12.2", and an angle of unit 3 with 6 decimals gets "999d99.999999". Types without a mask
// return an empty string, which AttachControl takes as no picture.
std::string AutomaticMask(const GEntryField& f) {
    using platform::text::Format;
    switch (f.m_nType) {
    case 1:
    case 2:
    case 3:
    case 4:
        return Format("*%d.%d", f.m_nWidth, f.m_nDecimals);
    case 6:
    case 9:
        return "99/99/99";
    case 7:
        return "99:99:99";
    case 10: {
        // The unit is read when the control is attached, so the mask does not follow a later
        // change of m_nUnit. A null variable gets the plain numeric mask.
        const int unit = f.m_pVar ? static_cast<const XAngle*>(f.m_pVar)->m_nUnit : 0;
        if (unit == 3) return "999d99." + std::string(static_cast<size_t>(std::max(f.m_nDecimals, 0)), '9');
        if (unit == 4)
            return "999d99'99." + std::string(static_cast<size_t>(std::max(f.m_nDecimals, 0)), '9');
        return Format("*%d.%d", f.m_nWidth, f.m_nDecimals);
    }
    default:
        return {};
    }
}

} // namespace

void GEntryField::SetPopupHandler(PopupHandler handler) {
    Popup() = std::move(handler);
}

// Finds the field through the edit's current hook. The result is null for other widgets, and also
// when a hook that is not a GEntryField has been installed on top.
GEntryField* GEntryField::FromControl(const QWidget* control) {
    auto* edit = dynamic_cast<const platform::EditControl*>(control);
    return edit ? dynamic_cast<GEntryField*>(edit->Hook()) : nullptr;
}

void GEntryField::UnhookEdit() {
    auto* edit = dynamic_cast<platform::EditControl*>(m_pWnd.data());
    // The earlier hook is put back only while this field is still the installed one, so a hook set
    // later is not thrown out.
    if (edit && edit->Hook() == this) edit->SetHook(m_pPreviousHook);
    m_pPreviousHook = nullptr;
}

void GEntryField::AttachControl(QWidget* control, bool createMask) {
    // Unhooking first matters even when the same control is attached again: the field would
    // otherwise save itself as its own previous hook, and OnEditMessage would call itself without
    // end. The picture of the old control goes too, whereas one set before any control was
    // attached is kept and used below.
    if (m_pWnd) {
        UnhookEdit();
        delete m_pPicture;
        m_pPicture = nullptr;
    }
    m_pWnd = control;
    // Other widgets, such as lists and buttons, are remembered in m_pWnd but get neither mask nor
    // hook.
    if (!control || !IsEditClass(control)) return;
    auto* edit = static_cast<platform::EditControl*>(control);
    if (m_pPicture) {
        m_pPicture->SetControl(edit);
    } else if (createMask) {
        const std::string spec = AutomaticMask(*this);
        if (!spec.empty()) {
            m_pPicture = new XPicture;
            m_pPicture->SetControl(edit);
            m_pPicture->SetMask(spec);
        }
    }
    // Must be saved before SetHook replaces it, because unhandled messages are passed on to it.
    m_pPreviousHook = edit->Hook();
    edit->SetHook(this);
}

void GEntryField::DetachControl() {
    // Has to run while m_pWnd is still set, since UnhookEdit finds the edit through it.
    UnhookEdit();
    delete m_pPicture;
    m_pPicture = nullptr;
    m_pWnd = nullptr;
}

// Gives list widgets and combo boxes one interface: 256 counts, 257 clears, 258 appends and
// returns the new index, 259 selects, 260 returns the current index (-1 for none) and 261 fetches
// an item's text and returns its length. Any other control or code yields -1.
int GEntryField::SendListMessage(int code, int index, std::string* text) const {
    auto* list = qobject_cast<QListWidget*>(m_pWnd.data());
    auto* combo = qobject_cast<QComboBox*>(m_pWnd.data());
    if (!list && !combo) return -1;
    switch (code) {
    case 256:
        return list ? list->count() : combo->count();
    case 257:
        if (list)
            list->clear();
        else
            combo->clear();
        return 0;
    case 258: {
        const QString item = QString::fromStdString(text ? *text : std::string());
        if (list)
            list->addItem(item);
        else
            combo->addItem(item);
        return (list ? list->count() : combo->count()) - 1;
    }
    case 259:
        if (list)
            list->setCurrentRow(index);
        else
            combo->setCurrentIndex(index);
        return index;
    case 260:
        return list ? list->currentRow() : combo->currentIndex();
    case 261: {
        const int count = list ? list->count() : combo->count();
        // QListWidget::item returns null outside the range, so the index is checked before the
        // text is fetched.
        if (index < 0 || index >= count) return -1;
        const QString item = list ? list->item(index)->text() : combo->itemText(index);
        if (text) *text = item.toStdString();
        return static_cast<int>(item.size());
    }
    default:
        return -1;
    }
}

void GEntryField::ShowText(const std::string& text) {
    if (m_pPicture) {
        m_pPicture->SetRawText(text, 0);
        return;
    }
    platform::SetControlText(m_pWnd, QString::fromStdString(text));
    // The edit limits UTF-16 units, not bytes, so accented text can still be too long for a char
    // buffer; SetValueFromText does the final cut.
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWnd.data()); edit && m_nWidth >= 1)
        edit->setMaxLength(m_nWidth);
}

// Shows the variable in whatever control is attached. The result is false only when a plain field
// cannot be formatted; a field without a control counts as done.
bool GEntryField::UpdateControl(int dialogMode) {
    if (!m_pWnd) return true;
    std::string text;
    if (m_bCheckBox) {
        // For a check box the text is the masked bit, not 0 or 1. With value 5 and bit 2 it is
        // "4", so the box is checked, or unchecked when the invert flag in m_nDecimals is set.
        FormatValue(text);
        if (auto* box = qobject_cast<QAbstractButton*>(m_pWnd.data()))
            box->setChecked((std::atoi(text.c_str()) != 0) != (m_nDecimals != 0));
    } else if (m_nType == 8 && m_pColourCombo) {
        if (m_pColourCombo->count() == 0) m_pColourCombo->Fill();
        const std::uint32_t colour = m_pVar ? *static_cast<const std::uint32_t*>(m_pVar) : 0;
        // A colour that the combo does not hold selects the first entry.
        int found = 0;
        for (int i = 0; i < m_pColourCombo->count(); ++i)
            if (m_pColourCombo->ColourAt(i) == colour) {
                found = i;
                break;
            }
        m_pColourCombo->setCurrentIndex(found);
    } else if (IsListField() && (m_pChoiceTexts || m_pChoiceArray)) {
        bool filled = false;
        // Refilling only on a different count avoids rebuilding the list at each update. After a
        // refill the selection is set again even if the index seems unchanged.
        if (SendListMessage(256) != m_nChoiceCount) {
            SendListMessage(257);
            for (int i = 0; i < m_nChoiceCount; ++i) {
                std::string choice = ChoiceText(i);
                SendListMessage(258, 0, &choice);
            }
            filled = true;
        }
        if (IsChoiceField()) {
            // The integer is itself the index of the choice; -1 clears the selection when there is
            // no variable.
            const int value = m_pVar ? static_cast<int>(ReadInteger()) : -1;
            if (filled || SendListMessage(260) != value) SendListMessage(259, value);
        } else if (m_pVar) {
            const bool stringObject = m_nDecimals == -1;
            const std::string current =
                stringObject ? *static_cast<const std::string*>(m_pVar) : static_cast<const char*>(m_pVar);
            for (int i = 0; i < m_nChoiceCount; ++i) {
                const std::string choice = ChoiceText(i);
                // Only a string object matched against a fixed text table is compared exactly; the
                // other combinations ignore case.
                const bool exact = stringObject && m_pChoiceTexts;
                if (exact ? choice == current : platform::text::EqualsNoCase(choice, current)) {
                    if (filled || SendListMessage(260) != i) SendListMessage(259, i);
                    break;
                }
            }
        }
    } else if (IsListField()) {
        // No choices were given to the field, so the items already in the control are used and
        // their count is taken from it.
        m_nChoiceCount = SendListMessage(256);
        if (IsChoiceField()) {
            SendListMessage(259, m_pVar ? static_cast<int>(ReadInteger()) : -1);
        } else if (m_pVar) {
            const bool stringObject = m_nDecimals == -1;
            const std::string current =
                stringObject ? *static_cast<const std::string*>(m_pVar) : static_cast<const char*>(m_pVar);
            const int limit = m_nWidth < 1 ? 255 : m_nWidth;
            for (int i = 0; i < m_nChoiceCount; ++i) {
                std::string item;
                SendListMessage(261, i, &item);
                // Items are cut to the field's width before comparing, because the variable may
                // hold no more than that: with width 3, the item "Paris" matches a stored "Par".
                item = QString::fromStdString(item).left(limit).toStdString();
                if (stringObject ? item == current : platform::text::EqualsNoCase(item, current)) {
                    SendListMessage(259, i);
                    break;
                }
            }
        }
    } else {
        if (!FormatValue(text)) return false;
        ShowText(text);
    }
    // A field marked creation-only can be edited in dialog mode 3 alone.
    if (m_nEditMode == kEditModeCreationOnly) m_pWnd->setEnabled(dialogMode == 3);
    return true;
}

// Reads the control back into the variable. Fields with nothing to read (no type, display only, no
// control) report success, so that they do not block a check of the whole dialog.
bool GEntryField::ReadControl() {
    if (m_nType == 0 || (m_nOptions & kFieldDisplayOnly) || !m_pWnd) return true;
    if (m_bCheckBox) {
        auto* box = qobject_cast<QAbstractButton*>(m_pWnd.data());
        const bool checked = box && box->isChecked();
        // Reverses the test in UpdateControl: with the invert flag set, an unchecked box writes
        // "1" and so sets the bit.
        return SetValueFromText(checked != (m_nDecimals != 0) ? "1" : "0") != 0;
    }
    if (m_nType == 8 && m_pColourCombo) {
        // No selection (-1) is read as the first entry; an empty combo leaves the variable alone.
        const int sel = std::max(m_pColourCombo->currentIndex(), 0);
        if (m_pVar && sel < m_pColourCombo->count())
            *static_cast<std::uint32_t*>(m_pVar) = m_pColourCombo->ColourAt(sel);
        return true;
    }
    if (IsListField()) {
        m_nChoiceCount = SendListMessage(256);
        int sel = SendListMessage(260);
        // No selection becomes index 0, as does any selection in an empty list. In the empty case
        // an integer gets 0 and a text variable becomes empty, since no item text is found.
        sel = std::min(std::max(sel, 0), std::max(m_nChoiceCount - 1, 0));
        if (!m_pVar) return true;
        if (IsChoiceField()) {
            WriteInteger(sel);
            return true;
        }
        std::string choice;
        if (m_pChoiceTexts || m_pChoiceArray)
            choice = ChoiceText(sel);
        else
            SendListMessage(261, sel, &choice);
        if (m_nDecimals == -1) {
            *static_cast<std::string*>(m_pVar) = choice;
        } else if (m_nWidth >= 0) {
            // At most width bytes, never half a character.
            size_t n = 0, pos = 0;
            // With width 4 and "abcé", where the last character takes bytes 3 and 4, pos jumps
            // from 3 to 5, so n stays 3 and the NUL goes to index 3. Width 0 stores just the NUL.
            while (pos < choice.size()) {
                platform::text::NextCodePoint(choice, pos);
                if (pos > static_cast<size_t>(m_nWidth)) break;
                n = pos;
            }
            char* buffer = static_cast<char*>(m_pVar);
            std::memcpy(buffer, choice.data(), n);
            buffer[n] = '\0';
        }
        return true;
    }
    std::string text;
    if (m_pPicture) {
        std::vector<char> buffer(static_cast<size_t>(std::max(m_nWidth, 80)) + 1);
        m_pPicture->GetRawText(buffer.data(), buffer.size(), true);
        text = buffer.data();
    } else {
        QString shown = platform::ControlText(m_pWnd);
        // An unbounded string object is taken whole. Other text is cut at no fewer than 80 units
        // here, and SetValueFromText applies narrower widths.
        if (!(m_nType == 5 && m_nDecimals == -1 && m_nWidth < 1)) shown = shown.left(std::max(m_nWidth, 80));
        text = shown.toStdString();
    }
    return SetValueFromText(text) != 0;
}

// Sees each message of the edit before earlier hooks do. Returning false marks the message as used
// up; otherwise the answer is that of the previous hook, or true if there is none.
bool GEntryField::OnEditMessage(platform::EditControl& edit, const platform::EditMessage& m) {
    using platform::EditEvent;
    if (!m_pWnd) return false;
    auto previous = [&] { return m_pPreviousHook ? m_pPreviousHook->OnEditMessage(edit, m) : true; };
    // Comes before the read-only test, so the popup also opens on read-only edits. A handler that
    // returns false lets the double click go on.
    if (m.event == EditEvent::DoubleClick && Popup() && Popup()(*this, edit)) return false;
    // A read-only edit keeps its text: the mask and the date keys may not change it.
    if (edit.isReadOnly() && m.event != EditEvent::SetText) return previous();
    if (m_pPicture) {
        if (m.event == EditEvent::Char && !m.text.isEmpty()) {
            const QChar c = m.text[0];
            // Space or H enters the current time. The variable is written first and the edit is
            // then redrawn from it, and false keeps the key itself out of the mask.
            if (m_nType == 7 && (c == ' ' || c == 'H' || c == 'h')) {
                static_cast<XTime*>(m_pVar)->SetNow();
                std::string text;
                FormatValue(text);
                ShowText(text);
                return false;
            }
            if ((m_nType == 6 || m_nType == 9) &&
                (c == ' ' || c == 'D' || c == 'd' || c == '+' || c == '-')) {
                if (c == '+' || c == '-') {
                    // Stepping starts from what the user has typed, so the text is stored first;
                    // if it is not a valid date, the key does nothing more.
                    if (!ReadControl()) return false;
                }
                const int step = c == '+' ? 1 : c == '-' ? -1 : 0;
                if (m_nType == 6) {
                    auto& date = *static_cast<XDate*>(m_pVar);
                    if (step == 0)
                        date.SetToday();
                    else
                        date.Add(step, 0, 0);
                } else {
                    auto& dt = *static_cast<XDateTime*>(m_pVar);
                    if (step == 0) {
                        // Today, at the time of day the value had (noon-thirty for none).
                        int y, mo, d, hh = 12, mm = 30, ss = 30, unused[3];
                        XDateTime::Now().GetDateTime(y, mo, d, unused[0], unused[1], unused[2]);
                        if (dt.m_dt != 0.0) dt.GetDateTime(unused[0], unused[1], unused[2], hh, mm, ss);
                        dt.SetDateTime(y, mo, d, hh, mm, ss);
                    } else if (dt.IsValid() && dt.m_dt != 0.0) {
                        // An empty or invalid value is not stepped. Otherwise the date part goes
                        // through XDate, which does the calendar arithmetic, and the time of day
                        // is put back unchanged.
                        int y, mo, d, hh, mm, ss;
                        dt.GetDateTime(y, mo, d, hh, mm, ss);
                        XDate date;
                        date.SetDate(d, mo, y);
                        date.Add(step, 0, 0);
                        date.GetDate(d, mo, y);
                        dt.SetDateTime(y, mo, d, hh, mm, ss);
                    }
                }
                std::string text;
                FormatValue(text);
                ShowText(text);
                return false;
            }
        }
        // A message that the mask handles itself ends here and does not reach the previous hook.
        if (!m_pPicture->ProcessMessage(m)) return false;
    }
    return previous();
}
