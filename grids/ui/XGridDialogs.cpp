#include "grids/ui/XGridDialogs.h"

#include "grids/XArraySort.h"
#include "grids/XWorkSheetRsc.h"
#include "settings/XFormatStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <algorithm>
#include <cctype>

namespace {
template <class T> T* Item(const platform::Dialog& d, int id) {
    return qobject_cast<T*>(d.GetDlgItem(id));
}
} // namespace

XInsertWSheet::XInsertWSheet(XWorkSheetRsc& layout, std::optional<int> position, QWidget* parent)
    : XModalDialog(5001, parent), m_layout(layout), m_position(position) {}

bool XInsertWSheet::OnInitDialog() {
    auto* list = Item<QListWidget>(*this, 100);
    if (!list) return false;
    const std::size_t visible = m_layout.CountVisibleColumns();
    const std::size_t from = m_position ? visible : 0;
    const std::size_t to = m_position ? m_layout.GetColumnCount() : visible;
    for (std::size_t i = from; i < to; ++i)
        list->addItem(QString::fromStdString(m_layout.Column(i).title));
    if (list->count() > 0) list->setCurrentRow(0);
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    return true;
}

void XInsertWSheet::OnOK() {
    auto* list = Item<QListWidget>(*this, 100);
    const int i = list ? list->currentRow() : -1;
    if (i >= 0) {
        if (m_position)
            m_layout.SetColumnVisible(m_layout.CountVisibleColumns() + static_cast<std::size_t>(i), true,
                                      *m_position);
        else if (i >= 1)
            m_layout.SetColumnVisible(static_cast<std::size_t>(i), false, -1);
    }
    EndDialog(platform::kIdOk);
}

XFormatWSheet::XFormatWSheet(XWorkSheetRsc& layout, std::size_t record, QWidget* parent)
    : XModalDialog(5002, parent), m_layout(layout), m_record(record) {}

bool XFormatWSheet::OnInitDialog() {
    auto* combo = Item<QComboBox>(*this, 100);
    if (!combo || m_record >= m_layout.GetColumnCount()) return false;
    combo->addItem("Standard");
    for (std::size_t i = 0; i < GetFormatCount(); ++i) {
        std::string name;
        if (!GetFormatName(i, name)) continue;
        std::string head = name.substr(0, 8);
        std::transform(head.begin(), head.end(), head.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        if (head != "STANDARD") combo->addItem(QString::fromStdString(name));
    }
    combo->setEditText(QString::fromStdString(m_layout.Column(m_record).format));
    return true;
}

void XFormatWSheet::OnOK() {
    if (auto* combo = Item<QComboBox>(*this, 100))
        m_layout.Column(m_record).format = combo->currentText().toStdString().substr(0, 79);
    EndDialog(platform::kIdOk);
}

CArrayTrierDialog::CArrayTrierDialog(std::string& sortText, std::string variable, QWidget* parent)
    : XModalDialog(56412, parent), m_sortText(sortText), m_variable(std::move(variable)) {}

bool CArrayTrierDialog::OnInitDialog() {
    if (auto* edit = Item<QLineEdit>(*this, 2979)) edit->setText(QString::fromStdString(m_variable));
    auto* fresh = Item<QRadioButton>(*this, 2879);
    auto* add = Item<QRadioButton>(*this, 2876);
    const bool sorted = !m_sortText.empty();
    if (fresh && add) {
        (sorted ? add : fresh)->setChecked(true);
        fresh->setEnabled(sorted);
        add->setEnabled(sorted);
    }
    if (auto* current = Item<QLabel>(*this, 4046)) current->setText(QString::fromStdString(m_sortText));
    return true;
}

void CArrayTrierDialog::OnOK() {
    auto* add = Item<QRadioButton>(*this, 2876);
    auto* descending = Item<QCheckBox>(*this, 4602);
    m_sortText =
        AddSortKey(m_sortText, m_variable, add && add->isChecked(), descending && descending->isChecked());
    EndDialog(platform::kIdOk);
}
