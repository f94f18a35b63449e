/*
 * Draws three things from a perimeter or a line of points: a tinted band along it, a grid of
 * crosses with labels inside it, and points interpolated in altitude between its vertices. The
 * commands share one course: codification, stored settings, dialog or the caller's runner,
 * settings written back after OK, point formula parsed, geometry computed by the editing library,
 * entities added to layers, views refreshed. Temporary observations made by the parsing are freed
 * on each path, after what is needed from them has been copied.
 */
#include "surfaces/ui/PerimeterDrawingCommands.h"

#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XLayer.h"
#include "document/XUndoRecording.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XSolid.h"
#include "entities/XText.h"
#include "gis/cadastre/CContour.h"
#include "platform/gui/Dialog.h"
#include "platform/text/Text.h"
#include "settings/DrawingGenerationSections.h"
#include "settings/SurfaceSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/editing/AltitudeInterpolation.h"
#include "surfaces/editing/GridCrosses.h"
#include "surfaces/editing/PerimeterTint.h"
#include "surfaces/entities/XPolyline.h"
#include "ui/services/XStatusBarProgress.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace {

constexpr int kHintDrawing = 12;

bool EnsureCodification(CKestDoc& doc) {
    return CodificationOf(&doc)->m_nCodificationState != 0 ||
           (CodificationOf(&doc)->m_loadCodification && CodificationOf(&doc)->m_loadCodification());
}

// The text angle shown in the user's unit and read back from it; grads when
// no application is there to say.
double AngleToUser(double radians) {
    XAppServices* app = GetAppServices();
    // Without the application a right angle, pi/2, is shown as 100, and AngleFromUser turns 100
    // back into pi/2.
    return app ? app->RadianToAngle(radians) : radians * 200.0 / std::numbers::pi;
}

double AngleFromUser(double angle) {
    XAppServices* app = GetAppServices();
    return app ? app->AngleToRadian(angle) : angle * std::numbers::pi / 200.0;
}

// Gives the entity its document, then hands its ownership over to the layer. The returned pointer
// does not own; it serves calls that need the entity once it is in the drawing, such as
// SendToBack.
template <class T> T* Add(CKestDoc& doc, XLayer& layer, std::unique_ptr<T> entity) {
    entity->m_pDoc = DrawingOf(&doc);
    T* raw = entity.get();
    layer.AddEntity(entity.release(), false, true);
    return raw;
}

void AddLine(CKestDoc& doc, XLayer& layer, const XGridSegment& s) {
    Add(doc, layer, std::make_unique<XLine>(XEntityExtents{s.from.x, s.from.y, s.to.x, s.to.y, 0, 0}, 0));
}

// ---- the tint ----

struct XTintedPerimeter {
    std::string name;
    std::string points;
    int colour = -1;
};

// What the message names: the contour, else the typed points.
std::string PerimeterName(const XTintedPerimeter& p) {
    return p.name.empty() ? p.points : p.name;
}

} // namespace

