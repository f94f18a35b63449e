#include "document/DrawingConversions.h"

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "document/XDocDrawing.h"
#include "entities/XLine.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kAltitudeLabel = 2;

} // namespace

int DeleteAltitudes(XDocDrawing& doc) {
    int deleted = 0;
    for (XEntity* e : doc.m_lstEntities.Items()) {
        auto* object = dynamic_cast<XCode*>(e);
        if (!object) continue;
        int lost = 0;
        for (int n = 1; n <= object->GetNodeCount(); ++n) {
            CCodeVertex* node = object->GetVertexAt(n);
            XEntity* text = node ? node->GetLabelText(kAltitudeLabel) : nullptr;
            if (!text) continue;
            // A selected text must not stay listed once deleted.
            doc.Deselect(text);
            // The slot's owner drops it from its graphics and deletes it,
            // which erases its database mirror.
            node->SetLabelText2(nullptr);
            ++lost;
        }
        if (lost == 0) continue;
        object->UpdateExtents();
        deleted += lost;
    }
    if (deleted > 0) doc.SetModifiedFlag(true);
    return deleted;
}

int ConvertLinesToPolylines(XDocDrawing& doc) {
    std::vector<XLine*> lines;
    for (XEntity* e : doc.m_lstEntities.Items())
        if (auto* line = dynamic_cast<XLine*>(e); line && line->m_nKind == XLine::kKind)
            lines.push_back(line);
    std::unordered_set<const XEntity*> replaced;
    for (XLine* line : lines)
        if (line->MakePolyline()) replaced.insert(line); // else the line stays
    if (replaced.empty()) return 0;
    // One pass over the list for all of them: taking each alone would walk
    // the list once per line.
    for (std::unique_ptr<XEntity>& line :
         doc.RemoveEntities([&replaced](const XEntity& e) { return replaced.count(&e) != 0; }))
        if (line->m_pLayer) line->m_pLayer->AddEntityCount(-1);
    doc.SetModifiedFlag(true);
    return static_cast<int>(replaced.size());
}
