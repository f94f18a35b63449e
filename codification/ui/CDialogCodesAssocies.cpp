/*
 * Edits the associated codes of one code through a list and a single set of fields that its
 * descriptions share. m_pBound is the description the fields stand for: Store writes the fields
 * into it, Load shows it, and moving to another line stores, rebinds and loads in that order. With
 * nothing selected the binding is m_blank, which keeps the pointer non-null and marks that there
 * is nothing to edit. List rows and m_arrCodesAssocies keep the same order, so a row number is
 * also an index into the descriptions.
 */
#include "codification/ui/CDialogCodesAssocies.h"

#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CodeMaintenance.h"
#include "codification/ui/CCodeLabelDialog.h"
#include "codification/ui/CCodeLabelLineDialogs.h"
#include "codification/ui/CCodePointDialog.h"
#include "codification/ui/CColorLookup.h"
#include "codification/ui/CDialogSelectCode.h"
#include "codification/ui/CEntityColorDialog.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DialogFields.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"

#include <glog/logging.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>

#include <algorithm>

namespace {

using platform::ItemText;
using platform::SetItemText;
using platform::IsItemChecked;
using platform::SetItemChecked;
using platform::EnableItem;
using platform::ChosenItemText;

constexpr unsigned kInformation = 64;
constexpr unsigned kQuestionYesNo = 36;

// A text that is not in the combo gives index -1, which leaves the combo with no current entry.
void Choose(platform::Dialog& dialog, int id, const std::string& text) {
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(id));
    if (!combo) return;
    combo->setCurrentIndex(combo->findText(QString::fromStdString(text)));
}

std::int32_t Number(const platform::Dialog& dialog, int id) {
    return static_cast<std::int32_t>(platform::text::ToLong(ItemText(dialog, id).trimmed().toStdString()));
}

} // namespace

// The hooks live in one function-local static, so a replacement applies to every instance of the
// dialog until it is changed again.
CDialogCodesAssocies::Hooks& CDialogCodesAssocies::InstalledHooks() {
    static Hooks hooks;
    return hooks;
}

// m_pBound takes its value from m_blank, so m_blank must stay declared before it in the class:
// members are initialised in declaration order.
CDialogCodesAssocies::CDialogCodesAssocies(CCode* code, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pCode(code), m_blank(std::make_unique<CCodeAssocieDesc>()),
      m_pBound(m_blank.get()) {
    RegisterColorLookupControl();
}

// Defined here because the unique_ptr needs the complete CCodeAssocieDesc to delete it, and the
// header only declares that class.
CDialogCodesAssocies::~CDialogCodesAssocies() = default;

CKestDoc* CDialogCodesAssocies::Document() const {
    return m_pCode ? dynamic_cast<CKestDoc*>(m_pCode->GetDocument()) : nullptr;
}

int CDialogCodesAssocies::Run(platform::Dialog& dialog) const {
    const Hooks& hooks = InstalledHooks();
    return hooks.runDialog ? hooks.runDialog(dialog) : dialog.DoModal();
}

bool CDialogCodesAssocies::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (CKestDoc* doc = Document()) {
        // The layers are filled in before FillList, since Load selects the description's layer by
        // looking its name up in this combo.
        XDialogNameList list(this, kLayer);
        doc->FillLayerList(list);
    }
    if (auto* swatch = dynamic_cast<CColorLookup*>(GetDlgItem(kSwatch))) {
        swatch->SetColor(0x7B7B7B);
        platform::SetControlText(swatch, QString());
    }
    FillList();
    return result;
}

void CDialogCodesAssocies::Load(const CCodeAssocieDesc& desc) {
    SetItemText(*this, kValidity, desc.m_strValidite);
    SetItemText(*this, kDx, desc.m_strDeplacementX);
    SetItemText(*this, kDy, desc.m_strDeplacementY);
    SetItemText(*this, kDz, desc.m_strDeplacementZ);
    for (int i = 0; i < 6; ++i)
        SetItemText(*this, kParamIds[i], std::to_string(desc.m_nParamMap[static_cast<std::size_t>(i)]));
    // Bit n belongs to kFlagIds[n]: flags of 0x21 have bits 0 and 5 set and check 4327 and 4685.
    for (int bit = 0; bit < 9; ++bit)
        SetItemChecked(*this, kFlagIds[bit], (desc.m_nFlags >> bit) & 1u);
    Choose(*this, kLayer, desc.m_strPlan);
    SetItemText(*this, kColour, std::to_string(desc.m_nCouleur));
}

