// The site's drawing as the survey document works it, beyond the drawing
// tables of XCadDoc: the drawing views that show it, the object snap of the
// drawing commands, the working selection set, the background maps, and the
// drawing files read into the site and written out of it.
//
// A window that works on the drawing alone takes this part of the document.
#pragma once

#include "document/CFondDePlan.h"
#include "document/XCadDoc.h"
#include "platform/drawing/DxfFiler.h"
#include "platform/drawing/SelectionSet.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CDgnViewer;
class CDwgViewer;
class XSolid;
struct XCommandContext;

class XDocDrawing : public XCadDoc {
public:
    ~XDocDrawing() override;

    // What this part asks of the whole document.
    virtual int ShowMessage(const std::string& text, unsigned int type) = 0;
    virtual void MarkDataModified() = 0;
    virtual int PrintReportText(int destination, const std::string& text) = 0;

    // A page of a PDF file placed as a raster plan at its scale: the page
    // drawn at dpi is written as a PNG picture beside the site (beside the
    // PDF for a site not saved yet), its lower left corner at the origin,
    // one paper metre being scale metres of ground. A file that cannot be
    // read, a page it lacks, a picture too large: a message, and the drawing
    // stays as it was.
    virtual bool ImportPdfPage(const std::string& pdf, int page, double dpi, double scale) = 0;

    // "Gestion des chevauchement de textes": the texts of the layers named
    // that overlap others by more than percent of the smaller are moved
    // apart by the smallest shift that clears them (at most their own
    // size); those no such shift clears go to the exclusion layer when one
    // is named, else stay. One undo record for the whole.
    struct TextOverlapCount {
        int moved = 0, setAside = 0, left = 0;
    };
    virtual TextOverlapCount SeparateOverlappingTexts(const std::vector<std::string>& layers,
                                                      const std::string& exclusion, double percent) = 0;

    // Drawing look-ups: the block mirrored by a DWG block record, the first
    // entity of the list that owns a DWG object, and the first node of a
    // coded object within the tolerance of (x, y) whose height is also
    // within it of z (an object whose first close node is too high or too
    // low gives none and the search goes on to the next object).
    virtual XBlock* FindBlockById(const platform::drawing::ObjectId& id) const = 0;
    virtual XEntity* FindEntityOwning(const platform::drawing::ObjectId& id) const = 0;

    // The generated drawing deleted (XCadDoc::DeleteGeneratedEntities); the
    // members of the sketch networks are never deleted through it: they are
    // the networks' data. Those of the current network go on the current
    // layer, the others back where they were. The selection is emptied and
    // the views told (hint 5).
    virtual void ClearGeneratedDrawing(bool coded, bool others, bool force, bool constraints) = 0;

    // The entity out of the document (its mirrors erased) and out of the
    // selection; the caller gets it.
    virtual std::unique_ptr<XEntity> DetachEntity(XEntity* entity) = 0;

    // "(x,y)" of a place beside the drawing: right of the field book and
    // the drawing by a tenth of the reference scale, at their top.
    virtual std::string FormatPositionBesideDrawing() const = 0;

    // Appends the names of the drawing's dimension styles, in table order
    // (the DGN drawing keeps none).
    virtual void ListDimensionStyles(std::vector<std::string>& names) const = 0;

    // A closing DWG view is forgotten.
    void ForgetDwgViewer() { m_pDwgViewer = nullptr; }

    // A drawing view with that graphics module (kept as the recent one), or
    // with the recent module; false when no frame could be made.
    virtual bool OpenDwgViewer(const std::string& gsModule) = 0;
    virtual bool OpenDwgViewerRecent() = 0;

    // The first of the document's views that shows the drawing (DWG or
    // DGN), null when none does.
    virtual XDocumentView* FindFirstDrawingView() const = 0;

    // Closes the frames of the document's other views, each after the
    // document's own checks; false, with the rest left open, when a frame
    // could not be closed.
    virtual bool CloseOtherFrames(const XDocumentView* keep) = 0;

    // Commands 34159 and 34160 on the drawing of the current mode, and the
    // enabling of undo, redo, copy (4239) and paste (4240). The DGN drawing
    // keeps no undo records: there is nothing to undo or redo in it.
    virtual void OnUndo() = 0;
    virtual void OnRedo() = 0;
    virtual bool OnUpdateUndo() const = 0;
    virtual bool OnUpdateRedo() const = 0;
    virtual bool OnUpdateCopy() = 0;
    virtual bool OnUpdatePaste() const = 0;

    // The drawing in DGN mode. ImportDgnDrawing reads a DGN file into the
    // document's DGN database (merging it into the one there, InsertDgnFile)
    // and brings the line types, layers and entities in line with it; a file
    // that cannot be read shows 26064 with the cause, leaves the drawing as
    // it was and answers false.
    virtual bool ImportDgnDrawing(const std::string& path) = 0;

    // Reads the file and merges its model; DrawingError when it cannot be read.
    virtual void InsertDgnFile(const std::string& path) = 0;

