// The screen device of a drawing database: it paints the active layout into
// a QPainter through one view (model space) or the sheet and one view per
// viewport (a paper layout).
//
// Each entity draws itself once through WorldDraw (and ViewportDraw) into a
// primitive cache, which a change of the entity, a regeneration or a new
// scale (for view-dependent graphics) invalidates. An update then only
// transforms the cached primitives that fall inside the view's box, with one
// QPainter call per colour for the lines. With double buffering the picture
// is kept, and a pan that moves it by whole pixels only draws the strips
// that come into view.
#pragma once

#include "platform/drawing/Drawer.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/ObjectId.h"
#include "platform/drawing/ObjectReactor.h"
#include "platform/drawing/SpatialIndex.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;

namespace platform::drawing {

class Database;
class GsEntityPainter;

// Graphics drawn over the database on every update (markers, the survey
// state), never cached.
class GsDrawable {
public:
    virtual ~GsDrawable() = default;
    virtual void Draw(ViewportDrawer& drawer) const = 0;
};

// A drawing that a device shows when it is no DWG-style database (the
// elements of a DGN model): its items by key, in drawing order, each drawn
// on demand. Colour index 256 is the item's layer colour; every other index
// takes the palette entry as it stands.
class GsSource {
public:
    virtual ~GsSource() = default;
    virtual std::vector<Handle> Items() const = 0;
    // Draws the item; false when it is gone or shows nothing. layer gets its
    // layer key (0 for none).
    virtual bool DrawItem(Handle item, ViewportDrawer& drawer, Handle& layer) const = 0;
    // What the item draws at a fixed size on screen.
    virtual void DrawItemViewport(Handle item, ViewportDrawer& drawer) const {}
    virtual int LayerColorIndex(Handle layer) const = 0;
    virtual bool LayerShown(Handle layer) const = 0;
};

class GsDevice : public DatabaseReactor {
public:
    using Palette = std::array<std::uint32_t, 256>; // 0x00BBGGRR

    explicit GsDevice(Database* db);
    explicit GsDevice(std::unique_ptr<GsSource> source);
    const GsSource* Source() const { return m_source.get(); }
    ~GsDevice() override;
    GsDevice(const GsDevice&) = delete;
    GsDevice& operator=(const GsDevice&) = delete;

    // Our standard colour table for a background (entry 7 is the colour
    // that contrasts with it, white on dark, black on light).
    static Palette StandardPalette(std::uint32_t background);

    // The views of the active layout, rebuilt when the layout changes: model
    // space has one; a paper layout the sheet first, then one per viewport.
    // The active view is the sheet's unless the database's active viewport
    // is a floating one.
    int ViewCount() const { return static_cast<int>(m_views.size()); }
    GsView& View(int i) { return m_views.at(i)->view; }
    const GsView& View(int i) const { return m_views.at(i)->view; }
    GsView& ActiveView() { return m_views.at(m_active)->view; }
    const GsView& ActiveView() const { return m_views.at(m_active)->view; }
    int ActiveIndex() const { return m_active; }
    bool IsPaperLayout() const { return m_paper; }
    // The overall view of a paper layout is the sheet (view 0).
    bool IsOverallActive() const { return m_paper && m_active == 0; }
    // The floating viewport a view shows (null for the sheet or model space).
    ObjectId ViewportOf(int i) const;
    bool HasViewBorder(int i) const { return m_views.at(i)->border; }
    void SetViewBorder(int i, bool shown, std::uint32_t color, int width);
    // The sheet of a paper layout in paper units (its layout's paper, turned
    // by its plot rotation).
    double PaperWidth() const { return m_paperSize[0]; }
    double PaperHeight() const { return m_paperSize[1]; }
    // The sheet is drawn as paper on a shaded ground (the screen); a plot's
    // device leaves the ground in the background colour.
    void SetPaperShown(bool shown) {
        m_paperShown = shown;
        m_pictureValid = false;
    }
    // Views follow the database again (a layout switch, a viewport changed).
    // The sheet's or model space's view (view 0) stays the same object, so
    // that a pointer to it stays good; the viewports' views are new.
    void RebuildViews() { m_viewsValid = false; }
    // Brings the views in line with the database now (an update does it too).
    void SyncViews();

