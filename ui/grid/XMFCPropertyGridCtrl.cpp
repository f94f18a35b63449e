/*
 * Keeps a tree of property rows and, through its base class, the entry fields that bound rows
 * refer to. Rows enter through AddProperty or AddBound and leave through RemoveAll, and an
 * attached view is told after such changes to the top level. The switches and the keypad edit
 * follow the same pattern: change the state first, then notify. The grid works without a view, as
 * each notification tests m_pView.
 */
#include "ui/grid/XMFCPropertyGridCtrl.h"

#include "ui/grid/XPropertyKinds.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
// One runner shared by all grids, created on first use and empty until SetKeypadRunner fills it.
XMFCPropertyGridCtrl::KeypadRunner& Keypad() {
    static XMFCPropertyGridCtrl::KeypadRunner runner;
    return runner;
}

// Gathers the rows in tree order. Plain groups are replaced by their contents, so an empty one
// adds nothing, while a value list counts as a single row.
void CollectLeaves(const XPropertyGridItem& item, std::vector<XPropertyGridItem*>& out) {
    for (const auto& sub : item.GetSubItems()) {
        if (sub->IsGroup() && !sub->IsValueList()) {
            CollectLeaves(*sub, out);
        } else {
            out.push_back(sub.get());
        }
    }
}
} // namespace

XMFCPropertyGridCtrl::~XMFCPropertyGridCtrl() {
    // The rows refer to the fields: they go first.
    m_items.clear();
}

// Hands back the previous runner, so a caller can install one for a while and restore the old one.
XMFCPropertyGridCtrl::KeypadRunner XMFCPropertyGridCtrl::SetKeypadRunner(KeypadRunner runner) {
    return std::exchange(Keypad(), std::move(runner));
}

// The item must not be null. The returned pointer stays valid until RemoveAll or the end of the
// grid.
XPropertyGridItem* XMFCPropertyGridCtrl::AddProperty(std::unique_ptr<XPropertyGridItem> item) {
    item->SetGrid(this);
    m_items.push_back(std::move(item));
    if (m_pView) m_pView->OnGridRebuilt();
    return m_items.back().get();
}

// Rows go before the fields they point to, and the view hears of it last, when nothing is left to
// show. Row pointers handed out earlier are invalid afterwards.
void XMFCPropertyGridCtrl::RemoveAll() {
    m_items.clear();
    RemoveAllFields();
    if (m_pView) m_pView->OnGridRebuilt();
}

XPropertyGridItem* XMFCPropertyGridCtrl::FindItemByData(int dataId) const {
    for (const auto& item : m_items)
        if (XPropertyGridItem* found = item->FindByData(dataId)) return found;
    return nullptr;
}

namespace {
// Tests an item before its sub-items, so a group wins over a child of the same name.
XPropertyGridItem* FindName(XPropertyGridItem& item, const std::string& name) {
    if (item.GetName() == name) return &item;
    for (const auto& sub : item.GetSubItems())
        if (XPropertyGridItem* found = FindName(*sub, name)) return found;
    return nullptr;
}
} // namespace

XPropertyGridItem* XMFCPropertyGridCtrl::FindItemByName(const std::string& name) const {
    for (const auto& item : m_items)
        if (XPropertyGridItem* found = FindName(*item, name)) return found;
    return nullptr;
}

std::unique_ptr<XMFCPropertyGridProperty>
XMFCPropertyGridCtrl::MakeBound(int type, int dataId, void* variable, int width, int decimals,
                                const std::string& name, const std::string& description) {
    // Example: -5 gives id 5 and edit mode 2, while -1 stays -1 and leaves the edit mode alone.
    const int id = dataId <= -2 ? -dataId : dataId;
    // The field joins the grid's own fields at once, even if the returned row is never added.
    GEntryField* field = AddFieldExt(type, static_cast<unsigned>(id), variable, width, decimals);
    if (dataId <= -2) field->SetEditMode(2);
    return std::make_unique<XMFCPropertyGridProperty>(field, name, description, id);
}

