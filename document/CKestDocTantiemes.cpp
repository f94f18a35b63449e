// Co-ownership shares made from a plan of unit and room outlines.
#include "document/CKestDocTantiemes.h"

#include "document/CKestDoc.h"

#include "document/DocumentMessages.h"
#include "entities/XText.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A null layer matches nothing, so an entity whose own layer pointer is null is not taken as lying
// on a layer that was not found.
bool OnLayer(const XEntity& e, const XEntityLayer* layer) {
    return layer && e.m_pLayer == layer;
}

// A polyline whose last vertex repeats its first is closed in fact.
void CloseLooped(XPolyline& p) {
    // Under two vertices there is no loop to judge: with a single vertex, first and last would be
    // the same one and the test below would remove it.
    if (p.IsClosed() || p.GetVertexList().size() < 2) return;
    const XVertex *first = p.FirstVertex(), *last = p.LastVertex();
    // The comparison is exact and includes Z: ends 0.001 apart leave the outline open.
    if (first->m_x != last->m_x || first->m_y != last->m_y || first->m_z != last->m_z) return;
    // The repeated vertex goes before the flag is set, so that the closing side does not run
    // between two equal points.
    p.RemoveVertex(last);
    p.SetClosed(true);
}

// The first text of the layer placed inside the outline or on it.
const XText* NameInside(const XObArray<XEntity>& entities, const XEntityLayer* layer, const XPolyline& outline) {
    if (!layer) return nullptr;
    for (std::ptrdiff_t i = 0; i < entities.GetCount(); ++i) {
        const auto* text = dynamic_cast<const XText*>(entities[i]);
        if (!text || !OnLayer(*text, layer)) continue;
        if (outline.IsPointInside(text->m_position) != 0) return text;
    }
    return nullptr;
}

} // namespace

// Works in three passes: sorts the polylines into units and rooms, drops the open units, then for
// each unit collects the rooms inside it and files one row per outermost room. Units and rooms are
// taken in the order of the entity list, which is also the order of the rows.
void BuildTantiemesFromContours(CKestDoc& doc, const std::string& unitLayerName, const std::string& unitNameLayerName,
                                          const std::string& roomLayerName, const std::string& roomNameLayerName) {
    const XEntityLayer* unitLayer = doc.FindLayerByName(unitLayerName);
    const XEntityLayer* unitNames = doc.FindLayerByName(unitNameLayerName);
    const XEntityLayer* roomLayer = doc.FindLayerByName(roomLayerName);
    const XEntityLayer* roomNames = doc.FindLayerByName(roomNameLayerName);
    if (!unitLayer || !roomLayer) return;
    const XObArray<XEntity>& entities = doc.GetEntityList();

    std::vector<XPolyline*> units, rooms;
    for (std::ptrdiff_t i = 0; i < entities.GetCount(); ++i) {
        auto* p = dynamic_cast<XPolyline*>(entities[i]);
        if (!p) continue;
        const bool unit = OnLayer(*p, unitLayer), room = OnLayer(*p, roomLayer);
        if (!unit && !room) continue;
        CloseLooped(*p);
        (unit ? units : rooms).push_back(p);
    }

    // Open outlines are shown selected before the user is asked.
    auto keepClosed = [&doc](std::vector<XPolyline*>& list) {
        // Takes the open outlines out of the list and returns their number, so going on after the
        // question means going on without them.
        int open = 0;
        std::vector<XPolyline*> closed;
        for (XPolyline* p : list) {
            if (p->IsClosed()) {
                closed.push_back(p);
                continue;
            }
            ++open;
            if (!doc.IsSelected(p)) doc.AddToSelection(p, nullptr, true, 0);
        }
        list = std::move(closed);
        return open;
    };
    auto goOn = [](std::uint32_t id, int count, const std::string& name) {
        // 6 is the Yes answer of a message box; another answer stops the run.
        return kst::document::TellUser(kst::document::FillText(GetString(id), {std::to_string(count), name}),
                                       kst::document::kIconQuestionYesNo) == 6;
    };
    if (const int open = keepClosed(units); open > 0 && !goOn(33892, open, unitLayerName)) return;

    CTantieme* table = nullptr;
    // Carried from one unit to the next: a unit without a text is named onward from the previous
    // unit's name, whether that was read or generated.
    std::string unitName = "LOT0";
    for (const XPolyline* unit : units) {
        if (const XText* text = NameInside(entities, unitNames, *unit))
            unitName = text->m_text;
        else
            doc.GetNextFreePointName(unitName, true);
        std::vector<XPolyline*> inside;
        for (XPolyline* room : rooms)
            if (room != unit && unit->ContainsPolyline(*room)) inside.push_back(room);
        // Open rooms are looked for unit by unit, so an open room lying in no unit raises no
        // question.
        if (const int open = keepClosed(inside); open > 0 && !goOn(33893, open, unitName)) return;

        auto nestedIn = [&inside](const XPolyline* room) {
            std::vector<const XPolyline*> nested;
            // Containment must hold one way only. Two outlines that contain each other, such as a
            // room drawn twice, are not nested, and both keep a row.
            for (const XPolyline* other : inside)
                if (other != room && room->ContainsPolyline(*other) && !other->ContainsPolyline(*room))
                    nested.push_back(other);
            return nested;
        };
        auto isNested = [&inside](const XPolyline* room) {
            for (const XPolyline* other : inside)
                if (other != room && other->ContainsPolyline(*room) && !room->ContainsPolyline(*other))
                    return true;
            return false;
        };
        // Starts again for each unit. A name read from a text goes to the designation alone and
        // leaves this numbering untouched.
        std::string roomName = "Piece0";
        for (const XPolyline* room : inside) {
            // A nested room gets no row of its own; its area is taken off the room around it.
            if (isNested(room)) continue;
            std::string designation;
            if (const XText* text = NameInside(entities, roomNames, *room)) {
                designation = text->m_text;
            } else {
                doc.GetNextFreePointName(roomName, true);
                designation = roomName;
            }
            // Absolute values keep the drawing direction of an outline from changing the sum: a
            // room of 20 with a cupboard of 2 gives 18, whichever way they were drawn.
            double area = std::fabs(room->ComputeSurface());
            for (const XPolyline* cupboard : nestedIn(room))
                area -= std::fabs(cupboard->ComputeSurface());
            // The table is made with the first row, so a run that finds no room leaves no empty
            // table. The document's list owns it afterwards, and the plain pointer serves the
            // following rows.
            if (!table) {
                auto made = std::make_unique<CTantieme>();
                made->m_strName = GetString(54108);
                made->m_nBase = 1000;
                table = made.get();
                doc.m_arrTantiemes.Add(std::move(made));
            }
            auto row = std::make_unique<CElement>();
            row->m_strLot = unitName;
            row->m_strDesignation = designation;
            row->m_dCoeff = 1.0;
            row->m_dSurfBrute = area;
            table->AddElement(std::move(row));
            // Done row by row, so that the rows already filed are marked and shown if a later
            // unit's question ends the run.
            doc.SetModifiedFlag(true);
            doc.UpdateAllViews(nullptr, 0);
        }
    }
}
