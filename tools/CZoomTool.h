// The zoom tool (shape id 101): the short interactive jobs of the drawing
// view, chosen by the tool option with which the view's commands select it:
// a zoom window or click zooms, a pan by click, distance measures between
// clicked points, the window to print and the surface of clicked points or
// of the contour under the cursor.
#pragma once

#include "geodesy/XCoord.h"
#include "tools/XRibbonContext.h"
#include "view/CDrawTool.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CElement;
class CKestDoc;
class CTantieme;
class XContrainte;
class XPolyline;

class CZoomTool : public CDrawTool {
public:
    static constexpr int kShape = kZoom;
    enum Mode {
        kModeWindow = 0,
        kModePan = 1,
        kModeNone = 2,
        kModeIn2 = 3,
        kModeIn4 = 4,
        kModeOut2 = 5,
        kModeOut4 = 6,
        kModeMeasure = 9,
        kModeSurface = 10,
        kModePrintWindow = 11,
        kModeDimension = 12,
    };
    static constexpr int kCmdCalculer = 113, kCmdQuitter = 114;
    static constexpr int kItemSnapSettings = 112, kCmdSnapSettings = 6266;
    static constexpr unsigned kMiddleButton = 0x10; // MK_MBUTTON
    static constexpr unsigned kPrintWindowBit = 4;
    // The ribbon edit boxes of the "Distance" category.
    static constexpr int kBoxD = 34083, kBoxCumulD = 34085, kBoxDsp = 34087, kBoxG = 34090,
                         kBoxCumulDsp = 34092, kBoxP = 34093, kBoxDH = 34095;

    CZoomTool();
    static void RegisterInstance();

    void OnLButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnLButtonUp(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnRButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override { return index == kCmdCalculer || index == kCmdQuitter; }
    void ShowRibbonContext() override;
    void OnActivate() override;
    void DrawTracking() override;
    void PaintTracking(QPainter& painter, XCadView& view) override;
    void OnCancel() override;
    void SetOption(int option) override;

    int GetMode() const { return m_nMode; }
    const std::vector<XCoord>& Points() const { return m_points; }
    // The context category of the mode; false without a document.
    bool BuildRibbonContext(XRibbonContext& out) const;

    // What a measure from L to N gives: horizontal and slope distances,
    // bearing (gon), slope (%) and the height difference N - L.
    struct Segment {
        double d = 0, dsp = 0, g = 0, p = 0, dh = 0;
    };
    static Segment Measure(const XCoord& l, const XCoord& n);
    // The command line of the live measure from L to the cursor's point T.
    static std::string LiveMeasureText(const XCoord& l, const XCoord& t);
    // The plane area of the closed ring of the points, made positive; 0 with
    // fewer than three.
    static double PlaneArea(const std::vector<XCoord>& points);
    // Of the polygons that hold the point (inside or on the boundary), the
    // one of smallest area (a later one wins only when strictly smaller);
    // -1 for none.
    static int SmallestContaining(const std::vector<const XPolyline*>& polygons, const double point[3]);

    // The label texts of a surface: the name (when not empty) at the label
    // point and "S = %.*lf m2" there or 5/3 of a text height below it, in
    // the style, on the layer, turned by the drawing angle, of the paper
    // size (mm) at the document's scale. 0 when written, else the id of the
    // message that refuses the values (nothing written then).
    static int WriteSurfaceTexts(CKestDoc& doc, const std::string& name, double area, const double label[2],
                                 const std::string& style, const std::string& layer, double paperSize,
                                 int precision);
    // What WriteSurfaceTexts would refuse, writing nothing: 0 or the message id.
    static int CheckSurfaceTexts(const CKestDoc& doc, const std::string& style, const std::string& layer,
                                 double paperSize);

    // The surface found at a point when no point was clicked: the zone of
    // the current sketch network that holds it, else the smallest contour
    // of the document that holds it (with its name). Its area (arcs
    // included), the label point (the mean of its vertices) and its outline.
    struct Surface {
        double area = 0;
        double label[2] = {0, 0};
        std::string name;
        std::vector<XCoord> outline;
    };
    static bool FindSurfaceAt(const CKestDoc& doc, const double point[3], Surface& out);
    static void MeasurePolygon(const XPolyline& polygon, Surface& out);

    // The shares set a surface joins: the document's last, or a new
    // "Copropriété" of base 1000 appended to the document.
    static CTantieme& SurfaceShares(CKestDoc& doc);
    // A room of the lot: coefficient 1, the area as gross surface, right
    // after the lot's last room (with its colour) or at the end; the shares
    // recomputed, the document modified.
    static CElement* AddSurfaceToShares(CKestDoc& doc, CTantieme& shares, const std::string& lot,
                                        const std::string& room, double area);

    // The settings of the link dimensions, as dialog 412 edits them: names
    // of the layers, the style and the arrow blocks, the offset in
    // centimetres of paper, the drawing angle in the user's unit, the
    // arrows and constrained-values switches.
    struct DimensionSettings {
        std::string distanceLayer, arrowLayer, style, rightArrow, leftArrow;
        double offset = 2.5;
        double angle = 0;
        bool arrows = false;
        bool constrained = true;
    };
    // The dimension of one link with the settings read from the program's
    // settings; side: the text on the left of the link's direction.
    static void DimensionLinkWith(CKestDoc& doc, XContrainte& link, const DimensionSettings& settings,
                                  bool side);

    // Set by the program's windows. The ribbon context; the text of a
    // ribbon edit box found by id, redrawn (false when the box is missing);
    // the print dialog 449 on the flags and the scale (false on Cancel);
    // the context menu of the items at the click (the chosen id, 0 for
    // none); the surface found at a point when no point was clicked (the
    // polygon and its name; false when none holds the point); the surface
    // dialog 495 on the name, the area and the label point (false on
    // Cancel).
    static std::function<void(const XRibbonContext&)> s_showRibbonContext;
    static std::function<bool(int id, const std::string& text)> s_setRibbonEdit;
    static std::function<bool(std::int32_t& flags, std::int32_t& scale)> s_printDialog;
    struct MenuItem {
        int id = 0; // 0: a separator
        std::string text;
    };
    static std::function<int(XCadView* view, const std::vector<MenuItem>& items, XDevicePoint p)> s_runMenu;
    static std::function<bool(std::string& name, double area, const double labelPoint[2])> s_surfaceDialog;
    // Dialog 412 on the settings (false on Cancel); the import of a drawing
    // of the libraries folder that brings text styles and blocks (false
    // when none was imported; the document's own file choice when unset).
    static std::function<bool(CKestDoc& doc, DimensionSettings& settings)> s_dimensionDialog;
    static std::function<bool(CKestDoc& doc)> s_importLibraryDrawing;
    static std::function<void(XCadView* view, int cursorId)> s_setCursor;

    // The menu of the mode, in order.
    std::vector<MenuItem> ContextMenu() const;

private:
    void MeasurePoint(const double p[3]);
    void PrintWindowPoint(const double p[3]);
    void SurfacePoint(const double p[3], XDevicePoint q);
    void ComputeSurface();
    void DimensionClick(XCadView* view, const double p[3]);
    void DimensionZone(XCadView* view, CKestDoc& doc, const double p[3], const DimensionSettings& settings);
    void InvalidateTracking(XCadView* view) const;
    void SetRibbonBox(int id, const std::string& text) const;

    int m_nMode = 0;
    std::vector<XCoord> m_points;
    // The surface or zone found, shown highlighted while it is asked about.
    std::vector<XCoord> m_highlight;
    XDevicePoint m_ptDown{0, 0};
};