XMFCPropertyGridProperty* XMFCPropertyGridCtrl::AddBound(XPropertyGridItem* parent, int type, int dataId,
                                                         void* variable, int width, int decimals,
                                                         const std::string& name,
                                                         const std::string& description) {
    auto property = MakeBound(type, dataId, variable, width, decimals, name, description);
    if (!parent) return static_cast<XMFCPropertyGridProperty*>(AddProperty(std::move(property)));
    return static_cast<XMFCPropertyGridProperty*>(parent->AddSubItem(std::move(property)));
}

void XMFCPropertyGridCtrl::ExpandAll(bool expand) {
    // Walks the tree with a stack instead of recursion. The order of visits does not matter, since
    // each group is switched on its own, and the view is told once at the end.
    std::vector<XPropertyGridItem*> stack;
    for (const auto& item : m_items)
        stack.push_back(item.get());
    while (!stack.empty()) {
        XPropertyGridItem* item = stack.back();
        stack.pop_back();
        if (item->IsGroup()) item->Expand(expand);
        for (const auto& sub : item->GetSubItems())
            stack.push_back(sub.get());
    }
    if (m_pView) m_pView->OnGridRebuilt();
}

void XMFCPropertyGridCtrl::SetAlphabeticMode(bool on) {
    m_bAlphabetic = on;
    if (m_pView) m_pView->OnGridRebuilt();
}

// The rows stay the same, so the view gets OnLayoutChanged rather than the full rebuild that the
// alphabetic switch asks for.
void XMFCPropertyGridCtrl::ShowHeader(bool on) {
    m_bHeader = on;
    if (m_pView) m_pView->OnLayoutChanged();
}

void XMFCPropertyGridCtrl::ShowDescription(bool on) {
    m_bDescription = on;
    if (m_pView) m_pView->OnLayoutChanged();
}

std::vector<XPropertyGridItem*> XMFCPropertyGridCtrl::AlphabeticOrder() const {
    std::vector<XPropertyGridItem*> out;
    for (const auto& item : m_items) {
        if (item->IsGroup() && !item->IsValueList()) {
            CollectLeaves(*item, out);
        } else {
            out.push_back(item.get());
        }
    }
    // Names compare byte by byte, so "Zoom" comes before "angle". The stable sort keeps rows of
    // equal name in tree order. The tree itself is not rearranged.
    std::stable_sort(out.begin(), out.end(), [](const XPropertyGridItem* a, const XPropertyGridItem* b) {
        return a->GetName() < b->GetName();
    });
    return out;
}

// Does nothing by default. In a keypad edit it runs after SetValue, once the row has been given
// its new value.
void XMFCPropertyGridCtrl::OnPropertyChanged(XPropertyGridItem*) {}

bool XMFCPropertyGridCtrl::EditWithKeypad(XPropertyGridItem* item) {
    auto* bound = dynamic_cast<XMFCPropertyGridProperty*>(item);
    if (!bound || !bound->IsAllowEdit() || !bound->GetField()) return false;
    GEntryField* field = bound->GetField();
    // Calling an empty std::function would throw, so a missing runner ends the edit here, as does
    // a type code outside 1 to 5.
    if (field->m_nType < 1 || field->m_nType > 5 || !Keypad()) return false;
    GEntryField copy;
    copy.CopyFrom(*field);
    copy.m_nId = field->m_nId;
    copy.ReleasePicture();
    if (!Keypad()(bound->GetName(), copy)) return false;
    std::string text;
    // The keypad's copy works on the same variable, so the original field formats the value just
    // entered. A cancelled keypad has returned before this and reports no change.
    field->FormatValue(text);
    bound->SetValue(text);
    OnPropertyChanged(bound);
    return true;
}

void XMFCPropertyGridCtrl::ItemChanged(XPropertyGridItem* item) {
    if (m_pView) m_pView->OnItemChanged(item);
}
