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
#include "document/XDocCadastre.h"
#include "document/XDocCalibration.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDisplay.h"
#include "document/XDocDrawing.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "document/XDocRuleBook.h"
#include "document/XDocSelection.h"
#include "document/XDocSite.h"
#include "document/XDocSketch.h"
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

class CKestDoc : public XDocDrawing,
                 public XDocFieldBook,
                 public XDocCodification,
                 public XDocLinks,
                 public CReseauDocument,
                 public CMultimediaDocument,
                 public CShapeAttributeLists,
                 public XCaseDocument,
                 public XDocCadastre,
                 public XDocSelection,
                 public XDocCodedEdits,
                 public XDocCalibration,
                 public XDocDisplay,
                 public XDocSite,
                 public XDocRuleBook,
                 public XDocSketch {
public:
    CKestDoc();
    ~CKestDoc() override;

    // What the parts ask of the whole document, answered once here.
    void UpdateAllViews(const void* sender, int hint, const void* object = nullptr) override {
        XCadDoc::UpdateAllViews(sender, hint, object);
    }
    const std::string& GetPathName() const override { return XCadDoc::GetPathName(); }
    CAssociationEllipseProjection* GetCoordinateSystem() const override {
        return XDocFieldBook::GetCoordinateSystem();
    }
    XDico* GetDictionary() const override { return XDocCodification::GetDictionary(); }
    bool IsDgnCodification() const override { return XDocCodification::IsDgnCodification(); }

    // XDocDrawing
    bool ImportPdfPage(const std::string& pdf, int page, double dpi, double scale) override;
    TextOverlapCount SeparateOverlappingTexts(const std::vector<std::string>& layers,
                                              const std::string& exclusion, double percent) override;
    XBlock* FindBlockById(const platform::drawing::ObjectId& id) const override;
    XEntity* FindEntityOwning(const platform::drawing::ObjectId& id) const override;
    void ClearGeneratedDrawing(bool coded, bool others, bool force, bool constraints) override;
    std::unique_ptr<XEntity> DetachEntity(XEntity* entity) override;
    std::string FormatPositionBesideDrawing() const override;
    void ListDimensionStyles(std::vector<std::string>& names) const override;
    bool OpenDwgViewer(const std::string& gsModule) override;
    bool OpenDwgViewerRecent() override;
    XDocumentView* FindFirstDrawingView() const override;
    bool CloseOtherFrames(const XDocumentView* keep) override;
    void OnUndo() override;
    void OnRedo() override;
    bool OnUpdateUndo() const override;
    bool OnUpdateRedo() const override;
    bool OnUpdateCopy() override;
    bool OnUpdatePaste() const override;
    bool ImportDgnDrawing(const std::string& path) override;
    void InsertDgnFile(const std::string& path) override;
    void JoinImportedFaces() override;
    int ConvertArcsToPolylines() override;
    bool ImportDwgDxf(const std::string& path) override;
    bool ImportDgn(const std::string& path) override;
    bool ImportIfc(const std::string& path) override;
    bool ImportCellLibrary(const std::string& path) override;
    std::string AskDrawingToImport(const std::string& filter) override;
    bool HasSiteDrawing() const override;
    bool SaveModifiedMaps(bool ask, bool withSite = true) override;
    int PreselectedDrawingFormat(const std::string& name) const override;
    bool SaveDrawingAs(std::string& path, bool replace) override;
    bool WriteDrawingFile(const std::string& path) override;
    bool FillLayerList(XNameList& list) const override;
    bool FillStyleList(XNameList& list) const override;
    bool FillHatchPatternList(XNameList& list) const override;
    void ApplySnapModesDwg(platform::drawing::Editor& editor) const override;
    bool ExecuteCommand(const std::string& text, bool echo) override;
    std::string GetRecentCommandName() const override;
    platform::drawing::SelectionSet& GetSelectionSet() override;
    void SetSelectionSet(const platform::drawing::SelectionSet& set) override;
    void ClearDrawingSelection() override;
    void SelectAllEntities() override;
    void EraseSelection(bool force) override;
    void OnCopyDwg() override;
    void OnPasteDwg() override;
    void OnFormatLayers() override;
    void OnBackgroundColour() override;
    void OnFormatLinetypes() override;
    void OnFormatLineweights() override;
    void OnFormatMultilineStyles() override;

    // XDocCodification
    bool WriteCodificationFile(const std::string& path, const std::string& backup = {}) override;
    std::string GetCodificationName() const override;
    int SetupCodificationLabels(bool ask) override;
    void EditGlobalVariables() override;
    void EnterGlobalVariables() override;
    int ParseCodeRangeList(std::string_view text, std::vector<CCode*>& list) const override;
    std::unique_ptr<CStyleAttribut> RemoveCodeStyle(const CStyleAttribut* style) override;
    bool RenameCodeStyle(CStyleAttribut& style, const std::string& newName) override;
    CCode* FindCodeOrBase(std::string_view name) const override;
    std::ptrdiff_t FindCodeIndex(std::string_view name) const override;
    void DeleteCodes() override;
    void BuildFallbackCodes() override;
    void DeleteFallbackCodes() override;
    std::unique_ptr<CCode> ParseCodeToken(std::string& token, CodeToken& out, bool mayAskParameters) override;
    bool AddAttributeStyle(std::unique_ptr<CStyleAttribut> style) override;
    bool FillSymbolCodeList(XNameList& list, bool oriented, bool punctual) const override;
    void MergeGlobalVariables(std::vector<std::unique_ptr<CVariableGlobale>>& incoming, bool replace,
                              bool convert) override;
    void RegisterGlobalVariables() override;
    bool ReadCodificationFile(const std::string& path) override;
    bool SaveCodification(bool askName) override;
    bool ExportCodificationText() override;
    bool ExportCodificationText(const std::string& path) override;
    void RenumberCodes() override;
    void MergeShapeTables(std::vector<std::unique_ptr<CShapeRecordDesc>>& tables) override;
    void SyncCodeFieldLists(const CShapeRecordDesc& table) override;
    int CollectCodeObjectsOfTable(std::vector<XEntity*>& list, const std::string& tableName) const override;
    std::size_t InsertShapeField(CShapeRecordDesc& table, std::ptrdiff_t index,
                                 std::unique_ptr<CShapeAttributeDesc> field) override;
    void SortCodesByOrder() override;
    std::string GetCodificationPathBase() const override;
    std::string ExtractCodeName(const std::string& path) const override;
    std::string GetPrototypePath() const override;
    void CloneCodification(const std::vector<std::string>& themes) override;
    void RenameCode(const std::string& oldName, const std::string& newName) override;
    void RenameLayer(const std::string& oldName, const std::string& newName) override;
    int OpenCodificationWithPreview(const std::string& name) override;
    void CopyMissingFiles(const std::string& source, const std::string& pattern,
                          const std::string& destination) override;
    int ImportCovadisCodification() override;
    int ImportCovadisCodification(const std::string& path) override;
    void GenerateLayerCatalogue(const std::vector<std::string>& themes) override;
    void GenerateBlockCatalogue(const std::vector<std::string>& themes) override;
    void GenerateTextStyleCatalogue(const std::vector<std::string>& themes) override;
    void GenerateLineTypeCatalogue(const std::vector<std::string>& themes) override;
    void GenerateDimensionStyleCatalogue() override;
    bool LoadCodification(const char* name) override;
    bool LoadCodificationAtOpening() override;
    std::vector<std::string> GetThemeList() const override;
    void UpdateThemeList() const override;
    void SynchroniseAttributeDefaults() override;
    int ResolveDuplicateCode(std::unique_ptr<CCode> code, std::ptrdiff_t index) override;

    // XDocFieldBook
    int InsertCalcul(std::unique_ptr<CCalculVavo> calcul, std::ptrdiff_t index) override;
    void CalculVisees() override;
    void ClearComputedCoords() override;
    int VerifierCarnet(bool checkHeights, bool* found = nullptr) override;
    bool AnalyseDoublePoints() override;
    void AddStationFromVisee(const CVisee& visee) override;
    std::ptrdiff_t FindViseeFrom(std::string_view point, std::ptrdiff_t start) const override;
    std::ptrdiff_t FindViseeIndex(std::string_view point) const override;
    CVisee* FindViseeXY(double x, double y, bool knownOnly, double tolerance) const override;
    CVisee* FindViseeByIdent(std::uint32_t ident) const override;
    std::ptrdiff_t GetViseeIndex(const CVisee* visee) const override;
    CVisee* FindNearestVisee(double x, double y, const CVisee* exclude) const override;
    CVisee* AddViseeFromCoord(double x, double y, double z, const std::string& station,
                              const std::string& point, const std::string& code, bool update,
                              bool knownZ) override;
    bool GetPointCoord(double& x, double& y, double& z, std::string_view text) const override;
    bool GetPointCoordXY(double& x, double& y, std::string_view text) const override;
    int ParsePointFormula(std::string_view text, XPointList& list,
                          XPolyline* polyline = nullptr) const override;
    int CreateMissingStations() override;
    bool DeleteStation(CStationVavo* station, bool force) override;
    CListeImplantation* AddListeImplantation(std::unique_ptr<CListeImplantation> list, bool rename) override;
    void SetCurListeImplantation(CListeImplantation* list) override;
    void RemoveViseeFromListes(CVisee* visee) override;
    void RebuildPolygonalSegments() override;
    void WriteViseesToDrawing() override;
    void WriteStationsToDrawing() override;
    int InsertNewStation(std::ptrdiff_t index) override;
    int AddVisee(std::unique_ptr<CVisee>& visee, std::ptrdiff_t position, std::uint32_t mergeFlags = 0,
                 CVisee** kept = nullptr) override;
    int AddStation(std::unique_ptr<CStationVavo>& station, std::ptrdiff_t position, bool updateOnly) override;
    void BeginFieldBookImport() override;
    void EndFieldBookImport() override;
    void ComputeStationHeightFromGnss(CStationVavo& station) override;
    CVisee* InsertNewVisee(std::ptrdiff_t index) override;
    std::unique_ptr<CVisee> RemoveViseeAt(std::ptrdiff_t index) override;
    void GetNextFreePointName(std::string& name, bool next,
                              const std::vector<std::string>* exclusions = nullptr) const override;
    bool ExtractSommets(XEntity* entity, const std::string* firstNumber = nullptr) override;
    void GetNextGpsStationName(std::string& text) const override;
    void GetNextReferenceName(std::string& text, const std::vector<CVisee*>* extra = nullptr) const override;
    void GetNextStation(std::string& text, bool stationsOnly) const override;
    CStationVavo* FindStationByPrefix(std::string_view prefix, std::ptrdiff_t& index) const override;
    CStationVavo* GetStation(std::ptrdiff_t index) const override;
    std::size_t GetSelectedVisees(std::vector<CVisee*>& list) const override;
    std::vector<CVisee*> SortViseesByXY() const override;
    using XDocFieldBook::SortViseesByXY;
    int GetCurrentPlaneIndex() const override;
    void SelectPlane(int index) override;
    void ClosePlaneSession() override;
    bool DeletePlaneProjection(std::string_view name) override;
    void DeleteAllVisees() override;
    void DeleteAllStations() override;
    void DeleteAllCalculs() override;
    void FillNameCombo(XNameList& list, bool points, bool stations) const override;

    // XDocLinks
    void ConnectInstrument(platform::WindowHandle view = 0) override;
    void ConnectGpsAntenna(platform::WindowHandle view = 0) override;
    void ConnectDisto(platform::WindowHandle view = 0) override;
    void ConnectDetecteur(platform::WindowHandle view = 0) override;
    void DisconnectInstrument(bool noWait = false) override;
    void DisconnectGpsAntenna() override;
    void DisconnectDisto() override;
    void DisconnectDetecteur() override;
    void ConnectInstrumentToDialog(platform::WindowHandle dialog) override;
    CRecepThreadInfo& GetGpsNtripLine() override;
    bool StartNtripStream(CRecepThreadInfo* link) override;
    void StopNtripStream(const CLinkThread* linkThread) override;
    bool ToggleCasterConnection() override;
    void StopAllLinks() override;
    void FlushSatellites() override;
    void StoreReceiverState(const XReceiverState& state) override;

    // XDocSelection
    bool SetHauteurPrismeOfSelection(const ViseeSelection& selection,
                                     std::optional<double> height = {}) override;
    bool SetCodeOfSelection(const ViseeSelection& selection, const std::string& code) override;
    bool SetViseeStation(const std::string& name, CVisee* visee) override;
    bool ClearPoleTiltOfSelection(const ViseeSelection& selection) override;
    bool SetCsteAntenneOfSelection(const ViseeSelection& selection, double constant) override;
    bool SetCstePrismeOfSelection(const ViseeSelection& selection, double constant) override;
    bool TranslateSelection(const ViseeSelection& selection, double dx, double dy, double dz) override;
    bool RotateSelection(const ViseeSelection& selection, double cx, double cy, double angle) override;
    bool ScaleSelection(const ViseeSelection& selection, double cx, double cy, double cz, double factor,
                        bool withZ) override;
    bool ShiftCodesDown(const ViseeSelection& selection) override;
    bool ShiftCodesUp(const ViseeSelection& selection) override;
    bool SetKnownPlanOfSelection(const ViseeSelection& selection, bool known) override;
    bool SetKnownZOfSelection(const ViseeSelection& selection, bool known) override;
    bool SetRfuAttributeOfSelection(const ViseeSelection& selection) override;
    bool RenumberSelection(const ViseeSelection& selection, const std::string& start) override;
    bool ComputeAnglesFromCoordinates(const ViseeSelection& selection) override;
    void ConvertFaceTwoVisees() override;
    bool ComputeStationZ(CVisee* visee) override;
    double ReportSurface(const std::string& formula, const char* title, bool report) override;
    bool SendViseeToInstrument(const CVisee* visee) override;
    void ExportKml(const ViseeSelection& selection) override;
    bool ComputeGeographicOfSelection(const ViseeSelection& selection,
                                      CAssociationEllipseProjection& system) override;

    // XDocCodedEdits
    bool InterpretPendingVisees(const std::vector<CVisee*>& list, bool pass1, bool pass2, bool keepBit2,
                                bool pass3, const PassProgress& progress = {}) override;
    int RegenerateCodeObjects(
        int mode, const std::function<void(std::size_t, std::size_t, const XCode&)>& step = {}) override;
    int ExtractCodeNodes() override;
    int ExtractLinkedCodes(const std::vector<std::int32_t>& rows) override;
    void FlattenEntities() override;
    int ApplyObservationCodes(CVisee* visee, CCodeVertex* link, bool join) override;
    int EnterViseeCode(CVisee* visee, XCodeEntryView* view, int initialField, bool withTools,
                       bool codeOnly) override;
    CCode* OpenCode(std::string_view name, int link) override;
    bool ConfirmNewOpenObject(const std::string& name, std::string& suffix) override;
    int GeneraliseAttribute(const std::vector<std::string>& themes, bool inCodes, bool inAssociated,
                            bool copyValue, bool copyStyle, bool anyBlock,
                            const CAttributDefaultValue* model) override;
    void CloseAllOpenCodes() override;
    int TransformCodes(const std::vector<std::string>& rules, bool report) override;
    int InvertDeltaZ(const std::vector<XEntity*>& selection) override;
    int SetNotLevelled(const std::vector<XEntity*>& selection, bool notLevelled) override;
    bool IsObjectOpen(const XCode* object) const override;
    bool ReorderOpenCodes() override;
    int InterpretGeocodification(int flag) override;
    int InterpretNewVisees() override;
    int InterpretStationCodes(bool force) override;
    int ReinterpretUncodedVisees() override;
    bool RemoveStationCodeObjects() override;
    void GetGenererDessinFlags(int& numbers, int& altitudes, int& ignore, int& comments) override;
    void ClipCodedObjects(const std::vector<XEntity*>* list = nullptr) override;
    void ClipCodedObjectsInRect(double x1, double y1, double x2, double y2) override;

    // --- cadastre: the contours and cadastral modification documents ------
    void AddContour(std::unique_ptr<CContour> contour) override;
    void AddDMPC(std::unique_ptr<XDMPC> document) override;
    void RemoveContour(const CContour* contour) override;
    void RemoveDMPC(const XDMPC* document) override;
    void MarkCadastreModified() override;
    std::string NextFreePointName() const override;
    CVisee* FindVisee(std::string_view point) const override;
    void MakeKnownAndRedraw(CVisee& visee) override;
    CVisee* FileVisee(std::unique_ptr<CVisee> visee) override;
    int ParsePointsOf(std::string_view text, XPolyline& polyline,
                      std::vector<CVisee*>& visees) const override;

    // Stamps the current usage record (for true and false alike), then sets
    // the modified flag.
    void SetModifiedFlag(bool modified = true) override;
    bool ActivateViewOfClass(const std::string& viewClass) override;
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
    bool SaveModified() override;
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
    void SetDisplayRotation(double radians) override;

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

    // Collection operations. Each marks the document modified where it
    // changes data; an index outside a collection raises XInvalidArgument.
    void AddAttributDefault(const std::string& name, const std::vector<std::string>& values);
    void AddGisAttributDefault(const std::string& name, const std::vector<std::string>& values) override;

    // The drawing's entities under a click, then the observations and the
    // stations that answer the hit test, in document order.
    XEntity* FindEntitiesAt(const double point[3], double hit[3], double tolerance,
                            std::vector<XEntity*>* list, const XEntityView* view,
                            bool includeHidden) override;

    // Through the station index: filing an observation looks its station up
    // by name, and a walk through a thousand stations each time would cost
    // more than the filing itself.
    CStationVavo* FindStationByName(std::string_view name) const override;
    // What the computations ask of the document.
    void AppendStation(std::unique_ptr<CStationVavo>& station) override;
    std::unique_ptr<CStationVavo> DetachStation(CStationVavo* station) override;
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
    // XDocSketch
    void GatherSelectedNetworks(std::vector<std::unique_ptr<CReseau>>& parts,
                                std::vector<CReseau*>& result) const override;
    bool MoveSelectionToReseau(XEntity* entity, CReseau* target) override;

    // What the multimedia objects ask of the document: the path their media
    // root comes from, and their photos made rasters.
    std::string GetMultimediaPathName() const override { return m_strPathName; }
    bool InsertRasterImage(const std::string& file, const double box[4], XEntityLayer* layer,
                           double& top) override;

    // What the computations of a sighting read of the document.
    double GetDistanceScaleFactor() const override;
    bool GetCurvatureCorrection(double& k) const override;
    Tolerances GetTolerances() const override;
    const CProjectionPlane* GetFoldingPlane(int& index) const override;
    const CProjectionPlane* GetProjectionPlane(int index) const override;
    // The exchange text of an observation: its resolved colour, and a point
    // of a projection plane back in world coordinates.
    Rgb GetJsonColor(const CVisee& visee) const override;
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
    int PrintReport2(int destination, const char* format, ...) override __attribute__((format(printf, 3, 4)));
    // A finished text, its line feeds written CR LF, nothing in it read as a format.
    int PrintReportText(int destination, const std::string& text) override;
    // One line of the bytes in hexadecimal, CR and LF by name.
    int PrintHexDump(const std::uint8_t* bytes, std::size_t count);
    // The pairs of design points and their staked-out points ("...I").
    void ReportStakeOutLog();
    // The text pad view takes the report when it is open: true when it did.
    std::function<bool(const std::string&)> m_appendToPad;

    // Dialog 363 on the values; false on Cancel.
    std::function<bool(LabelSettings&, CKestDoc&)> m_labelSettingsDialog;
    // The two dialogs; true on OK.
    std::function<bool(CKestDoc&)> m_globalVariablesDefinitionDialog, m_globalVariablesEntryDialog;

    // FindVisees is the station document's.
    using CStationDocument::FindVisees;
    // From the position index during a run of position look-ups, else by a walk.
    CVisee* FindViseeXYZ(double x, double y, double z) const override;
    bool FindKnownPointName(double x, double y, double tolerance, std::string& name) const override;
    // The long profiles' look-ups: any observation, and the next free name.
    bool FindObservationName(double x, double y, double tolerance, std::string& name) const override;
    void NextFreePointName(std::string& name) const override { GetNextFreePointName(name, true); }
    void MarkEntitiesModified() override { MarkDataModified(); }
    void WarningBeep() override;
    using CStationDocument::ResolveStationReprises;

    // Counts one change and saves once the count reaches the setting.
    bool AutoSaveCheck(const std::string& path);

    void DeleteAttributDefaults();
    void DeleteGisAttributDefaults();
    void DeleteStatistiques();
    // The drawing mirrors of every observation, station and coded object
    // erased (in the database of the back-end) and their drawing texts
    // emptied; EraseDwgMirrors does it for every entity, in DWG mode only.
    void EraseSurveyMirrors();
    void EraseDwgMirrors();

    CCodeVertex* FindCodeVertexNear(double x, double y, double z, double tolerance) const;
    // Every node of every coded object forgets its graphics (the object
    // keeps them).
    void DetachCodeVertexGraphics();
    // The room the constraint labels need around the drawing: the tallest
    // label font (fonts 0 to 3 and 5 to 7). Without an entity all four
    // margins take it; with a constraint, only when its kind's labels are
    // shown.
    void GetLabelFontMargins(std::int32_t margins[4], const XEntity* entity) const override;

    // The drawing's entity at the point (XCadDoc::PickEntity), else the first
    // observation, then station, there. With a list, every hit is appended
    // to it and the answer is null.
    XEntity* PickEntity(const double point[3], double tolerance, int vertexTest, bool all = false) override;
    XEntity* PickEntity(const double point[3], double tolerance, std::vector<XEntity*>* list, int vertexTest,
                        bool all = false);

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
    // Command 6126: the same after the user's confirmation.
    void OnModificationArcs() override;
    // The application's number entry.
    bool SaisieGenerique(const std::string& prompt, double& value) override;
    bool SaisieGeneriqueEntier(const std::string& prompt, int& value) override;
    bool SaisieGeneriqueTexte(std::string& text, const std::string& prompt) override;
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
    // The drawing of a new site: an empty database of the mode's kind, the
    // program folder's "template.dxf" read into it in DWG mode when present,
    // and the line type "CONTINU" when no template was read.
    void CreateNewSiteDrawing();
    // What the site's companion file holds: the drawing without the
    // entities of other maps, the observations and stations as the screen
    // shows them, marked as what the site rebuilds after opening. Throws
    // DrawingError (a coordinate that is not finite).
    std::string CompanionBytes();
    // Writes the entities of a map numbered 1 or more into its file: a
    // ".bak" copy of the old file first, then the file's own drawing with
    // its model replaced by the entities'. Map 0 is saved with the site.
    // False when nothing was written (the map then stays modified).
    bool SaveBackgroundMap(CFondDePlan& map);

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

    std::uint16_t GetSiteFileVersion() const override { return m_header.m_nLoadedVersion; }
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
    // That style as the entities take it, its layer resolved in the site.
    bool FindCodeStyle(std::string_view name, XCodeTextStyle& out) const override;

    // By name without regard to case, of the same length; an empty name is
    // "0" and a trailing ".<" is left out (names longer than two).
    CCode* FindCode(std::string_view name) const override;
    // --- edits of coded objects (CKestDocCodedEdits.cpp) -------------------
    CVisee* FileViseeCopy(std::unique_ptr<CVisee>& visee) override;
    void BeginPositionLookups() override;
    void EndPositionLookups() override;
    // One observation per vertex (and per arc that needs a third point),
    // coded as surveyed, interpreted by the library; the polyline goes once
    // every vertex was interpreted.
    bool ConvertToCodedObject(XPolyline* polyline, std::string& code) override;
    // Appends the open code and makes it current; returns it.
    CCode* AddOpenCode(std::unique_ptr<CCode> code) override;
    GenerationSettings GetGenerationSettings() const override;
    CVariableGlobale* FindGlobalVariable(std::string_view name) const override;
    void ShowStatusMessage(const std::string& text) override;

    // Those copies by use (single-node symbol, multi-node symbol, alignment).
    CCode* GetSubstituteCode(int which) const override;
    // "Interprétation de la géocodification": the observations of the list
    // text ("-" for all; dialog 432 through m_genererDessinDialog when
    // installed) coded in one pass with progress, then the station pass.
    // 1 when it ran (or was handed to the assisted mode), 0 when refused.
    int GenerateDessinFromCodes(XPointList& list, bool& assisted, const std::string* listText);
    // Dialog 432 on the list text and the assisted flag; false on Cancel.
    std::function<bool(std::string& listText, bool& assisted)> m_genererDessinDialog;

    // The coded sheet: after the label set-up dialog, one observation "1"
    // per code of the themes (by the theme test), a step apart from the
    // start, coded so that its code draws, with its label beside it. The
    // observations are filed in the field book: a sheet is for a scratch
    // site. Stops at the first code that fails (53297).
    void GenerateCodificationSheet(double x, double y, double textDistance, double step,
                                   const std::vector<std::string>& themes);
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

    // The offsets' hatching, through the pattern table and the hatching of
    // the drawing.
    bool HasHatchPattern(std::string_view name) const override { return FindHatchPattern(name) != nullptr; }
    int HatchOutline(const std::vector<XEntity*>& outline, const HatchRequest& request,
                     XCode* owner) override;
    bool AddPatternDashes(std::vector<XEntity*>& out, const std::string& pattern, std::size_t family,
                          const double p1[3], const double p2[3], int colour, const std::string& lineType,
                          double scale) override;
    // Colour 8..255 of the site's logical palette.
    bool GetPaletteColor(int index, std::uint32_t& colorRef) const override;

    // "Copier dwg" and "Coller dwg": the working set as drawing files named
    // by the clipboard records of the DWG-based CAD programs, and such a
    // file inserted into the drawing (only one this program wrote in the
    // user's temporary folder).
    class DataSource;
    // A drag of the working set carrying the same data.
    void StartDrawingDrag(const double pick[3]);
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
    std::shared_ptr<XCommandContext> GetDgnCommandContext() override;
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

    void LoadTolerances() override;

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

    bool m_bInterpretOnOpen = false;
    XObArray<CAttributDefaultItem> m_arrAttributDefaults;
    XObArray<CAttributDefaultItem> m_arrGisAttributDefaults;
    // The co-ownership shares tables, in creation order.
    XObArray<CTantieme> m_arrTantiemes;
    std::int32_t m_nAux11 = 0;
    std::int64_t m_nAux12 = 0;
    std::int64_t m_nAux13 = 0;
    bool m_bAux15 = false;
    XObArray<CStatistiqueUser> m_arrStatistiques;
    std::string m_strPlanExclusion;
    std::int32_t m_nAutoSaveCount = 0;
    bool m_bAux17 = false;

    // The line dispatcher of the field-data layer, installed by it; until
    // then every line decodes as nothing.
    using LineDispatcher = std::function<int(CKestDoc& doc, const std::string& text, CStationVavo& station,
                                             CVisee& observation, CRecepThreadInfo& link)>;
    static void SetLineDispatcher(LineDispatcher dispatcher);
    // XReceptionTarget
    int DispatchReceivedLine(const std::string& text, CStationVavo& station, CVisee& observation,
                             CRecepThreadInfo& link) override;
    CStationVavo* FileReceivedStation(std::unique_ptr<CStationVavo>& station) override;
    void CountModification() override;
    bool IsReceptionBeepOn() const override;

    std::uint64_t m_nCreatedTicks = 0;

    // XDocCalibration
    void RunCalibrationGNSS(XLinkView* view) override;
    // XDocFieldBook: the knowledge dialog
    bool EditViseeConnaissances(CVisee* visee) override;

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
