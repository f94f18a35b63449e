// The stake-out offset panes' values and handlers.
#include "fieldwork/CDialogBarImplantationDeport.h"

#include "fieldwork/Implantation.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "settings/SurfaceSections.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"

#include <cmath>

namespace {

// An offset or a ratio's H at most this long divides nothing.
constexpr double kTiny = 0.00001;

// A stored mode can hold another number, and Control shows each slope field for one exact mode, so
// an unknown value would hide them all. 2 or 7 becomes percent, while 3 stays the height
// difference.
std::int32_t ValidPente(std::int32_t mode) {
    switch (mode) {
    case CDialogBarImplantationDeport::kPenteRatio:
    case CDialogBarImplantationDeport::kPenteDeltaZ:
    case CDialogBarImplantationDeport::kPenteAltitude:
        return mode;
    default:
        return CDialogBarImplantationDeport::kPentePourcent;
    }
}

// The images and texts of the position button, by kind 2..11.
constexpr CDialogBarImplantationDeport::Face kPositionFaces[] = {
    {4357, 59053}, {34265, 59052}, {34268, 59054}, {34267, 59055}, {4886, 59124},
    {4885, 59124}, {34270, 59054}, {34269, 59055}, {34275, 59054}, {34276, 59055},
};

} // namespace

// The pane's values are all derived here from the record's offset, slope and base point. An offset
// of 2 with m_dDevers 0.05 over a base at 100 gives a height difference of 0.1, 5 percent and an
// altitude of 100.1.
void CDialogBarImplantationDeport::SetImplantation(CibleImplantation* record, CImplantation* implantation) {
    m_pRecord = record;
    m_pImplantation = implantation;
    ++m_nBindings;
    std::int32_t offset = 0, entry = 0;
    ReadKeyPente(offset, entry);
    m_nModePente = ValidPente(offset);
    // The second slope has two modes, so whatever is stored other than the ratio falls back to
    // percent.
    m_nModePente2 = entry == kPenteRatio ? kPenteRatio : kPentePourcent;
    const CibleImplantation& r = Target();
    const double d = r.m_dDeport, s = r.m_dDevers, t = r.m_dPente;
    // At binding the ratio is written with the offset itself as H, for example 2 / 0.1. The first
    // edit that goes through SetRatioFromPercent turns it into 1 / 0.05, which is the same slope.
    m_dRatioH = d;
    m_dRatioV = d * s;
    m_dDeltaZ = d * s;
    m_dPente = s * 100;
    m_dAltitude = r.m_ptBase[2] + m_dDeltaZ;
    m_dRatio2H = 1;
    m_dRatio2V = t;
    m_dPente2 = t * 100;
    m_bUpdating = 0;
    // The record's own fields must point at the new record before they are displayed, or they
    // would show the values of the previous one. With a null record they point at m_own.
    if (onBind) onBind(&Target());
    DisplayQuiet({0});
    UpdateControls();
    // The view binds a hidden pane from its own refresh: that binding does
    // not ask for the refresh again.
    if (m_pImplantation && !m_bRefreshing) {
        m_bRefreshing = true;
        m_pImplantation->UpdateImplantationDeportBar();
        m_bRefreshing = false;
    }
}

// Without a bound record the values go to zero, but the slope modes and m_own are left as they
// are.
void CDialogBarImplantationDeport::BindFields() {
    // A window made once the pane is bound keeps the bound values.
    if (!m_pRecord) {
        m_pImplantation = nullptr;
        m_dRatioH = m_dRatioV = m_dDeltaZ = m_dPente = m_dAltitude = 0;
        m_dRatio2H = m_dRatio2V = m_dPente2 = 0;
    }
    m_bUpdating = 0;
    if (onBind) onBind(&Target());
    DisplayQuiet({0});
    UpdateControls();
}

