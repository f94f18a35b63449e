// The station list: one row per station of the site, coloured by what is
// known of it as in the drawing. From it the user edits stations in place,
// adds, deletes, renames them in series, copies, cuts, pastes and drags
// them, sets their knowns, computes their orientations, files the stations
// the field book names, computes their latitude, longitude and height,
// exports them to an outside point table, searches them by name and prints
// the list.
//
// The rows are the document's station array; the view keeps no station of
// its own. A dialog embeds the same list through AttachToControl, also over
// a document that is only a station document (the picker), read only then.
#pragma once

#include "document/XDocumentView.h"
#include "grids/XRowArray.h"
#include "grids/ui/KestArrayView.h"
#include "settings/XDico.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CKestDoc;
class XDocFieldBook;
class XDocDrawing;
class CStationDocument;
class CStationVavo;
class QMimeData;

// The view's own dictionary instance, built before the grid that uses it.
struct XStationViewDico {
    XDico m_dico;
};

class CStationView : private XStationViewDico, public KestArrayView, public XDocumentView {
public:
    static constexpr int kViewKind = 548;
    static constexpr const char* kClassName = "CStationView";
    // Update hints besides the view kind.
    static constexpr int kHintRenamed = 10, kHintPageDown = 7;
    // The search text is kept for the whole program, at most this long.
    static constexpr std::size_t kSearchMax = 30;
    // The text of a copy stops growing past this many characters.
    static constexpr std::size_t kCopyTextMax = 32500;
    enum : int {
        kAjouterStation = 56429,
        kSupprimerStation = 56430,
        kConnaissances = 56431,
        kMiseAJourStations = 6062,
        kCalculV0 = 6695,
        kRenommer = 6703,
        kCalculLatLon = 6944,
        kExporterBase = 6702,
        kRecherche = 6100,
        kRechercheBox = 32939,
        kRechercheSuivant = 6101,
        kImprimer = 6979,
        kPrintStations = 6086,
        kCopy = 57634,
        kCut = 57635,
        kPaste = 57637,
    };

    // Over the document's stations; without a document, an empty grid.
    explicit CStationView(CKestDoc* doc, QWidget* parent = nullptr);
    ~CStationView() override;

    // The columns the stored layout does not hold yet; the number added.
    int BuildColumns();
    // For the picker: the stations of any station document (read only
    // unless it is the survey document itself).
    void AttachToDocument(QWidget* control, const CStationDocument* document);

    // XDocumentView
    void OnUpdate(const void* sender, int hint, const void* object) override;

    // The grid.
    void OnInitialUpdate() override;
    void BeginDrawRow(QPainter& dc, int pane, int row) override;
    std::string GetRowTitle(int pane, int row) override;
    bool EndCellEdit() override;
    std::string GetSelectionText() override;
    bool InsertRowAt(int index) override;
    bool RemoveRow(int index) override;
    void SetDocumentModified(bool modified) override;
    void CopyToClipboard() override { CopyToClipboard(false); }
    void CopyToClipboard(bool cut);
    // Files the stations of the clipboard; false when it holds none or its
    // data cannot be read whole (then nothing is filed and the error shown).
    bool Paste();
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    // The background and the marker of a record's row.
    std::uint32_t GetRowColor(int record) const;
    std::string GetRowMarker(int record) const;

    // Commands.
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    std::vector<std::string> CommandScopes() const override;
    std::string PasteFormat() const override { return m_strClipboardFormat; }
    // "Suivant" needs a text to look for.
    bool IsCommandEnabled(std::uint32_t id) const override;
    static constexpr const char* kCommandScope = "CStationView";
    void OnConnaissances();
    void OnCalculV0();
    void OnMiseAJourStations();
    // The series rename from the name given (the dialog's, asked when none).
    void OnRenommer(const std::string* name = nullptr);
    void OnCalculLatLon();
    void OnExporterBase();
    // The search from the first row with the text given (the ribbon's box
    // when none), and from the row after the current one.
    void OnRecherche(const std::string* text = nullptr);
    void OnRechercheSuivant();
    void OnImprimer();
    void OnLButtonDblClk() { OnConnaissances(); }

    static std::string& SearchText();
    // The text of a ribbon control (the search box); the program installs it.
    static void SetRibbonReader(std::function<std::string(std::uint32_t id)> reader);

    // Rows.
    CStationVavo* GetRowStation(int record) const;
    int GetCurrentRecord() const;
    // The selected records in selection order (the current one without marks).
    std::vector<int> GetSelectedRecords() const;
    std::vector<CStationVavo*> GetSelectedStations() const;
    // Makes the record the current row, alone selected.
    void SetCurrentRecord(int record);
    bool GetPropertiesRow(XEntity*& row) const override;

    // The stations of the rows as the list's clipboard data.
    QMimeData* MakeMimeData(const std::vector<CStationVavo*>& stations) const;
    bool FileMimeData(const QMimeData& data);
    // How many times the whole grid was redrawn (an update that asked it).
    int RedrawCount() const { return m_nRedraws; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void RedrawAll();
    bool Search(std::size_t start);

    CKestDoc* m_pKestDoc;
    XDocFieldBook* m_pFieldBook = nullptr;
    XDocDrawing* m_pDrawing = nullptr;
    const CStationDocument* m_pStations; // what the rows show: the document, or the picker's
    std::unique_ptr<XRowArray> m_pStationRows;
    std::string m_strClipboardFormat;
    int m_nDragRow = -1;
    int m_nRedraws = 0;
};
