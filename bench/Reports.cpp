// A field book of 100,000 observations printed through the default model
// "carnet.cnt": the feeding of the spool (time and size), the composition
// of the last preview page, the pages per second printed to PDF, and the
// peak memory of the process; beside the print, its peer: the same rows
// written with QPdfWriter alone (pages per second and file size).
#include "app/CDataDictionary.h"
#include "fieldbook/CVisee.h"
#include "platform/print/PrintDevice.h"
#include "reports/engine/XPrinter.h"
#include "reports/engine/XReport.h"
#include "reports/engine/XReportDC.h"
#include "settings/XFormat.h"
#include "settings/XValueType.h"

#include <QApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <array>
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

// The peer's rows: the texts of the seven cells of each observation, the
// numbers in the model's "Standard" format, made before the timing.
struct PeerRow {
    std::array<QString, 7> cells;
};

const std::vector<PeerRow>& PeerRows() {
    static const auto* rows = [] {
        auto* out = new std::vector<PeerRow>;
        XFormat number;
        number.Create("Standard", kVtDouble);
        for (const auto& o : Observations()) {
            PeerRow row;
            row.cells[0] = QString::fromStdString(o->m_strStation);
            row.cells[1] = QString::fromStdString(o->m_strPoint);
            const double values[] = {o->m_dAz, o->m_dDz, o->m_dDh, o->m_dHp};
            for (int k = 0; k < 4; ++k) {
                std::string text;
                number.FormatValue(kVtDouble, &values[k], text, false);
                row.cells[static_cast<std::size_t>(2 + k)] = QString::fromStdString(text);
            }
            row.cells[6] = QString::fromStdString(o->m_strCode);
            out->push_back(std::move(row));
        }
        return out;
    }();
    return *rows;
}

// The peer: the same model's pages (headers, rows of 230 thousandths of an
// inch in the same columns and fonts, the footer with its page number)
// written through QPdfWriter at the printer's resolution, each font and
// pen set once per page and every cell one drawText.
void BM_PlainPdfWriter(benchmark::State& state) {
    Folder();
    const std::vector<PeerRow>& rows = PeerRows();
    const QString file = QString::fromStdString((Folder() / "peer.pdf").string());
    const auto font = [](int size, bool bold) {
        QFont f("Arial");
        f.setPixelSize(size);
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    };
    const QFont title = font(250, true), heading = font(140, true), cell = font(140, false),
                small = font(120, false);
    // Cell columns of the model, in thousandths of an inch; numbers right-aligned.
    const int left[] = {0, 1000, 2200, 3200, 4200, 5200, 6400};
    const int right[] = {1000, 2200, 3200, 4200, 5200, 6200, 7800};
    int pages = 0;
    for (auto _ : state) {
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(1200);
        QPainter p(&writer);
        p.scale(1.2, 1.2); // thousandths of an inch to 1200 dpi
        const int pageHeight = static_cast<int>(writer.height() / 1.2);
        pages = 0;
        std::size_t next = 0;
        while (next < rows.size()) {
            if (pages > 0) writer.newPage();
            ++pages;
            int y = 0;
            p.setPen(Qt::black);
            if (pages == 1) {
                p.setFont(title);
                p.drawText(QRect(0, 0, 5000, 350), Qt::AlignLeft | Qt::AlignTop, "Carnet de terrain");
                p.setFont(heading);
                const char* const names[] = {"Station", "Point", "AH", "AV", "DH", "HP", "Code"};
                for (int c = 0; c < 7; ++c)
                    p.drawText(QRect(left[c], 800, right[c] - left[c], 200),
                               (c >= 2 && c <= 5 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, names[c]);
                p.fillRect(QRect(0, 1040, 7800, 20), Qt::black);
                y = 1100;
            } else {
                p.setFont(heading);
                p.drawText(QRect(0, 0, 4000, 250), Qt::AlignLeft | Qt::AlignTop, "Carnet de terrain (suite)");
                p.fillRect(QRect(0, 440, 7800, 20), Qt::black);
                y = 500;
            }
            p.setFont(cell);
            for (; next < rows.size() && y + 230 + 400 <= pageHeight; ++next, y += 230) {
                const PeerRow& row = rows[next];
                for (int c = 0; c < 7; ++c)
                    p.drawText(QRect(left[c], y, right[c] - left[c], 200),
                               (c >= 2 && c <= 5 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                               row.cells[static_cast<std::size_t>(c)]);
            }
            const int footer = pageHeight - 400;
            p.fillRect(QRect(0, footer + 45, 7800, 10), Qt::black);
            p.setFont(small);
            p.drawText(QRect(6000, footer + 100, 800, 250), Qt::AlignRight | Qt::AlignTop, "Page");
            p.drawText(QRect(6900, footer + 100, 900, 250), Qt::AlignLeft | Qt::AlignTop,
                       QString::number(pages));
        }
        p.end();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    state.counters["pdf_MiB"] = std::filesystem::file_size(Folder() / "peer.pdf") / 1048576.0;
}
BENCHMARK(BM_PlainPdfWriter)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
