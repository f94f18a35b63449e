// The polyline tool in a 1920 x 1080 DWG view on a polyline of 100,000
// vertices: the frame of a vertex added to the polyline being drawn (the
// polyline updated, its mirror pushed, the new edge's area repainted) and
// the frame of a grip move (the two reference lines over the kept picture);
// and the mesh of the area inside a 1,000-vertex outline over 100,000
// observations (the meshing in its batch form, without its dialog).
#include "bench/DrawIntoImage.h"
#include "cad/dwgview/CDwgViewer.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "platform/drawing/Database.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/terrain/XSurfaceMesh.h"
#include "surfaces/ui/MeshCommand.h"
#include "tools/CPolyTool.h"
#include "tools/CSelectTool.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kVertices = 100000;

struct Window : XViewWindow {
    XDeviceRect ClientRect() const override { return {0, 0, kWidth, kHeight}; }
    void InvalidateRect(const XDeviceRect*, bool) override {}
    void UpdateWindow() override {}
    void PostPaint() override {}
    bool AskYesNo(const std::string&) override { return true; }
};

struct Site {
    Site() {
        kst::bench::EnsureGuiApplication();
        doc.OnNewDocument();
        doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
        doc.m_pCurLayer = doc.FindLayer("0");
        viewer = std::make_unique<CDwgViewer>(&doc);
        viewer->SetWindow(&window);
        viewer->m_postRedraw = [] {};
        viewer->OnInitialUpdate();
        viewer->OnSize(kWidth, kHeight);
        viewer->m_bActive = true;
        viewer->Transform().m_dPickTolerance = 6;
        CDrawTool::ClearRegistry();
        CSelectTool::RegisterInstance();
        CPolyTool::RegisterInstance();
        CDrawTool::SetCurrentView(viewer.get());
        tool = static_cast<CPolyTool*>(CDrawTool::FindTool(CPolyTool::kShape));
        CDrawTool::SelectTool(CPolyTool::kShape);
        // A zigzag across the screen, drawn with the tool up to its last vertex.
        Click(0, 0);
        polyline = tool->Polyline();
        for (int i = 1; i < kVertices - 1; ++i)
            polyline->AddVertex(std::make_unique<XVertex>(Zig(i)[0], Zig(i)[1], 0));
        Click(Zig(kVertices - 1)[0], Zig(kVertices - 1)[1]);
        viewer->GetGsView()->SetView({kWidth / 2.0, kHeight / 2.0, 100}, {kWidth / 2.0, kHeight / 2.0, 0},
                                     {0, 1, 0}, kWidth, kHeight);
        viewer->StoreExtents();
        Paint();
    }
    ~Site() {
        CDrawTool::ClearRegistry();
        CDrawTool::SetCurrentView(nullptr);
    }
    static std::array<double, 2> Zig(int i) {
        return {(i % 1900) + 10.0, (i / 1900) * 20.0 + (i % 2) * 10.0 + 5};
    }
    void Click(double x, double y) {
        const double p[3] = {x, y, 0};
        XDevicePoint q{0, 0};
        viewer->Transform().WorldToScreen(p, q);
        tool->OnPoint(p, q, true);
    }
    void Paint() {
        QPainter painter(&screen);
        viewer->OnPaint(painter);
    }

    CKestDoc doc;
    Window window;
    std::unique_ptr<CDwgViewer> viewer;
    CPolyTool* tool = nullptr;
    XPolyline* polyline = nullptr;
    QImage screen{kWidth, kHeight, QImage::Format_RGB32};
};

Site& TheSite() {
    static Site& site = *new Site;
    return site;
}

// A vertex clicked onto the polyline being drawn, then the frame.
void AddVertexFrame(benchmark::State& state) {
    Site& s = TheSite();
    int i = 0;
    for (auto _ : state) {
        s.Click(100 + i % 1000, 1000 - (i % 7));
        s.Paint();
        ++i;
    }
    state.counters["vertices"] = static_cast<double>(s.polyline->GetVertexList().size());
}

