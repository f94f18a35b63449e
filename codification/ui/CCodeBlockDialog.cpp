/*
 * Binds a symbol code and its main offset, the one at index 0, to the fields of a dialog. The
 * constructor makes the code a symbol and may derive its points and scale formulas from an insert;
 * OnInitDialog then ties the controls to members of the code and the offset and fills the lists
 * from the document. OnCommand sends button clicks to handlers that open sub-dialogs or recompute
 * values, and OnOK checks the choices before the base class accepts them. m_pMain stays null until
 * OnInitDialog, so handlers that read or write the offset test it first. Two smaller dialogs
 * follow, for sub-block scales and default links.
 */
#include "codification/ui/CCodeBlockDialog.h"
#include "codification/XCodeDocument.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/ui/CCodeDeportDialog.h"
#include "codification/ui/CCodeLabelLineDialogs.h"
#include "codification/ui/CCodeParametreDialog.h"
#include "codification/ui/CColorLookup.h"
#include "codification/ui/CEntityColorDialog.h"
#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/ui/XDialogNameList.h"
#include "entities/XBlock.h"
#include "entities/XEntityLayer.h"
#include "entities/XInsert.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"

#include <QComboBox>

#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <tuple>

namespace {

using platform::text::Format;

// Keeps the divisions by the insert's scale away from zero. The sign is kept: -2 stays -2, while
// 0.000001 becomes 1.
double UsableScale(double scale) {
    return std::fabs(scale) < 0.00001 ? 1.0 : scale;
}

} // namespace

// A zero existing flag means a new code, which starts as a one-point symbol without orientation;
// otherwise both options stay as they are. Everything after the insert test overwrites members of
// the main offset and the parameter names.
CCodeBlockDialog::CCodeBlockDialog(CCode* code, QWidget* parent, std::uint32_t existing,
                                   const XInsert* insert)
    : CCodePointDialog(code, parent, existing, kTemplateId), m_nExistingFlag(existing) {
    // UpdateColorButton works on a CColorLookup, so the control class must be known by the time
    // the template's controls are made.
    RegisterColorLookupControl();
    if (!code) return;
    code->m_nType = CCode::kSymbol;
    if (!existing) {
        code->SetOption(CCode::kPonctuel, true);
        code->SetOption(CCode::kOriente, false);
    }
    CDeport* main = code->GetDeport(0);
    if (!insert || !main) return;
    if (insert->m_pLayer) main->m_strPlan = insert->m_pLayer->GetLayerName();
    main->m_strBlock = insert->m_blockName;
    main->m_nCouleur = insert->m_nColor;
    const XEntityExtents& box = insert->GetExtents();
    // A zero scale is read as 1: the drawing's insert is not ours to change.
    const double sx = UsableScale(insert->m_scaleX), sy = UsableScale(insert->m_scaleY);
    // The reference points are in the block's own units, with the insertion point as origin. For
    // an insert at (10, 10), a box reaching (14, 13) and a scale of 2, they become (0, 0), (2, 0)
    // and (2, 1.5).
    main->m_ptRef[0] = {0.0, 0.0, 0.0};
    const double x = std::fabs(box.xmax - insert->m_insertion[0]) / sx;
    main->m_ptRef[1] = {x, 0.0, 0.0};
    main->m_ptRef[2] = {x, std::fabs(box.ymax - insert->m_insertion[1]) / sy, 0.0};
    // Size of the unscaled block in hundredths of a unit, cut towards zero: a box 4 wide drawn at
    // scale 2 gives 4 / 2 * 100 = 200. It becomes the divisor in the formulas below.
    const int w = static_cast<int>((box.xmax - box.xmin) / sx * 100.0);
    const int h = static_cast<int>((box.ymax - box.ymin) / sy * 100.0);
    code->m_nNbParam = 0;
    for (std::string& name : code->m_strNomParam)
        name.clear();
    // A flat or empty box would put a zero divisor in the formulas, so the scales keep what they
    // had. The parameter names are already cleared at this point.
    if (w == 0 || h == 0) return;
    // Reached with a true test only for an existing code that is not one-point. With w = 200, h =
    // 150 and a scale of 2, the Y formula is SI($*>1;$2/150;SI($*>0;$1/200;2.00)): the second
    // parameter, else the first one, else the insert's scale.
    if (!code->TestOption(CCode::kPonctuel)) {
        main->m_strEchelleX = Format("SI($*>0;$1/%d;%.2lf)", w, sx);
        main->m_strEchelleY = Format("SI($*>1;$2/%d;SI($*>0;$1/%d;%.2lf))", h, w, sy);
        code->m_strNomParam[0] = "largeur";
        code->m_strNomParam[1] = "profondeur";
    } else {
        // A one-point symbol has a single size parameter, and its fallback scale follows the
        // drawing scale. An insert at scale 2 in a 1/200 drawing gives 2.00*ECHELLE/200, which is
        // 2 for ECHELLE = 200 and 5 for ECHELLE = 500.
        const auto* doc = dynamic_cast<const XDocDrawing*>(code->GetDocument());
        const int scale = doc ? static_cast<int>(doc->GetScaleDenominator()) : 0;
        main->m_strEchelleX = Format("SI($*>0;$1/%d;%.2lf*ECHELLE/%d)", w, sx, scale);
        main->m_strEchelleY = Format("SI($*>0;$1/%d;%.2lf*ECHELLE/%d)", h, sy, scale);
        code->m_strNomParam[0] = "taille";
    }
}

