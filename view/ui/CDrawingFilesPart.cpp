/*
 * Carries out the view's file commands: loading, saving and listing drawings, placing calibrated
 * rasters, the PGOC export, managing maps and references, and exchanging a drawing with a CAD
 * program. OnViewCommand checks that a command is available, consults the command table and
 * dispatches. Dialogs, messages, pauses and file sizes go through function members that the
 * constructor fills in. The two CAD exchanges share one file path and drive the other program by
 * scripts passed over a CAutocadLink, which must be set up first. The view may be null; the
 * document may not.
 */
#include "view/ui/CDrawingFilesPart.h"

#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "entities/XDisplaySettings.h"
#include "entities/XRaster.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/XViseeCodeNode.h"
#include "instruments/CRecepThreadInfo.h"
#include "media/multimedia/XMultimedia.h"
#include "platform/gui/FileDialog.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/SectionValues.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "settings/XMessageHook.h"
#include "surfaces/editing/CAutocadLink.h"
#include "ui/XMessageBox.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"
#include "view/PgocExport.h"
#include "view/RasterCalibrationPlacement.h"
#include "view/ui/CDialogImportAutocad.h"
#include "view/ui/CDialogProjectionPGOC.h"
#include "view/ui/CFondDePlanDialog.h"
#include "view/ui/CReferenceExterneDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QThread>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The listing command has no case of its own in OnViewCommand: it is served by the default branch,
// and so would be an id added here without a case.
const XCommandTable
    kDrawingFilesCommands(CDrawingFilesPart::kCommandScope, XCommandTable::kView,
                          {CDrawingFilesPart::kCmdRasterCalibration, CDrawingFilesPart::kCmdPgocExport,
                           CDrawingFilesPart::kCmdLoadDrawings, CDrawingFilesPart::kCmdSaveDrawing,
                           CDrawingFilesPart::kCmdListDrawing, CDrawingFilesPart::kCmdTransferToCad,
                           CDrawingFilesPart::kCmdFondsDePlan, CDrawingFilesPart::kCmdSaveModifiedMaps,
                           CDrawingFilesPart::kCmdReferences, CDrawingFilesPart::kCmdImportDrawing,
                           CDrawingFilesPart::kCmdMultimediaExplorer, CDrawingFilesPart::kCmdImportFromCad});

constexpr std::uint32_t kAskExportPgoc = 57760, kListParent = 33964, kListVisee = 33965;
constexpr std::uint32_t kNoCadProgram = 54227, kExchangeFile = 54224, kInsertScript = 54226;
constexpr std::uint32_t kSaveDxfScript = 54228, kWriteBlockScript = 54229;
// The limit counts points, not polls: a poll that finds no data costs two, so a file that never
// appears is given up on the 26th poll, after about 52 seconds.
constexpr int kPollMs = 2000, kPollLimit = 50;
// The block the exchange drawing is inserted as, purged before and after.
constexpr const char* kPurgeScript = "-purger\nBL\nacadexp\nN\n";

// A coded object is named by its code, any other entity by its kind.
std::string ListedName(const XEntity& entity) {
    if (const auto* coded = dynamic_cast<const XViseeCodedObject*>(&entity)) return coded->GetCodedName();
    return entity.GetKindText();
}

// The calibration filter; each pattern in both cases, as the files come
// from systems that ignore it and this one does not.
const char* const kCalibrationFilters[] = {
    "DGFIP DMPC (*.txt *.TXT)",          "IGN Lambert I (*.tl1 *.TL1)",     "IGN Lambert II (*.tl2 *.TL2)",
    "Fichier de calage (*.tfw *.TFW)",   "Fichier de calage (*.pgw *.PGW)", "Fichier de calage (*.jgw *.JGW)",
    "Fichier de calage (*.twfx *.TWFX)",
};

// The drawing filters of each mode, in the dialog's order.
const char* const kDwgDrawingFilters[] = {"Cad dwg (*.dwg *.DWG)", "Cad dxf (*.dxf *.DXF)", "Tous (*)"};
const char* const kDgnDrawingFilters[] = {
    "Cad dgn (*.dgn *.DGN)", "Cad fp2 (*.fp2 *.FP2)", "Cad el2 (*.el2 *.EL2)",
    "Cad gz2 (*.gz2 *.GZ2)", "Cad ar2 (*.ar2 *.AR2)", "Tous (*)",
};

} // namespace

