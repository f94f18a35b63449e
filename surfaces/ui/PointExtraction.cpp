/*
 * Turns point entities or block references into field-book observations, and counts entities per
 * layer or block to fill the lists they are chosen from. RunPointExtraction walks the chosen
 * layers, names a point by attribute, nearest text or running number, files it, then replaces its
 * altitude when a text or attribute gives one. A grid over the texts and a map of observations by
 * name spare a full walk per point. When texts give the numbers, that map has to follow every
 * filing and renaming, because name clashes are settled from it. What the run changes is gathered
 * into one undo action.
 */
#include "surfaces/ui/PointExtraction.h"

#include "document/CKestDoc.h"
#include "document/FreePointNames.h"
#include "document/XLayer.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XPoint.h"
#include "entities/XText.h"
#include "fieldbook/CListeImplantation.h"
#include "fieldbook/CVisee.h"
#include "surfaces/terrain/PlanGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

constexpr int kHintRemoved = 5;

// The key is the pair of layer and block, with null for the half a caller does not use. Groups
// stay in the order in which the walk first meets them.
void Count(std::vector<CObjectByLayer>& groups, XEntityLayer* layer, XBlock* block) {
    for (CObjectByLayer& g : groups)
        if (g.layer == layer && g.block == block) {
            ++g.count;
            return;
        }
    groups.push_back(CObjectByLayer{layer, block, 1});
}

double PlanDistance(double x1, double y1, double x2, double y2) {
    const double dx = x1 - x2, dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

// The texts of one layer, with a grid over their positions: the nearest
// text of a point is found among a few cells, with the rule of a plain walk
// of the list (strictly nearer wins, so the first of equals in list order
// stays; no distance limit).
class NearestTexts {
public:
    // A null layer leaves the index empty, so callers can pass a failed layer lookup straight in
    // and Nearest then answers null.
    NearestTexts(const CKestDoc& doc, const XEntityLayer* layer) {
        if (!layer) return;
        for (XEntity* e : doc.GetEntityList().Items())
            if (e && e->m_nKind == XText::kKind && e->m_pLayer == layer)
                if (auto* text = dynamic_cast<XText*>(e)) m_texts.push_back(text);
        if (m_texts.empty()) return;
        double xmin = m_texts[0]->m_position[0], xmax = xmin, ymin = m_texts[0]->m_position[1], ymax = ymin;
        for (const XText* t : m_texts) {
            xmin = std::min(xmin, t->m_position[0]), xmax = std::max(xmax, t->m_position[0]);
            ymin = std::min(ymin, t->m_position[1]), ymax = std::max(ymax, t->m_position[1]);
        }
        // The cell size follows the extent and number of the texts, and is also the first search
        // radius in Nearest.
        m_cell = PlanGrid::CellFor(xmax - xmin, ymax - ymin, m_texts.size());
        m_grid.emplace(m_cell, m_texts.size());
        for (std::uint32_t i = 0; i < m_texts.size(); ++i)
            m_grid->Insert(i, m_texts[i]->m_position[0], m_texts[i]->m_position[1]);
    }

    // None when the layer holds no text.
    const XText* Nearest(double x, double y) const {
        if (m_texts.empty()) return nullptr;
        // The radius doubles until the best text found lies within it. A hit farther than r is not
        // yet proof: with r = 10, a text at offset (9, 9) is 12.7 away, while one at (11, 0) is
        // nearer and may lie outside the box searched. The next round, r = 20, settles it.
        for (double r = m_cell;; r *= 2) {
            std::size_t best = m_texts.size();
            double bestDistance = 1e39;
            auto consider = [&](std::uint32_t i) {
                const double d = PlanDistance(m_texts[i]->m_position[0], m_texts[i]->m_position[1], x, y);
                // The grid does not hand out texts in list order, so equal distances are settled
                // here by the lower index.
                if (d < bestDistance || (d == bestDistance && i < best)) {
                    bestDistance = d;
                    best = i;
                }
            };
            if (!m_grid->ForEachNear(x, y, r, consider)) {
                // Far from every text: the plain walk.
                best = m_texts.size(), bestDistance = 1e39;
                for (std::uint32_t i = 0; i < m_texts.size(); ++i)
                    consider(i);
                // If no distance compares below 1e39, as with a NaN coordinate, the first text is
                // returned, so null still means only that there are no texts.
                return best < m_texts.size() ? m_texts[best] : m_texts.front();
            }
            // Every text within r lies in the box searched, so a best within r is the best.
            if (best < m_texts.size() && bestDistance <= r) return m_texts[best];
        }
    }

private:
    std::vector<XText*> m_texts;
    double m_cell = 1.0;
    std::optional<PlanGrid> m_grid;
};

// A number as surveyors write it on a drawing: "12.5" or "12,5", read as far
// as it goes ("12.50m" is 12.5); false when the text does not begin with one.
bool ReadAltitude(std::string_view text, double& value) {
    std::string s(text);
    std::replace(s.begin(), s.end(), ',', '.');
    const char* begin = s.c_str();
    char* end = nullptr;
    const double read = std::strtod(begin, &end);
    // No character consumed means no number. The finite test also refuses "inf", "nan" and
    // overflows such as "1e999", all of which strtod accepts. On failure value is left untouched.
    if (end == begin || !std::isfinite(read)) return false;
    value = read;
    return true;
}

// The tag must match exactly, case included; the first match wins, and null means the reference
// has no such attribute.
const XAttrib* FindTag(const XInsert& reference, const std::string& tag) {
    for (const auto& a : reference.GetAttributes())
        if (auto* attribute = dynamic_cast<const XAttrib*>(a.get()); attribute && attribute->m_tag == tag)
            return attribute;
    return nullptr;
}

// The observations of each point name, first in field-book order, kept up
// to date by the extraction, so that the "already numbered" test does not
// walk the field book for every point.
class NamesInUse {
public:
    explicit NamesInUse(const CKestDoc& doc) {
        for (std::size_t i = 0, n = doc.GetViseeCount(); i < n; ++i)
            if (CVisee* v = doc.GetViseeAt(i)) m_visees[v->m_strPoint].push_back(v);
    }
    // Renamed can leave an empty list under the old name, so finding the key is not enough.
    CVisee* First(const std::string& name) const {
        auto it = m_visees.find(name);
        return it == m_visees.end() || it->second.empty() ? nullptr : it->second.front();
    }
    void Added(CVisee* v) { m_visees[v->m_strPoint].push_back(v); }
    // The first observation of its old name, renamed to a name no one bears.
    void Renamed(CVisee* v, const std::string& oldName) {
        // The new key is read from v, so m_strPoint must already hold the new name when this is
        // called, and oldName must be a copy taken before the change.
        auto& old = m_visees[oldName];
        old.erase(std::remove(old.begin(), old.end(), v), old.end());
        m_visees[v->m_strPoint].insert(m_visees[v->m_strPoint].begin(), v);
    }

private:
    std::unordered_map<std::string, std::vector<CVisee*>> m_visees;
};

} // namespace

