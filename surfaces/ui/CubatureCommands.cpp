/*
 * Measures volumes between surfaces and reports the totals. Each command builds its choice in a
 * dialog, gathers the surfaces given or those of a chosen layer, and feeds them to the volume
 * computation with a callback that prints one report section per face. The comparison of two sets
 * uses a single report for the whole run, whereas the threshold and stockpile commands share a
 * loop that opens one per surface. All three end in the same display of totals.
 */
#include "surfaces/ui/CubatureCommands.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XLayer.h"
#include "document/ui/XDialogNameList.h"
#include "reports/engine/XReport.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/terrain/XCubature.h"
#include "surfaces/ui/CCubatureDialogs.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPolylineKind = 4;
constexpr int kMailleSection = 50;

// A null entity fails the cast first, so the kind is read only from a real polyline. The
// static_cast in SurfacesOf relies on this test.
bool IsSurface(const XEntity* e) {
    const auto* p = dynamic_cast<const XPolyline*>(e);
    return p && e->m_nKind == kPolylineKind && p->HasFaces();
}

// The surfaces of the layer, in entity-list order.
std::vector<XPolyline*> SurfacesOf(CKestDoc& doc, const std::string& name) {
    std::vector<XPolyline*> found;
    const XLayer* layer = DrawingOf(&doc)->FindLayer(name);
    if (!layer) return found;
    for (XEntity* e : DrawingOf(&doc)->GetEntityList().Items())
        if (e && e->m_pLayer == layer && IsSurface(e)) found.push_back(static_cast<XPolyline*>(e));
    return found;
}

// The layers that hold at least one surface, in layer-table order.
void FillSurfaceLayers(CKestDoc& doc, QWidget* dialog, int id) {
    // Two passes: the entities give the set of layers in use, each once, then the layer table
    // gives the order of the list.
    std::vector<const XEntityLayer*> used;
    for (const XEntity* e : DrawingOf(&doc)->GetEntityList().Items())
        if (e && IsSurface(e) && std::find(used.begin(), used.end(), e->m_pLayer) == used.end())
            used.push_back(e->m_pLayer);
    XDialogNameList list(dialog, id);
    for (const XLayer* layer : DrawingOf(&doc)->m_arrLayers.Items())
        if (layer && std::find(used.begin(), used.end(), layer) != used.end()) list.AddName(layer->m_strName);
}

// The callbacks hold the document by reference and must not outlive it. With everyLayer the list
// offers all layers of the document, otherwise only those with a surface.
XCubatureDialog::Services DialogServices(CKestDoc& doc, bool everyLayer) {
    XCubatureDialog::Services s;
    if (everyLayer)
        s.fillLayers = [&doc](QWidget* dialog, int id) {
            XDialogNameList list(dialog, id);
            DrawingOf(&doc)->FillLayerList(list);
        };
    else
        s.fillLayers = [&doc](QWidget* dialog, int id) { FillSurfaceLayers(doc, dialog, id); };
    s.layerExists = [&doc](const std::string& name) { return DrawingOf(&doc)->FindLayer(name) != nullptr; };
    return s;
}

// A report job on "cubes.cub" with the site's file record; null when the
// model cannot be loaded: a missing model is said here, a damaged one by
// the report engine.
std::unique_ptr<XReportJob> OpenReport(CKestDoc& doc, const XCubatureChoice& choice) {
    const std::string model = GetString(53351);
    std::error_code error;
    // The error_code overload does not throw on a file system error; a path that cannot be
    // examined counts as missing.
    if (!std::filesystem::is_regular_file(ReportModelPath(model), error)) {
        XShowMessage(kMbIconError, FillMessage(GetString(54338), {model}));
        return nullptr;
    }
    auto job = std::make_unique<XReportJob>(model, choice.title, choice.preview, 0);
    if (!job->IsValid()) return nullptr;
    job->SetCopies(1, false);
    job->GetDico().SetCategory("DOSSIER", &FieldBookOf(&doc)->m_header);
    return job;
}

// Each face's record bound to "MAILLE" and section 50 printed.
XMailleReport FaceLines(XReportJob* job) {
    if (!job) return {};
    return [job](const XMailleRecord& face) {
        // The dictionary is given a pointer to a record that is not const, so the face is copied
        // first.
        XMailleRecord record = face;
        job->GetDico().SetCategory("MAILLE", &record);
        job->PrintSection(kMailleSection);
        // The copy ends with this call, so the binding is cleared before its address goes stale.
        // The cast gives the null the same pointer type as the binding.
        job->GetDico().SetCategory("MAILLE", static_cast<XMailleRecord*>(nullptr));
    };
}

