// A tree whose items are bound to program values like the fields of a
// dialog: each item shows "label : value", the selected item is edited in
// place (a check box, a drop-down list, an edit with an optional ">" button,
// the colour dialog, or a command sent to the owner), and leaving it writes
// the value back. The options dialogs show their settings this way, groups
// as plain items.
//
// The tree owns its fields (it is their cluster); the variables belong to
// the owner, the tree's parent window, which receives the commands.
#pragma once

#include "platform/gui/Commands.h"
#include "ui/fields/GEntryFieldCluster.h"

#include <QColor>
#include <QPointer>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QPushButton;

class XTreeCtrl : public QTreeWidget, public GEntryFieldCluster, public platform::CommandTarget {
public:
    // The id of the ">" button beside a browse field's edit.
    static constexpr int kBrowseButton = 500;
    // The id of an item without editing (a group heading).
    static constexpr int kNoEdit = -1;

    explicit XTreeCtrl(QWidget* parent = nullptr);
    ~XTreeCtrl() override;

    // Adds a field and its item under parent (the top level when null),
    // after the given item (at the end when null). An id of -2 or below is
    // negated and gives the field a ">" button.
    QTreeWidgetItem* InsertField(const std::string& label, QTreeWidgetItem* parent, QTreeWidgetItem* after,
                                 int type, int id, void* var, int width, int decimals);

    using Item = QTreeWidgetItem;
    using Choices = std::vector<std::string>;
    // A character buffer of size bytes.
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, char* buffer, int size);
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, char* buffer, int size,
                  const Choices* choices);
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, char* buffer, int size,
                  int count, const char** texts);
    // A command or group item.
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id);
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, std::string* var, int size);
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, std::string* var, int size,
                  const Choices* choices);
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, std::string* var, int size,
                  int count, const char** texts);
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, std::int16_t* var);
    // Bit width of the integer as a check box, inverted when decimals is not 0.
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, std::int16_t* var, int width,
                  int decimals);
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, std::int16_t* var, int count,
                  const char** texts);
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, std::int32_t* var);
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, std::int32_t* var, int width,
                  int decimals);
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, std::int32_t* var, int count,
                  const char** texts);
    // A colour (red in the low byte).
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, std::uint32_t* colour);
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, float* var, int width = 12,
                  int decimals = 2);
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, double* var, int width = 12,
                  int decimals = 2);
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, XDateTime* var);
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, XDate* var);
    Item* AddItem(const std::string& label, Item* parent, Item* after, int id, XTime* var);

    // The field of an item, null for none.
    static GEntryField* FieldOf(const QTreeWidgetItem* item);
    // "label : value", or the label alone without value or for a command.
    void UpdateItemText(QTreeWidgetItem* item, bool withValue);
    // Writes the editor's value back and removes it; the owner calls it
    // before reading the variables.
    void EndEdit();
    void BeginEdit();
    void OnBrowseButton();

    QWidget* Editor() const { return m_pEditor; }
    QPushButton* BrowseButton() const { return m_pButton; }
    unsigned BrowseId() const { return m_nBrowseId; }

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // The colour dialog in tests: the colour chosen, invalid for Cancel.
    using ColourChooser = std::function<QColor(const QColor& initial, QWidget* parent)>;
    static void SetColourChooser(ColourChooser chooser);

private:
    void DeleteEditor();

    QPointer<QWidget> m_pEditor;
    QPointer<QPushButton> m_pButton;
    unsigned m_nBrowseId = 0;
    QTreeWidgetItem* m_pEditItem = nullptr;
};

// Qt has no window classes: a process-wide set of names stands for them, so
// that the subsystems that register theirs do it once. True when the name
// was registered by this call.
bool RegisterWndClass(std::string_view className, unsigned classStyle = 0);
bool IsWndClassRegistered(std::string_view className);
