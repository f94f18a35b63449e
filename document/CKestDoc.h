// The survey document: the one object that holds a site while the program
// runs.
//
// It owns the field book, the stations, the computation records, the loaded
// codification's codes and attribute styles, the constraint networks, the
// usage records, the tolerance set and the four instrument links with their
// events; through XCadDoc it owns the drawing tables. The application builds
// it once and reuses it from site to site: DeleteContents empties it in a
// fixed order before a new or opened site.
//
// Used on the user-interface thread. The link worker threads touch only their
// own link (under its lock); the GNSS reception state that the field-data
// decoders write lives under m_gnssLock.
#pragma once

#include "building/CReseau.h"
#include "building/shares/CTantieme.h"
#include "building/sketch/CReseauDocument.h"
#include "checker/rulebook/CCahierDesCharges.h"
#include "codification/CCode.h"
#include "codification/CShapeDirectory.h"
#include "codification/CShapeToObjectRule.h"
#include "codification/CStyleAttribut.h"
#include "codification/CSurveyedLine.h"
#include "codification/CVariableGlobale.h"
#include "codification/XCodeDocument.h"
#include "compute/CCalculVavo.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "document/CAttributDefaultItem.h"
#include "document/CBubble.h"
#include "document/CCalibrationGNSS.h"
#include "document/CFondDePlan.h"
#include "document/CHeader.h"
#include "document/CSatellite.h"
#include "document/CStatistiqueUser.h"
#include "document/XCadDoc.h"
#include "document/XNameList.h"
#include "document/XTolerance.h"
#include "entities/XSolid.h"
#include "fieldbook/CListeImplantation.h"
#include "fieldbook/CPolygonalSegment.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CProjectionPlane.h"
#include "gis/cadastre/XCadastreDocument.h"
#include "gis/sheets/XCaseDocument.h"
#include "instruments/CDistoNotify.h"
#include "instruments/CLinkThread.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/NtripStream.h"
#include "instruments/XLinkView.h"
#include "media/multimedia/CMultimediaDocument.h"
#include "platform/drawing/DxfFiler.h"
#include "platform/drawing/SelectionSet.h"
#include "platform/system/Event.h"
#include "platform/system/FileLock.h"
#include "platform/system/FileReplace.h"
#include "settings/CShapeRecord.h"
#include "settings/XDico.h"
#include "settings/XLogicalFont.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CDwgViewer;
class CDgnViewer;
struct XCommandContext;
class CReceptionCarnetDialog;
class CTableParametresProjection;
class XCode;
class XCodeEntryView;
class XInsert;
class XPointNameIndex;
class XStationNameIndex;
class XViseePositionIndex;
namespace platform::drawing {
class Editor;
class LinetypeTableRecord;
} // namespace platform::drawing
struct XReceiverState;