void ShowTotals(CKestDoc& doc, const XCubatureTotals& totals, XCubatureTotals* out) {
    for (const std::string& text : CubatureReportTexts(totals))
        DrawingOf(&doc)->PrintReportText(-1, text);
    XShowMessage(kMbIconInformation, CubatureSummary(totals));
    if (out) *out = totals;
}

// Returns false so that a command can return this call directly.
bool NothingToMeasure() {
    // Said rather than ending silently, so that the user knows why no total came.
    XShowMessage(kMbIconInformation, GetString(54339));
    return false;
}

// The threshold and stockpile commands: one report per surface measured,
// against the second surface that make gives for it (none: skipped).
template <class MakeB>
bool MeasureEach(CKestDoc& doc, const std::vector<XPolyline*>& surfaces, const XCubatureChoice& choice,
                 XCubatureTotals* out, MakeB&& makeB) {
    // One set of totals accumulates over all the surfaces and is shown once at the end.
    XCubatureTotals totals;
    for (XPolyline* surface : surfaces) {
        if (!surface || !HasPlanExtent(*surface)) continue;
        std::unique_ptr<XPolyline> b = makeB(*surface);
        if (!b) continue;
        // Declared inside the loop so that the job closes at the end of each turn, which makes one
        // report per surface.
        std::unique_ptr<XReportJob> job;
        if (choice.print || choice.preview) {
            job = OpenReport(doc, choice);
            // A model that cannot be opened ends the command before ShowTotals, so out is left
            // untouched.
            if (!job) return false;
        }
        AddCubature(totals, *surface, *b, FaceLines(job.get()));
    }
    ShowTotals(doc, totals, out);
    return true;
}

} // namespace

bool ComputeCubature2MNT(CKestDoc& doc, XPolyline* project, XPolyline* reference, QWidget* parent,
                         XCubatureTotals* out) {
    XCubatureChoice choice;
    std::vector<XPolyline*> projects, references;
    // One missing surface, or one without faces, is enough to ask for both layers; a single valid
    // argument is not used.
    const bool askLayers = !project || !reference || !project->HasFaces() || !reference->HasFaces();
    CCubature2MNTDialog dialog(parent, choice, askLayers, DialogServices(doc, false));
    if (dialog.DoModal() != platform::kIdOk) return false;
    if (askLayers) {
        projects = SurfacesOf(doc, choice.layer);
        references = SurfacesOf(doc, choice.referenceLayer);
    } else {
        projects = {project};
        references = {reference};
    }
    if (projects.empty() || references.empty()) return NothingToMeasure();
    std::unique_ptr<XReportJob> job;
    if (choice.print || choice.preview) {
        // Opened before the computation, so that a model that cannot be loaded stops the command
        // before any volume is worked out.
        job = OpenReport(doc, choice);
        if (!job) return false;
    }
    const XCubatureTotals totals = ComputeCubatureBetween(projects, references, FaceLines(job.get()));
    ShowTotals(doc, totals, out);
    return true; // the job, closed here, goes to its preview or the print queue
}

bool ComputeCubatureSeuil(CKestDoc& doc, XPolyline* surface, QWidget* parent, XCubatureTotals* out) {
    XCubatureChoice choice;
    const bool askLayers = !surface || !surface->HasFaces();
    CCubatureSeuilDialog dialog(parent, choice, askLayers, DialogServices(doc, false));
    if (dialog.DoModal() != platform::kIdOk) return false;
    // The braces make a vector holding this one pointer, so both cases go through the same loop.
    const std::vector<XPolyline*> surfaces = askLayers ? SurfacesOf(doc, choice.layer) : std::vector{surface};
    if (surfaces.empty()) return NothingToMeasure();
    // The plane is made anew for each surface, at the one threshold chosen.
    return MeasureEach(doc, surfaces, choice, out,
                       [&](const XPolyline& s) { return MakeLevelPlane(s, choice.threshold); });
}

bool ComputeCubatureTas(CKestDoc& doc, XPolyline* surface, QWidget* parent, XCubatureTotals* out) {
    XCubatureChoice choice;
    const bool askLayers = !surface || !surface->HasFaces();
    // Every layer is offered here, so the user can pick one without surfaces; that ends in
    // NothingToMeasure below.
    CCubatureTasDialog dialog(parent, choice, askLayers, DialogServices(doc, true));
    if (dialog.DoModal() != platform::kIdOk) return false;
    const std::vector<XPolyline*> surfaces = askLayers ? SurfacesOf(doc, choice.layer) : std::vector{surface};
    if (surfaces.empty()) return NothingToMeasure();
    return MeasureEach(doc, surfaces, choice, out, [](const XPolyline& s) { return MakeStockpileBase(s); });
}
