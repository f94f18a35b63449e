/*
 * Enters an observation's point name, prism height and code, with an on-screen keyboard for the
 * code. A typing key goes from OnCommand to TypeKey, which edits the code at the caret remembered
 * by RecordCaret, while m_bShift selects both the labels and what the keys type. Other buttons
 * open dialogs that work on the same observation, after which the affected fields are refreshed.
 * What is typed in the three fields reaches the observation in OnOK.
 */
#include "codification/ui/CDialogSaisieCodeLT.h"

#include "codification/PenKeys.h"
#include "codification/ui/CDialogConnaissancesVisee.h"
#include "codification/ui/CDialogModifierVisee.h"
#include "codification/ui/CViseeToolboxDialog.h"
#include "compute/CStationVavo.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "ui/CCommentContainer.h"
#include "ui/CCommentDialog.h"
#include "ui/CDialogClavier.h"
#include "ui/fields/GEntryField.h"

#include <QEvent>
#include <QLineEdit>

namespace {

// Every key of the keyboard that types.
constexpr int kTypingKeys[] = {2663, 2652, 2788, 2564, 2830, 2565, 4832, 2745, 2819, 3740, 2986,
                               2972, 3743, 3744, 3745, 3021, 2950, 3574, 2751, 3750, 3751, 2747,
                               3753, 1401, 1402, 1403, 2109, 2130, 2101, 2102, 2103, 2104, 2105,
                               2106, 2107, 2108, 3882, 3757, 1142, 4920, 2111, 2156, 1315};

// The byte offset of a character position of the text, and back.
int Bytes(const QString& text, int position) {
    // Qt counts UTF-16 units while XPenText holds UTF-8 bytes: in "é1", position 1 is byte offset
    // 2.
    return text.left(position).toUtf8().size();
}
// An offset past the end is cut to the text's length before converting.
int Characters(const std::string& text, int bytes) {
    return QString::fromUtf8(text.data(), std::min(bytes, static_cast<int>(text.size()))).size();
}

} // namespace

CDialogSaisieCodeLT::CDialogSaisieCodeLT(CVisee* visee, CVisee* previous, CKestDoc* doc,
                                         CStationVavo* station, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pVisee(visee), m_pPrevious(previous), m_pDoc(doc), m_pStation(station) {
}

QLineEdit* CDialogSaisieCodeLT::CodeField() const {
    return qobject_cast<QLineEdit*>(GetDlgItem(kCode));
}

bool CDialogSaisieCodeLT::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (!m_pVisee) return result;
    // The code found goes straight into the observation, since Display fills the field from there.
    if (m_pVisee->m_strCode.empty() && m_pDoc) {
        // The code of the latest earlier observation that is not a station.
        std::ptrdiff_t at = FieldBookOf(m_pDoc)->GetViseeIndex(m_pVisee);
        // An observation that is not in the book is treated as following the last one.
        if (at < 0) at = static_cast<std::ptrdiff_t>(FieldBookOf(m_pDoc)->GetViseeCount());
        for (std::ptrdiff_t i = at - 1; i >= 0; --i) {
            const CVisee* v = FieldBookOf(m_pDoc)->GetViseeAt(static_cast<std::size_t>(i));
            if (v && !FieldBookOf(m_pDoc)->FindStation(v->m_strPoint)) {
                // The search ends at the first observation that qualifies, even if its code is
                // empty.
                m_pVisee->m_strCode = v->m_strCode;
                break;
            }
        }
    }
    const bool running = m_pDoc && LinksOf(m_pDoc)->m_linkInstrument.m_bRunning;
    // gnss implies running, so without a running link none of the three buttons below is visible.
    const bool gnss = running && LinksOf(m_pDoc)->m_linkInstrument.IsGPS();
    if (QWidget* w = GetDlgItem(2694)) w->setVisible(running && !gnss);
    if (QWidget* w = GetDlgItem(3718)) w->setVisible(running && !gnss);
    if (QWidget* w = GetDlgItem(2695)) w->setVisible(gnss);
    // Clicking a key must not take the focus, or the code field would lose its caret and selection
    // on each click.
    for (int id : kTypingKeys)
        if (QWidget* w = GetDlgItem(id)) w->setFocusPolicy(Qt::NoFocus);
    if (QWidget* w = GetDlgItem(kShift)) w->setFocusPolicy(Qt::NoFocus);
    // Other controls do take the focus; the filter records the caret as the field loses it.
    if (QLineEdit* code = CodeField()) code->installEventFilter(this);
    Display();
    Relabel();
    if (QLineEdit* code = CodeField()) {
        code->setFocus();
        code->selectAll();
    }
    return result;
}

// Expects a non-null observation: OnInitDialog and OnCommand test m_pVisee before getting here.
void CDialogSaisieCodeLT::Display() {
    auto set = [this](int id, const std::string& text) {
        if (QWidget* w = GetDlgItem(id)) platform::SetControlText(w, QString::fromStdString(text));
    };
    set(kPoint, m_pVisee->m_strPoint);
    set(kHeight, platform::text::Format("%.4f", m_pVisee->m_dHp));
    set(kCode, m_pVisee->m_strCode);
}

void CDialogSaisieCodeLT::Relabel() {
    for (int id : kTypingKeys) {
        const std::string text = ShortCodeKeyText(id, m_bShift);
        // Keys that type nothing or erase keep the label they have.
        if (text.empty() || text == "\b") continue;
        QWidget* w = GetDlgItem(id);
        if (!w) continue;
        QString label = QString::fromStdString(text);
        // A blank label would be unreadable, and a single "&" marks a shortcut letter in Qt, so it
        // has to be doubled to be displayed.
        if (label == " ") label = "Esp";
        if (label == "&") label = "&&";
        if (id == 2111 && !m_bShift) label = "+/-";
        platform::SetControlText(w, label);
    }
}

