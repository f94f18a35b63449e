// A cadastral modification document of 500 daughters drawn, written as its
// DA and points files, and 5,000 RFU segments chained and written as GML.
#include "entities/XEntityStyle.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XCadastreDocument.h"
#include "gis/cadastre/XDMPC.h"
#include "gis/cadastre/XRfuExport.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XVertex.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The text style the findTextStyle hook hands out for every name asked, so the document can be
// generated without a table of styles behind it.
class Style : public XEntityStyle {
public:
    const std::string& GetStyleName() const override { return m_name; }
    double GetScaledHeight() const override { return 2.5; }
    double GetScaledWidth() const override { return 1; }

private:
    std::string m_name = "STANDARD";
};

// An empty site: the lists are empty, the look-ups answer null, and nothing handed over is kept.
// The adding methods take a unique_ptr by value and leave it unnamed, so the object is destroyed
// when the call returns; FileVisee therefore answers null rather than a pointer to a point already
// gone.
class Site : public XCadastreDocument {
public:
    void AddContour(std::unique_ptr<CContour>) override {}
    void AddDMPC(std::unique_ptr<XDMPC>) override {}
    void RemoveContour(const CContour*) override {}
    void RemoveDMPC(const XDMPC*) override {}
    const std::vector<CContour*>& GetContours() const override { return m_none; }
    const std::vector<XDMPC*>& GetDMPCs() const override { return m_noDocuments; }
    void MarkCadastreModified() override {}
    std::string NextFreePointName() const override { return {}; }
    CVisee* FindVisee(std::string_view) const override { return nullptr; }
    void MakeKnownAndRedraw(CVisee&) override {}
    CVisee* FileVisee(std::unique_ptr<CVisee>) override { return nullptr; }
    int ParsePointsOf(std::string_view, XPolyline&, std::vector<CVisee*>&) const override { return 0; }

private:
    // GetContours and GetDMPCs return references, so the empty lists have to live as long as the
    // site and cannot be temporaries.
    std::vector<CContour*> m_none;
    std::vector<XDMPC*> m_noDocuments;
};

// Appends a point to its owning list and returns a plain pointer to it. The list holds
// unique_ptrs, so the pointer stays good when the list grows; it dies with the list.
CVisee* Point(std::vector<std::unique_ptr<CVisee>>& points, const std::string& name, double x, double y) {
    auto v = std::make_unique<CVisee>();
    v->m_strPoint = name;
    v->m_dXpt = x, v->m_dYpt = y;
    v->m_nFlags = CVisee::kRfu;
    // An invented linear projection, the same one the GML benchmark passes to WriteGml: x = 1000
    // gives longitude 0.05 + 0.0001 = 0.0501, and y = 10 gives latitude 0.750001.
    v->m_dLongitude = 0.05 + x * 1e-7, v->m_dLatitude = 0.75 + y * 1e-7;
    v->m_strAttribRfu = "borne";
    points.push_back(std::move(v));
    return points.back().get();
}

// Builds a closed contour through the given points and links each vertex to the point it came
// from. The list must not be empty, since the first point gives the contour its name. The result
// belongs to the list of contours.
CContour* Contour(std::vector<std::unique_ptr<CContour>>& contours, const std::vector<CVisee*>& on) {
    auto c = std::make_unique<CContour>();
    c->m_strName = on.front()->m_strPoint;
    for (CVisee* p : on)
        c->AddVertex(std::make_unique<XVertex>(p->m_dXpt, p->m_dYpt, 0));
    c->SetClosed(true);
    // Vertices and points are paired by rank: this relies on the vertex list keeping the order of
    // the additions and holding no more vertices than there are points, as the index is not
    // checked.
    std::size_t i = 0;
    for (const auto& v : c->GetVertexList())
        c->AddLink(v.get(), on[i++]);
    // Chained once every vertex has its link, so that the whole ring is there to be joined.
    c->ChainLinks();
    c->UpdateExtents();
    contours.push_back(std::move(c));
    return contours.back().get();
}

