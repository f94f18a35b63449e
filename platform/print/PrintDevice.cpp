/*
 * Puts printing behind PrintDevice, once over QPrinter and once as a recorder of events and
 * pictures. FindPrinter, DefaultPrinter and OpenPrinter each ask the matching member of the
 * installed PrintSystem first and turn to Qt only when that member is empty. A caller opens a
 * device, starts a document, brackets its pages with StartPage and EndPage, and ends the document.
 * With file output the painter stays active between documents, and the device's destructor closes
 * the file.
 */
#include "platform/print/PrintDevice.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace platform::print {

namespace {

// Made at first use, so it can be set or read even while other statics are being initialised.
OutputFileAsker& Asker() {
    static OutputFileAsker asker;
    return asker;
}

PrintSystem& System() {
    static PrintSystem system;
    return system;
}

// A printer of the system, or PDF output, through QPrinter.
class QtPrintDevice : public PrintDevice {
public:
    explicit QtPrintDevice(const PrinterChoice& choice) : m_printer(QPrinter::HighResolution) {
        ApplyChoice(m_printer, choice);
    }
    // For file output this is where the PDF is completed, because EndDocument leaves the painter
    // active. The file is whole only once the device is gone.
    ~QtPrintDevice() override {
        if (m_painter.isActive()) m_painter.end();
    }

    bool IsValid() const { return m_printer.isValid(); }

    PageMetrics Metrics() const override { return MetricsOf(m_printer); }
    bool SupportsCopyCount() const override { return m_printer.supportsMultipleCopies(); }
    bool IsFileOutput() const override { return m_printer.outputFormat() == QPrinter::PdfFormat; }
    void SetPortrait(bool portrait) override {
        m_printer.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    }
    // A count below one is taken as one copy.
    void SetCopies(int copies) override { m_printer.setCopyCount(copies > 0 ? copies : 1); }
    int Copies() const override { return m_printer.copyCount(); }

    bool StartDocument(const std::string& name) override {
        m_pageInDocument = false;
        if (m_painter.isActive()) return true; // the next document of one file
        m_printer.setDocName(QString::fromStdString(name));
        if (IsFileOutput() && m_printer.outputFileName().isEmpty()) {
            // Asked only when the choice brought no file name. An empty answer stops here, before
            // the painter has begun.
            const std::string file = Asker() ? Asker()(name) : std::string();
            if (file.empty()) return false;
            m_printer.setOutputFileName(QString::fromStdString(file));
        }
        // Reset only when the painter begins anew. In a file that goes on, the count carries over:
        // after a first document of two pages, the second one's first page finds 2 and asks for a
        // new page.
        m_pagesPainted = 0;
        return m_painter.begin(&m_printer);
    }
    bool StartPage() override {
        if (!m_painter.isActive()) return false;
        // QPainter::begin opens the first page itself.
        if (m_pagesPainted > 0 && !m_printer.newPage()) return false;
        ++m_pagesPainted;
        m_pageInDocument = true;
        // One painter serves the successive pages, so a transform or clip left by the previous
        // page would otherwise shift or cut this one. Pen, brush and font are not reset here.
        m_painter.resetTransform();
        m_painter.setClipping(false);
        return true;
    }
    // Nothing is sent out here: the sheet is turned by the next StartPage, so the last page is not
    // followed by a blank one.
    bool EndPage() override { return m_painter.isActive(); }
    bool EndDocument(bool aborted) override {
        if (!m_painter.isActive()) return false;
        if (aborted) {
            // Must come before end(), which would otherwise finish the job normally.
            m_printer.abort();
            m_painter.end();
            return true;
        }
        // A file keeps collecting the documents of the job; a printer gets
        // each as a job of its own.
        if (IsFileOutput()) return true;
        return m_painter.end();
    }
    QPainter* Painter() override { return m_painter.isActive() ? &m_painter : nullptr; }

private:
    // Declared before the painter, so it is destroyed after it: a QPainter must not outlive the
    // device it paints on.
    QPrinter m_printer;
    QPainter m_painter;
    int m_pagesPainted = 0;
    bool m_pageInDocument = false;
};

} // namespace

void ApplyChoice(QPrinter& printer, const PrinterChoice& choice) {
    if (choice.toFile) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(choice.outputFile));
    } else {
        printer.setPrinterName(QString::fromStdString(choice.printerName));
    }
    // Zero or less keeps the resolution the printer already has.
    if (choice.resolution > 0) printer.setResolution(choice.resolution);
    // Both sides must be positive; with only one given, pageSizeId decides. The size is set as
    // held upright, and the orientation below does the turning.
    if (choice.paperWidthMm > 0 && choice.paperHeightMm > 0)
        printer.setPageSize(QPageSize(QSizeF(choice.paperWidthMm, choice.paperHeightMm),
                                      QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    else
        printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(choice.pageSizeId)));
    printer.setPageOrientation(choice.portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer.setCopyCount(choice.copies > 0 ? choice.copies : 1);
    printer.setCollateCopies(choice.collate);
    // A PDF has no unprintable edge, so its printable area becomes the whole sheet.
    if (choice.toFile) printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // The painter's origin is then the corner of the printable area, not of the sheet.
    printer.setFullPage(false);
}

