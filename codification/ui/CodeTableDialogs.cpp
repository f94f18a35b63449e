/*
 * Fills the controls of four dialogs from their data and writes the answers back when the user
 * confirms. The icon, renaming and attribute block dialogs keep the result in their own public
 * members, while the associated code dialog writes straight into the CCodeAssocieDesc it holds by
 * reference. Each OnInitDialog calls the base class first and touches the controls afterwards. A
 * refused answer shows a message and returns before EndDialog, so the dialog stays open with what
 * was typed.
 */
#include "codification/ui/CodeTableDialogs.h"

#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CodeNames.h"
#include "codification/ui/CColorLookup.h"
#include "codification/ui/CEntityColorDialog.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XLayer.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DialogFields.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QComboBox>

#include <utility>

namespace {

using platform::ItemText;
using platform::SetItemText;
using platform::IsItemChecked;
using platform::SetItemChecked;
using platform::EnableItem;
using platform::ChosenItemText;

// Selects the entry whose text matches exactly, case included. With no match an editable combo
// shows the text anyway, so a name that has left the list is not lost; a fixed list keeps the
// selection it had. A control that is missing or is not a combo is ignored.
void Choose(platform::Dialog& dialog, int id, const std::string& text) {
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(id));
    if (!combo) return;
    const int at = combo->findText(QString::fromStdString(text));
    if (at >= 0)
        combo->setCurrentIndex(at);
    else if (combo->isEditable())
        combo->setEditText(QString::fromStdString(text));
}

} // namespace

// --- The icons of the block codes ---

namespace {

// The pairs of the dialog: each button unticks its partner.
constexpr std::pair<int, int> kIconPairs[] = {
    {CCreationIconeDialog::kLibraryFolder, CCreationIconeDialog::kGeneralFolder},
    {CCreationIconeDialog::kPalette, CCreationIconeDialog::kLarge},
    {CCreationIconeDialog::kSelected, CCreationIconeDialog::kAll},
};

} // namespace

CCreationIconeDialog::CCreationIconeDialog(QWidget* parent) : GDialog(kTemplateId, parent) {}

// Qt treats auto-exclusive buttons under one parent as a single group, so ticking a button of one
// pair would untick the buttons of the other pairs. With that turned off, OnCommand alone keeps
// each pair exclusive.
bool CCreationIconeDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // The template's buttons are siblings: the pairs are kept apart here.
    for (const auto& [a, b] : kIconPairs)
        for (int id : {a, b})
            if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
                button->setAutoExclusive(false);
    // Folder and scope use one bit for both buttons, so exactly one of the two is ticked; the type
    // has a bit for each button. The defaults 1, 2 and 1 tick kLibraryFolder, kPalette and
    // kSelected.
    SetItemChecked(*this, kLibraryFolder, m_nFolder & 1);
    SetItemChecked(*this, kGeneralFolder, !(m_nFolder & 1));
    SetItemChecked(*this, kPalette, m_nType & 2);
    SetItemChecked(*this, kLarge, m_nType & 4);
    SetItemChecked(*this, kSelected, m_nScope & 1);
    SetItemChecked(*this, kAll, !(m_nScope & 1));
    return result;
}

bool CCreationIconeDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) == platform::kNotifyClicked)
        for (const auto& [a, b] : kIconPairs)
            if (id == a || id == b) {
                // A click on a button that was already ticked may have cleared it, so it is set
                // again before its partner is cleared. The pair therefore never ends up with
                // nothing ticked.
                SetItemChecked(*this, id, true);
                SetItemChecked(*this, id == a ? b : a, false);
                return true;
            }
    return GDialog::OnCommand(wParam, sender);
}

void CCreationIconeDialog::OnOK() {
    // Only the bits the dialog shows are replaced and the others pass through. For example an
    // m_nType of 10 with kLarge ticked gives (10 & ~6) | 4 = 12.
    m_nFolder = static_cast<std::int16_t>((m_nFolder & ~1) | (IsItemChecked(*this, kLibraryFolder) ? 1 : 0));
    m_nType = static_cast<std::int16_t>((m_nType & ~6) | (IsItemChecked(*this, kPalette) ? 2 : 0) |
                                        (IsItemChecked(*this, kLarge) ? 4 : 0));
    m_nScope = static_cast<std::int16_t>((m_nScope & ~1) | (IsItemChecked(*this, kSelected) ? 1 : 0));
    EndDialog(platform::kIdOk);
}

// --- The new name of a code ---

CCodificationRenommeCode::CCodificationRenommeCode(CKestDoc& doc, std::string oldName, QWidget* parent)
    : GDialog(kTemplateId, parent), m_strOld(std::move(oldName)), m_doc(doc) {}

bool CCodificationRenommeCode::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    SetItemText(*this, kOldName, m_strOld);
    SetItemText(*this, kNewName, m_strNew);
    return result;
}

