/*
 * Runs a print job on a platform print device and keeps the page geometry in thousandths of an
 * inch. StartPage opens the document if needed, then ApplyPageMapping measures the page and makes
 * the XReportDC to draw on; EndPage drops that DC before the device closes the page. The chosen
 * printer, extra margins, print option, abort flag and setup callback are shared by all XPrinter
 * objects. Long jobs call PrintAbortProc to keep events flowing and learn whether to go on.
 */
#include "reports/engine/XPrinter.h"

#include "settings/SettingsStore.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The border of a file's page, in thousandths of an inch: a quarter inch.
constexpr int kFileMargin = 250;

// One instance serves the whole program, without a lock. The margins are in the order portrait
// top, portrait bottom, landscape top, landscape bottom.
struct PrinterState {
    std::optional<platform::print::PrinterChoice> chosen;
    int margins[4] = {0, 0, 0, 0};
    int printOption = -1; // unread
    bool aborted = false;
    int live = 0;
    XPrinter::SetupAsker asker;
};

PrinterState& State() {
    static PrinterState state;
    return state;
}

} // namespace

XPrinter::XPrinter(const std::string& documentName) : m_documentName(documentName) {
    ++State().live;
    if (auto choice = platform::print::DefaultPrinter()) Attach(platform::print::OpenPrinter(*choice));
}

// A document left open is closed here. The DC draws through the device's painter, so it must go
// before the device ends the document.
XPrinter::~XPrinter() {
    if (m_documentStarted && m_device) {
        if (m_pageStarted) EndPage();
        m_dc.reset();
        m_device->EndDocument(State().aborted);
    }
    if (State().live > 0) --State().live;
}

// The old DC refers to the old device's painter, so it is released before that device is replaced.
void XPrinter::Attach(std::unique_ptr<platform::print::PrintDevice> device) {
    m_dc.reset();
    m_device = std::move(device);
    ApplyPageMapping();
}

// Converts pixels to thousandths of an inch, rounding down; a resolution of 0 gives 0. At 600 dpi,
// a sheet 4960 wide with offset 100 and printable width 4760 gives 8266, 166 and 7933, leaving a
// right margin of 167.
void XPrinter::ComputePageMetrics(const platform::print::PageMetrics& m, int margins[4], int pageSize[2],
                                  int printable[2], int resolution[2]) {
    resolution[0] = m.dpiX;
    resolution[1] = m.dpiY;
    auto toX = [&](int px) { return m.dpiX > 0 ? px * 1000 / m.dpiX : 0; };
    auto toY = [&](int px) { return m.dpiY > 0 ? px * 1000 / m.dpiY : 0; };
    pageSize[0] = toX(m.sheetWidth);
    pageSize[1] = toY(m.sheetHeight);
    const int offX = toX(m.offsetX), offY = toY(m.offsetY);
    printable[0] = toX(m.printableWidth);
    printable[1] = toY(m.printableHeight);
    margins[0] = offX;
    margins[1] = offY;
    margins[2] = pageSize[0] - offX - printable[0];
    margins[3] = pageSize[1] - offY - printable[1];
}

void XPrinter::ApplyPageMapping() {
    if (!m_device) {
        for (int i = 0; i < 4; ++i)
            m_margins[i] = 0;
        m_pageSize[0] = m_pageSize[1] = m_printable[0] = m_printable[1] = 0;
        return;
    }
    const platform::print::PageMetrics m = m_device->Metrics();
    ComputePageMetrics(m, m_margins, m_pageSize, m_printable, m_resolution);
    // A file has no unprintable border: it gets a sheet printer's, so that
    // nothing is printed at the very edge of the page.
    if (m_margins[0] <= 0 && m_margins[1] <= 0 && m_margins[2] <= 0 && m_margins[3] <= 0 &&
        m_pageSize[0] > 0) {
        for (int& margin : m_margins)
            margin = kFileMargin;
        m_printable[0] = std::max(0, m_pageSize[0] - 2 * kFileMargin);
    }
    // The margins were recomputed from the device above, so the extras do not pile up over
    // repeated calls. A square page counts as landscape. With height 11690, margins of 250 and a
    // portrait top extra of 100, the printable height is 11690 - 250 - 350 = 11090.
    const int* extra = State().margins;
    const bool landscape = m_pageSize[1] <= m_pageSize[0];
    m_margins[1] += landscape ? extra[2] : extra[0];
    m_margins[3] += landscape ? extra[3] : extra[1];
    m_printable[1] = m_pageSize[1] - m_margins[3] - m_margins[1];
    // A repeated call during a page replaces the DC, so a pointer to the earlier one must not be
    // kept.
    if (m_pageStarted && m_device->Painter()) {
        m_dc = std::make_unique<XReportDC>(*m_device->Painter(), true, m.dpiX, m.dpiY, m.offsetX, m.offsetY);
        m_dc->SetRuleEscape(GetPrintOption() != 0);
    }
}

