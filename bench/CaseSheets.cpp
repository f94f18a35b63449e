// Map-sheet boxes at the size of a town's base map: a network file of
// 1,000,000 lines cut to one sheet ("Découper..."), and 10,000 boxes rebuilt
// from their identification cells as the reading of a drawing does.
#include "BenchAppServices.h"
#include "document/CKestDoc.h"
#include "entities/XDisplaySettings.h"
#include "entities/XInsert.h"
#include "entities/XRef.h"
#include "gis/sheets/XCase.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnWriter.h"
#include "settings/XMessageHook.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace platform::drawing;
namespace fs = std::filesystem;

namespace {

// A fixed folder under the temporary directory, so the files in it survive from one run to the
// next. The settings folder is redirected there as well, over any value already set.
fs::path BenchFolder() {
    auto dir = fs::temp_directory_path() / "kst-bench-sheets";
    fs::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    return dir;
}

// Made and Done go in pairs: an element is filled in while it counts as opened once for writing,
// then Done sets the count back to 0 and clears the changed mark, so it enters the database closed
// and unmodified.
template <class T> std::unique_ptr<T> Made() {
    auto element = std::make_unique<T>();
    element->m_writeOpens = 1;
    return element;
}
// Takes the element and gives it back, so that it can stand directly in the call that hands it to
// the database.
template <class T> std::unique_ptr<T> Done(std::unique_ptr<T> element) {
    element->m_writeOpens = 0;
    element->m_changed = false;
    return element;
}

// The cells of the sheets, as wide as the strip along a 1/200 sheet needs.
void WriteLibrary(const fs::path& path) {
    const struct {
        const char* name;
        // Measured from the cell's origin; a negative height, as for CADA1C, draws the frame below
        // it.
        double width, height;
        // The number of text fields the cell holds, written as T1, T2 and so on: IDFICH gets T1 to
        // T10.
        int texts;
    } cells[] = {{"CADA1C", 70, -50, 0}, {"IDFICH", 6.1, 5, 10}, {"IDLOC", 9, 5, 13}, {"IDFDP", 20, 5, 13},
                 {"IDELE", 20, 5, 15},   {"IDGAZ", 20, 5, 21},   {"IDAUT", 20, 5, 9}, {"IDVOIE", 10, 1.2, 25},
                 {"RACSEC", 1, 1, 0},    {"FNORD", 1, 2, 0}};
    DgnDatabase db;
    // Cells stand 1,000 apart along x, and the widest is 70, so none overlaps the next.
    double at = 0;
    for (const auto& layout : cells) {
        auto cell = Made<DgCellHeader2d>();
        cell->SetName(layout.name);
        cell->SetOrigin({at, 0, 0});
        // The header goes in first because its id is what attaches the frame and the texts to the
        // cell.
        const DgElementId header = db.AddElement(db.DefaultModelId(), Done(std::move(cell)));
        auto frame = Made<DgShape2d>();
        // Five vertices for four corners: the last repeats the first to close the shape.
        frame->SetVertices({{at, 0, 0},
                            {at + layout.width, 0, 0},
                            {at + layout.width, layout.height, 0},
                            {at, layout.height, 0},
                            {at, 0, 0}});
        db.AddComponent(header, Done(std::move(frame)));
        for (int i = 1; i <= layout.texts; ++i) {
            auto text = Made<DgText2d>();
            text->SetText("T" + std::to_string(i));
            DgTextProperties props;
            props.origin = {at + 0.1, 0.1, 0};
            props.height = props.length = 0.01;
            text->SetTextProperties(props);
            db.AddComponent(header, Done(std::move(text)));
        }
        at += 1000;
    }
    DgnWriter::Write(db, path);
}

// 1,000,000 lines over 1,250 m x 750 m, written once.
const fs::path& NetworkPath() {
    // Written at the first call of each run, even over a file left by an earlier one; later calls
    // in the same run only return the path.
    static const fs::path path = [] {
        const fs::path p = BenchFolder() / "reseau.fp2";
        DgnDatabase db;
        const DgElementId level = db.AddLevel(5, "Reseau");
        for (int i = 0; i < 1'000'000; ++i) {
            const double x = 600000.0 + (i % 1000) * 1.25, y = 6800000.0 + (i / 1000) * 0.75;
            auto line = Made<DgLine2d>();
            line->SetStartPoint({x, y, 0});
            line->SetEndPoint({x + 0.8, y + 0.4, 0});
            line->SetLevelId(level);
            db.AddElement(db.DefaultModelId(), Done(std::move(line)));
        }
        DgnWriter::Write(db, p);
        return p;
    }();
    return path;
}

// A document ready to receive boxes, with every message answered Yes. It changes global state,
// namely the current document, the message handler and the drawing back end, so two of them should
// not live at once.
struct Site {
    Site() {
        XDisplaySettings::Current().dwgBackEnd = false;
        quiet = SetXMessageHandler([](unsigned int, const std::string&) { return kIdYes; });
        doc = std::make_unique<CKestDoc>();
        XEntityDocument::SetCurrent(doc.get());
        doc->OnNewDocument();
        doc->LoadDrawingAtOpening();
        // Both levels are added before the layers are loaded from the database, so that they are
        // among the layers the document knows.
        doc->GetDgnDatabase()->AddLevel(62, "Raccords");
        doc->GetDgnDatabase()->AddLevel(63, "Cartouche");
        doc->LoadLayersFromDatabase();
        const fs::path library = BenchFolder() / "lorvex.cel";
        // The library is written only when it is absent. After a change to the table of cells, the
        // file already in the folder has to be deleted for the change to take effect.
        if (!fs::exists(library)) WriteLibrary(library);
        if (!doc->ImportDwgDxf(library.string())) std::abort();
        doc->SetPathName((BenchFolder() / "Ville.kst").string());
    }
    ~Site() {
        // The document goes first, while it is still the current one and messages are still
        // answered; only then are the global settings let go.
        doc.reset();
        XEntityDocument::SetCurrent(nullptr);
        SetXMessageHandler(quiet);
    }
    // Makes a box with one street cell, places its cells, fills them in, then gives the box to the
    // document. The plain pointer is taken beforehand because release() empties the owner. A
    // failure aborts, so that a box without cells can never yield a flattering time.
    XCase* Box(double x, double y) {
        auto box = std::make_unique<XCase>(x, y, doc.get());
        box->m_arrVoies.push_back(std::make_unique<CIDVOIE>());
        XCase* raw = box.get();
        if (!raw->PlaceIdentificationCells()) std::abort();
        raw->UpdateIdentificationCells();
        if (!doc->AddCase(box.release())) std::abort();
        return raw;
    }
    BenchAppServices app;
    // Keeps what SetXMessageHandler returned, for the destructor to put back.
    XMessageHandler quiet;
    std::unique_ptr<CKestDoc> doc;
};

void BM_CutNetworkToSheet(benchmark::State& state) {
    // Called first so that the million lines are written before the site is set up; the call below
    // only returns the path.
    NetworkPath();
    Site site;
    auto made = std::make_unique<XRef>();
    XRef* ref = made.get();
    site.doc->AddEntityToLayer(site.doc->GetCurrentLayer()->m_strName, std::move(made));
    const std::string path = NetworkPath().string();
    if (!ref->LoadReference(&path)) std::abort();
    // The position lies inside the network, which runs from 600000 to about 601250 in x and from
    // 6800000 to about 6800750 in y, so the sheet has lines to cut.
    XCase* box = site.Box(600560, 6800280);
    box->m_idFich[XCase::kFp2].m_strNom = "F1";
    for (auto _ : state)
        box->ExportCaseFiles();
    state.counters["kept"] = 0;
    // The counter appears only if the export left a network database to be found.
    if (const auto db = box->FindNetworkDatabase("fp2"))
        state.counters["elements"] = double(db->ElementCount());
}
BENCHMARK(BM_CutNetworkToSheet)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RebuildBoxesFromCells(benchmark::State& state) {
    Site site;
    for (auto _ : state) {
        state.PauseTiming();
        // 10,000 sheets of 1/200 whose cells the drawing holds as plain
        // references, as a drawing just read shows them.
        for (int i = 0; i < 10000; ++i) {
            // Boxes stand on a grid of 100 by 100: number 1234 is at x = 140 x 34 = 4760 and y =
            // 200 x 12 = 2400.
            XCase* box = site.Box(140.0 * (i % 100), 200.0 * (i / 100));
            // The cells are listed first and taken out afterwards, since TakeMember changes the
            // very list being walked.
            std::vector<XEntity*> cells;
            for (const auto& member : box->Members())
                if (member->m_nKind == XInsert::kKind) cells.push_back(member.get());
            for (XEntity* cell : cells)
                site.doc->m_lstEntities.Add(box->TakeMember(cell));
            // By now the cells belong to the document, so deleting the box leaves them in the
            // drawing with nothing to tie them together: this is the state the rebuilding starts
            // from.
            delete site.doc->m_lstEntities.Remove(box).release();
        }
        state.ResumeTiming();
        site.doc->RebuildCasesFromCells();
        state.PauseTiming();
        // A wrong count stops the program, so no time is reported for a rebuilding that missed or
        // doubled boxes.
        if (site.doc->m_arrCases.size() != 10000) {
            std::fprintf(stderr, "%zu boxes rebuilt\n", site.doc->m_arrCases.size());
            std::abort();
        }
        state.counters["boxes"] = double(site.doc->m_arrCases.size());
        // The loop ends only because removing and deleting a box also takes it out of m_arrCases;
        // if that changed, it would come back to a deleted box.
        while (!site.doc->m_arrCases.empty())
            delete site.doc->m_lstEntities.Remove(site.doc->m_arrCases.back()).release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RebuildBoxesFromCells)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
