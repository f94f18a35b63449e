/*
 * Routes what a drawing audit finds to an audit window and installs the document's DXF recovery. A
 * finding is first stored in the collector, then goes through the host to the callback set on it,
 * which receives the collector and not the text line. The host is one object shared by the whole
 * program, so its callback is set for the length of one recovery and cleared when that ends.
 */
#include "cad/exchange/CAppAuditInfo.h"

#include "document/XDrawingRecovery.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfReader.h"

#include <filesystem>
#include <fstream>
#include <iterator>

void XAuditHost::auditPrintReport(const platform::drawing::AuditInfo& collector, const std::string&, int) {
    if (addReport) addReport(collector);
}

XAuditHost& AppAuditHost() {
    static XAuditHost host;
    return host;
}

// With the name "Cercle", the value "-1", no validation, the default "1" and fixing on, the line
// is "Cercle. Une valeur invalide -1 a été trouvée. Remplacé par 1.". Without a default it ends in
// a space.
std::string CAppAuditInfo::ErrorLine(const std::string& name, const std::string& value,
                                     const std::string& validation, const std::string& defaultValue,
                                     bool fixing) {
    std::string line;
    if (!name.empty()) line += name + ". ";
    if (!value.empty()) line += "Une valeur invalide " + value + " a été trouvée. ";
    if (!validation.empty()) line += "Validation: " + validation + ". ";
    if (!defaultValue.empty())
        line += (fixing ? "Remplacé par " : "La valeur par défaut est ") + defaultValue + ".";
    return line;
}

void CAppAuditInfo::printError(const std::string& name, const std::string& value,
                               const std::string& validation, const std::string& defaultValue) {
    // Stored before the host is called: the callback reads the finding from the collector and
    // would otherwise get the previous one.
    setLastInfo({name, value, validation, defaultValue, true});
    const std::string line = ErrorLine(name, value, validation, defaultValue, fixErrors());
    if (m_pHostAppServices) m_pHostAppServices->auditPrintReport(*this, line, getPrintDest());
}

void CAppAuditInfo::printInfo(const std::string& text) {
    setLastInfo({text, {}, {}, {}, false});
    if (m_pHostAppServices) m_pHostAppServices->auditPrintReport(*this, text, getPrintDest());
}

void InstallDrawingRecovery(std::function<XAuditWindow*()> makeWindow) {
    XDrawingRecovery::Installed() = [makeWindow](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw platform::drawing::DrawingError(platform::drawing::ErrorCode::FileError,
                                                  "impossible d'ouvrir " + path);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // Made only once the file has been read, so that a file that cannot be opened throws
        // without leaving a window.
        XAuditWindow* window = makeWindow ? makeWindow() : nullptr;
        XAuditHost& host = AppAuditHost();
        if (window)
            host.addReport = [window](const platform::drawing::AuditInfo& c) { window->AddReport(c); };
        // Clears the callback on every way out, also when the recovery throws: it holds a bare
        // window pointer, which the static host would otherwise keep after the user closes the
        // window.
        struct Unregister {
            XAuditHost& host;
            ~Unregister() { host.addReport = {}; }
        } unregister{host};
        CAppAuditInfo audit;
        audit.m_pHostAppServices = &host;
        audit.setFixErrors(true);
        std::unique_ptr<platform::drawing::Database> db = platform::drawing::DxfReader::Recover(text, audit);
        if (window) {
            window->SetTitle("Informations de récupération " +
                             std::filesystem::path(path).filename().string());
            window->Show();
        }
        return db;
    };
}
