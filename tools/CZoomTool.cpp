/*
 * Runs the view tool whose current mode decides what a click means: zooming, panning, measuring
 * distances, measuring an area, choosing a print window or dimensioning a network. SetOption sets
 * the mode and prompts. Mouse clicks enter through OnLButtonDown, which zooms or dimensions
 * directly or passes them to the base class, while OnPoint receives the points of the measuring,
 * area and print modes. The modes share m_bBusy (a gesture is under way), m_points (the points
 * kept so far) and the last and tracking points of State(), from which PaintTracking draws and
 * InvalidateTracking finds the area to repaint. Dialogs, menu, cursor and ribbon are reached
 * through static hooks, and OnCancel clears the gesture.
 */
#include "tools/CZoomTool.h"
#include "tools/XNoMouseConfirm.h"

#include "building/CReseau.h"
#include "building/shares/CTantieme.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSketchDimension.h"
#include "building/sketch/XSommetReseau.h"
#include "document/CKestDoc.h"
#include "document/XAppServices.h"
#include "document/XStyle.h"
#include "entities/XText.h"
#include "geodesy/XMath.h"
#include "gis/cadastre/CContour.h"
#include "settings/DrawingViewSections.h"
#include "settings/FloorPlanSections.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "view/CLocalTool.h"
#include "view/XCadView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

// Each hook may stay unset and is tested before use. Without a print or surface dialog the answer
// counts as a refusal, without a dimension dialog the selection tool returns, without a menu a
// right click does nothing, and the library import falls back on the document's own DWG/DXF
// import.
std::function<void(const XRibbonContext&)> CZoomTool::s_showRibbonContext;
std::function<bool(int, const std::string&)> CZoomTool::s_setRibbonEdit;
std::function<bool(std::int32_t&, std::int32_t&)> CZoomTool::s_printDialog;
std::function<int(XCadView*, const std::vector<CZoomTool::MenuItem>&, XDevicePoint)> CZoomTool::s_runMenu;
std::function<bool(std::string&, double, const double[2])> CZoomTool::s_surfaceDialog;
std::function<bool(CKestDoc&, CZoomTool::DimensionSettings&)> CZoomTool::s_dimensionDialog;
std::function<bool(CKestDoc&)> CZoomTool::s_importLibraryDrawing;
std::function<void(XCadView*, int)> CZoomTool::s_setCursor;

namespace {
// Plan distance at or below which two points count as the same, so that no slope is divided by a
// distance near zero.
constexpr double kMinSegment = 0.00001;
constexpr int kHandCursor = 32649;
constexpr int kHintSnapModes = 39;
constexpr std::int32_t kProfileSaisie = 33198, kCaptionSaisie = 33198;
constexpr std::uint32_t kContextSaisie = 33071;

// The format must take exactly one double. A result longer than 63 characters is cut, not overrun.
std::string Format(const char* format, double a) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a);
    return buffer;
}

// Orders two opposite corners, so a drag in any direction gives left <= right and top <= bottom.
// Equal coordinates give a rectangle of zero width or height, which OnLButtonUp uses to recognise
// a plain click.
XDeviceRect Normalised(XDevicePoint a, XDevicePoint b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

XDevicePoint ToDevice(XCadView& view, const double world[3]) {
    XDevicePoint p{0, 0};
    view.Transform().WorldToScreen(world, p);
    return p;
}

XCoord Coord(const double p[3]) {
    return {p[0], p[1], p[2]};
}
} // namespace

CZoomTool::CZoomTool() : CDrawTool(kShape) {}

void CZoomTool::RegisterInstance() {
    // The cast also fails when a tool of another type holds this id, so Register is then called as
    // well. A second call finds the registered CZoomTool and does nothing.
    if (!dynamic_cast<CZoomTool*>(FindTool(kShape))) Register(std::make_unique<CZoomTool>());
}

// Values of the segment from l to n: plan distance, slope distance, bearing, slope in percent and
// height difference, positive when n is higher. From (0, 0, 10) to (30, 40, 15): d = 50, dsp =
// 50.249, p = 10 and dh = 5.
CZoomTool::Segment CZoomTool::Measure(const XCoord& l, const XCoord& n) {
    Segment s;
    s.d = std::hypot(l.x - n.x, l.y - n.y);
    s.dsp = std::sqrt(s.d * s.d + (l.z - n.z) * (l.z - n.z));
    // Points that coincide in plan keep the initial bearing and slope of Segment; the slope
    // distance and height difference are still filled in, so a vertical segment gives a usable
    // result.
    if (s.d > kMinSegment) {
        s.g = CalculGisement(l.x, l.y, n.x, n.y);
        s.p = (n.z - l.z) / s.d * 100;
    }
    s.dh = n.z - l.z;
    return s;
}