    // Copies the elements of the source's default model into the target's;
    // the count copied.
    static int MergeDgnModel(const platform::drawing::DgnDatabase& source,
                             platform::drawing::DgnDatabase& target);

    // Gives each level of the destination the name of the source's level of
    // the same number. A failure shows "Erreur de copie des noms des
    // niveaux" and answers false. The drawing keeps no level filters, so
    // there are none to copy.
    static bool CopyDgnLevelNames(const platform::drawing::DgnDatabase& source,
                                  platform::drawing::DgnDatabase& destination);

    // The 3D faces an import set aside become one surface polyline per
    // layer, in the order of each layer's first face, mirrored at once; the
    // collected faces are gone afterwards.
    virtual void JoinImportedFaces() = 0;

    // 3D faces of a DWG-style import, waiting for JoinImportedFaces; they
    // keep their layer link but stand on no layer and mirror nothing.
    std::vector<std::unique_ptr<XSolid>> m_collectedFaces;

    // Set while a drawing that is written back to its file is read: the
    // site's own (map 0) or an attached map. Its 3D faces stay faces, or
    // the next save would write them back as a mesh.
    bool m_bReadingKeptDrawing = false;

    // Every arc of the entity list becomes its polyline; the arcs and their
    // mirrors go. Returns how many were turned.
    virtual int ConvertArcsToPolylines() = 0;

    // Reads a drawing into the document's database of the drawing mode (a
    // DXF file in DWG mode, a DGN file in DGN mode), or makes it the
    // database when the document has none, then runs the update. The kinds
    // the reader left out are named to the user. A file that cannot be
    // read leaves the drawing as it was, is reported (26064 when there was
    // no drawing yet, else 26019 then 53295, with the cause) and answers
    // false. Entities read take the map number m_fondsDePlan.m_nCurrentId;
    // a map numbered 1 or more ends loaded and not modified.
    // An empty path asks for the file (the chosen one becomes a background
    // map of the site, loaded at opening when linked); false when none is
    // chosen.
    virtual bool ImportDwgDxf(const std::string& path) = 0;

    // A DGN V7 file brought into the DWG-style database of the document;
    // false in DGN mode, or when the file cannot be read or converted. An
    // empty path asks for it, as ImportDwgDxf does.
    virtual bool ImportDgn(const std::string& path) = 0;

    // An IFC model brought into the DWG-style database of the document: its
    // products as 3D faces and polylines on a layer per IFC class, their
    // shapes worked out by the converter program KestIfc of the program
    // folder. A file that cannot be read is told with its reason and leaves
    // the drawing as it was. False in DGN mode, without the converter, when
    // no file is chosen (an empty path asks, as ImportDwgDxf does) or the
    // file cannot be read.
    virtual bool ImportIfc(const std::string& path) = 0;
    static std::string IfcConverterPath();

    // DGN mode: a cell library (".cel", a DGN V7 file of cells) replaces the
    // one attached; its cells become blocks at the next update. "Impossible
    // d'ouvrir le fichier %s" and false when it cannot be read.
    virtual bool ImportCellLibrary(const std::string& path) = 0;

    // The file chosen for an import, with the map number it takes.
    virtual std::string AskDrawingToImport(const std::string& filter) = 0;
    bool m_bGatheringMissingBlocks = false;
    std::vector<std::string> m_missingBlocks;

    // Where the first save keeps a companion that could not be read:
    // "<site>-fdp-illisible.dxf" (".dgn").
    static std::string IllegibleName(const std::string& companion);

    // The mark of the elements a design file holds of the observations and
    // stations: the site draws them again once open, so that reading them
    // back would draw them twice.
    static constexpr const char* kSurveyDrawingMark = "KESTRANE_GRAPHICS";

    // The document has a drawing of the mode's kind, written with the site.
    virtual bool HasSiteDrawing() const = 0;

    // Every modified map saved; with ask, maps after the first are saved
    // only when the user says yes. Map 0 goes with the site: withSite saves
    // the site when the drawing changed, else map 0 is left to the site's
    // own question.
    virtual bool SaveModifiedMaps(bool ask, bool withSite = true) = 0;

    // The drawing written whole to a file of the user's choice. The formats
    // the writer has, in the dialog's order: text then binary DXF of R32
    // down to R12 in DWG mode (a ".dwg" name is written as ".dxf"), DGN V7
    // in DGN mode.
    static std::vector<std::string> DrawingSaveFormats(bool dwgMode);

    // The format proposed for a name: the form the drawing was read in (its
    // version, text for a ".dxf" name, binary whatever the name), else the
    // first.
    virtual int PreselectedDrawingFormat(const std::string& name) const = 0;

    // A chosen name without an extension gets the format's; in DGN mode the
    // "." is sought in the file name only (a folder may hold one).
    static std::string CompleteDrawingName(const std::string& name, bool dwgMode);

    // Asks the name and the format (the frame installs it): the proposed
    // name and the preselected format in, the name and the chosen format
    // out; none when the user cancelled.
    std::function<std::optional<std::pair<std::string, int>>(const std::string&, int)> m_promptDrawingFile;

