/*
 * Holds the state of a form that edits a shape record field by field: the listed rows, the panel
 * to show, and the entry's text and selection. FillList builds the rows and their map to field
 * indexes, and ShowRow chooses the panel from the field's type and definition. Keys, choices and
 * dates all pass through SetFieldText, which writes the value into the record at once and
 * refreshes the rows. Ok commits the record unless it is refused, and Cancel puts back the one
 * kept at opening.
 */
#include "codification/CShapeDataEntry.h"

#include "codification/PenKeys.h"

#include <QString>

#include <algorithm>

namespace {

// The typing keys of the short code keyboard, the same keys here, then the
// keys that edit; "+/-" only gives the entry the focus.
constexpr std::array<int, 43> kKeyIds{2109, 2130, 2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108, 2663,
                                      2652, 2788, 2564, 2830, 2565, 4832, 2745, 2819, 3740, 2986, 2972,
                                      3743, 3744, 3745, 3021, 2950, 3574, 2751, 3750, 3751, 2747, 3753,
                                      1401, 1402, 1403, 3882, 3757, 1142, 2111, 2156, 1315, 4874};
constexpr int kFocusKey = 2111, kBackspaceKey = 2156, kDeleteKey = 1315, kSwitchKey = 4874;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
// The entry counts its selection in QString characters, the pen text in UTF-8 bytes; this function
// and the next convert between them. In "é1" position 1 is byte 2, and byte 2 is position 1 again.
int Bytes(const QString& text, int position) {
    return static_cast<int>(text.left(position).toUtf8().size());
}
int Characters(const std::string& text, int bytes) {
    return static_cast<int>(
        QString::fromUtf8(text.data(), std::min(bytes, static_cast<int>(text.size()))).size());
}

} // namespace

const std::array<int, 43>& CShapeDataEntry::KeyIds() {
    return kKeyIds;
}

std::string CShapeDataEntry::KeyCaption(int id) const {
    switch (id) {
    case kFocusKey:
        return "+/-";
    case kBackspaceKey:
        return "<-";
    case kDeleteKey:
        return "Sup";
    case kSwitchKey:
        return "2nd";
    default:
        // An id outside the table gives an empty caption and does not reach the short code
        // keyboard.
        if (std::find(kKeyIds.begin(), kKeyIds.end(), id) == kKeyIds.end()) return {};
        return ShortCodeKeyText(id, m_bSecondSet);
    }
}

CShapeDataEntry::CShapeDataEntry(CShapeRecord& record, std::vector<std::string> definitions, bool hideComputed)
    : m_record(record), m_opened(record), m_definitions(std::move(definitions)), m_bHideComputed(hideComputed) {
    FillList();
}

std::string CShapeDataEntry::GetDefinition(int field) const {
    if (field < 0 || static_cast<std::size_t>(field) >= m_record.m_arrFields.size()) return {};
    return ShapeFieldDefinition(m_definitions, m_record.m_arrFields[field].m_strName);
}

void CShapeDataEntry::FillList() {
    // Rows and map grow together, so m_rowMap[row] is the field shown in that row. With fields 0,
    // 1 and 2, of which 1 is computed and hidden, the map is 0, 2 and row 1 stands for field 2.
    m_rows.clear();
    m_rowMap.clear();
    for (std::size_t i = 0; i < m_record.m_arrFields.size(); ++i) {
        if (m_bHideComputed && IsComputedShapeField(GetDefinition(static_cast<int>(i)))) continue;
        const CShapeField& field = m_record.m_arrFields[i];
        m_rows.push_back(field.m_strName + "\t" + field.m_strText);
        m_rowMap.push_back(static_cast<int>(i));
    }
    // The current row is kept by number, not by field; a caller that changes which fields are
    // listed must show the right row again.
    if (m_nRow >= static_cast<int>(m_rows.size())) m_nRow = -1;
}

int CShapeDataEntry::GetRowField(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < m_rowMap.size() ? m_rowMap[row] : -1;
}

int CShapeDataEntry::GetFirstRow() const {
    if (m_rows.empty()) return -1;
    // When computed fields are listed, the first one that is not computed is preferred, and row 0
    // is the fallback if all are. When they are hidden, row 0 already qualifies.
    if (!m_bHideComputed)
        for (std::size_t row = 0; row < m_rowMap.size(); ++row)
            if (!IsComputedShapeField(GetDefinition(m_rowMap[row]))) return static_cast<int>(row);
    return 0;
}

