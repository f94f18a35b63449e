/*
 * Draws polylines from point lists and dimensions their sides. GeneratePolyligneCotee loads the
 * settings, runs the dialog, saves the answers and collects one text per contour or a single typed
 * one. DrawPolyligneCotee then parses every text through DrawOne, which adds to a shared set of
 * sides, and dimensions that set only once all the lists have succeeded.
 */
#include "surfaces/ui/PolyligneCoteeCommand.h"

#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XLayer.h"
#include "gis/cadastre/CContour.h"
#include "platform/gui/Dialog.h"
#include "settings/DimensionedDrawingSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/editing/DimensionSides.h"
#include "surfaces/editing/XSideDimensions.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/ui/CPolyligneCoteeDialog.h"

#include <memory>
#include <string>

namespace {

constexpr int kHintDrawing = 12;

// A codification already loaded is enough; otherwise the document's loader is run, and having no
// loader counts as failure.
bool EnsureCodification(CKestDoc& doc) {
    return CodificationOf(&doc)->m_nCodificationState != 0 ||
           (CodificationOf(&doc)->m_loadCodification && CodificationOf(&doc)->m_loadCodification());
}

// Without application services both conversions return their argument, so an angle left unchanged
// in the dialog returns to the header as it was.
double ToUserAngle(double radian) {
    const XAppServices* app = GetAppServices();
    return app ? app->RadianToAngle(radian) : radian;
}

double ToRadian(double angle) {
    const XAppServices* app = GetAppServices();
    return app ? app->AngleToRadian(angle) : angle;
}

// One point list into a polyline, its sides collected, the polyline kept
// on its layer or dropped; false when the command ends there.
bool DrawOne(CKestDoc& doc, const std::string& text, const XPolyCoteChoice& c, XLayer* layer,
             XDimensionSides& sides) {
    auto polyline = std::make_unique<XPolyline>();
    polyline->m_pDoc = DrawingOf(&doc);
    polyline->SetLayer(layer);
    XDocFieldBook::XPointList list;
    const bool parsed = FieldBookOf(&doc)->ParsePointFormula(text, list, polyline.get()) != 0;
    // The parsed points have served their purpose once the polyline is built, so the scratch list
    // is emptied before the outcome is tested, on failure too.
    XDocFieldBook::DeleteUnattachedEntities(list);
    if (!parsed) return false;
    if (polyline->GetVertexList().size() < 2) {
        XShowMessage(kMbIconInformation, GetString(53300));
        return false;
    }
    polyline->UpdateExtents();
    // Done while the polyline is still owned here: it passes to the layer below, or is destroyed
    // on return when it is not kept.
    if (c.distance || c.arrows) sides.Add(*polyline);
    if (c.polyline && layer) {
        // The thickness is a paper size divided by 1000: at 1:500, 0.5 gives a width of 500 * 0.5
        // / 1000 = 0.25 in the drawing.
        polyline->SetWidth(DrawingOf(&doc)->GetScaleDenominator() * c.epaisseur / 1000);
        polyline->m_pLayer = nullptr; // counted on its layer as it joins it
        layer->AddEntity(polyline.release(), false, true);
    }
    return true;
}

} // namespace

bool DrawPolyligneCotee(CKestDoc& doc, const std::vector<std::string>& texts, const XPolyCoteChoice& c) {
    XLayer* polylineLayer = DrawingOf(&doc)->FindLayer(c.planPolyligne);
    XLayer* textLayer = DrawingOf(&doc)->FindLayer(c.planDistance);
    XLayer* arrowLayer = DrawingOf(&doc)->FindLayer(c.planFleches);
    XStyle* style = DrawingOf(&doc)->FindStyle(c.style);
    const double scale = DrawingOf(&doc)->GetScaleDenominator();
    XDimensionSides sides;
    for (const std::string& text : texts)
        if (!DrawOne(doc, text, c, polylineLayer, sides)) return false;
    double height = scale * c.taille / 1000;
    // A text size of zero or less falls back to the style's scaled height, or to 0 without a
    // style. The negated test also catches NaN.
    if (!(height > 0)) height = style ? style->GetScaledHeight() : 0;
    for (std::unique_ptr<XPolyline>& side : sides.Sides())
        DrawDimensions(*side, textLayer, arrowLayer, style, height, c.flecheGauche, c.flecheDroite,
                       scale * c.deport / 1000, c.distance, c.arrows,
                       FieldBookOf(&doc)->m_header.m_dAngleDessin);
    return true;
}

void GeneratePolyligneCotee(CKestDoc& doc, const std::vector<CContour*>* contours, XPolyline* polyline,
                            QWidget* parent) {
    if (!EnsureCodification(doc)) return;
    XPolyCoteChoice c;
    ReadKeyPolyCote(c.style, c.planPolyligne, c.planFleches, c.planDistance, c.flecheGauche, c.flecheDroite,
                    c.deport, c.epaisseur, c.taille);
    c.angle = ToUserAngle(FieldBookOf(&doc)->m_header.m_dAngleDessin);
    if (!contours) {
        std::string described;
        // The typed list starts from the selected polyline only if it can describe its points;
        // with contours given, the polyline is ignored.
        if (polyline && polyline->GetPointsDescription(described)) c.points = described;
        CPolyligneCoteeDialog dialog(doc, c, parent);
        if (dialog.DoModal() != platform::kIdOk) return;
    } else {
        CCotationContourDialog dialog(doc, c, parent);
        if (dialog.DoModal() != platform::kIdOk) return;
    }
    // Reached only after OK, so a cancelled dialog leaves the stored settings and the header's
    // angle unchanged.
    WriteKeyPolyCote(c.style, c.planPolyligne, c.planFleches, c.planDistance, c.flecheGauche, c.flecheDroite,
                     c.deport, c.epaisseur, c.taille);
    // Must come before the drawing, which reads the angle from the header and not from the choice.
    FieldBookOf(&doc)->m_header.m_dAngleDessin = ToRadian(c.angle);
    std::vector<std::string> texts;
    if (contours) {
        for (const CContour* contour : *contours)
            if (contour) texts.push_back(contour->m_strPointsDescription);
    } else {
        texts.push_back(c.points);
    }
    // The result is not tested: polylines drawn before a failing list stay, so the views are
    // refreshed either way.
    DrawPolyligneCotee(doc, texts, c);
    DrawingOf(&doc)->UpdateAllViews(nullptr, kHintDrawing);
}
