/*
 * Edits a working copy of a criterion's text, which reaches the caller's criterion, along with the
 * mode, only on OK. Choosing an entry in one of the three lists goes through OnCommand to
 * InsertItem, which inserts it at the remembered caret. The caret has to be remembered because a
 * click on a list takes the focus out of the edit field. The event filter notes it at that moment,
 * as a byte offset into the UTF-8 text.
 */
#include "fieldbook/ui/CSelectionViseeDialog.h"

#include "building/quantities/CCritere.h"
#include "fieldbook/CCarnetCommands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XDico.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

const char* const kOperateurItems[] = {" + ", " - ", " * ",  " / ",  " = ", " <> ",
                                       " < ", " > ", " <= ", " >= ", " ( ", " ) "};
// The spaces and the opening parenthesis are part of what is inserted. The closing parenthesis is
// picked separately, from the operators.
const char* const kFonctionItems[] = {" ABS(",     " SI(",  " MAX(", " MIN(", " MOD(",
                                      " ARRONDI(", " EXP(", " ET ",  " OU "};

} // namespace

// Both pointers may be null: the text then starts empty or the mode reads as 0, and OnOK skips the
// matching write.
CSelectionViseeDialog::CSelectionViseeDialog(CCritere* critere, int* mode, QWidget* parent, bool deletion)
    : GDialog(kTemplateId, parent), m_pCritere(critere), m_pMode(mode), m_bDeletion(deletion),
      m_strText(critere ? critere->GetText() : std::string()) {}

bool CSelectionViseeDialog::OnInitDialog() {
    AddField(kCritere, m_strText, 0);
    const bool result = GDialog::OnInitDialog();
    // The command's own name, without the ellipsis of its button.
    std::string title = GetString(m_bDeletion ? 26180 : 26179);
    while (!title.empty() && title.back() == '.')
        title.pop_back();
    setWindowTitle(QString::fromStdString(title));
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kVariables))) {
        // Blocked while the list fills, so that no change of current item is taken for a choice
        // and inserted in the text.
        const QSignalBlocker quiet(list);
        XDico dico;
        dico.SetCategory("VISEE");
        for (int i = 0; const XDicoVariable* v = XDico::GetVariableAt("VISEE", i); ++i)
            list->addItem(QString::fromStdString(v->m_strName));
    }
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kOperateurs))) {
        const QSignalBlocker quiet(list);
        for (const char* item : kOperateurItems)
            list->addItem(QString::fromUtf8(item));
    }
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kFonctions))) {
        const QSignalBlocker quiet(list);
        for (const char* item : kFonctionItems)
            list->addItem(QString::fromUtf8(item));
    }
    const int mode = m_pMode ? *m_pMode : 0;
    // A mode other than 1 or 2 shows as independent, and OK writes it back as 0.
    const unsigned checked = mode == 1 ? kInclusif : mode == 2 ? kExclusif : kIndependant;
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(checked))) button->setChecked(true);
    // Without this filter the dialog would not see the focus leave the edit, and the caret would
    // stay at 0.
    if (QWidget* edit = GetDlgItem(kCritere)) edit->installEventFilter(this);
    return result;
}

bool CSelectionViseeDialog::eventFilter(QObject* watched, QEvent* event) {
    // The caret is stored in bytes because m_strText is UTF-8. In "é+1" a caret after the first
    // letter is at position 1 but is stored as 2. The event is not consumed and goes on to the
    // base class.
    if (event->type() == QEvent::FocusOut && watched == GetDlgItem(kCritere))
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kCritere)))
            m_nCaret = static_cast<std::size_t>(edit->text().left(edit->cursorPosition()).toUtf8().size());
    return GDialog::eventFilter(watched, event);
}

// Works on m_strText and then redisplays it, so the field, the string and the caret agree again
// before the next item is chosen.
void CSelectionViseeDialog::InsertItem(const std::string& item) {
    // The field may have been typed in since the last take-in.
    if (QWidget* edit = GetDlgItem(kCritere)) m_strText = platform::ControlText(edit).toStdString();
    InsertCritereItem(m_strText, m_nCaret, item);
    DisplayField(kCritere);
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kCritere))) {
        edit->setFocus();
        // Turns the byte offset back into the character position that the widget expects, the
        // reverse of what eventFilter does.
        edit->setCursorPosition(QString::fromStdString(m_strText.substr(0, m_nCaret)).size());
    }
}

bool CSelectionViseeDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const unsigned id = platform::CommandId(wParam);
    if ((id == kVariables || id == kOperateurs || id == kFonctions) &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(static_cast<int>(id)))) {
            if (QListWidgetItem* item = list->currentItem()) {
                const std::string text = item->text().toStdString();
                {
                    // The same item may be chosen again at once.
                    const QSignalBlocker quiet(list);
                    // Unblocked, this reset would itself signal a change of selection.
                    list->setCurrentRow(-1);
                }
                InsertItem(text);
            }
        }
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CSelectionViseeDialog::OnOK() {
    // Checked before anything is written, so a refused field leaves both the criterion and the
    // mode untouched.
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    const auto checked = [this](unsigned id) {
        const auto* b = qobject_cast<const QAbstractButton*>(GetDlgItem(static_cast<int>(id)));
        return b && b->isChecked();
    };
    if (m_pMode) *m_pMode = checked(kInclusif) ? 1 : checked(kExclusif) ? 2 : 0;
    if (m_pCritere) m_pCritere->SetText(m_strText);
    EndDialog(platform::kIdOk);
}
