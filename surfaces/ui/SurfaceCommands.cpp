/*
 * Routes command ids to the mesh, volume and drawing operations. Two tables pair ids with a
 * condition on the current document; a runner asks its table's Take first and reaches its switch
 * on kRun alone, answering a probe with true and running nothing. RegisterSurfaceCommands hands
 * both runners to the site's command registry, the first inside an undo step, the second in the
 * group kBeforeView.
 */
#include "surfaces/ui/SurfaceCommands.h"

#include "surfaces/ui/CubatureCommands.h"
#include "surfaces/ui/DrawingCleanupCommands.h"
#include "surfaces/ui/MeshCommand.h"
#include "surfaces/ui/PointExtraction.h"

#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XSiteCommands.h"
#include "document/XUndoRecording.h"
#include "settings/XCommandRegistry.h"

#include <memory>

namespace {

const XCommandTable kSurfaceCommands("SurfaceCommands", XCommandTable::kProgram,
                                     {kCommandMaillage, kCommandCubatureSeuil, kCommandCubature2MNT}, {},
                                     [](std::uint32_t) {
                                         XAppServices* app = GetAppServices();
                                         return app && app->GetCurrentDocument();
                                     });

constexpr std::uint32_t kExtractPoints = 6107, kLayerTextStyle = 6112, kConvertTexts = 6114;

// The drawing's operations on the site, whatever view is active; each needs
// a site.
const XCommandTable kDrawingOperations("SurfaceOperations", XCommandTable::kProgram,
                                       {kExtractPoints, kLayerTextStyle, kConvertTexts}, {},
                                       [](std::uint32_t) {
                                           // Stricter than the table above: the current document
                                           // must also yield a drawing, and with no application
                                           // object DrawingOf is asked about null.
                                           XAppServices* app = GetAppServices();
                                           return DrawingOf(app ? app->GetCurrentDocument() : nullptr) !=
                                                  nullptr;
                                       });

bool RunDrawingOperation(std::uint32_t id, CKestDoc* doc, QWidget* parent) {
    if (const XCommandTake take = kDrawingOperations.Take(id); take != XCommandTake::kRun)
        return take == XCommandTake::kProbe;
    // The id counts as handled here although nothing runs, whereas RunSurfaceCommand returns false
    // without a document.
    if (!doc) return true;
    switch (id) {
    case kExtractPoints:
        ExtractPointsFromDessin(*doc, false, parent);
        return true;
    case kLayerTextStyle:
        ApplyTextStyle(*doc, parent);
        return true;
    case kConvertTexts:
        ConvertTexts(*doc, parent);
        return true;
    default:
        // Reached by an id that the table took but the switch has no case for; the table is told
        // before the caller gets false.
        kDrawingOperations.Decline(id);
        return false;
    }
}

} // namespace

bool RunSurfaceCommand(std::uint32_t id, CKestDoc* doc, QWidget* parent) {
    // Tested before Take, so without a document even a probe gets false.
    if (!doc) return false;
    if (const XCommandTake take = kSurfaceCommands.Take(id); take != XCommandTake::kRun)
        return take == XCommandTake::kProbe;
    switch (id) {
    case kCommandMaillage:
        // The field book's selection does not reach the document: the
        // dialog's point formula chooses the points.
        GenerateMaillage(*doc, {}, false, parent);
        return true;
    case kCommandCubatureSeuil:
        ComputeCubatureSeuil(*doc, nullptr, parent);
        return true;
    case kCommandCubature2MNT:
        ComputeCubature2MNT(*doc, nullptr, nullptr, parent);
        return true;
    default:
        return false;
    }
}

void RegisterSurfaceCommands() {
    RegisterSiteCommands("surfaces", [](std::uint32_t id, CKestDoc* doc, QWidget* parent) {
        if (!doc) return false;
        // The mesh and the volumes add their drawing as one undo step.
        const std::unique_ptr<XEntityEditStep> step = XEntityEditStep::WatchAdditions(*doc);
        // The watch is opened first because it has to see what the command adds. On true the step
        // ends with this scope; on false it is cancelled, so an id not handled here leaves no
        // step.
        if (RunSurfaceCommand(id, doc, parent)) return true;
        step->Cancel();
        return false;
    });
    RegisterSiteCommands("surfaces", &RunDrawingOperation, XSiteCommandGroup::kBeforeView);
}
