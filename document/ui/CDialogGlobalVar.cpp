/*
 * Edits the document's global variables in two dialogs, one for their definitions and one for
 * their current values. Both keep a pointer to the variable on screen, or to a blank one when no
 * row is selected, and read the fields into it before another variable is bound. List rows and the
 * document's array run in the same order, so a row number is an index into both. Edits go straight
 * into the document's variables as the selection moves from one to another, not into a copy.
 */
#include "document/ui/CDialogGlobalVar.h"

#include "codification/CCode.h"
#include "codification/objects/XCode.h"
#include "document/CKestDoc.h"
#include "document/ui/DialogItemText.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "settings/XValueType.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// One wParam carries both the control's id and the notification code. Testing the id alone would
// take another notification of the same control for the wanted one.
bool Is(std::uint32_t wParam, int id, std::uint32_t code) {
    return platform::CommandId(wParam) == static_cast<std::uint32_t>(id) &&
           platform::CommandCode(wParam) == code;
}

QAbstractButton* Button(const QWidget* dialog, int id) {
    return qobject_cast<QAbstractButton*>(platform::FindControl(dialog, id));
}

bool Checked(const QWidget* dialog, int id) {
    const QAbstractButton* box = Button(dialog, id);
    return box && box->isChecked();
}

void SetChecked(QWidget* dialog, int id, bool on) {
    if (QAbstractButton* box = Button(dialog, id)) {
        // Radio buttons are exclusive among themselves: one is unticked by
        // ticking none of them.
        const bool exclusive = box->autoExclusive();
        box->setAutoExclusive(false);
        box->setChecked(on);
        // Restored so that a click by the user still unticks the other buttons of the group.
        box->setAutoExclusive(exclusive);
    }
}

void Enable(QWidget* dialog, std::initializer_list<int> ids, bool on) {
    for (int id : ids)
        if (QWidget* control = platform::FindControl(dialog, id)) control->setEnabled(on);
}

void Show(QWidget* dialog, int id, bool on) {
    if (QWidget* control = platform::FindControl(dialog, id)) control->setVisible(on);
}

// Ties a radio button to its bit in m_nTypeBit. ReadFields and ShowFields both walk the table
// below, which keeps reading and showing in step.
struct TypeRadio {
    int id;
    std::uint16_t flag;
};
constexpr TypeRadio kTypeRadios[] = {{CDialogGlobalVar::kTexte, CVariableGlobale::kTypeTexte},
                                     {CDialogGlobalVar::kDecimal, CVariableGlobale::kTypeDecimal},
                                     {CDialogGlobalVar::kEntier, CVariableGlobale::kTypeEntier},
                                     {CDialogGlobalVar::kBooleen, CVariableGlobale::kTypeBooleen}};

} // namespace

// ---- definition -------------------------------------------------------------

CDialogGlobalVar::CDialogGlobalVar(CKestDoc& doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc) {}

// Null when the control is missing or is no list; the callers test for it.
QListWidget* CDialogGlobalVar::List() const {
    return qobject_cast<QListWidget*>(GetDlgItem(kList));
}

bool CDialogGlobalVar::OnInitDialog() {
    m_blank.m_nType = kVtString;
    const bool result = GDialog::OnInitDialog();
    FillList();
    return result;
}

// Rebuilds the list from the document and selects the last row, which after OnAdd is the new
// variable. With three variables that is row 2; with none it is -1, which means no selection.
void CDialogGlobalVar::FillList() {
    QListWidget* list = List();
    if (!list) return;
    {
        // The list's own signals are held back during the rebuild, so the selection is handled
        // once, by the call after this block, when list and array agree again.
        const QSignalBlocker quiet(list);
        list->clear();
        for (const auto& v : m_doc.m_arrVariablesGlobales)
            list->addItem(QString::fromStdString(v->m_strName));
        list->setCurrentRow(list->count() - 1);
    }
    OnSelectionChanged();
}

// Moves the controls into the bound variable, except for the description, which stops in
// m_strDescription and is copied on by the callers. Bits of m_nTypeBit that are not in the table
// are kept.
void CDialogGlobalVar::ReadFields() {
    for (const TypeRadio& r : kTypeRadios) {
        if (Checked(this, r.id))
            m_pBound->m_nTypeBit |= r.flag;
        else
            m_pBound->m_nTypeBit &= static_cast<std::uint16_t>(~r.flag);
    }
    m_pBound->m_strDefault = DialogItemText(this, kDefault);
    m_strDescription = DialogItemText(this, kDescription);
}

