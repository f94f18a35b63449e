// The live field state drawn over the drawing at every repaint of the view:
// the common frame (the visible rectangle less the measure dialog, the size
// of a pixel, the colours) and the layers drawn from it, each a function
// that walks its list once. What a layer reads is gathered by the view into
// XOverlayInputs, so that every layer can be drawn alone.
#pragma once

#include "platform/drawing/Drawer.h"
#include "view/XSnapPoint.h"

#include <Eigen/Dense>

#include <cstdint>
#include <vector>

// The vertices the code tool offers to pick and the vertex under its cursor:
// the tool fills the list and the cursor, the overlay decides the hovered
// index at each draw and the tool's click takes that vertex.
struct XCodeVertexPick {
    bool active = false;
    std::vector<XSnapPoint> vertices;
    double cursor[3] = {0, 0, 0};
    int hovered = -1;
    // The one state of the code tool.
    static XCodeVertexPick& Shared();
};

// What the overlay reads at a draw, owned elsewhere.
struct XOverlayInputs {
    bool dwgMode = true;
    // The document has a drawing view for the back end.
    bool hasViewer = false;
    std::uint32_t background = 0xFFFFFF; // 0x00BBGGRR
    // ".\Initialisation\Affichage\EchelleGraphique", ".\Initialisation\Dessin\Accrochage",
    // ".\MesureDialog\wndMesurePaneMode".
    bool scaleBar = true;
    int snapSize = 6;
    bool measurePaneMode = false;
    // The measure dialog over the view: client size in pixels, docking
    // corner (0 top left, 1 top right, 2 bottom left, 3 bottom right).
    struct MeasureDialog {
        bool shown = false;
        int width = 0, height = 0;
        int corner = 0;
        bool vertical = false;
    } measure;
    // The view's drawing state (3: an instrument on the view) and mode (5: stake-out).
    int drawingState = 0;
    int mode = 0;
    // The document's text font; in DWG mode its record is the drawing's style.
    platform::drawing::TextStyle font;
    // The caster stream runs; the tick of the last correction it forwarded
    // and the tick of the draw (milliseconds).
    bool ntripThread = false;
    std::uint64_t lastCorrectionTicks = 0;
    std::uint64_t nowTicks = 0;
    // The candidates of the view's pick; none when it asks for none.
    const XSnapPointList* candidates = nullptr;
    XCodeVertexPick* vertexPick = nullptr;
};

// The common frame of one draw; eye coordinates in drawing units.
struct XOverlayFrame {
    platform::drawing::ViewportDrawer* drawer = nullptr;
    Eigen::Matrix4d toEye = Eigen::Matrix4d::Identity(), toWorld = Eigen::Matrix4d::Identity();
    // The size of a pixel.
    double p = 1;
    platform::drawing::Point2d ll{0, 0}, ur{0, 0};
    double w = 0, h = 0;
    // The top margin (room for the stake-out numbers when staking out).
    double top = 0;
    bool dwgMode = true;
    std::uint32_t contrast = 0;
    static constexpr std::uint32_t kRed = 0x0000FF, kMagenta = 0xFF00FF, kGreen = 0x00FF00;
    // The traits' line weight when the draw began.
    int savedLineWeight = platform::drawing::ViewportDrawer::kLineWeightDefault;

    platform::drawing::Point3d ToWorld(double x, double y) const {
        return platform::drawing::ViewportDrawer::Apply(toWorld, {x, y, 0});
    }
    platform::drawing::Point3d ToEye(const platform::drawing::Point3d& world) const {
        return platform::drawing::ViewportDrawer::Apply(toEye, world);
    }
    // The rectangle through (x0, y0 + height), (x0, y0), (x0 + width, y0),
    // (x0 + width, y0 + height) in eye coordinates, under the fill trait.
    void Rectangle(double x0, double y0, double width, double height) const;
    // A layer's own weight, in DWG mode only (DGN draws every layer at 5).
    void LayerLineWeight(int weight) const {
        if (dwgMode) drawer->SetLineWeight(weight);
    }
};

// Steps of the frame: false, with nothing drawn, without a drawing view.
bool BuildOverlayFrame(platform::drawing::ViewportDrawer& drawer, const XOverlayInputs& in,
                       XOverlayFrame& frame);

// The layers of the frame.
void DrawCorrectionAgeBar(const XOverlayFrame& f, const XOverlayInputs& in);
void DrawScaleBar(const XOverlayFrame& f, const XOverlayInputs& in);
void DrawPickCandidates(const XOverlayFrame& f, const XOverlayInputs& in);
void DrawCodeToolVertices(const XOverlayFrame& f, const XOverlayInputs& in);
// One snap symbol about the eye point (x, y), half size s.
void DrawSnapSymbol(const XOverlayFrame& f, int kind, double x, double y, double s);

// The frame and every layer whose condition holds, in their order.
void DrawFieldOverlay(platform::drawing::ViewportDrawer& drawer, XOverlayInputs& in);