void CShapeDataEntry::ToggleComputed() {
    // Read before the list is refilled, because row numbers shift: if field 0 is computed and
    // hidden, field 1 is row 0, and it becomes row 1 once field 0 is listed.
    const int field = GetRowField(m_nRow);
    m_bHideComputed = !m_bHideComputed;
    FillList();
    // The field shown stays shown when it is still listed.
    const auto at = std::find(m_rowMap.begin(), m_rowMap.end(), field);
    ShowRow(field >= 0 && at != m_rowMap.end() ? static_cast<int>(at - m_rowMap.begin()) : GetFirstRow());
}

CShapeField* CShapeDataEntry::GetCurrentField() {
    const int field = GetRowField(m_nRow);
    return field >= 0 ? &m_record.m_arrFields[field] : nullptr;
}

void CShapeDataEntry::SetEntry(const std::string& text, bool selectAll) {
    m_strEntry = text;
    const int length = static_cast<int>(Q(text).size());
    m_nSelStart = selectAll ? 0 : length;
    m_nSelEnd = length;
    // What the window shows is what the entry saves when a key takes the
    // focus from it.
    m_nSavedStart = m_nSelStart, m_nSavedEnd = m_nSelEnd;
}

void CShapeDataEntry::ShowRow(int row) {
    // A row outside the list becomes -1, which leads to the empty panel and a disabled entry
    // below.
    m_nRow = GetRowField(row) >= 0 ? row : -1;
    m_bEntryFocus = false;
    CShapeField* field = GetCurrentField();
    if (!field) {
        m_panel = Panel::kNone;
        m_strLabel.clear();
        m_bEntryEnabled = false;
        return;
    }
    m_strLabel = field->GetLabel();
    const std::string definition = GetDefinition(GetRowField(m_nRow));
    m_bEntryVisible = true;
    // Dates and times show their text but take no typing; the value changes through PickDate or
    // InvalidateDate.
    if (field->m_nType == kShapeTime || field->m_nType == kShapeDate) {
        m_panel = field->m_nType == kShapeTime ? Panel::kTime : Panel::kDate;
        SetEntry(field->m_strText, false);
        m_bEntryEnabled = false;
        return;
    }
    // Anything that is not a list of choices uses the keypad. A computed field is shown there too,
    // but with the entry disabled, so PressKey refuses to edit it.
    if (ShapeFieldFillOf(definition) != ShapeFieldFill::kChoice) {
        m_panel = Panel::kKeypad;
        SetEntry(field->m_strText, true);
        m_bEntryEnabled = !IsComputedShapeField(definition);
        m_bEntryFocus = true;
        return;
    }
    m_panel = Panel::kChoices;
    m_choices = ParseShapeChoices(definition);
    // Typing is possible only if the definition allows a free entry; OnEntryFocus then exchanges
    // the choices for the keypad.
    m_bEntryEnabled = m_choices.freeEntry;
    SetEntry(field->m_strText, m_bEntryEnabled);
}

int CShapeDataEntry::GetChoiceRow() const {
    const CShapeField* field = const_cast<CShapeDataEntry*>(this)->GetCurrentField();
    if (!field || m_panel != Panel::kChoices) return -1;
    // The match is exact, so a text typed freely that is not among the choices selects no row.
    const auto at = std::find(m_choices.values.begin(), m_choices.values.end(), field->m_strText);
    return at == m_choices.values.end() ? -1 : static_cast<int>(at - m_choices.values.begin());
}

bool CShapeDataEntry::GetDate(int& year, int& month, int& day) const {
    const CShapeField* field = const_cast<CShapeDataEntry*>(this)->GetCurrentField();
    XShapeDateTime t;
    // The length is tested before parsing, so an empty or partial text gives false and leaves the
    // three results untouched.
    if (!field || field->m_strText.size() != 8 || !ParseShapeDateTime(field->m_strText, kShapeDate, t))
        return false;
    year = t.year, month = t.month, day = t.day;
    return true;
}

void CShapeDataEntry::SetFieldText(const std::string& text) {
    CShapeField* field = GetCurrentField();
    if (!field) return;
    CShapeRecord::SetValueFromText(*field, text);
    // The rows hold copies of the field texts, so they are rebuilt after each change.
    FillList();
}

void CShapeDataEntry::OnEntryChange(const std::string& text) {
    // The text is stored directly, since SetEntry would also move the selection while the operator
    // is typing.
    m_strEntry = text;
    SetFieldText(text);
}