CCodeBlockDialog::~CCodeBlockDialog() = default;

// Fields are declared before the base call. The lists are filled after it, so the values have to
// be displayed a second time at the end, once the lists hold the names to select. Without a code
// no field is added and m_pMain stays null, which turns most handlers into no-ops.
bool CCodeBlockDialog::OnInitDialog() {
    CCode* code = GetCode();
    if (!code) return CCodePointDialog::OnInitDialog();
    m_pMain = code->GetDeport(0);
    if (!m_pMain) throw std::invalid_argument("symbol code without its main offset");
    CDeport& d = *m_pMain;
    const std::string none = GetString(33270);
    AddField(kBlock, d.m_strBlock, 0)->UseControlList();
    AddField(kPlan, d.m_strPlan, 0)->UseControlList();
    // The check boxes share one word: each field below is given the same address and its own bit
    // number. The cast only changes the sign of the type, so the bits stay in place.
    auto* options = reinterpret_cast<std::int32_t*>(&code->m_nOptions);
    AddField(kPonctuel, options, CCode::kPonctuel, 0);
    AddField(kOriente, options, CCode::kOriente, 0);
    // The field edits a copy in the user's angle unit; OnOK converts it back to radians.
    m_dOrientation = RadianToUserAngle(code->m_dRotation);
    AddField(kOrientation, &m_dOrientation);
    AddField(kCouleur, &d.m_nCouleur);
    for (const auto& [id, bit] : std::initializer_list<std::pair<int, int>>{{kDecomposer, 3},
                                                                            {kForcerCalque, 4},
                                                                            {kLieVisee, 5},
                                                                            {kSousBlocs, 6},
                                                                            {kGrouper, 7},
                                                                            {kNonVisible, 16},
                                                                            {kEchYEchX, 17},
                                                                            {kPremierPoint, 20},
                                                                            {kRattachement, 23},
                                                                            {kForcerEchelles, 25},
                                                                            {kSensDessin, 26},
                                                                            {kInversion, 29}})
        AddField(id, options, bit, 0);
    // Unlike the options above, this bit lives in the type word of the main offset, not in the
    // options of the code.
    AddField(kExclusion, reinterpret_cast<std::int32_t*>(&d.m_nType), 14, 0);
    // Each entry is a control, a reference point and an axis. Point 0 is the insertion, point 1
    // the scale point and point 2 the width and depth that OnComputeFromSymbol fills in.
    for (const auto& [id, point, axis] :
         std::initializer_list<std::tuple<int, int, int>>{{kInsertionX, 0, 0},
                                                          {kInsertionY, 0, 1},
                                                          {kEchellesX, 1, 0},
                                                          {kEchellesY, 1, 1},
                                                          {kLargeur, 2, 0},
                                                          {kProfondeur, 2, 1}})
        AddField(id, &d.m_ptRef[static_cast<std::size_t>(point)][static_cast<std::size_t>(axis)])
            ->SetDigits(17, 3);
    // An empty name has no entry in the list, so the text of the "none" entry stands in for it
    // while the dialog is open. OnOK turns it back into an empty name.
    if (d.m_strStyleAttribut.empty()) d.m_strStyleAttribut = none;
    AddField(kStyleAttribut, d.m_strStyleAttribut, 0)->UseControlList();
    MakeFormulaField(AddField(kEchelleX, d.m_strEchelleX, 0));
    MakeFormulaField(AddField(kEchelleY, d.m_strEchelleY, 0));
    MakeFormulaField(AddField(kEchelleZ, d.m_strEchelleZ, 0));
    AddField(kPriorite, reinterpret_cast<std::int16_t*>(&d.m_nPriorite));

    const bool result = CCodePointDialog::OnInitDialog();

    if (CKestDoc* doc = Document()) {
        XDialogNameList layers(this, kPlan);
        DrawingOf(doc)->FillLayerList(layers);
        XDialogNameList blocks(this, kBlock);
        DrawingOf(doc)->FillBlockList(blocks);
    }
    if (QWidget* first = GetDlgItem(kPremierPoint)) first->show();
    for (int id : {kEchelleXFormula, kEchelleYFormula, kEchelleZFormula})
        SetFormulaButtonPicture(GetDlgItem(id));
    if (auto* styles = qobject_cast<QComboBox*>(GetDlgItem(kStyleAttribut))) {
        styles->clear();
        styles->addItem(QString::fromStdString(none));
        if (const XDocCodification* doc = CodificationOf(Document()))
            for (const CStyleAttribut* style : doc->m_arrStylesAttribut.Items())
                if (style) styles->addItem(QString::fromStdString(style->m_strName));
    }
    // Filling a combo box can leave an entry current that nobody chose. With the choice removed,
    // DisplayFields alone decides, and a layer or block missing from the drawing stays unselected,
    // which OnOK refuses.
    for (int id : {kPlan, kBlock, kStyleAttribut})
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id))) combo->setCurrentIndex(-1);
    DisplayFields(true);
    // Taken after the last display, because OnOK compares against this exact text to tell whether
    // the user changed the angle.
    m_strOrientationShown = platform::ControlText(GetDlgItem(kOrientation)).toStdString();
    UpdateColorButton();
    return result;
}

