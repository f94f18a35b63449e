// The grid whose cells are edited in place: the cell editor laid over the
// edited cell and bound through an entry field to the column's dictionary
// variable, a taller editor for a multi-line column (Up and Down first walk
// its lines, Ctrl+Enter breaks the line), the ">" button of a look-up
// column, and the search field on the title of a searchable column. Tab,
// Enter, Up and Down hand the editor to the grid above, which knows where
// its rows come from; Escape and F2 end the edit. The object-array grid and
// the recordset grid both edit through this one code.
#pragma once

#include "grids/ui/XListeViewRsc.h"

#include <memory>
#include <string>

class GEntryField;
class QLineEdit;
class QPushButton;
class XDico;
struct XDicoVariable;
namespace platform {
class EditControl;
class MultiLineEdit;
} // namespace platform

class XListeViewEdit : public XListeViewRsc {
public:
    XListeViewEdit(const std::string& layoutName, XDico* dico, QWidget* parent = nullptr);
    ~XListeViewEdit() override;

    // The cell editor: the single-line one (also the search field), or the
    // multi-line one of a multi-line column; EditorWidget is either.
    QLineEdit* Editor() const;
    platform::MultiLineEdit* MultiLineEditor() const { return m_pMultiEditor; }
    QWidget* EditorWidget() const { return m_pEditWidget; }
    // The ">" button beside the editor of a look-up column (id 501), or null.
    QPushButton* LookupButton() const { return m_pLookup; }
    int EditColumn() const { return m_editColumn; }
    // 0 editing a cell, 1 a search field matching from the start, 2 one
    // matching inside the text.
    int GetEditMode() const { return m_editMode; }

    bool MoveColumn(int from, int to) override;
    // A search field on the title of a searchable column.
    void BeginEdit(int pane, int column, int row) override;

    virtual bool IsColumnEditable(int column);
    virtual void SetColumnEditable(int column, bool editable);
    // Writes the editor's text into the edited variable; false when the text
    // was refused (nothing changes then).
    virtual bool EndCellEdit();
    // 1: typed value with a ">" button, 2: a read-only value chosen through
    // the button, 0: no button.
    virtual int GetLookupKind(int column);
    virtual void OnLookupButton(const std::string& variable);
    // What the search field of a column title finds; none by default.
    virtual bool SearchIncremental(const std::string& variable, const std::string& text) { return false; }
    virtual bool SearchNext(const std::string& variable, const std::string& text) { return false; }
    virtual bool SearchPrevious(const std::string& variable, const std::string& text) { return false; }
    virtual void SetDocumentModified(bool modified) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void PlaceEditor();
    bool EditorModified() const;
    QString EditorText() const;
    void SetEditorUnmodified();
    void SearchKey(QKeyEvent* key);
    // Where Tab (backwards with Shift+Tab) and Up/Down take the editor: the
    // grid above decides; here the edit ends.
    virtual void MoveEditor(bool backwards) { ClickCell(-1, -1, -1, 0, nullptr); }
    virtual void MoveEditorVertically(bool up) { ClickCell(-1, -1, -1, 0, nullptr); }
    virtual bool CreateEditor(int pane, int column, int row);
    // The grid's own selection as an editor opens over a row.
    virtual void OnEditorOpening() {}
    // What the cell editor's entry field is bound to: the column's variable
    // as the dictionary gives it, unless a grid binds it elsewhere.
    virtual void BindEditorField(int column, XDicoVariable& record) {}
    void DestroyEditor();

    XDico* m_pDico;
    QWidget* m_pEditWidget = nullptr;                  // the editor open, of either kind
    platform::EditControl* m_pEditor = nullptr;        // when it is single-line
    platform::MultiLineEdit* m_pMultiEditor = nullptr; // when it is multi-line
    int m_editorHeight = 0;                            // the editor's own height, 0 the cell's
    QPushButton* m_pLookup = nullptr;
    std::unique_ptr<GEntryField> m_pField;
    std::string m_editVariable;
    QString m_editorStart; // the editor's text when it opened
    int m_editPane = -1, m_editColumn = -1, m_editRow = -1;
    int m_editMode = 0;
};
