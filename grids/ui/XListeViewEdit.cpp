/*
 * Lays one child editor over a grid cell, or over a column title to search by it, and carries
 * typed text back to the column's variable. CreateEditor ties a cell editor to the variable's
 * address through an entry field, eventFilter takes the keys that move or end the edit, and
 * DestroyEditor writes a changed text through EndCellEdit before it drops the widgets. A non-null
 * m_pEditWidget is the sign that an editor is open, and m_editMode tells a cell edit (0) from a
 * search (1 or 2), which has no entry field and writes nothing.
 */
#include "grids/ui/XListeViewEdit.h"

#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "platform/gui/EditControl.h"
#include "platform/gui/MultiLineEdit.h"
#include "settings/XDico.h"
#include "ui/fields/GEntryField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kEditorId = 500;
constexpr int kLookupId = 501;
constexpr int kLookupWidth = 10;
constexpr int kMultiLineEditorHeight = 100;
} // namespace

XListeViewEdit::XListeViewEdit(const std::string& layoutName, XDico* dico, QWidget* parent)
    : XListeViewRsc(layoutName, parent), m_pDico(dico) {}

XListeViewEdit::~XListeViewEdit() = default;

QLineEdit* XListeViewEdit::Editor() const {
    return m_pEditor;
}

// A search field counts as unmodified whatever was typed, so DestroyEditor does not try to store
// the search text in a variable.
bool XListeViewEdit::EditorModified() const {
    if (!m_pEditWidget || m_editMode != 0) return false;
    // A mask rewrites the text itself, which clears the edit's own flag.
    const bool flagged = m_pMultiEditor ? m_pMultiEditor->IsModified() : m_pEditor->isModified();
    return flagged || EditorText() != m_editorStart;
}

QString XListeViewEdit::EditorText() const {
    if (m_pMultiEditor) return m_pMultiEditor->Text();
    return m_pEditor ? m_pEditor->text() : QString();
}

// Clears the edit's own flag and also takes the present text as the new reference, because
// EditorModified looks at both.
void XListeViewEdit::SetEditorUnmodified() {
    if (m_pMultiEditor) m_pMultiEditor->SetModified(false);
    if (m_pEditor) m_pEditor->setModified(false);
    m_editorStart = EditorText();
}

// Must run again whenever the edited cell moves or changes size. If GetCellRect yields no
// rectangle, the editor and its button keep their former place.
void XListeViewEdit::PlaceEditor() {
    if (!m_pEditWidget) return;
    XGridRect r;
    if (!GetCellRect(m_editPane, m_editColumn, m_editRow, &r, true)) return;
    QRect place = ToQRect(r);
    if (m_editorHeight > 0) place.setHeight(m_editorHeight);
    // QRect::right() is the last pixel inside. For a cell at left 100 and 80 wide, right is 179;
    // the editor shrinks to 100..169 and the button covers 170..179.
    if (m_pLookup) {
        // The button takes the cell's last pixels.
        place.setRight(place.right() - kLookupWidth);
        m_pLookup->setGeometry(place.right() + 1, place.top(), kLookupWidth, place.height());
    }
    m_pEditWidget->setGeometry(place);
}

// The range test can't be left to ColumnFlags, which returns 0 outside the shown columns and so
// would look editable. With m_nVisible 4, columns 0 to 2 can pass, since the row-title column
// takes one of the four.
bool XListeViewEdit::IsColumnEditable(int column) {
    return column >= 0 && column + 1 < m_nVisible &&
           !(ColumnFlags(column) & (kColNotEditable | kColReadOnlyNow));
}

// Switches only the kColReadOnlyNow bit. A column with kColNotEditable stays closed to editing
// even after a call with true. Hidden columns are accepted, as the bound is the layout's column
// count and not m_nVisible.
void XListeViewEdit::SetColumnEditable(int column, bool editable) {
    if (column < 0 || !m_pLayout || column + 1 >= static_cast<int>(m_pLayout->GetColumnCount())) return;
    std::uint32_t& flags = m_pLayout->Column(static_cast<std::size_t>(column + 1)).flags;
    flags = editable ? (flags & ~kColReadOnlyNow) : (flags | kColReadOnlyNow);
}

// When a column carries both marks, the typed look-up wins and the editor stays writable.
int XListeViewEdit::GetLookupKind(int column) {
    if (IsLookupColumn(column)) return 1;
    return IsLookupReadOnly(column) ? 2 : 0;
}

void XListeViewEdit::OnLookupButton(const std::string&) {
    if (m_pEditWidget) m_pEditWidget->setFocus();
}

