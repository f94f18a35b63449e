/*
 * Shows a tree whose items can each be tied to an entry field bound to a caller's variable, and
 * edits the current one in place. InsertField creates the field, keeps its pointer in the item's
 * user data and writes the text as label, separator and value. When the current item changes,
 * EndEdit reads the open editor back into its field and BeginEdit opens the control that suits the
 * new field's type. Command fields and the browse button send commands to the parent widget
 * instead. At most one editor is open at a time, tracked by m_pEditor and m_pEditItem. The end of
 * the code keeps a separate, program-wide set of window class names.
 */
#include "ui/services/XTreeCtrl.h"

#include "platform/gui/Controls.h"
#include "platform/gui/EditControl.h"
#include "settings/Texts.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>

#include <set>

namespace {

// LabelOf cuts the text at the first of these, so a label must not contain one itself.
constexpr const char* kLabelSeparator = " : ";
constexpr unsigned kNoEditId = static_cast<unsigned>(XTreeCtrl::kNoEdit);

// Shared by all trees; while it is empty, BeginEdit uses the standard colour dialog.
XTreeCtrl::ColourChooser& Chooser() {
    static XTreeCtrl::ColourChooser chooser;
    return chooser;
}

// Colours are stored red in the low byte.
QColor ToQColor(std::uint32_t c) {
    // 0xFF8040 gives red 64, green 128 and blue 255.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}
std::uint32_t FromQColor(const QColor& c) {
    // Alpha is dropped and the top byte stays 0.
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

// The label is not stored apart from the shown text, so it is recovered from it: "Poids : 12"
// gives "Poids", and a text without separator is returned whole.
std::string LabelOf(const QTreeWidgetItem* item) {
    const std::string text = item->text(0).toStdString();
    const size_t at = text.find(kLabelSeparator);
    return at == std::string::npos ? text : text.substr(0, at);
}

} // namespace

XTreeCtrl::XTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem*, QTreeWidgetItem*) {
        // EndEdit has to come first: BeginEdit deletes an open editor without reading it.
        EndEdit();
        BeginEdit();
    });
    // An edited item that goes away writes its value back first.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                // Removing an ancestor takes the edited item with it, so the whole chain up to the
                // top level is tested against the removed rows. This must happen before the
                // removal, while EndEdit can still reach the item.
                for (QTreeWidgetItem* a = m_pEditItem; a; a = a->parent()) {
                    const QModelIndex index = indexFromItem(a);
                    if (index.parent() == parent && index.row() >= first && index.row() <= last) {
                        EndEdit();
                        return;
                    }
                }
            });
}

XTreeCtrl::~XTreeCtrl() {
    DeleteEditor();
}

// Null for a null item and for one whose field was refused; callers test for both at once.
GEntryField* XTreeCtrl::FieldOf(const QTreeWidgetItem* item) {
    if (!item) return nullptr;
    return reinterpret_cast<GEntryField*>(item->data(0, Qt::UserRole).value<quintptr>());
}

