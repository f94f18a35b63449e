// The quantities window of a survey document: one quote, its lines as the
// rows of a grid (the record LIGNE), and above it the bar of the customer,
// the discount and the totals. Edits recompute the totals at once; the
// commands compute the quantities on the drawing, print, store, keep line
// types and hand the quote over to a management product.
#pragma once

#include "building/quantities/CPiece.h"
#include "grids/XRowArray.h"
#include "grids/ui/KestArrayView.h"
#include "settings/XDico.h"
#include "ui/GDialog.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CKestDoc;
class CMetresView;

// The bar of dialog 670 over the view's quote.
class CMetresDialogBar : public GDialog {
public:
    static constexpr unsigned kTemplateId = 670;
    enum Control : int {
        kCode = 3631,
        kNom = 2648,
        kAdresse = 2786,
        kCp = 2476,
        kVille = 2477,
        kRef = 2480,
        kComment = 2481,
        kNumero = 2520,
        kDate = 2482,
        kFrancs = 2516,
        kEuros = 2517,
        kTauxRemise = 2478,
        kRemise = 2829,
        kTotalHt = 2473,
        kTotalTva = 2474,
        kTotalTtc = 2475,
    };
    explicit CMetresDialogBar(CMetresView& view, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The date and the discount rate, as when they lose the focus.
    void ReadDate();
    void ReadTauxRemise();

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    CMetresView& m_view;
};

struct XMetresViewDico {
    XDico m_dico;
};

class CMetresView : private XMetresViewDico, public KestArrayView {
public:
    static constexpr int kViewKind = 539;
    static constexpr const char* kClassName = "CMetresView";

    explicit CMetresView(CKestDoc* doc, QWidget* parent = nullptr);
    ~CMetresView() override;

    CPiece& GetPiece() { return m_piece; }
    void SetDialogBar(CMetresDialogBar* bar) { m_pBar = bar; }
    CMetresDialogBar* GetDialogBar() const { return m_pBar; }
    // The quote's texts, currency, date and totals into the bar.
    void FillDialogBar();
    // Rows again after the lines changed.
    void RefreshRows();
    // Sub-totals and totals on green, the others on white (0x00BBGGRR).
    std::uint32_t GetRowColor(int record) const;
    int GetCurrentRecord() const;
    std::vector<int> GetSelectedRecords() const;

    // The selected lines on the clipboard as a server item of kind 5 and
    // as text; a cut then deletes them. Paste inserts lines of the
    // clipboard at the current row, or appends them without one.
    void CopyToClipboard(bool cut);
    bool Paste();

    // The commands of the window.
    void Calculate();
    bool EditCurrentLine();
    void PrintDevis();
    void SaveLignesTypes();
    void InsertLignesTypes();
    void OpenMetres(bool fromModel);
    void Export();
    void ExportSettings();
    // The next line after the current one whose code begins with the text
    // last searched in the field book; false when there is none.
    bool FindNext();
    // The drawing of the running CAD program in place of the site's, then
    // the quantities computed on it; nothing is cleared without a drawing.
    void ImportDrawingAndCalculate();

    // Where the folders and the questions of the commands come from: the
    // model and configuration folders, and the file dialogs.
    struct Services {
        std::function<std::string()> modelFolder;
        std::function<std::string()> configFolder;
        std::function<std::string(QWidget*, const std::string& folder)> openLigneTypes;
        // The field book's search text (the field book's windows stand above).
        std::function<std::string()> searchText;
        // Brings the CAD program's drawing into the site; false when none came.
        std::function<bool(CKestDoc&)> importFromAutocad;
    };
    static Services& CommandServices();

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void BeginDrawRow(QPainter& dc, int pane, int row) override;
    bool EndCellEdit() override;
    bool InsertRowAt(int index) override;
    void SetDocumentModified(bool modified) override;
    void OnInitialUpdate() override;
    std::string GetSelectionText() override;
    std::string GetDragBytes(int record) override;
    bool DropRows(platform::Archive& archive) override;

private:
    void BuildColumns();
    CKestDoc* m_pKestDoc;
    CPiece m_piece;
    std::unique_ptr<XRowArray> m_pLineRows;
    CMetresDialogBar* m_pBar = nullptr;
};

// The window the document template makes: the bar over the grid; it
// answers for the view to the main window.
class CMetresWindow : public QWidget, public platform::FrameView, public platform::CommandTarget {
public:
    explicit CMetresWindow(CKestDoc* doc, QWidget* parent = nullptr);
    CMetresView& View() { return *m_pView; }
    CMetresDialogBar& Bar() { return *m_pBar; }
    std::string ViewClassName() const override { return CMetresView::kClassName; }
    int ViewKind() const override { return CMetresView::kViewKind; }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override {
        return m_pView->OnCommand(wParam, sender);
    }
    // A modified quote asks to be saved first: Yes saves (a failed save
    // keeps the window), No closes, Cancel keeps the window.
    bool CanClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CMetresView* m_pView;
    CMetresDialogBar* m_pBar;
};
