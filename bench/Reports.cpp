// A field book of 100,000 observations printed through the default model
// "carnet.cnt", with the site's texts in every page header as the program
// prints them: the feeding of the spool (time and size), the composition
// of the last preview page, the pages per second printed to PDF, and the
// peak memory of the process; beside the print, its peer: the same pages
// written with QPdfWriter alone (pages per second and file size).
#include "app/CDataDictionary.h"
#include "document/CHeader.h"
#include "fieldbook/CVisee.h"
#include "platform/print/PrintDevice.h"
#include "reports/engine/XPrinter.h"
#include "reports/engine/XReport.h"
#include "reports/engine/XReportDC.h"
#include "settings/XFormat.h"
#include "settings/XValueType.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times a field book of kObservations rows on its way from data to spool, preview page and PDF,
// and then the same pages drawn by QPdfWriter alone as a yardstick. Folder() sets up the
// environment, the application, the data dictionary and the print system, and has to run before a
// report or printer is made. Feed() builds the report used by the first three benchmarks; the peer
// draws from PeerRows(), made from the same observations. The shared data is built at first use
// and kept until the process ends.
constexpr int kObservations = 100000;

const std::filesystem::path& Folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "kst-bench-reports";
        std::filesystem::create_directories(d);
        // The environment must be complete before QApplication is constructed. The configuration
        // folder is always replaced, so that the user's own settings stay out of the run; the
        // platform is set only when the user has not chosen one.
        setenv("XDG_CONFIG_HOME", (d / "config").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_Reports";
        static char* argv[] = {name, nullptr};
        // Never deleted, so the application lasts as long as the process. Its argc and argv are
        // static for the same reason.
        new QApplication(argc, argv);
        BuildDataDictionary();
        // Every report prints to one PDF file of its own.
        platform::print::PrintSystem system;
        // Runs only when a printer is asked for, and must not be called before this initialiser
        // has returned, because it calls Folder() itself and would re-enter the static still being
        // built.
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

// Makes the list once and never frees it, so the raw pointers given to the report's dictionary
// stay valid. A station has 100 sights: i = 250 gives station "S2" and point "251".
std::vector<std::unique_ptr<CVisee>>& Observations() {
    static auto* list = [] {
        auto* v = new std::vector<std::unique_ptr<CVisee>>;
        for (int i = 0; i < kObservations; ++i) {
            auto o = std::make_unique<CVisee>();
            o->m_strStation = "S" + std::to_string(i / 100);
            o->m_strPoint = std::to_string(i + 1);
            // One code in 50, so 2,000 of them, carries a long text with accents, so that the
            // print meets more than short, equal cells.
            o->m_strCode =
                i % 50 == 0 ? "BOR.1 borne retrouvée au pied du mur mitoyen, à contrôler" : "BOR.1";
            // Angles are in gons. The largest value is 99 * 3.9 = 386.1, still under the full turn
            // of 400.
            o->m_dAz = (i % 100) * 3.9;
            o->m_dDz = 99.5;
            o->m_dDh = 25.0 + (i % 100) * 0.5;
            // Slope distance from the horizontal one and the zenith angle; pi / 200 turns gons
            // into radians. For 25.0 at 99.5 gons the sine is about 0.99997, which gives about
            // 25.0008.
            o->m_dDsp = o->m_dDh / std::sin(o->m_dDz * M_PI / 200.0);
            o->m_dHp = 1.6;
            v->push_back(std::move(o));
        }
        return v;
    }();
    return *list;
}

// The site whose texts every page header shows.
CHeader& Site() {
    static CHeader* site = [] {
        auto* h = new CHeader;
        h->m_strReference = "2026-0417";
        h->m_strInfo1 = "Lotissement des Pins, tranche 2";
        h->m_strInfo2 = "La Garenne";
        h->m_strInfo4 = "J. Martin";
        return h;
    }();
    return *site;
}

// Returns a report fed with every observation and ready to preview or print, or null when the
// model did not load, which each caller must test.
std::unique_ptr<XReport> Feed() {
    // Comes first because the report needs the application, the dictionary and the print system
    // that Folder() sets up.
    Folder();
    auto report = std::make_unique<XReport>(KST_MODEL_DIR "/carnet.cnt", "Carnet", 0);
    if (!report->IsValid()) return nullptr;
    // Set once, before the first section, since the site stays the same; VISEE is pointed at
    // another observation before each PrintSection call, which takes its values from there.
    report->GetDico().SetCategory("DOSSIER", &Site());
    for (auto& o : Observations()) {
        report->GetDico().SetCategory("VISEE", o.get());
        report->PrintSection(50, nullptr, nullptr);
    }
    // Ends the feeding after the last section; the callers measure, preview or print the report
    // only after this.
    report->EndFeed();
    return report;
}

void PeakMemory(benchmark::State& state) {
    rusage usage{};
    // The peak belongs to the whole process, so it also holds the observations and whatever
    // earlier benchmarks needed.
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
        // The size is taken inside the loop because the report, which knows the path of its spool,
        // is destroyed at the end of each pass.
        size = std::filesystem::file_size(report->GetSpoolPath());
    }
    state.counters["spool_MiB"] = size / 1048576.0;
    state.counters["observations"] = kObservations;
    PeakMemory(state);
}
BENCHMARK(BM_SpoolFieldBook)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LastPreviewPage(benchmark::State& state) {
    // Fed before the loop, so that only finding and drawing the last page is timed.
    auto report = Feed();
    if (!report || !report->OpenPreview()) {
        state.SkipWithError("no preview");
        return;
    }
    // The image is declared before the painter and the painter before the device context, so each
    // is destroyed before the one it draws on.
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
    // The counter divides by the whole measured time, while pages is the count of one print. The
    // two match because the benchmark runs a single iteration: 2,000 pages in 4 s would give 500.
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    // The print names no file itself; the path is the one that the default printer in Folder()
    // returns, and both must stay the same.
    state.counters["pdf_MiB"] = std::filesystem::file_size(Folder() / "carnet.pdf") / 1048576.0;
    PeakMemory(state);
}
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The peer's rows: the texts of the eight cells of each observation, the
// numbers in the model's formats, made before the timing.
struct PeerRow {
    // In column order: station, point, the five numbers, code. They are QStrings because drawText
    // takes those, so the conversion from UTF-8 stays out of the timing.
    std::array<QString, 8> cells;
};

