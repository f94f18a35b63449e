// The checks of a new sighting against what the field book holds: the back
// sight of a traverse, a point measured twice, a known point measured again,
// the vertical index error of a point measured in both faces, and what to do
// with angles only.
#include "fieldwork/CFieldWork.h"

#include "compute/CCalculVavo.h"
#include "compute/CStationVavo.h"
#include "document/ToleranceChecks.h"
#include "document/XAppServices.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <cmath>
#include <numbers>

using platform::text::Format;

namespace {

constexpr std::uint32_t kKnownPoint = 0x1000;
constexpr std::uint32_t kDoublePoint = CVisee::kPondDist | CVisee::kPondAngle;
constexpr double kBackSightTolerance = 0.07;
constexpr const char* kFaceTwo = "Cercle à gauche";

XGeneralOptions DefaultOptions() {
    return {};
}

const XGeneralOptions& Options() {
    static const XGeneralOptions defaults = DefaultOptions();
    XAppServices* app = GetAppServices();
    return app ? app->GetOptions() : defaults;
}

// A position of its own: latitude and longitude, not borrowed from the
// localisation antenna.
bool HasOwnPosition(const CVisee& v) {
    return v.m_dLatitude != 0.0 && v.m_dLongitude != 0.0 && !(v.m_nFlags & CVisee::kLocalisee);
}

void TakeOwnPosition(CVisee& observation, const CVisee& from) {
    if (!HasOwnPosition(observation) && HasOwnPosition(from)) from.CopyGnssPosition(observation);
}

double Planar(const CVisee& a, const CVisee& b) {
    return std::hypot(a.m_dXpt - b.m_dXpt, a.m_dYpt - b.m_dYpt);
}

// The height difference of a sighting from its corrected zenith angle.
double Denivelee(const CVisee& v) {
    return ComputeDenivelee(v.GetDzCorrige(), v.m_dDh);
}

} // namespace

std::string CFieldWork::ReducedName(const std::string& name) const {
    CStationVavo probe;
    std::string base;
    probe.GetBaseName(base, name);
    if (!base.empty() && base != name && m_fieldBook.FindStationByName(base)) return base;
    return name;
}

CVisee* CFieldWork::FindForwardSight(const CVisee& observation) const {
    const std::ptrdiff_t count = m_fieldBook.m_arrVisees.GetCount();
    const std::string station = ReducedName(observation.m_strStation);
    for (std::ptrdiff_t i = 0; i + 1 < count; ++i) {
        CVisee* v = m_fieldBook.m_arrVisees.GetAt(i);
        // The distance first: resolving a name costs a station look-up.
        if (v == &observation || std::fabs(v->m_dDh - observation.m_dDh) >= kBackSightTolerance) continue;
        if (ReducedName(v->m_strPoint) == station) return v;
    }
    return nullptr;
}

CVisee* CFieldWork::FindSightAtSamePosition(const CVisee& observation) const {
    if (observation.m_dXpt == 0.0 && observation.m_dYpt == 0.0) return nullptr;
    const std::ptrdiff_t count = m_fieldBook.m_arrVisees.GetCount();
    for (std::ptrdiff_t i = 0; i + 1 < count; ++i) {
        CVisee* v = m_fieldBook.m_arrVisees.GetAt(i);
        if (v == &observation) continue;
        if (!CheckCoord(m_fieldBook.m_tolerance, v->m_dXpt - observation.m_dXpt, false) ||
            !CheckCoord(m_fieldBook.m_tolerance, v->m_dYpt - observation.m_dYpt, false))
            continue;
        if (m_bElevationView && !CheckCoord(m_fieldBook.m_tolerance, v->m_dZpt - observation.m_dZpt, false))
            continue;
        return v;
    }
    return nullptr;
}

bool CFieldWork::ProposeBackSight(CVisee& observation, const CVisee* reference, BackSight sight) {
    if (!backSightDialog || !backSightDialog(sight)) return false;
    observation.m_strPoint = sight.name;
    if (sight.hp != observation.m_dHp) {
        observation.SetHauteurPrisme(sight.hp);
        if (m_pCurStation) observation.ComputeCoord(*m_pCurStation, m_fieldBook, true);
    }
    if (reference) TakeOwnPosition(observation, *reference);
    return true;
}