// A strip of n daughters, 1 wide and 10 high, side by side.
struct Strip {
    // For n = 500 this makes 1,002 points and 502 contours: two for the mother and one for each
    // daughter. The hooks capture this, so a Strip has to stay where it was built.
    explicit Strip(int n) {
        std::vector<CVisee*> bottom, top;
        for (int i = 0; i <= n; ++i) {
            bottom.push_back(Point(points, "B" + std::to_string(i), i, 0));
            top.push_back(Point(points, "T" + std::to_string(i), i, 10));
        }
        auto mother = std::make_unique<XParcelle>();
        // Each daughter covers 1 x 10, so the mother's area is their exact sum: 5,000 for 500
        // daughters.
        mother->m_dSurfaceCadastre = 10.0 * n;
        std::vector<CVisee*> outline = bottom;
        // The top is added backwards so that the outline runs round the strip, B0 to Bn and then
        // Tn to T0; in forward order it would cross itself.
        outline.insert(outline.end(), top.rbegin(), top.rend());
        mother->m_pContourTerrain = Contour(contours, outline);
        mother->m_pContourCadastre = Contour(contours, outline);
        for (int i = 0; i < n; ++i) {
            auto daughter = std::make_unique<XParcelle>();
            daughter->m_strProprietaires = "M. " + std::to_string(i);
            // Neighbours are built on the same point objects: daughter 0 has B1 and T1 as its
            // right side, daughter 1 has them as its left. No duplicate point stands on a common
            // boundary.
            daughter->m_pContourTerrain = Contour(contours, {bottom[i], bottom[i + 1], top[i + 1], top[i]});
            mother->AddFille(std::move(daughter));
        }
        document.m_arrParcellesMeres.push_back(std::move(mother));
        // The drawing becomes the owner of each entity, and the caller gets a plain pointer that
        // holds until the entity is erased.
        hooks.addOnLayer = [this](const std::string&, std::unique_ptr<XEntity> e) {
            drawing.push_back(std::move(e));
            return drawing.back().get();
        };
        // Finds the entity by its address and destroys it; one that the drawing does not hold is
        // ignored. The search walks from the front, so its cost grows with the drawing.
        hooks.eraseFromDrawing = [this](XEntity* e) {
            auto it = std::find_if(drawing.begin(), drawing.end(), [&](const auto& kept) { return kept.get() == e; });
            if (it != drawing.end()) drawing.erase(it);
        };
        hooks.findTextStyle = [this](std::string_view) { return &style; };
    }
    // Points, contours and drawing are declared before the document, hence destroyed after it: the
    // parcels refer to contours, and the contours to points, by plain pointers.
    std::vector<std::unique_ptr<CVisee>> points;
    std::vector<std::unique_ptr<CContour>> contours;
    std::vector<std::unique_ptr<XEntity>> drawing;
    XDMPC document;
    XDMPC::DrawingHooks hooks;
    Style style;
};

// Answers OK to every message, so that none can wait for a user. The handler is global and is not
// put back afterwards.
void Silence() {
    SetXMessageHandler([](unsigned int, const std::string&) { return kIdOk; });
}

// The strip is built once, outside the timing. The first pass starts from an empty drawing, the
// later ones from what the pass before left there.
void BM_Generer500Daughters(benchmark::State& state) {
    Silence();
    Strip strip(500);
    for (auto _ : state) {
        if (!strip.document.Generer(strip.hooks)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(strip.document.Members().size());
    }
    state.counters["members"] = static_cast<double>(strip.document.Members().size());
}
BENCHMARK(BM_Generer500Daughters)->Unit(benchmark::kMillisecond);

void BM_FichiersDA500Daughters(benchmark::State& state) {
    Silence();
    Strip strip(500);
    // The document is generated once before the loop: only the writing of the two files is timed.
    strip.document.Generer(strip.hooks);
    Site site;
    XDMPC::DAHooks hooks;
    // Stands for the user's answer to the identification question; true means the text was
    // accepted.
    hooks.askIdentification = [](std::string& text) {
        text = "Cabinet";
        return true;
    };
    for (auto _ : state) {
        // New strings at each pass, so that no text or capacity is carried over from the one
        // before.
        std::string da, points;
        strip.document.WriteDA(da, site, hooks);
        strip.document.WritePoints(points, site);
        benchmark::DoNotOptimize(da.size() + points.size());
    }
}
BENCHMARK(BM_FichiersDA500Daughters)->Unit(benchmark::kMillisecond);

void BM_RfuGml5000Segments(benchmark::State& state) {
    Silence();
    // 1,666 daughters side by side: 4,999 RFU segments.
    std::vector<std::unique_ptr<CVisee>> points;
    std::vector<std::unique_ptr<CContour>> contours;
    std::vector<CVisee*> bottom, top;
    // The segments add up to 1,666 bottom sides, 1,666 top sides and 1,667 uprights, which is
    // 4,999 as long as an upright between two neighbours counts once. The "segments" counter shows
    // what was really collected.
    const int n = 1666;
    for (int i = 0; i <= n; ++i) {
        bottom.push_back(Point(points, "B" + std::to_string(i), i, 0));
        top.push_back(Point(points, "T" + std::to_string(i), i, 10));
    }
    std::vector<const CContour*> chosen;
    for (int i = 0; i < n; ++i)
        chosen.push_back(Contour(contours, {bottom[i], bottom[i + 1], top[i + 1], top[i]}));
    std::size_t count = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CSegmentRFU>> segments;
        rfu::CollectSegments(chosen, segments);
        count = segments.size();
        // The vertices must be collected first, because ChainSegments takes the segments over and
        // leaves the list moved from. For the same reason the segments are collected afresh at
        // every pass.
        auto vertices = rfu::CollectVertices(segments);
        auto chains = rfu::ChainSegments(std::move(segments));
        std::string gml;
        rfu::WriteGml(gml, vertices, chains, "RGF93CC43", "Cabinet",
                      [](double x, double y, double, double& lon, double& lat) {
                          lon = 0.05 + x * 1e-7, lat = 0.75 + y * 1e-7;
                          return true;
                      });
        benchmark::DoNotOptimize(gml.size());
    }
    state.counters["segments"] = static_cast<double>(count);
}
BENCHMARK(BM_RfuGml5000Segments)->Unit(benchmark::kMillisecond);

} // namespace
