#include "ui/grid/XPropertyKinds.h"

#include "ui/fields/GEntryField.h"
#include "ui/grid/XMFCPropertyGridCtrl.h"

namespace {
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
    SetValue(Formatted(m_pField));
}

void XMFCPropertyGridProperty::OnEndEdit(const std::string& text) {
    if (!m_pField) {
        XPropertyGridItem::OnEndEdit(text);
        return;
    }
    const std::string before = GetValue();
    m_pField->SetValueFromText(text);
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
