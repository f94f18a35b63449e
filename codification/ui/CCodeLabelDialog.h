// The dialog of a label code (a symbol code that writes lines of text at
// the coded point instead of a block) and the dialog of the text lines of
// an associated code. Both edit working copies of the lines, handed to the
// code or the association only on OK: a cancelled dialog leaves the lines
// as they were.
#pragma once

#include "codification/CAttributDefaultValue.h"
#include "codification/ui/CCodePointDialog.h"

#include <memory>
#include <string>
#include <vector>

class CCodeAssocieDesc;
class CDeport;
class QListWidget;

// The label lines (kind 1) of the target are replaced by the working ones,
// which the target takes; the attribute defaults (kind 0) stay before them.
void StoreLabelLines(CAttributDefaultList& working, CAttributDefaultList& target);

// The line operations the two dialogs share, over their working lines and
// their list 11126.
class XLabelLineEditor {
public:
    enum Control : int {
        kLines = 11126,
        kAdd = 4836,
        kEdit = 2410,
        kDelete = 4050,
        kUp = 3926,
        kDuplicate = 11129,
        kStyles = 11139,
        kDown = 4877,
    };

    XLabelLineEditor(QWidget* dialog, bool validityColumn) : m_pDialog(dialog), m_bValidity(validityColumn) {}

    CAttributDefaultList& Lines() { return m_lines; }
    // Copies of the source's label lines become the working lines.
    void CopyLines(const CAttributDefaultList& source);
    void SetDocument(CKestDoc* doc) { m_pDoc = doc; }

    void FillLineList();
    bool EditLine(int index);
    void OnAddLine();
    void OnEditLine();
    void OnDeleteLine();
    void OnDuplicateLine();
    void OnMoveLineUp();
    void OnMoveLineDown();
    void OnStyles();
    // The handler of a line button, or the list's double-click; false for
    // another control.
    bool OnClicked(int id);

private:
    QListWidget* List() const;
    int Selected() const;
    void Select(int row);

    QWidget* m_pDialog;
    bool m_bValidity;
    CKestDoc* m_pDoc = nullptr;
    CAttributDefaultList m_lines;
};

class CCodeLabelDialog : public CCodePointDialog {
public:
    static constexpr unsigned kTemplateId = 9263;
    enum Control : int {
        kPlan = 34170,
        kEchelleX = 3455,
        kEchelleXFormula = 4609,
        kColorButton = 4527,
        kCouleur = 1132,
        kStyle = 4627,
        kLargeur = 3025,
        kHauteur = 3469,
        kEspacement = 11267,
        kOrientation = 3454,
        kParameters = 3582,
        kMasque = 11130,
        kEncadrement = 11131,
        kRattachement = 4444,
        kLeader = 4978,
        kDeplacementX = 1096,
        kDeplacementXFormula = 991,
        kDeplacementY = 2297,
        kDeplacementYFormula = 992,
    };

    CCodeLabelDialog(CCode* code, QWidget* parent, std::uint32_t existing);
    ~CCodeLabelDialog() override;

    void UpdateColorButton();
    virtual void OnChooseColor();
    void OnParameters();
    void OnLeader();
    XLabelLineEditor& LineEditor() { return m_lines; }

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CDeport* m_pMain = nullptr;
    double m_dOrientation = 0.0;
    std::string m_strOrientationShown;
    std::uint32_t m_nExistingFlag;
    XLabelLineEditor m_lines;
};

class CCodeMTextDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9266;

    CCodeMTextDialog(CCodeAssocieDesc* association, CKestDoc* doc, QWidget* parent);
    ~CCodeMTextDialog() override;

    XLabelLineEditor& LineEditor() { return m_lines; }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XLabelLineEditor m_lines;
    CCodeAssocieDesc* m_pAssociation;
    CKestDoc* m_pDoc;
};
