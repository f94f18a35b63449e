// The printer that reports print on, measured in thousandths of an inch.
//
// It knows its sheet, the unprintable margins and the printable area, adds
// the supplementary top and bottom margins of the orientation, runs the
// print job's documents and pages, and keeps the program alive while it
// prints. The printer the user chose is kept for the whole program; each
// print job applies its orientation and copies to a copy of it.
#pragma once

#include "platform/print/PrintDevice.h"
#include "reports/engine/XReportDC.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Fields of a change to the printer's set-up.
inline constexpr int kDmOrientation = 0x1;
inline constexpr int kDmCopies = 0x100;

struct XPrinterChanges {
    int fields = 0;
    bool portrait = true;
    int copies = 1;
};

class XPrinter {
public:
    // On the system's default printer; without one the printer has no
    // device and a printable size of 0.
    explicit XPrinter(const std::string& documentName);
    ~XPrinter();
    XPrinter(const XPrinter&) = delete;
    XPrinter& operator=(const XPrinter&) = delete;

    bool HasDevice() const { return m_device != nullptr; }
    platform::print::PrintDevice* Device() { return m_device.get(); }

    // left, top, right, bottom
    int m_margins[4] = {0, 0, 0, 0};
    int m_pageSize[2] = {0, 0};
    int m_printable[2] = {0, 0};
    int m_resolution[2] = {0, 0};

    static void ComputePageMetrics(const platform::print::PageMetrics& m, int margins[4], int pageSize[2],
                                   int printable[2], int resolution[2]);

    // Puts the chosen printer, with the changes, in place of the device:
    // mode 1 asks the user first (false when cancelled), mode 2 or more
    // does not. The chosen printer itself is not changed.
    bool SetupPrinterDC(const XPrinterChanges& changes, int mode);
    bool SupportsCopyCount() const;

    bool StartDocument();
    bool StartPage();
    bool EndPage();
    bool EndDocument();
    // The whole sheet once per page.
    bool NextBand(XReportRect& band);
    void ApplyPageMapping();
    // The surface of the open page.
    XReportDC* DC() { return m_dc.get(); }

    // Lets the program run for a moment; false when printing must stop.
    static bool PrintAbortProc();
    static void SetAbort(bool aborted);
    static bool IsAborted();
    static int LiveCount();

    // Portrait top, portrait bottom, landscape top, landscape bottom.
    static void LoadPrintMargins();
    static void SetSupplementaryMargins(int portTop, int portBottom, int landTop, int landBottom);
    static void GetSupplementaryMargins(int margins[4]);
    static int GetPrintOption();
    static void SetPrintOption(int flag);

    // The printer chosen for the program; empty until the first print or
    // set-up.
    static std::optional<platform::print::PrinterChoice>& Chosen();
    // The set-up dialog that mode 1 opens, installed by the window layer;
    // without one the printer is taken as it is.
    using SetupAsker = std::function<bool(platform::print::PrinterChoice& choice)>;
    static SetupAsker SetSetupAsker(SetupAsker asker);

    // The width of a text in a font, in thousandths of an inch.
    static int TextWidth(const XFontRecord& font, const std::string& text);

private:
    void Attach(std::unique_ptr<platform::print::PrintDevice> device);

    std::string m_documentName;
    std::unique_ptr<platform::print::PrintDevice> m_device;
    std::unique_ptr<XReportDC> m_dc;
    bool m_documentStarted = false;
    bool m_pageStarted = false;
    int m_band = 0;
};