// Needs any former editor closed first, since it overwrites the widget pointers. The tests that
// can fail come before the first member is changed, so a false return leaves the edit position as
// it was. It does not itself give the editor the focus.
bool XListeViewEdit::CreateEditor(int pane, int column, int row) {
    const XWorkSheetColumn* c = GetColumn(column);
    if (!c || !m_pDico) return false;
    XDicoVariable record;
    if (!m_pDico->GetVariable(c->variable, record) || !record.m_pAddress) return false;
    // Has to come before the field is built, which takes its type, address and width from this
    // record. The address is not tested again afterwards, so an override must leave a usable one.
    BindEditorField(column, record);
    auto field = std::make_unique<GEntryField>(static_cast<unsigned>(record.m_nType), kEditorId,
                                               record.m_pAddress, record.m_nWidth, record.m_nDecimals);
    std::string text;
    // Serves twice: a value that can't be formatted stops the opening here, and the text is the
    // fallback should UpdateControl fail below.
    if (!field->FormatValue(text)) return false;
    OnEditorOpening();
    m_editPane = pane;
    m_editColumn = column;
    m_editRow = row;
    m_editMode = 0;
    m_editVariable = c->variable;
    const int lookup = GetLookupKind(column);
    // An input mask lays its literals out on one line, so a masked column
    // keeps the single-line editor.
    if (IsMultilineColumn(column) && c->picture.empty()) {
        m_pMultiEditor = new platform::MultiLineEdit(this);
        m_pMultiEditor->setFrameShape(QFrame::NoFrame);
        m_pMultiEditor->setReadOnly(lookup == 2);
        m_pEditWidget = m_pMultiEditor;
        m_editorHeight = kMultiLineEditorHeight;
    } else {
        m_pEditor = new platform::EditControl(this);
        m_pEditor->setFrame(false);
        m_pEditor->setReadOnly(lookup == 2);
        m_pEditWidget = m_pEditor;
        m_editorHeight = 0;
    }
    platform::SetControlIdentity(m_pEditWidget, kEditorId, "EDIT");
    m_pEditWidget->setFont(GridFont());
    // Order matters: attach the control, set the picture, fill in the value, and only then mark
    // the text unmodified. Marking earlier would make the filling itself look like typing, and
    // closing the editor would write to the variable.
    field->AttachControl(m_pEditWidget, false);
    if (!c->picture.empty()) field->SetPicture(c->picture.c_str());
    if (!field->UpdateControl(0)) platform::SetControlText(m_pEditWidget, QString::fromStdString(text));
    SetEditorUnmodified();
    m_pEditWidget->installEventFilter(this);
    m_pField = std::move(field);
    if (lookup == 1 || lookup == 2) {
        m_pLookup = new QPushButton(QStringLiteral(">"), this);
        platform::SetControlIdentity(m_pLookup, kLookupId, "BUTTON");
        // With Qt::TabFocus a mouse click on the button does not take the focus from the editor;
        // the Tab focus chain can still reach it.
        m_pLookup->setFocusPolicy(Qt::TabFocus);
        // The variable is read at the click, not captured when the button is made. The test of
        // m_pEditWidget covers a button already hidden and waiting for deletion.
        connect(m_pLookup, &QPushButton::clicked, this, [this] {
            if (m_pEditWidget && m_editMode == 0) OnLookupButton(m_editVariable);
        });
        m_pLookup->show();
    }
    PlaceEditor();
    m_pEditWidget->show();
    m_pEditWidget->raise();
    RedrawRowTitles(-1);
    return true;
}

// Opens a search field on title row -1 only. Another row, or a title with no cell rectangle, gets
// the same click on no cell that Escape uses to end an edit.
void XListeViewEdit::BeginEdit(int pane, int column, int row) {
    if (row != -1 || !GetCellRect(pane, column, -1, nullptr, false)) {
        ClickCell(-1, -1, -1, 0, nullptr);
        return;
    }
    // Comes before the new position is stored: closing writes back pending text and repaints the
    // old cell through the m_edit members.
    DestroyEditor();
    const XWorkSheetColumn* c = GetColumn(column);
    if (!c) return;
    m_editMode = IsSearchInText(column) ? 2 : 1;
    m_editPane = pane;
    m_editColumn = column;
    m_editRow = -1;
    m_editVariable = c->variable;
    m_pEditor = new platform::EditControl(this);
    m_pEditWidget = m_pEditor;
    m_editorHeight = 0;
    platform::SetControlIdentity(m_pEditor, kEditorId, "EDIT");
    m_pEditor->setFont(GridFont());
    m_pEditor->setFrame(false);
    m_editorStart.clear();
    m_pEditor->installEventFilter(this);
    // textEdited reports the user's changes, not those made by setText, so the incremental search
    // runs on typing alone.
    connect(m_pEditor, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_pEditor && m_editMode != 0) SearchIncremental(m_editVariable, text.toStdString());
    });
    PlaceEditor();
    m_pEditor->show();
    m_pEditor->setFocus();
}