// Reads the controls rather than the offset, so it can follow a change that has not been stored
// yet.
void CCodeBlockDialog::UpdateColorButton() {
    ShowCodeColorIndex(this, DrawingOf(Document()), kCouleur, kColorButton, kPlan);
}

void CCodeBlockDialog::OnChooseColor() {
    ChooseCodeColor(this, kCouleur);
    UpdateColorButton();
}

void CCodeBlockDialog::OnParameters() {
    if (!GetCode()) return;
    CCodeParametreDialog parameters(this, GetCode());
    parameters.DoModal();
}

void CCodeBlockDialog::OnDefaultLinks() {
    if (!GetCode()) return;
    CCodeBlocLiaisonsDefautDialog links(GetCode(), this);
    links.DoModal();
}

void CCodeBlockDialog::OnSubBlockScales() {
    if (!m_pMain) return;
    CCodeEchelleSousBlocsDialog scales(m_pMain, Document(), this);
    scales.DoModal();
}

// The lookup gets the stored block name as its starting value and replaces it with the chosen one.
// A name that is not in the list, compared with case, leaves the current selection alone.
void CCodeBlockDialog::OnLookupBlock() {
    CKestDoc* doc = Document();
    if (!doc || !m_pMain) return;
    std::string name = m_pMain->m_strBlock;
    if (!CodeBlockLookup() || !CodeBlockLookup()(*doc, name, this)) return;
    if (auto* blocks = qobject_cast<QComboBox*>(GetDlgItem(kBlock))) {
        const int found =
            blocks->findText(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0) blocks->setCurrentIndex(found);
    }
}