void CDialogCodesAssocies::Store(CCodeAssocieDesc& desc) const {
    desc.m_strValidite = ItemText(*this, kValidity).toStdString();
    desc.m_strDeplacementX = ItemText(*this, kDx).toStdString();
    desc.m_strDeplacementY = ItemText(*this, kDy).toStdString();
    desc.m_strDeplacementZ = ItemText(*this, kDz).toStdString();
    for (int i = 0; i < 6; ++i)
        desc.m_nParamMap[static_cast<std::size_t>(i)] = Number(*this, kParamIds[i]);
    // The nine bits with a check box are cleared and rebuilt, while bits 9 and up are kept. Flags
    // of 0x605 with just the first box checked become 0x600 and then 0x601.
    std::uint32_t flags = desc.m_nFlags & ~0x1FFu;
    for (int bit = 0; bit < 9; ++bit)
        if (IsItemChecked(*this, kFlagIds[bit])) flags |= 1u << bit;
    desc.m_nFlags = flags;
    desc.m_strPlan = ChosenItemText(*this, kLayer);
    desc.m_nCouleur = Number(*this, kColour);
}

void CDialogCodesAssocies::EnableRight(bool on) {
    for (int id : {int(kValidity), int(kDx), int(kDy), int(kDz), int(kSwatch), int(kAttributes), int(kLeader),
                   int(kLabel), int(kLayer), int(kColour)})
        EnableItem(*this, id, on);
    for (int id : kFlagIds)
        EnableItem(*this, id, on);
    for (int id : kParamIds)
        EnableItem(*this, id, on);
    for (int id : kFormulaButtons)
        EnableItem(*this, id, on);
}

void CDialogCodesAssocies::FillList() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    if (!list || !m_pCode) return;
    // Signals stay blocked while the list is rebuilt, so that clearing it and setting the row do
    // not rebind halfway; the explicit call at the end does it once. That call stores the fields
    // into m_pBound, so a caller that destroys the bound description must first rebind to m_blank.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const auto& desc : m_pCode->m_arrCodesAssocies)
        list->addItem(QString::fromStdString(desc->m_strCode));
    if (list->count() > 0) list->setCurrentRow(list->count() - 1);
    OnSelectionChanged();
}

void CDialogCodesAssocies::OnSelectionChanged() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    // The selection is tested as well as the current row, because a Qt list can have a current row
    // with nothing selected.
    const int row = list && !list->selectedItems().empty() ? list->currentRow() : -1;
    if (!m_pCode || row < 0 || row >= static_cast<int>(m_pCode->m_arrCodesAssocies.size())) {
        m_pBound = m_blank.get();
        Load(*m_pBound);
        EnableRight(false);
        return;
    }
    // The fields still hold the previous description's values here, so they are stored before the
    // pointer moves and before Load overwrites them.
    Store(*m_pBound);
    m_pBound = m_pCode->m_arrCodesAssocies[static_cast<std::size_t>(row)].get();
    EnableRight(true);
    CKestDoc* doc = Document();
    const CCode* associated = doc ? doc->FindCode(m_pBound->m_strCode) : nullptr;
    // EnableRight has just switched the whole right side on; this line and UpdateForcedControls
    // then narrow it, so they have to come after it. UpdateForcedControls also reads the check
    // boxes, which is why it follows Load.
    EnableItem(*this, kLabel, associated && associated->IsLabel());
    CurrentCodeTable() = m_pCode->m_strTable;
    Load(*m_pBound);
    UpdateForcedControls();
}

// Boxes 4685 and 4675 are flag bits 5 and 6; they open the layer and the colour for editing.
void CDialogCodesAssocies::UpdateForcedControls() {
    const bool any = m_pBound != m_blank.get();
    EnableItem(*this, kLayer, any && IsItemChecked(*this, 4685));
    const bool colour = any && IsItemChecked(*this, 4675);
    EnableItem(*this, kColour, colour);
    UpdateSwatch();
}

