// Models, records and printers of the report tests.
#pragma once

#include "reports/engine/XPrinter.h"
#include "reports/engine/XReport.h"
#include "reports/engine/XReportModel.h"

#include "settings/XDico.h"
#include "settings/XMessageHook.h"

#include <memory>
#include <string>
#include <vector>

namespace kst::test {

// The record the tests print: category "ESSAI".
struct TestRecord {
    std::string code, comment, point;
    double value = 0;
};
// Registers the category once and binds it to the record in the dictionary.
void BindTestRecord(XDico& dico, TestRecord* record);

// A section with its objects, for building models in code.
XReportSection& AddSection(XReportModel& model, int code, int height, const std::string& breakCondition = {},
                           bool newPage = false);
XPageVar& AddVar(XReportSection& s, const std::string& reference, XReportRect rect, int size = 0);
XPageText& AddText(XReportSection& s, const std::string& text, XReportRect rect, int size = 0);
XPageLine& AddLine(XReportSection& s, XReportRect rect, int width);
std::string SaveModel(const XReportModel& model, const std::string& path);

// The print system of the tests: a default printer that records what it is
// asked (or none), until the object goes.
class RecordingPrinters {
public:
    explicit RecordingPrinters(
        bool present = true, bool copyCount = false,
        platform::print::PageMetrics metrics = platform::print::RecordingDevice::LaserA4());
    ~RecordingPrinters();
    std::shared_ptr<platform::print::RecordingDevice::Log> log =
        std::make_shared<platform::print::RecordingDevice::Log>();
    int opened = 0;

private:
    platform::print::PrintSystem m_previous;
};

// PDF output to a file through the machine's own Qt printer.
class PdfPrinter {
public:
    explicit PdfPrinter(const std::string& file);
    ~PdfPrinter();

private:
    platform::print::PrintSystem m_previous;
};

// Messages shown while the object lives.
class MessageCatcher {
public:
    MessageCatcher();
    ~MessageCatcher();
    std::vector<std::string> texts;

private:
    XMessageHandler m_previous;
};

// The spool read as tokens: "V" a values record (with "V:n" for n entries),
// "C" a continuation marker, "F" a format record, numbers for codes.
std::vector<std::string> SpoolTokens(const std::string& path);

// Empties the print queue between tests.
void DrainQueue();

} // namespace kst::test
