/*
 * Fills in the point a sight aimed at, working directly on the caller's sight. A typed name, a
 * detected sight, the antenna fix and the two lists each change the sight first, after which
 * ShowFields rewrites the controls and RefreshGuidance the text and picture. Since ShowFields
 * overwrites every sight field, paths that keep what was typed call SaveFields beforehand. The
 * lateral and forward offsets live only in their controls until OK, which applies them once the
 * sight has passed its check.
 */
#include "fieldwork/ui/CDialogOrientationVisee.h"

#include "compute/CStationVavo.h"
#include "compute/ui/CListeStationDialog.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CListeViseeDialog.h"
#include "fieldwork/CResection.h"
#include "fieldwork/ui/StationDialogFields.h"
#include "instruments/StatusMessages.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "ui/controls/StaticPicture.h"

using namespace stationfields;

// Indexed by the distance of a default button from kDefautDroite: right, left, forward. The values
// are shared by every opening of the dialog.
int CDialogOrientationVisee::s_nDefaultOffsets[3] = {0, 0, 0};

CDialogOrientationVisee::CDialogOrientationVisee(CKestDoc& doc, CVisee& sight, CStationVavo* station,
                                                 bool hidePick, std::size_t listSize, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_doc(doc), m_fieldBook(*FieldBookOf(&doc)), m_sight(sight),
      m_pStation(station), m_bHidePick(hidePick), m_nListSize(listSize) {}

bool CDialogOrientationVisee::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    Enable(this, kLocalisation, m_pLocalisation != nullptr);
    ShowFields();
    // The offsets start at zero rather than at the defaults, which are copied in only by their own
    // buttons.
    for (int id : {kDroite, kGauche, kAvant})
        SetDialogItemText(this, id, "0");
    // The detected sight is only a proposal: the caller's sight is changed on Yes alone.
    if (const CVisee* found = FindDetectedSight(m_doc, m_sight, m_pStation, m_nListSize)) {
        const std::string question = platform::text::Format(
            "Détection d'une visée sur %s, validez vous ce choix?", found->m_strPoint.c_str());
        if (LinkMessage(kMbYesNo | kMbIconQuestion, question) == kIdYes) {
            TakeSightFrom(m_sight, *found);
            ShowFields();
        }
    }
    // Runs after the detection question, so the guidance describes the sight as finally chosen.
    RefreshGuidance();
    if (m_bHidePick)
        if (QWidget* pick = GetDlgItem(kSaisieDessin)) pick->hide();
    return result;
}

void CDialogOrientationVisee::SetLocalisation(const CVisee* fix,
                                              const std::vector<std::unique_ptr<CVisee>>* list) {
    m_pLocalisation = fix;
    m_pList = list;
}

void CDialogOrientationVisee::OnLocalisation() {
    if (!m_pLocalisation) return;
    // Typed values are stored before the fix is taken, since the refill afterwards would otherwise
    // lose them.
    SaveFields();
    if (LinkMessage(kMbYesNo | kMbIconQuestion, LocalisationQuestion(*m_pLocalisation)) != kIdYes) return;
    // Stands in when no resection list was given, so the call below has a list to refer to.
    static const std::vector<std::unique_ptr<CVisee>> none;
    TakeLocalisationFix(m_doc, m_sight, *m_pLocalisation, m_pList ? *m_pList : none);
    ShowFields();
    RefreshGuidance();
}

void CDialogOrientationVisee::ShowFields() {
    m_bFilling = true;
    SetDialogItemText(this, kPoint, m_sight.m_strPoint);
    SetNumber(this, kAz, m_sight.m_dAz, 4);
    SetNumber(this, kDz, m_sight.m_dDz, 4);
    SetNumber(this, kDsp, m_sight.m_dDsp, 3);
    SetNumber(this, kHp, m_sight.m_dHp, 3);
    SetNumber(this, kX, m_sight.m_dXpt, 3);
    SetNumber(this, kY, m_sight.m_dYpt, 3);
    SetNumber(this, kZ, m_sight.m_dZpt, 3);
    m_bFilling = false;
}