CDrawingFilesPart::CDrawingFilesPart(CKestDoc& doc, XCadView* view, QWidget* window)
    : m_doc(doc), m_pView(view), m_pWindow(window) {
    // The default hooks that capture this hold good only while the object lives at the same
    // address.
    m_askCalibrationFiles = [this] {
        QStringList filters;
        for (const char* f : kCalibrationFilters)
            filters << QString::fromUtf8(f);
        QFileDialog dialog(m_pWindow);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        std::vector<fs::path> files;
        if (dialog.exec() == QDialog::Accepted)
            for (const QString& f : dialog.selectedFiles())
                files.emplace_back(f.toStdString());
        return files;
    };
    m_askYesNo = [](const std::string& text) {
        return XShowMessage(kMbYesNo | kMbIconQuestion, text) == kIdYes;
    };
    m_askPgocFile = [this](const std::string& proposed) -> std::optional<fs::path> {
        auto chosen =
            platform::AskSaveFile(m_pWindow, {"PGOC (*.csv)", "Tous les fichiers (*)"}, proposed, 0);
        if (!chosen) return std::nullopt;
        fs::path path(chosen->first);
        // "lot" becomes "lot.csv", while "lot.txt" keeps the extension the user typed.
        if (!path.has_extension()) path += ".csv";
        return path;
    };
    m_askProjection = [this]() -> std::string {
        std::string zone;
        if (CDialogProjectionPGOC(zone, m_pWindow).Run() != platform::kIdOk) return {};
        return zone;
    };
    m_askDrawingFiles = [this](bool dwgMode) {
        QStringList filters;
        if (dwgMode)
            for (const char* f : kDwgDrawingFilters)
                filters << QString::fromUtf8(f);
        else
            for (const char* f : kDgnDrawingFilters)
                filters << QString::fromUtf8(f);
        QFileDialog dialog(m_pWindow);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(QString::fromUtf8(dwgMode ? "dwg" : "dgn"));
        std::vector<fs::path> files;
        if (dialog.exec() == QDialog::Accepted)
            for (const QString& f : dialog.selectedFiles())
                files.emplace_back(f.toStdString());
        return files;
    };
    m_refreshRibbon = [this] {
        XAppServices* app = GetAppServices();
        auto* cad = dynamic_cast<CCadView*>(m_pView);
        // A view that is not a CCadView, or no view, counts as mode 0.
        if (app) app->UpdateRibbonCategories(&m_doc, 0, false, cad ? cad->GetMode() : 0);
    };
    m_inform = [](const std::string& text) { XShowMessage(kMbIconInformation, text); };
    m_runFondDePlanDialog = [this] {
        CFondDePlanDialog dialog(m_doc, m_pWindow);
        // Refreshes asked for while the dialog is open are gathered in one flag, so OnViewCommand
        // refreshes the views at most once, after the dialog.
        bool refresh = false;
        dialog.Manager().refreshFrame = [&refresh] { refresh = true; };
        dialog.m_attach = [this] { LoadDrawings(); };
        dialog.Run();
        return refresh;
    };
    m_runReferencesDialog = [this] {
        CReferenceExterneDialog dialog(m_doc, m_pWindow);
        bool refresh = false;
        dialog.Manager().refreshFrame = [&refresh] { refresh = true; };
        dialog.m_site = [this] { return ReferenceSite(); };
        if (m_pView)
            dialog.m_centreView = [this](const double world[3]) { m_pView->ZoomAtWorldPoint(world, 1.0); };
        dialog.Run();
        return refresh;
    };
    m_pause = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    m_askImportVersion = [this](bool& version2000) {
        CDialogImportAutocad dialog(m_pWindow);
        if (dialog.Run() != platform::kIdOk) return false;
        // The dialog's answer is read back from the settings; the lowest bit decides, so 1 gives
        // true and 0, also the default, gives false.
        version2000 = (settings::ReadSectionLong(CDialogImportAutocad::kSetting, 0) & 1) != 0;
        return true;
    };
    m_fileSize = [](const std::string& path) -> std::int64_t {
        std::error_code error;
        const auto size = fs::file_size(path, error);
        // A file not yet there gives -1, which WaitForTransferFile treats like an empty one.
        return error ? -1 : static_cast<std::int64_t>(size);
    };
    m_beep = [] { XMessageBeep(0); };
}

