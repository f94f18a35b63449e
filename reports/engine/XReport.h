// A report: its model, the values a caller fed it (kept in a spool file),
// and the page composition that prints or previews it.
//
// A caller makes an XReportJob on its stack, binds its records to the job's
// dictionary and prints one section per record; the engine writes to the
// spool only the values that changed and the section codes, with the group
// breaks it decides. When the job ends the report goes to a preview or to
// the print queue, where the pagination reads the spool back page by page.
#pragma once

#include "reports/engine/XReportModel.h"
#include "reports/engine/XReportValue.h"

#include "settings/XDate.h"
#include "settings/XDico.h"
#include "settings/XTime.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class XPrinter;
class XReportDC;

struct XReportVariable {
    std::int16_t Num = 0;
    std::string Name;
    XReportValue LastValue;
    XReportValue Photo_LastValue;
    bool bSaved = false;
};

struct XSectionVariable {
    int fontHeight = 0;
    std::string face;
    int flags = 0;
    int width = 0;
    bool autoContinuation = false;
    XReportVariable* PVarDet = nullptr;
    int Operateur = 0;
    double ValSynthese = 0, Photo_ValSynthese = 0;
};

// Spool record markers.
inline constexpr int kSpoolEnd = 0;
inline constexpr int kSpoolContinuation = 3;
inline constexpr int kSpoolFormat = 4;
inline constexpr int kSpoolValues = 5;

class XReport {
public:
    // Loads the model; IsValid tells whether it could.
    XReport(const std::string& modelName, const std::string& title, int printerPrompt);
    ~XReport();
    XReport(const XReport&) = delete;
    XReport& operator=(const XReport&) = delete;

    bool IsValid() const { return m_bLoaded; }
    XDico& GetDico() { return m_dico; }
    const std::string& GetTitle() const { return m_strTitle; }
    const std::string& GetModelPath() const { return m_strModelPath; }
    const std::string& GetSpoolPath() const { return m_strSpoolPath; }
    const std::string& GetPageIndexPath() const { return m_strPagePath; }
    const XReportModel& GetModel() const { return m_model; }
    void SetCopies(int copies, bool manual);
    int GetCopies() const { return m_nCopies; }

    // The engine (feeding the spool). The variables named take the texts
    // given for this section only.
    using Overrides = std::vector<std::pair<std::string, std::string>>;
    bool PrintSection(int code, const char* name, const char* value);
    bool PrintSection(int code, const Overrides& overrides);
    bool SetDefaultFormat(const std::string& text);
    // Ends the feeding: closes the open groups, writes the end byte and
    // closes the spool. False when a write failed.
    bool EndFeed();
    bool WriteFailed() const { return m_bWriteFailed; }
    long long GetTotalHeight() const { return m_nTotalHeight; }
    int GetNewPageCount() const { return m_nNewPages; }

    // Printing (the print queue).
    bool PrintReport();
    bool PrintPages(XPrinter& printer);
    // Closes the model, spool and page index files (before queuing).
    void CloseFiles();

    // Preview.
    bool OpenPreview();
    void SetPreviewPageHeight(int clientHeight);
    void SetRealPageMode(bool on) { m_bRealPage = on; }
    bool IsRealPageMode() const { return m_bRealPage; }
    // Draws the current page in the preview, scrolled by the positions.
    bool DrawPreviewPage(XReportDC& dc, const XReportRect& band, int vScroll, int hScroll);
    bool GoToPage(int page, XReportDC& dc, int clientHeight);
    bool NextPage();
    bool PreviousPage();
    bool LastPage(XReportDC& dc, int clientHeight);
    int GetPageNumber() const { return m_nPage; }
    int IndexedPages() const { return static_cast<int>(m_pageIndex.size()) - 1; }
    int GetRealPrintableWidth() const { return m_nRealWidth; }
    int GetRealPrintableHeight() const { return m_nRealHeight; }
    int HorizontalStep() const { return m_nHStep; }
    int VerticalStep() const { return m_nVStep; }
    bool IsPreviewLastPageReached() const { return m_bLastPageSeen; }

    // Reads the values record at the current spool position (the spool
    // reader, exposed for the fuzz target); false on damage.
    bool ReadValuesRecordForTest(std::FILE* spool) { return ReadValuesRecord(spool); }
    // Walks a whole spool as the pagination does; false on damage.
    static bool CheckSpool(XReport& report, std::FILE* spool);

    // What the job's end does with a finished report: preview opens a
    // window (the window layer installs it), else the print queue.
    using PreviewOpener = std::function<void(std::unique_ptr<XReport> report)>;
    static PreviewOpener SetPreviewOpener(PreviewOpener opener);
    static void HandOver(std::unique_ptr<XReport> report, bool preview);

    std::vector<std::unique_ptr<XReportVariable>> m_variables; // sorted by name
    std::vector<std::vector<XSectionVariable>> m_sectionVars;  // per section, table order
    // For each section, for each object, its section variable (-1: none).
    std::vector<std::vector<int>> m_objectVars;

private:
    friend class XReportJob;
    struct PageState {
        int continuation = 0;
        std::string format;
        int newPages = 0;
        long long remaining = 0;
        int groupLevel = -1;
        long position = 0;
    };

