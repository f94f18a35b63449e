/*
 * Edits the default value and style of block attributes, directly in the list handed to the
 * constructor. Choosing a block fills the attribute list, choosing an attribute sets m_pShown to
 * the matching entry, and the value and style handlers then write into that entry as the user
 * works. Each selection step calls the next one itself, because the lists are filled with their
 * signals blocked. The dialogs opened from here go through Run.
 */
#include "codification/ui/CCodeAttributsConnaissances.h"

#include "codification/CStyleAttribut.h"
#include "codification/ui/CCodeLabelLineDialogs.h"
#include "codification/ui/CDialogGeneraliserAttribut.h"
#include "document/CKestDoc.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>

#include <algorithm>

// One function shared by all instances, empty at first. Assigning through the returned reference
// makes Run hand its dialogs to that function instead of calling DoModal.
std::function<int(platform::Dialog&)>& CCodeAttributsConnaissances::Runner() {
    static std::function<int(platform::Dialog&)> runner;
    return runner;
}

// Without a document the current one is used; if that is not a CKestDoc, m_pDoc is null, and the
// methods below test for it.
CCodeAttributsConnaissances::CCodeAttributsConnaissances(CAttributDefaultList* defaults, QWidget* parent,
                                                         CKestDoc* doc)
    : GDialog(kTemplateId, parent), m_pDoc(doc ? doc : dynamic_cast<CKestDoc*>(CViseeDocument::GetCurrent())),
      m_pDefaults(defaults) {}

int CCodeAttributsConnaissances::Run(platform::Dialog& dialog) const {
    return Runner() ? Runner()(dialog) : dialog.DoModal();
}

bool CCodeAttributsConnaissances::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    auto* blocks = qobject_cast<QListWidget*>(GetDlgItem(kBlocks));
    if (blocks && m_pDefaults) {
        const QSignalBlocker quiet(blocks);
        std::vector<std::string> names;
        // Each block name is listed once, in order of first appearance: entries for blocks A, B, A
        // give the rows A and B.
        for (const auto& entry : *m_pDefaults)
            if (std::find(names.begin(), names.end(), entry->m_strBlock) == names.end()) {
                names.push_back(entry->m_strBlock);
                blocks->addItem(QString::fromStdString(entry->m_strBlock));
            }
    }
    FillStyleList();
    if (QWidget* value = GetDlgItem(kValue)) value->setEnabled(false);
    if (blocks && blocks->count() > 0) {
        {
            const QSignalBlocker quiet(blocks);
            blocks->setCurrentRow(0);
        }
        OnBlockSelected();
    }
    return result;
}

// Entry 0 stands for "no style". It is also shown when the entry's style is not in the list, but
// m_strStyle keeps its name then, because the blocked signals stop OnStyleSelected from
// overwriting it.
void CCodeAttributsConnaissances::FillStyleList() {
    auto* styles = qobject_cast<QComboBox*>(GetDlgItem(kStyle));
    if (!styles) return;
    const QSignalBlocker quiet(styles);
    styles->clear();
    styles->addItem(QString::fromStdString(GetString(33270)));
    if (m_pDoc)
        for (const CStyleAttribut* style : m_pDoc->m_arrStylesAttribut.Items())
            styles->addItem(QString::fromStdString(style->m_strName));
    const int at = m_pShown ? styles->findText(QString::fromStdString(m_pShown->m_strStyle)) : -1;
    styles->setCurrentIndex(at >= 0 && m_pShown && !m_pShown->m_strStyle.empty() ? at : 0);
}

void CCodeAttributsConnaissances::OnBlockSelected() {
    auto* blocks = qobject_cast<QListWidget*>(GetDlgItem(kBlocks));
    auto* tags = qobject_cast<QListWidget*>(GetDlgItem(kAttributes));
    if (!tags || !m_pDefaults) return;
    const std::string block =
        blocks && blocks->currentItem() ? blocks->currentItem()->text().toStdString() : "";
    {
        const QSignalBlocker quiet(tags);
        tags->clear();
        for (const auto& entry : *m_pDefaults)
            if (entry->m_strBlock == block) tags->addItem(QString::fromStdString(entry->m_strTag));
        if (tags->count() > 0) tags->setCurrentRow(0);
    }
    // Called even when the block has no attributes, so that m_pShown does not keep pointing at an
    // entry of the previous block.
    OnAttributeSelected();
}

