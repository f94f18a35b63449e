/*
 * Applies a drop or a "known" toggle to one vertex and carries the change on to its observation,
 * its constraints and the network's modified mark. A drop first decides whether it is refused,
 * then settles the observation link, then propagates the move. ToggleSommetConnu does not check
 * whether the vertex may change; the caller asks CanToggleSommetConnu first.
 */
#include "building/sketch/XSketchVertex.h"

#include "building/CReseau.h"
#include "building/sketch/CReseauDocument.h"
#include "building/sketch/XSommetReseau.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cmath>

namespace sketch {

namespace {
constexpr unsigned kMsgKnownVertex = 54011, kMsgIntermediateVertex = 54012;
}

bool DropSommet(XSommetReseau& v, const double p[2]) {
    // Both refusals come before the first write, so a refused drop leaves position, link and
    // network as they were.
    if (v.m_bFixed && !v.m_pVisee) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(kMsgKnownVertex));
        return false;
    }
    if (v.m_bIntermediate) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(kMsgIntermediateVertex));
        return false;
    }
    v.m_x = p[0], v.m_y = p[1];
    CReseauDocument* host = v.m_pReseau ? v.m_pReseau->GetReseauDocument() : nullptr;
    if (v.m_pVisee) {
        if (IsFreePoint(*v.m_pVisee)) {
            v.m_pVisee->m_dXpt = p[0];
            v.m_pVisee->m_dYpt = p[1];
            if (host) host->UpdateSketchViews(12);
        } else {
            // A measured observation keeps what was measured.
            v.LinkVisee(nullptr);
        }
    }
    v.UpdateExtents();
    // Reached by a vertex that had no observation or has just let one go. The first match in list
    // order wins, and each axis is tested on its own: with equal y, a drop at x = 10.000004 links
    // an observation at x = 10, while one at 10.00002 does not.
    if (!v.m_pVisee)
        if (CViseeDocument* observations = v.m_pReseau ? v.m_pReseau->GetViseeDocument() : nullptr)
            for (std::size_t i = 0, n = observations->GetViseeCount(); i < n; ++i) {
                CVisee* visee = observations->GetViseeAt(i);
                if (visee && std::fabs(visee->m_dXpt - p[0]) < 1e-5 && std::fabs(visee->m_dYpt - p[1]) < 1e-5) {
                    v.LinkVisee(visee);
                    break;
                }
            }
    v.PropagateMove();
    if (v.m_pReseau) v.m_pReseau->MarkModified();
    return true;
}

void ToggleSommetConnu(XSommetReseau& v) {
    v.m_bFixed = v.m_bFixed ? 0 : 1;
    if (v.m_pVisee) {
        if (v.m_bFixed)
            v.m_pVisee->m_nFlags |= CVisee::kKnownXY;
        else
            v.m_pVisee->m_nFlags &= ~std::uint32_t(CVisee::kKnownXY);
        if (CReseauDocument* host = v.m_pReseau ? v.m_pReseau->GetReseauDocument() : nullptr)
            host->UpdateSketchViews(12);
    }
    if (v.m_pReseau) v.m_pReseau->MarkModified();
}

bool CanToggleSommetConnu(const XSommetReseau& v) { return !v.m_pVisee || IsFreePoint(*v.m_pVisee); }

} // namespace sketch
