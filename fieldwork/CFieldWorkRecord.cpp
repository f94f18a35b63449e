// Filing what continuous measuring or stake-out only showed: the checks of a
// GNSS position (filters, fix, bubble, precision, averaging), the stake-out
// pairing with its result and report, and the sighting checks.
#include "fieldwork/CFieldWork.h"
#include "fieldwork/Implantation.h"

#include "compute/CStationVavo.h"
#include "document/CBubble.h"
#include "document/ToleranceChecks.h"
#include "document/XAppServices.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

using platform::text::Format;

namespace {

constexpr unsigned int kSoundExclamation = 0x30;
constexpr unsigned int kUpdateHintVisees = 13;
constexpr int kFilterHpos = 1, kFilterVpos = 2, kFilterAge = 4, kFilterHdop = 8, kFilterVdop = 16;
constexpr int kFilterRejectWithoutAsking = 2;
constexpr unsigned int kMbYesNoCancel = 0x03;

// Process-wide: a second record while the first one's dialog is open is refused.
bool g_recording = false;

const XGeneralOptions& Options() {
    static const XGeneralOptions defaults{};
    XAppServices* app = GetAppServices();
    return app ? app->GetOptions() : defaults;
}

struct DateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// The calendar parts of an archive date (days since 30 December 1899).
DateParts Parts(const platform::DateTime& date) {
    DateParts out;
    if (!(std::fabs(date.m_dt) < 3.0e6)) return out;
    const double days = std::floor(date.m_dt);
    const std::chrono::sys_days day{std::chrono::days{static_cast<long>(days) - 25569}};
    const std::chrono::year_month_day ymd{day};
    out.year = static_cast<int>(ymd.year());
    out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    const long minutes = std::lround((date.m_dt - days) * 24.0 * 60.0 * 60.0) / 60;
    out.hour = static_cast<int>(minutes / 60 % 24);
    out.minute = static_cast<int>(minutes % 60);
    return out;
}

// How old a receiver's position may be to be filed as where it stands: the
// validity of a measurement, its default when the setting is none (a limit
// of 0 would refuse every position).
std::uint64_t GnssValidityMs(const XGeneralOptions& options) {
    const std::int32_t ms = options.m_nSlatevTempsValidite;
    return static_cast<std::uint64_t>(ms > 0 ? ms : XGeneralOptions{}.m_nSlatevTempsValidite);
}

bool Ask(const std::string& question) {
    return LinkMessage(kMbYesNo | kMbIconQuestion, question) == kIdYes;
}

} // namespace

bool CFieldWork::IsGnss() const {
    return CInstrumentStatus::IsGnssLink(m_links.m_linkInstrument);
}

bool CFieldWork::PassesGnssFilter(const CVisee& o, std::string* doubt) {
    const XGeneralOptions& options = Options();
    if (options.m_wFiltreGPSActif) {
        const int filters = options.m_wFiltreGPSFiltres;
        std::string reason = "Motif: ";
        bool failed = false;
        auto check = [&](int bit, double value, double threshold, const char* format) {
            if (!(filters & bit) || value <= threshold) return;
            reason = Format(format, reason.c_str(), value);
            failed = true;
        };
        check(kFilterHpos, o.m_dGpsHPos, options.m_dFiltreGPSHpos, "%s HPOS=%.3lf");
        check(kFilterVpos, o.m_dGpsVPos, options.m_dFiltreGPSVpos, "%s VPOS=%.3lf");
        check(kFilterHdop, o.m_dHdop, options.m_dFiltreGPSHdop, "%s HDOP=%.3lf");
        check(kFilterVdop, o.m_dVdop, options.m_dFiltreGPSVdop, "%s VDOP=%.3lf");
        check(kFilterAge, o.m_dAge, options.m_dFiltreGPSAge, "%s age=%.2lf");
        if (failed) {
            if (options.m_wFiltreGPSType & kFilterRejectWithoutAsking) {
                LinkBeep(0);
                SlatevMsg("Mesure rejetée: %s", reason.c_str());
                return false;
            }
            if (doubt) {
                *doubt = reason;
                return true;
            }
            if (Ask("Mesure hors tolérances: , voulez-vous ignorer la mesure?\n" + reason)) return false;
        }
    }
    return true;
}

