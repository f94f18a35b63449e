// A site of 20,000 sightings on 200 stations opened as the program opens
// it, through the application's own opening (the document, the
// codification, the companion drawing and its mirrors, the first view and
// what it posts), on a program started without a site: the program's first
// opening and the openings after it; beside them in the same run, the
// reading of the site file alone. The open site is closed outside the
// timing. The program's own start-up, as a user starts it without a site,
// until its start dialog is shown, beside a plain Qt main window's in the
// same run: each a process of its own, with its resident memory and the
// shared libraries it loaded then.
#include "app/CFichierSwitchDlg.h"
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "ui/XMessageBox.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kSightings = 20000;

const fs::path& Folder() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / "kst-bench-opening";
        fs::remove_all(d);
        for (const char* sub : {"config", "cache", "data", "program/Symb/view"})
            fs::create_directories(d / sub);
        setenv("XDG_CONFIG_HOME", (d / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (d / "cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (d / "data").c_str(), 1);
        // The program folder the start-up reads: the stake-out arrows.
        for (const auto& arrow : fs::directory_iterator(fs::path(KST_SOURCE_DIR) / "app/data/Symb/view"))
            fs::copy_file(arrow.path(), d / "program/Symb/view" / arrow.path().filename());
        setenv("KESTRANE_DATA_DIR", (d / "program").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_SiteOpening";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        SetXMessageBoxResponder([](XMessageBoxDialog&) { return 1; });
        return d;
    }();
    return dir;
}

// The program, started without a site: its start dialog closed at once.
CKestApp& App() {
    static CKestApp* app = [] {
        Folder();
        auto* a = new CKestApp;
        a->m_pRuntime = std::make_shared<XAppRuntime>();
        a->m_pRuntime->m_startDialog = [](std::string&) { return CFichierSwitchDlg::kIdQuit; };
        a->InitInstance("");
        // What the start-up posted (its start dialog among it) runs before
        // any opening.
        QCoreApplication::processEvents();
        return a;
    }();
    return *app;
}

// The site, saved once by the program's own document: 200 stations of 100
// sightings each, coded, with their measures.
const std::string& SitePath() {
    static const std::string path = [] {
        App();
        const std::string p = (Folder() / "Vingt-mille.kst").string();
        CKestDoc doc;
        doc.OnNewDocument();
        for (int s = 0; s < kSightings / 100; ++s) {
            auto station = std::make_unique<CStationVavo>(&doc);
            station->m_strNumSt = "S" + std::to_string(s);
            station->m_dXst = 1000.0 + 50.0 * s;
            station->m_dYst = 2000.0;
            doc.m_arrStations.Add(std::move(station));
        }
        for (int i = 0; i < kSightings; ++i) {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = "S" + std::to_string(i / 100);
            v->m_strPoint = std::to_string(i + 1);
            v->m_strCode = i % 3 == 0 ? "BOR" : "ARB";
            v->m_dAz = (i % 100) * 3.9;
            v->m_dDz = 99.5;
            v->m_dDsp = 25.0 + (i % 100) * 0.5;
            v->SetDocument(&doc);
            doc.m_arrVisees.Add(std::move(v));
        }
        doc.m_header.m_bBackup = 0;
        doc.OnSaveDocument(p);
        return p;
    }();
    return path;
}

// Opened once before (first: the program's first opening, with what it
// makes once for the whole program), and again.
void OpenThroughTheProgram(benchmark::State& state) {
    const std::string& path = SitePath();
    CKestApp& app = App();
    std::size_t sightings = 0;
    for (auto _ : state) {
        CKestDoc* doc = app.m_pRuntime->OpenDocumentFile(app, path);
        if (!doc) {
            state.SkipWithError("the site did not open");
            return;
        }
        // What the opening posted to the views, as the program's loop runs it.
        QCoreApplication::processEvents();
        state.PauseTiming();
        sightings = doc->m_arrVisees.GetCount();
        app.m_pRuntime->CloseDocument(app, false);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["sightings"] = static_cast<double>(sightings);
}
void BM_FirstOpenThroughTheProgram(benchmark::State& state) {
    OpenThroughTheProgram(state);
}
BENCHMARK(BM_FirstOpenThroughTheProgram)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenThroughTheProgram(benchmark::State& state) {
    OpenThroughTheProgram(state);
}
BENCHMARK(BM_OpenThroughTheProgram)->Unit(benchmark::kMillisecond)->Iterations(5);

// The file alone read into a document of its own.
void BM_ReadTheSiteFile(benchmark::State& state) {
    const std::string& path = SitePath();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CKestDoc>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc->OpenSiteFile(path));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadTheSiteFile)->Unit(benchmark::kMillisecond)->Iterations(5);

// One start of a program, until its first window of the class given is
// shown (bench/support/StartProbe.cpp ends it there).
void StartUntilShown(benchmark::State& state, const char* program, const char* window,
                     const char* extraEnv = nullptr) {
    Folder();
    const std::string out = (Folder() / "probe.txt").string();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back(std::string("LD_PRELOAD=") + KST_START_PROBE);
    env.push_back(std::string("KST_PROBE_WINDOW=") + window);
    env.push_back("KST_PROBE_OUT=" + out);
    if (extraEnv) env.emplace_back(extraEnv);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};
    long rss = 0, libraries = 0;
    for (auto _ : state) {
        fs::remove(out);
        pid_t pid = 0;
        if (posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("the program did not start");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        state.PauseTiming();
        std::ifstream probe(out);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !(probe >> rss >> libraries)) {
            state.SkipWithError("the program ended before its window was shown");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["rss_MB"] = static_cast<double>(rss) / 1024.0;
    state.counters["libraries"] = static_cast<double>(libraries);
}

// KST_BENCH_PROGRAM names another build of the program to time beside this
// one's peer (an older one, say).
void BM_StartWithoutSite(benchmark::State& state) {
    const char* other = std::getenv("KST_BENCH_PROGRAM");
    StartUntilShown(state, other && *other ? other : KST_PROGRAM, "QDialog");
}
BENCHMARK(BM_StartWithoutSite)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_PlainQtWindow(benchmark::State& state) {
    StartUntilShown(state, KST_PLAIN_WINDOW, "QMainWindow");
}
BENCHMARK(BM_PlainQtWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

// The same window without the system's OpenGL stack under X11, as the
// program starts.
void BM_PlainQtWindowWithoutGl(benchmark::State& state) {
    StartUntilShown(state, KST_PLAIN_WINDOW, "QMainWindow", "QT_XCB_GL_INTEGRATION=none");
}
BENCHMARK(BM_PlainQtWindowWithoutGl)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime();

} // namespace
