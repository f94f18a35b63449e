// The grid's own kinds of property: one bound to a program variable through
// an entry field, a check box in the name cell, and a flat button across the
// row.
#pragma once

#include "ui/grid/XPropertyGridItem.h"

#include <cstdint>

class GEntryField;

// A property whose value is a program variable: the entry field (owned by the
// grid's field cluster) formats the variable and parses what is typed back
// into it, so the variable holds the new value before the change is applied.
class XMFCPropertyGridProperty : public XPropertyGridItem {
public:
    XMFCPropertyGridProperty(GEntryField* field, std::string name, std::string description, int dataId);

    GEntryField* GetField() const { return m_pField; }
    // Shows the variable again.
    void Refresh();

    // Text the field refuses leaves the variable as it was (the field shows
    // its own message where it has one) and then the row shows it unchanged.
    void OnEndEdit(const std::string& text) override;
    void OnClickButton() override;
    void OnDblClk(bool insideBox) override;

private:
    GEntryField* m_pField;
};

// A check box drawn in the name cell; its value is "1" or "0".
class CCheckBoxProp : public XPropertyGridItem {
public:
    CCheckBoxProp(std::string name, bool checked, std::string description, int dataId);

    bool IsChecked() const { return GetValue() == "1"; }
    Look GetLook() const override { return Look::CheckBox; }
    bool HasButton() const override { return false; }

    // A click in the box toggles; a double click toggles only outside the box
    // (inside it the first click has toggled already); space toggles and every
    // key counts as handled. A disabled box never toggles.
    void OnClickName(bool insideBox) override;
    void OnDblClk(bool insideBox) override;
    bool PushChar(unsigned ch) override;
    void OnEndEdit(const std::string&) override {}

    void Toggle();
};

// A flat button across the row: a click in either cell reports a change.
class CButtonDlgProp : public XPropertyGridItem {
public:
    CButtonDlgProp(std::string caption, std::string description, int dataId);

    Look GetLook() const override { return Look::Button; }
    bool HasButton() const override { return false; }
    void OnClickName(bool) override { NotifyChanged(); }
    void OnClickValue() override { NotifyChanged(); }
};

// A whole number between two bounds, edited with a spin box. A step past a
// bound stays on it; typed text that is not a whole number between the
// bounds keeps the value shown and says which numbers it takes.
class CSpinProp : public XPropertyGridItem {
public:
    CSpinProp(std::string name, int value, int minimum, int maximum, std::string description, int dataId);

    int GetMinimum() const { return m_nMin; }
    int GetMaximum() const { return m_nMax; }
    int GetNumber() const;

    void OnEndEdit(const std::string& text) override;
    // Moves the value by steps, held within the bounds; reports a change
    // only when the value moved.
    void Step(int steps);

private:
    int m_nMin;
    int m_nMax;
};
