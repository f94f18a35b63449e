/*
 * Takes the two GIS commands from the view and runs the import or the export with the exchange
 * services. The views are told to redraw only after an import that reports success.
 */
#include "view/ui/CGisExportPart.h"

#include "document/GisFiles.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "settings/XCommandRegistry.h"

#include <filesystem>

namespace {

const XCommandTable kGisExportCommands(CGisExportPart::kCommandScope, XCommandTable::kView,
                                       {CGisExportPart::kCmdExportShapes, CGisExportPart::kCmdImportShapes});
// The views redraw what was read.
constexpr int kHintDrawingChanged = 7;

} // namespace

CGisExportPart::CGisExportPart(CKestDoc& doc, XGisExchangeServices* services)
    : m_doc(doc), m_services(services) {}

bool CGisExportPart::OnViewCommand(int command) {
    switch (kGisExportCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    // Services given to the constructor win; otherwise the installed ones are looked up at each
    // command, so they may be installed after this part is built. With neither, the command is
    // claimed and nothing happens.
    XGisExchangeServices* services = m_services ? m_services : GetGisExchangeServices();
    if (!services) return true;
    if (command == kCmdImportShapes) {
        if (ImportShapes(m_doc, *services)) DrawingOf(&m_doc)->UpdateAllViews(nullptr, kHintDrawingChanged);
        return true;
    }
    // The folder chooser, when it is used, starts beside the survey file.
    const std::string folder = std::filesystem::path(DrawingOf(&m_doc)->GetPathName()).parent_path().string();
    // For a document at /sites/a/plan.x the folder is /sites/a; a document without a path gives an
    // empty one.
    ExportShapes(m_doc, "", "", folder, *services);
    return true;
}
