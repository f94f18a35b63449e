// A field book of 100,000 observations printed through the default model
// "carnet.cnt": the feeding of the spool (time and size), the composition
// of the last preview page, the pages per second printed to PDF, and the
// peak memory of the process.
#include "app/CDataDictionary.h"
#include "fieldbook/CVisee.h"
#include "platform/print/PrintDevice.h"
#include "reports/engine/XPrinter.h"
#include "reports/engine/XReport.h"
#include "reports/engine/XReportDC.h"

#include <QApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kObservations = 100000;

const std::filesystem::path& Folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "kst-bench-reports";
        std::filesystem::create_directories(d);
        setenv("XDG_CONFIG_HOME", (d / "config").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_Reports";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        BuildDataDictionary();
        // Every report prints to one PDF file of its own.
        platform::print::PrintSystem system;
        system.defaultPrinter = [] {
            platform::print::PrinterChoice c;
            c.toFile = true;
            c.outputFile = (Folder() / "carnet.pdf").string();
            c.pageSizeId = QPageSize::A4;
            return std::optional<platform::print::PrinterChoice>(c);
        };
        platform::print::SetPrintSystem(system);
        return d;
    }();
    return dir;
}

std::vector<std::unique_ptr<CVisee>>& Observations() {
    static auto* list = [] {
        auto* v = new std::vector<std::unique_ptr<CVisee>>;
        for (int i = 0; i < kObservations; ++i) {
            auto o = std::make_unique<CVisee>();
            o->m_strStation = "S" + std::to_string(i / 100);
            o->m_strPoint = std::to_string(i + 1);
            o->m_strCode =
                i % 50 == 0 ? "BOR.1 borne retrouvée au pied du mur mitoyen, à contrôler" : "BOR.1";
            o->m_dAz = (i % 100) * 3.9;
            o->m_dDz = 99.5;
            o->m_dDh = 25.0 + (i % 100) * 0.5;
            o->m_dHp = 1.6;
            v->push_back(std::move(o));
        }
        return v;
    }();
    return *list;
}

std::unique_ptr<XReport> Feed() {
    Folder();
    auto report = std::make_unique<XReport>(KST_MODEL_DIR "/carnet.cnt", "Carnet", 0);
    if (!report->IsValid()) return nullptr;
    for (auto& o : Observations()) {
        report->GetDico().SetCategory("VISEE", o.get());
        report->PrintSection(50, nullptr, nullptr);
    }
    report->EndFeed();
    return report;
}

void PeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = usage.ru_maxrss / 1024.0;
}

void BM_SpoolFieldBook(benchmark::State& state) {
    std::uintmax_t size = 0;
    for (auto _ : state) {
        auto report = Feed();
        if (!report) {
            state.SkipWithError("carnet.cnt did not load");
            return;
        }
        size = std::filesystem::file_size(report->GetSpoolPath());
    }
    state.counters["spool_MiB"] = size / 1048576.0;
    state.counters["observations"] = kObservations;
    PeakMemory(state);
}
BENCHMARK(BM_SpoolFieldBook)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LastPreviewPage(benchmark::State& state) {
    auto report = Feed();
    if (!report || !report->OpenPreview()) {
        state.SkipWithError("no preview");
        return;
    }
    QImage image(800, 1000, QImage::Format_RGB32);
    QPainter p(&image);
    XReportDC dc(p, false, 96, 96);
    int pages = 0;
    for (auto _ : state) {
        report->SetPreviewPageHeight(0);
        report->LastPage(dc, 10000);
        report->DrawPreviewPage(dc, {0, 0, 8300, 10400}, 1, 1);
        pages = report->GetPageNumber();
    }
    state.counters["pages"] = pages;
    PeakMemory(state);
}
BENCHMARK(BM_LastPreviewPage)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PrintToPdf(benchmark::State& state) {
    auto report = Feed();
    if (!report) {
        state.SkipWithError("carnet.cnt did not load");
        return;
    }
    int pages = 0;
    for (auto _ : state) {
        if (!report->PrintReport()) state.SkipWithError("print failed");
        pages = report->GetPageNumber();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    state.counters["pdf_MiB"] = std::filesystem::file_size(Folder() / "carnet.pdf") / 1048576.0;
    PeakMemory(state);
}
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
