/*
 * Creates stations by hand and passes the data collector's menu to the document's main instrument
 * link. OnViewCommand claims the command and hands it to CreateStation or RunCollectorCommand.
 * CreateStation fills in a name and default coordinates, lets the dialog hook edit the station,
 * files it in the field book, and only then makes it current and adjusts the view or its
 * coordinates. It calls neither CheckNewStation nor LookUpStationName itself, so their rules apply
 * only where the dialog hook uses them.
 */
#include "view/CStationCommandsPart.h"

#include "compute/CStationVavo.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/CTsmLink.h"
#include "instruments/LinkKinds.h"
#include "settings/XCommandRegistry.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// Apart from kCmdCreateStation, a number claimed here goes to RunCollectorCommand, so a new one
// needs a case there or it is taken without effect.
const XCommandTable kStationCommands(CStationCommandsPart::kCommandScope, XCommandTable::kView,
                                     {CStationCommandsPart::kCmdCreateStation,
                                      CStationCommandsPart::kCmdSensors, CStationCommandsPart::kCmdTacStatus,
                                      CStationCommandsPart::kCmdGpsStatus, CStationCommandsPart::kCmdNtrip,
                                      CStationCommandsPart::kCmdPhone, CStationCommandsPart::kCmdSurveyStyle,
                                      CStationCommandsPart::kCmdProject});

constexpr double kDefaultX = 1000.0, kDefaultY = 5000.0, kDefaultZ = 100.0;

// A data-collector command with its time-out ("#tps#<ms>"), which is ours
// and not part of the sentence.
void SendCollectorSentence(CRecepThreadInfo& link, const std::string& templ) {
    std::string command = templ;
    std::int32_t waitMs = 0;
    // "ABC#tps#3000" sends "ABC" with a wait of 3000 ms: the 5 skips the marker, and the erase
    // cuts from the marker to the end, after the number has been read. Without a marker the text
    // goes out whole with a wait of 0.
    if (const auto tps = command.find("#tps#"); tps != std::string::npos) {
        waitMs = static_cast<std::int32_t>(std::strtol(command.c_str() + tps + 5, nullptr, 10));
        command.erase(tps);
    }
    std::string reply;
    link.SendCommandStr(command, nullptr, waitMs, nullptr, &reply);
}

} // namespace

// Counts up from the last station in the book, not from the highest number: after ST9 and then ST3
// it offers ST4, which may already exist. CheckNewStation is what detects that.
std::string ProposeStationName(const CKestDoc& doc) {
    const std::size_t count = FieldBookOf(&doc)->GetStationCount();
    if (count == 0) return "ST1";
    return NextPointName(FieldBookOf(&doc)->GetStationAt(count - 1)->m_strNumSt);
}

void LookUpStationName(const CKestDoc& doc, CStationVavo& station) {
    std::string base;
    station.GetBaseName(base);
    double x = kDefaultX, y = kDefaultY, z = kDefaultZ;
    if (const CStationVavo* known = FieldBookOf(&doc)->FindStationByName(base)) {
        x = known->m_dXst;
        y = known->m_dYst;
        z = known->m_dZst;
    } else if (const CVisee* visee = FieldBookOf(&doc)->FindVisees({}, station.m_strNumSt, false)) {
        x = visee->m_dXpt;
        y = visee->m_dYpt;
        z = visee->m_dZpt;
    }
    // One flag covers X and Y together. With kKnownXY set and kKnownZ clear, the typed X and Y
    // stay and only Z is replaced, by the default of 100 if neither search found anything.
    if (!(station.m_nFlags & CStationVavo::kKnownXY)) {
        station.m_dXst = x;
        station.m_dYst = y;
    }
    if (!(station.m_nFlags & CStationVavo::kKnownZ)) station.m_dZst = z;
}

bool ParseInstrumentHeight(const std::string& text, double& height) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    char* end = nullptr;
    // strtod sets errno on a range error but does not reset it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const double value = std::strtod(begin, &end);
    // The finite test is needed because strtod also reads "inf" and "nan" as numbers.
    if (end == begin || errno == ERANGE || !std::isfinite(value)) return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    // Anything but blanks after the number refuses the text, so "1.5 m" fails although 1.5 was
    // read.
    if (*end != '\0') return false;
    height = value;
    return true;
}

std::uint32_t CheckNewStation(const CKestDoc& doc, const CStationVavo& station) {
    if (station.m_strNumSt.empty()) return 53129;
    if (FieldBookOf(&doc)->FindStationByName(station.m_strNumSt)) return 54233;
    return 0;
}

