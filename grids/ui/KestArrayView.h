// The base of every table view of the program over one of the survey
// document's object arrays: a view kind that names the table to the rest
// of the program (ribbon categories, update hints), multi-key sorting with
// its dialog, column-menu entries for sorting and fitting widths, the mouse
// wheel and touch gestures, the sticky Ctrl and Shift buttons and the
// right-click mode of touch screens, the record count, and the
// notifications to the properties pane and to the parent window.
#pragma once

#include "grids/ui/XArrayView.h"
#include "platform/gui/Commands.h"
#include "platform/gui/FrameView.h"
#include "settings/XCommandRegistry.h"

#include <functional>
#include <string>

class VexaButton;
class XEntity;

class KestArrayView : public XArrayView,
                      public platform::FrameView,
                      public platform::CommandTarget,
                      public XCommandScopes {
public:
    KestArrayView(int viewKind, const std::string& layoutName, XDico* dico, QWidget* parent = nullptr);
    ~KestArrayView() override;

    int GetViewKind() const { return m_nViewKind; }
    std::string m_strSort; // keys separated by ","; " DESC" makes a key descending

    // FrameView
    std::string ViewClassName() const override { return m_strViewClass; }
    int ViewKind() const override { return m_nViewKind; }
    void SetViewClassName(std::string name) { m_strViewClass = std::move(name); }

    // CommandTarget: 113 and the commands 6856, 6971, 6972, 965, 967.
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // XCommandScopes: the table's commands; a view that answers more adds its own.
    std::vector<std::string> CommandScopes() const override { return {kCommandScope}; }
    // Copying, cutting and choosing every row need a row; pasting needs the
    // clipboard to hold the view's rows (or a text, for a view that names no
    // format). A view with rules of its own asks this one too.
    bool IsCommandEnabled(std::uint32_t id) const override;
    // The width a column needs to show its title and every value whole: the
    // widest of its title, its rows' values and the widest value its format
    // writes, with the cell's margins (a text's values up to
    // kWidestTextColumn).
    int NeededColumnWidth(int column);
    static constexpr int kWidestTextColumn = 320;
    // Widens the columns narrower than they need; a wider width stays.
    void FitColumnsToContent();
    // The clipboard format of the view's rows; empty for none.
    virtual std::string PasteFormat() const { return {}; }
    static constexpr const char* kCommandScope = "KestArrayView";
    // The scope of the grid's print (57607) and print preview (57609),
    // named by the views whose grid is printed as it stands.
    static constexpr const char* kPrintScope = "KestArrayViewPrint";
    // The grid's rows through the printer dialog, or shown in the preview.
    // False when the dialog was cancelled.
    bool PrintGrid(bool preview);

    bool HasColumnMenu() override { return true; }
    void AddColumnMenuItems(XPopupMenu& menu, int column) override;
    XPopupMenu BuildColumnMenu(int column, bool maintainer) override;
    void RunColumnMenuCommand(int command, int record, int pane, int column) override;
    void OnColumnMenuCommand(int command, const std::string& variable) override;
    bool EndCellEdit() override;
    void NotifyParent() override;
    void RedrawPane(int pane, bool withTitleRow, bool withTitleColumn) override;
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void OnWheel(int delta) override;
    void OnInitialUpdate() override;

    // A pan of the fingers from one point to the next: sideways it moves the
    // columns, up and down it scrolls the rows under the fingers. begin
    // starts a new gesture.
    void OnGesturePan(QPoint from, QPoint to, bool begin);
    // The sticky Shift (965) and Ctrl (967) buttons of the touch layout,
    // null outside it.
    VexaButton* StickyButton(int id) const {
        return id == 965 ? m_pShiftButton : id == 967 ? m_pCtrlButton : nullptr;
    }
    // Where they go in a client area of w x h with buttons of size s.
    static QRect StickyButtonRect(int id, int w, int h, int s);

    virtual void UpdateFrameForView();
    // Sorts the array by the sort text; a beep when the sort failed.
    virtual bool Sort();
    // The widest text of the column's shown rows, in pixels.
    int GetColumnAutoWidth(int band, int column);

    // The table views whose rows the properties pane shows (the field book,
    // the stations) answer true, with the object of the one selected row
    // (null for none or several); the others answer false and leave the
    // pane as it is.
    virtual bool GetPropertiesRow(XEntity*& row) const { return false; }
    // Where the selection of a view is shown, and who hears that a view is
    // closing (the properties pane installs both).
    static void SetSelectionSink(std::function<void(KestArrayView&)> sink);
    static void SetClosingSink(std::function<void(KestArrayView&)> sink);
    // Who hears the document's update hints after an edit (48 default sort,
    // the view kind for a change of this table); the frame installs it.
    static void SetUpdateSink(std::function<void(KestArrayView& sender, int hint)> sink);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PlaceStickyButtons();

    VexaButton* m_pShiftButton = nullptr;
    VexaButton* m_pCtrlButton = nullptr;
    int m_nViewKind;
    std::string m_strViewClass;
};