// A vertex in the middle of the polyline handed over as a grip: the cursor
// moves and the frame shows the reference lines to its neighbours.
void GripMoveFrame(benchmark::State& state) {
    Site& s = TheSite();
    s.tool->m_nVertex = kVertices / 2;
    s.tool->SetStep(6);
    if (s.tool->m_nTrackingShape != CPolyTool::kTrackGrip) state.SkipWithError("no grip taken");
    int i = 0;
    for (auto _ : state) {
        XDevicePoint p{400 + i % 300, 300 + i % 200};
        s.tool->OnMouseMove(s.viewer.get(), 0, p);
        s.Paint();
        ++i;
    }
    s.tool->SetStep(5);
}

// Command 123 on a closed outline of 1,000 vertices over 100,000
// observations, a quarter of them outside it and some without height.
void MeshAreaCommand(benchmark::State& state) {
    kst::bench::EnsureGuiApplication();
    CKestDoc doc;
    doc.OnNewDocument();
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    doc.m_pCurLayer = doc.FindLayer("0");
    // The meshing asks for a codification only to name its layers.
    doc.m_nCodificationState = 1;
    Window window;
    CDwgViewer viewer(&doc);
    viewer.SetWindow(&window);
    viewer.m_postRedraw = [] {};
    viewer.OnInitialUpdate();
    viewer.OnSize(kWidth, kHeight);
    for (int i = 0; i < 100000; ++i) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = std::to_string(i + 1);
        v->m_dXpt = (i % 316) * 3.0 + 0.37 * (i % 7);
        v->m_dYpt = (i / 316) * 3.0 + 0.41 * (i % 5);
        v->m_dZpt = i % 50 == 0 ? 0 : 100 + std::sin(i * 0.01);
        v->m_nFlags |= CVisee::kKnownXY | CVisee::kKnownZ;
        doc.AddVisee(v, -1);
    }
    auto outline = std::make_unique<XPolyline>();
    for (int k = 0; k < 1000; ++k) {
        const double a = 2 * M_PI * k / 1000;
        outline->AddVertex(std::make_unique<XVertex>(474 + 420 * std::cos(a), 474 + 420 * std::sin(a), 0));
    }
    outline->SetClosed(true);
    outline->UpdateExtents();
    XPolyline* zone = outline.get();
    doc.m_pCurLayer->AddEntity(outline.release(), false, true);
    CDrawTool::ClearRegistry();
    CSelectTool::RegisterInstance();
    CPolyTool::RegisterInstance();
    auto* tool = static_cast<CPolyTool*>(CDrawTool::FindTool(CPolyTool::kShape));
    const CPolyTool::SurfaceOperations kept = CPolyTool::s_surface;
    CPolyTool::s_surface.meshInside = [](CKestDoc& d, const XPolyline& area) -> XPolyline* {
        std::vector<CVisee*> inside;
        for (std::size_t i = 0; i < d.GetViseeCount(); ++i) {
            CVisee* v = d.GetViseeAt(i);
            const double p[3] = {v->m_dXpt, v->m_dYpt, 0};
            if (v->m_dZpt != 0 && area.IsPointInside(p) != 0) inside.push_back(v);
        }
        XPolyline* surface = GenerateMaillage(d, std::move(inside), true, nullptr);
        if (surface) ClipMeshByPolygon(*surface, area);
        return surface;
    };
    std::size_t faces = 0;
    for (auto _ : state) {
        CDrawTool::SetCurrentView(&viewer);
        tool->m_pEntity = zone;
        tool->SetStep(0);
        tool->OnCommand(CPolyTool::kCmdMeshArea, 0);
        state.PauseTiming();
        // The surface made goes, so that each run meshes the same points.
        for (std::ptrdiff_t i = doc.GetEntityList().GetCount() - 1; i >= 0; --i)
            if (auto* p = dynamic_cast<XPolyline*>(doc.GetEntityList().GetAt(i)); p && p->HasFaces()) {
                faces = p->GetFaceList().size();
                doc.RemoveEntity(p);
            }
        state.ResumeTiming();
    }
    state.counters["faces"] = static_cast<double>(faces);
    CPolyTool::s_surface = kept;
    CDrawTool::ClearRegistry();
    CDrawTool::SetCurrentView(nullptr);
}

} // namespace

BENCHMARK(AddVertexFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(GripMoveFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(MeshAreaCommand)->Unit(benchmark::kMillisecond)->Iterations(3);