namespace {

// The doubts of one position, asked together: each would drop the position
// on its own Yes, so one Yes drops it and one No keeps it.
class GnssDoubts {
public:
    void Add(std::string question, std::string line) {
        m_questions.push_back(std::move(question));
        m_lines.push_back(std::move(line));
    }
    // True when the user chose to drop the position.
    bool AskDrop() {
        if (m_questions.empty()) return false;
        std::string question = m_questions.front();
        if (m_questions.size() > 1) {
            std::string lines;
            for (const std::string& line : m_lines)
                lines += (lines.empty() ? "" : "\n") + line;
            question = Format(GetString(60220).c_str(), lines.c_str());
        }
        m_questions.clear();
        m_lines.clear();
        return Ask(question);
    }

private:
    std::vector<std::string> m_questions, m_lines;
};

const char* FixModeName(int fix) {
    return fix == 1 ? "AUTO" : fix == 2 ? "DGPS" : "FLOAT";
}

} // namespace

bool CFieldWork::CheckGnssRecord(CVisee& o) {
    const XGeneralOptions& options = Options();
    const int fix = m_links.m_nGpsMode;
    if (fix < 1) {
        LinkMessage(kMbIconInformation, "GPS en mode local");
        return false;
    }
    const bool filtered = !options.m_bGpsDecimetrique && options.m_wFiltreGPSActif;
    GnssDoubts doubts;
    if (!options.m_bGpsDecimetrique) {
        std::string reason;
        if (!PassesGnssFilter(o, &reason)) return false;
        if (!reason.empty())
            doubts.Add("Mesure hors tolérances: , voulez-vous ignorer la mesure?\n" + reason,
                       Format(GetString(60221).c_str(), reason.c_str()));
    }
    if (fix != 4 && fix != 9)
        doubts.Add(Format("Mode de mesures %s, voulez-vous rejeter la mesure?", FixModeName(fix)),
                   Format(GetString(60222).c_str(), FixModeName(fix)));
    if (options.m_bValidationBulle) {
        const int state = m_links.m_Bubble.GetState();
        if ((state == 1 || (!options.m_bCorrectionBulle && state != 0)) &&
            !CheckCoord(m_fieldBook.m_tolerance, o.m_dHPos, false))
            doubts.Add(Format("Erreur de bullage de %.3lf, voulez-vous ignorer la mesure?", o.m_dHPos),
                       Format(GetString(60223).c_str(), o.m_dHPos));
    }
    if (options.m_bMoyennage) {
        if (!options.m_bMoyennageAuto && !m_status.m_bMoyennageDeclenche) {
            // The first record starts the series; the next one files its mean.
            if (doubts.AskDrop()) return false;
            m_status.ClearAveraging();
            m_status.m_bMoyennageDeclenche = true;
            return false;
        }
        double x = 0, y = 0, z = 0;
        if (m_status.m_nMoyenne > 0 && m_status.GetMean(x, y, z)) {
            // The series is kept relative to its first position, so the
            // mean of positions either side of a round coordinate stands.
            const double antenna = o.m_dCsteAntenne + o.m_dHp;
            o.m_dXpt = x;
            o.m_dYpt = y;
            o.m_dZpt = z + antenna;
            if (CAssociationEllipseProjection* system = m_fieldBook.m_pCoordinateSystem.get()) {
                double lambda = 0, phi = 0, h = 0;
                if (system->PlanaireToGeographiqueWGS84(o.m_dXpt, o.m_dYpt, o.m_dZpt, lambda, phi, h)) {
                    o.m_dLongitude = lambda;
                    o.m_dLatitude = phi;
                    o.m_dHauteur = h;
                }
            }
            o.m_dZpt -= antenna;
            o.m_dTangage = o.m_dRoulis = 0.0;
            o.m_strAttrib[4] =
                Format("moyennage de %d mesures: écarts types X %.3lf: Y %.3lf: Z %.3lf", m_status.m_nMoyenne,
                       m_status.m_dSigmaX, m_status.m_dSigmaY, m_status.m_dSigmaZ);
            ApplyLocalisation(o);
        }
        m_status.ClearAveraging();
    }
    const float hpos = m_links.m_fHPos, vpos = m_links.m_fVPos;
    if (!filtered && !CheckCoord(m_fieldBook.m_tolerance, hpos, false))
        doubts.Add(Format("Précision de la mesure hors tolérances %.3f m, voulez-vous ignorer la mesure?",
                          static_cast<double>(hpos)),
                   Format(GetString(60224).c_str(), static_cast<double>(hpos)));
    if (doubts.AskDrop()) return false;
    if (hpos > 0 && vpos > 0)
        o.m_strAttrib[2] =
            Format("HPOS %.3lf VPOS %.3lf", static_cast<double>(hpos), static_cast<double>(vpos));
    return true;
}

