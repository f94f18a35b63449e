/*
 * Registers one site command that loads a codification into the given document and refreshes the
 * views when loading succeeds; it is available only while the current document has a path.
 */
#include "codification/ui/CodificationCommands.h"

#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XSiteCommands.h"
#include "settings/XCommandRegistry.h"

namespace {

constexpr std::uint32_t kOpenCodification = 6070;
constexpr int kHintDrawing = 12;

// The codification is loaded into a site that has its file.
const XCommandTable kCodificationCommands("CodificationCommands", XCommandTable::kProgram,
                                          {kOpenCodification}, {}, [](std::uint32_t) {
                                              XAppServices* app = GetAppServices();
                                              const XDocDrawing* doc =
                                                  DrawingOf(app ? app->GetCurrentDocument() : nullptr);
                                              return doc && !doc->GetPathName().empty();
                                          });

// Take decides first: kProbe returns true without loading, and any answer other than kProbe or
// kRun returns false. Once run, the command counts as handled even with no document or after a
// failed load; only the refresh depends on success.
bool RunCodificationCommand(std::uint32_t id, CKestDoc* doc, QWidget*) {
    if (const XCommandTake take = kCodificationCommands.Take(id); take != XCommandTake::kRun)
        return take == XCommandTake::kProbe;
    if (doc && CodificationOf(doc)->LoadCodification(nullptr))
        FieldBookOf(doc)->UpdateAllViews(nullptr, kHintDrawing);
    return true;
}

} // namespace

void RegisterCodificationCommands() {
    RegisterSiteCommands("codification", &RunCodificationCommand, XSiteCommandGroup::kBeforeView);
}
