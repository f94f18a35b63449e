// The document's report output: formatted lines appended to the text pad
// view or to the report file, echoed as status text or in a message box, the
// hexadecimal dump of link bytes and the stake-out log.
#include "document/CKestDoc.h"

#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "document/XReportFile.h"
#include "platform/system/PlainFile.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {

constexpr std::size_t kReportBuffer = 4097;

// Whether path is refused for the first time in this program (any thread
// may write a report line).
bool FirstRefusalOf(const std::string& path) {
    static std::mutex lock;
    static std::set<std::string> refused;
    const std::lock_guard<std::mutex> guard(lock);
    return refused.insert(path).second;
}
constexpr std::size_t kReport2Bound = 3900;

// The format as the report writes it: its own line feeds become CR LF and
// a text argument gives at most 1,024 characters.
std::string PrepareFormat(const char* format) {
    std::string out;
    for (const char* p = format; *p; ++p) {
        if (*p == '%' && p[1] == '%') {
            out += "%%";
            ++p;
        } else if (*p == '%' && p[1] == 's') {
            out += "%.1024s";
            ++p;
        } else {
            if (*p == '\n') out += '\r';
            out += *p;
        }
    }
    return out;
}

// A computation's table writes the same format for each of its rows: the
// last format prepared on this thread serves again while it is the same.
const std::string& PreparedFormat(const char* format) {
    thread_local std::string given, prepared;
    if (given != format) {
        prepared = PrepareFormat(format);
        given = format;
    }
    return prepared;
}

std::string FormatBounded(const std::string& format, std::size_t bound, va_list args) {
    // Formatted on the stack: a line is a few dozen bytes of the bound.
    char buffer[std::max(kReportBuffer, kReport2Bound + 1)];
    bound = std::min(bound, sizeof buffer);
    const int n = std::vsnprintf(buffer, bound, format.c_str(), args);
    if (n < 0) return {};
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), bound - 1));
}

} // namespace

int CKestDoc::VPrintReport(int destination, const char* format, va_list args) {
    const std::string& prepared = PreparedFormat(format);
    std::string text;
    if (prepared.size() > kReportBuffer)
        text = prepared.substr(0, kReportBuffer); // too long to be a format: taken as it is
    else
        text = FormatBounded(prepared, kReportBuffer, args);

    return WriteReport(destination, text);
}

int CKestDoc::WriteReport(int destination, const std::string& text) {
    int result = 1;
    if (!(m_appendToPad && m_appendToPad(text))) {
        // Appended in place: the report file is a log that grows across runs.
        // A box waits for the user, who may read the log meanwhile.
        int error = 0;
        const long written = kst::document::AppendReport(*this, m_szReportFile, text,
                                                         destination == 1 || destination == 2, &error);
        if (written < 0) {
            if (error == ELOOP || error == EINVAL) {
                // Something planted under the report's name: it is left as it
                // is, and the user told once, not at every line.
                if (FirstRefusalOf(m_szReportFile))
                    kst::document::TellUser(
                        FillText(GetString(59737), {m_szReportFile, platform::PlainFileRefusal(error)}),
                        kst::document::kIconError);
                std::fprintf(stderr, "kestrane: %s: %s\n", m_szReportFile.c_str(), std::strerror(error));
                return 0;
            }
            kst::document::TellUser(
                platform::text::Format("Impossible d'ouvrir le fichier %s", m_szReportFile.c_str()),
                kst::document::kIconError);
            return 0;
        }
        result = static_cast<int>(written);
    }

    XAppServices* app = GetAppServices();
    switch (destination) {
    case -2:
    case -3:
        // The status line is the frame's; it beeps for -3 when it has a sound.
        if (app && m_linkInstrument.m_bRunning) app->SetStatusText(text);
        break;
    case 1:
        return kst::document::TellUser(text, kst::document::kIconInformation | 1); // OK and Cancel
    case 2:
        return kst::document::TellUser(text, kst::document::kIconInformation);
    default:
        break;
    }
    return result;
}

int CKestDoc::PrintReportText(int destination, const std::string& text) {
    std::string lines;
    for (char c : text) {
        if (c == '\n') lines += '\r';
        lines += c;
    }
    return WriteReport(destination, lines);
}

int CKestDoc::PrintReport2(int destination, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatBounded(PrepareFormat(format), kReport2Bound + 1, args);
    va_end(args);
    return WriteReport(destination, text);
}

int CKestDoc::PrintHexDump(const std::uint8_t* bytes, std::size_t count) {
    std::string line;
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] == 13)
            line += "CR ";
        else if (bytes[i] == 10)
            line += "LF ";
        else
            line += platform::text::Format("%02X ", bytes[i]);
    }
    return PrintReport2(-1, "%s\n", line.c_str());
}

void CKestDoc::ReportStakeOutLog() {
    const std::string rule = "+--------+------------+------------+---------+---------+---------+---------+\n";
    bool any = false;
    const auto& visees = m_arrVisees.Items();
    for (std::size_t a = 0; a < visees.size(); ++a) {
        const CVisee& design = *visees[a];
        const std::string staked = design.m_strPoint + "I";
        for (std::size_t b = a + 1; b < visees.size(); ++b) {
            const CVisee& point = *visees[b];
            if (point.m_strPoint != staked) continue;
            if (!any) {
                PrintReport(-1, "\nJournal d'implantation\n");
                PrintReport(-1,
                            "+--------+-----------------------------------+---------+---------+---------+\n");
                PrintReport(-1,
                            "|        |     Coordonnées                   |         |         |         |\n");
                PrintReport(-1,
                            "| Points +------------+------------+---------+ Écart X | Écart Y | Écart Z |\n");
                PrintReport(-1,
                            "|        |     X      |      Y     |   Z     |         |         |         |\n");
                PrintReportText(-1, rule);
                any = true;
            }
            PrintReport(-1, "|%8s|%12.3lf|%12.3lf|%9.3lf|         |         |         |\n",
                        design.m_strPoint.c_str(), design.m_dXpt, design.m_dYpt, design.m_dZpt);
            PrintReport(-1, "|%8s|%12.3lf|%12.3lf|%9.3lf|%9.3lf|%9.3lf|%9.3lf|\n", point.m_strPoint.c_str(),
                        point.m_dXpt, point.m_dYpt, point.m_dZpt, point.m_dXpt - design.m_dXpt,
                        point.m_dYpt - design.m_dYpt, point.m_dZpt - design.m_dZpt);
        }
    }
    if (any) PrintReportText(-1, rule);
}
