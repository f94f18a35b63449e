#include "codification/ui/CCodeLabelDialog.h"

#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CDeport.h"
#include "codification/ui/CCodeDeportDialog.h"
#include "codification/ui/CCodeLabelLineDialogs.h"
#include "codification/ui/CCodeParametreDialog.h"
#include "codification/ui/CColorLookup.h"
#include "codification/ui/CEntityColorDialog.h"
#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QListWidget>

#include <stdexcept>

namespace {

std::unique_ptr<CAttributDefaultValue> CopyOf(const CAttributDefaultValue& line) {
    auto copy = std::make_unique<CAttributDefaultValue>();
    copy->CopyFrom(line);
    return copy;
}

} // namespace

void StoreLabelLines(CAttributDefaultList& working, CAttributDefaultList& target) {
    for (std::size_t i = target.size(); i-- > 0;)
        if (!target[i] || target[i]->m_nEtiquette == 1)
            target.erase(target.begin() + static_cast<std::ptrdiff_t>(i));
    for (auto& line : working)
        if (line) target.push_back(std::move(line));
    working.clear();
}

// --- XLabelLineEditor -----------------------------------------------------

void XLabelLineEditor::CopyLines(const CAttributDefaultList& source) {
    m_lines.clear();
    for (const auto& line : source)
        if (line && line->m_nEtiquette == 1) m_lines.push_back(CopyOf(*line));
}

QListWidget* XLabelLineEditor::List() const {
    return qobject_cast<QListWidget*>(platform::FindControl(m_pDialog, kLines));
}

int XLabelLineEditor::Selected() const {
    const QListWidget* list = List();
    const int row = list ? list->currentRow() : -1;
    return row >= 0 && row < static_cast<int>(m_lines.size()) ? row : -1;
}

void XLabelLineEditor::Select(int row) {
    if (QListWidget* list = List()) list->setCurrentRow(row);
}

void XLabelLineEditor::FillLineList() {
    QListWidget* list = List();
    if (!list) return;
    list->clear();
    for (const auto& line : m_lines) {
        if (!line) continue;
        const std::string& first = m_bValidity ? line->m_strValidite : line->m_strStyle;
        list->addItem(QString::fromStdString(first + "\t" + line->m_strValeur));
    }
}

bool XLabelLineEditor::EditLine(int index) {
    if (index < 0 || index >= static_cast<int>(m_lines.size()))
        throw std::invalid_argument("no such label line");
    CAttributDefaultValue* line = m_lines[static_cast<std::size_t>(index)].get();
    if (!line) return false;
    CCodeLabelLineEditerDialog editor(m_pDialog, line, m_pDoc);
    return editor.DoModal() == platform::kIdOk;
}

void XLabelLineEditor::OnAddLine() {
    auto line = std::make_unique<CAttributDefaultValue>();
    line->m_nEtiquette = 1;
    const int i = Selected();
    const int at =
        i >= 0 && i + 1 < static_cast<int>(m_lines.size()) ? i + 1 : static_cast<int>(m_lines.size());
    m_lines.insert(m_lines.begin() + at, std::move(line));
    if (EditLine(at)) {
        FillLineList();
        Select(at);
    } else {
        m_lines.erase(m_lines.begin() + at);
    }
}

void XLabelLineEditor::OnEditLine() {
    const int i = Selected();
    if (i < 0) return XMessageBeep(0);
    if (!EditLine(i)) return;
    FillLineList();
    Select(i);
}

void XLabelLineEditor::OnDeleteLine() {
    const int i = Selected();
    if (i < 0) return XMessageBeep(0);
    if (XMessageBox(36, "%s", "Voulez-vous supprimer la ligne courante") != platform::kIdYes) return;
    m_lines.erase(m_lines.begin() + i);
    FillLineList();
    if (i > 0)
        Select(i - 1);
    else if (!m_lines.empty())
        Select(0);
}

void XLabelLineEditor::OnDuplicateLine() {
    const int i = Selected();
    if (i < 0) return XMessageBeep(0);
    if (XMessageBox(36, "%s", "Voulez-vous dupliquer la ligne courante") != platform::kIdYes) return;
    m_lines.insert(m_lines.begin() + i, CopyOf(*m_lines[static_cast<std::size_t>(i)]));
    FillLineList();
    Select(i + 1);
    OnEditLine();
}

