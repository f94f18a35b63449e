// The observation tool's constructions in a field book of 100,000
// observations: a midpoint (one pick, a copy filed, two renamings and the
// record), and an intersection re-opened from its record with a third
// distance, solved by its temporary network. The free names are looked up in
// one set per call; the picks walk the field book.
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "tools/CViseeTool.h"
#include "view/CDrawTool.h"
#include "view/CKestScrollView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

struct Selection : CDrawTool {
    Selection() : CDrawTool(kSelection) {}
};

struct NoWindow : XViewWindow {
    XDeviceRect ClientRect() const override { return {0, 0, 800, 600}; }
    void InvalidateRect(const XDeviceRect*, bool) override {}
    void UpdateWindow() override {}
    void PostPaint() override {}
    bool AskYesNo(const std::string&) override { return false; }
};

// The tools work on the document of the current view.
struct PlanView : CKestScrollView {
    explicit PlanView(CKestDoc* doc) : CKestScrollView(doc, 0) {
        gs.SetViewport(0, 0, 800, 600);
        gs.SetView({500, 500, 100}, {500, 500, 0}, {0, 1, 0}, 800, 600);
        m_transform.SetGsView(&gs);
        SetWindow(&window);
    }
    platform::drawing::GsView gs;
    NoWindow window;
};

struct Site {
    Site() {
        doc.OnNewDocument();
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = "s";
        doc.AddStation(station, -1, false);
        for (int i = 0; i < 100000; ++i)
            Add(std::to_string(i + 1), (i % 1000) * 3.0, (i / 1000) * 3.0);
        CDrawTool::ClearRegistry();
        CDrawTool::Register(std::make_unique<Selection>());
        CViseeTool::RegisterInstance();
        CDrawTool::SetCurrentView(&view);
        tool = static_cast<CViseeTool*>(CDrawTool::FindTool(CViseeTool::kShape));
        CViseeTool::s_askEntry = [this](CPointIntersection& entry) {
            entry.m_dDistance = next;
            return true;
        };
    }
    CVisee* Add(const std::string& point, double x, double y) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "s", v->m_strPoint = point, v->m_dXpt = x, v->m_dYpt = y;
        CVisee* raw = v.get();
        doc.AddVisee(v, -1);
        return raw;
    }
    void Pick(double x, double y) {
        const double p[3] = {x, y, 0};
        CDrawTool::Current()->OnPoint(p, XDevicePoint{0, 0}, true);
    }
    void Edit(CVisee* v, int command) {
        doc.ClearSelection();
        doc.Select(v);
        CDrawTool::SelectTool(CDrawTool::kSelection);
        tool->OnCommand(command, 0);
    }
    CKestDoc doc;
    PlanView view{&doc};
    CViseeTool* tool = nullptr;
    double next = 0;
};

// Left to the end of the process: the tools' registry and hooks outlive it.
Site& TheSite() {
    static Site* site = new Site;
    return *site;
}

void BM_Milieu(benchmark::State& state) {
    Site& site = TheSite();
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Two new points far from the grid, so that each pick finds its own.
        const double x = 5000 + 10.0 * k++;
        CVisee* p = site.Add("M" + std::to_string(k), x, 0);
        site.Add("N" + std::to_string(k), x, 4);
        site.Edit(p, CViseeTool::kCmdMilieu);
        state.ResumeTiming();
        site.Pick(x, 4);
        if (p->m_dYpt != 2) state.SkipWithError("the midpoint was not made");
        benchmark::DoNotOptimize(p->m_dYpt);
    }
}
BENCHMARK(BM_Milieu)->Unit(benchmark::kMillisecond);

void BM_IntersectionOfThreeDistances(benchmark::State& state) {
    Site& site = TheSite();
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double x = -5000 - 20.0 * k++;
        CVisee* a = site.Add("A" + std::to_string(k), x, 0);
        CVisee* b = site.Add("B" + std::to_string(k), x + 10, 0);
        site.Add("C" + std::to_string(k), x + 3.6, 10);
        CVisee* p = site.Add("P" + std::to_string(k), x + 3.5, 4.9);
        p->m_strAttrib[7] = "!I!s:" + a->m_strPoint + ":6:0:0!s:" + b->m_strPoint + ":8:0:0!";
        site.doc.ClearSelection();
        site.doc.Select(p);
        site.tool->SetEdited(nullptr);
        site.tool->LoadConstructionRecord();
        site.tool->OnCommand(CViseeTool::kCmdNouveau, 0);
        site.next = 5.2;
        state.ResumeTiming();
        site.Pick(x + 3.6, 10);
        if (std::fabs(p->m_dXpt - (x + 3.6)) > 1e-3) state.SkipWithError("the network did not solve");
        benchmark::DoNotOptimize(p->m_dXpt);
    }
}
BENCHMARK(BM_IntersectionOfThreeDistances)->Unit(benchmark::kMillisecond);

} // namespace