void CDialogOrientationVisee::SaveFields() {
    m_sight.m_strPoint = DialogItemText(this, kPoint);
    m_sight.m_dAz = Number(this, kAz, m_sight.m_dAz);
    m_sight.m_dDz = Number(this, kDz, m_sight.m_dDz);
    m_sight.m_dDsp = Number(this, kDsp, m_sight.m_dDsp);
    // The new pole height is held apart because the correction needs the old one. Changing the
    // pole from 2.000 to 1.800 moves a GNSS height of 150.000 to 149.800; storing the new value
    // first would make the difference zero.
    const double hp = Number(this, kHp, m_sight.m_dHp);
    // A GNSS sight's ellipsoidal height follows its pole.
    if (m_sight.IsGPS()) m_sight.m_dHauteur += hp - m_sight.m_dHp;
    m_sight.m_dHp = hp;
    m_sight.m_dXpt = Number(this, kX, m_sight.m_dXpt);
    m_sight.m_dYpt = Number(this, kY, m_sight.m_dYpt);
    m_sight.m_dZpt = Number(this, kZ, m_sight.m_dZpt);
}

void CDialogOrientationVisee::RefreshGuidance() {
    const XSightGuidance g = RefreshSightGuidance(m_doc, m_sight);
    SetDialogItemText(this, kGuidage, g.text);
    m_nPicture = g.picture;
    ShowStaticPicture(GetDlgItem(kImage), g.picture);
}

bool CDialogOrientationVisee::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (id == kPoint && code == platform::kNotifyChange) {
        if (m_bFilling) return true;
        // The lookup works on the sight, so the typed name and the other fields must be in it
        // before the call.
        SaveFields();
        OnSightNameChanged(m_doc, m_sight);
        ShowFields();
        RefreshGuidance();
        return true;
    }
    if (code != platform::kNotifyClicked) return GModalDialog::OnCommand(wParam, sender);
    switch (id) {
    case kDefautDroite:
    case kDefautGauche:
    case kDefautAvant: {
        // The three button ids follow each other, so 2378 - 2377 gives slot 1, the left offset.
        // Renumbering them would break this index.
        const int slot = id - kDefautDroite;
        const int field = slot == 0 ? kDroite : slot == 1 ? kGauche : kAvant;
        SetDialogItemText(this, field, std::to_string(s_nDefaultOffsets[slot]));
        return true;
    }
    case kSaisieDessin:
        SaveFields();
        // The code is the pick button's own id, which the caller can tell from OK. Neither the
        // check nor the offsets apply on this way out.
        EndDialog(4903);
        return true;
    case kLocalisation:
        OnLocalisation();
        return true;
    case kDeStation: {
        int index = -1;
        CListeStationDialog list(&index, this, &m_fieldBook);
        if (list.Run() == platform::kIdOk && index >= 0 && index < m_fieldBook.m_arrStations.GetCount()) {
            TakeSightFrom(m_sight, *m_fieldBook.m_arrStations.GetAt(index));
            ShowFields();
            RefreshGuidance();
        }
        return true;
    }
    case kDeVisee: {
        int index = -1;
        CListeViseeDialog list(&index, this, &m_fieldBook);
        if (list.Run() == platform::kIdOk && index >= 0 && index < m_fieldBook.m_arrVisees.GetCount()) {
            TakeSightFrom(m_sight, *m_fieldBook.m_arrVisees.GetAt(index));
            ShowFields();
            RefreshGuidance();
        }
        return true;
    }
    default:
        return GModalDialog::OnCommand(wParam, sender);
    }
}

void CDialogOrientationVisee::OnOK() {
    SaveFields();
    // An empty answer means the sight is acceptable; otherwise the text is the message shown and
    // the dialog stays open with the fields already stored.
    const std::string refusal = CheckSightBeforeClosing(m_doc, m_sight);
    if (!refusal.empty()) {
        LinkMessage(kMbIconInformation, refusal);
        return;
    }
    // Offsets are cut to whole numbers towards zero: 12.7 gives 12 and -3.9 gives -3.
    const auto offset = [this](int id) { return static_cast<int>(Number(this, id, 0.0)); };
    // Applied only after the check, so an OK that was refused and then repeated doesn't move the
    // sight twice.
    ApplySightOffsets(m_sight, offset(kDroite), offset(kGauche), offset(kAvant));
    EndDialog(platform::kIdOk);
}