void CFieldWork::OnEnregistrer() {
    if (g_recording) {
        SlatevMsgText("%s", "In progress");
        LinkBeep(kSoundExclamation);
        return;
    }
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    const XGeneralOptions& options = Options();
    const bool gnss = IsGnss();
    if (gnss) {
        CheckGnssStream();
        m_bPivotAsked = false;
    }
    if (gnss && options.m_bDeclenchementBulle &&
        !(options.m_bCorrectionBulle && m_links.m_Bubble.GetState() == 3) &&
        !CheckCoord(m_fieldBook.m_tolerance, m_lastMesure.m_dHPos, false)) {
        // Recorded by the next position within the tolerance.
        m_bBubbleRecord = true;
        return;
    }
    m_bBubbleRecord = false;
    struct Busy {
        std::uint16_t& counter;
        bool& recording;
        ~Busy() {
            counter = 0;
            recording = false;
            g_recording = false;
        }
    } busy{m_nProcessMesure, m_bRecording};
    m_nProcessMesure = 1;
    m_bRecording = true;
    g_recording = true;
    auto o = m_lastMesure.Duplicate();
    o->m_strStation = m_lastMesure.m_strStation;
    // Positions keep coming while the boxes below are open: the one taken
    // is this one.
    const std::uint64_t taken = m_nLastMesureTicks;

    const std::uint64_t now = ticks();
    const auto validity = static_cast<std::uint64_t>(std::max(0, options.m_nSlatevTempsValidite));
    const std::uint64_t age = now > m_nLastMesureTicks ? now - m_nLastMesureTicks : 0;
    if (gnss) {
        // A position tells where the antenna was: one older than the
        // validity of a measurement, from before a silence of the stream,
        // or already filed, is never filed as where it stands now.
        if (m_nLastMesureTicks == 0) {
            LinkMessage(kMbIconInformation, "Pas de mesures disponibles");
            return;
        }
        if (age > GnssValidityMs(options)) {
            LinkMessage(kMbIconInformation,
                        Format("Le flux de mesures a été interrompu, veuillez vérifier que la connexion avec "
                               "l'appareil est bien établie. La dernière mesure date de %.1lf secondes: elle "
                               "n'est pas enregistrée.",
                               static_cast<double>(age) / 1000.0));
            return;
        }
        if (m_nLastMesureTicks == m_nRecordedTicks) {
            SlatevMsg("%s", "Cette position est déjà enregistrée: attendez la suivante");
            return;
        }
    } else if (link.ContinuActive && age > validity &&
               Ask(Format("Le flux de mesures a été interrompu, veuillez vérifier que la connexion avec "
                          "l'appareil est "
                          "bien établie. La dernière mesure date de %.1lf secondes, voulez-vous l'ignorer?",
                          static_cast<double>(age) / 1000.0)))
        return;
    if (link.DistanceMode && !(o->m_nFlags & CVisee::kWithDistance) && !gnss) {
        SlatevMsgText("%s", "Dist needed");
        LinkBeep(kSoundExclamation);
        return;
    }
    if (gnss) {
        if (!CheckGnssRecord(*o)) return;
        m_nRecordedTicks = taken;
    }
    if (m_pCurStation) o->m_strStation = m_pCurStation->m_strNumSt;

    if (m_nMode == kModeResection) {
        CVisee* filed = o.get();
        if (m_fieldBook.AddVisee(o, -1) == 1 && onResectionSight) onResectionSight(*filed);
    } else if (m_nMode == kModeStakeOut) {
        RecordStakeOut(std::move(o));
    } else {
        m_bAutoMeasureArmed = false;
        if (o->m_strPoint.empty()) GetNextPointName(o->m_strPoint);
        TextToSpeech("mesure enregistrée");
        CVisee* filed = o.get();
        // A position that came while the record's boxes were open carries
        // the name just filed: the next record takes the next name.
        const bool renamed = gnss && m_lastMesure.m_strPoint == o->m_strPoint;
        if (m_fieldBook.AddVisee(o, -1) == 1 && CheckNewVisee(*filed) && onNewObservation)
            onNewObservation(*filed);
        if (renamed) GetNextPointName(m_lastMesure.m_strPoint);
    }
    m_links.CountModification();
    m_fieldBook.UpdateAllViews(m_pViewSender, kUpdateHintVisees);
}