// Common path of the AddItem overloads. The type says what var points to: 0 nothing (a command), 1
// int16, 2 int32, 3 float, 4 double, 5 text, 6 XDate, 7 XTime, 8 colour, 9 XDateTime. The pointer
// is untyped from here on, so type and variable must agree, and the variable must live as long as
// the field uses it.
QTreeWidgetItem* XTreeCtrl::InsertField(const std::string& label, QTreeWidgetItem* parent,
                                        QTreeWidgetItem* after, int type, int id, void* var, int width,
                                        int decimals) {
    // An id of -2 or below asks for a browse button and is stored positive: -205 becomes field 205
    // in edit mode 2. -1 is passed on unchanged.
    const bool browse = id <= -2;
    GEntryField* field = AddFieldExt(type, static_cast<unsigned>(browse ? -id : id), var, width, decimals);
    if (field && browse) field->SetEditMode(2);
    // Qt inserts the item first when after is null, hence the move below.
    QTreeWidgetItem* item = parent ? new QTreeWidgetItem(parent, after) : new QTreeWidgetItem(this, after);
    if (!after) {
        // Without a place given, the item goes last.
        if (parent) {
            parent->removeChild(item);
            parent->addChild(item);
        } else {
            takeTopLevelItem(indexOfTopLevelItem(item));
            addTopLevelItem(item);
        }
    }
    item->setText(0, QString::fromStdString(label));
    // A field the cluster refused leaves the label, without editing.
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(field)));
    UpdateItemText(item, true);
    return item;
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id, char* buffer,
                                    int size) {
    // One byte of the buffer is kept for the terminating null: a size of 32 allows 31 characters.
    // For type 5, decimals 0 goes with a char buffer and -1 with a std::string.
    return InsertField(label, parent, after, 5, id, buffer, size - 1, 0);
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id, char* buffer,
                                    int size, const Choices* choices) {
    Item* item = InsertField(label, parent, after, 5, id, buffer, size - 1, 0);
    if (GEntryField* f = FieldOf(item); f && choices) f->SetChoices(*choices);
    return item;
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id, char* buffer,
                                    int size, int count, const char** texts) {
    Item* item = InsertField(label, parent, after, 5, id, buffer, size - 1, 0);
    if (GEntryField* f = FieldOf(item)) f->SetChoices(count, texts);
    return item;
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id) {
    // Type 0 has no variable: making the item current sends its command.
    return InsertField(label, parent, after, 0, id, nullptr, 0, 0);
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id,
                                    std::string* var, int size) {
    return InsertField(label, parent, after, 5, id, var, size - 1, -1);
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id,
                                    std::string* var, int size, const Choices* choices) {
    Item* item = InsertField(label, parent, after, 5, id, var, size, -1);
    if (GEntryField* f = FieldOf(item); f && choices) f->SetChoices(*choices);
    return item;
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id,
                                    std::string* var, int size, int count, const char** texts) {
    Item* item = InsertField(label, parent, after, 5, id, var, size, -1);
    if (GEntryField* f = FieldOf(item)) f->SetChoices(count, texts);
    return item;
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id,
                                    std::int16_t* var) {
    return InsertField(label, parent, after, 1, id, var, 8, 0);
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id,
                                    std::int16_t* var, int width, int decimals) {
    Item* item = InsertField(label, parent, after, 1, id, var, width, decimals);
    if (GEntryField* f = FieldOf(item)) f->SetCheckBit(1);
    // InsertField wrote the text before the check bit was set, so it is written again to show the
    // check box wording instead of the number.
    UpdateItemText(item, true);
    return item;
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id,
                                    std::int16_t* var, int count, const char** texts) {
    Item* item = InsertField(label, parent, after, 1, id, var, 8, 0);
    if (GEntryField* f = FieldOf(item)) f->SetChoices(count, texts);
    // Written again because the field had no choices yet when InsertField set the text.
    UpdateItemText(item, true);
    return item;
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id,
                                    std::int32_t* var) {
    return InsertField(label, parent, after, 2, id, var, 8, 0);
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id,
                                    std::int32_t* var, int width, int decimals) {
    Item* item = InsertField(label, parent, after, 2, id, var, width, decimals);
    if (GEntryField* f = FieldOf(item)) f->SetCheckBit(1);
    UpdateItemText(item, true);
    return item;
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id,
                                    std::int32_t* var, int count, const char** texts) {
    Item* item = InsertField(label, parent, after, 2, id, var, 8, 0);
    if (GEntryField* f = FieldOf(item)) f->SetChoices(count, texts);
    UpdateItemText(item, true);
    return item;
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id,
                                    std::uint32_t* colour) {
    return InsertField(label, parent, after, 8, id, colour, 0, 0);
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id, float* var,
                                    int width, int decimals) {
    return InsertField(label, parent, after, 3, id, var, width, decimals);
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id, double* var,
                                    int width, int decimals) {
    return InsertField(label, parent, after, 4, id, var, width, decimals);
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id,
                                    XDateTime* var) {
    return InsertField(label, parent, after, 9, id, var, 6, 0);
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id, XDate* var) {
    return InsertField(label, parent, after, 6, id, var, 6, 0);
}

XTreeCtrl::Item* XTreeCtrl::AddItem(const std::string& label, Item* parent, Item* after, int id, XTime* var) {
    return InsertField(label, parent, after, 7, id, var, 6, 0);
}

// Rebuilds the text from the label alone, so repeated calls do not pile up values. Command fields,
// fields with the no-edit id and items without a field show only the label.
void XTreeCtrl::UpdateItemText(QTreeWidgetItem* item, bool withValue) {
    if (!item) return;
    const std::string label = LabelOf(item);
    GEntryField* f = FieldOf(item);
    if (!withValue || !f || f->m_nType == 0 || f->m_nId == kNoEditId) {
        item->setText(0, QString::fromStdString(label));
        return;
    }
    std::string value;
    f->FormatValue(value);
    // A check box field shows one of two texts: 57467 for "0", 57466 for any other value.
    if ((f->m_nType == 1 || f->m_nType == 2) && f->m_bCheckBox)
        value = GetString(value != "0" ? 57466 : 57467);
    item->setText(0, QString::fromStdString(label + kLabelSeparator + value));
}

// Reads nothing back, so a value worth keeping needs EndEdit first. It also runs when no editor is
// open, which requires both members to turn null once their widget is deleted.
void XTreeCtrl::DeleteEditor() {
    delete m_pButton.data();
    delete m_pEditor.data();
    m_nBrowseId = 0;
}

