// The grid whose columns come from a stored column layout (XWorkSheetRsc):
// widths, titles, permissions, font, splits and first columns, kept by the
// grid's layout name in the resource container and saved back when the grid
// goes or switches layout. A right click on a column title opens the column
// menu: show a hidden column, hide one, choose its format, the font, and in
// maintainer mode the configuration.
#pragma once

#include "grids/XWorkSheetRsc.h"
#include "grids/ui/XListeView.h"

#include <memory>
#include <optional>
#include <string>

class XPopupMenu;

class XListeViewRsc : public XListeView {
public:
    explicit XListeViewRsc(const std::string& layoutName, QWidget* parent = nullptr);
    ~XListeViewRsc() override;

    // The container of the layouts: in the user's configuration folder (the
    // program folder is read-only here). Tests point it elsewhere.
    static std::string ContainerPath();
    static void SetContainerPath(std::string path);

    XWorkSheetRsc* Layout() const { return m_pLayout.get(); }
    // V: the shown records, the row-title record included; the grid shows V-1 columns.
    int VisibleCount() const { return m_nVisible; }
    int ViewColumnCount() const { return m_nVisible - 1; }

    bool AddColumn(const std::string& title, const std::string& variable, const std::string& format,
                   const std::string& picture, int width, std::uint32_t flags);
    // The view column of a variable; -1 for the row-title record, below -1 when absent.
    int FindColumn(const std::string& variable) const;
    const XWorkSheetColumn* GetColumn(int column) const;
    std::uint32_t ColumnFlags(int column) const;

    XGridFont GetGridFont();
    void SetGridFont(const XGridFont& font);
    static QFont ToQFont(const XGridFont& font);
    static XGridFont FromQFont(const QFont& font);

    // XGridGeometry and XListeView
    int GetColumnWidth(int column) override;
    bool IsColumnResizable(int column) override;
    bool IsColumnMovable(int column) override;
    bool IsColumnSortable(int column) override;
    bool IsColumnFilterable(int column) override;
    bool IsColumnSearchable(int column) override;
    void GetSplitPermissions(bool& rowSplit, bool& columnSplit) override;
    void GetScrollBarPermissions(bool& horizontal, bool& vertical) override;
    void SetColumnWidth(int column, int width) override;
    void SetColumnTitle(int column, const std::string& text) override;
    bool MoveColumn(int from, int to) override;
    std::string GetColumnTitle(int column) override;
    bool HasGridLines() override;
    void UpdateScrollBar(int direction) override;
    void ApplyLayout() override;
    void OnHScroll(int side, int code, int position) override;
    void OnRightButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) override;

    virtual void LoadLayout(const std::optional<std::string>& name);
    virtual void OnLayoutApplied() {}
    virtual bool IsLookupColumn(int column) { return ColumnFlags(column) & kColLookup; }
    virtual bool IsMultilineColumn(int column) { return ColumnFlags(column) & kColMultiline; }
    virtual bool IsLookupReadOnly(int column) { return ColumnFlags(column) & kColLookupOnly; }
    virtual bool IsSearchInText(int column) { return ColumnFlags(column) & kColSearchInText; }
    virtual int GetFontSize() { return m_pLayout ? m_pLayout->GetFontSize() : 0; }
    virtual void OnGridRightClick(Qt::KeyboardModifiers modifiers, QPoint point) {}
    virtual void OnColumnMenuCommand(int command, const std::string& variable) {}
    virtual void AddColumnMenuItems(XPopupMenu& menu, int column) {}

    // Maintainer mode for one right click: Ctrl held and either variable
    // QUORVANE or KESTRANE_MAINTENANCE defined.
    static bool IsMaintainerMode(Qt::KeyboardModifiers modifiers);
    // The column menu of a view column (-1 for the row-title column); empty
    // when none is to be shown.
    virtual XPopupMenu BuildColumnMenu(int column, bool maintainer);
    // Acts on a command of the column menu; record is the clicked column's record.
    virtual void RunColumnMenuCommand(int command, int record, int pane, int column);
    // The insert dialog on the layout: with a position, shows the chosen
    // hidden column there; without, hides the chosen shown one. True on OK.
    bool RunInsertDialog(std::optional<int> position);

protected:
    std::unique_ptr<XWorkSheetRsc> m_pLayout;
    int m_nVisible = 1;
    std::string m_strLoadMessage; // why the stored layout was refused, shown once
};