class CKestDoc : public XCadDoc,
                 public CStationDocument,
                 public XCodeDocument,
                 public XReceptionTarget,
                 public CReseauDocument,
                 public CMultimediaDocument,
                 public CShapeAttributeLists,
                 public XCaseDocument,
                 public XCadastreDocument {
public:
    static constexpr int kConstraintStyles = 8;

    CKestDoc();
    ~CKestDoc() override;

    // --- cadastre: the contours and cadastral modification documents ------
    void AddContour(std::unique_ptr<CContour> contour) override;
    void AddDMPC(std::unique_ptr<XDMPC> document) override;
    void RemoveContour(const CContour* contour) override;
    void RemoveDMPC(const XDMPC* document) override;
    const std::vector<CContour*>& GetContours() const override { return m_arrContours; }
    const std::vector<XDMPC*>& GetDMPCs() const override { return m_arrDmpc; }
    void MarkCadastreModified() override;
    std::string NextFreePointName() const override;
    CVisee* FindVisee(std::string_view point) const override;
    void MakeKnownAndRedraw(CVisee& visee) override;
    CVisee* FileVisee(std::unique_ptr<CVisee> visee) override;
    int ParsePointsOf(std::string_view text, XPolyline& polyline,
                      std::vector<CVisee*>& visees) const override;
    using XCadastreDocument::FindContour;

    // Stamps the current usage record (for true and false alike), then sets
    // the modified flag.
    void SetModifiedFlag(bool modified = true) override;
    // Brings the document's first open view of that run-time class to the
    // front; false when none is open.
    bool ActivateViewOfClass(const std::string& viewClass);
    // SetModifiedFlag(true) and the needs-saving flag.
    void MarkDataModified() override;
    // Document scale over the codification's reference scale; 1.0 when either is 0.
    double GetScaleFactor() const override;

    // Empties the document before a new or opened site.
    virtual void DeleteContents();
    // Hints 5 (drawing entities deleted or regenerated) and 6 (rule book
    // changed) empty the rule book's results, open results view or not.
    void OnDocumentHint(int hint) override;
    // A new site: the network "Brindel", the line type "CONTINU", layer "0".
    virtual bool OnNewDocument();

    // The site archive, written in the current version, read from any.
    void Serialize(platform::Archive& ar);
    // Reads a site file into the emptied document, from its real path and
    // under its lock: when another program holds the site, the user is
    // asked whether to open it read-only (No: false, nothing read). A save
    // killed part way is completed or undone first. On any failure the
    // reason is shown, the document is emptied again (nothing half read
    // stays) and false is returned.
    bool ReadSiteFile(const std::string& path);
    // Writes the site to a temporary file beside the target and renames it
    // over; with the header's backup flag the previous file becomes the
    // ".sav" copy. A failure leaves the previous file as it was, shows
    // "Erreur lors de l'écriture du fichier" and keeps the document marked
    // modified. A drawing that cannot be made or written does not stop the
    // site: the site is saved alone, the previous drawing stays, the reason
    // is shown and the site stays to be saved. A site opened read-only is
    // never saved over; under a new name, the site takes that name's lock
    // first (refused when another program holds it), and the files attached
    // to its multimedia objects are copied to their folders under that name.
    virtual bool OnSaveDocument(const std::string& path);
    // Asked before the contents are given up (new site, open, exit): offers
    // to save the codification and the site when they changed. False when
    // the user cancelled or a save failed.
    virtual bool SaveModified();
    // Where a site without a usable path is saved: asks the user for a name
    // (the frame installs it); none answers "no name".
    std::function<std::optional<std::string>()> m_askSavePath;
    // Saves the loaded codification; SaveCodification(false) unless replaced.
    std::function<bool()> m_saveCodification;

    // Test seam: called with the bytes written so far while the temporary
    // file is written; lets a test stop the writer at a chosen byte.
    std::function<void(std::size_t)> m_saveProgress;
    // Test seam: told of each step of the replacement of the site and its
    // drawing (platform::ReplaceFileSet).
    std::function<void(platform::ReplaceStep, std::size_t)> m_saveSteps;
    // The backup name of a site path: its extension replaced by ".sav".
    static std::string BackupName(const std::string& path);
    // The path a site's files are made from (its drawing, its ".sav", its
    // temporaries, its lock): the real file, symbolic links resolved, taken
    // once at opening and at a save under a new name. A path that does not
    // resolve stays as it is given.
    static std::string RealSitePath(const std::string& path);
    // The files beside a site that its saves write or leave (its ".sav", its
    // drawing in either mode, their ".bak" and illegible copies), whose
    // leftovers an opening removes.
    static std::vector<std::filesystem::path> SiteFilesBeside(const std::string& path);
    // A site opened while another program held it: it is shown, never
    // saved over.
    bool IsReadOnlySite() const { return !m_strReadOnlySite.empty(); }
    // Whether this program holds the site's lock.
    bool HoldsSiteLock() const { return m_siteLock.IsHeld(); }

    // What entities and observations ask of the document.
    std::uint32_t GetDrawingFlags() const override { return static_cast<std::uint32_t>(m_nGenererFlags); }
    double GetReferenceScaleDenominator() const override { return m_nEchelleReference; }
    std::uint16_t GetHeaderVersion() const override { return m_header.m_nVersion; }
    // Marks the map modified and the site with it: the site's own drawing
    // is written only with the site.
    void SetBackgroundMapModified(int map) override;
    int GetCurrentBackgroundMap() const override { return m_fondsDePlan.m_nCurrentId; }
    // The main link is open to the companion map program and its driver
    // asks for the exchange (CMDJSONsync).
    bool IsJsonExchangeOn() const override;
    // The observation's exchange text goes to the companion, ended by EOT.
    void SendJson(const CVisee& visee) override;
    // Through the application to the main frame's interface thread.
    void PostUpdateCodes(std::uint64_t viseeIdentity) override;
    void NotifyViews(int hint) override { UpdateAllViews(nullptr, hint); }
    // The display rotation of the drawing (radians): the drawing views'
    // rotation, which the texts kept upright are written for. Setting
    // another one writes their mirrors again.
    double GetDisplayRotation() const override { return m_dDisplayRotation; }
    void SetDisplayRotation(double radians);

    // Also gives map 0 the companion drawing name of the path.
    void SetPathName(std::string path) override;
    // The path of a site just read: its drawing is the one beside it (never
    // copied, never overwritten), and temporaries left by a killed save of
    // it are removed.
    void SetOpenedPath(std::string path);

    // The text interchange form: mode 0 reads the file into the document
    // (1 on success, 0 after the message of the first error; what was read
    // before stays), any other mode writes the document to it (1, or 0 when
    // a record too long for the form was left out with a message, or the
    // file could not be written).
    virtual int ReadWriteText(const std::string& path, int mode);
    // Opens a site file into the emptied document: the text form when it
    // begins with "###", else the archive. A failed read empties the
    // document again.
    bool OpenSiteFile(const std::string& path);

    // The file title of the loaded codification, empty when none.
    std::string GetCodificationName() const;

    // Collection operations. Each marks the document modified where it
    // changes data; an index outside a collection raises XInvalidArgument.
    void AddAttributDefault(const std::string& name, const std::vector<std::string>& values);
    void AddGisAttributDefault(const std::string& name, const std::vector<std::string>& values) override;
    // At the index when 0 <= index <= count - 1, else appended.
    int InsertCalcul(std::unique_ptr<CCalculVavo> calcul, std::ptrdiff_t index);
    // A code whose name exists already is inserted only when the duplicate
    // question ends with Yes (6) or OK (1); otherwise its answer is returned
    // and the code dropped. Inserted after the index when 0 <= index < count
    // - 1, else appended.
    int ResolveDuplicateCode(std::unique_ptr<CCode> code, std::ptrdiff_t index);

    // The drawing's entities under a click, then the observations and the
    // stations that answer the hit test, in document order.
    XEntity* FindEntitiesAt(const double point[3], double hit[3], double tolerance,
                            std::vector<XEntity*>* list, const XEntityView* view,
                            bool includeHidden) override;

    // What stations and observations ask of their document.
    std::size_t GetStationCount() const override {
        return static_cast<std::size_t>(m_arrStations.GetCount());
    }
    CStationVavo* GetStationAt(std::size_t i) const override {
        return m_arrStations.GetAt(static_cast<std::ptrdiff_t>(i));
    }
    std::size_t GetViseeCount() const override { return static_cast<std::size_t>(m_arrVisees.GetCount()); }
    CVisee* GetViseeAt(std::size_t i) const override {
        return m_arrVisees.GetAt(static_cast<std::ptrdiff_t>(i));
    }
    // Through the station index: filing an observation looks its station up
    // by name, and a walk through a thousand stations each time would cost
    // more than the filing itself.
    CStationVavo* FindStationByName(std::string_view name) const override;
    // What the computations ask of the document.
    void AppendStation(std::unique_ptr<CStationVavo>& station) override;
    std::unique_ptr<CStationVavo> DetachStation(CStationVavo* station) override;
    std::size_t GetCalculCount() const override { return static_cast<std::size_t>(m_arrCalculs.GetCount()); }
    CCalculVavo* GetCalculAt(std::size_t i) const override {
        return m_arrCalculs.GetAt(static_cast<std::ptrdiff_t>(i));
    }
    void SetCalculStatus(const std::string& text) override;
    void BeginCalculProgress() override;
    void StepCalculProgress(int percent, const std::string& text) override;
    void EndCalculProgress() override;
    void RebuildTraverseLegs() override { RebuildPolygonalSegments(); }
    // The coded drawing made again from the observations as they now stand,
    // in a first pass and a final one, with progress; false when no
    // codification could be loaded or a coded sighting is not computed.
    bool RebuildCodedObjects() override;
    // The main link runs and the drawing view measures from that station.
    bool IsInstrumentStation(const CStationVavo& station) const override;
    // A block's attribute entries, the defaults of its later insertions.
    void SetBlockAttributeList(std::string_view block, const std::vector<std::string>& entries) override {
        AddAttributDefault(std::string(block), entries);
    }
    // Every sketch network follows its survey points after a computation.
    void RecalculateReseaux() override;
    // Every multimedia object follows its sight.
    void RefreshAllObservations() override;

    // What the floor-plan sketch asks of the document.
    CReseau* GetCurReseau() const override { return m_pCurReseau; }
    void SetCurReseau(CReseau* network) override { m_pCurReseau = network; }
    double GetSeuilCalcul() const override { return m_contrainte.dSeuilCalcul; }
    void MarkSketchModified() override { SetModifiedFlag(true); }
    void UpdateSketchViews(int hint) override { UpdateAllViews(nullptr, hint); }
    void SetSketchStatus(const std::string& text) override { SetCalculStatus(text); }
    void BeginSketchProgress(const std::string& sizing) override;
    void StepSketchProgress(int percent, const std::string& text) override {
        StepCalculProgress(percent, text);
    }
    void EndSketchProgress() override { EndCalculProgress(); }
    bool AskStopSketch() override;

    // The label settings of m_contrainte, angles in the application's unit;
    // the colours of the kinds and of the error labels from m_crContrainte,
    // the fonts of the label groups from m_lfContrainte.
    ContrainteLabels GetContrainteLabels() const override;
    std::uint32_t GetContrainteColor(std::uint32_t kind) const override;
    std::uint32_t GetContrainteErrorColor() const override;
    bool GetContrainteFont(int group, XFontRecord& font) const override;
    // The position of a network in the document's array; -1 when it is not there.
    std::ptrdiff_t FindReseauIndex(const CReseau* network) const { return m_arrReseaux.IndexOf(network); }
    // Splits every network into its connected parts (appended to parts) and
    // gives, once each, the parts that hold a selected sketch entity.
    void GatherSelectedNetworks(std::vector<std::unique_ptr<CReseau>>& parts,
                                std::vector<CReseau*>& result) const;
    // Moves the connected part that holds the entity into the target network
    // (asked of m_chooseReseau, from the entity's own network, without one);
    // the entity becomes the only one selected. False when nothing moved.
    bool MoveSelectionToReseau(XEntity* entity, CReseau* target);
    std::function<CReseau*(CReseau* initial)> m_chooseReseau;

    // What the multimedia objects ask of the document: the path their media
    // root comes from, and their photos made rasters.
    std::string GetMultimediaPathName() const override { return m_strPathName; }
    bool InsertRasterImage(const std::string& file, const double box[4], XEntityLayer* layer,
                           double& top) override;
    // A page of a PDF file placed as a raster plan at its scale: the page
    // drawn at dpi is written as a PNG picture beside the site (beside the
    // PDF for a site not saved yet), its lower left corner at the origin,
    // one paper metre being scale metres of ground. A file that cannot be
    // read, a page it lacks, a picture too large: a message, and the drawing
    // stays as it was.
    bool ImportPdfPage(const std::string& pdf, int page, double dpi, double scale);
    // "Gestion des chevauchement de textes": the texts of the layers named
    // that overlap others by more than percent of the smaller are moved
    // apart by the smallest shift that clears them (at most their own
    // size); those no such shift clears go to the exclusion layer when one
    // is named, else stay. One undo record for the whole.
    struct TextOverlapCount {
        int moved = 0, setAside = 0, left = 0;
    };
    TextOverlapCount SeparateOverlappingTexts(const std::vector<std::string>& layers,
                                              const std::string& exclusion, double percent);

    // What the computations of a sighting read of the document.
    double GetDistanceScaleFactor() const override;
    bool GetCurvatureCorrection(double& k) const override;
    Tolerances GetTolerances() const override;
    CAssociationEllipseProjection* GetCoordinateSystem() const override { return m_pCoordinateSystem.get(); }
    const CProjectionPlane* GetFoldingPlane(int& index) const override;
    const CProjectionPlane* GetProjectionPlane(int index) const override;
    // The exchange text of an observation: its resolved colour, and a point
    // of a projection plane back in world coordinates.
    Rgb GetJsonColor(const CVisee& visee) const override;
    int GetProjectionPlaneCount() const override { return static_cast<int>(m_arrPlanes.size()); }
    bool PlaneToWorld(int plane, double x, double y, double d, double& wx, double& wy,
                      double& wz) const override;
    const XGeneralOptions& GetViseeOptions() const override;
    void MarkCoordinatesComputed() override;
    int ShowViseeMessage(const std::string& text, unsigned int style) const override;

    // What the mirrors draw: the labels the drawing view asks for, through
    // the seams the view installs (without a view nothing is drawn).
    bool GetViseeLabels(ViseeLabels& labels) const override {
        return m_viseeLabelsOfView && m_viseeLabelsOfView(labels);
    }
    bool GetStationLabels(bool& names, bool& altitudes) const override {
        return m_stationLabelsOfView && m_stationLabelsOfView(names, altitudes);
    }
    int GetHeightDecimals() const override { return m_nLabelPrecision; }
    std::function<bool(ViseeLabels&)> m_viseeLabelsOfView;
    std::function<bool(bool&, bool&)> m_stationLabelsOfView;

    // Report output. The text goes to the pad view when one is open (the
    // seam below), else to the end of the report file; each "\n" of the
    // format is written CR LF and a "%s" gives at most 1,024 characters.
    // Destinations: -1 write only, -2 and -3 also as status text while the
    // main link runs (-3 with a beep), 1 also in an OK/Cancel box and 2 in
    // an information box (returning the button). Otherwise the result is 1
    // after the pad view, the number of characters written to the file, or
    // 0 when the file cannot be opened (after "Impossible d'ouvrir le
    // fichier %s").
    int VPrintReport(int destination, const char* format, va_list args) override;
    // The same cut at 3,900 characters.
    int PrintReport2(int destination, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // A finished text, its line feeds written CR LF, nothing in it read as a format.
    int PrintReportText(int destination, const std::string& text);
    // One line of the bytes in hexadecimal, CR and LF by name.
    int PrintHexDump(const std::uint8_t* bytes, std::size_t count);
    // The pairs of design points and their staked-out points ("...I").
    void ReportStakeOutLog();
    // The text pad view takes the report when it is open: true when it did.
    std::function<bool(const std::string&)> m_appendToPad;

    // What the drawing-generation settings dialog (363) edits: the scale
    // denominator, the number and altitude offsets in paper millimetres, the
    // text angle in the program's angle unit, the altitude decimals, the
    // generation bits, and whether they become those of later sites.
    struct LabelSettings {
        std::int32_t scale = 0;
        double pointX = 0, pointY = 0, altiX = 0, altiY = 0;
        double angle = 0;
        std::int32_t decimals = 2;
        std::int32_t flags = 0;
        bool keep = false;
    };
    // The label offsets of generated points turned from paper millimetres
    // into ground metres along the text angle; with ask, after the dialog.
    // 0 without a codification or when the dialog was cancelled.
    int SetupCodificationLabels(bool ask);
    // Loads a codification when none is; false when none could be.
    std::function<bool()> m_loadCodification;
    // Dialog 363 on the values; false on Cancel.
    std::function<bool(LabelSettings&, CKestDoc&)> m_labelSettingsDialog;
    // The global variables of the codification: their definition (dialog
    // 9267), after which the formulas see them again, and the entry of their
    // values (9268), after which the drawing regenerates when the settings
    // ask for it.
    void EditGlobalVariables();
    void EnterGlobalVariables();
    // The two dialogs; true on OK.
    std::function<bool(CKestDoc&)> m_globalVariablesDefinitionDialog, m_globalVariablesEntryDialog;

    // Recomputes every sighting from its station, with progress; asks about
    // a missing station (Escape ends the run).
    void CalculVisees();
    // Forgets the coordinates computed from sightings and the computed set-ups.
    void ClearComputedCoords();
    // Return sightings, distances and (with heights) height closures
    // against the tolerances; returns 1. With found, whether anything was
    // reported goes there and the closing box is left to the caller.
    int VerifierCarnet(bool checkHeights, bool* found = nullptr);
    // Repeated points out of tolerance and near points within it; false
    // when stopped from its message box.
    bool AnalyseDoublePoints();
    // A station made from the observation's point, filed at the end.
    void AddStationFromVisee(const CVisee& visee);

    // Look-ups in the field book, first match in document order, names exact.
    // The index at or after start (-1 when none or start is past the end).
    std::ptrdiff_t FindViseeFrom(std::string_view point, std::ptrdiff_t start) const;
    std::ptrdiff_t FindViseeIndex(std::string_view point) const;
    // FindVisees is the station document's.
    using CStationDocument::FindVisees;
    // From the position index during a run of position look-ups, else by a walk.
    CVisee* FindViseeXYZ(double x, double y, double z) const override;
    CVisee* FindViseeXY(double x, double y, bool knownOnly, double tolerance) const;
    bool FindKnownPointName(double x, double y, double tolerance, std::string& name) const override;
    // The long profiles' look-ups: any observation, and the next free name.
    bool FindObservationName(double x, double y, double tolerance, std::string& name) const override;
    void NextFreePointName(std::string& name) const override { GetNextFreePointName(name, true); }
    void MarkEntitiesModified() override { MarkDataModified(); }
    void WarningBeep() override;
    // By the JSON "ident" of the cloud device link.
    CVisee* FindViseeByIdent(std::uint32_t ident) const;
    std::ptrdiff_t GetViseeIndex(const CVisee* visee) const;
    CVisee* FindNearestVisee(double x, double y, const CVisee* exclude) const;
    // The sighting of (x, y, z) from the station, or a known point when the
    // station does not exist; none when an existing sighting was updated.
    CVisee* AddViseeFromCoord(double x, double y, double z, const std::string& station,
                              const std::string& point, const std::string& code, bool update, bool knownZ);
    // "(x, y[, z])" or a point name; -1.0 for what the text does not give.
    bool GetPointCoord(double& x, double& y, double& z, std::string_view text) const;
    bool GetPointCoordXY(double& x, double& y, std::string_view text) const;
    // The points a point formula names: names, ranges "A-B", coordinates
    // "(x, y[, z])" (temporary observations the list owns) and the point of
    // an arc token. 1 when the whole text was read, 0 after the message of
    // its first error (what was read before stays in the list). With a
    // polyline, each point added is also its vertex, the arc tokens shape
    // the edges they start, and a polyline ending on its first vertex closes.
    struct XPointList {
        std::vector<CVisee*> points;
        std::vector<std::unique_ptr<CVisee>> temporaries;
    };
    int ParsePointFormula(std::string_view text, XPointList& list, XPolyline* polyline = nullptr) const;
    // The codes a text names ("a-b" ranges in codification order, names);
    // 0 after telling the user of a name it does not know.
    int ParseCodeRangeList(std::string_view text, std::vector<CCode*>& list) const;
    // Deletes the temporary observations of the list and empties it.
    static void DeleteUnattachedEntities(XPointList& list);
    // Appends a station for each station name of the field book that no
    // station bears, with progress; the number appended.
    int CreateMissingStations();
    // Without force a station that sightings use is kept, with a message;
    // the station the running instrument measures from is always kept.
    bool DeleteStation(CStationVavo* station, bool force);
    using CStationDocument::ResolveStationReprises;

    // Stake-out lists. With rename, a list whose name is taken becomes
    // "name-1", "name-2" ... the first free one; the document owns it.
    CListeImplantation* AddListeImplantation(std::unique_ptr<CListeImplantation> list, bool rename);
    // Makes the list (or none) current, unmarking the old members and marking the new.
    void SetCurListeImplantation(CListeImplantation* list);
    CListeImplantation* GetCurrentStakeOutList() const override { return m_pCurListeImplantation; }
    void SetCurrentStakeOutList(CListeImplantation* list) override { m_pCurListeImplantation = list; }
    void RemoveViseeFromListes(CVisee* visee);
    // The traverse legs again from the whole field book.
    void RebuildPolygonalSegments();
    // Mirrors every observation, then every station, that has none yet.
    void WriteViseesToDrawing();
    void WriteStationsToDrawing();

    // An empty station of this document at the index, clamped to 0 ... count
    // (count appends). Returns 1.
    int InsertNewStation(std::ptrdiff_t index);
    // The same insertion under the name the station table calls it by.
    int InsertStation(std::ptrdiff_t row) { return InsertNewStation(row); }

    // Merge bits of AddVisee.
    enum : std::uint32_t {
        kMergeXY = 0x001,
        kMergeZ = 0x002,
        kMergeAz = 0x008,
        kMergeDsp = 0x010,
        kMergeDz = 0x200,
        kMergeCode = 0x400,
    };
    // Files an observation: 1 when it was inserted as a new entry (at the
    // position, appended when outside the field book; the document then
    // owns it and visee is empty), 0 when it was merged into existing
    // sightings (visee stays the caller's) or replaced a re-measured point
    // (visee is emptied). kept, when given, receives the observation the
    // field book holds for it. A sighting from an unknown station first
    // files that station.
    int AddVisee(std::unique_ptr<CVisee>& visee, std::ptrdiff_t position, std::uint32_t mergeFlags = 0,
                 CVisee** kept = nullptr);
    // Files a station: 1 when inserted (the document owns it, station is
    // emptied); 0 when a station of the name took it over (update-only) or
    // already stands with the same instrument height; station stays the
    // caller's then.
    int AddStation(std::unique_ptr<CStationVavo>& station, std::ptrdiff_t position, bool updateOnly);
    // A field-book import files its sightings and stations by the
    // thousand: between Begin and End the filings find the sightings of a
    // point name through an index instead of walking the field book, with
    // the same first-match-in-order results. Nothing but the filings changes
    // names while a reader runs, so a station name the station index lacks
    // is not looked for among the stations either; calls nest.
    void BeginFieldBookImport();
    void EndFieldBookImport();
    // The station's ellipsoidal height from a GNSS sighting of its point.
    void ComputeStationHeightFromGnss(CStationVavo& station);
    // Counts one change and saves once the count reaches the setting.
    bool AutoSaveCheck(const std::string& path);
    // An empty observation at the index, clamped to 0 ... count (count
    // appends). After the first, it takes the previous observation's station
    // and prism height and the next free point name after its point.
    CVisee* InsertNewVisee(std::ptrdiff_t index);
    // Takes the observation out of the field book and hands it back.
    std::unique_ptr<CVisee> RemoveViseeAt(std::ptrdiff_t index);

    // The first free name from the given one: its trailing number counted up
    // (from the number itself unless next) until no observation, no station
    // and no exclusion holds it. An empty name starts from the last point
    // that is neither a station ("ST...") nor holds a capital "I".
    void GetNextFreePointName(std::string& name, bool next,
                              const std::vector<std::string>* exclusions = nullptr) const;
    // One known observation at each vertex of the entity (none: of the
    // selection) where none lies yet, numbered from a first number the user
    // confirms (proposed from firstNumber, made free); texts have none.
    // False when there is nothing to work on, or the number is cancelled or
    // empty.
    bool ExtractSommets(XEntity* entity, const std::string* firstNumber = nullptr);
    // An observation at each node of the selected alignments (first node of
    // the symbols) that has left its own observation and has none within
    // 0.0001, named "<point>-1" made free; the count made.
    int ExtractCodeNodes();
    // The code texts of the observations at those field-book rows rebuilt
    // from the coded objects tied to them; rows outside the field book are
    // passed over. The count rebuilt.
    int ExtractLinkedCodes(const std::vector<std::int32_t>& rows);
    // "GPS<n>", "REF<n>" and "ST<n>" with one more than the highest number
    // read after the prefix: GNSS bases count the stations only; references
    // count the field book's points, the extra observations and the
    // stations; stations count the stations and, unless stationsOnly, the
    // field book's points.
    void GetNextGpsStationName(std::string& text) const;
    void GetNextReferenceName(std::string& text, const std::vector<CVisee*>* extra = nullptr) const;
    void GetNextStation(std::string& text, bool stationsOnly) const;
    // The first station at or after index whose name begins with the prefix;
    // index is left on it. None: null.
    CStationVavo* FindStationByPrefix(std::string_view prefix, std::ptrdiff_t& index) const;
    CStationVavo* GetStation(std::ptrdiff_t index) const;
    // Appends the selected observations; answers the list's count.
    std::size_t GetSelectedVisees(std::vector<CVisee*>& list) const;
    // The field book's observations by increasing X, then Y; equal keys keep
    // their order.
    std::vector<CVisee*> SortViseesByXY() const;
    static void SortViseesByXY(std::vector<CVisee*>& list);

    // The measured planes. SelectPlane makes a plane current and opens its
    // session at the field book's end (an index outside the array changes
    // nothing); ClosePlaneSession files the session's 2D projection (a type-10
    // computation) when sights with angles followed, and leaves no plane
    // current; DeletePlaneProjection detaches the plane's observations and
    // moves those of later planes down (false when no plane has the name).
    int GetCurrentPlaneIndex() const;
    void SelectPlane(int index);
    void ClosePlaneSession();
    bool DeletePlaneProjection(std::string_view name);

    // The coordinate-system table from "Gps.cfg"; false, with the table as
    // it was, when the file cannot be opened or is refused.
    static bool LoadProjectionTable(CTableParametresProjection& table);

    // Each deletes what it takes out.
    void DeleteAllVisees();
    void DeleteAllStations();
    void DeleteAllCalculs();
    void DeleteAttributDefaults();
    void DeleteGisAttributDefaults();
    void DeleteStatistiques();
    // The drawing mirrors of every observation, station and coded object
    // erased (in the database of the back-end) and their drawing texts
    // emptied; EraseDwgMirrors does it for every entity, in DWG mode only.
    void EraseSurveyMirrors();
    void EraseDwgMirrors();

    // The attribute text styles. RemoveCodeStyle hands the style back to
    // the caller (none when the list does not hold it). RenameCodeStyle
    // renames the style and every reference to it in the codes (their
    // offsets, label lines and associated codes' lines); false for an empty
    // name or one another style bears.
    std::unique_ptr<CStyleAttribut> RemoveCodeStyle(const CStyleAttribut* style);
    bool RenameCodeStyle(CStyleAttribut& style, const std::string& newName);
    // The station names (when asked), then the field book's point names
    // (when asked), in their order, duplicates kept.
    void FillNameCombo(XNameList& list, bool points, bool stations) const;

    // Drawing look-ups: the block mirrored by a DWG block record, the first
    // entity of the list that owns a DWG object, and the first node of a
    // coded object within the tolerance of (x, y) whose height is also
    // within it of z (an object whose first close node is too high or too
    // low gives none and the search goes on to the next object).
    XBlock* FindBlockById(const platform::drawing::ObjectId& id) const;
    XEntity* FindEntityOwning(const platform::drawing::ObjectId& id) const;
    CCodeVertex* FindCodeVertexNear(double x, double y, double z, double tolerance) const;
    // Every node of every coded object forgets its graphics (the object
    // keeps them).
    void DetachCodeVertexGraphics();
    // The generated drawing deleted (XCadDoc::DeleteGeneratedEntities); the
    // members of the sketch networks are never deleted through it: they are
    // the networks' data. Those of the current network go on the current
    // layer, the others back where they were. The selection is emptied and
    // the views told (hint 5).
    void ClearGeneratedDrawing(bool coded, bool others, bool force, bool constraints);
    // The entity out of the document (its mirrors erased) and out of the
    // selection; the caller gets it.
    std::unique_ptr<XEntity> DetachEntity(XEntity* entity);
    // The room the constraint labels need around the drawing: the tallest
    // label font (fonts 0 to 3 and 5 to 7). Without an entity all four
    // margins take it; with a constraint, only when its kind's labels are
    // shown.
    void GetLabelFontMargins(std::int32_t margins[4], const XEntity* entity) const;
    // "(x,y)" of a place beside the drawing: right of the field book and
    // the drawing by a tenth of the reference scale, at their top.
    std::string FormatPositionBesideDrawing() const;
    // Appends the names of the drawing's dimension styles, in table order
    // (the DGN drawing keeps none).
    void ListDimensionStyles(std::vector<std::string>& names) const;
    // A closing DWG view is forgotten.
    void ForgetDwgViewer() { m_pDwgViewer = nullptr; }
    // A drawing view with that graphics module (kept as the recent one), or
    // with the recent module; false when no frame could be made.
    bool OpenDwgViewer(const std::string& gsModule);
    bool OpenDwgViewerRecent();
    // The first of the document's views that shows the drawing (DWG or
    // DGN), null when none does.
    XDocumentView* FindFirstDrawingView() const;
    // Closes the frames of the document's other views, each after the
    // document's own checks; false, with the rest left open, when a frame
    // could not be closed.
    bool CloseOtherFrames(const XDocumentView* keep);

    // Commands 34159 and 34160 on the drawing of the current mode, and the
    // enabling of undo, redo, copy (4239) and paste (4240). The DGN drawing
    // keeps no undo records: there is nothing to undo or redo in it.
    void OnUndo();
    void OnRedo();
    bool OnUpdateUndo() const;
    bool OnUpdateRedo() const;
    bool OnUpdateCopy();
    bool OnUpdatePaste() const;

    // The drawing's entity at the point (XCadDoc::PickEntity), else the first
    // observation, then station, there. With a list, every hit is appended
    // to it and the answer is null.
    XEntity* PickEntity(const double point[3], double tolerance, int vertexTest, bool all = false) override;
    XEntity* PickEntity(const double point[3], double tolerance, std::vector<XEntity*>* list, int vertexTest,
                        bool all = false);

    // The drawing in DGN mode. ImportDgnDrawing reads a DGN file into the
    // document's DGN database (merging it into the one there, InsertDgnFile)
    // and brings the line types, layers and entities in line with it; a file
    // that cannot be read shows 26064 with the cause, leaves the drawing as
    // it was and answers false.
    bool ImportDgnDrawing(const std::string& path);
    // Reads the file and merges its model; DrawingError when it cannot be read.
    void InsertDgnFile(const std::string& path);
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
    // The update after a read, in the drawing mode's database: styles, line
    // types, layers, blocks, entities. Each step only adds what the
    // database holds and the document lacks, and drops what the database
    // no longer holds.
    void RunDrawingUpdate();
    void LoadStylesFromDatabase();
    void LoadLineTypesFromDatabase();
    void LoadLayersFromDatabase();
    void LoadBlocksFromDatabase();
    void LoadEntitiesFromDatabase();
    // Each frame cell of the drawing with its file, localisation and
    // base-map cells in place becomes a box again, its records read back from
    // the cells; a box already at its origin (one read from the site) takes
    // the cells as its members.
    void RebuildCasesFromCells();

    // The map-sheet boxes, in the order they were added; the entity list owns them.
    std::string GetCaseCoordinateSystemName() const override;
    std::string GetCasePathName() const override { return GetPathName(); }
    std::string GetCaseDrawingFileName() const override;
    std::vector<XEntity*> GetCaseEntities() const override;
    std::uint32_t NextGraphicGroup() override { return ++m_nGraphicGroupCounter; }
    bool AddCase(XCase* box) override;
    XCase* FindCase(double x, double y) const override;
    std::vector<XCase*> GetCases() const override { return m_arrCases; }
    void ForgetCase(const XCase* box) override;
    void BeginCaseProgress(const std::string& caption) override;
    void StepCaseProgress(int percent, const std::string& text) override;
    bool IsCaseProgressCancelled() const override;
    void EndCaseProgress() override;
    std::vector<XCase*> m_arrCases;
    // The graphic groups handed to elements that belong together.
    std::uint32_t m_nGraphicGroupCounter = 0;
    // The 3D faces an import set aside become one surface polyline per
    // layer, in the order of each layer's first face, mirrored at once; the
    // collected faces are gone afterwards.
    void JoinImportedFaces();
    // 3D faces of a DWG-style import, waiting for JoinImportedFaces; they
    // keep their layer link but stand on no layer and mirror nothing.
    std::vector<std::unique_ptr<XSolid>> m_collectedFaces;
    // Set while a drawing that is written back to its file is read: the
    // site's own (map 0) or an attached map. Its 3D faces stay faces, or
    // the next save would write them back as a mesh.
    bool m_bReadingKeptDrawing = false;
    // Every arc of the entity list becomes its polyline; the arcs and their
    // mirrors go. Returns how many were turned.
    int ConvertArcsToPolylines();
    // Command 6126: the same after the user's confirmation.
    void OnModificationArcs();
    // The application's number entry.
    bool SaisieGenerique(const std::string& prompt, double& value) override;
    // The application's whole-number entry; Cancel without one.
    bool SaisieGeneriqueEntier(const std::string& prompt, int& value);
    // The document's data dictionary: the records a coded object is being
    // built from are bound in it while it is built, so that the "=" values
    // of its attributes name them.
    XDico* GetDictionary() const override { return &m_dico; }
    // The application's text entry; Cancel without one.
    bool SaisieGeneriqueTexte(std::string& text, const std::string& prompt);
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
    bool ImportDwgDxf(const std::string& path);
    // A DGN V7 file brought into the DWG-style database of the document;
    // false in DGN mode, or when the file cannot be read or converted. An
    // empty path asks for it, as ImportDwgDxf does.
    bool ImportDgn(const std::string& path);
    // An IFC model brought into the DWG-style database of the document: its
    // products as 3D faces and polylines on a layer per IFC class, their
    // shapes worked out by the converter program KestIfc of the program
    // folder. A file that cannot be read is told with its reason and leaves
    // the drawing as it was. False in DGN mode, without the converter, when
    // no file is chosen (an empty path asks, as ImportDwgDxf does) or the
    // file cannot be read.
    bool ImportIfc(const std::string& path);
    static std::string IfcConverterPath();
    // DGN mode: a cell library (".cel", a DGN V7 file of cells) replaces the
    // one attached; its cells become blocks at the next update. "Impossible
    // d'ouvrir le fichier %s" and false when it cannot be read.
    bool ImportCellLibrary(const std::string& path);
    // The file chosen for an import, with the map number it takes.
    std::string AskDrawingToImport(const std::string& filter);
    // Opening: the background maps marked for it, map 0 always (the
    // companion drawing beside the site file). A missing companion gives
    // the new-site drawing; a damaged one is reported, the site opens on the
    // new-site drawing, and the first save keeps the damaged file under
    // IllegibleName. Leaves the site unmodified. False when the companion
    // could not be read.
    bool LoadDrawingAtOpening();
    // The settings' limits of the pictures decoded, for the rasters read next.
    void ApplyImageLimits();
    // The pictures not decoded since the last time (past a limit, or
    // unreadable), said in one message.
    void TellImageNotices();
    // What opening did to the drawing (its reading, the observations' and
    // stations' drawings made again) is no change of the site.
    void ForgetOpeningChanges();
    // While the opening reads the drawings, the names of blocks no reference
    // finds are gathered here and said once in the status bar at its end.
    bool TellMissingBlock(const std::string& name) override;
    bool m_bGatheringMissingBlocks = false;
    std::vector<std::string> m_missingBlocks;
    // The drawing of a new site: an empty database of the mode's kind, the
    // program folder's "template.dxf" read into it in DWG mode when present,
    // and the line type "CONTINU" when no template was read.
    void CreateNewSiteDrawing();
    // Where the first save keeps a companion that could not be read:
    // "<site>-fdp-illisible.dxf" (".dgn").
    static std::string IllegibleName(const std::string& companion);
    // What the site's companion file holds: the drawing without the
    // entities of other maps, the observations and stations as the screen
    // shows them, marked as what the site rebuilds after opening. Throws
    // DrawingError (a coordinate that is not finite).
    std::string CompanionBytes();
    // The mark of the elements a design file holds of the observations and
    // stations: the site draws them again once open, so that reading them
    // back would draw them twice.
    static constexpr const char* kSurveyDrawingMark = "KESTRANE_GRAPHICS";
    // The document has a drawing of the mode's kind, written with the site.
    bool HasSiteDrawing() const;
    // Writes the entities of a map numbered 1 or more into its file: a
    // ".bak" copy of the old file first, then the file's own drawing with
    // its model replaced by the entities'. Map 0 is saved with the site.
    // False when nothing was written (the map then stays modified).
    bool SaveBackgroundMap(CFondDePlan& map);
    // Every modified map saved; with ask, maps after the first are saved
    // only when the user says yes. Map 0 goes with the site: withSite saves
    // the site when the drawing changed, else map 0 is left to the site's
    // own question.
    bool SaveModifiedMaps(bool ask, bool withSite = true);
    // The drawing written whole to a file of the user's choice. The formats
    // the writer has, in the dialog's order: text then binary DXF of R32
    // down to R12 in DWG mode (a ".dwg" name is written as ".dxf"), DGN V7
    // in DGN mode.
    static std::vector<std::string> DrawingSaveFormats(bool dwgMode);
    // The format proposed for a name: the form the drawing was read in (its
    // version, text for a ".dxf" name, binary whatever the name), else the
    // first.
    int PreselectedDrawingFormat(const std::string& name) const;
    // A chosen name without an extension gets the format's; in DGN mode the
    // "." is sought in the file name only (a folder may hold one).
    static std::string CompleteDrawingName(const std::string& name, bool dwgMode);
    // Asks the name and the format (the frame installs it): the proposed
    // name and the preselected format in, the name and the chosen format
    // out; none when the user cancelled.
    std::function<std::optional<std::pair<std::string, int>>(const std::string&, int)> m_promptDrawingFile;
    // Name and format asked when path is empty (the site's name with
    // ".dxf", or ".dgn"); true when written, path then naming the file.
    bool SaveDrawingAs(std::string& path, bool replace);
    // Writes the whole drawing but what the site rebuilds (the drawings of
    // observations and stations), in m_nDwgSaveVersion (a version code: 16
    // R12 ... 33 R32, each written in the newest form not later than it) and
    // m_nDwgSaveType (2 binary DXF, else text); a failure shows
    // "Erreur d'enregistrement du Document..." with the cause, and leaves
    // any old file as it was.
    bool WriteDrawingFile(const std::string& path);
    // The form of the file the drawing was read from.
    platform::drawing::DxfVersion m_drawingVersionRead = platform::drawing::DxfVersion::R2000;
    bool m_bDrawingReadBinary = false;

    // The halves of the update for each kind of database.
    void LoadStylesFromDgn();
    void LoadLineTypesFromDgn();
    void LoadLayersFromDgn();
    void LoadEntitiesFromDgn();
    void LoadStylesFromDwg();
    void LoadLineTypesFromDwg();
    void LoadLayersFromDwg();
    void LoadBlocksFromDwg();
    void LoadBlocksFromCellLibrary();
    void LoadEntitiesFromDwg();
    // A DGN map's drawing to write: its file's (when it can be read, else an
    // empty one) with the graphics replaced by the map's entities. Throws
    // DrawingError.
    // With everyMap, the entities of every map.
    std::unique_ptr<platform::drawing::DgnDatabase> BuildDgnMapDrawing(const CFondDePlan& map, bool fromFile,
                                                                       bool everyMap = false);
    // The companion of map 0 could not be read: it is never written over.
    bool m_bDrawingUnreadable = false;
    // The site's lock, held from its opening (or its first save) until its
    // contents are given up.
    platform::FileLock m_siteLock;
    // The real path of a site opened read-only; empty when it is this
    // program's.
    std::string m_strReadOnlySite;
    // A rolling copy is written under the site's name: no lock changes.
    bool m_bSavingCopy = false;
    // After a save under a new name: each multimedia object's folder under
    // the old name's root, copied to its folder under the new one.
    void CopyAttachedFiles(const std::filesystem::path& oldRoot);
    // Before a site is read: its real path, and its lock taken, or the user
    // asked whether to open it read-only when another program holds it.
    // False when the user declined.
    bool PrepareSiteOpening(std::string& path);
    // The lock and the read-only state given up with the contents.
    void ReleaseSite();

    // The codification at work: code look-ups, the open codes and the
    // taking apart of one code token (CKestDocCodes.cpp).
    std::uint16_t GetCodificationVersion() const override { return m_nCodificationVersion; }
    bool IsReadingCodification() const override { return m_bReadingCodification; }
    std::uint16_t GetSiteFileVersion() const override { return m_header.m_nLoadedVersion; }
    std::size_t GetCodeCount() const override { return static_cast<std::size_t>(m_arrCodes.GetCount()); }
    CCode* GetCodeAt(std::size_t i) const override {
        return m_arrCodes.GetAt(static_cast<std::ptrdiff_t>(i));
    }
    std::size_t GetOpenCodeCount() const override { return m_lstOpenCodes.size(); }
    CCode* GetOpenCodeAt(std::size_t i) const override {
        return i < m_lstOpenCodes.size() ? m_lstOpenCodes[i].get() : nullptr;
    }
    CCode* GetCurrentOpenCode() const override { return m_pCurrentOpenCode; }
    std::unique_ptr<CCode> RemoveOpenCode(CCode* code) override;
    std::uint32_t GetGenerationFlags() const override { return static_cast<std::uint32_t>(m_nGenererFlags); }
    // The area repainted in every drawing view that shows it.
    void InvalidateExtents(const XEntityExtents& extents) override;
    // The command bar's palette of open codes reloaded, but while the coded
    // objects are rebuilt (the rebuild reloads it once at its end).
    void ReloadCommandBar() override;
    bool IsCodifRepetitive() const override;
    bool IsCodifIndexation() const override;
    bool IsDwgMode() const override;
    double RadianToAngleUnit(double radian) const override;
    int ShowMessage(const std::string& text, unsigned int type) override;
    bool GetBlockAttributeDefinitions(const std::string& block,
                                      std::vector<std::pair<std::string, std::string>>& defs) const override;
    CStyleAttribut* FindCodeStyle(std::string_view name) const override;
    const CShapeRecordDesc* FindShapeTable(std::string_view name) const override {
        return m_shapeDirectory.Find(name);
    }
    // That style as the entities take it, its layer resolved in the site.
    bool FindCodeStyle(std::string_view name, XCodeTextStyle& out) const override;

    // By name without regard to case, of the same length; an empty name is
    // "0" and a trailing ".<" is left out (names longer than two).
    CCode* FindCode(std::string_view name) const override;
    // The code, or with both naming options on, the code of the name less
    // its last letter or digit.
    CCode* FindCodeOrBase(std::string_view name) const;
    std::ptrdiff_t FindCodeIndex(std::string_view name) const;
    // --- edits of coded objects (CKestDocCodedEdits.cpp) -------------------
    CVisee* FileViseeCopy(std::unique_ptr<CVisee>& visee) override;
    void BeginPositionLookups() override;
    void EndPositionLookups() override;
    // One observation per vertex (and per arc that needs a third point),
    // coded as surveyed, interpreted by the library; the polyline goes once
    // every vertex was interpreted.
    bool ConvertToCodedObject(XPolyline* polyline, std::string& code) override;
    // Every entity of the list, last first, flattened to two dimensions.
    void FlattenEntities();
    // Appends the open code and makes it current; returns it.
    CCode* AddOpenCode(std::unique_ptr<CCode> code) override;
    // Applying codes to observations (CKestDocApplyCodes.cpp). The code text
    // of the observation cut into tokens, each opening, selecting or
    // continuing an open code that receives one node; 1 done or nothing to
    // do, 0 after a failure (message shown).
    int ApplyObservationCodes(CVisee* visee, CCodeVertex* link, bool join);
    // Asks the surveyor for the observation's code (CKestDocEnterCode.cpp):
    // the code-entry assistant, or the short code dialog when codes are not
    // interpreted. 1 when a code was accepted, 0 otherwise.
    int EnterViseeCode(CVisee* visee, XCodeEntryView* view, int initialField, bool withTools, bool codeOnly);
    // A clone of the code opened for a station; none after a message.
    CCode* OpenCode(std::string_view name, int link);
    // True when an object of the code is open (the user was asked); the
    // suffix of a free object on Yes, empty otherwise.
    bool ConfirmNewOpenObject(const std::string& name, std::string& suffix);
    // The model's value formula and style into the matching defaults of the
    // codes of the themes; the count of copies.
    int GeneraliseAttribute(const std::vector<std::string>& themes, bool inCodes, bool inAssociated,
                            bool copyValue, bool copyStyle, bool anyBlock,
                            const CAttributDefaultValue* model);
    GenerationSettings GetGenerationSettings() const override;
    CVariableGlobale* FindGlobalVariable(std::string_view name) const override;
    void ShowStatusMessage(const std::string& text) override;
    // Deletes every open code and forgets the last surveyed line.
    void CloseAllOpenCodes();

    // --- Bulk edits of coded objects (CKestDocCodeBatch.cpp) ---
    // Re-codes objects by rule lines "OLD > NEW": the first rule of an old
    // code wins, a rule to an unknown code is dropped, and an object keeps its
    // code when the new code is of another kind (a report line when report).
    // The number of objects re-coded.
    int TransformCodes(const std::vector<std::string>& rules, bool report);
    // The altitude operator of every node of the selected alignments and
    // symbols changes sign; each regenerates. The number of objects processed.
    int InvertDeltaZ(const std::vector<XEntity*>& selection);
    // Every node of the selected alignments and symbols takes the mark.
    int SetNotLevelled(const std::vector<XEntity*>& selection, bool notLevelled);
    // Whether an open code holds the object.
    bool IsObjectOpen(const XCode* object) const;
    // The open codes whose objects hang on an open alignment go to the head
    // of the list, the last moved first; true when one moved.
    bool ReorderOpenCodes();
    // Empties the codification, from the last code to the first.
    void DeleteCodes();
    // The simplified copies the regeneration falls back on: the first
    // punctual symbol, the first other oriented symbol, the first alignment.
    void BuildFallbackCodes();
    void DeleteFallbackCodes();
    // Those copies by use (single-node symbol, multi-node symbol, alignment).
    CCode* GetSubstituteCode(int which) const override;
    // Every coded object rebuilt from the library (after opening, once the
    // drawing is loaded: the site keeps no graphics); mode 0 leaves the
    // drawing database alone. The count of objects that failed. step, when
    // given, is told of each object before it is rebuilt (its index, the count).
    int RegenerateCodeObjects(int mode,
                              const std::function<void(std::size_t, std::size_t, const XCode&)>& step = {});
    // "Interprétation de la géocodification": the observations of the list
    // text ("-" for all; dialog 432 through m_genererDessinDialog when
    // installed) coded in one pass with progress, then the station pass.
    // 1 when it ran (or was handed to the assisted mode), 0 when refused.
    int GenerateDessinFromCodes(XPointList& list, bool& assisted, const std::string* listText);
    // Dialog 432 on the list text and the assisted flag; false on Cancel.
    std::function<bool(std::string& listText, bool& assisted)> m_genererDessinDialog;
    // Every observation's codes interpreted as GenerateDessinFromCodes does
    // once its list is known; a non-zero flag runs the stations' pass too.
    int InterpretGeocodification(int flag);
    // The texts left to afterwards (altitudes with 0x400, numbers with
    // 0x1000, comments) made for the pending observations in up to three
    // passes, each with its own option bits; the word then carries the
    // caller's four flags, a stopped run included. False when stopped.
    using PassProgress = std::function<void(int percent, const std::string& text)>;
    bool InterpretPendingVisees(const std::vector<CVisee*>& list, bool pass1, bool pass2, bool keepBit2,
                                bool pass3, const PassProgress& progress = {});
    // The objects of the stations' own codes made again; 0 when a station
    // code failed. Without force only while "Générer les stations" is on.
    int InterpretStationCodes(bool force);
    // "Générer visées non référencées": the code of every observation that
    // no coded object uses yet (stations' points and angle-only sightings
    // apart) interpreted into its objects, a failure asking whether to go
    // on; the number interpreted.
    int ReinterpretUncodedVisees();
    // The objects of the stations' own observations (which go too) and of
    // the sightings of station points; whether there were any.
    bool RemoveStationCodeObjects();
    // The generation bits handed to the views, then their one-shot clearing.
    void GetGenererDessinFlags(int& numbers, int& altitudes, int& ignore, int& comments);
    // The end-of-generation pass: every complete symbol and alignment of
    // the list (the entity list without one) clips the others, when the
    // clipping setting is on; the clipping is then pending for the rest of
    // the run.
    void ClipCodedObjects(const std::vector<XEntity*>* list = nullptr);
    // After an open code closed: the symbols and alignments whose extents
    // overlap the rectangle (along an edge of positive length at least)
    // clip the others, once clipping is pending and the setting on.
    void ClipCodedObjectsInRect(double x1, double y1, double x2, double y2);
    static bool IsClippingPending();

    // What a code token holds besides its code.
    struct CodeToken {
        std::string strCode;
        std::int32_t nPlus = -1;
        std::int32_t nLiaison = -1; // set by the caller: -1 for no link
        double dExcentrement = 0.0;
        double dSymetrie = 0.0;
        double dProlongement = 0.0;
        double dPerpendiculaire = 0.0;
        std::int16_t nSensPerpendiculaire = 1;
        double dAjoutDistance = 0.0;
        double dExcLigne = 0.0;
        double dDeltaZ = 0.0;
        bool bMinuscule = false; // set by the caller
        std::int32_t nSelection = 0;
        std::int32_t nError = 0;
        std::int32_t nAltitude = 1;
        std::int32_t nInverse = 0;
        std::array<std::int32_t, 6> nParam{};
        std::int32_t nParamCount = 0;
        std::vector<std::string> arrTexts; // not emptied first
    };
    // Takes one token apart; the new open code when the token opens one
    // (the caller owns it), else none. The token is given back unchanged;
    // errors are shown here and flagged in nError.
    std::unique_ptr<CCode> ParseCodeToken(std::string& token, CodeToken& out, bool mayAskParameters);

    // The layers or text styles of the document into a dialog's list; FALSE
    // after the message when the document has none and "QUORVANE" is set.
    bool FillLayerList(XNameList& list) const;
    bool FillStyleList(XNameList& list) const;
    // The drawing's hatch pattern names in its order, then one empty entry
    // (no pattern).
    bool FillHatchPatternList(XNameList& list) const;
    // The document takes the attribute style, after those it has.
    bool AddAttributeStyle(std::unique_ptr<CStyleAttribut> style);
    // The symbol codes that are oriented, or punctual, as asked, in
    // codification order; FALSE after the message when the drawing has no
    // block and "QUORVANE" is set.
    bool FillSymbolCodeList(XNameList& list, bool oriented, bool punctual) const;

    // The global variables read from a file, merged into the document's
    // (the incoming array is emptied), then published.
    void MergeGlobalVariables(std::vector<std::unique_ptr<CVariableGlobale>>& incoming, bool replace,
                              bool convert);
    // Publishes the global variables in the data dictionary's "GLOBAL".
    void RegisterGlobalVariables();

    // --- The codification file (CKestDocCodification.cpp) ---
    // Reads a ".cod" whole, then puts it in the document: its styles replace
    // those of the same name (the file's end the list, last first), its codes
    // the codes, its directory and rules theirs, its new variables join; the
    // scale word takes its reference scale, the version word is kept. A file
    // that cannot be opened (53295), of an unknown version (33376) or damaged
    // (59970) shows its message and changes nothing.
    bool ReadCodificationFile(const std::string& path);
    // Writes the codification as the current version through a temporary
    // file renamed over path; a non-empty backup receives the old file just
    // before. A failure shows 53296 and leaves the old file.
    bool WriteCodificationFile(const std::string& path, const std::string& backup = {});
    // Under the codification's path (with its ".sav" when the header's backup
    // flag is on), or under a name asked of the user; then the path, the
    // modified flag and the numbering follow the saved file.
    bool SaveCodification(bool askName);
    // The tab-separated summary of the codes, point codes first, then symbols
    // and alignments, into a file the user names.
    bool ExportCodificationText();
    bool ExportCodificationText(const std::string& path);
    // Each code's ORDRE becomes its index; a stable sort by ORDRE.
    void RenumberCodes();
    // The GIS tables read from a site file join the directory: a table of a
    // name it has already is deleted; the list is left empty.
    void MergeShapeTables(std::vector<std::unique_ptr<CShapeRecordDesc>>& tables);
    // Brings the NAME:value list of every code of the table in line with
    // its fields, in field order: an entry a field lacks is added with the
    // field's default, entries of no field are dropped; a list that changed
    // marks the document and the codification modified.
    void SyncCodeFieldLists(const CShapeRecordDesc& table);
    // Appends the coded objects whose GIS data holds a record of the table;
    // how many were added.
    int CollectCodeObjectsOfTable(std::vector<XEntity*>& list, const std::string& tableName) const;
    // Inserts the field into the table (index brought into 0..count) and
    // gives every record of the table, of GIS objects and of coded objects'
    // GIS data alike, an empty value at the same index.
    std::size_t InsertShapeField(CShapeRecordDesc& table, std::ptrdiff_t index,
                                 std::unique_ptr<CShapeAttributeDesc> field);
    void SortCodesByOrder();

    // --- The codification's files (CKestDocCodificationFiles.cpp) ---
    // Each is empty when no codification is loaded.
    // The codification's path without its extension, then "-": the prefix of
    // the files named after it (the GIS export models).
    std::string GetCodificationPathBase() const;
    // What follows the codification's title and its separator in path, cut
    // before its extension: the name of an export model.
    std::string ExtractCodeName(const std::string& path) const;
    // The prototype drawing beside the codification: in DWG mode its ".dwg"
    // when that file exists, else its ".dxf"; in DGN mode its ".dgn".
    std::string GetPrototypePath() const;
    // Writes, under a name the user chooses (m_askCodificationPath), a new
    // codification holding the codes of the themes with the associated codes
    // they name, the whole styles, directory, variables and rules, their
    // icons and, in DWG mode, a prototype drawing made apart from the user's
    // drawing; the side files are copied where the target lacks them. The
    // loaded codification stays.
    void CloneCodification(const std::vector<std::string>& themes);
    // A code renamed in the codification, its icons and the coded objects;
    // the counts are shown as status text.
    void RenameCode(const std::string& oldName, const std::string& newName);
    // A layer renamed in the codification, and in the drawing when it has no
    // layer of the new name.
    void RenameLayer(const std::string& oldName, const std::string& newName);
    // Merges another library (an empty name lets the user choose it) into
    // the loaded codification: its codes (asked before one replaces a code of
    // its name), GIS tables, palette pages, missing icons and, in DWG mode,
    // its prototype's definitions. 1 when merged, 0 when cancelled or when
    // the library cannot be read.
    int OpenCodificationWithPreview(const std::string& name);
    // Copies the files of the source folder that match the pattern ("*.bmp")
    // and that the destination lacks (created when missing).
    void CopyMissingFiles(const std::string& source, const std::string& pattern,
                          const std::string& destination);
    // The palette steps of the codification files, which live in the palette
    // layer above the document (installed by it at start-up).
    struct PaletteHooks {
        // Merges the palette pages of the other library into the loaded one's.
        std::function<void(const std::string& otherCodification, const std::string& loadedCodification)>
            merge;
        // The icon file names of the palette items that belong to the
        // codification's own icons.
        std::function<std::vector<std::string>(const std::string& codification)> ownIcons;
    };
    static void SetPaletteHooks(PaletteHooks hooks);
    // The outside text codification ("[Definitions_Codes]"), chosen with
    // m_askImportPath, turned into codes checked against the drawing. 1 when
    // a file was read, 0 when the drawing is unfit, the dialog was cancelled
    // or the file cannot be opened (said so).
    int ImportCovadisCodification();
    int ImportCovadisCodification(const std::string& path);
    // Asks the file of an outside codification to import; none for a cancel.
    std::function<std::optional<std::string>()> m_askImportPath;

    // --- The catalogues of the codification (CKestDocCatalogues.cpp) ---
    // Each draws, from the right of the drawing's extents (else from (1000,
    // 5000)), the definitions that the codes of the themes (all of the
    // drawing without themes) refer to, lists them in the result window and
    // shows its progress. The drawing must have a layer (XInvalidArgument).
    void GenerateLayerCatalogue(const std::vector<std::string>& themes);
    void GenerateBlockCatalogue(const std::vector<std::string>& themes);
    void GenerateTextStyleCatalogue(const std::vector<std::string>& themes);
    // In DWG mode it then offers the line-type file form of every line type
    // of the drawing database in the result window.
    void GenerateLineTypeCatalogue(const std::vector<std::string>& themes);
    // An aligned dimension per dimension style of the DWG drawing.
    void GenerateDimensionStyleCatalogue();
    // The coded sheet: after the label set-up dialog, one observation "1"
    // per code of the themes (by the theme test), a step apart from the
    // start, coded so that its code draws, with its label beside it. The
    // observations are filed in the field book: a sheet is for a scratch
    // site. Stops at the first code that fails (53297).
    void GenerateCodificationSheet(double x, double y, double textDistance, double step,
                                   const std::vector<std::string>& themes);
    // The line-type file form of a record: "*NAME,comments", then its dashes
    // with their shapes and texts.
    static std::string FormatLineTypeDefinition(const platform::drawing::LinetypeTableRecord& record);
    // What a code refers to, added to the list when the drawing has it and
    // the list has not; layers newly added are printed when asked.
    void CollectCodeLayers(std::vector<XLayer*>& list, const CCode& code, bool print);
    void CollectOffsetLayers(std::vector<XLayer*>& list, const CDeport& offset, bool print);
    void CollectCodeBlocks(std::vector<XBlock*>& list, const CCode& code) const;
    void CollectOffsetBlocks(std::vector<XBlock*>& list, const CDeport& offset) const;
    void CollectCodeTextStyles(std::vector<XStyle*>& list, const CCode& code) const;
    void CollectOffsetTextStyles(std::vector<XStyle*>& list, const CDeport& offset) const;
    void CollectOffsetLineTypes(std::vector<XLineType*>& list, const CDeport& offset) const;
    // The codes of the themes that are not macros: by the theme test of the
    // code, or as a plain substring of THEME.
    std::vector<const CCode*> CatalogueCodes(const std::vector<std::string>& themes, bool themeTest) const;

    // --- Choosing and loading it (CKestDocCodificationLoad.cpp) ---
    // The first loading reads the named codification of the library folder
    // (else the single library's, else the user's choice), its library
    // drawing, patterns, icons, themes and comments, and answers true. With
    // a codification loaded it only offers to save and reopen the site under
    // the new one, and answers false.
    bool LoadCodification(const char* name);
    // Opening a site: the codification it names, else one the user chooses
    // while he accepts; a refusal empties the document (false).
    bool LoadCodificationAtOpening();
    // Every code's themes, each once, in order of first use.
    std::vector<std::string> GetThemeList() const;
    // The application's theme list rebuilt from the codes.
    void UpdateThemeList() const;
    // Each code's attribute defaults follow the definitions of its blocks.
    void SynchroniseAttributeDefaults();
    // The offsets' hatching, through the pattern table and the hatching of
    // the drawing.
    bool HasHatchPattern(std::string_view name) const override { return FindHatchPattern(name) != nullptr; }
    int HatchOutline(const std::vector<XEntity*>& outline, const HatchRequest& request,
                     XCode* owner) override;
    bool AddPatternDashes(std::vector<XEntity*>& out, const std::string& pattern, std::size_t family,
                          const double p1[3], const double p2[3], int colour, const std::string& lineType,
                          double scale) override;
    bool IsDgnCodification() const override { return m_nCodificationState == 2; }
    // Colour 8..255 of the site's logical palette.
    bool GetPaletteColor(int index, std::uint32_t& colorRef) const override;
    // Asks where a codification or its export goes (the frame installs it):
    // given the extension without its dot; none for a cancel.
    std::function<std::optional<std::string>(const std::string& extension)> m_askCodificationPath;

    // The last surveyed line and the reference code name, shared by the
    // code parser, the generators and the code application.
    using LastSurveyedLine = CSurveyedLine;
    static LastSurveyedLine& GetLastSurveyedLine() { return CSurveyedLine::Last(); }

    CDwgViewer* GetDwgViewer() const { return m_pDwgViewer; }

    // Object snap of the drawing commands: the one-shot mode (used by one
    // point, then reset to 0) wins over the persistent one when set.
    static constexpr std::uint16_t kSnapOff = 1;       // an unsnapped point passes
    static constexpr std::uint16_t kSnapNone = 0x1000; // no object snap
    std::uint16_t EffectiveSnapMode() const { return SnapOverride ? SnapOverride : m_nSnapMode; }
    // The editor's snap kinds from the effective mode; snapping is off for
    // the mode 1 alone.
    void ApplySnapModesDwg(platform::drawing::Editor& editor) const;
    std::uint16_t SnapOverride = 0;
    std::uint16_t m_nSnapMode = 0;
    bool m_bSnapRequired = false;

    // A command text run on the drawing command stack (through the
    // application); false when no command ran.
    bool ExecuteCommand(const std::string& text, bool echo);
    // The application's recent command up to its first blank or line feed.
    std::string GetRecentCommandName() const;

    // The working selection set of the drawing commands: the pick-first set
    // of every command the document runs. While a DWG view is open its
    // editor shows the set, and what the user picks there is the set.
    platform::drawing::SelectionSet& GetSelectionSet();
    // The set replaces the working set, in the editors too.
    void SetSelectionSet(const platform::drawing::SelectionSet& set);
    // Nothing while m_bKeepSelection is set.
    void ClearDrawingSelection();
    void SelectAllEntities();
    // ERASE (FORCEERASE with force) on the working set, when PICKFIRST is
    // on and the set holds something.
    void EraseSelection(bool force);
    // "Copier dwg" and "Coller dwg": the working set as drawing files named
    // by the clipboard records of the DWG-based CAD programs, and such a
    // file inserted into the drawing (only one this program wrote in the
    // user's temporary folder).
    class DataSource;
    void OnCopyDwg();
    void OnPasteDwg();
    // A drag of the working set carrying the same data.
    void StartDrawingDrag(const double pick[3]);
    // "Calques..." with no drawing view to answer it: the layer dialog over
    // the DWG database, modal, and every view updated after its OK. Nothing
    // in DGN mode, where the DGN view answers it.
    void OnFormatLayers();
    // "Couleur de fond...": the colour chosen is stored in the profile; the
    // views take black or white instead while the display asks for a black
    // background or black and white, and get hint 41.
    void OnBackgroundColour();
    // "Types de lignes...": the line type chosen becomes the DWG database's
    // current one ($CELTYPE of the next save).
    void OnFormatLinetypes();
    // "Epaisseur des lignes...": the database's display flag and current
    // weight, the default weight and the display scale; the flag and the
    // default are remembered for the next drawing save.
    void OnFormatLineweights();
    // "Styles de lignes de repères multiples...": the multiline styles of
    // the DWG database.
    void OnFormatMultilineStyles();
    // The selected entities' handles, then the insertion marker of each
    // symbol shown as a block insert and the constraints and network
    // vertices drawn again, highlighted.
    void DrawSelectionHandles(XDeviceContext& dc, const XEntityView& view) override;
    // The block that stands for a DGN model (a cell of the library): the one
    // linked to it, else the first not linked yet of its name, which is
    // linked to it from now on; none.
    XBlock* FindBlockForDgnModel(const platform::drawing::DgElementId& model);
    // Before the frame closes: a pending input request of a view ends.
    void CanCloseFrame();
    CDgnViewer* GetDgnViewer() const { return m_pDgnViewer; }
    // The command context of the commands on the DGN drawing, made by the
    // application at the first call and kept: its input asks the points of
    // the document's DGN view. Null without an application that makes one.
    std::shared_ptr<XCommandContext> GetDgnCommandContext();
    std::shared_ptr<XCommandContext> m_pSdk4;

    // The duplicate-code dialog; without one the answer is No (7).
    std::function<int(CCode&, CKestDoc&)> m_duplicateCodeDialog;
    // The attribute entry dialog of a block reference (the application
    // installs it); the values are the caller's "tag:value" list.
    std::function<int(XInsert&, std::vector<std::string>*, CKestDoc&)> m_insertAttributesDialog;
    // Shows the attribute entry when the reference has attributes to ask;
    // whatever the answer the reference is then mirrored again (its values
    // change as they are typed) and the views refreshed.
    void EditInsertAttributs(XInsert* insert, std::vector<std::string>* values);
    void EditInsertAttributes(XInsert& insert, std::vector<std::string>* values) override {
        EditInsertAttributs(&insert, values);
    }
    // The named entry of the attribute defaults; none.
    CAttributDefaultItem* FindNamedValue(std::string_view name) const;
    // The same in the GIS attribute defaults.
    CAttributDefaultItem* FindNamedValue2(std::string_view name) const;

    // The tolerance set of the header's precision class.
    void LoadTolerances();

    // Constraint display styles, loaded from the program's resource container.
    void LoadConstraintStyles();
    // Writes the constraint display styles into the "Contrain" entry when
    // they are marked for it.
    void SaveConstraintStyles();
    static XLogicalFont DefaultConstraintFont();
    // The "Contrain" entry (type 111): version 1, eight 60-byte fonts and
    // eight colours. Parse refuses anything else and leaves the styles alone.
    static constexpr int kConstraintEntryType = 111;
    static bool ParseConstraintStyles(const std::string& bytes,
                                      std::array<XLogicalFont, kConstraintStyles>& fonts,
                                      std::array<std::uint32_t, kConstraintStyles>& colours);
    static std::string SerializeConstraintStyles(const std::array<XLogicalFont, kConstraintStyles>& fonts,
                                                 const std::array<std::uint32_t, kConstraintStyles>& colours);
    static const std::array<std::uint32_t, kConstraintStyles>& DefaultConstraintColours();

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
    bool m_bInterpretOnOpen = false;
    XObArray<CAttributDefaultItem> m_arrAttributDefaults;
    XObArray<CAttributDefaultItem> m_arrGisAttributDefaults;
    CHeader m_header;
    CFondDePlanDictionary m_fondsDePlan;
    CCalibrationGNSS m_calibrationGnss;
    XObArray<CVisee> m_arrVisees;
    // The drawing's contours and cadastral modification documents, in
    // creation order; the entity list owns them.
    std::vector<CContour*> m_arrContours;
    std::vector<XDMPC*> m_arrDmpc;
    XObArray<CStationVavo> m_arrStations;
    XObArray<CCalculVavo> m_arrCalculs;
    // The co-ownership shares tables, in creation order.
    XObArray<CTantieme> m_arrTantiemes;
    // The rule book and the failures of its last run; it lives in a file of
    // its own, never in the site.
    CCahierDesCharges m_cahierDesCharges;
    XObArray<CCode> m_arrCodes;
    std::unique_ptr<CCode> m_pDefaultCode1;
    std::unique_ptr<CCode> m_pDefaultCode2;
    std::unique_ptr<CCode> m_pDefaultCode3;
    std::vector<std::unique_ptr<CCode>> m_lstOpenCodes;
    CCode* m_pCurrentOpenCode = nullptr;
    XObArray<CStyleAttribut> m_arrStylesAttribut;
    mutable XDico m_dico;
    // Published in the data dictionary: a variable keeps its address.
    std::vector<std::unique_ptr<CVariableGlobale>> m_arrVariablesGlobales;
    CShapeDirectory m_shapeDirectory;
    XObArray<CShapeToObjectRule> m_arrShapeRules;
    XObArray<CReseau> m_arrReseaux;
    CReseau* m_pCurReseau = nullptr;
    // An observation of the field book the user asked to measure again;
    // the next filing replaces it.
    CVisee* m_pAux20 = nullptr;
    // The document's cancel signal for long operations.
    platform::Event m_hCancelEvent;
    bool m_bAux10 = false;
    std::int32_t m_nAux11 = 0;
    std::int64_t m_nAux12 = 0;
    std::int64_t m_nAux13 = 0;
    bool m_bAux15 = false;
    std::string m_strCodificationBase;
    CStatistiqueUser* m_pCurStatistique = nullptr;
    XObArray<CStatistiqueUser> m_arrStatistiques;
    bool m_bDataModified = false;
    std::int32_t m_nGenererFlags = 0;
    std::string m_strPlanExclusion;
    std::string m_szReportFile;
    CRecepThreadInfo m_linkInstrument;
    CRecepThreadInfo m_linkGpsAntenne;
    std::int32_t m_nAutoSaveCount = 0;
    bool m_bAux17 = false;
    CRecepThreadInfo m_linkDisto;
    // The distance meter's last reading, and its vendor library when one was
    // loaded (never on this system).
    XDistoReading m_distoReading;
    std::unique_ptr<XDistoLibrary> m_pDistoLibrary;
    CRecepThreadInfo m_linkDetecteur;
    // The links' worker threads: a link is connected exactly while its
    // pointer is set. Threads that did not end within a stop's bound wait in
    // m_endingThreads until they do (they are joined at the latest with the
    // document).
    std::unique_ptr<CLinkThread> m_pThreadInstrument;
    std::unique_ptr<CLinkThread> m_pThreadGpsAntenne;
    std::unique_ptr<CLinkThread> m_pThreadDisto;
    std::unique_ptr<CLinkThread> m_pThreadDetecteur;
    std::vector<std::unique_ptr<CLinkThread>> m_endingThreads;
    // The drawing view's window, which the links notify when no other
    // window is given, and the view itself; set by the drawing view.
    platform::WindowHandle m_hLinkNotifyWnd = 0;
    XLinkView* m_pLinkView = nullptr;

    // --- Starting and stopping the links (interface thread) ---
    // view: the window to notify, 0 for the drawing view. Failures are shown
    // and leave the link stopped.
    void ConnectInstrument(platform::WindowHandle view = 0);
    void ConnectGpsAntenna(platform::WindowHandle view = 0);
    void ConnectDisto(platform::WindowHandle view = 0);
    void ConnectDetecteur(platform::WindowHandle view = 0);
    // noWait: the thread is not waited for (its line is closed as it ends).
    void DisconnectInstrument(bool noWait = false);
    void DisconnectGpsAntenna();
    void DisconnectDisto();
    // Ends the detector link: stop events, a pumping wait of at most 10 s,
    // the thread forgotten all the same, the port closed unless the link
    // opened none, the ribbon button given back its connection text.
    void DisconnectDetecteur();
    // The main link connected to a dialog of its own (the field-book
    // reception): what arrives is acknowledged and posted to the dialog as
    // received text, never decoded.
    void ConnectInstrumentToDialog(platform::WindowHandle dialog);
    // The link whose NTRIP gateway block serves the corrections: the main
    // link when it runs and is a GNSS receiver, else the antenna link when
    // it runs and is one, else the main link.
    CRecepThreadInfo& GetGpsNtripLine();
    // Starts the correction stream on the link (its gateway port opened
    // unless the link's own port is shared); false when one runs already or
    // the port does not open (said so).
    bool StartNtripStream(CRecepThreadInfo* link);
    // Stops the stream when it feeds the GNSS receiver of that link thread
    // (the main link's or the antenna's); otherwise nothing.
    void StopNtripStream(const CLinkThread* linkThread);
    // The drawing view's caster command: with a stream running, stops the
    // streams of the main and antenna links; otherwise connects the running
    // GNSS receiver's link to the caster of the GNSS parameters and starts
    // the stream. False, said so, when nothing could be started.
    bool ToggleCasterConnection();
    std::unique_ptr<CNtripThread> m_pNtripThread;
    // The open field-book reception dialog, at most one; null for none.
    CReceptionCarnetDialog* m_pReceptionCarnetDlg = nullptr;
    // Stops every link and joins their threads, for the document's end.
    void StopAllLinks();
    // The line dispatcher of the field-data layer, installed by it; until
    // then every line decodes as nothing.
    using LineDispatcher = std::function<int(CKestDoc& doc, const std::string& text, CStationVavo& station,
                                             CVisee& observation, CRecepThreadInfo& link)>;
    static void SetLineDispatcher(LineDispatcher dispatcher);
    // A data line came from an instrument since the code tool was last made
    // current: the DGN view's code tool then leaves the clicks alone. Set by
    // the link threads, cleared on the interface thread.
    std::atomic<bool> m_bInstrumentData{false};
    // XReceptionTarget
    int DispatchReceivedLine(const std::string& text, CStationVavo& station, CVisee& observation,
                             CRecepThreadInfo& link) override;
    CStationVavo* FileReceivedStation(std::unique_ptr<CStationVavo>& station) override;
    void CountModification() override;
    bool IsReceptionBeepOn() const override;
    bool m_bAux18 = false;
    // The companion map program sent a measurement: clicks in the view stay
    // away from the code tool until another tool is chosen.
    bool m_bCompanionMeasure = false;
    // The GNSS antenna's constant, metres ("Constante d'antenne").
    double m_dCsteAntenne = 0.0;
    // The world box the last drawing view of the site showed when it closed
    // (x min, y min, x max, y max, z max, z min): the next one opens on it.
    std::optional<std::array<double, 6>> m_viewWindow;
    bool m_bRebuildingCodes = false;
    bool m_bReadingCodification = false;
    XTolerance m_tolerance;
    // The coordinate system of the site; none until one is chosen.
    std::unique_ptr<CAssociationEllipseProjection> m_pCoordinateSystem;
    // The screen colour of each drawing colour number, built at construction:
    // 0..7 the basic colours, 8 and 9 two light tints, 10..249 the drawing
    // device's hues, 250..255 six basic colours again.
    struct PaletteEntry {
        std::uint8_t red = 0, green = 0, blue = 0, flags = 0;
    };
    static constexpr std::uint16_t kPaletteVersion = 0x300;
    std::array<PaletteEntry, 256> m_palette;
    // The projection planes, and the current one (one of them, or none).
    std::vector<std::unique_ptr<CProjectionPlane>> m_arrPlanes;
    double m_dDisplayRotation = 0;
    CProjectionPlane* m_pCurPlane = nullptr;
    XObArray<CListeImplantation> m_arrListesImplantation;
    CListeImplantation* m_pCurListeImplantation = nullptr;
    // The traverse legs (the diagram of the drawing view); rebuilt, never stored.
    CPolygonalSegmentList m_lstOwned;
    // Set to 1 after coordinates changed.
    std::int32_t m_nCoordinatesComputed = 0;
    bool m_bContrainteDirty = false;
    struct Contrainte {
        std::int32_t nFlag = 255;
        double dEcartDistance = 0.05;
        double dEcartAngle = 0.1;
        double dSeuilCalcul = 0.0025;
    } m_contrainte;
    std::array<XLogicalFont, kConstraintStyles> m_lfContrainte;
    // The fonts of the observations and of the information tooltips.
    XLogicalFont m_lfVisees;
    XLogicalFont m_lfTooltips;
    std::array<std::uint32_t, kConstraintStyles> m_crContrainte{};
    std::string m_strCodificationPath;
    bool m_bCodificationModified = false;
    // 0 none, 1 loaded, 2 loaded with a DGN library drawing.
    std::int16_t m_nCodificationState = 0;
    std::uint16_t m_nCodificationVersion = 0;
    std::uint16_t m_nEchelleReference = 200;
    // Set while a field-book import started from the field book itself runs.
    bool m_bImportFromCarnet = false;
    // Label offsets of coded points (paper millimetres) and text decimals.
    std::array<double, 6> m_labelOffsets{1.5, 1.5, 0, 1.5, 0, 0};
    std::int32_t m_nLabelPrecision = 2;
    // Guards what the field-data decoders write from their link threads.
    std::mutex m_gnssLock;

    // The GNSS receiver state, written by the decoders of the receiver's
    // lines on the interface thread (a writer on a link thread takes
    // m_gnssLock) and read by the GNSS workflow. Dilutions and precisions
    // are single precision, as the receivers send them.
    std::vector<std::unique_ptr<CSatellite>> m_arSatellites; // GPS first, then GLONASS
    std::int32_t m_nGpsMode = 0;
    std::int32_t m_nNbSatGps = 0, m_nNbSatGlonass = 0, m_nNbSatBeidou = 0, m_nNbSatGalileo = 0;
    std::int32_t m_nNbSatVisibles = 0;
    std::int32_t m_nNbSat = 0;
    std::int32_t m_nRadio = 0;
    float m_fPDOP = 50.0f, m_fHDOP = 50.0f, m_fVDOP = 50.0f;
    float m_fTDOP = 0.0f;
    float m_fHPos = 0.0f, m_fVPos = 0.0f;
    CBubble m_Bubble;
    // Every satellite gone and the in-view counts to 0.
    void FlushSatellites();
    // What a receiver's messages told, from the link thread: written under
    // m_gnssLock, the bubble window repainted on the interface thread.
    void StoreReceiverState(const XReceiverState& state);
    std::uint64_t m_nCreatedTicks = 0;

    // --- The field book's operations over its selection (CKestDocSelection.cpp) ---
    // The selection is the view's, in its order; the document does not own
    // it. Each operation answers false and changes nothing for an empty
    // selection; every change marks the site modified, and an observation
    // whose flag word changed has its mirror refreshed.
    using ViseeSelection = std::vector<CVisee*>;
    bool SetCodeOfSelection(const ViseeSelection& selection, const std::string& code);
    bool SetViseeStation(const std::string& name, CVisee* visee);
    bool ClearPoleTiltOfSelection(const ViseeSelection& selection);
    bool SetCsteAntenneOfSelection(const ViseeSelection& selection, double constant);
    bool SetCstePrismeOfSelection(const ViseeSelection& selection, double constant);
    // Without a height, the first observation's proposed on the keypad
    // while the main link runs, else in dialog 340; a cancel changes nothing.
    bool SetHauteurPrismeOfSelection(const ViseeSelection& selection, std::optional<double> height = {});
    bool TranslateSelection(const ViseeSelection& selection, double dx, double dy, double dz);
    // Counter-clockwise about the centre for a positive angle in radians.
    bool RotateSelection(const ViseeSelection& selection, double cx, double cy, double angle);
    bool ScaleSelection(const ViseeSelection& selection, double cx, double cy, double cz, double factor,
                        bool withZ);
    // Each observation takes its neighbour's code; the code shifted out at the
    // end is the one the shift means to drop. False with fewer than two.
    bool ShiftCodesDown(const ViseeSelection& selection);
    bool ShiftCodesUp(const ViseeSelection& selection);
    // True when at least one flag changed; a point of a parcel boundary
    // stays known in plan.
    bool SetKnownPlanOfSelection(const ViseeSelection& selection, bool known);
    bool SetKnownZOfSelection(const ViseeSelection& selection, bool known);
    // Dialog 767; a cancelled dialog changes nothing.
    bool SetRfuAttributeOfSelection(const ViseeSelection& selection);
    // The start name's trailing number counted up over the points that are
    // no station; true when a name changed.
    bool RenumberSelection(const ViseeSelection& selection, const std::string& start);
    // Azimuth, zenith angle and slope distance again from the coordinates
    // and the station; true when one changed.
    bool ComputeAnglesFromCoordinates(const ViseeSelection& selection);
    // Every zenith angle over 200 gon turned to face one.
    void ConvertFaceTwoVisees();
    // The station's Z from the sighting, offered to the user; never over a
    // station known in Z.
    bool ComputeStationZ(CVisee* visee);
    // The area of the formula's polygon (0 when it cannot be read or has
    // fewer than three points), with the report when asked.
    double ReportSurface(const std::string& formula, const char* title, bool report);
    // The point's record to the instrument on the main link; false, nothing
    // sent, without a link or when a name or the code would break the record.
    bool SendViseeToInstrument(const CVisee* visee);
    // The selection's geographic positions as a KML file chosen in the save
    // dialog; the observations without one are left out.
    void ExportKml(const ViseeSelection& selection);
    // The dialogs of these operations (the windows install them): 767 on the
    // attribute, the keypad and dialog 340 on the height, the KML file to
    // write; each false or none on Cancel.
    std::function<bool(std::string& attribute)> m_rfuAttributeDialog;
    std::function<bool(double& height)> m_prismHeightKeypad;
    std::function<bool(double& height)> m_prismHeightDialog;
    std::function<std::optional<std::string>()> m_askKmlPath;
    // The GNSS calibration edited on a working copy in dialog 680 (installed
    // by the field workflow's windows; none is a cancel). On OK the site
    // takes it and, when a view is given and the user agrees, it is applied
    // to the view's current station and its sightings (every sighting when
    // the view has none), and the drawing regenerated.
    void RunCalibrationGNSS(XLinkView* view);
    // Latitude, longitude and ellipsoidal height from X, Y and the antenna's
    // height through the system; true when one converted.
    bool ComputeGeographicOfSelection(const ViseeSelection& selection, CAssociationEllipseProjection& system);
    // Dialog 764 on the observation's knowledge (it edits a working copy and
    // writes it back on OK only); after OK the floor-plan vertex the point
    // anchors is fixed as the point now says. False on Cancel.
    bool EditViseeConnaissances(CVisee* visee);
    std::function<bool(CVisee& visee, CKestDoc& doc)> m_viseeKnowledgeDialog;
    std::function<bool(CCalibrationGNSS& working, CKestDoc& doc)> m_calibrationDialog;

private:
    struct CatalogueWork;
    // While a clone draws its prototype's catalogues: the entities and
    // dimensions they make, and no question asked.
    std::vector<XEntity*>* m_pCatalogueEntities = nullptr;
    std::vector<platform::drawing::ObjectId>* m_pCatalogueDimensions = nullptr;
    bool m_bCatalogueQuiet = false;
    // The prototype of a clone in DWG mode: the drawing's definitions and
    // the catalogues of the themes, none of the drawing's entities.
    std::unique_ptr<platform::drawing::Database> BuildClonePrototype(const std::vector<std::string>& themes);

    void Store(platform::Archive& ar);
    void Load(platform::Archive& ar);
    // Reads the observations, each one attached and repaired as soon as it
    // is read, while its record is at hand.
    std::vector<std::unique_ptr<CVisee>> ReadVisees(platform::Archive& ar, int fileVersion);
    void WriteDrawingObjects(platform::Archive& ar);
    void ReadDrawingObjects(platform::Archive& ar);
    int WriteReport(int destination, const std::string& text);
    void RollingBackup();
    void ChooseUsageRecord();
    void CreateDefaultNetwork();
    void RenumberVisees(std::ptrdiff_t from);
    bool IsPointNameUsed(const std::string& name) const;
    bool IsStationName(const std::string& name) const;
    void BuildPalette();
    void CreateLinkEvents();
    // The common end of a link stop: waits (bounded, pumping) for its thread,
    // clears the pointer and closes the line once the thread has ended.
    void EndLinkThread(std::unique_ptr<CLinkThread>& thread, bool wait,
                       std::uint32_t waitMs = kLinkStopWaitMs);
    void StartLinkThread(CRecepThreadInfo& link, std::unique_ptr<CLinkThread>& thread,
                         platform::WindowHandle notify);
    void SetLinkButton(std::uint32_t button, std::uint32_t text);
    // The transports of the main link that are no port: the data
    // collector's pipes with their opening (an error code, 0 when done) and
    // closing exchanges, and the link sockets.
    bool OpenTsmPipes(CRecepThreadInfo& link);
    int RunTsmOpening(CRecepThreadInfo& link);
    void RunTsmClosing(CRecepThreadInfo& link);
    bool OpenLinkSockets(CRecepThreadInfo& link);
    void CloseLinkSockets(CRecepThreadInfo& link);
    static void AddDefault(XObArray<CAttributDefaultItem>& list, const std::string& name,
                           const std::vector<std::string>& values);

    // The station index: each name to the first station bearing it, as the
    // station array stood at m_stationIndexRevision; built again when the
    // array changes. Names are plain fields that anything may rename, so the
    // index is checked where it is read: the station it gives must still bear
    // the name, and a name it does not hold is looked for among the stations.
    mutable std::unique_ptr<XStationNameIndex> m_pStationIndex;
    mutable std::uint64_t m_stationIndexRevision = ~std::uint64_t{0};
    // The sightings of each point name in field-book order, kept while an
    // import runs (m_nImportDepth > 0) and valid while its revision is the
    // observation array's. ViseesOfPoint answers null outside an import.
    std::unique_ptr<XPointNameIndex> m_pViseesByPoint;
    std::uint64_t m_viseeIndexRevision = ~std::uint64_t{0};
    int m_nImportDepth = 0;
    // The observations by position, kept during a run of position look-ups
    // (m_nPositionLookupDepth > 0) and valid while its revision is the
    // observation array's.
    mutable std::unique_ptr<XViseePositionIndex> m_pViseesByPosition;
    mutable std::uint64_t m_positionIndexRevision = ~std::uint64_t{0};
    int m_nPositionLookupDepth = 0;
    const std::vector<CVisee*>* ViseesOfPoint(std::string_view point);
    void NoteViseeAppended(CVisee* visee, std::uint64_t revisionBefore);
    void NoteStationAppended(CStationVavo* station, std::uint64_t revisionBefore);
};
