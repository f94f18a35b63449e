// The field book: the grid of the site's observations, one row per
// observation and one column per variable of the record "VISEE". It colours
// and marks rows by what is known of them, computes the V0 and plane cells,
// carries an edited cell into the dependent values, inserts and removes
// observations in the document, copies, pastes and drags them, searches
// them, and shows either the document's array, the category filter's or a
// stake-out list's. Dialogs embed the same view over a table kind of their
// own through AttachToControl.
//
// The view lives as long as its window; the document outlives it, and the
// view leaves the document's list of views when it goes.
#pragma once

#include "document/XDocumentView.h"
#include "fieldbook/CCarnetCommands.h"
#include "fieldbook/CCarnetRules.h"
#include "grids/XRowArray.h"
#include "grids/ui/KestArrayView.h"
#include "settings/XDico.h"

#include <QColor>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CKestDoc;
class XDocSelection;
class XDocFieldBook;
class XDocDrawing;
class XDocCadastre;
class CListeImplantation;
class CCalculVavo;
class CTableParametresProjection;
class CVisee;
class QMimeData;
class XPopupMenu;

class CCarnetView : public KestArrayView, public XDocumentView {
public:
    static constexpr int kViewKind = 519;
    static constexpr const char* kClassName = "CCarnetView";
    // Update hints the view answers besides its kind.
    static constexpr int kHintRows = 7;
    static constexpr int kHintRemoved = 5;

    // A dialog's grid gives the layout of its own table kind ("COORDONNEES").
    explicit CCarnetView(CKestDoc* doc, QWidget* parent = nullptr, const std::string& layout = "VISEE");
    ~CCarnetView() override;

    // Adds the columns of a table kind that the layout does not hold yet;
    // the number added (0 for an unknown kind).
    int BuildColumns(const std::string& kind);

    // XDocumentView
    void OnUpdate(const void* sender, int hint, const void* object) override;

    // The grid.
    void OnInitialUpdate() override;
    void BeginDrawRow(QPainter& dc, int pane, int row) override;
    void DrawSelectionMark(QPainter& dc, const QRect& rect, bool on) override;
    // The background of a row of a known colour: two thirds of the way to white.
    static QColor KnowledgeTint(const QColor& colour);
    std::string GetRowTitle(int pane, int row) override;
    bool DrawCustomCell(const std::string& variable, QPainter& dc, int pane, int row,
                        const std::string& format, const QRect& rect) override;
    bool EndCellEdit() override;
    std::string GetSelectionText() override;
    bool DeleteSelection(bool ask) override;
    bool InsertRowAt(int index) override;
    bool RemoveRow(int index) override;
    void SetDocumentModified(bool modified) override;
    void CopyToClipboard() override { CopyToClipboard(false); }
    void CopyToClipboard(bool cut);
    // Inserts the observations of the clipboard before the current row; false
    // when the clipboard holds none or its data cannot be read (the field book
    // is then unchanged and the error shown).
    bool PasteFromClipboard();
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

    // Search: the shared text (at most 30 characters) and this view's mode.
    static std::string& SearchText();
    static void SetSearchText(const std::string& text);
    int m_nSearchMode = kCarnetSearchPoint;
    // Scrolls to the next match from the top, or from the row after the
    // current one; false when nothing matched or nothing could be searched.
    bool FindNext(bool fromStart);

    // Filters.
    XCarnetHideFlags m_hide;
    void ApplyCategoryFilter();
    void SetListFilter(bool on);
    bool IsListFilterOn() const { return m_bListFilter; }
    bool IsFilteredArrayShown() const { return m_pRows == m_pFilteredRows.get(); }
    bool IsInsertionAllowed() const { return m_bInsertAllowed; }
    const std::string& GetFilterCaption() const { return m_strFilterCaption; }
    // Shows a stake-out list's observations with the list filter on (the
    // list outlives its showing), or the document's array again for none.
    void ShowViseeList(std::vector<CVisee*>* list);
    // The ribbon button 4201 of the filter: caption and image; the main
    // window installs the handler.
    static void SetFilterButtonHandler(std::function<void(const std::string& caption, int image)> handler);

    // The observation of a record of the displayed array, or none.
    CVisee* GetRowVisee(int record) const;
    // Tells the user that the command needs an observation chosen first.
    static void TellNoVisee();
    // The selected records in selection order (the current one without marks).
    std::vector<int> GetSelectedRecords() const;
    int GetCurrentRecord() const;
    // The observation of the one selected row.
    bool GetPropertiesRow(XEntity*& row) const override;

    // --- The commands of the ribbon's "Carnet" and "Implantation", the row
    // menu and the double click (CCarnetViewCommands.cpp) ---
    static constexpr const char* kCarnetScope = "CCarnetView";
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    std::vector<std::string> CommandScopes() const override;
    std::string PasteFormat() const override { return m_strClipboardFormat; }
    bool IsCommandEnabled(std::uint32_t id) const override;
    int CommandCheck(std::uint32_t id) const override;
    // The text of a ribbon control the commands read (the chosen stake-out
    // list of 4195, the search mode of 34051, the search field 32937), and
    // who refills the list chooser 4195 after a list changed; the main
    // window installs both.
    static void SetRibbonReader(std::function<std::string(std::uint32_t id)> reader);
    static void SetStakeOutListsChanged(std::function<void()> handler);
    // Runs the program's import command of a format (its command id); the
    // field book marks the document as importing from it around the call.
    static void SetImportRunner(std::function<bool(std::uint32_t command)> runner);
    // The program's import command behind one of the field book's import
    // entries; 0 for an id that is none.
    static std::uint32_t ImportCommandOf(std::uint32_t id);

