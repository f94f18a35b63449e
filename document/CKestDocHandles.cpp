/*
 * Adds marks to the handles the base class draws. One walk of the whole entity list picks the mark
 * by dynamic type: an alignment draws its arrow with its code, a symbol gets a magenta cross and
 * tick taken from its first graphic, and constraints and network vertices are drawn again
 * highlighted. Entities of other types get nothing more here.
 */
#include "document/CKestDoc.h"

#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "entities/XEntityView.h"
#include "entities/XInsert.h"

#include <cmath>

namespace {

// A cross at the insertion point and a tick along the insert's rotation.
void DrawInsertionMarker(XDeviceContext& dc, const XEntityView& view, const XInsert& insert) {
    constexpr int kArm = 5, kTick = 12;
    constexpr std::uint32_t kMagenta = 0xFF00FF;
    XDevicePoint p;
    view.WorldToScreen(insert.m_insertion, p);
    const XPen previous = dc.SelectPen(XPen{XPen::kSolid, 0, kMagenta, {}, false});
    dc.DrawLine({p.x - kArm, p.y}, {p.x + kArm + 1, p.y});
    dc.DrawLine({p.x, p.y - kArm}, {p.x, p.y + kArm + 1});
    // Screen y grows downwards.
    const XDevicePoint tip{p.x + static_cast<int>(std::lround(kTick * std::cos(insert.m_rotation))),
                           p.y - static_cast<int>(std::lround(kTick * std::sin(insert.m_rotation)))};
    // At rotation 0 the tip lies 12 pixels right of the point; at pi/2 it lies at p.y - 12,
    // straight up the screen.
    dc.DrawLine(p, tip);
    dc.SelectPen(previous);
}

} // namespace

void CKestDoc::DrawSelectionHandles(XDeviceContext& dc, const XEntityView& view) {
    XCadDoc::DrawSelectionHandles(dc, view);
    for (XEntity* entity : m_lstEntities.Items()) {
        if (auto* alignment = dynamic_cast<XAlignement*>(entity)) {
            // Its direction arrow again, named by the open code building it.
            alignment->DrawArrowWithCode(dc, view);
        } else if (auto* symbol = dynamic_cast<XSymbole*>(entity)) {
            // Only the first graphic is tried: a symbol whose list starts with something other
            // than an insert gets no marker.
            const auto& graphics = symbol->GetGraphics();
            if (!graphics.empty())
                if (const auto* insert = dynamic_cast<const XInsert*>(graphics.front()))
                    DrawInsertionMarker(dc, view, *insert);
        } else if (dynamic_cast<XContrainte*>(entity) || dynamic_cast<XSommetReseau*>(entity)) {
            // The former value is put back rather than 0, so an entity already highlighted stays
            // so afterwards.
            const std::int16_t was = entity->m_bHighlighted;
            entity->m_bHighlighted = 1;
            entity->Draw(dc, view, true);
            entity->m_bHighlighted = was;
        }
    }
}
