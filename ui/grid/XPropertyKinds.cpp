/*
 * Implements the property kinds that differ in how a change starts and how text is accepted. A
 * bound property sends text through its entry field and shows what the field formats back; a check
 * box flips between "1" and "0"; a spin property parses and bounds whole numbers. Accepted changes
 * follow the same order: store the value, then notify the grid.
 */
#include "ui/grid/XPropertyKinds.h"

#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/fields/GEntryField.h"
#include "ui/grid/XMFCPropertyGridCtrl.h"

#include <algorithm>
#include <charconv>

namespace {
// Takes the field as a parameter because it runs while the base class is being built, before
// m_pField is set. A null field gives empty text.
std::string Formatted(const GEntryField* field) {
    std::string text;
    if (field) field->FormatValue(text);
    return text;
}
} // namespace

XMFCPropertyGridProperty::XMFCPropertyGridProperty(GEntryField* field, std::string name,
                                                   std::string description, int dataId)
    : XPropertyGridItem(std::move(name), Formatted(field), std::move(description), dataId), m_pField(field) {}

void XMFCPropertyGridProperty::Refresh() {
    // Goes through SetValue without NotifyChanged, so showing the variable again is not reported
    // as an edit.
    SetValue(Formatted(m_pField));
}

void XMFCPropertyGridProperty::OnEndEdit(const std::string& text) {
    if (!m_pField) {
        XPropertyGridItem::OnEndEdit(text);
        return;
    }
    const std::string before = GetValue();
    m_pField->SetValueFromText(text);
    // The field's own formatting is compared, not the typed text: if "007" is typed over "7" and
    // the field formats it as "7", nothing is reported.
    const std::string after = Formatted(m_pField);
    if (after == before) return;
    SetValue(after);
    NotifyChanged();
}

void XMFCPropertyGridProperty::OnClickButton() {
    if (m_pGrid) m_pGrid->OnPropertyButton(this);
}

void XMFCPropertyGridProperty::OnDblClk(bool) {
    if (m_pGrid) m_pGrid->EditWithKeypad(this);
}

CCheckBoxProp::CCheckBoxProp(std::string name, bool checked, std::string description, int dataId)
    : XPropertyGridItem(std::move(name), checked ? "1" : "0", std::move(description), dataId) {
    m_bAllowEdit = false;
}

void CCheckBoxProp::Toggle() {
    if (!IsEnabled()) return;
    SetValue(IsChecked() ? "0" : "1");
    NotifyChanged();
}

void CCheckBoxProp::OnClickName(bool insideBox) {
    if (insideBox) Toggle();
}

void CCheckBoxProp::OnDblClk(bool insideBox) {
    if (!insideBox) Toggle();
}

bool CCheckBoxProp::PushChar(unsigned ch) {
    if (ch == ' ') Toggle();
    return true;
}

CButtonDlgProp::CButtonDlgProp(std::string caption, std::string description, int dataId)
    : XPropertyGridItem(std::move(caption), std::string(), std::move(description), dataId) {
    m_bAllowEdit = false;
}

namespace {

constexpr std::uint32_t kSpinRangeMessage = 47150;

} // namespace

// The maximum is raised to the minimum when it is lower, so bounds 5 and 2 become 5 and 5;
// std::clamp in Step needs them in order.
CSpinProp::CSpinProp(std::string name, int value, int minimum, int maximum, std::string description,
                     int dataId)
    : XPropertyGridItem(std::move(name), std::to_string(value), std::move(description), dataId),
      m_nMin(minimum), m_nMax(std::max(minimum, maximum)) {}

int CSpinProp::GetNumber() const {
    // from_chars leaves number untouched when it fails, so unreadable text counts as the minimum.
    int number = m_nMin;
    const std::string value = GetValue();
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
}

void CSpinProp::OnEndEdit(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    const std::string trimmed =
        begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
    int number = 0;
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // from_chars takes a leading "-" but not a "+", so the plus is skipped here.
    if (!trimmed.empty() && *first == '+') ++first;
    const auto [at, error] = std::from_chars(first, last, number);
    // Requiring at to reach last rejects "12a", which from_chars alone would read as 12; a number
    // too large for int comes back as an error.
    if (trimmed.empty() || error != std::errc() || at != last || number < m_nMin || number > m_nMax) {
        XShowMessage(
            kMbOk | kMbIconInformation,
            FillMessage(GetString(kSpinRangeMessage), {std::to_string(m_nMin), std::to_string(m_nMax)}));
        return;
    }
    // The number is written afresh, so "007" over "7" compares equal in the base and reports
    // nothing.
    XPropertyGridItem::OnEndEdit(std::to_string(number));
}

void CSpinProp::Step(int steps) {
    // Added as long long so that a large step cannot overflow int before clamping: 9 plus 3 with a
    // maximum of 10 gives 10.
    const long long target = static_cast<long long>(GetNumber()) + steps;
    const int number = static_cast<int>(std::clamp<long long>(target, m_nMin, m_nMax));
    XPropertyGridItem::OnEndEdit(std::to_string(number));
}
