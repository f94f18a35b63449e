// The object snap of the DWG drawing views: an overlay of the view's
// device (the snap marker and crosses at the centres met) and the reactor
// of the search about the cursor.
//
// A search asks the program's own targets first (the drawing tool 102);
// otherwise it examines the entities that cross the aperture square about
// the cursor and keeps the candidate closest on screen, which it accepts
// only when the document's active snap word allows its kind. The previous
// snap survives while the cursor stays within the hit radius of it and no
// farther than before.
#pragma once

#include "cad/XSnapSearch.h"
#include "platform/drawing/ObjectReactor.h"
#include "platform/drawing/SpatialIndex.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace platform::drawing {
class Database;
class DbEntity;
} // namespace platform::drawing

class OdBaseSnapManager : public XSnapSearch {
public:
    virtual std::uint32_t enabledModes() const = 0;
    virtual std::uint32_t modeBit(int kind) const = 0;
    virtual bool seedCentres(platform::drawing::Database* db) = 0;

    double HitRadius() const { return m_dHitRadius; }

    // The markers (subViewportDraw).
    void Draw(platform::drawing::ViewportDrawer& drawer) const override;

protected:
    // Offers a candidate; true when it replaced the best or ties with it.
    bool Offer(int kind, const Point3d& world) override;

    double m_dHitRadius = 15.0;
};

class OSnapManager : public OdBaseSnapManager, public platform::drawing::DatabaseReactor {
public:
    OSnapManager() = default;
    ~OSnapManager() override;
    OSnapManager(const OSnapManager&) = delete;
    OSnapManager& operator=(const OSnapManager&) = delete;

    // The drawing searched (not owned; the manager listens to it so that
    // its index of the entities follows the changes).
    void SetDatabase(platform::drawing::Database* db);
    platform::drawing::Database* GetDatabase() const { return m_pDb; }

    void setEnabledModes(std::uint32_t mask) { m_nMask = mask; }
    std::uint32_t enabledModes() const override { return m_nMask; }
    std::uint32_t modeBit(int kind) const override { return 1u << kind; }
    bool seedCentres(platform::drawing::Database* db) override;
    int selected(const PathNode& node) override;

    // SnapManager
    bool FindSnapPoint(GsView& view, Point3d& point, const Point3d* previous, bool flag) override;
    void SetEnabledModes(std::uint32_t mask) override { setEnabledModes(mask); }
    std::uint32_t EnabledModes() const override { return m_nMask; }

    bool findSnapPoint(GsView& view, Point3d& point, const Point3d* previous);
    void invalidateAround(const Point3d& point) const override;

    // The document's active snap word (the one-shot word when not 0, else
    // the running one); without it every kind is allowed.
    std::function<std::uint16_t()> m_activeSnapWord;
    // The document bit that a kind must find on; 0 for a kind without one.
    static std::uint16_t DocumentBit(int kind);

    // DatabaseReactor: any change rebuilds the index at the next search.
    void ObjectAppended(const platform::drawing::Database*, const platform::drawing::DbObject*) override;
    void ObjectModified(const platform::drawing::Database*, const platform::drawing::DbObject*) override;
    void ObjectErased(const platform::drawing::Database*, const platform::drawing::DbObject*, bool) override;
    void GoodbyeDatabase(const platform::drawing::Database*) override;

private:
    void Collect(const platform::drawing::DbEntity& entity, const PathNode& node);
    void BuildIndex();

    std::uint32_t m_nMask = 0xFFFFFFFFu;
    platform::drawing::Database* m_pDb = nullptr;
    platform::drawing::SpatialIndex m_index;
};