void CShapeDataEntry::ChooseChoice(int index) {
    if (m_panel != Panel::kChoices || index < 0 || static_cast<std::size_t>(index) >= m_choices.values.size())
        return;
    const std::string value = m_choices.values[index];
    SetEntry(value, false);
    SetFieldText(value);
    // Comes last because it replaces the panel, choices and entry with those of the next row. On
    // the last row nothing moves and the chosen value stays shown.
    NextField();
}

void CShapeDataEntry::OnEntryFocus() {
    if (m_panel != Panel::kChoices || !m_choices.freeEntry) return;
    m_panel = Panel::kKeypad;
    // The whole text is selected, so the first key typed replaces the old value.
    if (const CShapeField* field = GetCurrentField()) SetEntry(field->m_strText, true);
}

void CShapeDataEntry::OnEntryFocusLost(int selStart, int selEnd) {
    m_nSavedStart = m_nSelStart = selStart;
    m_nSavedEnd = m_nSelEnd = selEnd;
}

void CShapeDataEntry::PickDate(int year, int month, int day) {
    if (m_panel != Panel::kDate) return;
    SetEntry(ShapeDateText(year, month, day), false);
    SetFieldText(m_strEntry);
}

void CShapeDataEntry::InvalidateDate() {
    if (m_panel != Panel::kDate && m_panel != Panel::kTime) return;
    SetEntry({}, false);
    SetFieldText({});
}

bool CShapeDataEntry::NextField() {
    if (m_nRow < 0 || m_nRow + 1 >= static_cast<int>(m_rows.size())) return false;
    ShowRow(m_nRow + 1);
    return true;
}

bool CShapeDataEntry::PressKey(int id) {
    if (std::find(kKeyIds.begin(), kKeyIds.end(), id) == kKeyIds.end()) return false;
    // The key set can be switched even when no field accepts typing, so this comes before the test
    // of the entry.
    if (id == kSwitchKey) {
        m_bSecondSet = !m_bSecondSet;
        return true;
    }
    if (!m_bEntryVisible || !m_bEntryEnabled) return false;
    // The focus back in the entry with the selection it saved.
    m_nSelStart = m_nSavedStart, m_nSelEnd = m_nSavedEnd;
    if (id == kFocusKey) return true;
    const QString shown = Q(m_strEntry);
    XPenText field;
    field.text = m_strEntry;
    // The selection may have been made backwards, hence the min and max. In "é12" with characters
    // 1 to 2 selected, the bytes are 2 to 3, which is the "1".
    field.selStart = Bytes(shown, std::min(m_nSavedStart, m_nSavedEnd));
    field.selEnd = Bytes(shown, std::max(m_nSavedStart, m_nSavedEnd));
    field.caret = field.selEnd;
    if ((id == kDeleteKey || id == kBackspaceKey) && field.selEnd > field.selStart) {
        // As the keyboard's keys: a selection goes alone.
        field.text.erase(static_cast<std::size_t>(field.selStart),
                         static_cast<std::size_t>(field.selEnd - field.selStart));
        field.caret = field.selEnd = field.selStart;
    } else if (id == kDeleteKey || id == kBackspaceKey) {
        TypePenKey(field, id == kDeleteKey ? 12 : 8);
    } else if (!TypeShortCodeKey(field, id, m_bSecondSet)) {
        // The key was tried on a copy, so a refused one leaves the entry's text and the record as
        // they were.
        return false;
    }
    // The next key takes the focus from the entry, which saves its caret.
    m_strEntry = field.text;
    // The caret goes back to characters and becomes an empty selection, both shown and saved, so
    // the next key types right after this one.
    m_nSelStart = m_nSelEnd = m_nSavedStart = m_nSavedEnd = Characters(field.text, field.caret);
    SetFieldText(m_strEntry);
    return true;
}

void CShapeDataEntry::SetEntryFromComment(const std::string& text) {
    // Covers computed fields, dates, times and closed lists of choices, all of which have the
    // entry disabled.
    if (!m_bEntryEnabled) return;
    SetEntry(text, false);
    SetFieldText(text);
}

std::string CShapeDataEntry::Ok() {
    // An empty result means the record was committed. Otherwise the reason is returned, nothing is
    // committed and the edits remain in the record for correction.
    std::string refusal = ShapeClosingRefusal(m_record);
    if (refusal.empty()) m_record.Commit();
    return refusal;
}

void CShapeDataEntry::Cancel() {
    // Edits went into the record as they were made, so undoing them means putting back the one
    // kept by the constructor.
    m_record = m_opened;
}
