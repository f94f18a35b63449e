/*
 * Lets the user choose a table and up to two field-and-value criteria, and keeps the caller's
 * XShapeSelection in step with the controls. A change of table, tick or value leads to
 * RebuildSelected, which passes the criteria on and then shows how many objects the table holds
 * and how many match. OnOK gives the matching objects to the confirm callback, whose answer
 * decides whether the dialog closes.
 */
#include "view/ui/CShapeFileSelectionnerCodeDialog.h"

#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "view/ui/ShapeCriteriaRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

CShapeFileSelectionnerCodeDialog::CShapeFileSelectionnerCodeDialog(
    XShapeSelection& selection, CSelectionCommandsPart::ShapeConfirm confirm, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_selection(selection), m_confirm(std::move(confirm)) {}

QComboBox* CShapeFileSelectionnerCodeDialog::Combo(int id) const {
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

bool CShapeFileSelectionnerCodeDialog::Ticked(int id) const {
    return IsTicked(GetDlgItem(id));
}

bool CShapeFileSelectionnerCodeDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    FillShapeCombo(Combo(kShape), m_selection.Tables());
    if (m_selection.Tables().empty()) {
        // The command tells the user before it opens the dialog.
        EndDialog(platform::kIdCancel);
        return result;
    }
    OnShapeChanged();
    // OnShapeChanged does not touch the enabled state here, so it is set once at the start;
    // afterwards only a click on a tick box changes it.
    EnableCriteria();
    return result;
}

// The ticks survive a change of table, so criteria in force are applied at once to the fields and
// values of the new one.
void CShapeFileSelectionnerCodeDialog::OnShapeChanged() {
    const QComboBox* shape = Combo(kShape);
    m_selection.ChooseTable(shape ? shape->currentText().toStdString() : std::string());
    if (!m_selection.Candidates().empty()) {
        if (auto* type = qobject_cast<QLineEdit*>(GetDlgItem(kType)))
            type->setText(QString::fromStdString(ShapeGeometryTypeName(m_selection.GeometryType())));
        const std::vector<std::string> fields = m_selection.FieldNames();
        FillShapeCombo(Combo(kChamp1), fields);
        FillShapeCombo(Combo(kChamp2), fields);
        // Reads the field from the combo, so it must follow the filling of the fields.
        FillValues(kChamp1, kValeur1);
        FillValues(kChamp2, kValeur2);
    }
    // Runs for a table without candidates too, so that the counts can follow it.
    RebuildSelected();
}

// Without a chosen field the value combo is given an empty list and no beep sounds; the beep
// belongs to OnCommand, where the user made the choice.
void CShapeFileSelectionnerCodeDialog::FillValues(int fieldId, int valueId) {
    const QComboBox* field = Combo(fieldId);
    FillShapeCombo(Combo(valueId),
                   field && field->currentIndex() >= 0
                       ? m_selection.FieldValues(field->currentText().toStdString(), fieldId == kChamp2)
                       : std::vector<std::string>{});
}

void CShapeFileSelectionnerCodeDialog::EnableCriteria() {
    // Row 2 is live only behind row 1: with box 1 off, a ticked box 2 still leaves both rows
    // greyed.
    const bool first = Ticked(kCritere1), second = first && Ticked(kCritere2);
    for (int id : {kChamp1, kValeur1})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(first);
    for (int id : {kChamp2, kValeur2})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(second);
}

void CShapeFileSelectionnerCodeDialog::RebuildSelected() {
    const bool first = Ticked(kCritere1), second = Ticked(kCritere2);
    auto text = [this](int id) { return ChosenText(Combo(id)); };
    // A row without a chosen field or value has nothing to match: the list
    // stays as it was.
    if (!m_selection.Rebuild(
            ShapeRowsCriteria(first, text(kChamp1), text(kValeur1), second, text(kChamp2), text(kValeur2)))) {
        platform::Beep();
        // Leaves before ShowCounts, so the numbers on screen still match the selection kept.
        return;
    }
    ShowCounts();
}

void CShapeFileSelectionnerCodeDialog::ShowCounts() {
    const struct {
        int id;
        std::size_t count;
    } counts[] = {{kNombre, m_selection.Candidates().size()}, {kSelectionnes, m_selection.Selected().size()}};
    // For a table of 120 objects of which 15 match, kNombre shows 120 and kSelectionnes 15.
    for (const auto& c : counts)
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(c.id))) edit->setText(QString::number(c.count));
}

bool CShapeFileSelectionnerCodeDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifyClicked && (id == kCritere1 || id == kCritere2)) {
        const bool first = Ticked(kCritere1), second = Ticked(kCritere2);
        EnableCriteria();
        // Only a real change of a tick runs the criteria again; the states are stored first, so
        // the next click is compared with these.
        if (first != m_bCritere1 || second != m_bCritere2) {
            m_bCritere1 = first;
            m_bCritere2 = second;
            RebuildSelected();
        }
        return true;
    }
    if (code == platform::kNotifySelChange) {
        switch (id) {
        case kShape:
            OnShapeChanged();
            return true;
        case kChamp1:
        case kChamp2: {
            // A field chosen by the user: its values, the first chosen, and
            // the objects counted again.
            const int values = id == kChamp1 ? kValeur1 : kValeur2;
            // An empty field stops here, before FillValues could empty the value list.
            if (ChosenText(Combo(id)).empty()) {
                platform::Beep();
                return true;
            }
            FillValues(id, values);
            // A field with no values has nothing to match, so the rebuild is skipped and the
            // counts stay.
            if (const QComboBox* list = Combo(values); list && list->count() > 0) RebuildSelected();
            return true;
        }
        case kValeur1:
        case kValeur2:
            RebuildSelected();
            return true;
        default:
            break;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CShapeFileSelectionnerCodeDialog::OnOK() {
    // Without a callback, or when it returns false, the dialog stays open with its table and
    // criteria for another try.
    if (m_confirm && m_confirm(m_selection.Selected())) GModalDialog::OnOK();
}
