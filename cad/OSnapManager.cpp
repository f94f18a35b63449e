/*
 * Finds the snap point near the cursor in the current space of a drawing database. A search asks
 * the program's own targets, then the entities whose boxes meet the aperture square, then the
 * centre crosses gathered by seedCentres; Offer keeps the nearest candidate, which must then pass
 * the document's snap word. The entity boxes are cached in an index that the database's
 * notifications clear, and the next search that needs it builds it again.
 */
#include "cad/OSnapManager.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DbViewport.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/GripPoints.h"
#include "platform/drawing/HostServices.h"
#include "platform/drawing/OsnapPoints.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <algorithm>

using platform::drawing::BlockTableRecord;
using platform::drawing::Database;
using platform::drawing::DbBlockReference;
using platform::drawing::DbEntity;
using platform::drawing::DrawingError;
using platform::drawing::Extents3d;
using platform::drawing::GsView;
using platform::drawing::LayerTableRecord;
using platform::drawing::Matrix3d;
using platform::drawing::ObjectId;
using platform::drawing::OsnapKind;
using platform::drawing::Point3d;
using namespace kst::snap;

// Only distance decides here, not the kind. A tie returns true but changes nothing: with a radius
// of 10 and a best of 6, a point at 4 takes over, and a second one at 4 is reported as a hit while
// the first keeps its point and kind.
bool OdBaseSnapManager::Offer(int kind, const Point3d& world) {
    const double d = ScreenDistance(*m_pView, *m_pPickPoint, world);
    bool replaced = false;
    if (d < m_dHitRadius && d < m_dBest) {
        m_dBest = d;
        m_snapPoint = world;
        m_nKind = kind;
        replaced = true;
    }
    return d < m_dHitRadius && (replaced || d == m_dBest);
}

void OdBaseSnapManager::Draw(platform::drawing::ViewportDrawer& drawer) const {
    DrawMarkers(drawer, m_nKind >= 1 && m_nKind <= 99, m_nKind, m_snapPoint, m_nMarkerSize, m_centres);
}

// Leaves the database's reactor list, so that it does not notify a destroyed object.
OSnapManager::~OSnapManager() {
    SetDatabase(nullptr);
}

void OSnapManager::SetDatabase(Database* db) {
    // Setting the same database again must not register the reactor twice; it also keeps the
    // index.
    if (m_pDb == db) return;
    if (m_pDb) m_pDb->RemoveReactor(this);
    m_pDb = db;
    if (m_pDb) m_pDb->AddReactor(this);
    m_index.Clear();
}

void OSnapManager::ObjectAppended(const Database*, const platform::drawing::DbObject*) {
    m_index.Clear();
}
// The kind of object is not looked at, because a layer switched off changes what belongs in the
// index just as a moved entity does.
void OSnapManager::ObjectModified(const Database*, const platform::drawing::DbObject*) {
    m_index.Clear();
}
void OSnapManager::ObjectErased(const Database*, const platform::drawing::DbObject*, bool) {
    m_index.Clear();
}
// Only the pointer is dropped. The destructor's SetDatabase(nullptr) then finds nothing to leave
// and does not touch the database that has gone.
void OSnapManager::GoodbyeDatabase(const Database*) {
    m_pDb = nullptr;
    m_index.Clear();
}

// Gives the bit of the document's snap word for a kind. A word of 66, which is 2 + 64, admits end
// and middle points only; a result of 0 means the kind is never accepted.
std::uint16_t OSnapManager::DocumentBit(int kind) {
    switch (kind) {
    case kEnd:
        return 2;
    case kMiddle:
        return 64;
    case kCentre:
        return 128;
    case kNode:
        return 32;
    case kIntersection:
        return 4;
    case kInsertion:
        return 256;
    case kPerpendicular:
        return 8;
    case kTangent:
        return 1024;
    case kNearest:
        return 2048;
    default:
        return 0; // the quadrant has no bit of the document
    }
}

namespace {

bool LayerShown(Database& db, const DbEntity& e) {
    try {
        auto layer = db.Open<LayerTableRecord>(e.LayerId());
        return !layer->IsOff() && !layer->IsFrozen();
    } catch (const DrawingError&) {
        // An entity whose layer cannot be opened counts as shown, so it can still be snapped to.
        return true;
    }
}

} // namespace

