// The attribute entry of a block reference: its attributes with their
// values, a value field with a keypad for tablets, the choices of a choice
// list, and a text style per attribute. Values change as they are typed.
#pragma once

#include "ui/GDialog.h"

#include <string>
#include <vector>

class XAttrib;
class XInsert;

class CInsertAttributsDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 4910;
    enum : int {
        kAttributeListId = 1173,
        kChoiceListId = 2691,
        kValueId = 2815,
        kStyleListId = 4627,
        kNextId = 32923,
        kPickerId = 32925,
        kViewId = 918,
    };

    // The styles are the codification's attribute style names, in order;
    // values is the caller's "tag:value" list (may be null).
    CInsertAttributsDialog(XInsert& insert, std::vector<std::string>* values, std::vector<std::string> styles,
                           QWidget* parent = nullptr);

    // Selects the n-th attribute (0-based) and shows it.
    void SelectAttribute(int n);
    XAttrib* GetCurrentAttribute() const { return m_pCurrent; }
    bool IsShifted() const { return m_bShift; }

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillAttributeList();
    void LabelKeys();
    void TypeKey(int control);

    XInsert& m_insert;
    XAttrib* m_pCurrent = nullptr;
    std::vector<std::string>* m_pValues;
    std::vector<std::string> m_styles;
    bool m_bIgnoreChange = false;
    int m_nSelStart = 0, m_nSelEnd = 0;
    std::vector<std::string> m_choiceValues, m_choiceLabels;
    bool m_bShift = false;
};

class CKestDoc;
// The document shows this dialog for EditInsertAttributs.
void InstallInsertAttributesDialog(CKestDoc& doc, QWidget* parent);
