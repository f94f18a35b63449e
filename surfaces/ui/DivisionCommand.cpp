/*
 * Cuts a parcel of a wanted area off a polyline and puts it on a layer. The dialog's choice gives
 * the area and the direction of the cut, and the picked point selects the side it refers to. The
 * command then searches with a pivoting or a parallel line and adds the resulting pieces to the
 * document. Angles are in the user's unit in the dialog and in radians everywhere else.
 */
#include "surfaces/ui/DivisionCommand.h"

#include "document/CKestDoc.h"
#include "document/XAppServices.h"
#include "document/XLayer.h"
#include "document/ui/XDialogNameList.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityView.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/editing/XAreaDivision.h"
#include "surfaces/entities/XPolyline.h"

#include <cmath>
#include <memory>
#include <utility>

namespace {

// Without application services the angle stays in radians here and in ToRadian alike, so a value
// passed through both comes back unchanged.
double ToUserAngle(double radian) {
    const XAppServices* app = GetAppServices();
    return app ? app->RadianToAngle(radian) : radian;
}

double ToRadian(double angle) {
    const XAppServices* app = GetAppServices();
    return app ? app->AngleToRadian(angle) : angle;
}

void Place(XLayer& layer, std::unique_ptr<XPolyline> piece) {
    piece->m_pLayer = nullptr; // counted on its layer as it joins it
    layer.AddEntity(piece.release(), false, true);
}

} // namespace

void DividePolyligne(CKestDoc& doc, const XEntityView* view, XPolyline& polyline, const double picked[3],
                     QWidget* parent, const DivisionDialogRunner& runDialog) {
    XDivisionChoice choice;
    choice.angle = ToUserAngle(0);
    if (polyline.m_pLayer) choice.layer = polyline.m_pLayer->GetLayerName();
    const bool confirmed = runDialog ? runDialog(choice) : [&] {
        CDivisionPolyligneDialog dialog(parent, choice, [&doc](QWidget* dialog, int id) {
            XDialogNameList list(dialog, id);
            doc.FillLayerList(list);
        });
        return dialog.DoModal() == platform::kIdOk;
    }();
    if (!confirmed) return;
    const double bearing = ToRadian(choice.angle);
    // The undo records belong to the drawing database's controller, which
    // the document's commands do not reach: a division that creates
    // nothing leaves nothing to undo.
    XLayer* layer = doc.FindLayer(choice.layer);
    // An unknown or empty layer name falls back to the polyline's own layer; the pointer is null
    // if that is not an XLayer.
    if (!layer) layer = dynamic_cast<XLayer*>(polyline.m_pLayer);
    const double whole = polyline.ComputeSurface();
    // n equal lots: the first one is cut off (half the area with two).
    const double area = choice.mode == XDivisionChoice::kEqualLots ? whole / choice.lots : choice.area;
    // Written as a negation so that a NaN area is refused too.
    if (!(area > 0) || !layer) {
        XShowMessage(kMbIconInformation, GetString(53359));
        return;
    }
    const XVertex* start = nullptr;
    const XVertex* end = nullptr;
    const double tolerance = view ? view->GetPickTolerance() : 0.0001;
    // Returning true goes on to the next segment and false stops, so the first side hit by the
    // point is kept.
    ForEachSegment(polyline.GetVertexList(), true, [&](const XVertex& a, const XVertex& b) {
        double foot[3];
        if (!polyline.IsPointOnSegment(&a, &b, picked, foot, tolerance, 0, view)) return true;
        start = &a, end = &b;
        return false;
    });
    if (!start) return;
    // The parallel cut keeps the side's own bearing, an angle replaces it, and a perpendicular cut
    // turns it by a quarter.
    double sideBearing = std::atan2(end->m_y - start->m_y, end->m_x - start->m_x);
    if (choice.direction == XDivisionChoice::kAngle) sideBearing = bearing;
    if (choice.direction == XDivisionChoice::kPerpendicular) sideBearing += M_PI / 2;
    const XVertex* v = start;
    const XVertex* w = end;
    // Except for a parallel cut, v becomes the end nearer to the picked point. On a side from
    // (0,0) to (10,0) picked at (8,0), the distances are 2 and 8, so the ends are swapped and v is
    // (10,0).
    if (choice.direction != XDivisionChoice::kParallel &&
        std::hypot(end->m_x - picked[0], end->m_y - picked[1]) <
            std::hypot(start->m_x - picked[0], start->m_y - picked[1]))
        std::swap(v, w);
    std::unique_ptr<XPolyline> rest;
    bool missed = false;
    std::unique_ptr<XPolyline> parcel =
        choice.direction == XDivisionChoice::kPivot
            ? DivideByPivotLine(polyline, v, w, area, rest, &missed)
            : DivideByParallelLine(polyline, v, area, sideBearing, rest, &missed);
    if (!parcel) {
        // A missed search has said so already.
        if (!missed) XShowMessage(kMbIconInformation, GetString(53359));
        return;
    }
    Place(*layer, std::move(parcel));
    // A rest that was not asked for is destroyed with its pointer.
    if (choice.createRest && rest) Place(*layer, std::move(rest));
    doc.UpdateAllViews(nullptr, 12);
}