void CFieldWork::CheckGnssStream() {
    const CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (m_bStreamSilent || m_nLastMesureTicks == 0 || !link.m_bRunning || !IsGnss()) return;
    const std::uint64_t now = ticks();
    if (now <= m_nLastMesureTicks || now - m_nLastMesureTicks <= GnssValidityMs(Options())) return;
    // Bytes that keep coming are a flow that floods, not one that stopped:
    // the loss is said by the link once it has caught up.
    const std::uint64_t bytes = link.LastBytesTicks();
    if (bytes != 0 && now >= bytes && now - bytes <= GnssValidityMs(Options())) return;
    // The receiver's last fix is not its fix now: shown as none until the
    // stream brings a position again.
    m_bStreamSilent = true;
    m_links.m_nGpsMode = 0;
    SlatevMsg("%s", "Le flux de mesures a été interrompu, veuillez vérifier que la connexion avec l'appareil "
                    "est bien établie.");
    UpdateMesureStatus();
}

void CFieldWork::TakeStakeOutTarget() {
    if (!m_pImplantation) return;
    m_dImplantX = m_pImplantation->m_cible[0];
    m_dImplantY = m_pImplantation->m_cible[1];
    m_dImplantZ = m_pImplantation->m_cible[2];
    m_dImplantHeightOffset = m_pImplantation->m_dOffsetZ;
}

