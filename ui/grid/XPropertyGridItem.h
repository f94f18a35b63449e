// One row of the property grid: a property (name, value text, description,
// data id, options) or a group of them.
//
// The grid's logic lives here without any window: the widget that draws the
// grid turns clicks, key presses and finished edits into the events below,
// and redraws the rows the items say have changed. A group owns its items.
#pragma once

#include <memory>
#include <string>
#include <vector>

class XMFCPropertyGridCtrl;

class XPropertyGridItem {
public:
    // How the widget draws the row.
    enum class Look { Plain, CheckBox, Button };

    // A property.
    XPropertyGridItem(std::string name, std::string value, std::string description, int dataId);
    // A group; a value-list group shows its items' values in its value cell.
    static std::unique_ptr<XPropertyGridItem> MakeGroup(std::string name, bool valueList = false);
    virtual ~XPropertyGridItem();
    XPropertyGridItem(const XPropertyGridItem&) = delete;
    XPropertyGridItem& operator=(const XPropertyGridItem&) = delete;

    const std::string& GetName() const { return m_strName; }
    const std::string& GetDescription() const { return m_strDescription; }
    int GetData() const { return m_nData; }
    void SetData(int id) { m_nData = id; }

    // The value text as the grid shows it (a value-list group: its items'
    // values joined by ", ").
    std::string GetValue() const;
    // A new value; the row is shown bold once it differs from the first value.
    void SetValue(const std::string& value);
    bool IsModified() const { return !m_bGroup && m_strValue != m_strOriginal; }

    bool IsGroup() const { return m_bGroup; }
    bool IsValueList() const { return m_bValueList; }
    bool IsExpanded() const { return m_bExpanded; }
    void Expand(bool expand = true) { m_bExpanded = expand; }
    bool IsAllowEdit() const { return m_bAllowEdit; }
    void AllowEdit(bool allow = true) { m_bAllowEdit = allow; }
    bool IsEnabled() const { return m_bEnabled; }
    void Enable(bool enable = true) { m_bEnabled = enable; }
    void SetHasButton(bool button = true) { m_bButton = button; }
    virtual bool HasButton() const { return m_bButton; }
    virtual Look GetLook() const { return Look::Plain; }

    void AddOption(std::string option) { m_options.push_back(std::move(option)); }
    const std::vector<std::string>& GetOptions() const { return m_options; }
    // Options with typing off: the value is chosen from a drop-down list.
    bool IsDropDownList() const { return !m_options.empty() && !m_bAllowEdit; }

    // Adds a sub-item (the group owns it) and returns it.
    XPropertyGridItem* AddSubItem(std::unique_ptr<XPropertyGridItem> item);
    const std::vector<std::unique_ptr<XPropertyGridItem>>& GetSubItems() const { return m_items; }
    XPropertyGridItem* GetParent() const { return m_pParent; }
    // This item or one below it with the data id; null when none.
    XPropertyGridItem* FindByData(int dataId);

    XMFCPropertyGridCtrl* GetGrid() const { return m_pGrid; }
    void SetGrid(XMFCPropertyGridCtrl* grid);

    // Events from the widget. A finished in-place edit or a chosen option:
    // the base takes the text and reports a change when it differs.
    virtual void OnEndEdit(const std::string& text);
    virtual void OnClickButton() {}
    // insideBox: the click fell in the row's check box (check-box rows only).
    virtual void OnClickName(bool insideBox) {}
    virtual void OnClickValue() {}
    virtual void OnDblClk(bool insideBox) {}
    // A character typed on the selected row; true when it was handled.
    virtual bool PushChar(unsigned ch) { return false; }

protected:
    // Tells the grid that the value changed (it applies the change).
    void NotifyChanged();

    std::string m_strName;
    std::string m_strValue;
    std::string m_strOriginal;
    std::string m_strDescription;
    int m_nData = 0;
    bool m_bGroup = false;
    bool m_bValueList = false;
    bool m_bExpanded = true;
    bool m_bAllowEdit = true;
    bool m_bEnabled = true;
    bool m_bButton = false;
    std::vector<std::string> m_options;
    std::vector<std::unique_ptr<XPropertyGridItem>> m_items;
    XPropertyGridItem* m_pParent = nullptr;
    XMFCPropertyGridCtrl* m_pGrid = nullptr;
};