const std::vector<PeerRow>& PeerRows() {
    static const auto* rows = [] {
        auto* out = new std::vector<PeerRow>;
        XFormat angle, distance;
        angle.Create("0.0000", kVtDouble);
        distance.Create("0.000", kVtDouble);
        for (const auto& o : Observations()) {
            PeerRow row;
            row.cells[0] = QString::fromStdString(o->m_strStation);
            row.cells[1] = QString::fromStdString(o->m_strPoint);
            // The order must follow the headings in BM_PlainPdfWriter: the two angles, the slope
            // and horizontal distances, the height.
            const double values[] = {o->m_dAz, o->m_dDz, o->m_dDsp, o->m_dDh, o->m_dHp};
            // k = 0 and 1 are angles with four decimals, k = 2 to 4 are lengths with three. Value
            // k goes to cell 2 + k, after station and point: the slope distance, k = 2, lands in
            // cell 4.
            for (int k = 0; k < 5; ++k) {
                std::string text;
                (k < 2 ? angle : distance).FormatValue(kVtDouble, &values[k], text, false);
                row.cells[static_cast<std::size_t>(2 + k)] = QString::fromStdString(text);
            }
            row.cells[7] = QString::fromStdString(o->m_strCode);
            out->push_back(std::move(row));
        }
        return out;
    }();
    return *rows;
}

