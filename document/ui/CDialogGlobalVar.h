// The global variables of the codification: their definition (name, type,
// default value, description, where they are used) and the entry of their
// current values, with the renumbering of a counter.
#pragma once

#include "codification/CVariableGlobale.h"
#include "ui/GDialog.h"

#include <string>

class CKestDoc;
class QListWidget;

// Works in a fixed cycle: read the fields, move m_pBound, show the fields. A method that changes
// the selected row has to go through OnSelectionChanged to keep it.
class CDialogGlobalVar : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9267;
    static constexpr int kList = 1173, kTexte = 4615, kDecimal = 4616, kEntier = 4749, kBooleen = 4692,
                         kDefault = 1106, kDescription = 1467, kAdd = 4682, kDelete = 4614, kUses = 11138;

    explicit CDialogGlobalVar(CKestDoc& doc, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void FillList();
    void OnSelectionChanged();
    void ReadFields();
    void ShowFields();
    void OnAdd();
    void OnDelete();
    void OnUses();
    void ApplyTypes();
    QListWidget* List() const;

    CKestDoc& m_doc;
    // Takes the fields when no variable is selected, so ReadFields and ShowFields need no null
    // test.
    CVariableGlobale m_blank;
    // Not owned and not null: it points to m_blank or to a variable of the document, which must
    // not be destroyed while bound.
    CVariableGlobale* m_pBound = &m_blank;
    // The description on its way between control and variable; ReadFields leaves it here.
    std::string m_strDescription;
};

// Asks for one name and writes it to the caller's string on OK only.
class CNomVariableDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 11333;
    static constexpr int kName = 1167;

    CNomVariableDialog(std::string& name, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string& m_name;
};

// Shows one kind of value control at a time, chosen by the type of the bound variable.
class CDialogSaisieGlobalVar : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9268;
    static constexpr int kList = 1173, kDescription = 1467, kTexte = 4617, kDecimal = 4619, kEntier = 4618,
                         kOui = 4695, kNon = 4621, kRenumber = 4696;

    explicit CDialogSaisieGlobalVar(CKestDoc& doc, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnSelectionChanged();
    void ReadFields();
    void ShowFields();
    void OnRenumberCounter();
    QListWidget* List() const;

    CKestDoc& m_doc;
    CVariableGlobale m_blank;
    CVariableGlobale* m_pBound = &m_blank;
    // Copied from the variable for display; unlike in the definition dialog, it is not written
    // back.
    std::string m_strDescription;
};

// Makes the two dialogs the site's global-variable dialogs.
void InstallGlobalVariableDialogs(CKestDoc& doc, QWidget* parent);
