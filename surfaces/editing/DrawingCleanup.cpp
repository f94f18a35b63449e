#include "surfaces/editing/DrawingCleanup.h"

#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "entities/XInsert.h"
#include "entities/XText.h"
#include "surfaces/editing/XConversionFormat.h"
#include "surfaces/entities/XPolyline.h"

#include <memory>

namespace {

XPolyline* AsPolyline(XEntity* entity) {
    return entity && entity->m_nKind == XPolyline::kKind ? dynamic_cast<XPolyline*>(entity) : nullptr;
}

// The polylines of the list from its end, surfaces aside: cutting or
// copying a surface vertex by vertex would lose its faces.
std::vector<XPolyline*> PolylinesFromEnd(const XDrawingEntities& drawing) {
    const std::vector<XEntity*> list = drawing.Entities();
    std::vector<XPolyline*> out;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (XPolyline* p = AsPolyline(*it); p && !p->HasFaces()) out.push_back(p);
    return out;
}

} // namespace

int ModifyPolylines(XDrawingEntities& drawing, const XModifyPolylinesOptions& options) {
    XEntityDocument& doc = drawing.Document();
    int kept = 0;
    if (options.arcsToChords && options.chordTolerance > 0) {
        std::vector<XEntity*> replaced;
        for (XPolyline* p : PolylinesFromEnd(drawing)) {
            bool truncated = false;
            std::unique_ptr<XPolyline> copy = p->CloneWithArcsAsSegments(options.chordTolerance, &truncated);
            // A copy stopped short would stand for less than the polyline.
            if (!copy || truncated) {
                ++kept;
                continue;
            }
            copy->m_pDoc = &doc;
            doc.AddEntityToLayer(p->m_pLayer, copy.release(), false, true);
            replaced.push_back(p);
        }
        drawing.EraseEntities(replaced);
    }
    if (options.splitLong && options.maxVertices >= 2) {
        std::vector<XEntity*> cut;
        for (XPolyline* p : PolylinesFromEnd(drawing))
            if (static_cast<int>(p->GetVertexList().size()) > options.maxVertices &&
                p->SplitByVertexCount(options.maxVertices) > 0)
                cut.push_back(p);
        drawing.EraseEntities(cut);
    }
    if (options.twoVertexToLines) {
        std::vector<XEntity*> exploded;
        for (XPolyline* p : PolylinesFromEnd(drawing))
            if (p->GetVertexList().size() == 2 && p->m_pDoc) {
                p->ReleaseDependents();
                exploded.push_back(p);
            }
        drawing.EraseEntities(exploded);
    }
    return kept;
}

int ExplodeAllInserts(XDrawingEntities& drawing) {
    const std::vector<XEntity*> list = drawing.Entities();
    std::vector<XEntity*> exploded;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        XEntity* e = *it;
        if (!e || e->m_nKind != XInsert::kKind) continue;
        auto* insert = dynamic_cast<XInsert*>(e);
        if (!insert) continue;
        insert->Explode(nullptr, false, nullptr, -5, 1, 1, 1, false);
        exploded.push_back(insert);
    }
    drawing.EraseEntities(exploded);
    return static_cast<int>(exploded.size());
}

std::uint32_t CheckBlockModification(bool anyBlock, bool changeColor, int color, bool changeScale,
                                     double factor) {
    if (!anyBlock) return 53340;
    if (!changeColor && !changeScale) return 53341;
    if (color < -1 || color > 255) return 53342;
    if (!(factor > 1e-8 && factor < 33000)) return 53343;
    return 0;
}

void ModifyBlocks(const std::vector<XBlock*>& blocks, bool changeColor, int color, bool changeScale,
                  double factor) {
    for (XBlock* block : blocks) {
        if (!block) continue;
        if (changeColor)
            for (XEntity* e : block->GetEntities())
                if (e) e->SetColorIndex(color);
        if (changeScale && factor != 1.0) block->ScaleAboutBasePoint(factor);
    }
}

int ApplyTextStyle(const std::vector<XEntity*>& entities, const XEntityLayer* layer, XEntityStyle* style,
                   const std::string& prefix) {
    int changed = 0;
    for (XEntity* e : entities) {
        if (!e || e->m_nKind != XText::kKind || e->m_pLayer != layer) continue;
        auto* text = dynamic_cast<XText*>(e);
        if (!text) continue;
        text->SetTextStyle(style);
        if (!prefix.empty()) text->SetTextAndHeight(0, prefix + text->m_text);
        ++changed;
    }
    return changed;
}

int ConvertTexts(const std::vector<XEntity*>& entities, const CConversionFormat& format) {
    int changed = 0;
    for (XEntity* e : entities) {
        if (!e || e->m_nKind != XText::kKind) continue;
        auto* text = dynamic_cast<XText*>(e);
        if (!text) continue;
        std::string converted = ConvertText(format, text->m_text);
        if (converted == text->m_text) continue;
        text->SetTextAndHeight(0, converted);
        ++changed;
    }
    return changed;
}

namespace {

void Collect(XEntity* e, XUsedTables& used, int depth) {
    if (!e || depth > 32) return;
    if (e->m_pLayer) used.layers.insert(e->m_pLayer);
    if (e->m_pLineType) used.lineTypes.insert(e->m_pLineType);
    if (e->m_nKind == XText::kKind || e->m_nKind == XAttDef::kKind || e->m_nKind == XAttrib::kKind)
        if (const auto* text = dynamic_cast<const XText*>(e); text && text->m_style)
            used.styles.insert(text->m_style);
    if (e->m_nKind == XInsert::kKind)
        if (const auto* insert = dynamic_cast<const XInsert*>(e))
            for (const auto& attribute : insert->GetAttributes())
                Collect(attribute.get(), used, depth + 1);
    if (XPolyline* p = AsPolyline(e))
        for (const auto& v : p->GetVertexList()) {
            if (v->m_pLayer) used.layers.insert(v->m_pLayer);
            if (v->m_pLineType) used.lineTypes.insert(v->m_pLineType);
        }
    if (std::vector<XEntity*>* children = e->GetChildList())
        for (XEntity* child : *children)
            if (child != e) Collect(child, used, depth + 1);
}

} // namespace

XUsedTables CollectUsedTables(const std::vector<XEntity*>& entities, const std::vector<XBlock*>& blocks) {
    XUsedTables used;
    for (XEntity* e : entities)
        Collect(e, used, 0);
    for (XBlock* block : blocks)
        if (block)
            for (XEntity* e : block->GetEntities())
                Collect(e, used, 0);
    return used;
}
