/*
 * Runs a zoom dialogue on the console and applies its result to one graphics view. The first
 * prompt decides the path: two picked points give a window, while typed text, a keyword or a bare
 * Return arrive as exceptions whose handlers do the other zooms. Windows and extents are measured
 * in eye space, so that they fit a turned view as well as a plan view. The view is changed first
 * and stored afterwards, since the store has to see the final field.
 */
#include "cad/dwgview/OdExZoomCmd.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DbViewport.h"
#include "platform/drawing/DrawingError.h"

#include <charconv>
#include <cmath>
#include <strings.h>

using platform::drawing::Database;
using platform::drawing::DrawingError;
using platform::drawing::Extents3d;
using platform::drawing::GsView;
using platform::drawing::Point3d;
using platform::drawing::Vector3d;
namespace drawing = platform::drawing;

namespace {

constexpr std::uint32_t kMainOptions = 0xC0000040;
constexpr std::uint32_t kOppositeOptions = 0x4A;
constexpr std::uint32_t kFirstCornerOptions = 0x42;
constexpr std::uint32_t kDragStartOptions = 0x80000052;
constexpr std::uint32_t kDragOptions = 0x80000062;
constexpr const char* kRealTimePrompt = "ESC ou ENTREE pour sortir.";

// SetView takes the projection along with the field, so a resize passes back the current one;
// otherwise a perspective view could turn parallel.
GsView::Projection ProjectionOf(const GsView& view) {
    return view.IsPerspective() ? GsView::Projection::kPerspective : GsView::Projection::kParallel;
}

// Centres the view on an eye box and fits it with the margin factor.
void ZoomToEyeBox(GsView& view, const Extents3d& eye, double margin) {
    // The box is already in eye coordinates, so its centre is the sideways offset to dolly by;
    // depth is left alone.
    const Point3d c = (eye.MinPoint() + eye.MaxPoint()) / 2;
    view.Dolly(c.x(), c.y(), 0);
    const double w = (eye.MaxPoint().x() - eye.MinPoint().x()) * margin;
    const double h = (eye.MaxPoint().y() - eye.MinPoint().y()) * margin;
    // Position and target are read after the dolly, so the new field is set about the moved
    // centre. A flat box borrows its other side: 10 by 0 with margin 1.02 gives a field of 10.2 by
    // 10.2. A single point keeps the current field.
    view.SetView(view.Position(), view.Target(), view.UpVector(), w > 0 ? w : (h > 0 ? h : view.FieldWidth()),
                 h > 0 ? h : (w > 0 ? w : view.FieldHeight()), ProjectionOf(view));
}

// A turned view tilts the world box, so two corners are not enough: all eight are transformed and
// boxed again. The bits of i choose the maximum of x, y and z; i = 5 takes maximum x, minimum y,
// maximum z.
Extents3d ToEye(const GsView& view, const Extents3d& world) {
    Extents3d eye;
    const GsView::Matrix4d m = view.ViewingMatrix();
    for (int i = 0; i < 8; ++i) {
        const Point3d p((i & 1) ? world.MaxPoint().x() : world.MinPoint().x(),
                        (i & 2) ? world.MaxPoint().y() : world.MinPoint().y(),
                        (i & 4) ? world.MaxPoint().z() : world.MinPoint().z());
        eye.AddPoint(GsView::Transform(m, p));
    }
    return eye;
}

// The result stays invalid when no entity gives a box, so callers test IsValid. The try surrounds
// the whole loop: a drawing error ends the scan and keeps what was gathered before it.
Extents3d SpaceExtents(Database& db, drawing::ObjectId space, bool skipViewports) {
    Extents3d all;
    try {
        auto block = db.Open<drawing::BlockTableRecord>(space);
        for (const drawing::ObjectId& id : block->Entities()) {
            auto e = db.Open<drawing::DbEntity>(id);
            if (skipViewports && dynamic_cast<const drawing::DbViewport*>(e.get())) continue;
            Extents3d box;
            if (e->GetGeomExtents(box) && box.IsValid()) all.AddExtents(box);
        }
    } catch (const DrawingError&) {
    }
    return all;
}

bool IsMetric(const Database& db) {
    // The imperial units of the drawing (inches, feet, miles, yards) make it
    // an imperial drawing; any other is metric.
    const int u = db.InsUnits();
    return u != 1 && u != 2 && u != 3 && u != 10;
}

} // namespace

// Takes the field and height that later factors are measured from, so it must run before each
// drag. The view is kept by pointer and must outlive its use here.
void RTZoomTracker::Start(GsView& view, const Point3d& point) {
    m_pView = &view;
    m_dFieldWidth = view.FieldWidth();
    m_dFieldHeight = view.FieldHeight();
    m_dStartHeight = Height(point);
}

double RTZoomTracker::Height(const Point3d& point) const {
    return GsView::Transform(m_pView->ProjectionMatrix() * m_pView->ViewingMatrix(), point).y();
}

// The field is multiplied by this factor, so a value below 1 zooms in. With the point 0.5 above
// the start, 1 + 1.5 * 0.5 = 1.75 is inverted to about 0.57; at 0.5 below it stays 1.75. Before
// Start there is no view and the factor is 1.
double RTZoomTracker::FactorAt(const Point3d& point) const {
    if (!m_pView) return 1;
    const double y = Height(point);
    double f = 1 + 1.5 * std::abs(y - m_dStartHeight);
    if (y > m_dStartHeight) f = 1 / f;
    return f;
}

void RTZoomTracker::SetValue(const Point3d& point) {
    if (!m_pView) return;
    const double f = FactorAt(point);
    // Scales the field saved at the start, not the current one, so that successive cursor moves do
    // not multiply together.
    m_pView->SetView(m_pView->Position(), m_pView->Target(), m_pView->UpVector(), m_dFieldWidth * f,
                     m_dFieldHeight * f, ProjectionOf(*m_pView));
}

