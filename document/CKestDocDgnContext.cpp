#include "document/CKestDoc.h"

#include "document/XAppServices.h"

std::shared_ptr<XCommandContext> CKestDoc::GetDgnCommandContext() {
    // Made once: the context follows the DGN view the document has at each
    // request, so a view opened later, or again, serves it too.
    if (!m_pSdk4)
        if (XAppServices* app = GetAppServices()) m_pSdk4 = app->NewDgnCommandContext(*this);
    return m_pSdk4;
}