// Text still modified is written first, while the editor and its field exist. The result is not
// used: a refused text is dropped with the editor and the variable keeps its value. The edit
// position stays in the members afterwards, so EditColumn() alone does not show that an editor is
// open.
void XListeViewEdit::DestroyEditor() {
    if (!m_pEditWidget) return;
    if (EditorModified()) EndCellEdit();
    const bool search = m_editMode != 0;
    QWidget* editor = m_pEditWidget;
    // The pointers are cleared before hide(), which can move the focus and run other code; a
    // nested call then returns at its first test.
    m_pEditWidget = nullptr;
    m_pEditor = nullptr;
    m_pMultiEditor = nullptr;
    editor->removeEventFilter(this);
    editor->hide();
    m_pField.reset();
    // Deletion is deferred because closing can be started by a key event of this same editor,
    // which must outlive its handler.
    editor->deleteLater();
    if (m_pLookup) {
        m_pLookup->hide();
        m_pLookup->deleteLater();
        m_pLookup = nullptr;
    }
    m_editMode = 0;
    if (search) {
        RedrawPane(m_editPane, true, false);
        return;
    }
    InvalidateCell(-1, m_editColumn, m_editRow);
    m_editorHeight = 0;
    RedrawRowTitles(-1);
}

// Leaves the editor open whether the text is taken or refused. It is marked unmodified before the
// read, so closing after a refusal neither tries the same text again nor beeps twice; further
// typing makes it count as modified again.
bool XListeViewEdit::EndCellEdit() {
    if (!m_pEditWidget || !m_pField || m_editMode != 0) return false;
    SetEditorUnmodified();
    if (!m_pField->ReadControl()) {
        // The field keeps its old value; nothing of the document changed.
        platform::Beep();
        return false;
    }
    SetDocumentModified(true);
    return true;
}

// With the editor on column 3, moving column 1 to 4 shifts it to 2, and moving column 5 to 2
// shifts it to 4. m_editVariable needs no change, as it names the data and not the place.
bool XListeViewEdit::MoveColumn(int from, int to) {
    const bool moved = XListeViewRsc::MoveColumn(from, to);
    if (moved && m_pEditWidget) {
        // The editor stays on its data column.
        if (m_editColumn == from)
            m_editColumn = to;
        else if (from < m_editColumn && to >= m_editColumn)
            --m_editColumn;
        else if (from > m_editColumn && to <= m_editColumn)
            ++m_editColumn;
    }
    return moved;
}

bool XListeViewEdit::eventFilter(QObject* watched, QEvent* event) {
    if (!m_pEditWidget || watched != m_pEditWidget) return XListeViewRsc::eventFilter(watched, event);
    // Qt sends ShortcutOverride before the key press. Accepting it keeps a shortcut elsewhere from
    // taking the key; the action itself waits for the KeyPress, or it would run twice.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    if (m_editMode != 0) {
        const bool search = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                            key->key() == Qt::Key_Escape || key->key() == Qt::Key_Up ||
                            key->key() == Qt::Key_Down ||
                            ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !ctrl);
        if (!search) return false;
        event->accept();
        if (event->type() == QEvent::KeyPress) SearchKey(key);
        return true;
    }
    if (m_pMultiEditor) {
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && ctrl) {
            // Ctrl+Enter breaks the line, which the edit would not do by itself.
            event->accept();
            if (event->type() == QEvent::KeyPress && !m_pMultiEditor->isReadOnly())
                m_pMultiEditor->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        // Up and Down walk the editor's lines before they leave the cell.
        if ((key->key() == Qt::Key_Up && !m_pMultiEditor->IsOnFirstLine()) ||
            (key->key() == Qt::Key_Down && !m_pMultiEditor->IsOnLastLine()))
            return false;
    }
    const bool handled = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                         key->key() == Qt::Key_Escape || key->key() == Qt::Key_F2 ||
                         key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                         ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !ctrl);
    if (!handled) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Qt reports Shift+Tab as Key_Backtab, while Shift+Enter keeps its own key code, so both
        // tests are needed to go backwards.
        MoveEditor(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        MoveEditorVertically(key->key() == Qt::Key_Up);
        break;
    default: // Escape and F2 end the edit
        ClickCell(-1, -1, -1, 0, nullptr);
        setFocus();
        break;
    }
    return true;
}

// Relies on m_pEditor being set, which holds because search mode opens only the single-line edit.
// Apart from Escape, the keys leave the field open, so repeating one steps through the matches.
void XListeViewEdit::SearchKey(QKeyEvent* key) {
    const std::string text = m_pEditor->text().toStdString();
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    switch (key->key()) {
    case Qt::Key_Escape:
        ClickCell(-1, -1, -1, 0, nullptr);
        setFocus();
        return;
    case Qt::Key_Up:
        shift ? SearchNext(m_editVariable, text) : SearchPrevious(m_editVariable, text);
        return;
    // Kept apart from Up and Tab because Shift is normally down with this key; the Shift test of
    // either would not suit it, and Up's would turn the search forwards.
    case Qt::Key_Backtab:
        SearchPrevious(m_editVariable, text);
        return;
    default: // Tab, Enter and Down
        shift ? SearchPrevious(m_editVariable, text) : SearchNext(m_editVariable, text);
        return;
    }
}