// Text for the command line while the mouse moves; the ribbon boxes are filled separately by
// MeasurePoint on a click. With l.z = 0 and t.z = 12 only D and G are shown.
std::string CZoomTool::LiveMeasureText(const XCoord& l, const XCoord& t) {
    const double d = std::hypot(l.x - t.x, l.y - t.y);
    const double g = CalculGisement(l.x, l.y, t.x, t.y);
    char buffer[160];
    // A height of exactly 0 is no height: the slope values would be false.
    if (l.z == 0 || t.z == 0 || d <= kMinSegment) {
        std::snprintf(buffer, sizeof buffer, "D=%.3lf G=%.4lf", d, g);
    } else {
        const double dsp = std::sqrt(d * d + (l.z - t.z) * (l.z - t.z));
        std::snprintf(buffer, sizeof buffer, "D=%.3lf Dsp=%.3lf G=%.4lf P=%.4lf dH=%.3lf", d, dsp, g,
                      (t.z - l.z) / d, l.z - t.z);
    }
    return buffer;
}

double CZoomTool::PlaneArea(const std::vector<XCoord>& points) {
    return PolygonAreaXCoord(points);
}

// Index of the smallest polygon around the point, or -1 when none contains it. With nested
// contours of 200 and 50 around the click, the one of 50 wins. Null entries are skipped but keep
// their place, so the index fits the caller's list; on equal areas the earlier polygon stays.
int CZoomTool::SmallestContaining(const std::vector<const XPolyline*>& polygons, const double point[3]) {
    int best = -1;
    double bestArea = 0;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const XPolyline* polygon = polygons[i];
        if (!polygon || !polygon->IsPointInside(point)) continue;
        // The computed surface may be negative, so sizes are compared without their sign.
        const double area = std::fabs(polygon->ComputeSurface());
        if (best < 0 || area < bestArea) best = static_cast<int>(i), bestArea = area;
    }
    return best;
}

// Returns 0 when the texts can be written, otherwise the string id of the reason. The first
// failing test decides, so an empty style is reported as such and not as an unknown one.
int CZoomTool::CheckSurfaceTexts(const CKestDoc& doc, const std::string& style, const std::string& layer,
                                 double paperSize) {
    if (style.empty()) return 54109;
    // Written as a negation so that a NaN size is refused along with zero and negative ones.
    if (!(paperSize > 0)) return 54110;
    if (!doc.FindStyle(style)) return 54111;
    if (!doc.FindLayerByName(layer)) return 54112;
    return 0;
}

int CZoomTool::WriteSurfaceTexts(CKestDoc& doc, const std::string& name, double area, const double label[2],
                                 const std::string& style, const std::string& layer, double paperSize,
                                 int precision) {
    // The check comes before any entity is made, so a refusal leaves the document untouched.
    if (const int refused = CheckSurfaceTexts(doc, style, layer, paperSize)) return refused;
    XStyle* textStyle = doc.FindStyle(style);
    // Paper millimetres to drawing units: at 1:500 a size of 2.5 gives 500 * 2.5 / 1000 = 1.25.
    const double h = doc.GetScaleDenominator() * paperSize / 1000;
    const double angle = doc.m_header.m_dAngleDessin;
    auto put = [&](const std::string& text, double x, double y) {
        // The text starts as a single point at its insertion position; its real extents are known
        // only once style, height and angle are set, hence UpdateExtents before the document takes
        // ownership.
        auto entity = std::make_unique<XText>(XEntityExtents{x, y, x, y, 0, 0});
        entity->m_pDoc = &doc;
        entity->SetTextStyleAndHeight(text, textStyle, h, 0, 0, angle);
        entity->UpdateExtents();
        doc.AddEntityToLayer(layer, std::move(entity));
    };
    double y = label[1];
    if (!name.empty()) {
        put(name, label[0], y);
        // The area goes one line lower, 5/3 of the text height: 2.083 for a height of 1.25.
        // Without a name it takes the label point itself.
        y -= 5 * h / 3;
    }
    char buffer[96];
    // The clamp keeps the precision between 0 and 12 decimals whatever the caller passes.
    std::snprintf(buffer, sizeof buffer, "S = %.*lf m2", std::clamp(precision, 0, 12), area);
    put(buffer, label[0], y);
    doc.SetModifiedFlag(true);
    return 0;
}

// Fills area, outline and label point and leaves out.name alone, so FindSurfaceAt can set the name
// afterwards. The outline is flat, with z = 0.
void CZoomTool::MeasurePolygon(const XPolyline& polygon, Surface& out) {
    out.area = std::fabs(polygon.ComputeSurface());
    out.outline.clear();
    for (const auto& v : polygon.GetVertexList())
        out.outline.emplace_back(v->m_x, v->m_y, 0.0);
    // A ring that repeats its start at its end counts that corner once.
    if (out.outline.size() > 1 && out.outline.front().x == out.outline.back().x &&
        out.outline.front().y == out.outline.back().y)
        out.outline.pop_back();
    // The label point is the mean of the corners. For the ring (0,0), (10,0), (10,10), (0,10),
    // (0,0) it is (5, 5); counting the repeated start twice would pull it to (4, 4). An empty
    // outline leaves (0, 0).
    out.label[0] = out.label[1] = 0;
    for (const XCoord& c : out.outline)
        out.label[0] += c.x, out.label[1] += c.y;
    if (!out.outline.empty()) {
        out.label[0] /= static_cast<double>(out.outline.size());
        out.label[1] /= static_cast<double>(out.outline.size());
    }
}