// The peer: the model's pages as the print makes them (the first page's
// header with the site's texts, the date and the page number, the column
// headings and the rule; the following pages' shorter header; rows of 230
// thousandths of an inch in the same columns and fonts; the last page's
// header and the end of the field book), on the printer's printable area,
// written through QPdfWriter at the printer's resolution, each font and pen
// set once per page and every text one drawText.
void BM_PlainPdfWriter(benchmark::State& state) {
    // Needed before any font or printer is made: fonts need the application, and XPrinter the
    // print system.
    Folder();
    const std::vector<PeerRow>& rows = PeerRows();
    const QString file = QString::fromStdString((Folder() / "peer.pdf").string());
    const auto font = [](int size, bool bold) {
        QFont f("Arial");
        // The painter is scaled to thousandths of an inch, so a pixel size of 140 is 0.14 inch on
        // paper.
        f.setPixelSize(size);
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    };
    const QFont title = font(250, true), following = font(200, true), heading = font(140, true),
                cell = font(140, false), small = font(120, false);
    // The printable area and its corner on the sheet, as the print has them.
    int width = 0, height = 0, left = 0, top = 0, dpi = 0;
    {
        // The printer lives only in this block: its measures are copied and it is gone before the
        // PDF is written.
        XPrinter printer("mesure");
        width = printer.m_printable[0];
        height = printer.m_printable[1];
        left = printer.m_margins[0];
        top = printer.m_margins[1];
        dpi = printer.m_resolution[1];
    }
    if (height <= 0 || dpi <= 0) {
        state.SkipWithError("no printer");
        return;
    }
    (void)width;
    // Cell columns of the model, in thousandths of an inch; numbers right-aligned.
    const int cellLeft[] = {0, 900, 1900, 2900, 3900, 4900, 5900, 6850};
    // Each column ends where the next begins, except the seventh, which stops at 6700: its
    // right-aligned numbers would otherwise touch the left-aligned code at 6850.
    const int cellRight[] = {900, 1900, 2900, 3900, 4900, 5900, 6700, 7800};
    const auto align = [](int c) {
        return (c >= 2 && c <= 6 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    };
    const char* const names[] = {"Station", "Point",  "AH (gr)", "AV (gr)",
                                 "DI (m)",  "DH (m)", "HP (m)",  "Code"};
    const CHeader& site = Site();
    const QString reference = QString::fromStdString(site.m_strReference);
    const QString dossier = QString::fromStdString(site.m_strInfo1);
    const QString place = QString::fromStdString(site.m_strInfo2);
    const QString operatorName = QString::fromStdString(site.m_strInfo4);
    const QString date = QDate::currentDate().toString("dd/MM/yyyy");
    // Heights taken by each part. The first header's rule ends at 1410 and the following one's at
    // 800; the end block needs 350 for its rule and text, within the 400 kept for it.
    constexpr int kRow = 230, kFirstHeader = 1450, kHeader = 800, kEnd = 400;
    int pages = 0;
    for (auto _ : state) {
        QPdfWriter writer(file);
        // Page size and resolution are set before the painter starts on the writer, so that they
        // hold from the first page.
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(dpi);
        QPainter p(&writer);
        const double scale = dpi / 1000.0; // thousandths of an inch to the device
        p.scale(scale, scale);
        // Applied after the scale, so left and top count in thousandths of an inch like all other
        // coordinates.
        p.translate(left, top);
        pages = 0;
        std::size_t next = 0;
        bool last = false;
        const auto text = [&](int l, int t, int r, int b, int flags, const QString& s) {
            p.drawText(QRect(l, t, r - l, b - t), flags, s);
        };
        while (!last) {
            if (pages > 0) writer.newPage();
            ++pages;
            const std::size_t rest = rows.size() - next;
            // Decided before anything is drawn, because the header's title depends on it. The page
            // is the last when all remaining rows and the end block fit. With a height of 11,000,
            // a following page is last for up to 42 rows (800 + 9,660 + 400 = 10,860). With 43 or
            // 44 rows left, the page takes them all without the end block, and one more page
            // follows with no rows, only the header and the end.
            last =
                (pages == 1 ? kFirstHeader : kHeader) + static_cast<long long>(rest) * kRow + kEnd <= height;
            p.setPen(Qt::black);
            const QString page = QStringLiteral("Page %1").arg(pages);
            int y = 0;
            if (pages == 1) {
                p.setFont(title);
                text(0, 0, 4000, 350, Qt::AlignLeft | Qt::AlignTop, "Carnet de terrain");
                p.setFont(small);
                const std::pair<const char*, const QString*> details[] = {{"Référence :", &reference},
                                                                          {"Dossier :", &dossier},
                                                                          {"Lieu-dit :", &place},
                                                                          {"Opérateur :", &operatorName}};
                for (int i = 0; i < 4; ++i) {
                    text(4200, 250 * i, 5400, 250 * i + 220, Qt::AlignLeft | Qt::AlignTop, details[i].first);
                    text(5400, 250 * i, 7800, 250 * i + 220, Qt::AlignLeft | Qt::AlignVCenter,
                         *details[i].second);
                }
                text(0, 500, 800, 720, Qt::AlignLeft | Qt::AlignTop, "Date :");
                text(800, 500, 3000, 720, Qt::AlignLeft | Qt::AlignVCenter, date);
                text(0, 750, 3000, 970, Qt::AlignLeft | Qt::AlignVCenter, page);
                p.setFont(heading);
                // Headings use the alignment of their column, but the vertical centring is taken
                // out and replaced by top.
                for (int c = 0; c < 8; ++c)
                    text(cellLeft[c], 1150, cellRight[c], 1350, (align(c) & ~Qt::AlignVCenter) | Qt::AlignTop,
                         names[c]);
                p.fillRect(QRect(0, 1390, 7800, 20), Qt::black);
                y = kFirstHeader;
            } else {
                p.setFont(following);
                text(0, 0, 4000, 300, Qt::AlignLeft | Qt::AlignTop,
                     last ? "Carnet de terrain (fin)" : "Carnet de terrain (suite)");
                p.setFont(small);
                // The place is left out here, so the details end at 720, above the rule at 780.
                const std::pair<const char*, const QString*> details[] = {
                    {"Référence :", &reference}, {"Dossier :", &dossier}, {"Opérateur :", &operatorName}};
                for (int i = 0; i < 3; ++i) {
                    text(4200, 250 * i, 5400, 250 * i + 220, Qt::AlignLeft | Qt::AlignTop, details[i].first);
                    text(5400, 250 * i, 7800, 250 * i + 220, Qt::AlignLeft | Qt::AlignVCenter,
                         *details[i].second);
                }
                text(0, 350, 3000, 570, Qt::AlignLeft | Qt::AlignVCenter, date);
                text(0, 550, 3000, 770, Qt::AlignLeft | Qt::AlignVCenter, page);
                p.fillRect(QRect(0, 780, 7800, 20), Qt::black);
                y = kHeader;
            }
            p.setFont(cell);
            // next carries on from page to page. On the last page the height is not tested again,
            // as the choice of last has already shown that the rows fit. Elsewhere a row is drawn
            // only if its full 230 fits; its text takes 200 of them, leaving 30 as a gap.
            for (; next < rows.size() && (last || y + kRow <= height); ++next, y += kRow) {
                const PeerRow& row = rows[next];
                for (int c = 0; c < 8; ++c)
                    text(cellLeft[c], y, cellRight[c], y + 200, align(c),
                         row.cells[static_cast<std::size_t>(c)]);
            }
            if (last) {
                p.fillRect(QRect(0, y + 40, 7800, 20), Qt::black);
                text(0, y + 100, 5000, y + 350, Qt::AlignLeft | Qt::AlignTop, "Fin du carnet");
            }
        }
        // Finishes the PDF, so that the file is complete when its size is read after the loop.
        p.end();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    state.counters["pdf_MiB"] = std::filesystem::file_size(Folder() / "peer.pdf") / 1048576.0;
}
BENCHMARK(BM_PlainPdfWriter)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
