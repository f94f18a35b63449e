/*
 * Drives an XShapeAssignment, owned by the caller, from the dialog's controls. The data runs one
 * way: the table gives the fields, a field gives its values, and the ticked rows give the criteria
 * by which Rebuild gathers the selected objects, so each step must come after the one it reads
 * from. OnOK checks the code and the number selected, passes the objects to m_assign, gathers the
 * table again and may stay open for another round. AddRule stores the same choice as a rule
 * without assigning anything.
 */
#include "view/ui/CShapeFileAffecterCodeDialog.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "settings/Texts.h"
#include "view/CSelectionCommandsPart.h"
#include "view/ShapeCodeAssignment.h"
#include "view/ui/ShapeCriteriaRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

constexpr unsigned kInformation = 64;
constexpr unsigned kQuestionYesNo = 36;
constexpr int kYes = 6;
constexpr std::uint32_t kNoShapes = 61959;
constexpr std::uint32_t kAnotherImport = 61960;
constexpr std::uint32_t kRuleAdded = 61961;

} // namespace

CShapeFileAffecterCodeDialog::CShapeFileAffecterCodeDialog(CKestDoc& doc, XShapeAssignment& assignment,
                                                           Picker picker, Assign assign, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_doc(doc), m_assignment(assignment), m_picker(std::move(picker)),
      m_assign(std::move(assign)) {}

QComboBox* CShapeFileAffecterCodeDialog::Combo(int id) const {
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

// Trimmed, so a code made of spaces counts as empty.
std::string CShapeFileAffecterCodeDialog::CodeText() const {
    const auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kCode));
    return edit ? edit->text().trimmed().toStdString() : std::string();
}

void CShapeFileAffecterCodeDialog::SetCodeText(const std::string& code) {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kCode))) edit->setText(QString::fromStdString(code));
}

bool CShapeFileAffecterCodeDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    FillShapeCombo(Combo(kShape), m_assignment.Tables());
    // With no table there is nothing to choose, so the dialog tells the user and ends itself
    // during its own start, skipping the steps that need a table.
    if (m_assignment.Tables().empty()) {
        DrawingOf(&m_doc)->ShowMessage(GetString(kNoShapes), kInformation);
        EndDialog(platform::kIdCancel);
        return result;
    }
    OnShapeChanged();
    // OnShapeChanged reaches EnableCriteria only for a table with shapes; this call sets the rows
    // for an empty one too.
    EnableCriteria();
    return result;
}

void CShapeFileAffecterCodeDialog::OnShapeChanged() {
    // Comes first, because the count, the type, the fields and the pickers below are all read from
    // the table chosen here.
    m_assignment.ChooseTable(ChosenText(Combo(kShape)));
    if (auto* count = qobject_cast<QLineEdit*>(GetDlgItem(kNombre)))
        count->setText(QString::number(m_assignment.Shapes().size()));
    if (!m_assignment.Shapes().empty()) {
        if (auto* type = qobject_cast<QLineEdit*>(GetDlgItem(kType)))
            type->setText(QString::fromStdString(ShapeGeometryTypeName(m_assignment.GeometryType())));
        const std::vector<std::string> fields = m_assignment.FieldNames();
        FillShapeCombo(Combo(kChamp1), fields);
        FillShapeCombo(Combo(kChamp2), fields);
        // The values depend on the field shown in the combo, so the fields must be filled first.
        FillValues(kChamp1, kValeur1);
        FillValues(kChamp2, kValeur2);
        for (int id : {kCritere1, kCritere2})
            if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(id))) box->setChecked(false);
        // The boxes were cleared by code, so the remembered states go with them. Were m_bCritere1
        // left true, the next tick of box 1 would compare equal in OnCommand and the selection
        // would not be rebuilt.
        m_bCritere1 = m_bCritere2 = false;
        EnableCriteria();
        // Both boxes are off by now, so a new table starts without criteria.
        RebuildSelected();
    }
    // The two symbol buttons appear and vanish together; the alignment button has its own flag.
    const XShapePickers pickers = ShapeCodePickers(m_assignment.GeometryType());
    for (int id : {kPonctuel, kOriente})
        if (QWidget* w = GetDlgItem(id)) w->setVisible(pickers.symbols);
    if (QWidget* w = GetDlgItem(kAlignement)) w->setVisible(pickers.alignment);
}

void CShapeFileAffecterCodeDialog::FillValues(int fieldId, int valueId) {
    const std::string field = ChosenText(Combo(fieldId));
    // Without a field there are no values to ask for: the value list keeps its content.
    if (field.empty()) {
        platform::Beep();
        return;
    }
    FillShapeCombo(Combo(valueId), m_assignment.FieldValues(field, fieldId == kChamp2), false);
}

void CShapeFileAffecterCodeDialog::EnableCriteria() {
    // Row 2 depends on row 1: with box 1 off and box 2 on, both rows are greyed.
    const bool first = IsTicked(GetDlgItem(kCritere1)), second = first && IsTicked(GetDlgItem(kCritere2));
    for (int id : {kChamp1, kValeur1})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(first);
    for (int id : {kChamp2, kValeur2})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(second);
}

