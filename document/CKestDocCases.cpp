// The document's map-sheet boxes: the box list, and the boxes rebuilt from
// the identification cells of the drawing.
#include "document/CKestDoc.h"

#include "document/XAppServices.h"
#include "document/XLayer.h"
#include "entities/XInsert.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "gis/sheets/XCase.h"
#include "platform/drawing/DgnDatabase.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

bool Match(double a, double b) {
    return std::fabs(a - b) < 1e-5;
}

// Cells fit together within half a millimetre: the drawing file keeps their
// coordinates and scales to a tenth of a millimetre or so, while a cell
// moved by the user goes by a millimetre or more.
bool Fits(double a, double b) {
    return std::fabs(a - b) < 5e-4;
}

// A cell found in the drawing with the box it covers there: the range of
// its DGN cell, whose components give it exactly, else the entity's own box.
struct FoundCell {
    XInsert* cell;
    XEntityExtents box;
};

FoundCell Find(XInsert* cell) {
    FoundCell found{cell, cell->m_extents};
    if (cell->DgnId().IsNull()) return found;
    try {
        platform::drawing::Extents3d range;
        if (cell->DgnId().Open<platform::drawing::DgGraphicsElement>()->GetRange(range) && range.IsValid())
            found.box = XEntityExtents{range.MinPoint().x(), range.MinPoint().y(), range.MaxPoint().x(),
                                       range.MaxPoint().y(), range.MaxPoint().z(), range.MinPoint().z()};
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kestrane: cellule %s : %s\n", cell->m_blockName.c_str(), error.what());
    }
    return found;
}

} // namespace

std::string CKestDoc::GetCaseCoordinateSystemName() const {
    return m_pCoordinateSystem ? m_pCoordinateSystem->m_strNom : std::string();
}

std::string CKestDoc::GetCaseDrawingFileName() const {
    return GetPathName().empty() ? std::string() : CFondDePlanDictionary::CompanionName(GetPathName(), false);
}

std::vector<XEntity*> CKestDoc::GetCaseEntities() const {
    const auto items = m_lstEntities.Items();
    return std::vector<XEntity*>(items.begin(), items.end());
}

bool CKestDoc::AddCase(XCase* box) {
    if (!box) return false;
    for (const XCase* other : m_arrCases)
        if (Match(other->m_origin[0], box->m_origin[0]) && Match(other->m_origin[1], box->m_origin[1])) {
            XShowMessage(kMbIconInformation, "Le casé existe déjà");
            return false;
        }
    m_arrCases.push_back(box);
    XEntityLayer* layer = nullptr;
    if (!box->Members().empty() && box->Members().front()) layer = box->Members().front()->m_pLayer;
    if (!layer) layer = GetLayerCount() > 0 ? GetLayerAt(0) : nullptr;
    XEntityDocument::AddEntityToLayer(layer, box, false, false);
    AppendEntity(box, false);
    return true;
}

XCase* CKestDoc::FindCase(double x, double y) const {
    for (XCase* box : m_arrCases)
        if (Match(box->m_origin[0], x) && Match(box->m_origin[1], y)) return box;
    return nullptr;
}

void CKestDoc::ForgetCase(const XCase* box) {
    std::erase(m_arrCases, box);
}

void CKestDoc::BeginCaseProgress(const std::string& caption) {
    if (XAppServices* app = GetAppServices()) app->BeginCancellableProgress(caption);
}

void CKestDoc::StepCaseProgress(int percent, const std::string& text) {
    if (XAppServices* app = GetAppServices()) app->StepProgress(percent, text);
}

bool CKestDoc::IsCaseProgressCancelled() const {
    const XAppServices* app = GetAppServices();
    return app && app->IsProgressCancelled();
}

void CKestDoc::EndCaseProgress() {
    if (XAppServices* app = GetAppServices()) app->EndProgress();
}

