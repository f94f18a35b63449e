/*
 * Edits the table through a working copy: picking a line copies its rule into m_displayed, Refresh
 * paints the controls from that copy, and TakeEdits reads the controls back into it and on into
 * the rule m_pSelected points to. A change of rule or of kind calls TakeEdits before Refresh,
 * because Refresh overwrites what was typed. The table in memory therefore follows the edits as
 * the user moves about, while its file is written on OK alone.
 */
#include "checker/ui/CConvertionV3V2RulesDialog.h"

#include "checker/lorvex/CConvertionV3V2Table.h"
#include "platform/archive/ArchiveError.h"
#include "platform/gui/Commands.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>

#include <cstdlib>

namespace {

// The position in this array is the kind number: Refresh checks the radio whose index equals
// m_nKind and OnCommand stores the index as the new kind. Clicking kDecomposer stores 1, so the
// order must stay that of the kind values in CConvertionV3V2Cell.
constexpr int kRadios[] = {CConvertionV3V2RulesDialog::kRemplacer, CConvertionV3V2RulesDialog::kDecomposer,
                           CConvertionV3V2RulesDialog::kSupprimer, CConvertionV3V2RulesDialog::kRenommer};

// Empty or non-numeric text counts as 0: " 7 " gives 7, "abc" gives 0.
std::uint32_t Unsigned(const QString& text) {
    bool ok = false;
    const unsigned long v = text.trimmed().toULong(&ok);
    return ok ? static_cast<std::uint32_t>(v) : 0;
}

} // namespace

CConvertionV3V2RulesDialog::CConvertionV3V2RulesDialog(CConvertionV3V2Table& table, QWidget* parent)
    : GDialog(kTemplateId, parent), m_table(table) {}

bool CConvertionV3V2RulesDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kCellules))) {
        // setCurrentRow can report a selection change; the flag makes OnSelChangeCellules ignore
        // it, so m_pSelected stays null after filling.
        m_bFilling = true;
        for (const auto& rule : m_table.m_arrRules)
            list->addItem(QString::fromStdString(rule->m_strV3));
        // Sorting breaks the link between row number and index in m_arrRules, which is why a
        // selected line is looked up by its name.
        list->sortItems();
        // The first line is shown selected; the start values stay until the user picks one.
        if (list->count() > 0) list->setCurrentRow(0);
        m_bFilling = false;
    }
    Refresh();
    return result;
}

void CConvertionV3V2RulesDialog::Refresh() {
    for (int i = 0; i < 4; ++i)
        if (auto* radio = qobject_cast<QAbstractButton*>(GetDlgItem(kRadios[i]))) {
            // Qt does not let the checked button of an exclusive group be unchecked directly, so
            // exclusivity is lifted while the state is set.
            radio->setAutoExclusive(false);
            radio->setChecked(m_displayed.m_nKind == i);
            radio->setAutoExclusive(true);
        }
    // Replacing and renaming open the name box, decomposing opens the four number boxes, and
    // deleting leaves all five disabled.
    const bool named = m_displayed.m_nKind == CConvertionV3V2Cell::kRemplacer ||
                       m_displayed.m_nKind == CConvertionV3V2Cell::kRenommer;
    const bool parts = m_displayed.m_nKind == CConvertionV3V2Cell::kDecomposer;
    const auto show = [this](int id, const QString& text, bool enabled) {
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) {
            edit->setText(text);
            edit->setEnabled(enabled);
        }
    };
    show(kNomV2, QString::fromStdString(m_displayed.m_strV2), named);
    show(kCalque, QString::number(m_displayed.m_nLevel), parts);
    show(kCouleur, QString::number(m_displayed.m_nColor), parts);
    show(kTypeLigne, QString::number(m_displayed.m_nLineStyle), parts);
    show(kEpaisseur, QString::number(m_displayed.m_dWeight, 'g', 15), parts);
}

// The kind is not read from the radios here: OnCommand keeps m_nKind up to date at each click.
void CConvertionV3V2RulesDialog::TakeEdits() {
    const auto text = [this](int id) {
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
        return edit ? edit->text() : QString();
    };
    m_displayed.m_strV2 = text(kNomV2).toStdString();
    m_displayed.m_nLevel = Unsigned(text(kCalque));
    m_displayed.m_nColor = Unsigned(text(kCouleur));
    m_displayed.m_nLineStyle = Unsigned(text(kTypeLigne));
    bool ok = false;
    const double weight = text(kEpaisseur).trimmed().replace(',', '.').toDouble(&ok);
    m_displayed.m_dWeight = ok ? weight : 0;
    // Until a line has been picked, the edits stay in m_displayed and reach no rule.
    if (!m_pSelected) return;
    m_pSelected->m_nKind = m_displayed.m_nKind;
    m_pSelected->m_strV2 = m_displayed.m_strV2;
    m_pSelected->m_nLevel = m_displayed.m_nLevel;
    m_pSelected->m_nColor = m_displayed.m_nColor;
    m_pSelected->m_nLineStyle = m_displayed.m_nLineStyle;
    m_pSelected->m_dWeight = m_displayed.m_dWeight;
}

void CConvertionV3V2RulesDialog::OnSelChangeCellules() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kCellules));
    if (m_bFilling || !list || !list->currentItem()) return;
    CConvertionV3V2Cell* rule = m_table.Chercher(list->currentItem()->text().toStdString());
    // A name the table does not find leaves the shown rule and its typed text untouched.
    if (!rule) return;
    // What was typed for the rule shown so far stays with it.
    TakeEdits();
    m_pSelected = rule;
    m_displayed = *rule;
    Refresh();
}

void CConvertionV3V2RulesDialog::OnOK() {
    TakeEdits();
    try {
        // The edits are already in the table at this point, so a failed write loses none of them
        // and OK can be pressed again.
        m_table.Enregistrer();
    } catch (const platform::ArchiveError&) {
        XMessageBox(kMbIconExclamation, "Impossible d'écrire le fichier %s",
                    m_table.m_strPath.string().c_str());
    }
}

bool CConvertionV3V2RulesDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (id == kCellules && code == platform::kNotifySelChange) {
        OnSelChangeCellules();
        return true;
    }
    if (code == platform::kNotifyClicked)
        for (int i = 0; i < 4; ++i)
            if (id == kRadios[i]) {
                // Must come before the kind changes and Refresh runs, or text typed since the last
                // refresh would be replaced by the old values.
                TakeEdits();
                m_displayed.m_nKind = static_cast<std::uint16_t>(i);
                if (m_pSelected) m_pSelected->m_nKind = m_displayed.m_nKind;
                Refresh();
                return true;
            }
    return GDialog::OnCommand(wParam, sender);
}

void EditerTableConvertion(CConvertionV3V2Table& table, QWidget* parent) {
    CConvertionV3V2RulesDialog dialog(table, parent);
    dialog.DoModal();
}