bool RunCollectorCommand(CRecepThreadInfo& link, int command) {
    using Part = CStationCommandsPart;
    // Used by the five toggles; the two sentence commands go by IsOpen alone.
    const bool collector = link.FormatFichier == links::kFamilyTsm;
    switch (command) {
    case Part::kCmdSensors:
        if (collector) link.Tsm.ToggleToolboxDevices(link);
        return true;
    case Part::kCmdTacStatus:
        if (collector) link.Tsm.ToggleTacStatus(link);
        return true;
    case Part::kCmdGpsStatus:
        if (collector) link.Tsm.ToggleGpsStatus(link);
        return true;
    case Part::kCmdNtrip:
        if (collector) link.Tsm.ToggleNtrip(link);
        return true;
    case Part::kCmdPhone:
        if (collector) link.Tsm.TogglePhone(link);
        return true;
    case Part::kCmdSurveyStyle:
        if (link.Tsm.IsOpen())
            SendCollectorSentence(link, "$PKVX,CMD,APP,Morrune,SETSS,1,,#BCCGPS#0xDH0xAH#tps#3000");
        return true;
    case Part::kCmdProject:
        if (link.Tsm.IsOpen())
            SendCollectorSentence(link, "$PKVX,CMD,PRJ,Morrune,0,1#BCCGPS#0xDH0xAH#tps#3000");
        return true;
    default:
        return false;
    }
}

CStationCommandsPart::CStationCommandsPart(CKestDoc& doc, CCadView& view) : m_doc(doc), m_view(view) {}

bool CStationCommandsPart::OnViewCommand(int command) {
    switch (kStationCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    if (command == kCmdCreateStation)
        CreateStation();
    else
        RunCollectorCommand(LinksOf(&m_doc)->m_linkInstrument, command);
    return true;
}

bool CStationCommandsPart::IsCommandEnabled(int command) const {
    // Relies on the numbers from kCmdSensors to kCmdPhone being consecutive toggles. Station
    // creation and the two sentence commands fall outside the range and stay enabled.
    if (command < kCmdSensors || command > kCmdPhone) return true;
    return LinksOf(&m_doc)->m_linkInstrument.FormatFichier == links::kFamilyTsm;
}

CStationVavo* CStationCommandsPart::CreateStation() {
    auto station = std::make_unique<CStationVavo>(FieldBookOf(&m_doc));
    station->m_dXst = kDefaultX;
    station->m_dYst = kDefaultY;
    station->m_dZst = kDefaultZ;
    station->m_dV0 = 0.0;
    station->m_strNumSt = ProposeStationName(m_doc);
    // Without a hook, or on Cancel, the station is destroyed here and the field book is untouched.
    if (!m_runStationDialog || !m_runStationDialog(*station)) return nullptr;
    // Kept before the call because AddStation empties the unique_ptr when it takes the station.
    CStationVavo* filed = station.get();
    FieldBookOf(&m_doc)->AddStation(station, -1, false);
    // AddStation keeps a station of an existing name it did not take: the
    // view must not be left holding one the document does not own.
    if (station) return nullptr;
    // Called before the coordinates below may still change; the hook receives the filed station
    // itself, not a copy.
    if (m_makeCurrentStation) m_makeCurrentStation(filed);
    // The count includes the station just filed, so 1 means it is the first. It keeps the dialog's
    // coordinates and the view is zoomed at them.
    if (FieldBookOf(&m_doc)->GetStationCount() == 1) {
        const double world[3] = {filed->m_dXst, filed->m_dYst, filed->m_dZst};
        XDevicePoint p{};
        m_view.Transform().WorldToScreen(world, p);
        m_view.ZoomAtDevicePoint(p, 1.0);
    } else {
        // A later station takes its place from the first observation bearing its name, except for
        // coordinates the user gave. With an observation at (1010, 5020, 101) and only kKnownZ
        // set, X and Y become 1010 and 5020 while Z stays.
        for (std::size_t i = 0; i < FieldBookOf(&m_doc)->GetViseeCount(); ++i) {
            const CVisee* visee = FieldBookOf(&m_doc)->GetViseeAt(i);
            if (visee->m_strPoint != filed->m_strNumSt) continue;
            if (!(filed->m_nFlags & CStationVavo::kKnownXY)) {
                filed->m_dXst = visee->m_dXpt;
                filed->m_dYst = visee->m_dYpt;
            }
            if (!(filed->m_nFlags & CStationVavo::kKnownZ)) filed->m_dZst = visee->m_dZpt;
            break;
        }
    }
    return filed;
}