void CFieldWork::ReportCollimation(const CVisee& observation) {
    if (!observation.HasMeasures() || observation.m_strAttrib[0] != kFaceTwo) return;
    double sumOne = 0.0, sumTwo = observation.m_dDz;
    int countOne = 0, countTwo = 1;
    const std::ptrdiff_t count = m_fieldBook.m_arrVisees.GetCount();
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const CVisee* v = m_fieldBook.m_arrVisees.GetAt(i);
        if (!v->HasMeasures() || v->m_strStation != observation.m_strStation ||
            v->m_strPoint != observation.m_strPoint || v->m_dHp != observation.m_dHp)
            continue;
        if (v->m_strAttrib[0] == kFaceTwo) {
            sumTwo += v->m_dDz;
            ++countTwo;
        } else {
            sumOne += v->m_dDz;
            ++countOne;
        }
    }
    if (countOne == 0) return;
    const double c = (sumOne / countOne - sumTwo / countTwo) / 2.0;
    m_fieldBook.PrintReport(-1, "Collimation: %.5lf\n", c);
    // The declared deviation is in milligrads; an error of either sign counts.
    const double limit = 2.0 * m_fieldBook.m_header.m_dEcartTypeApp / 1000.0;
    if (std::fabs(c) > limit)
        SlatevMsg("Collimation supérieure à 2xl'écart type déclaré (%.5lf>%.5lf)!!!", std::fabs(c), limit);
}

bool CFieldWork::AskAnglesOnly(CVisee& observation) {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    link.DistanceMode = true;
    const int choice = anglesOnlyDialog ? anglesOnlyDialog() : 1;
    const std::ptrdiff_t index = m_fieldBook.GetViseeIndex(&observation);
    const std::ptrdiff_t previousIndex = index >= 0 ? index - 1 : m_fieldBook.m_arrVisees.GetCount() - 1;
    CVisee* previous = previousIndex >= 0 ? m_fieldBook.m_arrVisees.GetAt(previousIndex) : nullptr;
    auto recompute = [this](CVisee& v) {
        if (CStationVavo* station = m_fieldBook.FindStationByName(v.m_strStation))
            v.ComputeCoord(*station, m_fieldBook, true);
        else
            v.ComputeDh();
    };
    switch (choice) {
    case 0:
        // Escape: the sighting is given up, not filed.
        if (index >= 0) m_fieldBook.RemoveViseeAt(index);
        return false;
    case 2:
        // Folded onto the previous point: it takes the angles, the new
        // sighting goes (only a filed one has a previous one to fold onto).
        if (!previous || index < 0 || m_fieldBook.m_arrVisees.GetCount() < 2) return true;
        previous->m_dAz = observation.m_dAz;
        previous->m_dDz = observation.m_dDz;
        recompute(*previous);
        m_fieldBook.RemoveViseeAt(index);
        previous->UpdateCodes();
        previous->UpdateMirror();
        return false;
    case 3:
        if (previous && previous->m_dDh > 0.00001) {
            observation.m_dAz = previous->m_dAz;
            observation.m_dDh = previous->m_dDh;
            const double sine = std::sin(observation.GetDzCorrige() * std::numbers::pi / 200.0);
            if (std::fabs(sine) > 0.00001) observation.m_dDsp = observation.m_dDh / sine;
        }
        observation.m_dHp = 0.001;
        recompute(observation);
        return true;
    default:
        if (observation.m_strPoint.empty() || Options().m_bNumptLocal)
            GetNextPointName(observation.m_strPoint);
        observation.UpdateMirror();
        return true;
    }
}

