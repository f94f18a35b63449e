/*
 * Runs the two field book checks as site operations. The command table is asked about the id first
 * and settles whether it is run here at all; the switch then calls the current site's field book.
 */
#include "fieldbook/ui/FieldBookCheckCommands.h"

#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XSiteCommands.h"
#include "settings/XCommandRegistry.h"

namespace {

constexpr std::uint32_t kDoublePoints = 6041, kCheckFieldBook = 6471;

// Each needs a site.
const XCommandTable kFieldBookChecks("FieldBookChecks", XCommandTable::kProgram,
                                     {kDoublePoints, kCheckFieldBook}, {}, [](std::uint32_t) {
                                         // Without a program services object or a current
                                         // document, the test fails and the checks are not
                                         // offered.
                                         XAppServices* app = GetAppServices();
                                         return DrawingOf(app ? app->GetCurrentDocument() : nullptr) !=
                                                nullptr;
                                     });

bool RunFieldBookCheck(std::uint32_t id, CKestDoc* doc, QWidget*) {
    // A probe returns true without running a check; an outcome that is neither probe nor run
    // returns false.
    if (const XCommandTake take = kFieldBookChecks.Take(id); take != XCommandTake::kRun)
        return take == XCommandTake::kProbe;
    if (!doc) return true;
    switch (id) {
    case kDoublePoints:
        FieldBookOf(doc)->AnalyseDoublePoints();
        return true;
    case kCheckFieldBook:
        FieldBookOf(doc)->VerifierCarnet(true);
        return true;
    default:
        kFieldBookChecks.Decline(id);
        return false;
    }
}

} // namespace

void RegisterFieldBookCheckCommands() {
    RegisterSiteCommands("fieldbook", &RunFieldBookCheck, XSiteCommandGroup::kBeforeView);
}