// The zone of the current network takes precedence, and the contours are searched only when it
// yields none. A network zone comes back without a name, a contour with its own. On false, out has
// been reset to an empty Surface.
bool CZoomTool::FindSurfaceAt(const CKestDoc& doc, const double point[3], Surface& out) {
    out = Surface();
    if (CReseau* network = doc.GetCurReseau()) {
        std::vector<XSommetReseau*> vertices;
        XPolyline zone;
        const double at[2] = {point[0], point[1]};
        if (AddConstraintsFromEntities(*network, at, vertices, zone)) {
            MeasurePolygon(zone, out);
            return true;
        }
    }
    const std::vector<CContour*>& contours = doc.GetContours();
    // Built in the order of the contours, so the index returned by SmallestContaining serves for
    // both lists.
    const std::vector<const XPolyline*> polygons(contours.begin(), contours.end());
    const int best = SmallestContaining(polygons, point);
    if (best < 0) return false;
    MeasurePolygon(*contours[static_cast<std::size_t>(best)], out);
    out.name = contours[static_cast<std::size_t>(best)]->m_strName;
    return true;
}

// Returns the last share table of the document, first creating one with base 1000 when there is
// none. The document owns it, so the reference is valid only as long as the table stays there.
CTantieme& CZoomTool::SurfaceShares(CKestDoc& doc) {
    if (doc.m_arrTantiemes.GetCount() == 0) {
        auto shares = std::make_unique<CTantieme>();
        shares->m_strName = ::GetString(54108);
        shares->m_nBase = 1000;
        doc.m_arrTantiemes.Add(std::move(shares));
    }
    return *doc.m_arrTantiemes.GetAt(doc.m_arrTantiemes.GetCount() - 1);
}

// Adds a row for the room and keeps the rows of a lot together. The returned row belongs to the
// share table.
CElement* CZoomTool::AddSurfaceToShares(CKestDoc& doc, CTantieme& shares, const std::string& lot,
                                        const std::string& room, double area) {
    auto row = std::make_unique<CElement>();
    row->m_strLot = lot;
    row->m_strDesignation = room;
    row->m_dCoeff = 1.0;
    row->m_dSurfBrute = area;
    // Taken before the move: ownership passes to the table, but the row itself stays at the same
    // address.
    CElement* added = row.get();
    auto& rows = shares.m_arrElements;
    // Searched from the end to find the lot's last row. With lots A, B, A, C a new A goes in at
    // index 3, right after the second A.
    auto last = std::find_if(rows.rbegin(), rows.rend(), [&](const auto& e) { return e->m_strLot == lot; });
    if (last != rows.rend()) {
        // The colour is read before the insertion, which may move the table's elements and
        // invalidate the iterator.
        added->m_nCouleur = (*last)->m_nCouleur;
        // base() of a reverse iterator points one past the element found, which is the place right
        // after the lot's last row.
        rows.insert(last.base(), std::move(row));
    } else {
        rows.push_back(std::move(row));
    }
    // A new row changes the total, so the shares are worked out again once it is in place.
    shares.ComputeShares();
    doc.SetModifiedFlag(true);
    return added;
}

// Turns the layer and style names of the settings into the document's objects and draws the
// dimension on one side of the link; side is true for the left of the link's direction. The angle
// comes from the document header, not from settings.angle.
void CZoomTool::DimensionLinkWith(CKestDoc& doc, XContrainte& link, const DimensionSettings& settings,
                                  bool side) {
    XLinkDimension d;
    d.distanceLayer = doc.FindLayerByName(settings.distanceLayer);
    d.arrowLayer = doc.FindLayerByName(settings.arrowLayer);
    d.style = doc.FindStyle(settings.style);
    d.rightArrow = settings.rightArrow;
    d.leftArrow = settings.leftArrow;
    // Centimetres of paper at the document's scale.
    d.offset = settings.offset * doc.GetScaleDenominator() / 100;
    d.arrows = settings.arrows;
    d.drawingAngle = doc.m_header.m_dAngleDessin;
    d.constrained = settings.constrained;
    DimensionLink(link, d, side);
}

void CZoomTool::OnActivate() {
    m_nMode = 0;
    CDrawTool::OnActivate();
}

void CZoomTool::SetOption(int option) {
    CDrawTool::SetOption(option);
    m_nMode = option;
    XCadView* view = GetCurrentView();
    // The text is passed as an argument of "%s", so a percent sign in a translated string is not
    // read as a format. Without a view nothing is shown.
    auto prompt = [view](int id) {
        if (!view) return;
        view->CommandLine().Clear();
        view->CommandLine().SetPromptFormat("%s", ::GetString(id).c_str());
    };
    switch (option) {
    case kModeMeasure:
        prompt(53997);
        break;
    case kModeSurface:
        prompt(54103);
        break;
    case kModePrintWindow: {
        std::int32_t flags = 0, scale = 0;
        // The stored window box is only carried through here, so that writing the flags and scale
        // back does not lose it. PrintWindowPoint replaces it once two corners are known.
        double box[4] = {0, 0, 0, 0};
        ReadKeyImpression(flags, scale, box[0], box[1], box[2], box[3]);
        if (!s_printDialog || !s_printDialog(flags, scale)) return;
        WriteKeyImpression(flags, scale, box[0], box[1], box[2], box[3]);
        // Unless the user asked for a window, there is no corner to click: the print starts at
        // once and the selection tool returns.
        if (!(static_cast<unsigned>(flags) & kPrintWindowBit)) {
            if (view) view->Print(false);
            SelectTool(kSelection);
            return;
        }
        prompt(53997);
        break;
    }
    case kModeDimension:
        prompt(54102);
        break;
    case kModePan:
        if (s_setCursor) s_setCursor(view, kHandCursor);
        prompt(54116);
        break;
    case kModeIn2:
    case kModeIn4:
    case kModeOut2:
    case kModeOut4:
        prompt(54113);
        break;
    default:
        break;
    }
}