// The slope and the height difference are relative to the base point, so the absolute height alone
// has to follow it. If the base rises from 100 to 101.5 with a difference of 0.1, the pane shows
// 101.6.
void CDialogBarImplantationDeport::Refresh() {
    if (!m_pRecord || m_bRefreshing) return;
    m_bRefreshing = true;
    m_dAltitude = m_pRecord->m_ptBase[2] + m_dDeltaZ;
    DisplayQuiet({0});
    m_bRefreshing = false;
}

// On the PK pane onControlsChanged runs twice for one call, so the hook must bear being repeated.
void CDialogBarImplantationDeport::UpdateControls() {
    if (onControlsChanged) onControlsChanged();
    if (m_bPK) UpdateFloatingChainage();
}

void CDialogBarImplantationDeport::UpdateFloatingChainage() {
    if (onControlsChanged) onControlsChanged();
}

// The state is worked out afresh from the modes and the record at each call, so whoever changes
// one of them must call UpdateControls. An id without a case stays shown and enabled.
CDialogBarImplantationDeport::ControlState CDialogBarImplantationDeport::Control(int id) const {
    const CibleImplantation& r = Target();
    const bool entry = r.m_bPente != 0, floating = r.m_bSuiviCanne != 0;
    ControlState c;
    switch (id) {
    case kEditPente:
        c.shown = m_nModePente == kPentePourcent;
        break;
    case kEditRatioH:
    case kTextRatio:
    case kEditRatioV:
        c.shown = m_nModePente == kPenteRatio;
        break;
    case kEditDeltaZ:
        c.shown = m_nModePente == kPenteDeltaZ;
        break;
    case kEditAltitude:
        c.shown = m_nModePente == kPenteAltitude;
        break;
    // The second slope's controls stay in view but are greyed while the record's m_bPente is 0.
    case kBtnPente2:
        c.enabled = entry;
        break;
    case kEditPente2:
        c.shown = m_nModePente2 == kPentePourcent;
        c.enabled = entry;
        break;
    case kEditRatio2H:
    case kEditRatio2V:
        c.shown = m_nModePente2 == kPenteRatio;
        c.enabled = entry;
        break;
    case kTextRatio2:
        c.shown = m_nModePente2 == kPenteRatio;
        break;
    case kEditPK0:
    case kEditPas:
    case kEditOffsetPK:
    case kBtnPKCourant:
        c.shown = m_bPK;
        c.enabled = m_bPK && !floating;
        break;
    case kCheckPKFlottant:
    case kBtnOrigineZero:
        // The check box stays enabled while the chainage floats, unlike the fields above, since it
        // is the way to turn floating off again.
        c.shown = c.enabled = m_bPK;
        break;
    default:
        break;
    }
    return c;
}

CDialogBarImplantationDeport::Face CDialogBarImplantationDeport::ButtonFace(int id) const {
    switch (id) {
    case kBtnPosition: {
        // The table starts at kind 2, so kind 8 takes entry 6, {34270, 59054}. The guard also
        // covers the pane's own record, whose kind 1 has no face.
        const int kind = Target().m_nMode;
        if (kind >= 2 && kind <= 11) return kPositionFaces[kind - 2];
        return {};
    }
    case kBtnPente:
        switch (m_nModePente) {
        case kPenteRatio:
            return {34273, 59056};
        case kPenteDeltaZ:
            return {34277, 59057};
        case kPenteAltitude:
            return {34830, 25420};
        default:
            return {34274, 59056};
        }
    case kBtnPente2:
        return {m_nModePente2 == kPenteRatio ? 34271 : 34272, 0};
    default:
        return {};
    }
}

// When the result is false, enabled has not been written and the caller must not read a decision
// in it.
bool CDialogBarImplantationDeport::OnUpdateCommand(int id, bool& enabled) const {
    switch (id) {
    case kBtnPosition:
    case kBtnPente:
    case kBtnPente2:
    case kBtnOrigineZero:
    case kCmdOrigineSurAxe:
        enabled = true;
        return true;
    case kBtnPKCourant:
        enabled = Target().m_bSuiviCanne == 0;
        return true;
    default:
        return false;
    }
}

