// A mother parcel of 200 m by 250 m cut by a grid of division lines into
// 500 cells of 10 m, each the face of one of 500 daughters whose field
// contour lies inside it; every face becomes its daughter's contour.
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XCadastreDocument.h"
#include "gis/cadastre/XDMPC.h"
#include "gis/cadastre/XParcelle.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 20, kRows = 25;
constexpr double kCell = 10;

class Site : public XCadastreDocument {
public:
    void AddContour(std::unique_ptr<CContour> contour) override {
        m_contours.push_back(contour.get());
        m_owned.push_back(std::move(contour));
    }
    void AddDMPC(std::unique_ptr<XDMPC>) override {}
    void RemoveContour(const CContour*) override {}
    void RemoveDMPC(const XDMPC*) override {}
    const std::vector<CContour*>& GetContours() const override { return m_contours; }
    const std::vector<XDMPC*>& GetDMPCs() const override { return m_noDocuments; }
    void MarkCadastreModified() override {}
    std::string NextFreePointName() const override { return {}; }
    CVisee* FindVisee(std::string_view) const override { return nullptr; }
    void MakeKnownAndRedraw(CVisee&) override {}
    CVisee* FileVisee(std::unique_ptr<CVisee>) override { return nullptr; }
    int ParsePointsOf(std::string_view, XPolyline&, std::vector<CVisee*>&) const override { return 0; }

private:
    std::vector<std::unique_ptr<CContour>> m_owned;
    std::vector<CContour*> m_contours;
    std::vector<XDMPC*> m_noDocuments;
};

CContour* Polygon(Site& site, const std::vector<std::array<double, 2>>& corners) {
    auto contour = std::make_unique<CContour>();
    for (const auto& c : corners)
        contour->AddVertex(std::make_unique<XVertex>(c[0], c[1], 0));
    contour->SetClosed(true);
    CContour* kept = contour.get();
    site.AddContour(std::move(contour));
    return kept;
}

// A division line with a vertex at every grid node it crosses, so that the
// lines meet end to end.
std::unique_ptr<XPolyline> Line(double x0, double y0, double dx, double dy, int steps) {
    auto line = std::make_unique<XPolyline>();
    for (int i = 0; i <= steps; ++i)
        line->AddVertex(std::make_unique<XVertex>(x0 + i * dx, y0 + i * dy, 0));
    return line;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_ComputeDaughterContoursOf500(benchmark::State& state) {
    const XMessageHandler previous = SetXMessageHandler([](unsigned, const std::string&) { return kIdYes; });
    std::size_t made = 0;
    double before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Site site;
        XDMPC document;
        auto mother = std::make_unique<XParcelle>();
        const double w = kColumns * kCell, h = kRows * kCell;
        mother->m_pContourCadastre = Polygon(site, {{0, 0}, {w, 0}, {w, h}, {0, h}});
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                auto daughter = std::make_unique<XParcelle>();
                daughter->m_strSection = "AB";
                daughter->m_strNumero = std::to_string(r * kColumns + c + 1);
                const double x = c * kCell + 1, y = r * kCell + 1, s = kCell - 2;
                daughter->m_pContourTerrain = Polygon(site, {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}});
                mother->m_arrFilles.push_back(std::move(daughter));
            }
        XParcelle* kept = mother.get();
        document.m_arrParcellesMeres.push_back(std::move(mother));
        std::vector<std::unique_ptr<XPolyline>> lines;
        for (int c = 1; c < kColumns; ++c)
            lines.push_back(Line(c * kCell, 0, 0, kCell, kRows));
        for (int r = 1; r < kRows; ++r)
            lines.push_back(Line(0, r * kCell, kCell, 0, kColumns));
        for (auto& line : lines)
            document.AddMember(line.get());
        made = 0;
        auto hook = [&site, &made](XParcelle&, const XPolyline& face) -> CContour* {
            auto contour = std::make_unique<CContour>();
            if (!face.CopyInto(*contour)) return nullptr;
            CContour* result = contour.get();
            site.AddContour(std::move(contour));
            ++made;
            return result;
        };
        before = PeakMegabytes();
        state.ResumeTiming();
        document.ComputeDaughterContours(site, hook);
        state.PauseTiming();
        std::size_t right = 0;
        for (const auto& daughter : kept->m_arrFilles)
            right += daughter->m_pContourCadastre && daughter->m_dSurfaceGraphique == kCell * kCell;
        if (made != kColumns * kRows || right != made) state.SkipWithError("a daughter missed its cell");
        for (auto& line : lines)
            document.RemoveMember(line.get());
        state.ResumeTiming();
    }
    state.counters["contours"] = static_cast<double>(made);
    state.counters["rss_before_MB"] = before;
    state.counters["peak_MB"] = PeakMegabytes();
    SetXMessageHandler(previous);
}
BENCHMARK(BM_ComputeDaughterContoursOf500)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