void CZoomTool::OnLButtonDown(XCadView* view, unsigned flags, XDevicePoint p) {
    if (!view) return;
    // Zoom factors indexed directly by mode number. Renumbering the pan and zoom modes, or adding
    // one, means placing its factor at the matching index.
    static constexpr double kFactors[] = {0, 1.0, 0, 0.5, 0.25, 2.0, 4.0};
    switch (m_nMode) {
    case kModeWindow: {
        m_bBusy = true;
        double world[3] = {0, 0, 0};
        view->Transform().ScreenToWorld(world, p);
        // Both corners start at the pressed point, so a release without movement leaves an empty
        // rectangle. They are kept in world coordinates and converted back on release.
        std::copy(world, world + 3, State().last);
        std::copy(world, world + 3, State().tracking);
        m_ptDown = p;
        InvalidateTracking(view);
        return;
    }
    case kModePan:
    case kModeIn2:
    case kModeIn4:
    case kModeOut2:
    case kModeOut4:
        view->ZoomAtDevicePoint(p, kFactors[m_nMode]);
        return;
    case kModeMeasure:
    case kModeSurface:
    case kModePrintWindow:
        // These modes work on points, which they take in OnPoint, so the click is left to the base
        // class.
        CDrawTool::OnLButtonDown(view, flags, p);
        return;
    case kModeDimension: {
        double world[3] = {0, 0, 0};
        view->Transform().ScreenToWorld(world, p);
        world[2] = 0;
        DimensionClick(view, world);
        return;
    }
    default:
        return;
    }
}

// The first click opens the settings dialog and then also acts as a pick. A pick on a link stores
// the point and waits for a second click that tells the side; a pick elsewhere dimensions the zone
// around it. m_points is therefore empty, or holds the one point of a link awaiting its side.
void CZoomTool::DimensionClick(XCadView* view, const double p[3]) {
    CKestDoc* doc = GetCurrentDocument();
    if (!doc) return;
    // Dimensions need text styles and arrow blocks, so a drawing lacking either first receives the
    // library drawing. If that fails, the tool gives up before changing any setting.
    if (doc->GetStyleCount() == 0 || doc->m_lstBlocks.GetCount() == 0) {
        const bool imported = s_importLibraryDrawing ? s_importLibraryDrawing(*doc) : doc->ImportDwgDxf({});
        if (!imported) {
            XShowMessage(kMbIconInformation, ::GetString(54104));
            SelectTool(kSelection);
            return;
        }
    }
    DimensionSettings settings;
    std::int32_t constrained = 0, arrows = 0;
    ReadKeyContrainteCotation(settings.style, settings.arrowLayer, settings.distanceLayer, settings.leftArrow,
                              settings.rightArrow, settings.offset, constrained, arrows);
    settings.constrained = constrained != 0, settings.arrows = arrows != 0;
    if (XAppServices* app = GetAppServices())
        settings.angle = app->RadianToAngle(doc->m_header.m_dAngleDessin);
    // In this mode m_bBusy means that the dialog was accepted. Later clicks skip it and work with
    // the settings just read back from storage.
    if (!m_bBusy) {
        // The dialog opens on the constrained values whatever was stored.
        settings.constrained = true;
        if (!s_dimensionDialog || !s_dimensionDialog(*doc, settings)) {
            SelectTool(kSelection);
            return;
        }
        WriteKeyContrainteCotation(settings.style, settings.arrowLayer, settings.distanceLayer,
                                   settings.leftArrow, settings.rightArrow, settings.offset,
                                   settings.constrained ? 1 : 0, settings.arrows ? 1 : 0);
        m_bBusy = true;
    }
    CReseau* network = doc->GetCurReseau();
    const double tolerance = view->Transform().GetPickTolerance();
    const double at[2] = {p[0], p[1]};
    auto ready = [this, view]() {
        view->Invalidate(false);
        view->UpdateWindow();
        view->CommandLine().Clear();
        view->CommandLine().SetPromptFormat("%s", ::GetString(54102).c_str());
    };
    if (m_points.empty()) {
        double on[2] = {0, 0};
        if (XContrainte* link = network ? FindLinkAt(*network, at, on, tolerance) : nullptr) {
            (void)link;
            // Keeps the point found on the link, not the click itself, so that the search on the
            // next click starts from the link.
            m_points.emplace_back(on[0], on[1], 0.0);
            view->CommandLine().Clear();
            view->CommandLine().SetPromptFormat("%s", ::GetString(54105).c_str());
            return;
        }
        DimensionZone(view, *doc, p, settings);
        // DimensionZone may have switched to the selection tool, whose command line must not be
        // overwritten with this tool's prompt.
        if (GetCurrentId() == kShape) ready();
        return;
    }
    // The side of the link picked first: its left when the click turns less
    // than half a turn from the link's direction.
    const XCoord q = m_points.front();
    // Emptied before the link is looked up, so the next click starts a new pick even when the link
    // is no longer found.
    m_points.clear();
    const double picked[2] = {q.x, q.y};
    double on[2] = {0, 0};
    // The link is searched again from the stored point instead of keeping a pointer between
    // clicks, during which the network may change.
    if (XContrainte* link = network ? FindLinkAt(*network, picked, on, tolerance) : nullptr) {
        const XSommetReseau *s1 = link->m_lstSommets[0], *s2 = link->m_lstSommets[1];
        // Angle from the link's direction to the click, brought into 0 to 2 pi. For a link from
        // (0,0) to (10,0) picked at (5,0), a click at (5,3) gives pi/2, the left side; one at
        // (5,-3) gives -pi/2, then 3 pi/2, the right side.
        double d = std::atan2(p[1] - q.y, p[0] - q.x) - std::atan2(s2->m_y - s1->m_y, s2->m_x - s1->m_x);
        while (d < 0)
            d += 2 * M_PI;
        while (d >= 2 * M_PI)
            d -= 2 * M_PI;
        DimensionLinkWith(*doc, *link, settings, d < M_PI);
    }
    ready();
}