bool CDialogSaisieCodeLT::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == CodeField()) {
        RecordCaret(*CodeField());
        m_bRecorded = true;
    }
    return GDialog::eventFilter(watched, event);
}

// With "BC" selected in "ABCD", the start is 1 and the end 3. Without a selection Qt reports a
// start of -1, so both ends are set to the caret.
void CDialogSaisieCodeLT::RecordCaret(const QLineEdit& code) {
    m_nCaret = code.cursorPosition();
    if (code.hasSelectedText()) {
        m_nSelStart = code.selectionStart();
        m_nSelEnd = m_nSelStart + code.selectedText().size();
    } else {
        m_nSelStart = m_nSelEnd = m_nCaret;
    }
}

bool CDialogSaisieCodeLT::TypeKey(int id) {
    QLineEdit* code = CodeField();
    if (!code) return false;
    const QString text = code->text();
    // The caret recorded when the field lost the focus, else its own.
    if (code->hasFocus() || !m_bRecorded) RecordCaret(*code);
    // The edit runs on a copy with offsets converted to bytes; if the key is not handled, the
    // field is left unchanged.
    XPenText field;
    field.text = text.toStdString();
    field.caret = Bytes(text, m_nCaret);
    field.selStart = Bytes(text, m_nSelStart);
    field.selEnd = Bytes(text, m_nSelEnd);
    if (!TypeShortCodeKey(field, id, m_bShift)) return false;
    code->setText(QString::fromStdString(field.text));
    code->setFocus();
    // setText leaves the cursor at the end, so the caret is computed from the edited text and put
    // back afterwards. The old selection is gone, hence the three equal positions.
    m_nCaret = m_nSelStart = m_nSelEnd = Characters(field.text, field.caret);
    code->setCursorPosition(m_nCaret);
    // setText clears the modified flag, so it is raised again to mark the change as an edit.
    code->setModified(true);
    m_bRecorded = true;
    return true;
}

bool CDialogSaisieCodeLT::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // Without an observation the clicks go to the base class, as the cases below use m_pVisee.
    if (platform::CommandCode(wParam) == platform::kNotifyClicked && m_pVisee) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        if (id == kShift) {
            m_bShift = !m_bShift;
            Relabel();
            return true;
        }
        for (int key : kTypingKeys)
            if (key == id) {
                TypeKey(id);
                return true;
            }
        switch (id) {
        case 3485: {
            CDialogModifierVisee dialog(m_pDoc, m_pVisee, CDialogModifierVisee::kTemplateId, this);
            dialog.DoModal();
            Display();
            return true;
        }
        case 3718:
            if (m_pStation) {
                CDialogConnaissancesVisee dialog(m_pDoc, m_pVisee, m_pStation, this);
                if (dialog.DoModal() == platform::kIdOk) Display();
            }
            return true;
        case 2696: {
            CViseeToolboxDialog toolbox(m_pDoc, m_pVisee, this);
            const int result = toolbox.DoModal();
            // A rename refreshes the name alone; calling Display would also replace a code or
            // height typed but not yet accepted.
            if (result == CViseeToolboxDialog::kRenamed) {
                if (QWidget* w = GetDlgItem(kPoint))
                    platform::SetControlText(w, QString::fromStdString(m_pVisee->m_strPoint));
            } else if (CViseeToolboxDialog::CancelsCodeEntry(result)) {
                EndDialog(platform::kIdCancel);
            }
            return true;
        }
        case 3939: {
            // The prism height typed on the keypad.
            QWidget* height = GetDlgItem(kHeight);
            if (!height) return true;
            std::string text = platform::ControlText(height).trimmed().toStdString();
            // The keypad edits the local text, and the control changes only if the result is a
            // number: "1.5" is written back as "1.5000".
            GEntryField field(5, kHeight, &text, -1, -1);
            CDialogClavier keypad(QString::fromStdString(GetString(33675)), field, true, this);
            if (keypad.DoModal() == platform::kIdOk) {
                bool ok = false;
                const double value = QString::fromStdString(text).trimmed().toDouble(&ok);
                if (ok)
                    platform::SetControlText(height,
                                             QString::fromStdString(platform::text::Format("%.4f", value)));
            }
            return true;
        }
        case 32925:
            // The comment history under the code field, from its text.
            if (QLineEdit* code = CodeField()) {
                std::string text = code->text().toStdString();
                // The area starts at the field's lower edge and is six times its height: a field
                // at y = 100 and 30 high gives y = 130 and a height of 180.
                const QRect rect = code->geometry().adjusted(0, code->height(), 0, code->height() * 6);
                if (ShowCommentDialog(ApplicationComments(), text, rect, this))
                    code->setText(QString::fromStdString(text));
            }
            return true;
        case 2694:
        case 2695:
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogSaisieCodeLT::OnOK() {
    if (m_pVisee) {
        if (QWidget* w = GetDlgItem(kPoint))
            m_pVisee->m_strPoint = platform::ControlText(w).trimmed().toStdString();
        if (QWidget* w = GetDlgItem(kHeight)) {
            bool ok = false;
            const double hp = platform::ControlText(w).trimmed().toDouble(&ok);
            // Text that is not a number leaves the previous height in place.
            if (ok) m_pVisee->m_dHp = hp;
        }
        if (QLineEdit* code = CodeField()) m_pVisee->m_strCode = code->text().toStdString();
        // Accepted codes join the history offered by command 32925; an empty code is not recorded.
        if (!m_pVisee->m_strCode.empty()) ApplicationComments().AddComment(m_pVisee->m_strCode);
    }
    GDialog::OnOK();
}