namespace {

// The cells of one name by where they stand: buckets of a millimetre, a
// cell found in the bucket of the point or a neighbour, then tested.
class CellIndex {
public:
    void Add(std::size_t index, double x, double y) { m_buckets[Key(Cell(x), Cell(y))].push_back(index); }
    // The indices near the point, in list order.
    std::vector<std::size_t> Near(double x, double y) const {
        std::vector<std::size_t> found;
        const long long cx = Cell(x), cy = Cell(y);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                if (const auto it = m_buckets.find(Key(cx + dx, cy + dy)); it != m_buckets.end())
                    found.insert(found.end(), it->second.begin(), it->second.end());
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    static long long Cell(double v) { return std::llround(v * 1000); }
    static std::pair<long long, long long> Key(long long x, long long y) { return {x, y}; }
    struct Hash {
        std::size_t operator()(const std::pair<long long, long long>& k) const {
            return std::hash<long long>()(k.first * 1000003LL) ^ std::hash<long long>()(k.second);
        }
    };
    std::unordered_map<std::pair<long long, long long>, std::vector<std::size_t>, Hash> m_buckets;
};

} // namespace

void CKestDoc::RebuildCasesFromCells() {
    static const char* const kNames[] = {"CADA1C", "IDFICH", "IDLOC", "IDFDP", "IDVOIE"};
    enum { kFrame, kFich, kLoc, kFdp, kVoie };
    // The network cells ("IDELE", "IDGAZ", "IDAUT") are not read back.
    std::vector<FoundCell> lists[5];
    // Read in place: the loop changes nothing, and a snapshot of a million
    // lines' pointers would come at the peak of an opening.
    for (std::ptrdiff_t at = 0, count = m_lstEntities.GetCount(); at < count; ++at) {
        XEntity* e = m_lstEntities[at];
        if (!e || e->m_nKind != XInsert::kKind) continue;
        auto* cell = dynamic_cast<XInsert*>(e);
        if (!cell) continue;
        for (int i = 0; i < 5; ++i)
            if (cell->m_blockName == kNames[i]) lists[i].push_back(Find(cell));
    }
    if (lists[kFrame].empty()) return;
    CellIndex fichAt, locAt, fdpAt;
    for (std::size_t i = 0; i < lists[kFich].size(); ++i)
        fichAt.Add(i, lists[kFich][i].cell->m_insertion[0], lists[kFich][i].cell->m_insertion[1]);
    for (std::size_t i = 0; i < lists[kLoc].size(); ++i)
        locAt.Add(i, lists[kLoc][i].box.xmin, lists[kLoc][i].box.ymin);
    for (std::size_t i = 0; i < lists[kFdp].size(); ++i)
        fdpAt.Add(i, lists[kFdp][i].box.xmin, lists[kFdp][i].box.ymin);
    // The street cells by their lower edge, for the band above each sheet.
    std::vector<std::size_t> voieByY(lists[kVoie].size());
    for (std::size_t i = 0; i < voieByY.size(); ++i)
        voieByY[i] = i;
    std::sort(voieByY.begin(), voieByY.end(), [&](std::size_t a, std::size_t b) {
        return lists[kVoie][a].box.ymin < lists[kVoie][b].box.ymin;
    });

    // A cell becomes a member of its box, its drawing element kept; it
    // leaves the entity list once every box is made. A cell another box
    // holds already stays with that box.
    std::unordered_set<const XEntity*> taken;
    auto take = [&taken](XCase& box, XInsert* cell) {
        if (cell->m_pParent) return;
        taken.insert(cell);
        box.AddMember(cell, 0);
    };
    // A box left out gives its cells back to the drawing as plain references.
    auto giveBack = [&taken](XCase& box) {
        std::vector<XEntity*> members;
        for (const auto& member : box.Members())
            members.push_back(member.get());
        for (XEntity* member : members) {
            // The entity list holds it still.
            box.TakeMember(member).release();
            taken.erase(member);
        }
    };

    for (const FoundCell& frameCell : lists[kFrame]) {
        XInsert* frame = frameCell.cell;
        // The drawing file keeps a cell's scale to a few millionths, which
        // moves the frame's corner by tenths of a millimetre on a sheet of
        // 100 m: the sheets lie on a grid of whole metres, so the corner is
        // taken to the millimetre.
        const double x = std::round(frameCell.box.xmin * 1000) / 1000;
        const double y = std::round(frameCell.box.ymin * 1000) / 1000;
        // A box made or read back already: one read from the site has no
        // members yet and takes this frame's cells and records.
        XCase* existing = FindCase(x, y);
        if (existing && !existing->Members().empty()) continue;
        for (std::size_t f : fichAt.Near(frame->m_insertion[0], frame->m_insertion[1])) {
            const FoundCell& fichCell = lists[kFich][f];
            XInsert* fich = fichCell.cell;
            if (!Fits(fich->m_insertion[0], frame->m_insertion[0]) ||
                !Fits(fich->m_insertion[1], frame->m_insertion[1]))
                continue;
            std::vector<const FoundCell*> locs;
            for (std::size_t l : locAt.Near(fichCell.box.xmax, fichCell.box.ymin)) {
                const FoundCell& loc = lists[kLoc][l];
                if (Fits(loc.box.xmin, fichCell.box.xmax) && Fits(loc.box.ymin, fichCell.box.ymin))
                    locs.push_back(&loc);
            }
            // Without its localisation the frame and file cells stay plain references.
            if (locs.empty()) continue;

            std::unique_ptr<XCase> made;
            XCase* box = existing;
            if (!box) {
                made = std::make_unique<XCase>(x, y, this);
                box = made.get();
            }
            box->ReadFichCell(fich->GetDgElementId());
            for (const FoundCell* locCell : locs) {
                XInsert* loc = locCell->cell;
                take(*box, frame);
                take(*box, fich);
                take(*box, loc);
                box->ReadLocCell(loc->GetDgElementId());
                box->UpdateExtents();
                for (std::size_t p : fdpAt.Near(locCell->box.xmax, locCell->box.ymin)) {
                    const FoundCell& fdpCell = lists[kFdp][p];
                    XInsert* fdp = fdpCell.cell;
                    if (!Fits(fdpCell.box.xmin, locCell->box.xmax) ||
                        !Fits(fdpCell.box.ymin, locCell->box.ymin))
                        continue;
                    take(*box, fdp);
                    box->ReadFdpCell(fdp->GetDgElementId());
                    const XEntityExtents& b = box->m_extents;
                    const double height = b.ymax - b.ymin;
                    const auto first = std::lower_bound(
                        voieByY.begin(), voieByY.end(), b.ymax - 5e-4,
                        [&](std::size_t v, double at) { return lists[kVoie][v].box.ymin < at; });
                    std::vector<std::size_t> band;
                    for (auto it = first; it != voieByY.end() && lists[kVoie][*it].box.ymin < b.ymax + height;
                         ++it)
                        band.push_back(*it);
                    std::sort(band.begin(), band.end());
                    for (std::size_t v : band) {
                        XInsert* voie = lists[kVoie][v].cell;
                        const XEntityExtents& e = lists[kVoie][v].box;
                        if (!(e.xmin > b.xmin && e.xmax < b.xmax && e.ymax < b.ymax + height)) continue;
                        if (voie->m_pParent) continue;
                        box->m_arrVoies.push_back(std::make_unique<CIDVOIE>());
                        take(*box, voie);
                        box->ReadVoieCell(box->m_arrVoies.size() - 1, voie->GetDgElementId());
                    }
                }
            }
            if (!made) {
                existing = box;
                continue;
            }
            XCase* raw = made.release();
            if (!AddCase(raw)) {
                giveBack(*raw);
                delete raw;
            } else {
                existing = raw;
            }
        }
    }
    if (taken.empty()) return;
    // The members leave the list, which owned them until now.
    for (std::unique_ptr<XEntity>& member :
         m_lstEntities.TakeIf([&taken](const XEntity& e) { return taken.count(&e) > 0; })) {
        m_lstSelection.RemoveAll(member.get());
        member.release();
    }
}