bool CDrawingFilesPart::IsCommandEnabled(int command) const {
    // Only the two exchanges depend on the CAD program; the peer is asked again at each call, so
    // the answer is not remembered here.
    if (command != kCmdTransferToCad && command != kCmdImportFromCad) return true;
    XAutocadPeer& peer = m_pAutocadPeer ? *m_pAutocadPeer : DefaultAutocadPeer();
    return peer.FindWindows();
}

bool CDrawingFilesPart::OnViewCommand(int command) {
    // Comes before the table is consulted, so an unavailable command is refused even when it is
    // merely probed.
    if (!IsCommandEnabled(command)) return false;
    switch (kDrawingFilesCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    switch (command) {
    case kCmdRasterCalibration:
        PlaceCalibratedRasters();
        break;
    case kCmdPgocExport:
        ExportPgoc();
        break;
    case kCmdLoadDrawings:
        LoadDrawings();
        break;
    case kCmdSaveDrawing:
        SaveDrawing();
        break;
    case kCmdTransferToCad:
        TransferToCad();
        break;
    case kCmdImportFromCad:
        if (ImportFromAutocad())
            if (auto* cad = dynamic_cast<CCadView*>(m_pView)) cad->OnCommand(kCmdRefreshViews);
        break;
    case kCmdFondsDePlan:
        // The views are refreshed once the dialog is over, as a posted
        // command would be.
        if (m_runFondDePlanDialog && m_runFondDePlanDialog())
            if (auto* cad = dynamic_cast<CCadView*>(m_pView)) cad->OnCommand(kCmdRefreshViews);
        break;
    case kCmdReferences:
        if (m_runReferencesDialog && m_runReferencesDialog())
            if (auto* cad = dynamic_cast<CCadView*>(m_pView)) cad->OnCommand(kCmdRefreshViews);
        break;
    case kCmdSaveModifiedMaps:
        DrawingOf(&m_doc)->m_fondsDePlan.SaveModified(false);
        break;
    case kCmdImportDrawing:
        // The site asks for the file, which becomes one of its maps.
        if (DrawingOf(&m_doc)->ImportDwgDxf(std::string()) && m_refreshRibbon) m_refreshRibbon();
        break;
    case kCmdMultimediaExplorer:
        // Only browsed: the file chosen there is not used further.
        ShowMultimediaExplorer(DrawingOf(&m_doc), std::string());
        break;
    default:
        ListDrawing();
        break;
    }
    return true;
}

void CDrawingFilesPart::LoadDrawings() {
    if (!m_askDrawingFiles) return;
    const bool dwgMode = XDisplaySettings::Current().dwgBackEnd;
    for (const fs::path& file : m_askDrawingFiles(dwgMode)) {
        if (file.empty()) continue;
        const std::string path = file.string();
        // The import takes no map id, so the current one must be set first, and again for each
        // file, for its entities to go to the right map. ImportFromAutocad sets 0 for the site's
        // own drawing.
        DrawingOf(&m_doc)->m_fondsDePlan.m_nCurrentId = DrawingOf(&m_doc)->m_fondsDePlan.GetId(path, false);
        // A file that cannot be read (a DWG one among them) is reported by
        // the import; the next files are still loaded.
        DrawingOf(&m_doc)->ImportDwgDxf(path);
        if (m_refreshRibbon) m_refreshRibbon();
    }
    if (m_pView) m_pView->Invalidate(true);
}

bool CDrawingFilesPart::SaveDrawing() {
    // The selection tool replaces the current one before anything is written, and stays in place
    // when the save does not go through.
    CDrawTool::SelectTool(CDrawTool::kSelection, 0);
    std::string path;
    if (!DrawingOf(&m_doc)->SaveDrawingAs(path, true)) return false;
    if (m_pView) {
        m_pView->Invalidate(true);
        m_pView->UpdateWindow();
    }
    return true;
}

// Shares its name with the free function that does the work, which is why the call is written with
// a leading ::; without it the method would be found instead.
void CDrawingFilesPart::PlaceCalibratedRasters() {
    if (!m_askCalibrationFiles) return;
    const std::vector<fs::path> files = m_askCalibrationFiles();
    if (files.empty()) return;
    XRasterPlacementHooks hooks;
    hooks.beep = [] { QApplication::beep(); };
    hooks.placed = [this](XRaster& raster) {
        if (!m_pView) return;
        m_pView->InvalidateEntity(&raster);
        m_pView->UpdateWindow();
    };
    ::PlaceCalibratedRasters(m_doc, files, hooks);
}

void CDrawingFilesPart::ExportPgoc() {
    if (!m_askYesNo || !m_askYesNo(GetString(kAskExportPgoc))) return;
    fs::path proposed = DrawingOf(&m_doc)->GetPathName().empty() ? fs::path("pgoc")
                                                                 : fs::path(DrawingOf(&m_doc)->GetPathName());
    // "plan.dwg" proposes "plan.csv", and a drawing without a path proposes "pgoc.csv".
    proposed.replace_extension(".csv");
    const std::optional<fs::path> file = m_askPgocFile ? m_askPgocFile(proposed.string()) : std::nullopt;
    if (!file) return;
    // Only a file that could not be written is reported; other outcomes end quietly here. The
    // projection hook is handed over uncalled, so it is up to the exporter to ask for the zone.
    if (ExportPgocFile(m_doc, *file, m_askProjection) == XPgocResult::NotWritten && m_inform)
        m_inform(FillMessage("Impossible de créer le fichier %s", {file->string()}));
}

// Writes two lists to the report: entities, with their parent where they have one, then
// observations, followed by the names of their coded objects, indented by four spaces. Null
// entries are skipped.
void CDrawingFilesPart::ListDrawing() {
    // Names are written as text, never read as a format.
    for (XEntity* entity : DrawingOf(&m_doc)->GetEntityList().Items()) {
        if (!entity) continue;
        std::string line = ListedName(*entity);
        if (entity->m_pParent) line += GetString(kListParent) + ListedName(*entity->m_pParent);
        DrawingOf(&m_doc)->PrintReportText(0, line + "\n");
    }
    for (std::size_t i = 0; i < FieldBookOf(&m_doc)->GetViseeCount(); ++i) {
        const CVisee* visee = FieldBookOf(&m_doc)->GetViseeAt(i);
        if (!visee) continue;
        DrawingOf(&m_doc)->PrintReportText(
            0, FillMessage(GetString(kListVisee), {visee->m_strStation, visee->m_strPoint}));
        for (const XViseeCodeNode* node : visee->GetCodeVertices())
            if (const XViseeCodedObject* object = node ? node->GetOwnerObject() : nullptr)
                DrawingOf(&m_doc)->PrintReportText(0, "    " + object->GetCodedName() + "\n");
    }
}

// The program folder serves if it exists and can be written to; otherwise the temporary folder
// does. Both exchanges use the same path, so each removes the old file before starting.
std::string CDrawingFilesPart::ExchangeFilePath() {
    // An installed program folder is read-only.
    fs::path folder(GetModulePath());
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error) || ::access(folder.c_str(), W_OK) != 0)
        folder = fs::temp_directory_path(error);
    return (folder / GetString(kExchangeFile)).string();
}