void CCodeAttributsConnaissances::OnAttributeSelected() {
    auto* blocks = qobject_cast<QListWidget*>(GetDlgItem(kBlocks));
    auto* tags = qobject_cast<QListWidget*>(GetDlgItem(kAttributes));
    m_pShown = nullptr;
    if (tags && tags->currentItem() && blocks && blocks->currentItem() && m_pDefaults) {
        const std::string block = blocks->currentItem()->text().toStdString();
        const std::string tag = tags->currentItem()->text().toStdString();
        // Block and tag together identify an entry; if two entries share both, the first is
        // edited. The pointer is borrowed from the list, so the entry must outlive its use here.
        for (const auto& entry : *m_pDefaults)
            if (entry->m_strBlock == block && entry->m_strTag == tag) {
                m_pShown = entry.get();
                break;
            }
    }
    for (int id : {int(kValue), int(kStyle)})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(m_pShown != nullptr);
    // Setting the text can raise a change notification; the flag makes OnValueChanged ignore it,
    // so only the user's edits are stored.
    m_bShowing = true;
    platform::SetControlText(GetDlgItem(kValue),
                             QString::fromStdString(m_pShown ? m_pShown->m_strValeur : ""));
    m_bShowing = false;
    FillStyleList();
}

void CCodeAttributsConnaissances::OnValueChanged() {
    if (m_bShowing || !m_pShown) return;
    m_pShown->m_strValeur = platform::ControlText(GetDlgItem(kValue)).toStdString();
}

void CCodeAttributsConnaissances::OnStyleSelected() {
    auto* styles = qobject_cast<QComboBox*>(GetDlgItem(kStyle));
    if (!styles || !m_pShown) return;
    const std::string chosen = styles->currentText().toStdString();
    // An empty name is stored for entry 0, and also when the document is missing or does not know
    // the chosen style.
    m_pShown->m_strStyle =
        chosen != GetString(33270) && m_pDoc && m_pDoc->FindCodeStyle(chosen) ? chosen : std::string();
}

void CCodeAttributsConnaissances::OnEditValueFormula() {
    if (!m_pShown) {
        platform::Beep();
        return;
    }
    // The value field opens the formula editor on a double-click.
    if (QWidget* field = GetDlgItem(kValue)) {
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(field, &click);
    }
}

void CCodeAttributsConnaissances::OnGeneralise() {
    // The filter dialog gets the addresses of these flags and of the theme list, so they must
    // outlive it. Only the low bit of each flag is read afterwards: 3 counts as on, 2 as off.
    std::int16_t symbols = 1, associated = 1, value = 1, style = 1, anyBlock = 0;
    std::vector<std::string> themes;
    CDialogGeneraliserAttribut filter(m_pDoc, {&symbols, &associated, &value, &style, &anyBlock}, &themes,
                                      this);
    if (Run(filter) != platform::kIdOk || !m_pDoc) return;
    const int count = m_pDoc->GeneraliseAttribute(themes, symbols & 1, associated & 1, value & 1, style & 1,
                                                  anyBlock & 1, m_pShown);
    XMessageBox(64, GetString(26263).c_str(), count);
}

bool CCodeAttributsConnaissances::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t notify = platform::CommandCode(wParam);
    if (notify == platform::kNotifySelChange) {
        if (id == kBlocks) return OnBlockSelected(), true;
        if (id == kAttributes) return OnAttributeSelected(), true;
        if (id == kStyle) return OnStyleSelected(), true;
    }
    if (notify == platform::kNotifyChange && id == kValue) {
        // The base class handles the change first; OnValueChanged then copies the control's text
        // into the entry.
        const bool result = GDialog::OnCommand(wParam, sender);
        OnValueChanged();
        return result;
    }
    if (notify == platform::kNotifyClicked) {
        switch (id) {
        case kFormula:
            OnEditValueFormula();
            return true;
        case kNewStyle: {
            CStyleAttributBlockDialog dialog(m_pDoc, this);
            if (Run(dialog) == platform::kIdOk && m_pDoc) m_pDoc->SetModifiedFlag(true);
            // The list is rebuilt after a cancel too, which also selects the shown entry's style
            // again.
            FillStyleList();
            return true;
        }
        case kGeneralise:
            OnGeneralise();
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}
