/*
 * Turns the latest reply or position of a link into the one-line text in m_strStatus.
 * BuildInstrumentStatus is the entry point: format 3 goes to BuildTopcon, which reads characters
 * at fixed places in the reply, while a GNSS link has its height reduced, its fix change beeped
 * and, when enabled, its position passed to Average before the line is composed. That order
 * matters, because Average needs the reduced height and the line shows the sigmas Average has just
 * written. The last states behind the beeps and spoken words are process globals, so all
 * CInstrumentStatus objects share them.
 */
#include "fieldwork/CInstrumentStatus.h"

#include "document/XAppServices.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/GpsModeText.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"

#include <climits>
#include <cmath>

using platform::text::Format;

namespace {

constexpr unsigned int kSoundExclamation = 0x30;
constexpr unsigned int kSoundInformation = 0x40;

// The process-wide memories of the status: the last TOPCON state digit and
// the last fix kind (for the transition beep), the restart of a series.
int g_lastTopconState = -1;
int g_lastFixKind = 0;
bool g_restart = false;
int g_lastSpokenKind = 0;

// Null while there are no application services. Callers then use their own defaults, for example
// an HDOP limit of 50.0 and 4 satellites in AntennaMarker, and averaging stays off.
const XGeneralOptions* Options() {
    XAppServices* app = GetAppServices();
    return app ? &app->GetOptions() : nullptr;
}

// An integer shown from a value read off the line, kept within int's range.
int Whole(double value) {
    // The range test is negated so that NaN enters here as well; being neither above nor below 0,
    // it gives 0. Casting a double outside int's range would be undefined behaviour. 2.9 becomes 2
    // and 1e12 becomes INT_MAX.
    if (!(value > INT_MIN && value < INT_MAX)) return value > 0 ? INT_MAX : value < 0 ? INT_MIN : 0;
    return static_cast<int>(value);
}

} // namespace

const char* GetGnssFixName(int kind) {
    return GpsModeText(kind);
}

std::string ShowGnssQuality(const XDocLinks& doc) {
    std::string text = GetGnssFixName(doc.m_nGpsMode);
    if (doc.m_fHPos > 0)
        text += Format(" HPOS=%.3lf VPOS=%.3lf", static_cast<double>(doc.m_fHPos),
                       static_cast<double>(doc.m_fVPos));
    text += Format(" Nb sat=%d PDOP=%.3lf", doc.m_nNbSat, static_cast<double>(doc.m_fPDOP));
    return text;
}

std::string CInstrumentStatus::AntennaMarker() const {
    if (!m_bAntennaOpen) return {};
    const std::uint64_t now = platform::TickCount();
    // Zero ticks stand for no position yet. A tick later than now is caught before the
    // subtraction, which is unsigned and would wrap. An age of 1999 ms still counts as fresh, 2000
    // ms does not.
    if (m_nAntennaTicks == 0 || now < m_nAntennaTicks || now - m_nAntennaTicks >= 2000) return "-";
    const XGeneralOptions* options = Options();
    const double hdop = options ? options->m_dFiltreHDOP : 50.0;
    const int sats = options ? options->m_wFiltreSat : 4;
    // The HDOP limit is exclusive and the satellite limit inclusive: with the defaults, HDOP 1.2
    // and 4 satellites give "*", while 3 satellites give "X".
    return m_dAntennaHdop < hdop && m_nAntennaSat >= sats ? "*" : "X";
}

bool CInstrumentStatus::IsGnssLink(const CRecepThreadInfo& link) {
    return link.FormatFichier == 10 || (link.FormatFichier == 12 && link.FluxProtocol == 1) ||
           (link.FormatFichier == 13 && link.FluxProtocol == 12);
}

// Asking consumes the change, since the kind is remembered before the word is chosen. Kinds
// without a word are remembered too: after 4, 0, 4 the second 4 says "Fixe" again. Going from 1 to
// 2 repeats "Auto", as the kinds are compared and not the words.
std::string CInstrumentStatus::FixChangeWord(int kind) {
    if (kind == g_lastSpokenKind) return {};
    g_lastSpokenKind = kind;
    switch (kind) {
    case 1:
    case 2:
        return "Auto";
    case 3:
    case 5:
        return "Flotant";
    case 4:
        return "Fixe";
    case 9:
        return "X Fill";
    default:
        return {};
    }
}

// The origin and the first position are left alone, because the next Average call finds the count
// at 1 and rewrites them. The trigger is dropped as well, so a series that depends on it must be
// triggered again.
void CInstrumentStatus::ClearAveraging() {
    m_nMoyenne = 0;
    m_bMoyennageDeclenche = false;
    m_dSigmaX = m_dSigmaY = m_dSigmaZ = 0;
    m_dSumX = m_dSumY = m_dSumZ = m_dSum2X = m_dSum2Y = m_dSum2Z = 0;
}