// Writes the drawing to the exchange file, then has the CAD program insert and explode it. The
// steps depend on each other: without a command window nothing can receive the scripts, and
// without the file there is nothing to insert.
bool CDrawingFilesPart::TransferToCad() {
    CAutocadLink link;
    InitGlobalBuffer(link, m_pAutocadPeer);
    FindAutocadWindow(link);
    if (!link.Peer().HasCommandWindow()) {
        if (m_inform) m_inform(GetString(kNoCadProgram));
        return false;
    }
    // The drawing is written as DXF here, so the exchange file is always
    // the DXF one.
    std::string path = ExchangeFilePath();
    std::error_code ignored;
    fs::remove(path, ignored);
    if (!DrawingOf(&m_doc)->SaveDrawingAs(path, true)) return false;
    // The drawing is written from its own origin: the base point is 0, 0.
    const double base[2] = {0.0, 0.0};
    // The order matters: the first purge clears an unused block of the same name so the insert
    // defines it afresh, and the block is exploded before the last purge, since a block still in
    // use cannot be purged. The pauses, 4.5 seconds in all, give the other program time to work,
    // as nothing here reads a reply from it.
    const struct {
        std::string text;
        int pause;
    } scripts[] = {
        {kPurgeScript, 2000}, {FillMessage(GetString(kInsertScript), {path}), 2000},
        {"zoom\net\n", 500},  {platform::text::Format("decompos\n%.3lf,%.3lf\n\n", base[0], base[1]), 0},
        {kPurgeScript, 0},
    };
    for (const auto& script : scripts) {
        if (!CopyScriptToClipboard(link, script.text)) return false;
        if (script.pause > 0 && m_pause) m_pause(script.pause);
    }
    FreeGlobalBuffer(link);
    return true;
}