// The changes go into a copy, so the shared choice keeps its own orientation and copy count. If
// the asker refuses or the printer does not open, the current device stays attached.
bool XPrinter::SetupPrinterDC(const XPrinterChanges& changes, int mode) {
    auto& chosen = State().chosen;
    if (!chosen) chosen = platform::print::DefaultPrinter();
    if (!chosen) return false;
    platform::print::PrinterChoice copy = *chosen;
    if ((changes.fields & kDmOrientation) && copy.portrait != changes.portrait)
        copy.portrait = changes.portrait;
    if ((changes.fields & kDmCopies) && copy.copies != changes.copies) copy.copies = changes.copies;
    if (mode == 1 && State().asker && !State().asker(copy)) return false;
    auto device = platform::print::OpenPrinter(copy);
    if (!device) return false;
    device->SetPortrait(copy.portrait);
    device->SetCopies(copy.copies);
    Attach(std::move(device));
    return true;
}

bool XPrinter::SupportsCopyCount() const {
    return m_device && m_device->SupportsCopyCount();
}

bool XPrinter::StartDocument() {
    if (!m_device) return false;
    if (m_documentStarted) return true;
    // The abort flag outlives a job, so it is cleared here; otherwise an earlier cancel would stop
    // this document's first page.
    State().aborted = false;
    m_documentStarted = m_device->StartDocument(m_documentName);
    return m_documentStarted;
}

bool XPrinter::StartPage() {
    if (!m_device) return false;
    if (!m_documentStarted && !StartDocument()) return false;
    if (m_pageStarted) EndPage();
    if (State().aborted) return false;
    if (!m_device->StartPage()) return false;
    // Must be set before ApplyPageMapping, which makes a DC only while a page is started.
    m_pageStarted = true;
    ApplyPageMapping();
    return m_dc != nullptr;
}

bool XPrinter::EndPage() {
    if (!m_pageStarted) return false;
    m_pageStarted = false;
    m_dc.reset();
    return m_device->EndPage();
}

bool XPrinter::EndDocument() {
    if (!m_documentStarted) return false;
    if (m_pageStarted) EndPage();
    m_documentStarted = false;
    m_device->EndDocument(State().aborted);
    return true;
}

// The whole page is a single band: the first call returns it, the second returns false and rearms
// m_band for the next page.
bool XPrinter::NextBand(XReportRect& band) {
    if (!m_device || State().aborted) return false;
    if (m_band == 0) {
        ApplyPageMapping();
        band = {0, 0, m_pageSize[0], m_pageSize[1]};
        m_band = 1;
        return true;
    }
    m_band = 0;
    return false;
}