bool CInstrumentStatus::GetMean(double& x, double& y, double& z) const {
    // The count returns to 0 when a position breaks the series, so this can fail in the middle of
    // averaging; x, y and z are then left as the caller had them.
    if (m_nMoyenne < 1) return false;
    x = m_dOriginX + m_dSumX / m_nMoyenne;
    y = m_dOriginY + m_dSumY / m_nMoyenne;
    z = m_dOriginZ + m_dSumZ / m_nMoyenne;
    return true;
}

void CInstrumentStatus::BuildTopcon(CRecepThreadInfo& link, const std::string& received, bool beepOn) {
    const std::size_t q = received.find('Q');
    // The fields sit at fixed offsets from the first 'Q', and at least 57 characters are needed
    // from there on. A shorter reply leaves the former status, flags and battery level in place.
    if (q == std::string::npos || received.size() - q <= 56) return;
    const char compensator = received[q + 40];
    const char battery = received[q + 52];
    const char mode = received[q + 53];
    const int state = received[q + 54] - '0';
    if (beepOn && state != g_lastTopconState) {
        // The flags are set before onPaneRefresh runs, so that a refresh made from the callback
        // already sees the new tracking state.
        link.ATRFlag = link.LOCKFlag = state == 1;
        LinkBeep(state == 1 ? kSoundExclamation : kSoundInformation);
        if (onPaneRefresh) onPaneRefresh();
    }
    // Remembered even when beeps are off, so that switching them on does not announce an old
    // transition.
    g_lastTopconState = state;
    m_strStatus = AntennaMarker();
    if (m_bAntennaOpen) m_strStatus += "@";
    if (compensator != 't') {
        if (m_strStatus == "*") {
            m_strStatus = "-";
        } else {
            m_strStatus = "o";
            SlatevMsg("Compensateur hors tolérances");
        }
    }
    int percent = 100;
    // The digit runs opposite to the label: '0' ends as BAT3 and 100 percent, '1' as BAT2 and 75,
    // '2' as BAT1 and 50, '3' or above as BAT0 and 20.
    if (battery >= '3') {
        m_strStatus += ".BAT0";
        percent = 20;
    } else if (battery == '2') {
        m_strStatus += ".BAT1";
        percent = 50;
    } else if (battery == '1') {
        m_strStatus += ".BAT2";
        percent = 75;
    } else {
        m_strStatus += ".BAT3";
    }
    // onBattery is told only when the level differs from the one kept in the link, not at each
    // reply.
    if (percent != link.BatteryPercent) {
        link.BatteryPercent = percent;
        if (onBattery) onBattery(percent);
    }
    switch (mode) {
    case '1':
        m_strStatus += ".R(1mm)";
        break;
    case '2':
        m_strStatus += ".T(10mm)";
        break;
    case '3':
        m_strStatus += ".F(0.2mm)";
        break;
    case '4':
        m_strStatus += ".F(1mm)";
        break;
    default:
        m_strStatus += ".-";
    }
    static const char* const kStates[] = {".standby", ".Suivi", ".Recherche", ".Attente"};
    // The range check protects the table, as state is just a character less '0' and can be
    // negative or large.
    m_strStatus += state >= 0 && state < 4 ? kStates[state] : ".Rotation";
    // Set again outside the beep branch, so the flags follow the reply when beeps are off or the
    // state has not changed.
    link.ATRFlag = link.LOCKFlag = state == 1;
}