    // The selected observations in selection order, rows outside the
    // displayed array passed over.
    std::vector<CVisee*> GetSelectedVisees() const;
    // The displayed array's observations in row order.
    std::vector<CVisee*> GetDisplayedVisees() const;
    // Replaces the selection (row indices in the order given).
    void SetSelectedRecords(std::vector<std::uint32_t> records);

    // The commands past their dialogs; each redraws what it changed.
    void SelectByCode(const std::string& code);
    // False when the criterion failed on a row (the rows before stay chosen).
    bool SelectByCriterion(const std::string& criterion, XCritereMode mode);
    // The selection by criterion, then one question and the deletion; a
    // coded object goes only with all of its observations, the others let
    // go of the deleted ones. False when nothing was deleted.
    bool DeleteByCriterion(const std::string& criterion, XCritereMode mode);
    bool SortSelection(bool numeric);
    // Asks "Premier numéro" (the text given instead when not empty) and confirms.
    bool RenumberSelection(const std::string& start = {});
    // The rows' codes one by one, each after its question; Cancel stops.
    void ReplaceCodes(const std::string& searched, const std::string& replacement);
    // Stake-out lists, after the list chosen in 4195 ("Aucune" or a name).
    bool AddToStakeOutList(const std::string& chosen);
    bool RemoveFromStakeOutList(const std::string& chosen);
    void ToggleListFilter(const std::string& chosen);
    void ChooseStakeOutList(const std::string& chosen);
    void NewStakeOutList();
    void RenameStakeOutList(const std::string& chosen);
    void DeleteStakeOutList(const std::string& chosen);
    // The row menu at a global position, and the command it ran (0 none).
    XPopupMenu BuildRowMenu() const;
    void ShowRowMenu(const QPoint& global);
    void OnRowDoubleClick();
    void RunCommand(std::uint32_t id);
    // The program's import command, the document marked as importing from
    // the field book while it runs.
    void RunImport(std::uint32_t command);

    // --- The geometric and computation commands (CCarnetViewGeometry.cpp) ---
    // The choices of the change of coordinate system: two systems of the
    // table (indexes), the altitudes kept or not, a datum-shift grid file.
    struct XSystemChoice {
        int depart = -1, arrivee = -1;
        bool altitude = true;
        std::string grid;
    };
    // The dialogs of these commands that live with the computations; the
    // program installs them (none: the command does nothing). The first
    // chooses a change of system in the table, the second the system and
    // grids of the geographic positions.
    using SystemChangeDialog =
        std::function<bool(const CTableParametresProjection& table, XSystemChoice& choice)>;
    using LatLonSystemDialog =
        std::function<bool(std::string& system, std::string& grid, std::string& geoid)>;
    static void SetSystemChangeDialog(SystemChangeDialog dialog);
    static void SetLatLonSystemDialog(LatLonSystemDialog dialog);
    // The installed one, for the other commands that convert to geographic
    // positions (empty when none is installed).
    static const LatLonSystemDialog& GetLatLonSystemDialog();
    // Dialog 324 filling a geodetic projection record (false on Cancel).
    using GeodesicProjectionDialog = std::function<bool(CKestDoc& doc, CCalculVavo& record)>;
    static void SetGeodesicProjectionDialog(GeodesicProjectionDialog dialog);
    // A computation of the whole field book outside the sheet (13, the mean
    // of repeated points, or 14, the geodetic projection after its dialog):
    // true when it ran to its end, said by 54566.
    bool RunFieldBookComputation(int type);
    // True when the id is one of these commands (then run).
    bool RunGeometryCommand(std::uint32_t id);
    // The commands past their dialogs; each redraws what it changed.
    bool RotateSelection(const std::string& centre, double angle);
    bool ScaleSelection(const std::string& centre, double ratio, bool withZ);
    bool ChangeSystemOfSelection(const CTableParametresProjection& table, const XSystemChoice& choice);
    bool ExportToExternalTable();
    bool UpdateFromExternalTable();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void OnGridRightClick(Qt::KeyboardModifiers modifiers, QPoint point) override;

private:
    std::string ChosenStakeOutList() const;
    CListeImplantation* FindStakeOutList(const std::string& name) const;
    void StakeOutListsChanged();
    void OnSelectionParListe();
    void OnSelectionParCode();
    void OnCritere(bool deletion);
    void OnTri();
    void OnRemplacerCodes();
    void OnAffecterStation();
    void OnAffecterCode();
    void OnHauteurPrisme();
    void OnConstantePrisme();
    void OnConstanteAntenne();
    void OnConnaissance(std::uint32_t id);
    void OnDecalerCodes(bool up);
    void OnSelectionQuestion(unsigned question, const std::function<bool(const std::vector<CVisee*>&)>& work);
    std::vector<const CVisee*> DisplayedVisees() const;
    std::vector<const CVisee*> SelectedVisees() const;
    void RedrawAll();
    void ShowDocumentArray();
    void StartDrag();
    // The observations in the private format, for the clipboard or a drag.
    QMimeData* MakeMimeData(const std::vector<const CVisee*>& rows) const;

    CKestDoc* m_pKestDoc;
    XDocFieldBook* m_pFieldBook = nullptr;
    XDocDrawing* m_pDrawing = nullptr;
    XDocCadastre* m_pCadastre = nullptr;
    XDocSelection* m_pSelection = nullptr;
    XDico m_dico;
    std::unique_ptr<XRowArray> m_pDocRows;
    std::vector<CVisee*> m_filtered;
    std::unique_ptr<XRowArray> m_pFilteredRows;
    std::vector<CVisee*>* m_pList = nullptr;
    std::unique_ptr<XRowArray> m_pListRows;
    bool m_bListFilter = false;
    bool m_bInsertAllowed = true;
    std::string m_strFilterCaption;
    std::string m_strClipboardFormat;
};