    XReportVariable* FindVariable(const std::string& name) const;
    XReportVariable* AddVariable(const std::string& name);
    int SectionIndex(int code) const;
    const XReportSection* Section(int code) const;
    int SectionHeight(int code) const;
    std::string BreakVariableName(const XReportSection& s) const;
    bool LookupReportValue(const std::string& name, XReportValue& out);

    // Engine.
    void RefreshAll();
    void UpdateAll();
    bool WriteValues(int code);
    bool EmitCode(int code);
    bool EmitSection(int code);
    bool BreakHolds(const XReportSection& footer);
    bool WrapNextLine(struct XWrapRecord& wrap);
    bool Write(const void* data, std::size_t n);
    bool WriteByte(int b);

    // Pagination.
    bool OpenForReading();
    void ResetAggregates();
    void ResetAggregate(XSectionVariable& v);
    int PeekByte(std::FILE* f);
    void ConsumeMarkers();
    bool ReadFormatRecord(std::FILE* f, bool apply);
    bool ReadValuesRecord(std::FILE* f);
    bool SkipValuesRecord(std::FILE* f);
    void ConsumeValues();
    int PeekNextCode();
    int PeekNextDetailCode();
    bool DrawSection(int code, XReportDC& dc, const XReportRect& band, bool graphics, bool text);
    bool DrawNextSection(XReportDC& dc, const XReportRect& band, bool graphics, bool text);
    int SpaceNeeded(int code);
    bool MoreBreaks(int nextCode);
    bool IsSinglePage();
    bool IsLastPage();
    bool DrawPageTop(XReportDC& dc, const XReportRect& band, bool graphics, bool text);
    // Fillers down to the footer, then the footer.
    bool DrawPageBottom(XReportDC& dc, const XReportRect& band, bool graphics, bool text);
    bool DrawPage(XReportDC& dc, const XReportRect& band, bool graphics, bool text);
    bool DrawLastPage(XReportDC& dc, const XReportRect& band, bool graphics, bool text);
    void SavePageStart();
    void RestorePageStart();
    bool WritePageRecord();
    bool ReadPageRecord();
    bool ComposePreviewPage(XReportDC& dc, const XReportRect& band);

    XReportModel m_model;
    std::string m_strModelPath, m_strTitle;
    int m_nPrinterPrompt = 0;
    int m_nCopies = 1;
    bool m_bManualCopies = false;
    bool m_bLoaded = false;

    XDico m_dico;
    std::string m_dicoTitle;
    std::int32_t m_dicoPage = 0;
    XDate m_dicoDate;
    XTime m_dicoTime;

    int m_header[3] = {0, 0, 0}; // first, following, last page
    int m_footer[3] = {0, 0, 0};
    int m_nCarried = 56, m_nDeepest = -1;

    // Spool writing.
    std::FILE* m_spool = nullptr;
    std::string m_strSpoolPath;
    bool m_bFirstSection = true;
    bool m_bWriteFailed = false;
    long long m_nTotalHeight = 0;
    int m_nNewPages = 0;
    Overrides m_overrides;
    std::vector<std::pair<std::string, std::string>> m_wrapLines; // name, line
    std::unique_ptr<XPrinter> m_measure;

    // Pagination.
    std::FILE* m_in = nullptr;
    bool m_bPrinting = false;
    int m_nPage = 0;
    int m_nPageHeight = 0;
    int m_nRoomLeft = 0;
    int m_nTopOffset = 0, m_nVOffset = 0, m_nHOffset = 0;
    int m_nCurHeader = 0, m_nCurFooter = 0;
    int m_nFiller = 0;
    PageState m_state, m_saved;

    // Preview.
    std::FILE* m_pages = nullptr;
    std::string m_strPagePath;
    std::vector<long> m_pageIndex;
    std::vector<std::size_t> m_pageLengths;
    int m_nLastPage = 0;
    int m_nRealWidth = 0, m_nRealHeight = 0;
    bool m_bRealPage = true;
    bool m_bLastPageSeen = false;
    int m_nHStep = 1000, m_nVStep = 1000;
};

class XReportJob {
public:
    XReportJob(const std::string& modelName, const std::string& title, bool preview, int printerPrompt);
    ~XReportJob();
    XReportJob(const XReportJob&) = delete;
    XReportJob& operator=(const XReportJob&) = delete;

    bool IsValid() const { return m_report && m_report->IsValid(); }
    void SetCopies(int copies, bool manual);
    XDico& GetDico() { return m_report->GetDico(); }
    bool PrintSection(int code, const char* name = nullptr, const char* value = nullptr);
    bool PrintSection(int code, const XReport::Overrides& overrides);
    bool SetDefaultFormat(const std::string& text);
    XReport* GetReport() { return m_report.get(); }

private:
    bool m_bPreview;
    std::unique_ptr<XReport> m_report;
};

// The print queue: reports printed one by one in idle time.
void QueueReport(std::unique_ptr<XReport> report);
// Prints the oldest queued report; true while idle processing should come
// back.
bool PrintNextQueued();
bool IsQueueEmpty();
int QueuedCount();
// Drops the waiting reports and stops the one printing.
void DiscardQueued();

// The folder a bare model name is taken from, and the model path of a name.
std::string ReportModelPath(const std::string& modelName);
// A temporary file of the user's, readable by the user alone.
std::string MakeReportTempFile(const char* prefix, std::FILE** file);

// Failures that the engine would only sound: shown and logged.
void ReportFailure(const std::string& text);