void CDialogGlobalVar::ShowFields() {
    for (const TypeRadio& r : kTypeRadios)
        SetChecked(this, r.id, (m_pBound->m_nTypeBit & r.flag) != 0);
    SetDialogItemText(this, kDefault, m_pBound->m_strDefault);
    SetDialogItemText(this, kDescription, m_strDescription);
}

// Leaves one variable and shows another. The first three statements still work on the variable
// being left, so they must come before m_pBound changes. On the first call that variable is
// m_blank, which takes whatever the new dialog's controls hold.
void CDialogGlobalVar::OnSelectionChanged() {
    ReadFields();
    m_pBound->ApplyType();
    m_pBound->m_strDescription = m_strDescription;
    // Cleared so that, with no row selected, the description of the variable just left is not
    // shown.
    m_strDescription.clear();
    const int row = List() ? List()->currentRow() : -1;
    const bool selected = row >= 0 && row < static_cast<int>(m_doc.m_arrVariablesGlobales.size());
    // The array holds pointers to the variables, so this address stays valid when the array grows
    // in OnAdd. Removing the bound variable needs the extra care taken in OnDelete.
    m_pBound = selected ? m_doc.m_arrVariablesGlobales[static_cast<std::size_t>(row)].get() : &m_blank;
    if (selected) m_strDescription = m_pBound->m_strDescription;
    Enable(this, {kTexte, kDecimal, kEntier, kBooleen, kDefault, kDescription}, selected);
    ShowFields();
}

