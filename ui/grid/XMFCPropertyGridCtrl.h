// The property grid: groups of properties in a two-column tree, the entry
// fields that bind properties to program variables, the display switches of
// the pane's toolbar, and the keypad edit of a bound property.
//
// The grid is logic only: a widget (XPropertyGridWidget) draws it and hands
// it the user's actions; the grid tells the widget when its rows change.
// Derived grids apply changes in OnPropertyChanged and button clicks in
// OnPropertyButton.
#pragma once

#include "ui/fields/GEntryFieldCluster.h"
#include "ui/grid/XPropertyGridItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class XMFCPropertyGridProperty;

// What the grid asks of the window that shows it.
class XPropertyGridView {
public:
    virtual ~XPropertyGridView() = default;
    // The rows were added or removed: show them all again.
    virtual void OnGridRebuilt() = 0;
    // One row's value changed.
    virtual void OnItemChanged(XPropertyGridItem* item) = 0;
    // The display switches changed.
    virtual void OnLayoutChanged() {}
};

class XMFCPropertyGridCtrl : public GEntryFieldCluster {
public:
    XMFCPropertyGridCtrl() = default;
    virtual ~XMFCPropertyGridCtrl();

    void SetView(XPropertyGridView* view) { m_pView = view; }
    XPropertyGridView* GetView() const { return m_pView; }

    // A top-level row; the grid owns it. Returns it.
    XPropertyGridItem* AddProperty(std::unique_ptr<XPropertyGridItem> item);
    // Removes every row and every entry field (no row refers to them any more).
    void RemoveAll();
    const std::vector<std::unique_ptr<XPropertyGridItem>>& GetItems() const { return m_items; }
    int GetPropertyCount() const { return static_cast<int>(m_items.size()); }
    // The first row with the data id, sub-items included; null when none.
    XPropertyGridItem* FindItemByData(int dataId) const;
    // The first row with the name, sub-items included; null when none.
    XPropertyGridItem* FindItemByName(const std::string& name) const;

    // A property bound to a variable: a field of the type code (1 16-bit,
    // 2 32-bit integer, 3 single, 4 double real, 5 text) with its width and
    // decimals. A data id of -2 or below is stored as its magnitude and its
    // field gets edit mode 2. Added under parent, or at the top without one
    // (the caller adds it with AddProperty then).
    std::unique_ptr<XMFCPropertyGridProperty> MakeBound(int type, int dataId, void* variable, int width,
                                                        int decimals, const std::string& name,
                                                        const std::string& description);
    XMFCPropertyGridProperty* AddBound(XPropertyGridItem* parent, int type, int dataId, void* variable,
                                       int width, int decimals, const std::string& name,
                                       const std::string& description);

    // Toolbar switches.
    void ExpandAll(bool expand = true);
    bool IsAlphabeticMode() const { return m_bAlphabetic; }
    void SetAlphabeticMode(bool on);
    bool IsHeaderShown() const { return m_bHeader; }
    void ShowHeader(bool on);
    bool IsDescriptionShown() const { return m_bDescription; }
    void ShowDescription(bool on);
    // The properties in the order the grid shows them in alphabetic mode.
    std::vector<XPropertyGridItem*> AlphabeticOrder() const;

    // A value changed (in place, by a keypad, a check box or a button row).
    virtual void OnPropertyChanged(XPropertyGridItem* item);
    // A property's "..." button was clicked.
    virtual void OnPropertyButton(XPropertyGridItem* item) {}

    // The keypad on a double click of a bound property: nothing when in-place
    // editing is off or it has no field; the keypad edits a copy of the field
    // on the same variable, and its OK reports the change as an in-place edit
    // does. True when the value was changed.
    virtual bool EditWithKeypad(XPropertyGridItem* item);
    // Runs the keypad titled with the property's name on the field; true on
    // OK. The widget installs the real keypad; without one nothing opens.
    using KeypadRunner = std::function<bool(const std::string& title, GEntryField& field)>;
    static KeypadRunner SetKeypadRunner(KeypadRunner runner);

    // An item tells the view its value changed.
    void ItemChanged(XPropertyGridItem* item);

private:
    XPropertyGridView* m_pView = nullptr;
    std::vector<std::unique_ptr<XPropertyGridItem>> m_items;
    bool m_bAlphabetic = false;
    bool m_bHeader = false;
    bool m_bDescription = false;
};