// Needs a database. An entity that fails to open is left out alone, while a space that fails to
// open gives an empty index.
void OSnapManager::BuildIndex() {
    std::vector<platform::drawing::SpatialIndex::Item> items;
    try {
        auto space = m_pDb->Open<BlockTableRecord>(m_pDb->CurrentSpaceId());
        const auto ids = space->Entities();
        items.reserve(ids.size());
        for (const ObjectId& id : ids) {
            try {
                auto e = m_pDb->Open<DbEntity>(id);
                Extents3d box;
                if (!e->IsVisible() || !LayerShown(*m_pDb, *e) || !e->GetGeomExtents(box) || !box.IsValid())
                    continue;
                items.push_back(IndexItem(id.GetHandle(), box));
            } catch (const DrawingError&) {
            }
        }
    } catch (const DrawingError&) {
    }
    m_index.Build(std::move(items));
}

void OSnapManager::invalidateAround(const Point3d& point) const {
    InvalidateSquare(point, 2 * m_nMarkerSize);
}

bool OSnapManager::FindSnapPoint(GsView& view, Point3d& point, const Point3d* previous, bool) {
    return findSnapPoint(view, point, previous);
}

bool OSnapManager::findSnapPoint(GsView& view, Point3d& point, const Point3d* previous) {
    BeginSearch(view, point, previous);
    const Point3d oldPoint = m_snapPoint;
    const int oldKind = m_nKind;

    // The program's own targets first.
    const auto invalidate = [this](const Point3d& at) { invalidateAround(at); };
    // A hit here returns before the index is used and is not tested against the document's snap
    // word.
    if (TakeLocalTarget(point, false)) {
        SnapMoved(m_snapPoint, oldPoint, invalidate);
        return true;
    }

    HoldOrRestart();

    int x = 0, y = 0;
    ToDevicePixel(view, point, x, y);
    const int a = platform::drawing::HostServices::Aperture();
    // Must be set before the candidates are examined, since Offer measures against it. The
    // aperture is also half the side of the search square: 10 at pixel (100, 200) gives 90 to 110
    // by 190 to 210.
    m_dHitRadius = a;

    // The entities whose box meets the aperture square, then the crosses.
    if (m_pDb) {
        if (!m_index.IsBuilt()) BuildIndex();
        ExamineIndex(m_index, x - a, y - a, x + a, y + a);
    }
    ExamineCentres(0,
                   [&](const Point3d& d) { return !(std::abs(d.x() - x) > a || std::abs(d.y() - y) > a); });

    // The word judges the winner once the search is over. A middle point has bit 64, so a word of
    // 6 refuses it. Without a callback each kind that has a bit passes, but a quadrant is still
    // refused.
    bool accepted = false;
    if (m_nKind >= 1 && m_nKind <= 99) {
        const std::uint16_t bit = DocumentBit(m_nKind);
        const std::uint16_t word = m_activeSnapWord ? m_activeSnapWord() : 0xFFFF;
        accepted = bit != 0 && (word & bit) != 0;
    }
    return EndSearch(accepted, point, oldPoint, oldKind);
}

int OSnapManager::selected(const PathNode& node) {
    if (node.drawable == this) {
        // Markers of the crosses count from 0 here and index m_centres directly.
        if (node.marker >= 0 && (enabledModes() & modeBit(kCentre)) &&
            node.marker < static_cast<std::int64_t>(m_centres.size()))
            Offer(kCentre, m_centres[static_cast<std::size_t>(node.marker)].centre);
        return 0;
    }
    if (!m_pDb || node.path.empty()) return 2;
    try {
        auto e = m_pDb->Open<DbEntity>(ObjectId(m_pDb, node.path.front()));
        Collect(*e, node);
    } catch (const DrawingError&) {
        // An entity that cannot be opened is passed over.
    }
    // Entities give 2 even when they were examined; what was found is in the members set by Offer,
    // not in this result.
    return 2;
}

