/*
 * Holds the text, flags and children of a grid row and passes changes up to the grid. An edit runs
 * OnEndEdit, SetValue, then NotifyChanged: the grid is first told to show the row, then to act on
 * the new value. Without a grid both calls do nothing.
 */
#include "ui/grid/XPropertyGridItem.h"

#include "ui/grid/XMFCPropertyGridCtrl.h"

// Members initialise in declaration order, so value is copied into m_strValue before it is moved
// into m_strOriginal.
XPropertyGridItem::XPropertyGridItem(std::string name, std::string value, std::string description, int dataId)
    : m_strName(std::move(name)), m_strValue(value), m_strOriginal(std::move(value)),
      m_strDescription(std::move(description)), m_nData(dataId) {}

XPropertyGridItem::~XPropertyGridItem() = default;

std::unique_ptr<XPropertyGridItem> XPropertyGridItem::MakeGroup(std::string name, bool valueList) {
    auto group = std::make_unique<XPropertyGridItem>(std::move(name), std::string(), std::string(), 0);
    group->m_bGroup = true;
    group->m_bValueList = valueList;
    group->m_bAllowEdit = false;
    return group;
}

std::string XPropertyGridItem::GetValue() const {
    if (!m_bValueList) return m_strValue;
    std::string out;
    for (const auto& item : m_items) {
        // Items "2" and "5" give "2, 5".
        if (!out.empty()) out += ", ";
        out += item->GetValue();
    }
    return out;
}

void XPropertyGridItem::SetValue(const std::string& value) {
    if (value == m_strValue) return;
    m_strValue = value;
    if (m_pGrid) m_pGrid->ItemChanged(this);
}

XPropertyGridItem* XPropertyGridItem::AddSubItem(std::unique_ptr<XPropertyGridItem> item) {
    item->m_pParent = this;
    // Passes the grid down the whole subtree, so a group may be filled before or after it joins a
    // grid.
    item->SetGrid(m_pGrid);
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

XPropertyGridItem* XPropertyGridItem::FindByData(int dataId) {
    // Groups never match: MakeGroup gives them id 0, which a search for 0 would otherwise hit.
    if (!m_bGroup && m_nData == dataId) return this;
    for (const auto& item : m_items)
        if (XPropertyGridItem* found = item->FindByData(dataId)) return found;
    return nullptr;
}

void XPropertyGridItem::SetGrid(XMFCPropertyGridCtrl* grid) {
    m_pGrid = grid;
    for (const auto& item : m_items)
        item->SetGrid(grid);
}

void XPropertyGridItem::OnEndEdit(const std::string& text) {
    if (text == m_strValue) return;
    SetValue(text);
    NotifyChanged();
}

void XPropertyGridItem::NotifyChanged() {
    if (m_pGrid) m_pGrid->OnPropertyChanged(this);
}