// Returns true while printing may go on. Handling events can run code that calls SetAbort, so the
// flag is read again in each round and at the end.
bool XPrinter::PrintAbortProc() {
    auto& state = State();
    QCoreApplication* app = QCoreApplication::instance();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // The queue is pumped every 20 ms, not after every object of a long
    // report: the cancel button still answers at once.
    thread_local QElapsedTimer sinceLast;
    if (sinceLast.isValid() && sinceLast.elapsed() < 20) return !state.aborted;
    // Restarted before the events are handled, so a nested call from one of them within 20 ms
    // returns at once.
    sinceLast.start();
    // A bounded moment: at most 49 rounds and 100 ms, so that a busy
    // program still prints.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 49 && app && dispatcher; ++i) {
        if (state.aborted) return false;
        if (QCoreApplication::closingDown()) {
            state.aborted = true;
            return false;
        }
        // Stops when no event was handled. The time is checked only after a round, so one slow
        // round can exceed 100 ms.
        if (!dispatcher->processEvents(QEventLoop::AllEvents) || clock.elapsed() > 100) break;
    }
    return !state.aborted;
}

void XPrinter::SetAbort(bool aborted) {
    State().aborted = aborted;
}
bool XPrinter::IsAborted() {
    return State().aborted;
}
int XPrinter::LiveCount() {
    return State().live;
}

void XPrinter::LoadPrintMargins() {
    static const char* const kKeys[4] = {".\\Imprimante\\PortMargeTop", ".\\Imprimante\\PortMargeBottom",
                                         ".\\Imprimante\\PaysMargeTop", ".\\Imprimante\\PaysMargeBottom"};
    for (int i = 0; i < 4; ++i) {
        const double v = ReadKeyDouble(kKeys[i]);
        // Tested before the cast, since converting NaN or a double too large for int is undefined.
        // 120.7 becomes 120; 40000 becomes 0.
        State().margins[i] = std::isfinite(v) && std::fabs(v) < 32768 ? static_cast<int>(v) : 0;
    }
}

void XPrinter::SetSupplementaryMargins(int portTop, int portBottom, int landTop, int landBottom) {
    int* m = State().margins;
    m[0] = portTop, m[1] = portBottom, m[2] = landTop, m[3] = landBottom;
}

void XPrinter::GetSupplementaryMargins(int margins[4]) {
    for (int i = 0; i < 4; ++i)
        margins[i] = State().margins[i];
}

// The setting is read once and then cached, so a later change is seen only through SetPrintOption.
// A DC takes the option when ApplyPageMapping makes it.
int XPrinter::GetPrintOption() {
    auto& option = State().printOption;
    if (option < 0) option = ReadKeyDouble(".\\General\\PrintOpt") != 0 ? 1 : 0;
    return option;
}

void XPrinter::SetPrintOption(int flag) {
    State().printOption = flag ? 1 : 0;
    WriteKeyDouble(".\\General\\PrintOpt", flag ? 1 : 0);
}

std::optional<platform::print::PrinterChoice>& XPrinter::Chosen() {
    return State().chosen;
}

// Returns the previous asker, so that a caller can put it back.
XPrinter::SetupAsker XPrinter::SetSetupAsker(SetupAsker asker) {
    return std::exchange(State().asker, std::move(asker));
}

namespace {

// A wrapping font made once, with the widths of the words measured in it:
// every line of a long report wraps its texts again, mostly with the same
// words.
struct XWrapFont {
    XFontRecord record;
    QFontMetrics metrics;
    std::unordered_map<std::string, int> widths;
};

} // namespace

// Both caches are per thread and need no lock. The 17th font empties the whole list, and a font's
// widths are emptied at 100000 entries, which bounds memory at the cost of measuring again.
int XPrinter::TextWidth(const XFontRecord& font, const std::string& text) {
    thread_local std::vector<XWrapFont> fonts;
    auto found =
        std::find_if(fonts.begin(), fonts.end(), [&](const XWrapFont& f) { return f.record == font; });
    if (found == fonts.end()) {
        if (fonts.size() >= 16) fonts.clear();
        fonts.push_back({font, QFontMetrics(XReportDC::MakeFont(font)), {}});
        // Set again because clear and push_back can invalidate the earlier iterator.
        found = fonts.end() - 1;
    }
    auto& widths = found->widths;
    if (const auto it = widths.find(text); it != widths.end()) return it->second;
    if (widths.size() >= 100000) widths.clear();
    const int width = found->metrics.horizontalAdvance(QString::fromStdString(text));
    widths.emplace(text, width);
    return width;
}