PageMetrics MetricsOf(const QPrinter& printer) {
    PageMetrics m;
    m.dpiX = printer.logicalDpiX();
    m.dpiY = printer.logicalDpiY();
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    m.sheetWidth = paper.width();
    m.sheetHeight = paper.height();
    // The offset is the distance from the sheet's edge to the printable area. The right and bottom
    // margins are not kept, but follow as sheet less offset less printable size.
    m.offsetX = page.left() - paper.left();
    m.offsetY = page.top() - paper.top();
    m.printableWidth = page.width();
    m.printableHeight = page.height();
    return m;
}

std::optional<PrinterInfo> FindPrinter(const std::string& name) {
    if (System().find) return System().find(name);
    if (name.empty()) return std::nullopt;
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    if (info.isNull()) return std::nullopt;
    PrinterInfo out;
    out.name = info.printerName().toStdString();
    out.port = info.location().toStdString();
    const QList<QPrinter::ColorMode> modes = info.supportedColorModes();
    // A printer that reports no colour modes counts as a colour printer.
    out.color = modes.isEmpty() || modes.contains(QPrinter::Color);
    return out;
}

std::optional<PrinterChoice> DefaultPrinter() {
    if (System().defaultPrinter) return System().defaultPrinter();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    PrinterChoice choice;
    // Stands unless the default printer reports a valid paper size of its own.
    choice.pageSizeId = QPageSize::A4;
    if (!info.isNull()) {
        choice.printerName = info.printerName().toStdString();
        const QPageSize size = info.defaultPageSize();
        if (size.isValid()) choice.pageSizeId = size.id();
        return choice;
    }
    // PDF output is offered only when someone can name the file: outputFile stays empty here, and
    // StartDocument asks for it.
    if (!Asker()) return std::nullopt;
    choice.toFile = true;
    return choice;
}

std::unique_ptr<PrintDevice> OpenPrinter(const PrinterChoice& choice) {
    if (System().open) return System().open(choice);
    auto device = std::make_unique<QtPrintDevice>(choice);
    // Validity is known only after the choice has been applied, so the device is built first and
    // dropped if Qt refuses it.
    if (!device->IsValid()) return nullptr;
    return device;
}

OutputFileAsker SetOutputFileAsker(OutputFileAsker asker) {
    // Handing back the previous one lets a caller restore it afterwards.
    return std::exchange(Asker(), std::move(asker));
}

PrintSystem SetPrintSystem(PrintSystem system) {
    return std::exchange(System(), std::move(system));
}

// The log must not be null: the other methods use it unchecked.
RecordingDevice::RecordingDevice(const PageMetrics& metrics, bool copyCount, std::shared_ptr<Log> log)
    : m_metrics(metrics), m_copyCount(copyCount), m_log(std::move(log)) {}

RecordingDevice::~RecordingDevice() {
    // m_page is declared after m_painter and so destroyed before it; the painter has to let go of
    // the picture first.
    if (m_painter && m_painter->isActive()) m_painter->end();
}

PageMetrics RecordingDevice::Metrics() const {
    PageMetrics m = m_metrics;
    const bool sheetPortrait = m.sheetHeight > m.sheetWidth;
    // Turns a copy, so m_metrics stays as given and the orientation can be switched back and
    // forth. LaserA4 asked for landscape gives a sheet of 7016 x 4961 and a printable area of 6814
    // x 4760. A square sheet is left alone.
    if (sheetPortrait != m_log->portraitAsked && m.sheetWidth != m.sheetHeight) {
        std::swap(m.dpiX, m.dpiY);
        std::swap(m.sheetWidth, m.sheetHeight);
        std::swap(m.offsetX, m.offsetY);
        std::swap(m.printableWidth, m.printableHeight);
    }
    return m;
}

void RecordingDevice::SetPortrait(bool portrait) {
    m_log->portraitAsked = portrait;
}

bool RecordingDevice::StartDocument(const std::string& name) {
    m_log->events.push_back("doc " + name);
    return true;
}

bool RecordingDevice::StartPage() {
    // A page left open is closed first, so that it still gets its "endpage" and its picture.
    if (m_inPage) EndPage();
    m_log->events.push_back("page");
    m_page = QPicture();
    m_painter = std::make_unique<QPainter>(&m_page);
    m_inPage = true;
    return true;
}

bool RecordingDevice::EndPage() {
    if (!m_inPage) return false;
    // The picture is complete only after end(), so it is copied into the log after that.
    m_painter->end();
    m_painter.reset();
    m_log->pages.push_back(m_page);
    m_log->events.push_back("endpage");
    m_inPage = false;
    return true;
}

bool RecordingDevice::EndDocument(bool aborted) {
    // Closes the page before the document's event is written. An aborted document keeps its
    // pictures in the log too.
    if (m_inPage) EndPage();
    m_log->events.push_back(aborted ? "abortdoc" : "enddoc");
    return true;
}

QPainter* RecordingDevice::Painter() {
    return m_inPage ? m_painter.get() : nullptr;
}

// 210 x 297 mm at 600 dpi is 4960.6 x 7015.7 pixels, rounded up. The printable size leaves 101
// pixels at the right and 102 at the bottom.
PageMetrics RecordingDevice::LaserA4() {
    PageMetrics m;
    m.dpiX = m.dpiY = 600;
    m.sheetWidth = 4961;
    m.sheetHeight = 7016;
    m.offsetX = m.offsetY = 100;
    m.printableWidth = 4760;
    m.printableHeight = 6814;
    return m;
}

} // namespace platform::print