void OdExZoomCmd::ZoomWindow(GsView& view, const Point3d& a, const Point3d& b) {
    const GsView::Matrix4d m = view.ViewingMatrix();
    const Point3d ea = GsView::Transform(m, a), eb = GsView::Transform(m, b);
    const Vector3d d = eb - ea;
    // A window with no width or height in the view would divide by zero below; the view is left as
    // it was.
    if (std::abs(d.x()) <= 1e-10 || std::abs(d.y()) <= 1e-10) return;
    const Point3d centre = ea + 0.5 * d;
    view.Dolly(centre.x(), centre.y(), centre.z());
    // The smaller ratio keeps the whole window visible: a 20 by 20 window in a 100 by 50 field
    // gives min(5, 2.5) = 2.5.
    view.Zoom(std::min(view.FieldWidth() / std::abs(d.x()), view.FieldHeight() / std::abs(d.y())));
}

void OdExZoomCmd::ZoomExtents(GsView& view, Database* db) {
    if (!db) return;
    // Outside tile mode the current space is a sheet, whose viewport objects are left out of the
    // extents.
    Extents3d world = SpaceExtents(*db, db->CurrentSpaceId(), !db->TileMode());
    bool use = world.IsValid();
    if (!db->TileMode()) {
        // The overall sheet viewport takes only extents of some size.
        bool overall = false;
        try {
            overall = db->Open<drawing::DbViewport>(db->ActiveViewportId())->Number() == 1;
        } catch (const DrawingError&) {
        }
        // A lone horizontal line has no height and so falls through to the default sheet here; in
        // model space it is accepted, and ZoomToEyeBox copes with the flat side.
        if (overall)
            use = use && world.MaxPoint().x() > world.MinPoint().x() &&
                  world.MaxPoint().y() > world.MinPoint().y();
    }
    if (use) {
        ZoomToEyeBox(view, ToEye(view, world), 1.02);
        return;
    }
    // The sheet of the drawing's units.
    const Extents3d sheet(Point3d(0, 0, 0), IsMetric(*db) ? Point3d(297, 210, 0) : Point3d(11, 8.5, 0));
    ZoomToEyeBox(view, ToEye(view, sheet), 1.02);
}

bool OdExZoomCmd::ZoomByText(GsView& view, const std::string& text, drawing::UserIO& io) {
    double factor = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin; // a sign the C reading takes too
    // from_chars takes no leading plus, hence the skip above, and ignores the locale: "2x" stops
    // at "x", while "2,5" leaves ",5", which is refused below.
    const auto [stop, ec] = std::from_chars(begin, end, factor);
    if (ec != std::errc() || stop == begin) {
        io.PutString(kBadFactor);
        return false;
    }
    const std::string rest(stop, end);
    if (strcasecmp(rest.c_str(), "XP") == 0) return true; // paper-space scale: nothing to do here
    if (!rest.empty() && strcasecmp(rest.c_str(), "X") != 0) {
        io.PutString(kBadFactor);
        return false;
    }
    // A factor of zero or below would turn the view inside out: refused.
    if (!(factor > 0) || !std::isfinite(factor)) {
        io.PutString(kBadFactor);
        return false;
    }
    view.Zoom(factor);
    return true;
}

void OdExZoomCmd::execute(const Context& c) const {
    // The database is not required: ZoomExtents returns at once without one.
    if (!c.io || !c.view)
        throw DrawingError(drawing::ErrorCode::NotThatKindOfClass, "contexte de commande invalide");
    drawing::UserIO& io = *c.io;
    GsView& view = *c.view;
    auto store = [&] {
        // An empty std::function throws when called, so a caller without a store is allowed for.
        if (c.storeView) c.storeView();
    };
    try {
        // InputCancel has no handler at this level, so it leaves execute before any store.
        const Point3d first = drawing::RequestPoint(io, kPrompt, kMainOptions, kKeywords);
        const Point3d second = drawing::RequestPoint(io, "Spécifiez le point opposé:", kOppositeOptions, "");
        ZoomWindow(view, first, second);
        store();
    } catch (const drawing::InputOther& other) {
        ZoomByText(view, other.Text(), io);
        store();
    } catch (const drawing::InputKeyword& keyword) {
        // Indexes count the words of kKeywords from zero: 3 is ETendu and 6 is Fenêtre.
        if (keyword.Index() == 3) {
            ZoomExtents(view, c.db);
        } else if (keyword.Index() == 6) {
            // An exception raised inside a handler is not caught by the handlers beside it, so a
            // cancel or Return at these corners leaves the command with nothing stored.
            const Point3d a =
                drawing::RequestPoint(io, "Spécifiez le premier coin:", kFirstCornerOptions, "");
            const Point3d b = drawing::RequestPoint(io, "Spécifiez le coin opposé:", kOppositeOptions, "");
            ZoomWindow(view, a, b);
        }
        store();
    } catch (const drawing::InputEmpty&) {
        RTZoomTracker tracker;
        try {
            // Each pass is one drag, starting from the field the previous one left; only an
            // exception ends the loop.
            for (;;) {
                const Point3d start = drawing::RequestPoint(io, kRealTimePrompt, kDragStartOptions, "");
                tracker.Start(view, start);
                // The returned point is dropped because the tracker has already changed the view
                // through SetValue.
                drawing::RequestPoint(io, kRealTimePrompt, kDragOptions, "", &tracker);
            }
        } catch (const drawing::InputCancel&) {
            store();
        } catch (const drawing::InputEmpty&) {
            // Return keeps the zoom without writing the viewport record.
        }
    }
}
