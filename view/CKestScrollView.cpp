#include "view/CKestScrollView.h"

#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"

void CKestScrollView::RefreshRibbonContext() {
    // The ribbon belongs to the main frame, above the views: the application
    // reaches it.
    if (XAppServices* app = GetAppServices())
        app->UpdateRibbonCategories(app->GetCurrentDocument(), m_nRibbonContext, true, 0);
}

XCadDoc* CKestScrollView::GetCadDocument() const {
    return DrawingOf(m_pDocument);
}
