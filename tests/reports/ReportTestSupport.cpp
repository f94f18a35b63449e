/*
 * Builds report models in memory and swaps the program-wide print system and message handler for
 * test ones. The Add functions append to a model or section and return a reference to what they
 * appended, so a test can go on setting its fields. RecordingPrinters, PdfPrinter and
 * MessageCatcher install themselves on construction and put back what they found on destruction,
 * so overlapping ones must end in reverse order of creation. SpoolTokens and DrainQueue deal with
 * what a print run leaves behind: its spool and its queued jobs.
 */
#include "tests/reports/ReportTestSupport.h"

#include <QPageSize>

#include <fstream>
#include <iterator>

namespace kst::test {

// The category is looked up program-wide, not in dico, so only the first call registers it. The
// prototype is static because the dictionary is given its address. Fields are registered as member
// pointers, which lets the same entries serve whichever record is bound.
void BindTestRecord(XDico& dico, TestRecord* record) {
    if (!XDico::FindCategory("ESSAI")) {
        static TestRecord prototype;
        XDico registrar;
        registrar.AddCategory("ESSAI", &prototype);
        registrar.AddString("CODE", &TestRecord::code, 256);
        registrar.AddString("COMMENT", &TestRecord::comment, 256);
        registrar.AddString("POINT", &TestRecord::point, 256);
        registrar.AddDouble("VALEUR", &TestRecord::value);
    }
    dico.SetCategory("ESSAI", record);
}

XReportSection& AddSection(XReportModel& model, int code, int height, const std::string& breakCondition,
                           bool newPage) {
    XReportSection& s = model.m_sections.emplace_back();
    s.Code = static_cast<std::int16_t>(code);
    s.Height = static_cast<std::int16_t>(height);
    s.bPrintOnNewPage = newPage ? 1 : 0;
    s.SetBreakCondition(breakCondition);
    return s;
}

namespace {

// The reference is taken before the move, which empties o. It stays valid when m_objects grows,
// since the pointers move and the objects do not.
template <class T> T& AddWriting(XReportSection& s, const std::string& text, XReportRect rect, int size) {
    auto o = std::make_unique<T>();
    o->m_Text = text;
    o->m_Rect = rect;
    o->m_Size = static_cast<std::int16_t>(size);
    auto& ref = *o;
    s.m_objects.push_back(std::move(o));
    return ref;
}

} // namespace

XPageVar& AddVar(XReportSection& s, const std::string& reference, XReportRect rect, int size) {
    return AddWriting<XPageVar>(s, reference, rect, size);
}

XPageText& AddText(XReportSection& s, const std::string& text, XReportRect rect, int size) {
    return AddWriting<XPageText>(s, text, rect, size);
}

XPageLine& AddLine(XReportSection& s, XReportRect rect, int width) {
    auto l = std::make_unique<XPageLine>();
    l->m_Rect = rect;
    l->m_Width = static_cast<std::int16_t>(width);
    auto& ref = *l;
    s.m_objects.push_back(std::move(l));
    return ref;
}

std::string SaveModel(const XReportModel& model, const std::string& path) {
    std::string error;
    model.Save(path, error);
    return path;
}

// The open callback holds this to count into opened, so the object must stay at its address while
// installed. Chosen is cleared at both ends, so that a printer picked under one system is not used
// under another.
RecordingPrinters::RecordingPrinters(bool present, bool copyCount, platform::print::PageMetrics metrics) {
    platform::print::PrintSystem system;
    system.defaultPrinter = [present]() -> std::optional<platform::print::PrinterChoice> {
        if (!present) return std::nullopt;
        platform::print::PrinterChoice c;
        c.printerName = "essai";
        c.pageSizeId = QPageSize::A4;
        return c;
    };
    // Copied so that the devices own a share of the log and can write to it even after this object
    // has gone.
    auto log = this->log;
    system.open = [this, log, copyCount, metrics](const platform::print::PrinterChoice& c) {
        ++opened;
        auto d = std::make_unique<platform::print::RecordingDevice>(metrics, copyCount, log);
        d->SetPortrait(c.portrait);
        d->SetCopies(c.copies);
        return std::unique_ptr<platform::print::PrintDevice>(std::move(d));
    };
    m_previous = platform::print::SetPrintSystem(system);
    XPrinter::Chosen().reset();
}

RecordingPrinters::~RecordingPrinters() {
    platform::print::SetPrintSystem(m_previous);
    XPrinter::Chosen().reset();
}

PdfPrinter::PdfPrinter(const std::string& file) {
    platform::print::PrintSystem system;
    system.defaultPrinter = [file]() -> std::optional<platform::print::PrinterChoice> {
        platform::print::PrinterChoice c;
        c.toFile = true;
        c.outputFile = file;
        c.pageSizeId = QPageSize::A4;
        return c;
    };
    m_previous = platform::print::SetPrintSystem(system);
    XPrinter::Chosen().reset();
}

PdfPrinter::~PdfPrinter() {
    platform::print::SetPrintSystem(m_previous);
    XPrinter::Chosen().reset();
}

MessageCatcher::MessageCatcher() {
    // Each message is recorded and answered with kIdOk, so code that asks something goes on as if
    // OK had been pressed.
    m_previous = SetXMessageHandler([this](unsigned, const std::string& text) {
        texts.push_back(text);
        return kIdOk;
    });
}

MessageCatcher::~MessageCatcher() {
    SetXMessageHandler(m_previous);
}

// Codes 5 and 4 are followed by a two-byte length, low byte first, and that many bytes to jump
// over: 5, 2, 0, x, y, 3 gives V, then C. A 5 or 4 with fewer than two bytes after it comes out as
// a number, and a length beyond the end stops the loop.
std::vector<std::string> SpoolTokens(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < b.size()) {
        const int c = b[i++];
        if (c == 5 && i + 2 <= b.size()) {
            const std::size_t n = b[i] | (b[i + 1] << 8);
            i += 2 + n;
            out.push_back("V");
        } else if (c == 4 && i + 2 <= b.size()) {
            i += 2 + (b[i] | (b[i + 1] << 8));
            out.push_back("F");
        } else if (c == 3) {
            out.push_back("C");
        } else {
            out.push_back(std::to_string(c));
        }
    }
    return out;
}

void DrainQueue() {
    while (!IsQueueEmpty())
        DiscardQueued();
    // The abort flag is static too, so one left set would carry over into the next test.
    XPrinter::SetAbort(false);
}

} // namespace kst::test