void XLabelLineEditor::OnMoveLineUp() {
    const int i = Selected();
    if (i < 1) return XMessageBeep(0);
    std::swap(m_lines[static_cast<std::size_t>(i)], m_lines[static_cast<std::size_t>(i) - 1]);
    FillLineList();
    Select(i - 1);
}

void XLabelLineEditor::OnMoveLineDown() {
    const int i = Selected();
    if (i < 0 || i + 1 >= static_cast<int>(m_lines.size())) return XMessageBeep(0);
    std::swap(m_lines[static_cast<std::size_t>(i)], m_lines[static_cast<std::size_t>(i) + 1]);
    FillLineList();
    Select(i + 1);
}

void XLabelLineEditor::OnStyles() {
    const int i = Selected();
    if (XMessageBox(36, "%s", "Voulez-vous affecter un style à l'ensemble des lignes de l'étiquette?") !=
        platform::kIdYes)
        return;
    std::string style;
    CCodeLabelLineSelectStyleDialog picker(m_pDialog, &style, m_pDoc);
    if (picker.DoModal() != platform::kIdOk) return;
    for (auto& line : m_lines)
        if (line) line->m_strStyle = style;
    FillLineList();
    if (i >= 0)
        Select(i);
    else if (!m_lines.empty())
        Select(0);
}

bool XLabelLineEditor::OnClicked(int id) {
    switch (id) {
    case kAdd:
        OnAddLine();
        return true;
    case kEdit:
        OnEditLine();
        return true;
    case kDelete:
        OnDeleteLine();
        return true;
    case kUp:
        OnMoveLineUp();
        return true;
    case kDuplicate:
        OnDuplicateLine();
        return true;
    case kStyles:
        OnStyles();
        return true;
    case kDown:
        OnMoveLineDown();
        return true;
    default:
        return false;
    }
}

// --- CCodeLabelDialog -----------------------------------------------------

CCodeLabelDialog::CCodeLabelDialog(CCode* code, QWidget* parent, std::uint32_t existing)
    : CCodePointDialog(code, parent, existing, kTemplateId), m_nExistingFlag(existing), m_lines(this, true) {
    RegisterColorLookupControl();
    if (!code) return;
    code->m_nType = CCode::kSymbol;
    code->SetOption(CCode::kPonctuel, true);
    code->SetOption(CCode::kEtiquette, true);
    m_lines.SetDocument(Document());
}

CCodeLabelDialog::~CCodeLabelDialog() = default;

bool CCodeLabelDialog::OnInitDialog() {
    CCode* code = GetCode();
    if (!code) return CCodePointDialog::OnInitDialog();
    m_pMain = code->GetDeport(0);
    if (!m_pMain) throw std::invalid_argument("label code without its main offset");
    CDeport& d = *m_pMain;
    AddField(kPlan, d.m_strPlan, 0)->UseControlList();
    MakeFormulaField(AddField(kEchelleX, d.m_strEchelleX, 0));
    AddField(kCouleur, &d.m_nCouleur);
    if (d.m_strStyleAttribut.empty()) d.m_strStyleAttribut = GetString(33270);
    AddField(kStyle, d.m_strStyleAttribut, 0)->UseControlList();
    AddField(kLargeur, &d.m_ptRef[2][0])->SetDigits(17, 3);
    AddField(kHauteur, &d.m_ptRef[2][1])->SetDigits(17, 3);
    AddField(kEspacement, d.m_strEchelleSousBloc[0], 0);
    m_dOrientation = RadianToUserAngle(code->m_dRotation);
    AddField(kOrientation, &m_dOrientation);
    auto* type = reinterpret_cast<std::int32_t*>(&d.m_nType);
    AddField(kMasque, type, 24, 0);
    AddField(kEncadrement, type, 25, 0);
    AddField(kRattachement, reinterpret_cast<std::int32_t*>(&code->m_nOptions),
             CCode::kRattachementDeplacement, 0);
    MakeFormulaField(AddField(kDeplacementX, d.m_strEchelleY, 0));
    MakeFormulaField(AddField(kDeplacementY, d.m_strEchelleZ, 0));
    AddField(kPriorite, reinterpret_cast<std::int16_t*>(&d.m_nPriorite));

    const bool result = CCodePointDialog::OnInitDialog();

    if (XDocDrawing* doc = DrawingOf(Document())) {
        XDialogNameList layers(this, kPlan);
        doc->FillLayerList(layers);
        XDialogNameList styles(this, kStyle);
        doc->FillStyleList(styles);
    }
    for (int id : {kPlan, kStyle})
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id))) combo->setCurrentIndex(-1);
    if (QWidget* first = GetDlgItem(kPremierPoint)) first->hide();
    for (int id : {kEchelleXFormula, kDeplacementXFormula, kDeplacementYFormula})
        SetFormulaButtonPicture(GetDlgItem(id));
    m_lines.CopyLines(code->m_arrAttributDefaults);
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(XLabelLineEditor::kLines))) {
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { m_lines.OnEditLine(); });
        // The formula column starts a quarter of the way across.
        platform::SetListTabStops(list, {list->contentsRect().width() / 4});
    }
    m_lines.FillLineList();
    DisplayFields(true);
    m_strOrientationShown = platform::ControlText(GetDlgItem(kOrientation)).toStdString();
    UpdateColorButton();
    return result;
}