// --- handlers ----------------------------------------------------------------

bool CDialogBarImplantationDeport::Read() {
    // Without a window there is nothing to refuse a text, so the handlers go on with the values
    // already in the members.
    return !readFields || readFields();
}

void CDialogBarImplantationDeport::Display(int id) {
    if (displayField) displayField(id);
}

void CDialogBarImplantationDeport::DisplayQuiet(std::initializer_list<int> ids) {
    // The former value is put back rather than 0, so that a call made inside another one does not
    // let the edits' notifications through too early.
    const std::uint8_t was = m_bUpdating;
    m_bUpdating = 1;
    for (int id : ids)
        Display(id);
    m_bUpdating = was;
}

// The record is updated first because the view is then given the m_ptCible that the update has
// just computed.
void CDialogBarImplantationDeport::Recompute() {
    CibleImplantation& r = Target();
    UpdateCibleImplantation(r);
    // The pane has shown what it changed: showing itself again from the
    // target's refresh would rewrite the field being typed in.
    const bool was = m_bRefreshing;
    m_bRefreshing = true;
    if (m_pImplantation) m_pImplantation->SetCurrentPosition(r.m_ptCible);
    m_bRefreshing = was;
}

// Handlers must have settled m_dDeltaZ, and m_dDevers where the slope changed, before they come
// here: the target is computed from the record and not from the pane's values.
void CDialogBarImplantationDeport::StoreAndRecompute() {
    Target().m_dDeportZ = m_dDeltaZ;
    Recompute();
}

void CDialogBarImplantationDeport::CentreOnTarget() {
    if (!m_pImplantation) return;
    if (m_pImplantation->bringIntoView) m_pImplantation->bringIntoView(Target().m_ptCible, 1.0);
    m_pImplantation->UpdateRibbonPosition();
}

// Reads m_dPente, which must be set first: 5 percent gives 1 / 0.05.
void CDialogBarImplantationDeport::SetRatioFromPercent() {
    m_dRatioH = 1;
    m_dRatioV = m_dPente / 100;
}

bool CDialogBarImplantationDeport::OnCommand(int id) {
    CibleImplantation& r = Target();
    switch (id) {
    case kBtnPosition:
        // Unlike Recompute, this case leaves m_bRefreshing down: another kind can move the base
        // point, and a refresh set off by the new position may then show the height above it.
        r.m_nMode = CycleCibleKind(r.m_nMode);
        UpdateCibleImplantation(r);
        UpdateControls();
        if (m_pImplantation) m_pImplantation->SetCurrentPosition(r.m_ptCible);
        return true;
    case kBtnPente:
        // The cycle is 0, 1, 3, 4 and back to 0. The handlers keep the four forms of the slope in
        // step, so a change of mode has no value to convert.
        m_nModePente = m_nModePente == kPentePourcent ? kPenteRatio
                       : m_nModePente == kPenteRatio  ? kPenteDeltaZ
                       : m_nModePente == kPenteDeltaZ ? kPenteAltitude
                                                      : kPentePourcent;
        // The next target opens in the mode last chosen.
        WriteKeyPente(m_nModePente, m_nModePente2);
        UpdateControls();
        return true;
    case kBtnPente2:
        m_nModePente2 = m_nModePente2 == kPentePourcent ? kPenteRatio : kPentePourcent;
        WriteKeyPente(m_nModePente, m_nModePente2);
        UpdateControls();
        return true;
    case kCheckEntreeEnTerre:
        // The check box is read even when another field refuses its text.
        Read();
        UpdateControls();
        CentreOnTarget();
        return true;
    case kCheckPKFlottant:
        r.m_bSuiviCanne = r.m_bSuiviCanne ? 0 : 1;
        UpdateFloatingChainage();
        return true;
    case kBtnOrigineZero:
        r.m_dPK0 = 0;
        DisplayQuiet({kEditPK0});
        return true;
    case kBtnPKCourant:
        if (r.m_bSuiviCanne == 0) OnPKCourant();
        return true;
    case kCmdOrigineSurAxe:
        OnOrigineSurAxe();
        return true;
    default:
        return false;
    }
}