void CShapeFileAffecterCodeDialog::RebuildSelected() {
    const bool first = IsTicked(GetDlgItem(kCritere1)), second = IsTicked(GetDlgItem(kCritere2));
    // On a refusal the method leaves before the count and the code list are written, so those on
    // screen stay.
    if (!m_assignment.Rebuild(ShapeRowsCriteria(first, ChosenText(Combo(kChamp1)),
                                                ChosenText(Combo(kValeur1)), second,
                                                ChosenText(Combo(kChamp2)), ChosenText(Combo(kValeur2))))) {
        platform::Beep();
        return;
    }
    if (auto* count = qobject_cast<QLineEdit*>(GetDlgItem(kSelectionnes)))
        count->setText(QString::number(m_assignment.Selected().size()));
    if (auto* codes = qobject_cast<QListWidget*>(GetDlgItem(kCodesDuShape))) {
        codes->clear();
        // Read from the document each time, so the list is also renewed after OnOK has assigned
        // objects.
        for (const std::string& code : CodesOfShapeTable(m_doc, ChosenText(Combo(kShape))))
            codes->addItem(QString::fromStdString(code));
    }
}

void CShapeFileAffecterCodeDialog::AddRule() {
    const std::string table = ChosenText(Combo(kShape));
    const bool first = IsTicked(GetDlgItem(kCritere1)), second = IsTicked(GetDlgItem(kCritere2));
    // A row without a chosen field or value adds no term.
    std::vector<kst::view::XShapeCriterion> criteria;
    for (const auto& row : {std::pair{kChamp1, kValeur1}, std::pair{kChamp2, kValeur2}}) {
        // A break and not a continue, since the second term counts only behind a complete first
        // one. Box 1 off with box 2 on gives no criteria at all, and so does a ticked first row
        // whose value is empty.
        if (!(row.first == kChamp1 ? first : first && second)) break;
        const std::string field = ChosenText(Combo(row.first)), value = ChosenText(Combo(row.second));
        if (field.empty() || value.empty()) break;
        criteria.push_back({field, value});
    }
    std::string condition;
    const std::string code = CodeText();
    // 0 means the rule was stored, and the table, code and condition are shown. 1 is a refusal
    // that gets no message here; any other number is the id of the text to show.
    const std::uint32_t refused = AddShapeAssignmentRule(m_doc, table, code, criteria, condition);
    if (refused == 0)
        DrawingOf(&m_doc)->ShowMessage(FillText(GetString(kRuleAdded), {table, code, condition}),
                                       kInformation);
    else if (refused != 1)
        DrawingOf(&m_doc)->ShowMessage(GetString(refused), kInformation);
}

bool CShapeFileAffecterCodeDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifyClicked) {
        switch (id) {
        case kCritere1:
        case kCritere2: {
            const bool first = IsTicked(GetDlgItem(kCritere1)), second = IsTicked(GetDlgItem(kCritere2));
            EnableCriteria();
            // Compares with the last known ticks so that a click that changes neither box does not
            // run the criteria again.
            if (first != m_bCritere1 || second != m_bCritere2) {
                m_bCritere1 = first;
                m_bCritere2 = second;
                RebuildSelected();
            }
            return true;
        }
        case kPonctuel:
        case kOriente:
        case kAlignement: {
            std::string name;
            const bool symbols = id != kAlignement;
            const int kind = id == kPonctuel ? -1 : id == kOriente ? 1 : 2;
            // A picker left without a choice keeps the code already typed.
            if (m_picker && m_picker(symbols, kind, name)) SetCodeText(name);
            return true;
        }
        case kAjouterRegle:
            AddRule();
            return true;
        default:
            break;
        }
    }
    if (code == platform::kNotifySelChange) {
        switch (id) {
        case kShape:
            OnShapeChanged();
            return true;
        case kChamp1:
            FillValues(kChamp1, kValeur1);
            return true;
        case kChamp2:
            FillValues(kChamp2, kValeur2);
            return true;
        case kValeur1:
        case kValeur2:
            RebuildSelected();
            return true;
        case kCodesDuShape:
            // There may be no current item, as after the list is cleared; the code field then
            // stays as it is.
            if (const auto* codes = qobject_cast<QListWidget*>(GetDlgItem(kCodesDuShape));
                codes && codes->currentItem())
                SetCodeText(codes->currentItem()->text().toStdString());
            return true;
        default:
            break;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CShapeFileAffecterCodeDialog::OnOK() {
    const std::string code = CodeText();
    // A number other than 0 is the id of the text telling why; nothing is assigned and the dialog
    // stays open.
    if (const std::uint32_t refused = CheckShapeAssignment(m_doc, code, m_assignment.Selected().size())) {
        DrawingOf(&m_doc)->ShowMessage(GetString(refused), kInformation);
        return;
    }
    // Must run before ChooseTable below, which gathers the objects anew.
    if (m_assign) m_assign(code, m_assignment.Selected());
    // The objects assigned may have left the drawing's own GIS objects: the
    // table is gathered again under the same criteria.
    m_assignment.ChooseTable(m_assignment.Table());
    if (auto* count = qobject_cast<QLineEdit*>(GetDlgItem(kNombre)))
        count->setText(QString::number(m_assignment.Shapes().size()));
    // The ticks and combos were not touched, so this applies the same criteria to the new objects
    // and updates the count and the code list.
    RebuildSelected();
    // Yes keeps the shapefile and the criteria for another assignment.
    if (DrawingOf(&m_doc)->ShowMessage(GetString(kAnotherImport), kQuestionYesNo) != kYes)
        GModalDialog::OnOK();
}
