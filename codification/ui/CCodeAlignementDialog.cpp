/*
 * Edits one alignment code in place. Offset 0 of the code is the line itself and is bound to the
 * dialog's fields; offsets 1 and up fill a list that can be viewed, extended, cut and reordered.
 * The constructor can seed offset 0 from a drawn entity, OnInitDialog binds the fields and keeps
 * m_pMain for OnOK, and OnCommand sends button clicks to the handlers. List row r stands for
 * offset r + 1, so handlers shift by one when they reach into m_lstDeports.
 */
#include "codification/ui/CCodeAlignementDialog.h"
#include "codification/XCodeDocument.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/ui/CCodeDeportDialog.h"
#include "codification/ui/CCodeParametreDialog.h"
#include "codification/ui/CColorLookup.h"
#include "codification/ui/CEntityColorDialog.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/ui/XDialogNameList.h"
#include "entities/XEntity.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityLineType.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QListWidget>
#include <QStyle>

#include <stdexcept>

// The code is marked as an alignment even without an entity; the seeding below needs both an
// entity and a main offset.
CCodeAlignementDialog::CCodeAlignementDialog(CCode* code, QWidget* parent, std::uint32_t existing,
                                             XEntity* entity)
    : CCodePointDialog(code, parent, existing, kTemplateId) {
    if (!code) return;
    code->m_nType = CCode::kAlignment;
    CDeport* main = code->GetDeport(0);
    if (!entity || !main) return;
    if (entity->m_pLineType) main->m_strTypeDeLigne = entity->m_pLineType->GetLineTypeName();
    if (entity->m_pLayer) main->m_strPlan = entity->m_pLayer->GetLayerName();
    const auto* doc = dynamic_cast<const XDocDrawing*>(code->GetDocument());
    const int scale = doc ? static_cast<int>(doc->GetScaleDenominator()) : 0;
    if (const auto* polyline = dynamic_cast<const XPolyline*>(entity))
        if (const XVertex* first = polyline->FirstVertex(); first && first->m_startWidth != 0.0) {
            const double w = first->m_startWidth;
            // In DWG mode the width becomes a formula tied to the drawing scale: 0.25 at scale 200
            // gives "0.250*ECHELLE/200". Otherwise it is written as a whole number, so 35.0 gives
            // "35".
            main->m_strEpaisseur = doc && doc->IsDwgMode()
                                       ? platform::text::Format("%.3lf*ECHELLE/%d", w, scale)
                                       : platform::text::Format("%.0lf", w);
        }
    main->m_nCouleur = entity->m_nColor;
    if (entity->GetLineTypeScale() != 1.0)
        main->m_strEchelleX = platform::text::Format("%.3lf*ECHELLE/%d", entity->GetLineTypeScale(), scale);
}

CCodeAlignementDialog::~CCodeAlignementDialog() = default;