XReferenceSite CDrawingFilesPart::ReferenceSite() const {
    XReferenceSite site;
    CRecepThreadInfo& link = LinksOf(&m_doc)->m_linkInstrument;
    site.hasLink = link.m_bRunning;
    // The tick is also set when the link starts: only an observation with a
    // position makes it a measurement.
    CVisee last;
    // The tick is read once into at, so the test and the subtraction use the same value even if
    // the link updates it meanwhile; a reply at 10000 seen at 12500 is 2500 ms old. A position of
    // exactly 0, 0 counts as none. When the test fails, the age and position keep the defaults of
    // XReferenceSite.
    if (const std::uint64_t at = link.LastReplyTicks;
        at != 0 && link.CopyVisee(last) && (last.m_dXpt != 0 || last.m_dYpt != 0)) {
        site.measurementAgeMs = static_cast<std::int64_t>(platform::TickCount() - at);
        site.lastPosition[0] = last.m_dXpt;
        site.lastPosition[1] = last.m_dYpt;
    }
    if (m_pView) {
        const XDeviceRect r = m_pView->ClientRect();
        double world[3] = {0, 0, 0};
        // The middle of a client area from 0, 0 to 800, 600 is pixel 400, 300; its world position
        // is handed over.
        m_pView->Transform().ScreenToWorld(world,
                                           XDevicePoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        site.screenCentre[0] = world[0];
        site.screenCentre[1] = world[1];
    }
    return site;
}

// Waits until the file has a size above zero that is the same at two polls running. Sizes -1,
// 1000, 5000, 5000 return true at the fourth poll, about 8 seconds in. size must be callable;
// without pause the loop polls with no wait.
bool CDrawingFilesPart::WaitForTransferFile(const std::function<std::int64_t()>& size,
                                            const std::function<void(int)>& pause) {
    int count = 0;
    std::int64_t last = 0;
    for (;;) {
        if (pause) pause(kPollMs);
        const std::int64_t now = size();
        if (now <= 0) {
            count += 2;
            if (count > kPollLimit) return false;
        } else if (now == last) {
            return true;
        } else {
            last = now;
            // Growth restarts the count, so a long write is not cut off; if the file then
            // disappears, 25 failed polls end the wait.
            count = 1;
        }
    }
}

// Has the CAD program write its drawing to the exchange file, waits for it and imports it. The
// program is looked for before the version is asked, so the user is not questioned in vain.
bool CDrawingFilesPart::ImportFromAutocad() {
    CAutocadLink link;
    InitGlobalBuffer(link, m_pAutocadPeer);
    FindAutocadWindow(link);
    if (!link.Peer().HasCommandWindow()) {
        if (m_inform) m_inform(GetString(kNoCadProgram));
        return false;
    }
    bool version2000 = false;
    if (!m_askImportVersion || !m_askImportVersion(version2000)) return false;
    const std::string path = ExchangeFilePath();
    std::error_code ignored;
    // A leftover file must go: its unchanging size would pass as finished on the second poll, and
    // the old drawing would be imported.
    fs::remove(path, ignored);
    const std::string script =
        FillMessage(GetString(version2000 ? kWriteBlockScript : kSaveDxfScript), {path});
    // The result is kept so that the buffer is released whether or not the script went out.
    const bool sent = CopyScriptToClipboard(link, script);
    FreeGlobalBuffer(link);
    if (!sent) return false;
    const bool written =
        WaitForTransferFile([this, &path] { return m_fileSize ? m_fileSize(path) : -1; }, m_pause);
    if (!written) {
        if (m_beep) m_beep();
        return false;
    }
    // The program's drawing joins the site's own, not a map.
    DrawingOf(&m_doc)->m_fondsDePlan.m_nCurrentId = 0;
    return DrawingOf(&m_doc)->ImportDwgDxf(path);
}
