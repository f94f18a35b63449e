// What the shape data entry window decides without a display: the field
// list and its row map, how the selected field is entered (keypad, choice
// list, calendar or time picker), the on-screen keypad over the entry's
// text and saved selection, and how OK and Cancel end.
//
// The window shows this state and hands every user action here. Where the
// window writes the entry itself it does so without a change notification,
// so the entry's own notifications always come from the user.
//
// Cancel gives the record back its values as the entry was opened and
// always closes: a mandatory field left empty stops OK only.
#pragma once

#include "codification/ShapeFieldEntry.h"
#include "settings/CShapeRecord.h"

#include <array>
#include <string>
#include <vector>

class CShapeDataEntry {
public:
    enum class Panel { kNone, kKeypad, kChoices, kDate, kTime };
    // The keypad's keys: the digits, A to Z, space, "ST", ".", then "+/-",
    // "<-", "Sup" and "2nd".
    static const std::array<int, 43>& KeyIds();
    // The caption of a key in the set shown; empty for another control.
    std::string KeyCaption(int id) const;

    // The record is the shape data's, which outlives the entry; the definitions
    // are the code's "NAME:definition" entries.
    CShapeDataEntry(CShapeRecord& record, std::vector<std::string> definitions, bool hideComputed = true);

    // --- the field list ----------------------------------------------------
    // One row per field, "name\tvalue", in record order, without the
    // computed fields while they are hidden.
    const std::vector<std::string>& GetRows() const { return m_rows; }
    int GetRowField(int row) const;
    // The row shown first: the first row, or while computed fields are
    // shown the row of the first field that is not computed; -1 when none.
    int GetFirstRow() const;
    bool AreComputedHidden() const { return m_bHideComputed; }
    void ToggleComputed();
    std::string GetDefinition(int field) const;

    // --- the field shown ---------------------------------------------------
    // A selection in the list; -1 shows nothing.
    void ShowRow(int row);
    int GetCurrentRow() const { return m_nRow; }
    CShapeField* GetCurrentField();
    Panel GetPanel() const { return m_panel; }
    const std::string& GetLabel() const { return m_strLabel; }
    // The entry as the window shows it: its text, its selection, whether it
    // shows and takes input (the comment key follows it), whether it should
    // take the focus with all its text selected.
    const std::string& GetEntryText() const { return m_strEntry; }
    int GetSelStart() const { return m_nSelStart; }
    int GetSelEnd() const { return m_nSelEnd; }
    bool IsEntryVisible() const { return m_bEntryVisible; }
    bool IsEntryEnabled() const { return m_bEntryEnabled; }
    bool WantsEntryFocus() const { return m_bEntryFocus; }
    // Of a choice field: the texts listed and the row of the value.
    const ShapeChoices& GetChoices() const { return m_choices; }
    int GetChoiceRow() const;
    // Of a date or time field whose value reads as "aaaammjj".
    bool GetDate(int& year, int& month, int& day) const;

    // --- what the user does ------------------------------------------------
    // The user changed the entry's text.
    void OnEntryChange(const std::string& text);
    // A choice: its value goes to the field and the entry; the next field
    // is shown.
    void ChooseChoice(int index);
    // The entry takes the focus while the choices show and free entry is
    // allowed: the keypad replaces them.
    void OnEntryFocus();
    void OnEntryFocusLost(int selStart, int selEnd);
    void PickDate(int year, int month, int day);
    void InvalidateDate();
    // False (a beep) at the last row or without selection.
    bool NextField();
    // False (a beep) while the entry is disabled or hidden. A key types at
    // the selection saved when the entry last lost the focus and leaves the
    // caret behind what it typed.
    bool PressKey(int id);
    bool IsSecondSet() const { return m_bSecondSet; }
    // The text given by the comment chooser.
    void SetEntryFromComment(const std::string& text);

    // The refusal that keeps the entry open (26147 naming the first empty
    // mandatory field); empty when accepted, the record then committed.
    std::string Ok();
    // The record as it was opened; the entry closes.
    void Cancel();

private:
    void FillList();
    void SetFieldText(const std::string& text);
    void SetEntry(const std::string& text, bool selectAll);

    CShapeRecord& m_record;
    CShapeRecord m_opened;
    std::vector<std::string> m_definitions;
    bool m_bHideComputed;
    std::vector<std::string> m_rows;
    std::vector<int> m_rowMap;
    int m_nRow = -1;
    Panel m_panel = Panel::kNone;
    std::string m_strLabel;
    std::string m_strEntry;
    int m_nSelStart = 0, m_nSelEnd = 0;
    int m_nSavedStart = 0, m_nSavedEnd = 0;
    bool m_bEntryVisible = false, m_bEntryEnabled = false, m_bEntryFocus = false;
    bool m_bSecondSet = false;
    ShapeChoices m_choices;
};