// Fields are added before the base class initialises the dialog, and the combos are filled before
// DisplayFields runs. Without a code m_pMain stays null, which OnOK tests for.
bool CCodeAlignementDialog::OnInitDialog() {
    CCode* code = GetCode();
    if (!code) return CCodePointDialog::OnInitDialog();
    // This raw pointer survives changes to the list: the offsets sit behind unique_ptr, so growing
    // the vector does not move them, and the delete and move handlers never touch index 0.
    m_pMain = code->GetDeport(0);
    if (!m_pMain) throw std::invalid_argument("alignment code without its main offset");
    CDeport& d = *m_pMain;
    AddField(kTypeLigne, d.m_strTypeDeLigne, 0)->UseControlList();
    AddField(kPlan, d.m_strPlan, 0)->UseControlList();
    AddField(kCouleur, &d.m_nCouleur);
    MakeFormulaField(AddField(kEpaisseur, d.m_strEpaisseur, 0));
    MakeFormulaField(AddField(kEchelleTypeLigne, d.m_strEchelleX, 0));
    // The casts let the flag fields below write straight into m_nType of the main offset and
    // m_nOptions of the code, so both members have to stay 32 bits wide.
    auto* type = reinterpret_cast<std::int32_t*>(&d.m_nType);
    auto* options = reinterpret_cast<std::int32_t*>(&code->m_nOptions);
    AddField(kNePasGenerer, type, 10, 0);
    AddField(kNonClotures, type, 13, 0);
    AddField(kNonVisible, options, 16, 0);
    AddField(kGrouper, options, 7, 0);
    AddField(kPriorite, reinterpret_cast<std::int16_t*>(&d.m_nPriorite));

    const bool result = CCodePointDialog::OnInitDialog();

    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kDeports)))
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnViewDeport(); });
    FillDeportList();
    if (XDocDrawing* doc = DrawingOf(Document())) {
        XDialogNameList layers(this, kPlan);
        doc->FillLayerList(layers);
        XDialogNameList lineTypes(this, kTypeLigne);
        doc->FillLineTypeList(lineTypes);
    }
    // Filling an empty combo makes its first entry current. Clearing that keeps an entry nobody
    // chose from passing the selection checks in OnOK.
    for (int id : {kPlan, kTypeLigne})
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id))) combo->setCurrentIndex(-1);
    DisplayFields(true);
    if (auto* sens = qobject_cast<QComboBox*>(GetDlgItem(kSensPolyligne))) {
        sens->clear();
        for (unsigned id : {25259u, 25260u, 25261u})
            sens->addItem(QString::fromStdString(GetString(id)));
        // Index 0 means neither option is set, 1 stands for option 17 and 2 for option 18. If both
        // are set, 18 wins because it is tested last.
        sens->setCurrentIndex(0);
        if (d.TestOption(17)) sens->setCurrentIndex(1);
        if (d.TestOption(18)) sens->setCurrentIndex(2);
    }
    SetFormulaButtonPicture(GetDlgItem(kEpaisseurFormula));
    SetFormulaButtonPicture(GetDlgItem(kEchelleTypeLigneFormula));
    for (const auto& [id, arrow] :
         {std::pair{kMoveUp, QStyle::SP_ArrowUp}, {kMoveDown, QStyle::SP_ArrowDown}})
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id))) {
            button->setText(QString());
            button->setIcon(style()->standardIcon(arrow));
        }
    UpdateColorButton();
    return result;
}

// Rebuilds the list from offset 1 on, so three offsets give rows 0 and 1. Clearing loses the
// current row, so callers that want to keep it select it again afterwards.
void CCodeAlignementDialog::FillDeportList() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kDeports));
    CCode* code = GetCode();
    if (!list || !code) return;
    list->clear();
    for (std::size_t i = 1; i < code->m_lstDeports.size(); ++i) {
        const CDeport* d = code->m_lstDeports[i].get();
        const std::string name = d && !d->m_strNom.empty()
                                     ? d->m_strNom
                                     : platform::text::Format(GetString(33359).c_str(), static_cast<int>(i));
        list->addItem(QString::fromStdString(name));
    }
}

void CCodeAlignementDialog::UpdateColorButton() {
    ShowCodeColorIndex(this, DrawingOf(Document()), kCouleur, kColorButton, kPlan);
}

void CCodeAlignementDialog::OnParameters() {
    if (!GetCode()) return;
    CCodeParametreDialog parameters(this, GetCode());
    parameters.DoModal();
}

void CCodeAlignementDialog::OnChooseColor() {
    ChooseCodeColor(this, kCouleur);
    UpdateColorButton();
}

// Returns the list row, not the index in m_lstDeports, or -1 when no usable row is current. With
// three offsets, row 1 passes and row 2 fails, as 2 + 1 is not below 3. A result of 0 or more also
// proves that GetCode() is not null, which the callers rely on.
int CCodeAlignementDialog::SelectedDeport() const {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kDeports));
    const CCode* code = GetCode();
    if (!list || !code) return -1;
    const int row = list->currentRow();
    return row >= 0 && static_cast<std::size_t>(row) + 1 < code->m_lstDeports.size() ? row : -1;
}

void CCodeAlignementDialog::OnViewDeport() {
    const int i = SelectedDeport();
    if (i < 0) return;
    CCode* code = GetCode();
    CCodeDeportDialog offset(code, code->m_lstDeports[static_cast<std::size_t>(i) + 1].get(), Document(),
                             this);
    offset.DoModal();
    FillDeportList();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kDeports))) list->setCurrentRow(i);
}

void CCodeAlignementDialog::OnDeleteDeport() {
    const int i = SelectedDeport();
    if (i < 0) return;
    CCode* code = GetCode();
    // Row 0 erases element 1, which keeps the main offset out of reach; erasing the unique_ptr
    // destroys the offset too.
    code->m_lstDeports.erase(code->m_lstDeports.begin() + i + 1);
    FillDeportList();
}

