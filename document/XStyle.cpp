#include "document/XStyle.h"

#include "document/CKestDoc.h"
#include "document/XAppServices.h"

namespace {

double Scaled(double paper, double fallback) {
    XAppServices* app = GetAppServices();
    const CKestDoc* doc = app ? app->GetCurrentDocument() : nullptr;
    if (!doc || doc->m_nEchelle == 0 || doc->m_nEchelleReference == 0) return fallback;
    return paper * doc->m_nEchelle / doc->m_nEchelleReference;
}

} // namespace

double XStyle::GetScaledHeight() const {
    return Scaled(m_dHauteur, m_dHauteur);
}

// Without both scales the width falls back to the paper height, as the
// height does.
double XStyle::GetScaledWidth() const {
    return Scaled(m_dLargeur, m_dHauteur);
}