// A reference with attributes is counted twice, once among the symbols and once among the
// attributed blocks. References whose block is not found in the document are left out.
XExtractionGroups BuildExtractionGroups(const XDocDrawing& doc) {
    XExtractionGroups groups;
    for (XEntity* e : doc.GetEntityList().Items()) {
        if (!e) continue;
        if (e->m_nKind == XPoint::kKind) {
            Count(groups.layers, e->m_pLayer, nullptr);
        } else if (e->m_nKind == XInsert::kKind) {
            auto* reference = dynamic_cast<XInsert*>(e);
            if (!reference || reference->m_blockName.empty() || reference->m_blockName[0] == '*') continue;
            XBlock* block = doc.FindBlock(reference->m_blockName);
            if (!block) continue;
            Count(groups.symbols, nullptr, block);
            if (!reference->GetAttributes().empty()) Count(groups.attributed, nullptr, block);
        }
    }
    return groups;
}

std::vector<CObjectByLayer> GroupLayersOfBlock(const XDocDrawing& doc, const std::string& blockName) {
    std::vector<CObjectByLayer> groups;
    for (XEntity* e : doc.GetEntityList().Items())
        if (e && e->m_nKind == XInsert::kKind)
            if (auto* reference = dynamic_cast<XInsert*>(e); reference && reference->m_blockName == blockName)
                Count(groups, e->m_pLayer, nullptr);
    return groups;
}

std::vector<CObjectByLayer> GroupTextLayers(const XDocDrawing& doc) {
    std::vector<CObjectByLayer> groups;
    for (XEntity* e : doc.GetEntityList().Items())
        if (e && e->m_nKind == XText::kKind) Count(groups, e->m_pLayer, nullptr);
    return groups;
}