// A runner passed by the caller replaces both dialogs; otherwise the presence of a contour list
// chooses the dialog. Returns the number of perimeters tinted, 0 also for Cancel, no codification
// or an unknown layer.
int GenerateTeintePerimetre(CKestDoc& doc, const std::vector<CContour*>* contours, QWidget* parent,
                            const XTeinteDialogRunner& runDialog) {
    if (!EnsureCodification(doc)) return 0;
    XTeinteChoice c;
    ReadKeyTeinte(c.layer, c.width, c.altitude);
    // The scale is not among the stored settings: it starts from the drawing at each call, and the
    // user may change it in the dialog.
    c.scale = static_cast<std::int32_t>(DrawingOf(&doc)->GetReferenceScaleDenominator());
    bool confirmed = false;
    if (runDialog) {
        confirmed = runDialog(c);
    } else if (contours) {
        CTeinteContourDialog dialog(doc, c, parent);
        confirmed = dialog.DoModal() == platform::kIdOk;
    } else {
        CTeintePerimetreDialog dialog(doc, c, parent);
        confirmed = dialog.DoModal() == platform::kIdOk;
    }
    if (!confirmed) return 0;
    StartUndoRecord(doc);
    WriteKeyTeinte(c.layer, c.width, c.altitude);
    // The scale the user entered, not the drawing's: the field is there to be used.
    const double w = TintBandWidth(c.scale, c.width);
    XLayer* layer = DrawingOf(&doc)->FindLayer(c.layer);
    if (!layer) return 0;

    std::vector<XTintedPerimeter> perimeters;
    if (contours) {
        for (const CContour* contour : *contours)
            if (contour)
                perimeters.push_back(
                    {contour->m_strName, contour->m_strPointsDescription, contour->m_nColor});
    } else {
        perimeters.push_back({c.contourName, c.points, c.colour});
    }
    // From the contour list the band is always a wide polyline.
    const bool solids = !contours && c.solids;
    int tinted = 0;
    for (const XTintedPerimeter& p : perimeters) {
        XPolyline outline;
        outline.m_pDoc = DrawingOf(&doc);
        XDocFieldBook::XPointList list;
        const bool parsed = FieldBookOf(&doc)->ParsePointFormula(p.points, list, &outline) != 0;
        // Comes before the test of parsed so that the temporary observations are freed after a
        // failure too. From here on only the outline is used.
        XDocFieldBook::DeleteUnattachedEntities(list);
        // A formula that fails ends the whole run, not just this perimeter. If the second of three
        // contours fails, the first stays drawn and the result is 1.
        if (!parsed) break;
        if (outline.GetVertexList().size() < 2) {
            XShowMessage(kMbIconInformation, GetString(53324));
            break;
        }
        bool built = false;
        if (!solids) {
            if (std::unique_ptr<XPolyline> band = BuildTintPolyline(outline, w)) {
                band->SetColorIndex(p.colour);
                band->UpdateExtents();
                // The band goes behind the other entities so that it does not cover them; it must
                // be in the drawing first, hence Add inside the call.
                DrawingOf(&doc)->SendToBack(Add(doc, *layer, std::move(band)));
                built = true;
            }
        } else {
            std::vector<XTintSolid> pieces;
            if (BuildTintSolids(outline, w, c.altitude, pieces)) {
                for (const XTintSolid& piece : pieces) {
                    auto solid = std::make_unique<XSolid>();
                    // Four corners of three coordinates each are copied, so the altitude set by
                    // the user reaches the solid through the pieces.
                    for (int k = 0; k < 4; ++k)
                        for (int i = 0; i < 3; ++i)
                            solid->m_corners[k][i] =
                                piece.corners[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
                    solid->SetColorIndex(p.colour);
                    solid->UpdateExtents();
                    DrawingOf(&doc)->SendToBack(Add(doc, *layer, std::move(solid)));
                }
                built = true;
            }
        }
        // One perimeter counts once, however many solids it took. A band that could not be built
        // is reported by name and the loop goes on to the next perimeter.
        if (built)
            ++tinted;
        else
            XShowMessage(kMbIconInformation, FillMessage(GetString(54393), {PerimeterName(p)}));
    }
    DrawingOf(&doc)->UpdateAllViews(nullptr, kHintDrawing);
    return tinted;
}

// Returns 1 when the grid is drawn and 0 when it is refused or cancelled. The angle and the scale
// confirmed in the dialog become those of the document, not just of this grid.
int GenerateCarroyage(CKestDoc& doc, QWidget* parent, const XCarroyageDialogRunner& runDialog) {
    if (!EnsureCodification(doc)) return 0;
    XCarroyageChoice c;
    ReadKeyCarroyage(c.step, c.crossWidth, c.style, c.size, c.layer, c.inside);
    const XRefArray<XEntity>& selection = DrawingOf(&doc)->GetSelection();
    // Only a single selected polyline prefills the point formula; with several entities selected
    // none is preferred.
    if (selection.GetCount() == 1)
        if (const auto* polyline = dynamic_cast<const XPolyline*>(selection.GetAt(0))) {
            for (const auto& v : polyline->GetVertexList())
                c.points = platform::text::Format("%s (%.3lf,%.3lf)", c.points.c_str(), v->m_x, v->m_y);
            // The formula text has no mark for a closed line, so the first vertex is written again
            // at the end: a closed triangle gives four coordinate pairs.
            if (polyline->IsClosed() && !polyline->GetVertexList().empty()) {
                const XVertex& first = *polyline->GetVertexList().front();
                c.points = platform::text::Format("%s (%.3lf,%.3lf)", c.points.c_str(), first.m_x, first.m_y);
            }
        }
    c.scale = DrawingOf(&doc)->m_nEchelle;
    c.angle = AngleToUser(FieldBookOf(&doc)->m_header.m_dAngleDessin);
    bool confirmed = false;
    if (runDialog) {
        confirmed = runDialog(c);
    } else {
        CCarroyageDialog dialog(doc, c, parent);
        confirmed = dialog.DoModal() == platform::kIdOk;
    }
    if (!confirmed) return 0;
    // Converted back to radians here, before the grid options read the angle from the header
    // further down.
    FieldBookOf(&doc)->m_header.m_dAngleDessin = AngleFromUser(c.angle);
    DrawingOf(&doc)->m_nEchelle = c.scale;
    WriteKeyCarroyage(c.step, c.crossWidth, c.style, c.size, c.layer, c.inside);
    XLayer* layer = DrawingOf(&doc)->FindLayer(c.layer);
    XStyle* style = DrawingOf(&doc)->FindStyle(c.style);
    if (!layer) return 0;

    // A double, so that the divisions below keep their fractions. Sizes are given as on paper and
    // brought to drawing units by the scale: a step of 100 at a scale of 500 makes 50, and a text
    // size of 2.5 makes 1.25.
    const double n = c.scale;
    XGridOptions options;
    options.step = c.step * n / 1000.0;
    options.crossWidth = c.crossWidth * n / 1000.0;
    options.labelHeight = c.size * n / 1000.0;
    // A height of 0 tells the grid builder that no style was found.
    options.styleHeight = style ? style->GetScaledHeight() : 0.0;
    options.interieur = c.inside != 0;
    options.textAngle = FieldBookOf(&doc)->m_header.m_dAngleDessin;

    XDocFieldBook::XPointList list;
    const bool parsed = FieldBookOf(&doc)->ParsePointFormula(c.points, list) != 0;
    std::vector<XGridPoint> frame;
    // Only the plan position is needed, and it must be copied before the observations are freed
    // just below.
    for (const CVisee* v : list.points)
        if (v) frame.push_back({v->m_dXpt, v->m_dYpt});
    XDocFieldBook::DeleteUnattachedEntities(list);
    // Tested after the freeing so that a refusal leaves nothing behind. Fewer than three points
    // enclose no area to fill with crosses.
    if (!parsed || frame.size() < 3) return 0;
    // The undo record starts after the last refusal, so it covers the entities added below.
    StartUndoRecord(doc);

    const XGridDrawing drawing = BuildGridCrosses(frame, options);
    for (const XGridSegment& s : drawing.crosses)
        AddLine(doc, *layer, s);
    for (const XGridSegment& s : drawing.ticks)
        AddLine(doc, *layer, s);
    for (const XGridLabel& label : drawing.labels) {
        auto text = std::make_unique<XText>(
            XEntityExtents{label.position.x, label.position.y, label.position.x, label.position.y, 0, 0});
        text->SetTextStyleAndHeight(label.text, style, label.height, 0, 0, label.rotation);
        // A right-aligned label needs its anchor as well as its position; the others are placed by
        // the position alone.
        if (label.rightAligned) text->SetRightAlignment(label.anchor.x, label.anchor.y, 0);
        text->SetPosition(label.position.x, label.position.y, 0);
        Add(doc, *layer, std::move(text));
    }
    DrawingOf(&doc)->UpdateAllViews(nullptr, kHintDrawing);
    return 1;
}

// Returns the number of points interpolated, each drawn as a point on one layer and a label on
// another. 0 stands for Cancel and refusals, and also for a walk that yields no point.
int InterpolatePoints(CKestDoc& doc, QWidget* parent, const XInterpolationDialogRunner& runDialog) {
    if (!EnsureCodification(doc)) return 0;
    XInterpolationChoice c;
    ReadKeyInterpolation(c.altitudeStyle, c.pointLayer, c.altitudeLayer, c.points3d, c.polyline, c.criterion,
                         c.count, c.base, c.step);
    bool confirmed = false;
    if (runDialog) {
        confirmed = runDialog(c);
    } else {
        CInterpolationDialog dialog(doc, c, parent);
        confirmed = dialog.DoModal() == platform::kIdOk;
    }
    if (!confirmed) return 0;
    WriteKeyInterpolation(c.altitudeStyle, c.pointLayer, c.altitudeLayer, c.points3d, c.polyline, c.criterion,
                          c.count, c.base, c.step);

    XDocFieldBook::XPointList list;
    if (!FieldBookOf(&doc)->ParsePointFormula(c.points, list)) {
        XDocFieldBook::DeleteUnattachedEntities(list);
        return 0;
    }
    std::vector<XAltitudePoint3> walk;
    std::vector<std::string> names;
    // Both lists skip the same null entries and grow together, so names[k] belongs to walk[k]. The
    // names are copied because the observations may be gone after the next call.
    for (const CVisee* v : list.points)
        if (v) {
            walk.push_back({v->m_dXpt, v->m_dYpt, v->m_dZpt});
            names.push_back(v->m_strPoint);
        }
    XDocFieldBook::DeleteUnattachedEntities(list);
    // An altitude is interpolated between two neighbours, so a single point has nothing to work
    // with.
    if (walk.size() < 2) {
        XShowMessage(kMbIconInformation, GetString(53326));
        return 0;
    }
    StartUndoRecord(doc);
    XLayer* pointLayer = DrawingOf(&doc)->FindLayer(c.pointLayer);
    XLayer* altitudeLayer = DrawingOf(&doc)->FindLayer(c.altitudeLayer);
    XStyle* style = DrawingOf(&doc)->FindStyle(c.altitudeStyle);
    if (!pointLayer || !altitudeLayer) return 0;

    XInterpolationOptions options;
    options.base = c.base;
    options.step = c.step;
    options.nombre = c.count;
    options.point3d = c.points3d != 0;
    options.labelDx = CodificationOf(&doc)->m_labelOffsets[3];
    options.labelDy = CodificationOf(&doc)->m_labelOffsets[4];
    const std::vector<XInterpolatedPoint> points = InterpolateAltitudes(walk, options);

    XStatusBarProgress progress(QString::fromStdString(FillMessage(GetString(52133), {names.front()})));
    const double height = style ? style->GetScaledHeight() : 0.0;
    // The largest std::size_t stands for no pair yet, so the first point, even of pair 0, sets the
    // progress text.
    std::size_t pair = static_cast<std::size_t>(-1);
    for (const XInterpolatedPoint& p : points) {
        if (p.pair != pair) {
            pair = p.pair;
            // The bar moves once per pair, not per point. With five points in the walk, pair 0
            // shows 20 and pair 3, the last one, shows 80, next to the name of the pair's first
            // point.
            progress.SetProgress(static_cast<int>((pair + 1) * 100 / walk.size()), "%s",
                                 FillMessage(GetString(52133), {names[pair]}).c_str());
        }
        // The point carries the interpolated altitude as its z, while its label below lies at z 0
        // and shows the altitude only as text.
        Add(doc, *pointLayer,
            std::make_unique<XPoint>(XEntityExtents{p.position.x, p.position.y, p.position.x, p.position.y,
                                                    p.position.z, p.position.z}));
        auto text = std::make_unique<XText>(XEntityExtents{p.labelX, p.labelY, p.labelX, p.labelY, 0, 0});
        text->SetTextStyle(style);
        text->SetTextAndHeight(height, p.label);
        // The label follows the drawing's angle, so it reads level when the drawing is turned.
        text->SetRotation(FieldBookOf(&doc)->m_header.m_dAngleDessin);
        Add(doc, *altitudeLayer, std::move(text));
    }
    DrawingOf(&doc)->UpdateAllViews(nullptr, kHintDrawing);
    return static_cast<int>(points.size());
}