bool CFieldWork::CheckNewVisee(CVisee& o, bool newEntry) {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    const XGeneralOptions& options = Options();
    const bool gnss = IsGnss();
    if (m_pCurStation) o.ComputeCoord(*m_pCurStation, m_fieldBook, true);

    // The observation before this one: the previous entry when it is filed,
    // else the last of the field book.
    const std::ptrdiff_t count = m_fieldBook.m_arrVisees.GetCount();
    const std::ptrdiff_t index = m_fieldBook.GetViseeIndex(&o);
    const std::ptrdiff_t before = index >= 0 ? index - 1 : count - 1;
    const bool newSetup = !gnss && count >= 2 && m_pCurStation && before >= 0 &&
                          m_fieldBook.m_arrVisees.GetAt(before)->m_strStation != m_pCurStation->m_strNumSt;
    const bool autoDetect = options.m_bAutoDetectionSt != 0;

    bool accepted = false;
    bool doublePointDone = false;
    if ((newSetup || autoDetect) && !gnss) {
        if (const CVisee* r = FindForwardSight(o)) {
            BackSight sight;
            CStationVavo probe;
            probe.GetBaseName(sight.name, r->m_strStation);
            if (sight.name.empty() || !m_fieldBook.FindStationByName(sight.name))
                sight.name = r->m_strStation;
            const CStationVavo* rStation = m_fieldBook.FindStationByName(r->m_strStation);
            const CStationVavo* oStation = m_fieldBook.FindStationByName(o.m_strStation);
            if (rStation && oStation)
                sight.dz =
                    (Denivelee(*r) + rStation->m_dHt - r->m_dHp) + (Denivelee(o) + oStation->m_dHt - o.m_dHp);
            sight.distance = r->m_dDh - o.m_dDh;
            sight.hp = o.m_dHp;
            accepted = ProposeBackSight(o, nullptr, sight);
            doublePointDone = true;
        }
    }
    if (!doublePointDone) {
        CVisee* d = autoDetect ? FindSightAtSamePosition(o) : nullptr;
        if (d && !(d->m_nFlags & kKnownPoint)) {
            const std::string question = Format("Visée double sur %s:\nÉcart en X: %.3lf Écart en Y: "
                                                "%.3lf\nValidation du numéro de la visée?",
                                                d->m_strPoint.c_str(), std::fabs(d->m_dXpt - o.m_dXpt),
                                                std::fabs(d->m_dYpt - o.m_dYpt));
            if (LinkMessage(kMbYesNo | kMbIconQuestion, question) == kIdYes) {
                o.m_strPoint = d->m_strPoint;
                TakeOwnPosition(o, *d);
                if (!HasOwnPosition(*d)) {
                    for (CVisee* v : {&o, d}) {
                        v->m_nFlags |= kDoublePoint;
                        v->m_dPondDist = v->m_dPondAngle = options.m_dPonderationPtDouble;
                        v->UpdateMirror();
                    }
                }
                accepted = true;
            }
        } else if (d) {
            BackSight sight{d->m_strPoint, Planar(*d, o), d->m_dZpt - o.m_dZpt, o.m_dHp};
            accepted = ProposeBackSight(o, d, sight);
        } else if (newSetup && !gnss && m_pCurStation) {
            for (std::ptrdiff_t i = 0; i < m_fieldBook.m_arrVisees.GetCount(); ++i) {
                CVisee* v = m_fieldBook.m_arrVisees.GetAt(i);
                if (v == &o || !(v->m_nFlags & kKnownPoint)) continue;
                const double distance =
                    std::hypot(v->m_dXpt - m_pCurStation->m_dXst, v->m_dYpt - m_pCurStation->m_dYst);
                if (std::fabs(distance - o.m_dDh) >= kBackSightTolerance) continue;
                BackSight sight{v->m_strPoint, distance - o.m_dDh, v->m_dZpt - o.m_dZpt, o.m_dHp};
                if (ProposeBackSight(o, v, sight)) accepted = true;
            }
        }
    }

    ReportCollimation(o);
    if (accepted) {
        o.UpdateMirror();
        return true;
    }
    if (!link.DistanceMode && !gnss && !AskAnglesOnly(o)) return false;

    if (onToolHandOff) {
        const int taken = onToolHandOff(o);
        if (taken >= 0) return taken != 0;
    }
    return onCodeStep ? onCodeStep(o, newEntry) : true;
}