void CInstrumentStatus::Average(XDocLinks& doc, CVisee& visee) {
    const XGeneralOptions* options = Options();
    const double ecartXY = options ? options->m_dMoyennageEcartXY : 1.0;
    const double ecartZ = options ? options->m_dMoyennageEcartZ : 3.0;
    ++m_nMoyenne;
    m_dSigmaX = m_dSigmaY = m_dSigmaZ = 0;
    visee.ApplyCanneCorrection();
    // The starting position counts as the first of the series and has offset 0 from itself, which
    // is why the sums begin at 0 while the count begins at 1.
    const auto start = [&] {
        m_nMoyenne = 1;
        m_dFirstLatitude = visee.m_dLatitude;
        m_dFirstLongitude = visee.m_dLongitude;
        m_dFirstHauteur = visee.m_dHauteur;
        m_dOriginX = visee.m_dXpt;
        m_dOriginY = visee.m_dYpt;
        m_dOriginZ = visee.m_dZpt;
        m_dSumX = m_dSumY = m_dSumZ = m_dSum2X = m_dSum2Y = m_dSum2Z = 0;
    };
    if (m_nMoyenne == 1) {
        start();
        g_restart = false;
    } else {
        const double x = visee.m_dXpt - m_dOriginX, y = visee.m_dYpt - m_dOriginY,
                     z = visee.m_dZpt - m_dOriginZ;
        const double previous = m_nMoyenne - 1;
        // The new position is compared with the mean of those before it, hence the count less one.
        // With a limit of 1.0 in plan and a mean offset of 0.2, an X offset of 1.1 passes and 1.3
        // does not.
        const bool passes = std::fabs(x - m_dSumX / previous) < ecartXY &&
                            std::fabs(y - m_dSumY / previous) < ecartXY &&
                            std::fabs(z - m_dSumZ / previous) < ecartZ;
        if (!passes) {
            // The position that breaks the series is not kept as a new start; the next one becomes
            // the first.
            m_nMoyenne = 0;
            g_restart = false;
        } else if (!g_restart && !m_bMoyennageDeclenche) {
            g_restart = true;
            start();
        } else {
            m_dSumX += x;
            m_dSumY += y;
            m_dSumZ += z;
            m_dSum2X += x * x;
            m_dSum2Y += y * y;
            m_dSum2Z += z * z;
            const double n = m_nMoyenne;
            // Root of the mean square less the squared mean. Offsets 0 and 0.010 give 0.00005 -
            // 0.000025, so a sigma of 0.005. The fabs keeps a tiny negative rounding result from
            // turning into NaN.
            m_dSigmaX = std::sqrt(std::fabs(m_dSum2X / n - m_dSumX * m_dSumX / (n * n)));
            m_dSigmaY = std::sqrt(std::fabs(m_dSum2Y / n - m_dSumY * m_dSumY / (n * n)));
            m_dSigmaZ = std::sqrt(std::fabs(m_dSum2Z / n - m_dSumZ * m_dSumZ / (n * n)));
        }
    }
    const std::string text = Format("moyennage de %d mesures: écarts types X %.3lf: Y %.3lf: Z %.3lf",
                                    m_nMoyenne, m_dSigmaX, m_dSigmaY, m_dSigmaZ);
    if (m_nMoyenne > 1) visee.m_strAttrib[4] = text;
    SlatevMsg("%s", text.c_str());
    (void)doc;
}

void CInstrumentStatus::BuildInstrumentStatus(XDocLinks& doc, CRecepThreadInfo& link, CVisee& visee,
                                              const std::string& received, double prismHeight) {
    const XGeneralOptions* options = Options();
    const bool beepOn = options ? options->m_bBeepOnTransition != 0 : true;
    if (link.FormatFichier == 12 && link.ContinuActive && !link.ATRFlag && !link.LOCKFlag &&
        (visee.m_nFlags & CVisee::kDecoderState)) {
        link.ATRFlag = link.LOCKFlag = 1;
        if (beepOn) LinkBeep(kSoundExclamation);
    }
    if (link.FormatFichier == 3) BuildTopcon(link, received, beepOn);
    if (!IsGnssLink(link)) return;

    // An observation with its own height keeps it; the view's height only fills in a zero.
    if (visee.m_dHp == 0.0) visee.m_dHp = prismHeight;
    visee.m_dCsteAntenne = doc.m_dCsteAntenne;
    // The height is changed in place, so a second pass over the same observation would subtract
    // again. With 102.500 measured, a constant of 0.100 and a height of 2.000, Z becomes 100.400.
    visee.m_dZpt -= visee.m_dCsteAntenne + visee.m_dHp;

    const int kind = doc.m_nGpsMode;
    if (beepOn) {
        if (kind > g_lastFixKind)
            LinkBeep(kSoundExclamation);
        else if (kind < g_lastFixKind)
            LinkBeep(kSoundInformation);
        g_lastFixKind = kind;
    }
    // Averaging needs the general option, and then either automatic mode or the trigger set by the
    // measure command.
    if (options && options->m_bMoyennage && (options->m_bMoyennageAuto || m_bMoyennageDeclenche))
        Average(doc, visee);

    std::string& text = m_strStatus;
    text.clear();
    const int age = Whole(visee.m_dAge);
    if (age != 0) text += Format("%d ", age);
    text += AntennaMarker();
    text += Format("NSat%d %s ", doc.m_nNbSat, GetGnssFixName(kind));
    // The plan sigma joins X and Y: 0.003 and 0.004 are shown as 0.005. A series of one position
    // has no spread to show.
    if (m_nMoyenne > 1)
        text += Format("%d:XY%.3lf-Z%.3lf ", m_nMoyenne, std::hypot(m_dSigmaX, m_dSigmaY), m_dSigmaZ);
    if (doc.m_fHPos > 0)
        text +=
            Format("HPos%.3f VPos%.3f ", static_cast<double>(doc.m_fHPos), static_cast<double>(doc.m_fVPos));
    else if (doc.m_fHDOP < 50)
        text +=
            Format("HDop%.3f VDop%.3f ", static_cast<double>(doc.m_fHDOP), static_cast<double>(doc.m_fVDOP));
    else
        text += Format("PDOP%.3lf ", static_cast<double>(doc.m_fPDOP));
    text += Format("%d", doc.m_nRadio);
}
