// The shares window of a survey document: the rows of one shares table as
// the rows of a grid (the record TANTIEME), with the commands that add,
// delete, copy, paste and regroup rows, create, rename and delete tables,
// make rows from the document's contours, recompute, draw and print.
#pragma once

#include "grids/XRowArray.h"
#include "grids/ui/KestArrayView.h"
#include "settings/XDico.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CKestDoc;
class CElement;
class CTantieme;
class QComboBox;

struct XTantiemeViewDico {
    XDico m_dico;
};

class CTantiemeView : private XTantiemeViewDico, public KestArrayView {
public:
    static constexpr int kViewKind = 552;
    static constexpr const char* kClassName = "CTantiemeView";

    explicit CTantiemeView(CKestDoc* doc, QWidget* parent = nullptr);
    ~CTantiemeView() override;

    CTantieme* GetCurrentTable() const { return m_pTable; }
    void SelectTable(int index);
    void RefreshRows();
    // Palette entry COULEUR from 8 to 255, white otherwise (0x00BBGGRR).
    std::uint32_t GetRowColor(int record) const;
    int GetCurrentRecord() const;
    std::vector<int> GetSelectedRecords() const;

    void CopyToClipboard(bool cut);
    bool PasteFromClipboard();
    void FillTableCombo();

    // The commands.
    void OnEditTable();
    void OnRegroupLots();
    void OnCompute();
    void OnGenerateDrawing();
    void OnNewTable();
    void OnDeleteTable();
    void OnAddFromContours();
    void OnTableCombo();

    // Where the window finds the ribbon's table combo box (32946) and how it
    // prints the table; the frame may set them.
    static std::function<QComboBox*(QWidget* view)>& TableComboFinder();
    static std::function<void(CKestDoc* doc, QWidget* view)>& PrintTantiemes();

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void BeginDrawRow(QPainter& dc, int pane, int row) override;
    bool EndCellEdit() override;
    bool InsertRowAt(int index) override;
    bool DeleteSelection(bool confirm) override;
    void SetDocumentModified(bool modified) override;
    void OnInitialUpdate() override;
    void NotifyParent() override;
    std::string GetSelectionText() override;
    std::string GetDragBytes(int record) override;
    bool DropRows(platform::Archive& archive) override;
    std::vector<std::string> CommandScopes() const override;
    // Deleting a table needs another one; grouping, computing and deleting rows
    // need a row.
    bool IsCommandEnabled(std::uint32_t id) const override;
    std::string PasteFormat() const override;

private:
    void BuildColumns();
    std::string SelectedRowsData(const std::vector<int>& records) const;
    void AppendRows(std::vector<std::unique_ptr<CElement>> rows);
    CKestDoc* m_pKestDoc;
    CTantieme* m_pTable = nullptr;
    std::unique_ptr<XRowArray> m_pTableRows;
};