void OSnapManager::Collect(const DbEntity& entity, const PathNode& node) {
    std::uint32_t kinds = enabledModes();
    if (!m_pPrevPoint) kinds &= ~(modeBit(kPerpendicular) | modeBit(kTangent));
    // The extension of the entity's class first; one that declines leaves
    // the standard points.
    platform::drawing::GripPointsExtension* extension = platform::drawing::FindGripPointsExtension(entity);
    const Matrix3d worldToEye(m_pView->ViewingMatrix());
    for (int kind = kEnd; kind <= kNearest; ++kind) {
        if (!(kinds & modeBit(kind))) continue;
        m_buffer.clear();
        try {
            // Starting from this value sends an entity without an extension the same way as one
            // whose extension declines. An extension that answers with no points has still
            // answered, and the standard points are not asked for.
            int result = platform::drawing::kGripNotApplicable;
            if (extension)
                result = extension->GetOsnapPoints(entity, static_cast<OsnapKind>(kind), node.marker,
                                                   *m_pPickPoint, m_pPrevPoint, worldToEye, m_buffer);
            if (result == platform::drawing::kGripNotApplicable) {
                // Drops whatever a declining extension may have left in the buffer.
                m_buffer.clear();
                platform::drawing::GetOsnapPoints(entity, static_cast<OsnapKind>(kind), *m_pPickPoint,
                                                  m_pPrevPoint, m_buffer);
            }
        } catch (const DrawingError&) {
            // Gives up this kind only; points already buffered for it are cleared on the next
            // round and not offered.
            continue;
        }
        OfferBuffer(kind, node);
    }
    m_buffer.clear();
}

// Refills the list of crosses with at most 7 centres, going down into block references. False
// means only that there was no database; an empty list still returns true.
bool OSnapManager::seedCentres(Database* db) {
    m_centres.clear();
    if (!db) return false;
    ObjectId space = db->CurrentSpaceId();
    if (space != db->ModelSpaceId()) {
        // A model-space viewport of the sheet being active, its model is searched.
        try {
            auto viewport = db->Open<platform::drawing::DbViewport>(db->ActiveViewportId());
            // Number 1 is the sheet's own viewport, so any other number means that work goes on in
            // the model through a viewport. If the viewport cannot be opened, the sheet itself is
            // searched.
            if (viewport->Number() != 1) space = db->ModelSpaceId();
        } catch (const DrawingError&) {
        }
    }
    std::vector<Point3d> points;
    std::function<void(ObjectId, const Matrix3d&, const std::vector<std::uint64_t>&, int)> visit =
        [&](ObjectId blockId, const Matrix3d& placement, const std::vector<std::uint64_t>& outer, int depth) {
            auto block = db->Open<BlockTableRecord>(blockId);
            for (const ObjectId& id : block->Entities()) {
                // The same test in each outer call ends the whole descent once the list is full.
                if (m_centres.size() >= 7) return;
                try {
                    auto e = db->Open<DbEntity>(id);
                    if (const auto* reference = dynamic_cast<const DbBlockReference*>(e.get())) {
                        // Bounds the recursion, even for blocks that refer to each other in a
                        // circle.
                        if (depth >= DbBlockReference::kMaxNesting) continue;
                        // Paths run from the innermost handle outwards: a circle C in reference B,
                        // itself inside reference A, is stored as C, B, A.
                        std::vector<std::uint64_t> inner{id.GetHandle()};
                        inner.insert(inner.end(), outer.begin(), outer.end());
                        // The inner transform applies first, then the outer one. With plain shifts
                        // of (100, 0) for the outer reference and (10, 0) for the inner, a centre
                        // at (1, 0) ends at (111, 0). A nested block that cannot be opened is
                        // caught in this loop, so only that reference is lost.
                        visit(reference->BlockTableRecord(), placement * reference->BlockTransform(), inner,
                              depth + 1);
                        continue;
                    }
                    points.clear();
                    platform::drawing::GetOsnapPoints(*e, OsnapKind::kCenter, Point3d(0, 0, 0), nullptr,
                                                      points);
                    for (const Point3d& p : points) {
                        if (m_centres.size() >= 7) return;
                        CentreEntry entry;
                        entry.path = {id.GetHandle()};
                        entry.path.insert(entry.path.end(), outer.begin(), outer.end());
                        entry.centre = placement * p;
                        m_centres.push_back(std::move(entry));
                    }
                } catch (const DrawingError&) {
                }
            }
        };
    try {
        visit(space, Matrix3d::Identity(), {}, 0);
    } catch (const DrawingError&) {
    }
    return true;
}
