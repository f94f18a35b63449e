// The computation sheet: one row per computation of the document, in the
// order they run. From it the user adds a computation (its type, then its
// parameters in the type's dialog), edits one by a double click, deletes,
// copies, cuts, pastes and drags them, runs the current one or all of them,
// recomputes the observations, resets the computed coordinates, and is then
// offered the report in the text pad.
//
// The rows are the document's array; the sheet keeps no computation of its
// own, and every change marks the document modified.
#pragma once

#include "document/XObArray.h"
#include "grids/XRowArray.h"
#include "grids/ui/KestArrayView.h"
#include "settings/XDico.h"

#include <memory>
#include <string>
#include <vector>

class CCalculVavo;
class CKestDoc;
class XDocFieldBook;
class QMimeData;

// The view's own dictionary instance, built before the grid that uses it.
struct XCalculViewDico {
    XDico m_dico;
};

class CCalculView : private XCalculViewDico, public KestArrayView {
public:
    static constexpr int kViewKind = 518;
    // The data print of the computations.
    static constexpr int kCalculPrintKind = 4;
    // Commands of the sheet.
    enum : int {
        kAjouterFormule = 56436,
        kSupprimerFormule = 56437,
        kImprimerFormules = 56438,
        kExecuterFormule = 6036,
        kExecuterTout = 6037,
        kCalculerVisees = 6039,
        kReinitialiserCarnet = 6498,
        kCopy = 57634,
        kCut = 57635,
        kPaste = 57637,
    };

    explicit CCalculView(CKestDoc* doc, QWidget* parent = nullptr);
    ~CCalculView() override;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    std::vector<std::string> CommandScopes() const override;
    // Deleting and running a formula need a formula.
    bool IsCommandEnabled(std::uint32_t id) const override;
    std::string PasteFormat() const override;
    static constexpr const char* kCommandScope = "CCalculView";
    void OnInitialUpdate() override;
    bool InsertRowAt(int index) override;
    std::string GetSelectionText() override;
    void CopyToClipboard() override;
    void BeginDrawRow(QPainter& dc, int pane, int row) override;
    void DrawCell(QPainter& dc, int pane, int column, int row, const QRect& rect) override;
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

    // The operations behind the commands. InsertRow asks for the type, then
    // adds a record of it at the row as InsertNewCalcul does: its formula
    // prepared, the type's dialog opened; 1 when it was added.
    int InsertRow(int row);
    int InsertNewCalcul(int row, int type);
    void OnLButtonDblClk();
    void OnExecuterFormule();
    void OnExecuterTout();
    void OnReinitialiserCarnet();
    void OnImprimerFormules();
    void Copy(bool cut);
    void Paste();
    // The current row's label from the type table; a beep for a type without name.
    void SelectRowObject(int row);

    // The records of the rows as the sheet's clipboard data (the format
    // "Kestrane: calcul" and their text), and their insertion at a row, in
    // the order they were copied; false (said) for data that is not a whole
    // list of computations.
    std::unique_ptr<QMimeData> MakeMimeData(const std::vector<int>& rows) const;
    bool InsertMimeData(const QMimeData& data, int row);
    // The rows of the selection in sheet order (the current row without marks).
    std::vector<int> SelectedRows() const;
    int CurrentRecord() const { return m_rows.GetRecordIndex(-1, -1); }
    // The question after a run that ended with that result (2 stopped, 7 errors, else done).
    static unsigned ResultQuestionId(int outcome);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void AfterChange();
    // After a run: the question of its outcome, and the report on Yes.
    void AskForResults(int outcome);

    CKestDoc* m_pKestDoc;
    XDocFieldBook* m_pFieldBook = nullptr;
    std::unique_ptr<XObjectRows<XObArray<CCalculVavo>, CCalculVavo>> m_pCalculRows;
    int m_nDragRow = -1; // the row being dragged out of this sheet
};