// The search for an existing name comes before the validity test, so a name that fails both gets
// the first message. Typing the old name again is refused too while a code still bears it.
void CCodificationRenommeCode::OnOK() {
    const std::string name = ItemText(*this, kNewName).toStdString();
    // The exact name: a code differing only by case is another name here.
    for (const CCode* code : CodificationOf(&m_doc)->m_arrCodes.Items())
        if (code->m_strCode == name) {
            XMessageBox(kMbIconInformation, "%s", FillMessage(GetString(54155), {name}).c_str());
            return;
        }
    if (!IsValidCodeName(name)) {
        XMessageBox(kMbIconInformation, "%s", GetString(53368).c_str());
        return;
    }
    // Set only after both tests, so a refusal or a cancel leaves the earlier value.
    m_strNew = name;
    EndDialog(platform::kIdOk);
}

// --- An associated code ---

CDialogSelectCodeAssocie::CDialogSelectCodeAssocie(CKestDoc& doc, CCodeAssocieDesc& desc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_desc(desc) {
    // UpdateSwatch looks for a CColorLookup among the controls, so the type is registered before
    // OnInitDialog runs.
    RegisterColorLookupControl();
}

bool CDialogSelectCodeAssocie::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (auto* codes = qobject_cast<QComboBox*>(GetDlgItem(kCode))) {
        for (const CCode* code : CodificationOf(&m_doc)->m_arrCodes.Items())
            if (code->m_nType == CCode::kSymbol && code->TestOption(CCode::kPonctuel))
                codes->addItem(QString::fromStdString(code->m_strCode));
        // A description without a code starts on the first entry, if there is one. Only symbol
        // codes with the kPonctuel option are listed, so a stored code of another sort depends on
        // what Choose does without a match.
        if (!m_desc.m_strCode.empty())
            Choose(*this, kCode, m_desc.m_strCode);
        else if (codes->count() > 0)
            codes->setCurrentIndex(0);
    }
    {
        XDialogNameList list(this, kLayer);
        DrawingOf(&m_doc)->FillLayerList(list);
    }
    Choose(*this, kLayer, m_desc.m_strPlan);
    SetItemText(*this, kValidity, m_desc.m_strValidite);
    SetItemText(*this, kDx, m_desc.m_strDeplacementX);
    SetItemText(*this, kDy, m_desc.m_strDeplacementY);
    SetItemText(*this, kDz, m_desc.m_strDeplacementZ);
    SetItemText(*this, kColour, std::to_string(m_desc.m_nCouleur));
    for (int i = 0; i < 6; ++i)
        SetItemText(*this, kParamIds[i], std::to_string(m_desc.m_nParamMap[static_cast<std::size_t>(i)]));
    // The last two entries of kFlagIds are kForceLayer and kForceColour, so bits 5 and 6 say
    // whether the layer and the colour are forced. Flags of 0x21 tick the first box and
    // kForceLayer.
    for (int bit = 0; bit < 7; ++bit)
        SetItemChecked(*this, kFlagIds[bit], (m_desc.m_nFlags >> bit) & 1u);
    SetItemChecked(*this, 3521, (m_desc.m_nFlags & CCodeAssocieDesc::kGroupe) != 0);
    // Has to follow the ticks above, because it reads them back to decide which edits are live.
    UpdateForcedControls();
    return result;
}

void CDialogSelectCodeAssocie::UpdateForcedControls() {
    EnableItem(*this, kLayer, IsItemChecked(*this, kForceLayer));
    const bool colour = IsItemChecked(*this, kForceColour);
    EnableItem(*this, kColour, colour);
    EnableItem(*this, kSwatch, colour);
    UpdateSwatch();
}

// Works from the controls and not from m_desc, which stays unchanged until CheckName. A colour of
// -1 means the colour of the chosen layer: with -1 typed and a layer of colour 3, index becomes 3.
// If the layer is not found it stays at -1.
void CDialogSelectCodeAssocie::UpdateSwatch() {
    auto* swatch = dynamic_cast<CColorLookup*>(GetDlgItem(kSwatch));
    if (!swatch) return;
    int index = static_cast<int>(platform::text::ToLong(ItemText(*this, kColour).trimmed().toStdString()));
    if (index == -1)
        if (const XLayer* layer = DrawingOf(&m_doc)->FindLayer(ChosenItemText(*this, kLayer)))
            index = layer->m_nColor;
    if (index < 1 || index > 255) swatch->SetColor(0);
    swatch->SetColorIndex(index);
}

