#include "view/CKestScrollView.h"

#include "document/CKestDoc.h"
#include "document/XAppServices.h"

void CKestScrollView::RefreshRibbonContext() {
    // The ribbon belongs to the main frame, above the views: the application
    // reaches it.
    if (XAppServices* app = GetAppServices())
        app->UpdateRibbonCategories(app->GetCurrentDocument(), m_nRibbonContext, true, 0);
}

XCadDoc* CKestScrollView::GetCadDocument() const {
    return m_pDocument;
}