// Shows the zone around the point, asks for confirmation and dimensions its links. Answering no
// leaves the tool active for another pick; finding no zone returns to the selection tool.
void CZoomTool::DimensionZone(XCadView* view, CKestDoc& doc, const double p[3],
                              const DimensionSettings& settings) {
    CReseau* network = doc.GetCurReseau();
    std::vector<XSommetReseau*> vertices;
    const double at[2] = {p[0], p[1]};
    {
        XPolyline zone;
        if (!network || !AddConstraintsFromEntities(*network, at, vertices, zone)) {
            XShowMessage(kMbIconInformation, ::GetString(54106));
            SelectTool(kSelection);
            return;
        }
        Surface shown;
        MeasurePolygon(zone, shown);
        m_highlight = shown.outline;
    }
    // The repaint is forced now because the question below blocks: the user must see the outline
    // being asked about.
    view->Invalidate(false);
    view->UpdateWindow();
    const bool yes = XShowMessage(kMbYesNo | kMbIconQuestion, ::GetString(54107)) == kIdYes;
    m_highlight.clear();
    if (!yes) return;
    // Vertices are taken as consecutive pairs, so a closing side is reached only if the list ends
    // with its first vertex again.
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
        const XSommetReseau *a = vertices[i], *b = vertices[i + 1];
        // The link between two vertices is found by position, at the middle of the side, with a
        // tight tolerance so that a neighbouring link is not taken. With a side from A to B, a
        // link stored A, B gets false (right) and one stored B, A gets true (left), which is the
        // same side on the drawing.
        const double middle[2] = {(a->m_x + b->m_x) / 2, (a->m_y + b->m_y) / 2};
        double on[2] = {0, 0};
        // A link that runs against the zone's order takes the other side.
        if (XContrainte* link = FindLinkAt(*network, middle, on, 0.0001))
            DimensionLinkWith(doc, *link, settings, link->m_lstSommets[0] != a);
    }
}

// Ends the zoom window. A drag with both width and height zooms to its rectangle; anything
// flatter, a purely horizontal drag included, counts as a click.
void CZoomTool::OnLButtonUp(XCadView* view, unsigned flags, XDevicePoint) {
    if (m_nMode != kModeWindow || !m_bBusy || !view) return;
    m_bBusy = false;
    // Erases the rubber band while State() still holds its corners.
    InvalidateTracking(view);
    const ToolState& s = State();
    const XDevicePoint a = ToDevice(*view, s.last), b = ToDevice(*view, s.tracking);
    // Copied out because s refers to the shared tool state, which must not be relied on after
    // EndTool.
    const double last[3] = {s.last[0], s.last[1], s.last[2]};
    const double tracking[3] = {s.tracking[0], s.tracking[1], s.tracking[2]};
    EndTool();
    const XDeviceRect r = Normalised(a, b);
    if (r.right > r.left && r.bottom > r.top) {
        view->PushZoom({std::min(last[0], tracking[0]), std::min(last[1], tracking[1]),
                        std::max(last[0], tracking[0]), std::max(last[1], tracking[1]), last[2],
                        tracking[2]});
        view->ZoomToDeviceRect(r);
        return;
    }
    // A click without dragging: 1.5 times the field, or half of it with the
    // middle button held.
    const XDeviceRect client = view->ClientRect();
    const int w = client.right - client.left, h = client.bottom - client.top;
    // A rectangle of the window's size centred on the click. The far edge is written as near edge
    // plus w, so an odd size loses no pixel.
    XDeviceRect z{b.x - w / 2, b.y - h / 2, b.x - w / 2 + w, b.y - h / 2 + h};
    // A quarter is added or removed at each edge: a width of 800 becomes 800 + 2 * 200 = 1200, or
    // 400 with the middle button.
    const int dx = (flags & kMiddleButton) ? -(w / 4) : w / 4,
              dy = (flags & kMiddleButton) ? -(h / 4) : h / 4;
    z.left -= dx, z.top -= dy, z.right += dx, z.bottom += dy;
    if (z.right > z.left && z.bottom > z.top) view->ZoomToDeviceRect(z);
}