void CCodeAlignementDialog::OnAddDeport() {
    CCode* code = GetCode();
    if (!code) return;
    // The offset joins the code before its dialog opens and stays there whatever DoModal returns.
    code->m_lstDeports.push_back(std::make_unique<CDeport>());
    CDeport* added = code->m_lstDeports.back().get();
    FillDeportList();
    CCodeDeportDialog offset(code, added, Document(), this);
    offset.DoModal();
    // The name given in the offset dialog shows at once, as after "Visualiser ...".
    FillDeportList();
}

// Swaps the selected offset with the one below for step 1, or above for -1. Only the owning
// pointers change places, and the selection follows the moved offset.
void CCodeAlignementDialog::MoveDeport(int step) {
    const int i = SelectedDeport();
    if (i < 0) {
        XMessageBox(64, "%s", GetString(25357).c_str());
        return;
    }
    auto& offsets = GetCode()->m_lstDeports;
    const int j = i + step;
    // Row 0 cannot move up, as that would swap it with the main offset. With four offsets, row 2
    // cannot move down: j is 3, and 3 + 1 reaches the size.
    if (j < 0 || static_cast<std::size_t>(j) + 1 >= offsets.size()) return;
    std::swap(offsets[static_cast<std::size_t>(i) + 1], offsets[static_cast<std::size_t>(j) + 1]);
    FillDeportList();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kDeports))) list->setCurrentRow(j);
}

void CCodeAlignementDialog::OnEditThicknessFormula() {
    SendFormulaDoubleClick(GetDlgItem(kEpaisseur));
}

void CCodeAlignementDialog::OnEditLineTypeScaleFormula() {
    SendFormulaDoubleClick(GetDlgItem(kEchelleTypeLigne));
}

bool CCodeAlignementDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifyClicked) {
        switch (id) {
        case kView:
            OnViewDeport();
            return true;
        case kDelete:
            OnDeleteDeport();
            return true;
        case kAdd:
            OnAddDeport();
            return true;
        case kMoveDown:
            OnMoveDeportDown();
            return true;
        case kMoveUp:
            OnMoveDeportUp();
            return true;
        case kParameters:
            OnParameters();
            return true;
        case kColorButton:
            OnChooseColor();
            return true;
        case kComment:
            if (GetCode()) {
                CCodeCommentaireDeportDialog comment(GetCode(), this);
                comment.DoModal();
            }
            return true;
        case kEpaisseurFormula:
            OnEditThicknessFormula();
            return true;
        case kEchelleTypeLigneFormula:
            OnEditLineTypeScaleFormula();
            return true;
        default:
            break;
        }
    }
    const bool result = CCodePointDialog::OnCommand(wParam, sender);
    // The colour button is given both the colour and the layer control, so a change in either
    // refreshes it, after the base class has handled the message.
    if ((code == platform::kNotifyChange && id == kCouleur) ||
        (code == platform::kNotifySelChange && id == kPlan))
        UpdateColorButton();
    return result;
}

// A failed check returns before the base OnOK is reached, and the loop stops at the first offset
// it refuses.
void CCodeAlignementDialog::OnOK() {
    CCode* code = GetCode();
    if (!code || !m_pMain) return CCodePointDialog::OnOK();
    if (!HasComboSelection(kPlan)) return Refuse(53260);
    if (!HasComboSelection(kTypeLigne)) return Refuse(53261);
    const auto* sens = qobject_cast<QComboBox*>(GetDlgItem(kSensPolyligne));
    const int direction = sens ? sens->currentIndex() : 0;
    // Both options are written so that one direction clears the other; index 0, or no selection,
    // clears both.
    m_pMain->SetOption(17, direction == 1);
    m_pMain->SetOption(18, direction == 2);
    for (std::size_t i = 1; i < code->m_lstDeports.size(); ++i) {
        const CDeport& d = *code->m_lstDeports[i];
        const std::string n = std::to_string(i);
        unsigned refusal = 0;
        // At least one bit of 0x71E (bits 1 to 4 and 8 to 10) must be set: a type of 0x001 is
        // refused, 0x002 passes. The offset then needs a layer, and a block or a line type
        // depending on kBloc.
        if ((d.m_nType & 0x71E) == 0)
            refusal = 56950;
        else if (d.m_strPlan.empty())
            refusal = 53263;
        else if (d.TestOption(CDeport::kBloc) && d.m_strBlock.empty())
            refusal = 53264;
        else if (!d.TestOption(CDeport::kBloc) && d.m_strTypeDeLigne.empty())
            refusal = 53265;
        if (refusal) {
            XMessageBox(64, GetString(refusal).c_str(), static_cast<int>(i));
            return;
        }
    }
    CCodePointDialog::OnOK();
}
