/*
 * Runs four modal dialogs that edit a grid's column layout or its sort text through references
 * held since construction, so the layout or string must outlive the dialog. Controls are looked up
 * by number each time they are needed, filled in OnInitDialog and read back in OnOK. The first
 * three write their result only on OK. The layout editor writes on every change instead, with
 * OnCommand sending notifications to the load and store methods, and m_loading keeps its own
 * filling of the controls from being stored as if the user had typed it.
 */
#include "grids/ui/XGridDialogs.h"

#include "grids/XArraySort.h"
#include "grids/XWorkSheetRsc.h"
#include "platform/gui/Beep.h"
#include "settings/XFormatStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <QIntValidator>

#include <algorithm>
#include <array>
#include <cctype>

namespace {
// qobject_cast yields null when the control is not a T, so callers test the result before using
// it.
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
    // Relies on the layout keeping shown columns ahead of hidden ones. With 8 columns of which 5
    // are visible, the list covers 5 to 7 when a position is given and 0 to 4 otherwise.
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
        // List rows count from the first hidden column, so the visible count is added back: with 5
        // visible columns, row 2 stands for column 7. The count must be taken before the call
        // changes it.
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
    // Checked before Column() is called with m_record below and in OnOK.
    if (!combo || m_record >= m_layout.GetColumnCount()) return false;
    combo->addItem("Standard");
    for (std::size_t i = 0; i < GetFormatCount(); ++i) {
        std::string name;
        if (!GetFormatName(i, name)) continue;
        // Names starting with "standard" in any case are skipped, since the entry added above
        // already stands for them. A shorter name simply fails the comparison.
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
    // With no sort yet there is nothing to add a key to, so the new sort is checked and both
    // buttons are disabled. With an existing sort, adding a key is the default and both can be
    // chosen.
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
    // AddSortKey gets the old text and its result replaces it, so the caller's string changes only
    // here. A missing button or check box counts as not checked.
    m_sortText =
        AddSortKey(m_sortText, m_variable, add && add->isChecked(), descending && descending->isChecked());
    EndDialog(platform::kIdOk);
}

namespace {
struct FlagBox {
    // Pairs a check box with the one flag bit it shows, so loading and storing can run over the
    // same table.
    int id;
    std::uint32_t flag;
};
// The numbers run from 200 to 212 without 205, which is why each entry carries its own id.
constexpr std::array<FlagBox, 12> kColumnBoxes{{{200, kColFormatFixed},
                                                {201, kColWidthFixed},
                                                {202, kColNotMovable},
                                                {203, kColNotEditable},
                                                {204, kColNotHideable},
                                                {206, kColSearchable},
                                                {207, kColSearchInText},
                                                {208, kColLookup},
                                                {209, kColLookupOnly},
                                                {210, kColMultiline},
                                                {211, kColSortable},
                                                {212, kColFilterable}}};
constexpr std::array<FlagBox, 6> kHeaderBoxes{{{300, kHdrNoRowSplit},
                                               {301, kHdrNoColumnSplit},
                                               {302, kHdrNoHorizontalBars},
                                               {303, kHdrNoVerticalBars},
                                               {304, kHdrConfigForbidden},
                                               {305, kHdrNoGridLines}}};
// Must hold the same flags as kColumnBoxes. A flag in the table but not here could be set but not
// cleared by StoreFields; one here but not in the table would be lost on each store.
constexpr std::uint32_t kBoxFlags = kColFormatFixed | kColWidthFixed | kColNotMovable | kColNotEditable |
                                    kColNotHideable | kColSearchable | kColSearchInText | kColLookup |
                                    kColLookupOnly | kColMultiline | kColSortable | kColFilterable;
// The same rule ties this mask to kHeaderBoxes, for StoreHeader.
constexpr std::uint32_t kHeaderBoxFlags = kHdrNoRowSplit | kHdrNoColumnSplit | kHdrNoHorizontalBars |
                                          kHdrNoVerticalBars | kHdrConfigForbidden | kHdrNoGridLines;

// Counts QString's UTF-16 units, before conversion to UTF-8, so accented text can end up with more
// bytes than the limit.
QString Cut(const QString& text, int characters) {
    return text.left(characters);
}
} // namespace

XConfigWSheet::XConfigWSheet(XWorkSheetRsc& layout, QWidget* parent)
    : XModalDialog(374, parent), m_layout(layout) {}

bool XConfigWSheet::OnInitDialog() {
    auto* combo = Item<QComboBox>(*this, 100);
    if (!combo) return false;
    // A typed variable name is for "&Ajouter", never a new list entry.
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (auto* e = Item<QLineEdit>(*this, 101)) e->setMaxLength(39);
    if (auto* e = Item<QLineEdit>(*this, 102)) e->setValidator(new QIntValidator(0, 32767, e));
    if (auto* e = Item<QLineEdit>(*this, 103)) e->setMaxLength(79);
    if (auto* e = Item<QLineEdit>(*this, 104)) e->setMaxLength(39);
    // Setting a box can send a notification that reaches StoreHeader, which would then read boxes
    // not yet loaded and overwrite the flags.
    m_loading = true;
    for (const FlagBox& b : kHeaderBoxes)
        if (auto* box = Item<QCheckBox>(*this, b.id)) box->setChecked(m_layout.m_nFlags & b.flag);
    m_loading = false;
    FillVariables(0);
    return true;
}

// Rebuilds the list in column order, so a list index is also a record index. A select past the
// end, as with an empty layout, leaves nothing selected.
void XConfigWSheet::FillVariables(int select) {
    auto* combo = Item<QComboBox>(*this, 100);
    if (!combo) return;
    // Clearing and filling move the selection. Those changes are ignored, and LoadFields is called
    // once at the end when the list is complete.
    m_loading = true;
    combo->clear();
    for (std::size_t i = 0; i < m_layout.GetColumnCount(); ++i)
        combo->addItem(QString::fromStdString(m_layout.Column(i).variable));
    combo->setCurrentIndex(select < combo->count() ? select : -1);
    m_loading = false;
    LoadFields();
}

void XConfigWSheet::LoadFields() {
    auto* combo = Item<QComboBox>(*this, 100);
    m_record = combo ? combo->currentIndex() : -1;
    if (m_record < 0 || static_cast<std::size_t>(m_record) >= m_layout.GetColumnCount()) {
        // With -1, StoreFields returns at once, so what remains in the fields is not written to a
        // record.
        m_record = -1;
        return;
    }
    const XWorkSheetColumn& c = m_layout.Column(static_cast<std::size_t>(m_record));
    m_loading = true;
    if (auto* e = Item<QLineEdit>(*this, 101)) e->setText(QString::fromStdString(c.title));
    // A negative width is shown as 0, in line with the validator's range.
    if (auto* e = Item<QLineEdit>(*this, 102)) e->setText(QString::number(std::max<int>(c.width, 0)));
    if (auto* e = Item<QLineEdit>(*this, 103)) e->setText(QString::fromStdString(c.format));
    if (auto* e = Item<QLineEdit>(*this, 104)) e->setText(QString::fromStdString(c.picture));
    for (const FlagBox& b : kColumnBoxes)
        if (auto* box = Item<QCheckBox>(*this, b.id)) box->setChecked(c.flags & b.flag);
    m_loading = false;
}

void XConfigWSheet::StoreFields() {
    // Setting one field in LoadFields may notify while the others still show the previous record.
    // Storing then would mix the two records.
    if (m_loading || m_record < 0 || static_cast<std::size_t>(m_record) >= m_layout.GetColumnCount()) return;
    XWorkSheetColumn& c = m_layout.Column(static_cast<std::size_t>(m_record));
    if (auto* e = Item<QLineEdit>(*this, 101)) c.title = Cut(e->text(), 39).toStdString();
    if (auto* e = Item<QLineEdit>(*this, 102)) {
        bool ok = false;
        const int width = e->text().toInt(&ok);
        // Empty or unreadable text leaves the old width alone, so the box can be cleared while
        // typing a new number. The upper bound makes the value fit int16_t.
        if (ok && width >= 0) c.width = static_cast<std::int16_t>(std::min(width, 32767));
    }
    if (auto* e = Item<QLineEdit>(*this, 103)) c.format = Cut(e->text(), 79).toStdString();
    if (auto* e = Item<QLineEdit>(*this, 104)) c.picture = Cut(e->text(), 39).toStdString();
    // Flags without a check box are carried over unchanged; the others are rebuilt from the boxes.
    std::uint32_t flags = c.flags & ~kBoxFlags;
    for (const FlagBox& b : kColumnBoxes)
        if (auto* box = Item<QCheckBox>(*this, b.id); box && box->isChecked()) flags |= b.flag;
    c.flags = flags;
    m_layout.SetModified();
}

void XConfigWSheet::StoreHeader() {
    std::uint32_t flags = m_layout.m_nFlags & ~kHeaderBoxFlags;
    for (const FlagBox& b : kHeaderBoxes)
        if (auto* box = Item<QCheckBox>(*this, b.id); box && box->isChecked()) flags |= b.flag;
    // Unlike StoreFields, marks the layout modified only when a flag really differs, so merely
    // closing the dialog does not do so through the header.
    if (flags != m_layout.m_nFlags) m_layout.SetModified();
    m_layout.m_nFlags = flags;
}

void XConfigWSheet::AddVariable() {
    // Saves the fields to the record they belong to before the selection moves to the new one.
    StoreFields();
    auto* combo = Item<QComboBox>(*this, 100);
    const std::string variable =
        combo ? Cut(combo->currentText().trimmed(), 39).toStdString() : std::string();
    XWorkSheetColumn record;
    record.variable = variable;
    // An empty name or a refused append beeps and leaves the list alone. A missing combo also
    // gives an empty name, so the combo is not null further down.
    if (variable.empty() || !m_layout.AppendColumn(record, true)) {
        platform::Beep();
        return;
    }
    // Selects the last record: with 6 columns after the append, index 5.
    FillVariables(static_cast<int>(m_layout.GetColumnCount()) - 1);
    combo->setFocus();
}

void XConfigWSheet::RemoveVariable() {
    // The row-title record stays whatever is selected.
    if (m_record < 1 || !m_layout.RemoveColumn(static_cast<std::size_t>(m_record))) {
        platform::Beep();
        return;
    }
    // Reloads without storing first, because the fields still hold the removed record and its
    // index may now belong to the next one.
    FillVariables(0);
}

// Returning true marks the command as handled; what is not matched here goes to the base class.
bool XConfigWSheet::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (id == 100) {
        if (code == platform::kNotifySelChange && !m_loading) LoadFields();
        return true;
    }
    if (id == 1000 && code == platform::kNotifyClicked) {
        AddVariable();
        return true;
    }
    if (id == 1001 && code == platform::kNotifyClicked) {
        RemoveVariable();
        return true;
    }
    if (id >= 300 && id <= 305) {
        // The notification code is not looked at for these boxes, so m_loading has to be tested
        // here; for the column fields StoreFields tests it.
        if (!m_loading) StoreHeader();
        return true;
    }
    if ((id >= 101 && id <= 104 && code == platform::kNotifyChange) ||
        (id >= 200 && id <= 212 && code == platform::kNotifyClicked)) {
        StoreFields();
        return true;
    }
    return XModalDialog::OnCommand(wParam, sender);
}

void XConfigWSheet::OnOK() {
    StoreFields();
    StoreHeader();
    EndDialog(platform::kIdOk);
}

// Stores like OnOK, so the two differ only in the result passed to EndDialog.
void XConfigWSheet::OnCancel() {
    StoreFields();
    StoreHeader();
    EndDialog(platform::kIdCancel);
}
