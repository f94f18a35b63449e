/*
 * Edits the GIS import rules held by the document's codification. Each button reaches one method
 * through OnCommand; the method changes the document's array directly, sets the modified flags of
 * both the codification and the drawing, and refills the list. List rows and array indices must
 * therefore stay the same, which Refill ensures by rebuilding the list from the array. The editing
 * of a single rule is left to a function installed through SetRuleEditor.
 */
#include "codification/ui/CListeShapeImportationRulesDialog.h"

#include "codification/CShapeToObjectRule.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QListWidget>

#include <glog/logging.h>

#include <algorithm>

namespace {

// The function-local static is built on first use, so an editor can be installed whatever the
// order of static initialisation.
CListeShapeImportationRulesDialog::RuleEditor& Editor() {
    static CListeShapeImportationRulesDialog::RuleEditor editor;
    return editor;
}

// Without an editor the result is the same as a cancel, so Add and Modify change nothing; only the
// log tells the difference.
bool EditRule(CShapeToObjectRule& rule, QWidget* parent) {
    if (!Editor()) {
        LOG(WARNING) << "GIS import rules: no rule editor is installed";
        return false;
    }
    return Editor()(rule, parent);
}

} // namespace

// The previous editor is handed back, so that a caller can restore it later.
CListeShapeImportationRulesDialog::RuleEditor
CListeShapeImportationRulesDialog::SetRuleEditor(RuleEditor editor) {
    RuleEditor old = std::move(Editor());
    Editor() = std::move(editor);
    return old;
}

CListeShapeImportationRulesDialog::CListeShapeImportationRulesDialog(CKestDoc& doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc) {}

bool CListeShapeImportationRulesDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    Refill(0);
    return result;
}

// Clearing the list loses the current row, so the caller names the row to select. It is clamped:
// after the last of three rules is deleted, 2 becomes 1. An empty list selects nothing.
void CListeShapeImportationRulesDialog::Refill(int select) {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    if (!list) return;
    list->clear();
    for (const CShapeToObjectRule* rule : CodificationOf(&m_doc)->m_arrShapeRules.Items())
        list->addItem(
            QString::fromStdString(rule->m_strLayer + "\t" + rule->m_strCode + "\t" + rule->m_strCondition));
    const int count = list->count();
    if (count > 0) list->setCurrentRow(std::clamp(select, 0, count - 1));
}

int CListeShapeImportationRulesDialog::Selected() const {
    const auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    return list ? list->currentRow() : -1;
}

void CListeShapeImportationRulesDialog::Select(int index) {
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList))) list->setCurrentRow(index);
}

// The rule is built apart and enters the array only after OK, so a cancel leaves the document
// untouched.
void CListeShapeImportationRulesDialog::Add() {
    auto rule = std::make_unique<CShapeToObjectRule>();
    if (!EditRule(*rule, this)) return;
    const int selected = Selected();
    // With row 1 selected the new rule goes in at 2; with no selection it goes to the end.
    const int at =
        selected < 0 ? static_cast<int>(CodificationOf(&m_doc)->m_arrShapeRules.GetCount()) : selected + 1;
    CodificationOf(&m_doc)->m_arrShapeRules.InsertAt(at, std::move(rule));
    CodificationOf(&m_doc)->m_bCodificationModified = true;
    DrawingOf(&m_doc)->SetModifiedFlag(true);
    Refill(at);
}

void CListeShapeImportationRulesDialog::Modify() {
    const int selected = Selected();
    if (selected < 0) return platform::Beep();
    // The editor works on the document's own rule, not on a copy. When it returns false, no flag
    // is set and the list is not refilled.
    if (!EditRule(*CodificationOf(&m_doc)->m_arrShapeRules.GetAt(selected), this)) return;
    CodificationOf(&m_doc)->m_bCodificationModified = true;
    DrawingOf(&m_doc)->SetModifiedFlag(true);
    Refill(selected);
}

void CListeShapeImportationRulesDialog::Delete() {
    const int selected = Selected();
    if (selected < 0) return platform::Beep();
    // This refers to the rule inside the array and is no longer valid after RemoveAt, so the
    // question is put together first.
    const CShapeToObjectRule& rule = *CodificationOf(&m_doc)->m_arrShapeRules.GetAt(selected);
    const std::string question = FillMessage("Voulez-vous supprimer la règle\n%s %s %s?",
                                             {rule.m_strLayer, rule.m_strCode, rule.m_strCondition});
    if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s", question.c_str()) != platform::kIdYes) return;
    CodificationOf(&m_doc)->m_arrShapeRules.RemoveAt(selected);
    CodificationOf(&m_doc)->m_bCodificationModified = true;
    DrawingOf(&m_doc)->SetModifiedFlag(true);
    // The same index now designates the rule that followed the deleted one.
    Refill(selected);
}

void CListeShapeImportationRulesDialog::Move(bool up) {
    const int selected = Selected();
    const int other = up ? selected - 1 : selected + 1;
    // The selection needs its own test: with none, moving down would give -1 + 1 = 0, which looks
    // like a valid place.
    if (selected < 0 || other < 0 ||
        other >= static_cast<int>(CodificationOf(&m_doc)->m_arrShapeRules.GetCount()))
        return platform::Beep();
    // RemoveAt hands over ownership, and InsertAt then counts in the shortened array. In A B C,
    // moving B down leaves A C and inserts at 2, giving A C B; moving it up inserts at 0, giving B
    // A C.
    std::unique_ptr<CShapeToObjectRule> rule = CodificationOf(&m_doc)->m_arrShapeRules.RemoveAt(selected);
    CodificationOf(&m_doc)->m_arrShapeRules.InsertAt(other, std::move(rule));
    CodificationOf(&m_doc)->m_bCodificationModified = true;
    DrawingOf(&m_doc)->SetModifiedFlag(true);
    Refill(other);
}

bool CListeShapeImportationRulesDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // Only clicks are handled here; other notifications and unknown ids go on to the base class.
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) switch (platform::CommandId(wParam)) {
        case kAdd:
            Add();
            return true;
        case kModify:
            Modify();
            return true;
        case kDelete:
            Delete();
            return true;
        case kUp:
        case kDown:
            Move(platform::CommandId(wParam) == kUp);
            return true;
        default:
            break;
        }
    return GDialog::OnCommand(wParam, sender);
}