void CDialogCodesAssocies::UpdateSwatch() {
    auto* swatch = dynamic_cast<CColorLookup*>(GetDlgItem(kSwatch));
    CKestDoc* doc = Document();
    if (!swatch) return;
    int index = Number(*this, kColour);
    // An index of -1 shows the colour of the chosen layer: with -1 in the field and a layer whose
    // m_nColor is 3, the swatch gets index 3. If the layer is not found, the index stays -1 and
    // the swatch takes the grey below.
    if (index == -1 && doc)
        if (const XLayer* layer = doc->FindLayer(ChosenItemText(*this, kLayer))) index = layer->m_nColor;
    if (index < 1 || index > 255) swatch->SetColor(0x7B7B7B);
    swatch->SetColorIndex(index);
}

void CDialogCodesAssocies::OnChooseColor() {
    int index = Number(*this, kColour);
    if (ChooseEntityColor(index, this)) SetItemText(*this, kColour, std::to_string(index));
    UpdateSwatch();
}

void CDialogCodesAssocies::MarkModified(bool codification) const {
    CKestDoc* doc = Document();
    if (!doc) return;
    doc->SetModifiedFlag(true);
    if (codification) doc->m_bCodificationModified = true;
}

void CDialogCodesAssocies::OnAdd() {
    CKestDoc* doc = Document();
    if (!doc || !m_pCode) return;
    std::string name;
    CDialogSelectCodeBloc chooser(*doc, -1, name, this);
    if (Run(chooser) != platform::kIdOk || name.empty()) return;
    auto desc = std::make_unique<CCodeAssocieDesc>(doc->IsDwgMode());
    desc->m_strCode = name;
    CollectBlockAttributes(*desc, *doc);
    if (const CCode* chosen = doc->FindCode(name); chosen && chosen->IsLabel())
        for (const auto& value : chosen->m_arrAttributDefaults)
            if (value->m_nEtiquette == 1) {
                // The defaults are copied because the chosen code keeps owning its own, and the
                // new description must own what is in its list.
                auto copy = std::make_unique<CAttributDefaultValue>();
                copy->CopyFrom(*value);
                desc->m_arrAttributs.push_back(std::move(copy));
            }
    // The current edits are saved and the binding goes back to the blank one before FillList runs.
    // FillList then selects the last line, which is the description just appended, and binds it.
    Store(*m_pBound);
    m_pBound = m_blank.get();
    m_pCode->m_arrCodesAssocies.push_back(std::move(desc));
    FillList();
}

void CDialogCodesAssocies::OnDelete() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    if (!list || !m_pCode || m_pBound == m_blank.get()) return;
    const int row = list->currentRow();
    auto& codes = m_pCode->m_arrCodesAssocies;
    if (row < 0 || row >= static_cast<int>(codes.size())) return;
    if (XMessageBox(kQuestionYesNo, GetString(25311).c_str(),
                    codes[static_cast<std::size_t>(row)]->m_strCode.c_str()) != platform::kIdYes)
        return;
    // The fields leave the description before it goes.
    m_pBound = m_blank.get();
    codes.erase(codes.begin() + row);
    {
        // The line is removed with signals blocked, so no selection change is handled while rows
        // and descriptions are out of step. The row after the deleted one moves up and is
        // selected: deleting row 0 of 3 selects row 0, and deleting row 2 of 3 selects min(2, 1) =
        // 1.
        const QSignalBlocker quiet(list);
        delete list->takeItem(row);
        if (list->count() > 0) list->setCurrentRow(std::min(row, list->count() - 1));
    }
    OnSelectionChanged();
    MarkModified(false);
}

void CDialogCodesAssocies::OnAssign() {
    CKestDoc* doc = Document();
    if (!doc || !m_pCode || m_pBound == m_blank.get()) return;
    if (XMessageBox(kQuestionYesNo, GetString(26433).c_str(), m_pBound->m_strCode.c_str()) !=
        platform::kIdYes)
        return;
    const Hooks& hooks = InstalledHooks();
    std::vector<CCode*> chosen;
    bool confirmed = false;
    if (hooks.chooseCodes)
        confirmed = hooks.chooseCodes(*doc, chosen, this);
    else
        LOG(WARNING) << "associated codes: no code list to choose the codes from";
    if (confirmed) {
        // A copy of the edited description is given: the edited code may be
        // among those chosen, whose descriptions of that name all go.
        Store(*m_pBound);
        const std::unique_ptr<CCodeAssocieDesc> source = m_pBound->Clone();
        const bool self = std::find(chosen.begin(), chosen.end(), m_pCode) != chosen.end();
        // Replacing the descriptions of the edited code can destroy the bound one, so the binding
        // is dropped first and FillList binds again afterwards.
        if (self) m_pBound = m_blank.get();
        for (CCode* code : chosen)
            if (code) code->ReplaceAssociatedCode(*source);
        if (self) FillList();
    }
    MarkModified(false);
}