bool CDialogGlobalVar::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (Is(wParam, kList, platform::kNotifySelChange)) {
        OnSelectionChanged();
        return true;
    }
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (static_cast<int>(platform::CommandId(wParam))) {
        case kAdd:
            OnAdd();
            return true;
        case kDelete:
            OnDelete();
            return true;
        case kUses:
            OnUses();
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogGlobalVar::OnAdd() {
    std::string name;
    CNomVariableDialog ask(name, this);
    if (ask.DoModal() != platform::kIdOk) return;
    // A name made of blanks only becomes empty here and is refused with a beep.
    name = std::string(platform::text::Trim(name));
    if (name.empty()) {
        platform::Beep();
        return;
    }
    auto& variables = m_doc.m_arrVariablesGlobales;
    // Two names that differ only in case count as one: typing "total" when "TOTAL" exists selects
    // that variable and adds nothing.
    for (std::size_t i = 0; i < variables.size(); ++i)
        if (platform::text::EqualsNoCase(variables[i]->m_strName, name)) {
            if (QListWidget* list = List()) {
                const QSignalBlocker quiet(list);
                list->setCurrentRow(static_cast<int>(i));
            }
            OnSelectionChanged();
            return;
        }
    auto variable = std::make_unique<CVariableGlobale>();
    variable->SetName(name);
    // No type chosen yet: applying the type makes it a boolean.
    variable->m_nTypeBit = 1;
    variables.push_back(std::move(variable));
    // m_pBound still points to the variable selected before, so its fields are saved before the
    // new one is shown.
    FillList();
}

void CDialogGlobalVar::OnDelete() {
    QListWidget* list = List();
    const int row = list ? list->currentRow() : -1;
    auto& variables = m_doc.m_arrVariablesGlobales;
    if (row < 0 || row >= static_cast<int>(variables.size())) return;
    if (XMessageBoxId(kMbYesNo | kMbIconQuestion, 25315,
                      variables[static_cast<std::size_t>(row)]->m_strName.c_str()) != kIdYes)
        return;
    // The variable stays alive while the selection moves: its fields are
    // read back into it before it goes.
    std::unique_ptr<CVariableGlobale> going = std::move(variables[static_cast<std::size_t>(row)]);
    // The slot is empty after the move and must be gone before the selection is handled, because
    // the row is then used as an index into the shortened array.
    variables.erase(variables.begin() + row);
    {
        const QSignalBlocker quiet(list);
        // takeItem hands the item over to the caller, who has to delete it.
        delete list->takeItem(row);
        // The next variable moves up into the same row; after the last row, the one above is
        // taken. With rows 0 to 2, deleting row 2 leaves a count of 2 and selects row 1, and
        // deleting the only row gives -1.
        list->setCurrentRow(std::min(row, list->count() - 1));
    }
    OnSelectionChanged();
    // m_pBound now points to another variable or to m_blank, so nothing in the dialog refers to
    // the old one any more.
    going.reset();
}

void CDialogGlobalVar::OnUses() {
    QListWidget* list = List();
    const int row = list ? list->currentRow() : -1;
    if (row < 0 || row >= static_cast<int>(m_doc.m_arrVariablesGlobales.size())) {
        platform::Beep();
        return;
    }
    const std::string name = m_doc.m_arrVariablesGlobales[static_cast<std::size_t>(row)]->m_strName;
    if (name.empty()) return;
    // One vector gathers the uses from all the codes, so that a single message can list them.
    std::vector<std::string> uses;
    for (std::size_t i = 0; i < m_doc.GetCodeCount(); ++i)
        if (const CCode* code = m_doc.GetCodeAt(i)) code->FindVariableUses(name, uses);
    if (uses.empty()) {
        XMessageBoxId(kMbIconInformation, 26429);
        return;
    }
    std::string lines;
    for (const std::string& use : uses)
        lines += use + " ";
    XMessageBoxId(kMbIconInformation, 26428, lines.c_str());
}

void CDialogGlobalVar::ApplyTypes() {
    for (const auto& v : m_doc.m_arrVariablesGlobales)
        v->ApplyType();
}

// The variable on screen has not been left through OnSelectionChanged, so its fields are saved
// here first. The document is marked as modified without comparing old and new values.
void CDialogGlobalVar::OnOK() {
    ReadFields();
    m_pBound->m_strDescription = m_strDescription;
    ApplyTypes();
    m_doc.SetModifiedFlag(true);
    m_doc.m_bCodificationModified = true;
    GDialog::OnOK();
}

// The fields on screen are not read. The types are still applied, because a variable that was
// added and not yet left has its type bit set but has not been through ApplyType in this dialog.
void CDialogGlobalVar::OnCancel() {
    ApplyTypes();
    GDialog::OnCancel();
}

// ---- name of a new variable -------------------------------------------------

CNomVariableDialog::CNomVariableDialog(std::string& name, QWidget* parent)
    : GDialog(kTemplateId, parent), m_name(name) {}

bool CNomVariableDialog::OnInitDialog() {
    SetDialogItemText(this, kName, m_name);
    return GDialog::OnInitDialog();
}

// The name is handed over as typed; OnAdd trims it and refuses an empty one.
void CNomVariableDialog::OnOK() {
    m_name = DialogItemText(this, kName);
    GDialog::OnOK();
}

// ---- entry of the values ----------------------------------------------------

CDialogSaisieGlobalVar::CDialogSaisieGlobalVar(CKestDoc& doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc) {}

QListWidget* CDialogSaisieGlobalVar::List() const {
    return qobject_cast<QListWidget*>(GetDlgItem(kList));
}

// Starts on the first variable, where the definition dialog starts on the last. m_pBound is still
// m_blank at the first OnSelectionChanged, so the controls not yet filled are read into it and not
// into a variable of the document.
bool CDialogSaisieGlobalVar::OnInitDialog() {
    m_blank.m_nType = kVtString;
    const bool result = GDialog::OnInitDialog();
    if (QListWidget* list = List()) {
        const QSignalBlocker quiet(list);
        for (const auto& v : m_doc.m_arrVariablesGlobales)
            list->addItem(QString::fromStdString(v->m_strName));
        if (list->count() > 0) list->setCurrentRow(0);
    }
    OnSelectionChanged();
    return result;
}

// Reads all the value fields, whatever the variable's type. A text that is no number silently
// leaves the old value, which is why OnOK tests the visible field beforehand.
void CDialogSaisieGlobalVar::ReadFields() {
    m_pBound->m_strValue = DialogItemText(this, kTexte);
    double value = 0.0;
    if (ReadTypedNumber(DialogItemText(this, kDecimal), value)) m_pBound->m_dDouble = value;
    // The limit keeps the cast to 32 bits defined: 12.9 is stored as 12, while 3000000000 leaves
    // m_nLong as it was.
    if (ReadTypedNumber(DialogItemText(this, kEntier), value) && std::abs(value) < 2147483648.0)
        m_pBound->m_nLong = static_cast<std::int32_t>(value);
    // Only bit 0 carries the answer: 6 becomes 7 when Oui is ticked, and 7 becomes 6 when it is
    // not.
    if (Checked(this, kOui))
        m_pBound->m_nShort = static_cast<std::int16_t>(m_pBound->m_nShort | 1);
    else
        m_pBound->m_nShort = static_cast<std::int16_t>(m_pBound->m_nShort & ~1);
}

void CDialogSaisieGlobalVar::ShowFields() {
    SetDialogItemText(this, kDescription, m_strDescription);
    SetDialogItemText(this, kTexte, m_pBound->m_strValue);
    SetDialogItemText(this, kDecimal, platform::text::Format("%.4lf", m_pBound->m_dDouble));
    SetDialogItemText(this, kEntier, platform::text::Format("%d", static_cast<int>(m_pBound->m_nLong)));
    const bool yes = (m_pBound->m_nShort & 1) != 0;
    SetChecked(this, kOui, yes);
    SetChecked(this, kNon, !yes);
}

void CDialogSaisieGlobalVar::OnSelectionChanged() {
    const int row = List() ? List()->currentRow() : -1;
    const bool selected = row >= 0 && row < static_cast<int>(m_doc.m_arrVariablesGlobales.size());
    if (!selected) {
        m_pBound = &m_blank;
        m_strDescription.clear();
        for (int id : {kTexte, kDecimal, kEntier, kOui, kNon, kRenumber})
            Show(this, id, false);
    } else {
        // Must run while m_pBound is still the variable being left; after the next line the old
        // texts would go into the new variable.
        ReadFields();
        m_pBound = m_doc.m_arrVariablesGlobales[static_cast<std::size_t>(row)].get();
        m_strDescription = m_pBound->m_strDescription;
        const int type = m_pBound->m_nType;
        // Only the control for the variable's own type is visible. ShowFields fills the hidden
        // ones as well, since ReadFields reads them back with the rest.
        Show(this, kTexte, type == kVtString);
        Show(this, kDecimal, type == kVtDouble);
        Show(this, kEntier, type == kVtLong);
        Show(this, kOui, type == kVtShort);
        Show(this, kNon, type == kVtShort);
        Show(this, kRenumber, type != kVtShort);
    }
    ShowFields();
}

bool CDialogSaisieGlobalVar::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (Is(wParam, kList, platform::kNotifySelChange)) {
        OnSelectionChanged();
        return true;
    }
    if (Is(wParam, kRenumber, platform::kNotifyClicked)) {
        OnRenumberCounter();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogSaisieGlobalVar::OnRenumberCounter() {
    if (m_pBound == &m_blank) return;
    const std::string name = m_pBound->m_strName;
    if (XMessageBox(
            kMbYesNo | kMbIconQuestion,
            "Voulez-vous renuméroter l'ensemble des références au compteur %s à partir de la valeur saisie?",
            name.c_str()) != kIdYes)
        return;
    int total = 0;
    // The kind test spares the cast for other entities, and the cast must still succeed before the
    // entity is used as an XCode. The total adds up what the calls return; at zero no message
    // follows.
    for (XEntity* entity : m_doc.m_lstEntities.Items())
        if (entity && entity->m_nKind == XCode::kKind)
            if (auto* code = dynamic_cast<XCode*>(entity)) total += code->ResetCounterReferences(name);
    if (total > 0)
        XMessageBox(
            kMbIconInformation,
            "%d instance(s) du compteur réinitialisée(s)\nVous devez regénérer le dessin pour en voir les "
            "effets",
            total);
}

void CDialogSaisieGlobalVar::OnOK() {
    if (m_pBound != &m_blank) {
        // The one value field shown must read as its type; the others show
        // what they were given.
        double value = 0.0;
        // A variable of type kVtDouble gives kDecimal and one of type kVtLong gives kEntier. Other
        // types give 0, which skips the number test.
        const int field = m_pBound->m_nType == kVtDouble ? kDecimal
                          : m_pBound->m_nType == kVtLong ? kEntier
                                                         : 0;
        if (field && !ReadTypedNumber(DialogItemText(this, field), value)) {
            XMessageBox(kMbIconInformation, "%s", "Valeur numérique invalide");
            SetFocusField(static_cast<unsigned>(field), true);
            return;
        }
        ReadFields();
    }
    m_doc.MarkDataModified();
    GDialog::OnOK();
}

void InstallGlobalVariableDialogs(CKestDoc& doc, QWidget* parent) {
    // Each callback keeps only the parent pointer, which has to outlive it, and builds a new
    // dialog at each call, so no selection is carried over from the last one.
    doc.m_globalVariablesDefinitionDialog = [parent](CKestDoc& d) {
        CDialogGlobalVar dialog(d, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
    doc.m_globalVariablesEntryDialog = [parent](CKestDoc& d) {
        CDialogSaisieGlobalVar dialog(d, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
}