    void SetOutputRect(int left, int top, int right, int bottom);
    int OutputWidth() const { return m_width; }
    int OutputHeight() const { return m_height; }

    void SetLogicalPalette(const Palette& palette);
    const Palette& LogicalPalette() const { return m_palette; }
    void SetBackgroundColor(std::uint32_t rgb);
    std::uint32_t BackgroundColor() const { return m_background; }

    // "DoubleBufferEnabled", "EnableSoftwareHLR", "DiscardBackFaces",
    // "BlocksCache"; false for a name the device does not have.
    bool HasProperty(const std::string& name) const;
    bool SetProperty(const std::string& name, bool value);
    bool Property(const std::string& name) const;

    // Line caps and joins of wide lines: round, or flat with bevel joins.
    void SetRoundCapsAndJoins(bool round) {
        m_roundCaps = round;
        m_pictureValid = false;
    }
    bool RoundCapsAndJoins() const { return m_roundCaps; }
    // Pixels per hundredth of a millimetre at which the entities' line
    // weights are drawn; 0 (the screen's default) draws every line one
    // pixel wide.
    void SetLineWeightScale(double pixelsPerHundredthMm) {
        m_lineWeightScale = pixelsPerHundredthMm > 0 ? pixelsPerHundredthMm : 0;
        m_pictureValid = false;
    }
    double LineWeightScale() const { return m_lineWeightScale; }
    // The entities laid on the plan, their heights left out (a 2D
    // wireframe), or drawn at their heights in the view's projection (a 3D
    // one, the default). A view that looks straight down shows both alike.
    void SetPlanOnly(bool plan) {
        if (plan == m_planOnly) return;
        m_planOnly = plan;
        m_pictureValid = false;
    }
    bool PlanOnly() const { return m_planOnly; }

    void AddOverlay(const GsDrawable* drawable);
    void EraseOverlay(const GsDrawable* drawable);

    void Highlight(ObjectId id, bool on = true) { HighlightItem(id.GetHandle(), on); }
    // An item of the device's drawing by its key (a handle, an element number).
    void HighlightItem(Handle item, bool on = true);
    bool IsHighlighted(ObjectId id) const { return m_highlighted.count(id.GetHandle()) != 0; }
    // Items left out of the picture whatever their layer: what a view's own
    // display switches hide. The picture is made again when the set changes.
    void SetHiddenItems(std::set<Handle> items);
    bool IsItemHidden(Handle item) const { return m_hidden.count(item) != 0; }

    // Forgets every cached primitive (the next update draws each entity again).
    void Regenerate();
    // Forgets the primitives of one entity.
    void Invalidate(ObjectId id);
    // The picture must be painted again (overlays changed).
    void InvalidatePicture() { m_pictureValid = false; }

    // Paints the layout into the painter over the output rectangle.
    void Update(QPainter& painter);
    // Paints only the part inside clip (device pixels of the output
    // rectangle) straight into the painter, without the kept picture: the
    // tiles of a plot.
    void UpdateRect(QPainter& painter, const QRect& clip);
    // The world box of what the cache holds (valid after an update).
    Extents3d CachedExtents() const;

    // Counters that tell what the last updates did.
    struct Statistics {
        int updates = 0;           // calls to Update
        int entitiesDrawn = 0;     // WorldDraw calls since the device was built
        int primitivesPainted = 0; // in the last update
        bool lastWasScroll = false;
    };
    const Statistics& Stats() const { return m_stats; }

    // DatabaseReactor
    void ObjectAppended(const Database* db, const DbObject* object) override;
    void ObjectModified(const Database* db, const DbObject* object) override;
    void ObjectErased(const Database* db, const DbObject* object, bool erasing) override;
    void GoodbyeDatabase(const Database* db) override;