void CFieldWork::RecordStakeOut(std::unique_ptr<CVisee> o) {
    const XGeneralOptions& options = Options();
    TakeStakeOutTarget();
    if (o->m_strPoint.empty() || options.m_bNumptLocal) GetNextPointName(o->m_strPoint);

    CVisee* target = nullptr;
    for (std::ptrdiff_t i = 0; i < m_fieldBook.m_arrVisees.GetCount() && !target; ++i) {
        CVisee* v = m_fieldBook.m_arrVisees.GetAt(i);
        if (std::fabs(v->m_dXpt - m_dImplantX) < 0.001 && std::fabs(v->m_dYpt - m_dImplantY) < 0.001)
            target = v;
    }
    std::unique_ptr<CVisee> newTarget;
    if (!target || m_dImplantHeightOffset != 0.0) {
        newTarget = std::make_unique<CVisee>();
        newTarget->m_strPoint = o->m_strPoint;
        newTarget->m_dXpt = m_dImplantX;
        newTarget->m_dYpt = m_dImplantY;
        newTarget->m_dZpt = m_dImplantHeightOffset + m_dImplantZ;
        newTarget->m_nFlags |= CVisee::kKnownXY;
        if (newTarget->m_dZpt != 0.0) newTarget->m_nFlags |= CVisee::kKnownZ;
        target = newTarget.get();
    }
    o->m_strPoint = target->m_strPoint + "I";
    if (o->m_strCode.empty()) o->m_strCode = options.m_strCodePtImplante;
    if (!stakeOutDialog || !stakeOutDialog(*target, *o)) return;

    if (newTarget) {
        m_fieldBook.AddVisee(newTarget, -1);
        // The field book may have merged it into a sighting of the place.
        if (newTarget) target = newTarget.get();
    }
    o->m_nFlags |= CVisee::kKnownXY | CVisee::kKnownZ;
    target->m_nFlags &= ~CVisee::kStakeOutMember;
    target->UpdateMirror();
    o->m_nFlags |= CVisee::kStakeOut;
    o->m_dEcartXY = std::hypot(o->m_dXpt - target->m_dXpt, o->m_dYpt - target->m_dYpt);
    o->m_dEcartZ = o->m_dZpt - target->m_dZpt;
    const std::string targetName = target->m_strPoint;
    const double tx = target->m_dXpt, ty = target->m_dYpt, tz = target->m_dZpt;
    // A sighting of the same point may take the staked one in: the field
    // book's own is the one reported and pivoted on.
    CVisee* kept = nullptr;
    m_fieldBook.AddVisee(o, -1, 0, &kept);
    if (!kept) kept = o.get();
    if (!kept) return;
    CVisee& staked = *kept;
    const DateParts d = Parts(staked.m_date);
    m_fieldBook.PrintReport(-1, "Le %d/%d/%d à %dH%dmn\n", d.day, d.month, d.year, d.hour, d.minute);
    m_fieldBook.PrintReport(-1,
                            "Point à implanter\tX\tY\tZ\tPoint implanté\tX\tY\tZ\técart plani\técart alti\n");
    m_fieldBook.PrintReport(-1, "%s\t%.3lf\t%.3lf\t%.3lf\t%s\t%.3lf\t%.3lf\t%.3lf\t%.3lf\t%.3lf\n",
                            targetName.c_str(), tx, ty, tz, staked.m_strPoint.c_str(), staked.m_dXpt,
                            staked.m_dYpt, staked.m_dZpt, staked.m_dEcartXY, staked.m_dEcartZ);
    m_codedEdits.ApplyObservationCodes(&staked, nullptr, false);
    if (stakeOutReportLines) {
        const double t[3] = {tx, ty, tz};
        // Line by line: a text argument of the report is cut at 1024 characters.
        const std::string lines = stakeOutReportLines(t);
        for (std::size_t from = 0; from < lines.size();) {
            const std::size_t end = std::min(lines.find('\n', from), lines.size() - 1) + 1;
            m_fieldBook.PrintReport(-1, "%s", lines.substr(from, end - from).c_str());
            from = end;
        }
    }
    if (options.m_nTypePivot == 2 && onStakeOutPivot) onStakeOutPivot(staked);
    if (m_bStakeOutContinuous || (stakeOutAsksNext && !stakeOutAsksNext())) return;
    switch (LinkMessage(kMbYesNoCancel | kMbIconQuestion, "Implantation du point suivant?")) {
    case kIdYes:
        if (onStakeOutNext && onStakeOutNext()) break;
        if (onViewCommand) onViewCommand(kCmdImplantationSuivant);
        break;
    case kIdCancel:
        if (onStakeOutEnd) onStakeOutEnd();
        break;
    default:
        if (onStakeOutChoice) onStakeOutChoice();
        break;
    }
}
