// The attribute-formula editor: the formula's edit beside lists of headings,
// variables, operators, functions and display formats, and a help area.
//
// Choosing an entry of a list inserts its text at the caret of the formula;
// pointing at a function or a variable shows its help without inserting it.
// With flag 2 the editor also edits choice lists ("[a|b|*]{a}"), with flag 4
// it offers the formats, the "=", "?" and "#" keys and the syntax help. What
// the lists show of the survey (the global variables, the GIS tables, the
// counter and metadata choosers) comes in through XFormulaEditorSources,
// since the codification stands above the dialog kit.
#pragma once

#include "ui/GDialog.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class XDico;
class QListWidget;

struct XFormulaEditorSources {
    struct Named {
        std::string name;
        std::string description;
    };
    struct ShapeTable {
        std::string name;
        std::vector<Named> fields;
    };
    std::vector<Named> globals;          // the document's global variables
    std::vector<ShapeTable> shapeTables; // the codification's shape directory
    std::string currentShapeTable;       // of the code being edited, empty for none
    // Choosers that take the place of the editor's own counter chooser and
    // metadata-access dialog: true on OK with the global variable's name or
    // the "SHAPE." reference.
    std::function<bool(std::string& name, QWidget* parent)> chooseCounter;
    std::function<bool(std::string& reference, QWidget* parent)> chooseShapeField;
};

class CFormuleDialog : public GDialog {
public:
    static constexpr int kTemplateId = 8588;
    enum Control : int {
        kFormula = 4771,
        kHelp = 4607,
        kChoiceSyntax = 4716,
        kChoiceMode = 11261,
        kHeadings = 4789,
        kVariables = 4772,
        kOperators = 4773,
        kFunctions = 4774,
        kFormats = 11252,
        kKeyEquals = 4608,
        kKeyQuestion = 11260,
        kKeyCounter = 4688,
    };
    static constexpr unsigned kFlagChoiceLists = 2;
    static constexpr unsigned kFlagFormats = 4;

    // formula is the caller's text: it receives the edited text on OK.
    CFormuleDialog(const XFormulaEditorSources& sources, std::string& formula, unsigned flags, XDico* dico,
                   QWidget* parent = nullptr);

    void InsertText(const QString& text);
    void ShowFunctionHelp(int index, bool hover);
    void ShowVariableHelp(int index, bool hover);
    void FillVariables();
    void OnCounter();
    void OnChoiceList();
    void UpdateModeControls();
    void OnFormulaKillFocus();
    // The mouse over a list item shows its help (CListBoxTooltips).
    void OnListMouseMove(int listId, int item);

    const QString& Formula() const { return m_strFormula; }
    const QString& Help() const { return m_strHelp; }
    int Caret() const { return m_nCaret; }
    bool ChoiceListMode() const { return m_bChoiceList; }

    // The help of a function entry (" SIN()") and of an "OSP" variable.
    static QString FunctionHelp(const QString& entry);
    static QString OspVariableHelp(const QString& variable);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QListWidget* List(int id) const;
    QString SelectedHeading() const;
    void ShowFields();
    void ReadFields();
    void PlaceCaret();

    const XFormulaEditorSources& m_sources;
    std::string& m_strResult;
    QString m_strFormula;
    int m_nCaret = 0;
    QString m_strHelp;
    bool m_bChoiceList = false;
    unsigned m_nFlags;
    XDico* m_pDico;
};
