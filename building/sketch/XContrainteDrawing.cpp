// A sketch side written out as ordinary drawing entities: its value as a
// text beside it and, on request, a block symbol at each end.
#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityStyle.h"
#include "entities/XInsert.h"
#include "entities/XText.h"
#include "geodesy/XMath.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The insertion is owned by a unique_ptr while it is filled in; release() then hands the raw
// pointer to the document along with the layer.
void InsertSymbol(XEntityDocument* doc, XEntityLayer* layer, const std::string& block, const XSommetReseau* at,
                  double rotation) {
    auto insert = std::make_unique<XInsert>(XEntityExtents{at->m_x, at->m_y, at->m_x, at->m_y, 0, 0});
    insert->m_pDoc = doc;
    insert->m_insertion[0] = at->m_x, insert->m_insertion[1] = at->m_y, insert->m_insertion[2] = 0;
    insert->m_rotation = rotation;
    insert->SetBlock(nullptr, nullptr, block, 0, nullptr, nullptr, nullptr, false, 1.0, 1.0, false);
    insert->m_scaleX = insert->m_scaleY = insert->m_scaleZ = 1.0;
    // The extents given at construction are a single point, so they are recomputed once block,
    // rotation and scale are set.
    insert->UpdateExtents();
    doc->AddEntityToLayer(layer, insert.release(), false, true);
}

} // namespace

// Only the first two vertices are used, whatever the type; with fewer, or with no document from
// the constraint or its network, nothing is written. The flag forwards picks the direction, which
// also decides the side the text falls on.
void XContrainte::WriteAsDrawing(XEntityLayer* textLayer, XEntityLayer* symbolLayer, XEntityStyle* textStyle,
                                 const std::string& endSymbol, const std::string& startSymbol, double offset,
                                 bool withSymbols, double referenceAngle, bool forwards, bool imposedValue) {
    if (m_lstSommets.size() < 2) return;
    XEntityDocument* doc = m_pDoc ? m_pDoc : (m_pReseau ? m_pReseau->GetDocument() : nullptr);
    if (!doc) return;
    const XSommetReseau* from = m_lstSommets[forwards ? 0 : 1];
    const XSommetReseau* to = m_lstSommets[forwards ? 1 : 0];
    const double phi = XMath::CadrerRadian(std::atan2(to->m_y - from->m_y, to->m_x - from->m_x));
    if (withSymbols) {
        InsertSymbol(doc, symbolLayer, startSymbol, from, phi);
        // The half turn makes the two end symbols point opposite ways along the side.
        InsertSymbol(doc, symbolLayer, endSymbol, to, phi + M_PI);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2lf",
                  imposedValue ? m_dValeur : std::hypot(to->m_x - from->m_x, to->m_y - from->m_y));
    // A text that would read upside down from the reference is turned over,
    // and moved out by its height so that it stays on the same side.
    const double height = textStyle ? textStyle->GetScaledHeight() : 0.0;
    const double rel = XMath::CadrerRadian(phi - referenceAngle);
    // With reference 0, a side at 135 degrees gives rel = 135, so its text is written at 315.
    // Exactly 90 or 270 degrees is not turned.
    const bool upsideDown = rel > M_PI / 2 && rel < 3 * M_PI / 2;
    const double push = upsideDown ? height : 0.0;
    const double rotation = upsideDown ? phi + M_PI : phi;
    const double across = offset + push;
    // The shift is to the left of the direction from-to. From (10,0) to (0,0) with offset 2 and
    // height 3, phi is 180 degrees, across is 5 and the text goes to (5,-5).
    const double x = (from->m_x + to->m_x) / 2 + across * std::cos(phi + M_PI / 2);
    const double y = (from->m_y + to->m_y) / 2 + across * std::sin(phi + M_PI / 2);
    auto entity = std::make_unique<XText>(XEntityExtents{x, y, x, y, 0, 0});
    entity->m_pDoc = doc;
    entity->SetTextStyleAndHeight(text, textStyle, height, 0, 0, rotation);
    entity->SetPosition(x, y, 0);
    entity->UpdateExtents();
    doc->AddEntityToLayer(textLayer, entity.release(), false, true);
}
