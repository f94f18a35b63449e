// The site's operations that the ribbon reaches whatever window is active:
// the field book's checks, the loading of a codification, and the drawing's
// point extraction, text styles and conversions and the abscissa/ordinate
// computation, each run on the current site.
#include "frame/CMainFrame.h"

#include "compute/ui/CCalculPointsAssistant.h"
#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "settings/XCommandRegistry.h"
#include "surfaces/ui/DrawingCleanupCommands.h"
#include "surfaces/ui/PointExtraction.h"

namespace {

constexpr std::uint32_t kDoublePoints = 6041, kCheckFieldBook = 6471, kOpenCodification = 6070,
                        kExtractPoints = 6107, kLayerTextStyle = 6112, kConvertTexts = 6114,
                        kAbscisseOrdonnee = 6185;
constexpr int kHintDrawing = 12;

CKestDoc* SiteDocument() {
    XAppServices* app = GetAppServices();
    return app ? app->GetCurrentDocument() : nullptr;
}

// Each needs a site; the codification is loaded into a site that has its file.
const XCommandTable kSiteOperations("CMainFrame", XCommandTable::kProgram,
                                    {kDoublePoints, kCheckFieldBook, kOpenCodification, kExtractPoints,
                                     kLayerTextStyle, kConvertTexts, kAbscisseOrdonnee},
                                    {}, [](std::uint32_t id) {
                                        const XDocDrawing* doc = DrawingOf(SiteDocument());
                                        if (!doc) return false;
                                        return id != kOpenCodification || !doc->GetPathName().empty();
                                    });

} // namespace

std::optional<bool> CMainFrame::OnSiteOperationCommand(std::uint32_t id) {
    const XCommandTake take = kSiteOperations.Take(id);
    if (take == XCommandTake::kPass) return std::nullopt;
    if (take == XCommandTake::kProbe) return true;
    CKestDoc* doc = SiteDocument();
    if (!doc) return true;
    switch (id) {
    case kDoublePoints:
        FieldBookOf(doc)->AnalyseDoublePoints();
        break;
    case kCheckFieldBook:
        FieldBookOf(doc)->VerifierCarnet(true);
        break;
    case kOpenCodification:
        if (CodificationOf(doc)->LoadCodification(nullptr))
            FieldBookOf(doc)->UpdateAllViews(nullptr, kHintDrawing);
        break;
    case kExtractPoints:
        ExtractPointsFromDessin(*doc, false, this);
        break;
    case kLayerTextStyle:
        ApplyTextStyle(*doc, this);
        break;
    case kConvertTexts:
        ConvertTexts(*doc, this);
        break;
    case kAbscisseOrdonnee:
        ShowAbscisseOrdonneeDialog(*doc, this);
        break;
    default:
        kSiteOperations.Decline(id);
        return false;
    }
    return true;
}
