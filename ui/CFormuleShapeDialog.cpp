/*
 * Builds a "SHAPE." reference from a table, a field, an order and an optional sort field.
 * FillFields rebuilds both field lists at the start and whenever OnCommand sees another table
 * chosen. OnOK reads the controls and writes the caller's string, which is held by reference like
 * the sources and must outlive the dialog.
 */
#include "ui/CFormuleShapeDialog.h"

#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr std::uint32_t kNone = 33270; // "Aucun": no sort field

} // namespace

CFormuleShapeDialog::CFormuleShapeDialog(const XFormulaEditorSources& sources, std::string& result, int order,
                                         QWidget* parent)
    : GDialog(kTemplateId, parent), m_sources(sources), m_strResult(result), m_nOrder(order) {}

bool CFormuleShapeDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (auto* tables = qobject_cast<QComboBox*>(GetDlgItem(kTable))) {
        for (const auto& t : m_sources.shapeTables)
            tables->addItem(QString::fromStdString(t.name));
        // With no tables the index is -1, so the table text is empty and OnOK refuses to close.
        tables->setCurrentIndex(tables->count() > 0 ? 0 : -1);
    }
    if (QWidget* order = GetDlgItem(kOrder)) platform::SetControlText(order, QString::number(m_nOrder));
    FillFields();
    return result;
}

// Needs both field combos and does nothing if one is missing. The first table with the chosen name
// supplies the entries.
void CFormuleShapeDialog::FillFields() {
    auto* fields = qobject_cast<QComboBox*>(GetDlgItem(kField));
    auto* sort = qobject_cast<QComboBox*>(GetDlgItem(kSortField));
    auto* tables = qobject_cast<QComboBox*>(GetDlgItem(kTable));
    if (!fields || !sort) return;
    fields->clear();
    sort->clear();
    const std::string chosen = tables ? tables->currentText().toStdString() : std::string();
    for (const auto& t : m_sources.shapeTables) {
        if (t.name != chosen) continue;
        for (const auto& f : t.fields) {
            fields->addItem(QString::fromStdString(f.name));
            sort->addItem(QString::fromStdString(f.name));
        }
        break;
    }
    // The "no sort" entry goes in last and is preselected, so sorting is something the user has to
    // ask for. OnOK recognises it by its text, so a field of the same name would count as no sort.
    sort->addItem(QString::fromStdString(GetString(kNone)));
    sort->setCurrentIndex(sort->count() - 1);
    fields->setCurrentIndex(fields->count() > 0 ? 0 : -1);
}

bool CFormuleShapeDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandId(wParam) == static_cast<std::uint32_t>(kTable) &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        FillFields();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

// Reads the order from the control, not from m_nOrder, which is only the first value shown.
void CFormuleShapeDialog::OnOK() {
    auto text = [this](int id) { return platform::ControlText(GetDlgItem(id)).toStdString(); };
    auto checked = [this](int id) {
        auto* box = qobject_cast<QCheckBox*>(GetDlgItem(id));
        return box && box->isChecked();
    };
    // Orders start at 1, so 0 or a negative number becomes 1.
    const int order = std::max<long>(1, platform::text::ToLong(text(kOrder)));
    const std::string table = text(kTable), field = text(kField), sort = text(kSortField);
    // Without a table or a field there is no reference: the dialog stays.
    if (table.empty() || field.empty()) {
        platform::Beep();
        return;
    }
    // Table ROUTES, order 2 and field NOM give "SHAPE.ROUTES(2).NOM"; sorted by LARGEUR,
    // descending, "SHAPE.ROUTES(2,LARGEUR DESC).NOM". The descending box has no effect without a
    // sort field. ".END" is appended to either form.
    if (sort == GetString(kNone))
        m_strResult = platform::text::Format("SHAPE.%s(%d).%s", table.c_str(), order, field.c_str());
    else
        m_strResult = platform::text::Format("SHAPE.%s(%d,%s%s).%s", table.c_str(), order, sort.c_str(),
                                             checked(kDescending) ? " DESC" : "", field.c_str());
    if (checked(kLastNode)) m_strResult += ".END";
    GDialog::OnOK();
}