void CZoomTool::OnMouseMove(XCadView* view, unsigned, XDevicePoint p) {
    if (!view) return;
    NoMouseConfirm noConfirm;
    double cursor[3] = {0, 0, 0};
    view->Transform().ScreenToWorld(cursor, p);
    if (m_bBusy && (m_nMode == kModeWindow || m_nMode == kModePrintWindow)) {
        // Invalidated twice on purpose: first where the band was, then, after the tracking point
        // has moved, where it will be. Dropping the first call would leave traces behind.
        InvalidateTracking(view);
        std::copy(cursor, cursor + 3, State().tracking);
        InvalidateTracking(view);
        return;
    }
    if (m_nMode != kModeMeasure && m_nMode != kModeSurface) return;
    double snapped[3] = {cursor[0], cursor[1], cursor[2]};
    XDevicePoint at = p;
    // Only measuring and area modes look for a snap point; the window modes above follow the bare
    // cursor.
    const bool hit = GetClickedPoint(snapped, at, false, false);
    SetTrackingPoint(snapped, hit);
    if (m_bBusy && m_nMode == kModeMeasure) {
        InvalidateTracking(view);
        // The figures use the snapped point, while the line drawn follows the cursor.
        view->CommandLine().SetPromptFormat("%s",
                                            LiveMeasureText(Coord(State().last), Coord(snapped)).c_str());
        std::copy(cursor, cursor + 3, State().tracking);
        InvalidateTracking(view);
        return;
    }
    // Kept up to date even before any click: ComputeSurface looks for a surface at this position
    // when no corner was entered.
    std::copy(cursor, cursor + 3, State().tracking);
}

void CZoomTool::OnTypedInput(const std::string& text, XCadView* view) {
    if (m_nMode != kModeMeasure && m_nMode != kModeSurface) {
        CDrawTool::OnTypedInput(text, view);
        return;
    }
    OnTypedPoint(text, view);
}

// The tool's own handling comes first, since MeasurePoint needs State().last to be still the
// previous point. The print window returns without the base class because its second point already
// leaves the tool.
void CZoomTool::OnPoint(const double p[3], XDevicePoint q, bool fromClick) {
    switch (m_nMode) {
    case kModeMeasure:
        MeasurePoint(p);
        break;
    case kModeSurface:
        SurfacePoint(p, q);
        break;
    case kModePrintWindow:
        PrintWindowPoint(p);
        return;
    default:
        return;
    }
    CDrawTool::OnPoint(p, q, fromClick);
}

void CZoomTool::SetRibbonBox(int id, const std::string& text) const {
    // A user profile without the "Distance" panels has no boxes to fill.
    if (s_setRibbonEdit) s_setRibbonEdit(id, text);
}

// The first point starts a new chain; each further one fills the ribbon boxes with the values of
// the last segment and the totals since the start.
void CZoomTool::MeasurePoint(const double p[3]) {
    const XCoord n = Coord(p);
    if (!m_bBusy) {
        m_points.clear();
        m_points.push_back(n);
        m_nStep = 5;
    } else {
        // Read before State().last is overwritten at the end of the method.
        const XCoord l = Coord(State().last);
        m_points.push_back(n);
        const Segment s = Measure(l, n);
        double cumulD = 0, cumulDsp = 0;
        // The totals are summed anew over the whole chain. After (0,0), (30,40) and (30,50) at one
        // height, the last distance is 10 and the total 60.
        for (std::size_t i = 1; i < m_points.size(); ++i) {
            const Segment part = Measure(m_points[i - 1], m_points[i]);
            cumulD += part.d, cumulDsp += part.dsp;
        }
        SetRibbonBox(kBoxD, Format("%.3lf", s.d));
        SetRibbonBox(kBoxDsp, Format("%.3lf", s.dsp));
        SetRibbonBox(kBoxG, Format("%.4lf", s.g));
        SetRibbonBox(kBoxCumulD, Format("%.3lf", cumulD));
        SetRibbonBox(kBoxCumulDsp, Format("%.3lf", cumulDsp));
        SetRibbonBox(kBoxP, Format("%.2lf", s.p) + " %");
        SetRibbonBox(kBoxDH, Format("%.3lf", s.dh));
    }
    m_bBusy = true;
    std::copy(p, p + 3, State().last);
    std::copy(p, p + 3, State().tracking);
}

// The first point opens the window; the second stores it, prints and returns to the selection
// tool.
void CZoomTool::PrintWindowPoint(const double p[3]) {
    if (!m_bBusy) {
        m_bBusy = true;
        std::copy(p, p + 3, State().last);
        std::copy(p, p + 3, State().tracking);
        return;
    }
    XCadView* view = GetCurrentView();
    Suspend(false);
    m_bBusy = false;
    if (view) InvalidateTracking(view);
    std::int32_t flags = 0, scale = 0;
    double box[4] = {0, 0, 0, 0};
    // Read again so that the flags and scale accepted in SetOption are kept and only the box
    // changes.
    ReadKeyImpression(flags, scale, box[0], box[1], box[2], box[3]);
    const double* a = State().last;
    // The corners may come in any order: (50, 10) and (20, 40) are stored as 20, 10, 50, 40. The
    // box is written before Print is called.
    WriteKeyImpression(flags, scale, std::min(a[0], p[0]), std::min(a[1], p[1]), std::max(a[0], p[0]),
                       std::max(a[1], p[1]));
    if (view) view->Print(false);
    SelectTool(kSelection);
}