// True means that the id belongs to the pane, even when the change was ignored.
bool CDialogBarImplantationDeport::OnFieldChanged(int id) {
    switch (id) {
    case kEditDeport: {
        // The pane's own refresh of a record field changes nothing either.
        if (m_bUpdating || !Read()) return true;
        CibleImplantation& r = Target();
        const double d = Distance();
        // The height offset stays offset x slope: the slope is kept when it
        // was given, the height when a height was.
        if (m_nModePente == kPentePourcent || m_nModePente == kPenteRatio) {
            // With the slope kept at 0.05, an offset going from 2 to 3 moves the height difference
            // from 0.1 to 0.15.
            m_dDeltaZ = d * r.m_dDevers;
            m_dAltitude = r.m_ptBase[2] + m_dDeltaZ;
            DisplayQuiet({kEditDeltaZ, kEditAltitude});
        } else {
            // With a height difference of 0.1 kept, an offset going from 2 to 4 brings the slope
            // from 5 to 2.5 percent. Too small an offset, of either sign, gives a slope of 0
            // instead of a division.
            m_dPente = std::fabs(d) > kTiny ? m_dDeltaZ / d * 100 : 0;
            r.m_dDevers = m_dPente / 100;
            if (std::fabs(d) > kTiny)
                SetRatioFromPercent();
            else
                m_dRatioH = m_dRatioV = 0;
            DisplayQuiet({kEditPente, kEditRatioH, kEditRatioV});
        }
        StoreAndRecompute();
        return true;
    }
    case kEditPente:
    case kEditRatioH:
    case kEditRatioV:
    case kEditDeltaZ:
    case kEditAltitude:
    case kEditPente2:
    case kEditRatio2H:
    case kEditRatio2V:
        if (m_bUpdating) return true;
        if (!Read()) return true;
        // Read has refreshed every variable, but one handler runs, that of the edited field: its
        // value leads and the others are derived from it.
        if (id == kEditPente) OnPente();
        if (id == kEditRatioH || id == kEditRatioV) OnRatio();
        if (id == kEditDeltaZ) OnDeltaZ();
        if (id == kEditAltitude) OnAltitude();
        if (id == kEditPente2) OnPente2();
        if (id == kEditRatio2H || id == kEditRatio2V) OnRatio2();
        return true;
    case kEditPK0:
    case kEditPas:
        if (m_bUpdating || !Read()) return true;
        StoreAndRecompute();
        return true;
    default:
        return false;
    }
}

void CDialogBarImplantationDeport::OnPente() {
    CibleImplantation& r = Target();
    const double p = m_dPente;
    r.m_dDevers = p / 100;
    m_dDeltaZ = p * Distance() / 100;
    SetRatioFromPercent();
    // The base is brought up to date before the altitude is added to it, or the height would rest
    // on the former base.
    UpdateCibleReference(r);
    m_dAltitude = r.m_ptBase[2] + m_dDeltaZ;
    DisplayQuiet({kEditDeltaZ, kEditRatioH, kEditRatioV, kEditAltitude});
    StoreAndRecompute();
}

// The typed height difference is kept and the slope follows: 0.1 over an offset of 2 gives 5
// percent. When the offset is too small the slope becomes 0, yet the height difference is still
// stored.
void CDialogBarImplantationDeport::OnDeltaZ() {
    CibleImplantation& r = Target();
    UpdateCibleReference(r);
    const double d = Distance();
    m_dPente = std::fabs(d) > kTiny ? m_dDeltaZ / d * 100 : 0;
    m_dAltitude = r.m_ptBase[2] + m_dDeltaZ;
    if (std::fabs(d) > kTiny)
        SetRatioFromPercent();
    else
        m_dRatioH = m_dRatioV = 0;
    DisplayQuiet({kEditPente, kEditRatioH, kEditRatioV, kEditAltitude});
    r.m_dDevers = m_dPente / 100;
    StoreAndRecompute();
}