void CCodeBlockDialog::OnComputeFromSymbol() {
    CKestDoc* doc = Document();
    if (!doc || !m_pMain) return;
    // Brings the block now chosen in the list into m_strBlock, which FindBlock reads next.
    CheckField(kBlock);
    XBlock* block = DrawingOf(doc)->FindBlock(m_pMain->m_strBlock);
    if (!block) return;
    const XEntityExtents& box = block->GetExtents();
    // The corner farthest from the base point, the maximum winning near ties.
    const double x = std::fabs(box.xmax) + 0.001 <= std::fabs(box.xmin) ? box.xmin : box.xmax;
    // For a box from -5 to 3 the test is 3.001 <= 5, so -5 is taken; from -4 to 4 it is 4.001 <=
    // 4, so the maximum 4 wins. The results below are measured from the base point, can be
    // negative, and go into the controls, not directly into the reference point.
    const double y = std::fabs(box.ymax) + 0.001 <= std::fabs(box.ymin) ? box.ymin : box.ymax;
    platform::SetControlText(GetDlgItem(kLargeur),
                             QString::fromStdString(Format("%.3lf", x - block->m_basePoint[0])));
    platform::SetControlText(GetDlgItem(kProfondeur),
                             QString::fromStdString(Format("%.3lf", y - block->m_basePoint[1])));
}

// Replaces both scale formulas with ones based on the size of the block definition, after a
// confirmation. No scale has to be divided out here, as the box comes from the block and not from
// an insert.
void CCodeBlockDialog::OnDefaultScaleFormulas() {
    CKestDoc* doc = Document();
    CCode* code = GetCode();
    if (!doc || !code || !m_pMain) return;
    if (XMessageBox(
            36, "%s",
            "Voulez-vous mettre à jour les formules de calcul des échelles en fonction de la largeur et de "
            "la profondeur du symbole?") != platform::kIdYes)
        return;
    // Must come before the formulas are assigned: it reads the controls into the members, for the
    // block name used below, and would otherwise put the old formula texts back over the new ones.
    GetFirstInvalidField();
    XBlock* block = DrawingOf(doc)->FindBlock(m_pMain->m_strBlock);
    if (!block) return;
    const XEntityExtents& box = block->GetExtents();
    // Halves away from zero.
    const int w = static_cast<int>(std::lround((box.xmax - box.xmin) * 100.0));
    const int h = static_cast<int>(std::lround((box.ymax - box.ymin) * 100.0));
    // For a block 1.5 wide, w is 150. A one-point symbol without parameters then scales with the
    // drawing, ECHELLE/200 giving 1 at 200 and 2.5 at 500, while an oriented one falls back to
    // 1.0.
    if (code->TestOption(CCode::kPonctuel)) {
        m_pMain->m_strEchelleX = Format("SI($*>0; $1/%d; ECHELLE/200)", w);
        m_pMain->m_strEchelleY = Format("SI($*>1; $2/%d; SI($*>0;  $1/%d; ECHELLE/200))", h, w);
    } else {
        m_pMain->m_strEchelleX = Format("SI($*>0; $1/%d; 1.0)", w);
        m_pMain->m_strEchelleY = Format("SI($*>1; $2/%d; SI($*>0; $1/%d; 1.0))", h, w);
    }
    DisplayField(kEchelleX);
    DisplayField(kEchelleY);
}

void CCodeBlockDialog::OnLeader() {
    if (!GetCode()) return;
    CCodeMLeaderDialog leader(GetCode(), m_pMain, nullptr, Document(), this);
    leader.DoModal();
}

void CCodeBlockDialog::OnCommentPlacement() {
    if (!GetCode()) return;
    CCodeCommentaireDeportDialog comment(GetCode(), this);
    comment.DoModal();
}

// The formula buttons have no editor of their own: they act as a double click in the matching
// field, so both ways take the same path.
void CCodeBlockDialog::OnEditScaleXFormula() {
    SendFormulaDoubleClick(GetDlgItem(kEchelleX));
}

void CCodeBlockDialog::OnEditScaleYFormula() {
    SendFormulaDoubleClick(GetDlgItem(kEchelleY));
}

void CCodeBlockDialog::OnEditScaleZFormula() {
    SendFormulaDoubleClick(GetDlgItem(kEchelleZ));
}

