// The printers that reports print on: the system's printers through Qt Print
// Support, PDF output to a file, and a recording device for tests.
//
// A device tells its sheet in pixels (as the printer reports it: resolution,
// physical sheet, printing offset, printable area), runs documents and pages,
// and hands out a painter for the page being printed. A document printed to
// a file keeps the file open from one document to the next: a long report
// that reaches the printer in several documents still makes one file.
#pragma once

#include <QPicture>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QPrinter;

namespace platform::print {

// What the device reports of its sheet, in device pixels.
struct PageMetrics {
    int dpiX = 0, dpiY = 0;
    int sheetWidth = 0, sheetHeight = 0; // 0 when the device cannot tell
    int offsetX = 0, offsetY = 0;        // unprintable part at the left and top
    int printableWidth = 0, printableHeight = 0;
};

// The printer that reports use, as the set-up dialog leaves it.
struct PrinterChoice {
    std::string printerName; // empty with toFile
    bool toFile = false;     // PDF output
    std::string outputFile;  // asked at print time when empty
    int pageSizeId = 0;      // QPageSize::PageSizeId, A4 by default
    // A paper of its own in millimetres (width across, height down, as
    // held in portrait) in place of pageSizeId when both are positive.
    double paperWidthMm = 0, paperHeightMm = 0;
    bool portrait = true;
    int copies = 1;
    bool collate = true;
    int resolution = 600;
    bool operator==(const PrinterChoice&) const = default;
};

class PrintDevice {
public:
    virtual ~PrintDevice() = default;

    virtual PageMetrics Metrics() const = 0;
    // True when the driver prints several copies itself.
    virtual bool SupportsCopyCount() const = 0;
    virtual bool IsFileOutput() const { return false; }
    virtual void SetPortrait(bool portrait) = 0;
    virtual void SetCopies(int copies) = 0;
    virtual int Copies() const = 0;

    virtual bool StartDocument(const std::string& name) = 0;
    // A new page; its painter is Painter() until EndPage.
    virtual bool StartPage() = 0;
    virtual bool EndPage() = 0;
    // Ends the document; an aborted one is dropped where the device can.
    virtual bool EndDocument(bool aborted) = 0;
    virtual QPainter* Painter() = 0;
};

// What the system tells of one printer.
struct PrinterInfo {
    std::string name;
    std::string port; // the device it prints to, as the system names it
    bool color = true;
    // The turn of the paper the printer gives a landscape page: 90 or 270.
    int landscapeAngle = 90;
};
// The printer of that name; none when the system has no such printer.
std::optional<PrinterInfo> FindPrinter(const std::string& name);

// A Qt printer set up as the choice says, and what it reports of its sheet
// (the dialogs of the windows print on such a printer).
void ApplyChoice(QPrinter& printer, const PrinterChoice& choice);
PageMetrics MetricsOf(const QPrinter& printer);

// The system's default printer: CUPS's default destination, else PDF output
// whose file is asked when printing starts (only when an asker is set).
std::optional<PrinterChoice> DefaultPrinter();
// A device on a choice; null when it cannot be opened.
std::unique_ptr<PrintDevice> OpenPrinter(const PrinterChoice& choice);

// Who names the PDF file when a file printer starts a document without one:
// an empty answer cancels the document. Returns the previous asker.
using OutputFileAsker = std::function<std::string(const std::string& documentName)>;
OutputFileAsker SetOutputFileAsker(OutputFileAsker asker);

// Tests put a print system of their own in place of the machine's; empty
// members restore the machine's. Returns the previous one.
struct PrintSystem {
    std::function<std::optional<PrinterChoice>()> defaultPrinter;
    std::function<std::unique_ptr<PrintDevice>(const PrinterChoice&)> open;
    std::function<std::optional<PrinterInfo>(const std::string& name)> find;
};
PrintSystem SetPrintSystem(PrintSystem system);

// A device that keeps what it is asked: the events of its documents and
// pages ("doc <name>", "page", "endpage", "enddoc", "abortdoc") and a picture
// of each page.
class RecordingDevice : public PrintDevice {
public:
    struct Log {
        std::vector<std::string> events;
        std::vector<QPicture> pages;
        int copiesAsked = 1;
        bool portraitAsked = true;
    };
    // The log outlives the device, so that a test can read it after the
    // report has deleted its printer.
    RecordingDevice(const PageMetrics& metrics, bool copyCount, std::shared_ptr<Log> log);
    ~RecordingDevice() override;

    PageMetrics Metrics() const override;
    bool SupportsCopyCount() const override { return m_copyCount; }
    void SetPortrait(bool portrait) override;
    void SetCopies(int copies) override { m_log->copiesAsked = copies; }
    int Copies() const override { return m_log->copiesAsked; }
    bool StartDocument(const std::string& name) override;
    bool StartPage() override;
    bool EndPage() override;
    bool EndDocument(bool aborted) override;
    QPainter* Painter() override;

    // A sheet of 4961 x 7016 pixels at 600 dpi, offset 100,100, printable
    // 4760 x 6814: an A4 laser printer.
    static PageMetrics LaserA4();

private:
    PageMetrics m_metrics;
    bool m_copyCount;
    std::shared_ptr<Log> m_log;
    std::unique_ptr<QPainter> m_painter;
    QPicture m_page;
    bool m_inPage = false;
};

} // namespace platform::print
