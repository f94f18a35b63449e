// The program's collector of a drawing audit: each finding becomes a report
// line handed to the application's audit host, which passes the collector
// to the audit window while the application holds one (during a recovery);
// the window shows the collector's latest finding.
#pragma once

#include "platform/drawing/AuditInfo.h"

#include <functional>
#include <string>

// What the application does with an audit report: while an audit window is
// registered (addReport set), the collector goes to it; the line is not shown.
struct XAuditHost {
    std::function<void(const platform::drawing::AuditInfo& collector)> addReport;
    void auditPrintReport(const platform::drawing::AuditInfo& collector, const std::string& line,
                          int destination);
};
// The application's host (one for the program).
XAuditHost& AppAuditHost();

class CAppAuditInfo : public platform::drawing::AuditInfo {
public:
    void printError(const std::string& name, const std::string& value, const std::string& validation,
                    const std::string& defaultValue) override;
    void printInfo(const std::string& text) override;
    int getPrintDest() const { return 0; }
    // The report line of an error: each piece only when its text is there.
    static std::string ErrorLine(const std::string& name, const std::string& value,
                                 const std::string& validation, const std::string& defaultValue, bool fixing);

    // Not owned; none until the caller aims the collector.
    XAuditHost* m_pHostAppServices = nullptr;
};

// The audit window ("Audit info"): the summary list and the errors list.
class XAuditWindow {
public:
    virtual ~XAuditWindow() = default;
    virtual void AddReport(const platform::drawing::AuditInfo& collector) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void Show() = 0;
};

// The recovery of a damaged DXF with its audit window: the window made (by
// makeWindow, which the application sets; it lives on until the user
// closes it) and registered with the host, the file recovered with a
// collector that fixes what it finds, the window titled "Recover info " and
// the file name and shown, then unregistered. Installed as the document's
// recovery.
void InstallDrawingRecovery(std::function<XAuditWindow*()> makeWindow);