void CDialogBarImplantationDeport::OnAltitude() {
    CibleImplantation& r = Target();
    // The base must be current before it is subtracted. An altitude of 101.25 over a base at 100
    // gives 1.25, which over an offset of 5 is 25 percent, or 1 / 0.25.
    UpdateCibleReference(r);
    m_dDeltaZ = m_dAltitude - r.m_ptBase[2];
    DisplayQuiet({kEditDeltaZ});
    const double d = Distance();
    if (std::fabs(d) > kTiny) {
        m_dPente = m_dDeltaZ / d * 100;
        SetRatioFromPercent();
    } else {
        m_dPente = 0;
        m_dRatioH = m_dRatioV = 0;
    }
    DisplayQuiet({kEditPente, kEditRatioH, kEditRatioV});
    r.m_dDevers = m_dPente / 100;
    StoreAndRecompute();
}

void CDialogBarImplantationDeport::OnRatio() {
    CibleImplantation& r = Target();
    const double p = std::fabs(m_dRatioH) > kTiny ? m_dRatioV / m_dRatioH * 100 : 0;
    const double h = p * Distance() / 100;
    // The altitude moves by the change in height difference, so m_dDeltaZ must still hold the old
    // value here. H 4 and V 1 give 25 percent; over an offset of 2 the difference goes from 0.1 to
    // 0.5 and the altitude rises by 0.4.
    m_dAltitude += h - m_dDeltaZ;
    m_dDeltaZ = h;
    m_dPente = p;
    r.m_dDevers = p / 100;
    DisplayQuiet({kEditDeltaZ, kEditPente, kEditAltitude});
    StoreAndRecompute();
}

// The second slope goes into the record as a fraction, 5 percent as 0.05. The view is centred
// again but the target is not recomputed.
void CDialogBarImplantationDeport::OnPente2() {
    Target().m_dPente = m_dPente2 / 100;
    m_dRatio2H = 1;
    m_dRatio2V = m_dPente2 / 100;
    DisplayQuiet({kEditRatio2H, kEditRatio2V});
    CentreOnTarget();
}

void CDialogBarImplantationDeport::OnRatio2() {
    // An H near 0 gives a slope of 0. The typed H and V are left as they stand and the percent
    // alone is shown again.
    const double t = std::fabs(m_dRatio2H) > kTiny ? m_dRatio2V / m_dRatio2H : 0;
    Target().m_dPente = t;
    m_dPente2 = t * 100;
    DisplayQuiet({kEditPente2});
    CentreOnTarget();
}

void CDialogBarImplantationDeport::OnPKCourant() {
    if (!m_pImplantation) return;
    CibleImplantation& r = Target();
    // The prompt works on a copy, so a refused entry leaves the record's chainage unchanged.
    double pk = r.m_dPK;
    if (!DrawingOf(&m_pImplantation->Document())->SaisieGenerique(GetString(kStrPKCourant), pk)) return;
    r.m_dPK = pk;
    if (!Read()) return;
    StoreAndRecompute();
}

void CDialogBarImplantationDeport::OnOrigineSurAxe() {
    CibleImplantation& r = Target();
    const XPolyline* polyline = r.Polyline();
    if (!polyline) return;
    // The origin is the length along the polyline up to m_ptDebut, with its sign reversed: a point
    // 12.5 along it gives -12.5.
    r.m_dPK0 = -polyline->GetLengthToPoint(r.m_ptDebut);
    DisplayQuiet({kEditPK0});
    r.m_dPK = 0;
    // The target follows the new chainages, which put 0 at the first point.
    StoreAndRecompute();
}