// Opens the editor for the current item. Command and colour fields finish their work here and
// return without leaving an editor, so m_pEditItem stays unset for them.
void XTreeCtrl::BeginEdit() {
    QTreeWidgetItem* item = currentItem();
    GEntryField* f = FieldOf(item);
    if (!f || f->m_nId == kNoEditId) return;
    QRect rect = visualItemRect(item);
    rect.setRight(viewport()->width() - 6);
    DeleteEditor();
    QWidget* editor = nullptr;
    const bool checkBox = (f->m_nType == 1 || f->m_nType == 2) && f->m_bCheckBox;
    if (checkBox) {
        // The box carries the label itself, so the value is taken off the item while it is edited;
        // EndEdit puts it back.
        UpdateItemText(item, false);
        auto* box = new QCheckBox(QString::fromStdString(LabelOf(item)), viewport());
        editor = box;
    } else if (f->m_nType == 0) {
        platform::SendCommand(parentWidget(), platform::MakeCommand(f->m_nId, platform::kNotifyClicked),
                              this);
        return;
    } else if (f->m_nType == 8) {
        auto* colour = static_cast<std::uint32_t*>(f->m_pVar);
        const QColor initial = ToQColor(colour ? *colour : 0);
        const QColor chosen = Chooser() ? Chooser()(initial, this) : QColorDialog::getColor(initial, this);
        // A cancelled dialog returns an invalid colour, which leaves the variable as it was.
        if (chosen.isValid() && colour) *colour = FromQColor(chosen);
        UpdateItemText(item, true);
        // Any one of the three signs of a choice list is enough; a count of -1 means that none was
        // set.
        return;
    } else if ((f->m_nType == 1 || f->m_nType == 2 || f->m_nType == 5) &&
               (f->m_pChoiceArray || f->m_pChoiceTexts || f->m_nChoiceCount != -1)) {
        auto* combo = new QComboBox(viewport());
        // The list drops 100 pixels below the box.
        combo->view()->setMinimumHeight(100);
        editor = combo;
    } else {
        if (f->m_nEditMode == 2) {
            m_nBrowseId = f->m_nId;
            m_pButton = new QPushButton(QStringLiteral(">"), viewport());
            platform::SetControlIdentity(m_pButton, kBrowseButton, QStringLiteral("BUTTON"));
            m_pButton->setDefault(true);
            const int side = rect.height();
            // The button is a square at the right end of the row, and the editor gives up that
            // width. With a right edge of 194 and a height of 18, the button covers 177 to 194 and
            // the editor ends at 176.
            m_pButton->setGeometry(rect.right() - side + 1, rect.top(), side, side);
            connect(m_pButton, &QPushButton::clicked, this, [this] {
                platform::SendCommand(this, platform::MakeCommand(kBrowseButton, platform::kNotifyClicked),
                                      m_pButton);
            });
            m_pButton->show();
            rect.setRight(rect.right() - side);
        }
        editor = new platform::EditControl(viewport());
    }
    m_pEditor = editor;
    m_pEditItem = item;
    editor->setGeometry(rect);
    editor->show();
    editor->setFocus();
    // The field takes the control over only once it is placed and shown; EndEdit detaches it again
    // before the widget is deleted.
    f->AttachControl(editor, true);
    f->UpdateControl(0);
}

void XTreeCtrl::EndEdit() {
    QTreeWidgetItem* item = m_pEditItem;
    // Cleared before the field is read, so that a nested call finds no item and does not read it a
    // second time.
    m_pEditItem = nullptr;
    GEntryField* f = FieldOf(item);
    if (f && m_pEditor) {
        f->ReadControl();
        f->DetachControl();
    }
    DeleteEditor();
    // The text comes last, since it has to show the value just read back.
    if (item) UpdateItemText(item, true);
}

// Sends the parent the id of the field rather than that of the button, so the parent can tell
// which field to browse for.
void XTreeCtrl::OnBrowseButton() {
    if (!m_nBrowseId) return;
    platform::SendCommand(parentWidget(), platform::MakeCommand(m_nBrowseId, platform::kNotifyClicked), this);
    // The field is looked up again after the command, because the parent's handler may have ended
    // the edit.
    if (GEntryField* f = FieldOf(m_pEditItem); f && m_pEditor) f->UpdateControl(0);
}

// Handles only the click that the browse button sends to the tree itself; false leaves other
// commands unhandled.
bool XTreeCtrl::OnCommand(std::uint32_t wParam, QWidget*) {
    if (platform::CommandId(wParam) == kBrowseButton &&
        platform::CommandCode(wParam) == platform::kNotifyClicked) {
        OnBrowseButton();
        return true;
    }
    return false;
}

// Takes effect for all trees; an empty chooser brings the standard dialog back.
void XTreeCtrl::SetColourChooser(ColourChooser chooser) {
    Chooser() = std::move(chooser);
}

namespace {
// std::less<> lets find take a string_view without building a string.
std::set<std::string, std::less<>>& WndClasses() {
    static std::set<std::string, std::less<>> names;
    return names;
}
} // namespace

// Only records the name; the second argument is ignored. The first call for a name returns true, a
// repeat false, and names stay until the program ends.
bool RegisterWndClass(std::string_view className, unsigned) {
    if (IsWndClassRegistered(className)) return false;
    WndClasses().emplace(className);
    return true;
}

bool IsWndClassRegistered(std::string_view className) {
    return WndClasses().find(className) != WndClasses().end();
}