void CDialogCodesAssocies::OnAttributes() {
    CKestDoc* doc = Document();
    if (!doc || !m_pCode || m_pBound == m_blank.get()) return;
    // The fields are stored first so that the flag test below sees the boxes as they are now, not
    // as they were when the line was selected.
    Store(*m_pBound);
    if (CollectBlockAttributes(*m_pBound, *doc) < 1) {
        XMessageBox(kInformation, "%s", GetString(26105).c_str());
        return;
    }
    const CCode* associated = doc->FindCode(m_pBound->m_strCode);
    // The current table is shared state that is set for the duration of the attribute editor:
    // empty when the associated code is not found, the edited code's table when kAccesShape is
    // set, otherwise the associated code's own. The last line of the method puts the edited code's
    // table back.
    CurrentCodeTable() = !associated                                            ? std::string()
                         : (m_pBound->m_nFlags & CCodeAssocieDesc::kAccesShape) ? m_pCode->m_strTable
                                                                                : associated->m_strTable;
    if (const Hooks& hooks = InstalledHooks(); hooks.editAttributes)
        hooks.editAttributes(m_pBound->m_arrAttributs, this);
    MarkModified(false);
    CurrentCodeTable() = m_pCode->m_strTable;
}

bool CDialogCodesAssocies::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t notify = platform::CommandCode(wParam);
    if (id == kList && notify == platform::kNotifySelChange) {
        OnSelectionChanged();
        return true;
    }
    if (notify == platform::kNotifyClicked) {
        for (int i = 0; i < 4; ++i)
            if (id == kFormulaButtons[i]) {
                // The formula editor opens on a double-click of its field.
                constexpr int kFields[4] = {kValidity, kDx, kDy, kDz};
                if (QWidget* field = GetDlgItem(kFields[i])) {
                    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier);
                    // sendEvent delivers the event before it returns, so the event can live on the
                    // stack.
                    QApplication::sendEvent(field, &click);
                }
                return true;
            }
        switch (id) {
        case kAdd:
            OnAdd();
            return true;
        case kDelete:
            OnDelete();
            return true;
        case kAssign:
            OnAssign();
            return true;
        case kAttributes:
            OnAttributes();
            return true;
        case kSwatch:
            OnChooseColor();
            return true;
        case kLeader:
            if (m_pBound != m_blank.get() && m_pCode) {
                // The sub-dialog receives the bound description itself, so pending field edits are
                // written into it before it opens.
                Store(*m_pBound);
                CCodeMLeaderDialog dialog(m_pCode, m_pCode->GetDeport(0), m_pBound, Document(), this);
                Run(dialog);
            }
            return true;
        case kLabel:
            if (m_pBound != m_blank.get()) {
                Store(*m_pBound);
                CCodeMTextDialog dialog(m_pBound, Document(), this);
                Run(dialog);
            }
            return true;
        case 4685:
        case 4675: {
            // The base class handles the click first; the dependent controls are then updated from
            // the state of the box.
            const bool result = GDialog::OnCommand(wParam, sender);
            UpdateForcedControls();
            return result;
        }
        default:
            break;
        }
    }
    const bool result = GDialog::OnCommand(wParam, sender);
    if ((id == kColour && notify == platform::kNotifyChange) ||
        (id == kLayer && notify == platform::kNotifySelChange))
        UpdateSwatch();
    return result;
}

void CDialogCodesAssocies::OnOK() {
    if (m_pBound != m_blank.get()) Store(*m_pBound);
    GDialog::OnOK();
    // This is the one call that also marks the codification as modified; the other actions mark
    // just the document.
    MarkModified(true);
}