    struct Cached; // one entity's primitives

private:
    // One paint of a list of entities, in steps of its own.
    friend class GsEntityPainter;
    struct ViewEntry {
        GsView view;
        bool border = false;
        std::uint32_t borderColor = 0xFFFFFF;
        int borderWidth = 2;
        Handle viewport = 0; // a floating viewport of the sheet
    };
    // The entities of one space and their primitives, in drawing order.
    struct EntityList {
        std::vector<std::unique_ptr<Cached>> entities;
        std::unordered_map<Handle, Cached*> byHandle;
        bool valid = false;
        Handle space = 0;
        // The boxes of the entities by their place in the list, as they were
        // drawn at the scale indexScale; dropped when any of them changes.
        SpatialIndex index;
        bool indexed = false;
        double indexScale = 0;
        // The entities in their order, each lone line's primitive copied in
        // place of its entity, as the last walk of the whole list found
        // them; it holds while drawnEdits is the device's m_cacheEdits (none
        // kept before the first walk).
        struct Drawn;
        std::vector<Drawn> drawn;
        std::uint64_t drawnEdits = ~std::uint64_t{0};
        // Whether a walk of drawn may paint before the lines: a filled
        // outline, a picture, or an entity made again at each scale.
        bool drawnBeforeLines = true;
    };
    void BuildViews();
    // Places each viewport's view on the sheet as the sheet's view shows it.
    void LayOutViewports();
    void SyncEntities(EntityList& list, Handle space);
    void Generate(Cached& c, double pixelsPerUnit, const GsView& view);
    void PaintAll(QPainter& painter, const QRect& clip);
    // The background of a whole picture written in bands of rows on the
    // machine's cores; false, with nothing written, for a painter whose
    // pixels are not the picture's own.
    bool FillInBands(QPainter& painter, const QRect& clip) const;
    // Whether FillInBands would write that background.
    bool FillsInBands(QPainter& painter, const QRect& clip) const;
    // strip: a strip of a pan, whose entities the index of their boxes gives;
    // background: the clip filled with the background first.
    void PaintEntities(QPainter& painter, EntityList& list, const GsView& view, const QRect& clip,
                       bool strip = false, bool background = false);
    void PaintSheet(QPainter& painter);
    void Prepare();
    bool PictureShows(double& dx, double& dy) const;
    Cached* FindCached(Handle h);
    void PaintOverlays(QPainter& painter, const GsView& view);
    std::uint32_t Resolve(std::uint32_t color, Handle layer) const;
    bool SameAsPicture(const GsView& v, double& dx, double& dy) const;

    Database* m_db;
    std::unique_ptr<GsSource> m_source;
    bool m_roundCaps = true;
    bool m_planOnly = false;
    double m_lineWeightScale = 0;
    std::vector<std::unique_ptr<ViewEntry>> m_views;
    int m_active = 0;
    bool m_paper = false;
    bool m_viewsValid = false;
    bool m_builtOnce = false;
    bool m_paperShown = true;
    Handle m_shownSpace = 0;
    double m_paperSize[2] = {0, 0};
    std::optional<GsView> m_modelCamera;
    int m_width = 0, m_height = 0;
    Palette m_palette;
    std::uint32_t m_background = 0;
    std::map<std::string, bool> m_properties;
    std::vector<const GsDrawable*> m_overlays;
    std::set<Handle> m_highlighted;
    std::set<Handle> m_hidden;
    mutable std::unordered_map<Handle, short> m_layerColors;  // for one update
    mutable std::unordered_map<Handle, short> m_layerWeights; // for one update
    int PenPixels(short weight, Handle layer) const;
    // The batches of one update by colour, kept between updates so that a
    // repaint reuses their memory.
    struct Batches;
    std::unique_ptr<Batches> m_batches;
    // Counts each change to the entities' lists or their primitives.
    std::uint64_t m_cacheEdits = 0;

    EntityList m_space; // the current space: model, or the sheet's paper space
    EntityList m_model; // model space seen through the viewports of a sheet

    // The kept picture and the view it shows.
    QImage m_picture;
    bool m_pictureValid = false;
    GsView::Matrix4d m_pictureMatrix;
    std::vector<GsView::Matrix4d> m_pictureViewports; // the viewports' matrices of the picture
    // The picture with the overlay over it, for a painter the overlay cannot
    // be written into (a window's).
    QImage m_composed;
    Statistics m_stats;
};

} // namespace platform::drawing