    // Name and format asked when path is empty (the site's name with
    // ".dxf", or ".dgn"); true when written, path then naming the file.
    virtual bool SaveDrawingAs(std::string& path, bool replace) = 0;

    // Writes the whole drawing but what the site rebuilds (the drawings of
    // observations and stations), in m_nDwgSaveVersion (a version code: 16
    // R12 ... 33 R32, each written in the newest form not later than it) and
    // m_nDwgSaveType (2 binary DXF, else text); a failure shows
    // "Erreur d'enregistrement du Document..." with the cause, and leaves
    // any old file as it was.
    virtual bool WriteDrawingFile(const std::string& path) = 0;

    // The form of the file the drawing was read from.
    platform::drawing::DxfVersion m_drawingVersionRead = platform::drawing::DxfVersion::R2000;
    bool m_bDrawingReadBinary = false;

    // The companion of map 0 could not be read: it is never written over.
    bool m_bDrawingUnreadable = false;

    // The layers or text styles of the document into a dialog's list; FALSE
    // after the message when the document has none and "QUORVANE" is set.
    virtual bool FillLayerList(XNameList& list) const = 0;
    virtual bool FillStyleList(XNameList& list) const = 0;

    // The drawing's hatch pattern names in its order, then one empty entry
    // (no pattern).
    virtual bool FillHatchPatternList(XNameList& list) const = 0;

    CDwgViewer* GetDwgViewer() const { return m_pDwgViewer; }

    // Object snap of the drawing commands: the one-shot mode (used by one
    // point, then reset to 0) wins over the persistent one when set.
    static constexpr std::uint16_t kSnapOff = 1;       // an unsnapped point passes
    static constexpr std::uint16_t kSnapNone = 0x1000; // no object snap
    std::uint16_t EffectiveSnapMode() const { return SnapOverride ? SnapOverride : m_nSnapMode; }

    // The editor's snap kinds from the effective mode; snapping is off for
    // the mode 1 alone.
    virtual void ApplySnapModesDwg(platform::drawing::Editor& editor) const = 0;
    std::uint16_t SnapOverride = 0;
    std::uint16_t m_nSnapMode = 0;
    bool m_bSnapRequired = false;

    // A command text run on the drawing command stack (through the
    // application); false when no command ran.
    virtual bool ExecuteCommand(const std::string& text, bool echo) = 0;

    // The application's recent command up to its first blank or line feed.
    virtual std::string GetRecentCommandName() const = 0;

    // The working selection set of the drawing commands: the pick-first set
    // of every command the document runs. While a DWG view is open its
    // editor shows the set, and what the user picks there is the set.
    virtual platform::drawing::SelectionSet& GetSelectionSet() = 0;

    // The set replaces the working set, in the editors too.
    virtual void SetSelectionSet(const platform::drawing::SelectionSet& set) = 0;

    // Nothing while m_bKeepSelection is set.
    virtual void ClearDrawingSelection() = 0;
    virtual void SelectAllEntities() = 0;

    // ERASE (FORCEERASE with force) on the working set, when PICKFIRST is
    // on and the set holds something.
    virtual void EraseSelection(bool force) = 0;
    virtual void OnCopyDwg() = 0;
    virtual void OnPasteDwg() = 0;

    // "Calques..." with no drawing view to answer it: the layer dialog over
    // the DWG database, modal, and every view updated after its OK. Nothing
    // in DGN mode, where the DGN view answers it.
    virtual void OnFormatLayers() = 0;

    // "Couleur de fond...": the colour chosen is stored in the profile; the
    // views take black or white instead while the display asks for a black
    // background or black and white, and get hint 41.
    virtual void OnBackgroundColour() = 0;

    // "Types de lignes...": the line type chosen becomes the DWG database's
    // current one ($CELTYPE of the next save).
    virtual void OnFormatLinetypes() = 0;

    // "Epaisseur des lignes...": the database's display flag and current
    // weight, the default weight and the display scale; the flag and the
    // default are remembered for the next drawing save.
    virtual void OnFormatLineweights() = 0;

    // "Styles de lignes de repères multiples...": the multiline styles of
    // the DWG database.
    virtual void OnFormatMultilineStyles() = 0;
    CDgnViewer* GetDgnViewer() const { return m_pDgnViewer; }

    platform::drawing::DgElementId m_idDgnModel;
    platform::drawing::DgElementId m_idDgnView;
    CDwgViewer* m_pDwgViewer = nullptr;
    CDgnViewer* m_pDgnViewer = nullptr;
    bool m_bCmdFlag = false;
    bool m_bConsoleResponded = false;
    std::int32_t m_nCmdState = 0;
    bool m_bUndoing = false;
    bool m_bKeepSelection = false;
    platform::drawing::SelectionSet m_workingSet;
    std::int32_t m_nDwgSaveVersion = 33;
    std::int32_t m_nDwgSaveType = 0;
    CFondDePlanDictionary m_fondsDePlan;
};