// The kind of extraction follows from the strings and flags of p; p.mode is not read here. An
// attribute number comes before a text number, and the running number serves when neither is asked
// for.
XPointExtractionResult RunPointExtraction(CKestDoc& doc, const XPointExtraction& p,
                                          bool perLayerStakeoutLists,
                                          const std::function<void(std::function<void()>)>& recordUndo) {
    XPointExtractionResult result;
    std::vector<std::pair<CVisee*, std::string>> renamed;
    std::vector<CListeImplantation*> lists;
    // Kept for the undo action, since per-layer lists replace the current one below.
    CListeImplantation* previousList = doc.m_pCurListeImplantation;
    // The first number is used as given; the search for free names starts only after it has been
    // filed.
    std::string running = p.firstNumber;
    const bool byAttribute = !p.blockName.empty() && !p.numberTag.empty();
    std::optional<NamesInUse> names;
    if (p.numberByText) names.emplace(doc);
    // The texts do not move while the extraction runs: one index per run.
    const NearestTexts numberTexts(doc, p.numberByText ? doc.FindLayer(p.numberTextLayer) : nullptr);
    const NearestTexts altitudeTexts(doc, p.altitudeByText ? doc.FindLayer(p.altitudeTextLayer) : nullptr);

    // Files one observation at the entity's position, with both plan and height marked known. Null
    // means the document did not take it, and the callers then skip the entity. On success it is
    // recorded for the undo action and, when texts give the numbers, in the name map.
    auto file = [&](const std::string& number, const double at[3]) -> CVisee* {
        auto visee = std::make_unique<CVisee>();
        visee->m_strPoint = number;
        visee->m_dXpt = at[0], visee->m_dYpt = at[1], visee->m_dZpt = at[2];
        visee->m_strCode = p.code;
        visee->m_nFlags |= CVisee::kKnownXY;
        visee->UpdateMirror();
        visee->m_nFlags |= CVisee::kKnownZ;
        visee->UpdateMirror();
        CVisee* raw = nullptr;
        if (doc.AddVisee(visee, -1, 0, &raw) != 1 || !raw) return nullptr;
        result.created.push_back(raw);
        if (names) names->Added(raw);
        return raw;
    };

    // The entities walked are those of the list when the extraction starts.
    const std::vector<XEntity*> entities = doc.GetEntityList().Items();
    std::vector<std::string> runningNames;
    std::size_t nextRunning = 0;
    // The whole entity list is walked once per group, so observations come out layer by layer, in
    // list order within a layer. A layer given twice would have its entities filed twice.
    for (const CObjectByLayer& group : p.layers) {
        // The list is made even if the layer turns out to hold no matching entity. The last one
        // made stays current after the run.
        if (perLayerStakeoutLists) {
            const std::string name = group.layer ? group.layer->GetLayerName() : std::string();
            CListeImplantation* list =
                doc.AddListeImplantation(std::make_unique<CListeImplantation>(name), true);
            lists.push_back(list);
            doc.SetCurListeImplantation(list);
            doc.m_bAux10 = true;
        }
        for (XEntity* e : entities) {
            if (!e || e->m_pLayer != group.layer) continue;
            double at[3];
            const XInsert* reference = nullptr;
            if (p.blockName.empty()) {
                if (e->m_nKind != XPoint::kKind) continue;
                const auto* point = dynamic_cast<const XPoint*>(e);
                if (!point) continue;
                at[0] = point->m_x, at[1] = point->m_y, at[2] = point->m_z;
            } else {
                if (e->m_nKind != XInsert::kKind) continue;
                reference = dynamic_cast<const XInsert*>(e);
                if (!reference || reference->m_blockName != p.blockName) continue;
                std::copy(reference->m_insertion, reference->m_insertion + 3, at);
            }

            CVisee* visee = nullptr;
            if (byAttribute) {
                // The observation is first filed under the running number, which then moves on
                // even if the attribute replaces the name. With "100" running and an attribute
                // "A7", the point ends as A7 and the next point without the tag does not get 100.
                visee = file(running, at);
                if (!visee) continue;
                doc.GetNextFreePointName(running, false);
                if (const XAttrib* number = FindTag(*reference, p.numberTag)) {
                    visee->m_strPoint = number->m_text;
                    visee->UpdateMirror();
                }
            } else if (p.numberByText) {
                const XText* text = numberTexts.Nearest(at[0], at[1]);
                // Null means the number layer is missing or holds no text; as there is no distance
                // limit, no point gets filed in that case.
                if (!text) continue;
                std::string number = text->m_text;
                std::string second;
                // Two points can share a nearest text, and the name may also have been in the
                // field book before the run. The point closer to the text keeps the plain number.
                // With text "12" at (0, 0) and 12 already filed at (3, 0), a new point at (5, 0)
                // takes the name sought from "12-1"; one at (1, 0) becomes 12 and the older
                // observation takes that name instead. An equal distance favours the new point.
                CVisee* existing = names->First(number);
                if (existing) {
                    second = number + "-1";
                    doc.GetNextFreePointName(second, false);
                    const double tx = text->m_position[0], ty = text->m_position[1];
                    if (PlanDistance(tx, ty, at[0], at[1]) >
                        PlanDistance(tx, ty, existing->m_dXpt, existing->m_dYpt)) {
                        number = second;
                    } else {
                        // The old name is saved before it is overwritten: both the undo action and
                        // the update of the name map need it.
                        renamed.emplace_back(existing, existing->m_strPoint);
                        existing->m_strPoint = second;
                        existing->UpdateMirror();
                        names->Renamed(existing, renamed.back().second);
                    }
                }
                visee = file(number, at);
                if (!visee) continue;
            } else {
                visee = file(running, at);
                if (!visee) continue;
                // Only this run names points: the free names after the first come from one walk.
                if (runningNames.empty())
                    runningNames = NextFreePointNames(doc, running, false, entities.size());
                // The prepared names are used up in order; should there be too few, each further
                // name is searched for singly.
                if (nextRunning < runningNames.size())
                    running = runningNames[nextRunning++];
                else
                    doc.GetNextFreePointName(running, false);
            }

            // The altitude, once the observation is filed: its mirror follows.
            const std::string* altitudeText = nullptr;
            // Stays false when no text or attribute is found: the point then keeps the entity's
            // own height and is not counted as unread. Only a source that was found but does not
            // begin with a number is counted.
            bool fromSource = false;
            if (p.altitudeByText) {
                if (const XText* text = altitudeTexts.Nearest(visee->m_dXpt, visee->m_dYpt)) {
                    altitudeText = &text->m_text;
                    fromSource = true;
                }
            } else if (reference && !p.altitudeTag.empty()) {
                if (const XAttrib* attribute = FindTag(*reference, p.altitudeTag)) {
                    altitudeText = &attribute->m_text;
                    fromSource = true;
                }
            }
            if (fromSource) {
                double z = 0;
                if (ReadAltitude(*altitudeText, z)) {
                    visee->m_dZpt = z;
                    visee->UpdateMirror();
                } else {
                    ++result.altitudesNotRead;
                }
            }
        }
    }
    // Cleared after the last layer, whether or not lists were asked for.
    doc.m_bAux10 = false;

    // Lists alone are enough to record an action, since they are made even for layers that yield
    // no point. The action holds its own copies of the vectors but a plain pointer to the
    // document, which must outlive it.
    if (recordUndo && (!result.created.empty() || !lists.empty())) {
        CKestDoc* site = &doc;
        recordUndo([site, created = result.created, renamed, lists, previousList] {
            for (auto it = created.rbegin(); it != created.rend(); ++it) {
                // Taken back last first: untouched since, each is the field book's last row.
                const std::size_t count = site->GetViseeCount();
                const std::ptrdiff_t index = count > 0 && site->GetViseeAt(count - 1) == *it
                                                 ? static_cast<std::ptrdiff_t>(count - 1)
                                                 : site->GetViseeIndex(*it);
                // An observation that has left the field book since is passed over.
                if (index < 0) continue;
                // Held until the end of the pass, so the observation still exists while the views
                // are told of its removal.
                std::unique_ptr<CVisee> removed = site->RemoveViseeAt(index);
                site->UpdateAllViews(nullptr, kHintRemoved, removed.get());
            }
            // Old names come back after the new observations are gone, so a restored number no
            // longer clashes with the point that took it. Going backwards matters when one
            // observation was renamed twice: from 12 to 12-1 to 12-1-1, it gets 12-1 and then 12.
            // The index test comes first, so a removed observation is not touched.
            for (auto it = renamed.rbegin(); it != renamed.rend(); ++it)
                if (site->GetViseeIndex(it->first) >= 0) {
                    it->first->m_strPoint = it->second;
                    it->first->UpdateMirror();
                }
            for (CListeImplantation* list : lists) {
                // The document must stop pointing to the list before it is removed.
                if (site->m_pCurListeImplantation == list) site->SetCurListeImplantation(nullptr);
                site->m_arrListesImplantation.Remove(list);
            }
            // The earlier list becomes current again only if it still exists and no other list has
            // been made current since.
            if (!site->m_pCurListeImplantation && site->m_arrListesImplantation.Contains(previousList))
                site->SetCurListeImplantation(previousList);
            site->SetModifiedFlag(true);
            site->m_bDataModified = true;
        });
    }
    if (!result.created.empty()) doc.MarkDataModified();
    return result;
}