// The buttons listed here are handled completely and do not reach the base class; everything else
// does.
bool CCodeBlockDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifyClicked) {
        switch (id) {
        case kColorButton:
            OnChooseColor();
            return true;
        case kParameters:
            OnParameters();
            return true;
        case kDefaultLinks:
            OnDefaultLinks();
            return true;
        case kSousBlocsButton:
            OnSubBlockScales();
            return true;
        case kLookupBlock:
            OnLookupBlock();
            return true;
        case kComputeFromSymbol:
            OnComputeFromSymbol();
            return true;
        case kDefaultScales:
            OnDefaultScaleFormulas();
            return true;
        case kEchelleXFormula:
            OnEditScaleXFormula();
            return true;
        case kEchelleYFormula:
            OnEditScaleYFormula();
            return true;
        case kEchelleZFormula:
            OnEditScaleZFormula();
            return true;
        case kLeader:
            OnLeader();
            return true;
        case kComment:
            OnCommentPlacement();
            return true;
        default:
            break;
        }
    }
    const bool result = CCodePointDialog::OnCommand(wParam, sender);
    // The colour button depends on two controls: the colour number, and the layer, whose colour is
    // shown when the number is -1. The base class sees the notification first.
    if ((code == platform::kNotifyChange && id == kCouleur) ||
        (code == platform::kNotifySelChange && id == kPlan))
        UpdateColorButton();
    return result;
}

// Layer and block must be chosen before anything is converted; a refusal leaves the dialog open.
void CCodeBlockDialog::OnOK() {
    CCode* code = GetCode();
    if (!code || !m_pMain) return CCodePointDialog::OnOK();
    if (!HasComboSelection(kPlan)) return Refuse(53259);
    if (!HasComboSelection(kBlock)) return Refuse(53257);
    // Brings the typed orientation into m_dOrientation before it is converted below.
    GetFirstInvalidField();
    // An orientation left as shown keeps its exact value.
    if (platform::ControlText(GetDlgItem(kOrientation)).toStdString() != m_strOrientationShown)
        code->m_dRotation = UserAngleToRadian(m_dOrientation);
    CCodePointDialog::OnOK();
    // The confirmation reads the list again: "Aucun" stands for no style.
    if (m_pMain->m_strStyleAttribut == GetString(33270)) m_pMain->m_strStyleAttribut.clear();
}

// --- CCodeEchelleSousBlocsDialog ------------------------------------------

CCodeEchelleSousBlocsDialog::CCodeEchelleSousBlocsDialog(CDeport* main, CKestDoc* doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pMain(main) {
    // Without a document or dictionary the dialog still opens, with no sample records bound for
    // the formula editor.
    XDico* dico = doc ? CodificationOf(doc)->GetDictionary() : nullptr;
    if (!dico) return;
    // The dictionary receives pointers to members of this dialog. m_bindings is declared last in
    // the class and is therefore destroyed first, while those records still exist; keep it last.
    m_bindings.emplace(dico);
    dico->SetCategory(nullptr);
    dico->SetCategory("VISEE", &m_visee);
    dico->SetCategory("STATION", &m_station);
    dico->SetCategory("CVERTEX", &m_vertex);
    if (m_pMain) dico->SetCategory("DEPORT", m_pMain);
    dico->SetCategory("DOSSIER", &FieldBookOf(doc)->m_header);
    dico->SetCategory("OBJET", &m_objet);
}

CCodeEchelleSousBlocsDialog::~CCodeEchelleSousBlocsDialog() = default;

// The formulas are bound straight to the main offset. This dialog keeps no copy, so undoing
// accepted changes is left to the symbol dialog.
bool CCodeEchelleSousBlocsDialog::OnInitDialog() {
    if (m_pMain) {
        MakeFormulaField(AddField(kX, m_pMain->m_strEchelleSousBloc[0], 0));
        MakeFormulaField(AddField(kY, m_pMain->m_strEchelleSousBloc[1], 0));
        MakeFormulaField(AddField(kZ, m_pMain->m_strEchelleSousBloc[2], 0));
    }
    return GDialog::OnInitDialog();
}

// --- CCodeBlocLiaisonsDefautDialog ----------------------------------------

CCodeBlocLiaisonsDefautDialog::CCodeBlocLiaisonsDefautDialog(CCode* code, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pCode(code) {}

// The three link texts belong to the code itself; with a null code the dialog opens without
// fields.
bool CCodeBlocLiaisonsDefautDialog::OnInitDialog() {
    if (m_pCode) {
        AddField(kLiaison1, m_pCode->m_strLiaison[0], 0);
        AddField(kLiaison2, m_pCode->m_strLiaison[1], 0);
        AddField(kLiaison3, m_pCode->m_strLiaison[2], 0);
    }
    return GDialog::OnInitDialog();
}