void CZoomTool::SurfacePoint(const double p[3], XDevicePoint) {
    m_points.emplace_back(p[0], p[1], 0.0);
    m_bBusy = true;
    if (XCadView* view = GetCurrentView()) {
        view->CommandLine().Clear();
        view->CommandLine().SetPromptFormat("%s", ::GetString(57394).c_str());
        // The whole view is repainted because the crosses of the clicked points can lie outside
        // the small area that InvalidateTracking covers.
        view->Invalidate(false);
    }
    std::copy(p, p + 3, State().last);
    std::copy(p, p + 3, State().tracking);
}

// Without clicked corners it takes the zone or contour under the tracking point, otherwise the
// polygon of the clicked points. Either way the tool ends in selection, whether the dialog is
// accepted or not.
void CZoomTool::ComputeSurface() {
    XCadView* view = GetCurrentView();
    Surface surface;
    if (m_points.empty()) {
        CKestDoc* doc = GetCurrentDocument();
        if (!doc || !FindSurfaceAt(*doc, State().tracking, surface)) {
            XShowMessage(kMbIconInformation, ::GetString(54106));
            SelectTool(kSelection);
            return;
        }
        m_highlight = surface.outline;
        if (view) {
            // Paints the outline before the dialog opens, so that the user sees which surface the
            // figures belong to.
            view->Invalidate(false);
            view->UpdateWindow();
        }
    } else {
        surface.area = PlaneArea(m_points);
        for (const XCoord& c : m_points)
            surface.label[0] += c.x, surface.label[1] += c.y;
        surface.label[0] /= static_cast<double>(m_points.size());
        surface.label[1] /= static_cast<double>(m_points.size());
    }
    std::string name = surface.name;
    // The dialog may change the name, which is why a copy is passed; the area it receives is the
    // one reported afterwards. A refusal reports nothing.
    const bool accepted = s_surfaceDialog && s_surfaceDialog(name, surface.area, surface.label);
    m_highlight.clear();
    if (accepted)
        if (CKestDoc* doc = GetCurrentDocument())
            doc->PrintReport(-1, "Surface %s: %.2lf m2\n", name.c_str(), surface.area);
    if (view) {
        view->Invalidate(true);
        view->UpdateWindow();
    }
    SelectTool(kSelection);
}

// Items with id 0 are separators. Modes not handled here get an empty list, which makes
// OnRButtonDown do nothing.
std::vector<CZoomTool::MenuItem> CZoomTool::ContextMenu() const {
    std::vector<MenuItem> items;
    if (m_nMode == kModeMeasure || m_nMode == kModeSurface) {
        if (m_nMode == kModeSurface) items.push_back({kCmdCalculer, ::GetString(54759)});
        items.push_back({kCmdQuitter, ::GetString(55003)});
        items.push_back({0, {}});
        // The snap submenu "&Accrochage", laid out flat after a separator.
        for (int id = 100; id <= 111; ++id)
            items.push_back({id, ::GetString(55081 + id - 100)});
        items.push_back({0, {}});
        items.push_back({kItemSnapSettings, ::GetString(54835)});
    } else if (m_nMode == kModePan || (m_nMode >= kModeIn2 && m_nMode <= kModeOut4)) {
        items.push_back({kCmdQuitter, ::GetString(55003)});
    }
    return items;
}

void CZoomTool::OnRButtonDown(XCadView* view, unsigned, XDevicePoint p) {
    const std::vector<MenuItem> items = ContextMenu();
    if (items.empty() || !s_runMenu || !view) return;
    const int chosen = s_runMenu(view, items, p);
    if (chosen == 0) return;
    // Ids 100 to 111 are tested first and never reach OnCommand, so the tool's own commands must
    // stay outside that range.
    if (chosen >= 100 && chosen <= 111) {
        // The local tool's own snap items: a one-shot override, "&Global"
        // back to the persistent mask.
        const int mode = CLocalTool::SnapOverrideOf(chosen);
        // A negative mode means that the item maps to no snap override, and the document keeps its
        // current one.
        if (CKestDoc* doc = GetCurrentDocument(); doc && mode >= 0) {
            doc->SnapOverride = static_cast<std::uint16_t>(mode);
            doc->UpdateAllViews(nullptr, kHintSnapModes);
        }
        return;
    }
    if (chosen == kItemSnapSettings) {
        view->PostCommand(kCmdSnapSettings);
        return;
    }
    double world[3] = {0, 0, 0};
    view->Transform().ScreenToWorld(world, p);
    (void)world; // the pick point: the commands below use the tracking point
    OnCommand(chosen, 0);
}

// Quitting is honoured only in the pan, zoom, measure and area modes, and computing only in the
// area mode; any other combination is ignored.
void CZoomTool::OnCommand(int index, int) {
    if (index == kCmdQuitter) {
        if (m_nMode == kModePan || (m_nMode >= kModeIn2 && m_nMode <= kModeOut4) || m_nMode == kModeMeasure ||
            m_nMode == kModeSurface)
            EndTool();
    } else if (index == kCmdCalculer && m_nMode == kModeSurface) {
        ComputeSurface();
    }
}