void CCodeLabelDialog::UpdateColorButton() {
    ShowCodeColorIndex(this, DrawingOf(Document()), kCouleur, kColorButton, kPlan);
}

void CCodeLabelDialog::OnChooseColor() {
    ChooseCodeColor(this, kCouleur);
    UpdateColorButton();
}

void CCodeLabelDialog::OnParameters() {
    if (!GetCode()) return;
    CCodeParametreDialog parameters(this, GetCode());
    parameters.DoModal();
}

void CCodeLabelDialog::OnLeader() {
    if (!GetCode()) return;
    CCodeMLeaderDialog leader(GetCode(), m_pMain, nullptr, Document(), this);
    leader.DoModal();
}

bool CCodeLabelDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifyClicked) {
        if (m_lines.OnClicked(id)) return true;
        switch (id) {
        case kColorButton:
            OnChooseColor();
            return true;
        case kParameters:
            OnParameters();
            return true;
        case kLeader:
            OnLeader();
            return true;
        case kComment:
            if (GetCode()) {
                CCodeCommentaireDeportDialog comment(GetCode(), this);
                comment.DoModal();
            }
            return true;
        case kEchelleXFormula:
            SendFormulaDoubleClick(GetDlgItem(kEchelleX));
            return true;
        case kDeplacementXFormula:
            SendFormulaDoubleClick(GetDlgItem(kDeplacementX));
            return true;
        case kDeplacementYFormula:
            SendFormulaDoubleClick(GetDlgItem(kDeplacementY));
            return true;
        default:
            break;
        }
    }
    const bool result = CCodePointDialog::OnCommand(wParam, sender);
    if ((code == platform::kNotifyChange && id == kCouleur) ||
        (code == platform::kNotifySelChange && id == kPlan))
        UpdateColorButton();
    return result;
}

void CCodeLabelDialog::OnOK() {
    CCode* code = GetCode();
    if (!code || !m_pMain) return CCodePointDialog::OnOK();
    if (!HasComboSelection(kPlan)) return Refuse(53259);
    if (!HasComboSelection(kStyle)) return Refuse(54109);
    GetFirstInvalidField();
    if (platform::ControlText(GetDlgItem(kOrientation)).toStdString() != m_strOrientationShown)
        code->m_dRotation = UserAngleToRadian(m_dOrientation);
    CCodePointDialog::OnOK();
    if (m_pMain->m_strStyleAttribut == GetString(33270)) m_pMain->m_strStyleAttribut.clear();
    if (result() == platform::kIdOk) StoreLabelLines(m_lines.Lines(), code->m_arrAttributDefaults);
    MarkCodificationModified(Document());
}

// --- CCodeMTextDialog -----------------------------------------------------

CCodeMTextDialog::CCodeMTextDialog(CCodeAssocieDesc* association, CKestDoc* doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_lines(this, false), m_pAssociation(association), m_pDoc(doc) {
    m_lines.SetDocument(doc);
}

CCodeMTextDialog::~CCodeMTextDialog() = default;

bool CCodeMTextDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (m_pAssociation) m_lines.CopyLines(m_pAssociation->m_arrAttributs);
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(XLabelLineEditor::kLines)))
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { m_lines.OnEditLine(); });
    m_lines.FillLineList();
    return result;
}

bool CCodeMTextDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked &&
        m_lines.OnClicked(static_cast<int>(platform::CommandId(wParam))))
        return true;
    return GDialog::OnCommand(wParam, sender);
}

void CCodeMTextDialog::OnOK() {
    GDialog::OnOK();
    if (result() != platform::kIdOk || !m_pAssociation) return;
    StoreLabelLines(m_lines.Lines(), m_pAssociation->m_arrAttributs);
    MarkCodificationModified(m_pDoc);
}