bool CDialogSelectCodeAssocie::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifyClicked) {
        if (id == kForceLayer || id == kForceColour) {
            // The base class handles the click first, then the edits are enabled from the
            // resulting ticks.
            const bool result = GDialog::OnCommand(wParam, sender);
            UpdateForcedControls();
            return result;
        }
        if (id == kSwatch) {
            // The typed colour is the chooser's starting index, and the edit is rewritten only if
            // the chooser is accepted.
            int index =
                static_cast<int>(platform::text::ToLong(ItemText(*this, kColour).trimmed().toStdString()));
            if (ChooseEntityColor(index, this)) SetItemText(*this, kColour, std::to_string(index));
            UpdateSwatch();
            return true;
        }
        // Unlinking goes through CheckName like OK, so it needs a code and also stores the other
        // edits. The result kUnlink is what tells the two apart.
        if (id == kUnlink) {
            if (CheckName()) EndDialog(kUnlink);
            return true;
        }
        if (id == kAttributes) {
            // The defaults follow the associated code's block; editing them
            // is the code editor's.
            const CCode* target = CodificationOf(&m_doc)->FindCode(ChosenItemText(*this, kCode));
            const CDeport* offset = target ? target->GetDeport(0) : nullptr;
            if (!offset || offset->m_strBlock.empty())
                XMessageBox(kMbIconInformation, "%s", GetString(26105).c_str());
            return true;
        }
    }
    const bool result = GDialog::OnCommand(wParam, sender);
    // A new layer matters as much as a new colour here, since the swatch follows the layer while
    // the colour is -1.
    if ((id == kColour && code == platform::kNotifyChange) ||
        (id == kLayer && code == platform::kNotifySelChange))
        UpdateSwatch();
    return result;
}

// Checks and stores in one step. Without a code it returns false before anything is written;
// otherwise the caller's description is updated at once, ahead of EndDialog.
bool CDialogSelectCodeAssocie::CheckName() {
    const std::string name = ChosenItemText(*this, kCode);
    if (name.empty()) {
        XMessageBox(kMbIconInformation, "%s", "Vous devez sélectionner un code");
        return false;
    }
    m_desc.m_strCode = name;
    // The validity and the three displacements are kept as typed, with no check, while the
    // parameters and the colour are converted to numbers.
    m_desc.m_strValidite = ItemText(*this, kValidity).toStdString();
    m_desc.m_strDeplacementX = ItemText(*this, kDx).toStdString();
    m_desc.m_strDeplacementY = ItemText(*this, kDy).toStdString();
    m_desc.m_strDeplacementZ = ItemText(*this, kDz).toStdString();
    for (int i = 0; i < 6; ++i)
        m_desc.m_nParamMap[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(
            platform::text::ToLong(ItemText(*this, kParamIds[i]).trimmed().toStdString()));
    // Bits 7 and 8 belong to the code editor's dialog; "Groupé" is bit 7.
    std::uint32_t flags = m_desc.m_nFlags & ~0xFFu;
    // Bits 0 to 7 start cleared and the higher ones are kept. From 0x1A3 the mask leaves 0x100,
    // and ticking the first box and kForceColour gives 0x141.
    for (int bit = 0; bit < 7; ++bit)
        if (IsItemChecked(*this, kFlagIds[bit])) flags |= 1u << bit;
    if (IsItemChecked(*this, 3521)) flags |= CCodeAssocieDesc::kGroupe;
    m_desc.m_nFlags = flags;
    m_desc.m_strPlan = ChosenItemText(*this, kLayer);
    m_desc.m_nCouleur =
        static_cast<std::int32_t>(platform::text::ToLong(ItemText(*this, kColour).trimmed().toStdString()));
    return true;
}

void CDialogSelectCodeAssocie::OnOK() {
    if (CheckName()) EndDialog(platform::kIdOk);
}

// --- A block of attributes ---

CAffecterBlockAttributDialog::CAffecterBlockAttributDialog(CKestDoc& doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc) {}

bool CAffecterBlockAttributDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    {
        XDialogNameList list(this, kBlock);
        DrawingOf(&m_doc)->FillBlockList(list);
    }
    // Drops any selection left by the filling, so an empty m_strBlock shows as no block and not as
    // some entry of the list.
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kBlock))) combo->setCurrentIndex(-1);
    if (!m_strBlock.empty()) Choose(*this, kBlock, m_strBlock);
    SetItemChecked(*this, kVisee, m_nVisee != 0);
    SetItemChecked(*this, kParallel, m_nParallel != 0);
    return result;
}

void CAffecterBlockAttributDialog::OnOK() {
    // The name is not tested, since an empty choice is a valid answer. The two options come back
    // as 0 or 1 whatever nonzero value they had.
    m_strBlock = ChosenItemText(*this, kBlock);
    m_nVisee = IsItemChecked(*this, kVisee) ? 1 : 0;
    m_nParallel = IsItemChecked(*this, kParallel) ? 1 : 0;
    EndDialog(platform::kIdOk);
}