// Clearing m_bBusy and m_points makes the next measurement start a new chain and the next
// dimension click ask for its settings again.
void CZoomTool::OnCancel() {
    Suspend(false);
    if (XCadView* view = GetCurrentView()) {
        // Done before the base class handles the cancellation, while State() still describes what
        // is on screen.
        if (m_bBusy) InvalidateTracking(view);
        view->CommandLine().Clear();
    }
    m_bBusy = false;
    m_points.clear();
    m_highlight.clear();
    CDrawTool::OnCancel();
}

void CZoomTool::InvalidateTracking(XCadView* view) const {
    if (!view->GetWindow()) return;
    const XDeviceRect r0 = Normalised(ToDevice(*view, State().last), ToDevice(*view, State().tracking));
    // The margin keeps lines drawn on the edge inside the area and gives a flat line some height:
    // from (10, 20) to (50, 20) the rows 18 to 23 are covered instead of an empty rectangle.
    const XDeviceRect r{r0.left - 2, r0.top - 2, r0.right + 3, r0.bottom + 3};
    view->GetWindow()->InvalidateRect(&r, false);
}

void CZoomTool::DrawTracking() {
    if (XCadView* view = GetCurrentView()) InvalidateTracking(view);
}

// Draws on top of the current view only. The highlighted outline does not depend on m_bBusy, since
// a surface can be asked about before any point is clicked.
void CZoomTool::PaintTracking(QPainter& painter, XCadView& view) {
    if (&view != GetCurrentView()) return;
    if (!m_highlight.empty()) {
        // The zone or contour asked about, in the selection's colour.
        QPolygon ring;
        for (const XCoord& c : m_highlight) {
            const double w[3] = {c.x, c.y, 0};
            const XDevicePoint d = ToDevice(view, w);
            ring << QPoint(d.x, d.y);
        }
        painter.save();
        painter.setPen(QPen(Qt::red, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(ring);
        painter.restore();
    }
    if (!m_bBusy) return;
    const XDevicePoint a = ToDevice(view, State().last), b = ToDevice(view, State().tracking);
    painter.save();
    if (m_nMode == kModeWindow || m_nMode == kModePrintWindow) {
        const XDeviceRect r = Normalised(a, b);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    } else if (m_nMode == kModeMeasure) {
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(a.x, a.y, b.x, b.y);
    } else if (m_nMode == kModeSurface) {
        // The crosses of the clicked points.
        painter.setPen(QPen(Qt::black, 1));
        for (const XCoord& c : m_points) {
            const double w[3] = {c.x, c.y, 0};
            const XDevicePoint d = ToDevice(view, w);
            painter.drawLine(d.x - 3, d.y, d.x + 3, d.y);
            painter.drawLine(d.x, d.y - 3, d.x, d.y + 3);
        }
    }
    painter.restore();
}

// Returns false without a document, with out already reset. The order of the tests relies on the
// zoom modes being numbered up to kModeOut4 and the measure mode and those after it above that.
bool CZoomTool::BuildRibbonContext(XRibbonContext& out) const {
    out = XRibbonContext();
    if (!GetCurrentDocument()) return false;
    out.profileId = kProfileSaisie, out.captionId = kCaptionSaisie, out.contextId = kContextSaisie;
    out.activate = true;
    if (m_nMode <= kModeOut4)
        out.categoryId = 33170;
    else if (m_nMode == kModeMeasure)
        out.categoryId = 33171;
    else if (m_nMode == kModeSurface)
        out.categoryId = 33172;
    else if (m_nMode == kModePrintWindow)
        out.categoryId = 33173;
    else
        out.categoryId = 33197;
    XRibbonContext::Panel input{33199, {{32971}, {32956}}, {}};
    if (m_nMode == kModeSurface) input.buttons.push_back({32970});
    out.panels.push_back(input);
    if (m_nMode == kModeMeasure) {
        // These boxes carry the ids that MeasurePoint fills through SetRibbonBox, so both places
        // must name the same ones.
        auto box = [](int id, std::uint32_t label) {
            XRibbonContext::Button b(static_cast<std::uint32_t>(id), ::GetString(label));
            b.editWidth = 70;
            return b;
        };
        out.panels.push_back({58778, {box(kBoxD, 58776), box(kBoxDsp, 58780), box(kBoxG, 58779)}, {}});
        out.panels.push_back({58782, {box(kBoxCumulD, 58777), box(kBoxCumulDsp, 58781)}, {}});
        out.panels.push_back({58784, {box(kBoxP, 58783), box(kBoxDH, 58785)}, {}});
    }
    out.panels.push_back({33154, {{kCmdSnapSettings}}, {}});
    if (m_nMode >= kModeMeasure) out.panels.push_back({6057, {{34161}, {34162}, {6097}, {6050}}, {}});
    return true;
}

void CZoomTool::ShowRibbonContext() {
    XRibbonContext context;
    // The hook is tested first, so no context is built without a receiver; in both failing cases
    // the base class shows its own.
    if (!s_showRibbonContext || !BuildRibbonContext(context)) {
        CDrawTool::ShowRibbonContext();
        return;
    }
    s_showRibbonContext(context);
}
