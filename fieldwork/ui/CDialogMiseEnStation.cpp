/*
 * Edits one station in place: the fields are stored straight into the caller's station object, and
 * the code given to EndDialog tells the caller which way the operator left. Typing, the keypad and
 * both lists end in OnNameEdited, which looks the station up again and then refreshes fields,
 * guidance and buttons. Fills made by the program raise m_bFilling so that they are not taken for
 * typing. Validating, resection and the drawing pick store the fields through
 * ApplyStationGeoHeight before leaving; cancelling stores nothing more, but what was stored
 * earlier stays in the station.
 */
#include "fieldwork/ui/CDialogMiseEnStation.h"

#include "codification/CCode.h"
#include "codification/ui/CDialogSelectCode.h"
#include "compute/CStationVavo.h"
#include "compute/ui/CListeStationDialog.h"
#include "document/DocumentMessages.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CListeViseeDialog.h"
#include "fieldwork/ui/StationDialogFields.h"
#include "instruments/StatusMessages.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "settings/XValueType.h"
#include "ui/CDialogClavier.h"
#include "ui/XBlockPreview.h"
#include "ui/controls/StaticPicture.h"
#include "ui/fields/GEntryField.h"

#include <QAbstractButton>
#include <QString>

using namespace stationfields;

CDialogMiseEnStation::CDialogMiseEnStation(CKestDoc& doc, CStationVavo& station, const CVisee* found,
                                           const CStationVavo* current, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_doc(doc), m_fieldBook(*FieldBookOf(&doc)),
      m_codification(*CodificationOf(&doc)), m_drawing(*DrawingOf(&doc)), m_station(station), m_pFound(found),
      m_pCurrent(current) {
    RegisterBlockPreviewPlaceholder();
}

bool CDialogMiseEnStation::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    // ShowFields has to come first: Refresh reads the name back from its control and rewrites it,
    // so the control must already hold the station's name.
    ShowFields();
    Refresh();
    // Both keypad buttons show one picture.
    auto* name = qobject_cast<QAbstractButton*>(GetDlgItem(kClavierNom));
    auto* height = qobject_cast<QAbstractButton*>(GetDlgItem(kClavierHt));
    if (name && height) height->setIcon(name->icon());
    ShowStationCode();
    return result;
}

std::string CDialogMiseEnStation::StationCode() const {
    return m_station.m_strCode.empty() ? kst::document::DocumentOptions().m_szCodeStation
                                       : m_station.m_strCode;
}

void CDialogMiseEnStation::ShowStationCode() {
    QWidget* control = GetDlgItem(kCode);
    auto* preview = dynamic_cast<XBlockPreview*>(control);
    if (!preview) return;
    // Only a symbol code of the codification with its block in the drawing
    // has a picture.
    const std::string code = StationCode();
    const CCode* definition = m_codification.FindCode(code);
    // An unknown code, a code of another type or one without a block gives null, which is still
    // passed on, so the preview also hears of a choice that has no picture.
    XBlock* block = definition && definition->m_nType == CCode::kSymbol ? m_drawing.FindBlock(code) : nullptr;
    preview->SetBlock(block, false);
    control->update();
}

void CDialogMiseEnStation::ChooseStationCode() {
    // The picker works on a copy, so a refusal leaves the station alone. It starts from the
    // default code when the station has none; once accepted, that code is stored as the station's
    // own and no longer follows the option.
    std::string code = StationCode();
    if (!RunSymbolPicker(m_doc, 0, code, this)) return;
    m_station.m_strCode = code;
    ShowStationCode();
}

void CDialogMiseEnStation::ShowFields() {
    // Writing the name can send a change notification; without the flag, OnCommand would treat it
    // as typing and run the lookup from inside the fill.
    m_bFilling = true;
    SetDialogItemText(this, kNom, m_station.m_strNumSt);
    SetNumber(this, kHt, m_station.m_dHt, 3);
    SetChecked(this, kConnuXY, m_station.m_nFlags & CStationVavo::kKnownXY);
    SetChecked(this, kConnuZ, m_station.m_nFlags & CStationVavo::kKnownZ);
    SetChecked(this, kConnuV0, m_station.m_nFlags & CStationVavo::kKnownV0);
    SetNumber(this, kX, m_station.m_dXst, 4);
    SetNumber(this, kY, m_station.m_dYst, 4);
    SetNumber(this, kZ, m_station.m_dZst, 4);
    SetNumber(this, kV0, m_station.m_dV0, 4);
    m_bFilling = false;
}

void CDialogMiseEnStation::SaveFields() {
    m_station.m_strNumSt = DialogItemText(this, kNom);
    m_station.SetHT(Number(this, kHt, m_station.m_dHt));
    // Slots 0, 1 and 2 are the known XY, Z and V0 that ShowFields reads back as the flags
    // kKnownXY, kKnownZ and kKnownV0.
    m_station.Set(0, IsChecked(this, kConnuXY));
    m_station.Set(1, IsChecked(this, kConnuZ));
    m_station.Set(2, IsChecked(this, kConnuV0));
    m_station.m_dXst = Number(this, kX, m_station.m_dXst);
    m_station.m_dYst = Number(this, kY, m_station.m_dYst);
    m_station.m_dZst = Number(this, kZ, m_station.m_dZst);
    m_station.m_dV0 = Number(this, kV0, m_station.m_dV0);
}

void CDialogMiseEnStation::EnableFields() {
    // An observed station has X, Y and Z greyed even when their boxes are ticked, while V0 depends
    // on its own flag alone. The flags are read from the station, not from the boxes, so the boxes
    // must be stored before this runs.
    const bool free = !m_guidance.observed;
    Enable(this, kX, (m_station.m_nFlags & CStationVavo::kKnownXY) && free);
    Enable(this, kY, (m_station.m_nFlags & CStationVavo::kKnownXY) && free);
    Enable(this, kZ, (m_station.m_nFlags & CStationVavo::kKnownZ) && free);
    Enable(this, kV0, m_station.m_nFlags & CStationVavo::kKnownV0);
}

void CDialogMiseEnStation::Refresh() {
    // The guidance is renewed first because the buttons below and EnableFields at the end read it
    // from m_guidance.
    m_guidance = RefreshStationGuidance(m_doc, m_station);
    SetDialogItemText(this, kGuidage, m_guidance.text);
    Enable(this, kValider, m_guidance.validate);
    Enable(this, kReleve, m_guidance.resection);
    Enable(this, kAnnuler, m_guidance.cancel);
    // The caption's colour suffix ("|0x15,7") is the picture buttons'; a plain button shows the text.
    if (!m_guidance.resectionCaption.empty())
        SetDialogItemText(this, kReleve,
                          m_guidance.resectionCaption.substr(0, m_guidance.resectionCaption.find('|')));
    ShowStaticPicture(GetDlgItem(kImage), m_guidance.picture);
    // The guidance may have completed the station from the field book.
    const std::string name = DialogItemText(this, kNom);
    ShowFields();
    // ShowFields lowered the flag on its way out, so it is raised again for this single write.
    m_bFilling = true;
    SetDialogItemText(this, kNom, name);
    m_bFilling = false;
    EnableFields();
}

void CDialogMiseEnStation::OnNameEdited() {
    const std::string name = DialogItemText(this, kNom);
    // An unchanged name is ignored, which makes a second call for the same edit harmless. An empty
    // name goes through even when the station's is empty too.
    if (name == m_station.m_strNumSt && !m_station.m_strNumSt.empty()) return;
    m_station.m_strNumSt = name;
    OnStationNameChanged(m_doc, m_station);
    // The sight is searched by the coordinates the name lookup may just have filled in. Without a
    // geographic position the earlier sight is dropped, so its height can't be used for another
    // station.
    m_pFound = HasGeoPosition(m_station)
                   ? m_codification.FindViseeXYZ(m_station.m_dXst, m_station.m_dYst, m_station.m_dZst)
                   : nullptr;
    // Refresh keeps the name it finds in the control, so a name altered by the lookup has to be
    // shown before it.
    ShowFields();
    Refresh();
}

// Stores the fields, then derives the station's height from the sight found at its position: down
// from the antenna to the ground, then up to the trunnion axis. With height 150.000, pole 2.000,
// antenna constant 0.100 and trunnion height 1.600 the result is 149.500. The fields come first
// because the trunnion height just typed enters the sum.
void CDialogMiseEnStation::ApplyStationGeoHeight() {
    SaveFields();
    if (HasGeoPosition(m_station) && m_pFound)
        m_station.m_dHauteurSt =
            m_pFound->m_dHauteur - m_pFound->m_dHp - m_pFound->m_dCsteAntenne + m_station.m_dHt;
}

bool CDialogMiseEnStation::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (id == kNom && code == platform::kNotifyChange) {
        if (!m_bFilling) OnNameEdited();
        return true;
    }
    if (code != platform::kNotifyClicked) return GModalDialog::OnCommand(wParam, sender);
    switch (id) {
    case kValider:
        Close(CStationSetup::kValider);
        return true;
    case kReleve:
        Close(CStationSetup::kReleve);
        return true;
    case kAnnuler:
        OnCancel();
        return true;
    case kSaisieDessin:
        // The pick leaves without the checks of Close, so the caller can receive a station that is
        // not yet complete.
        ApplyStationGeoHeight();
        EndDialog(CStationSetup::kPick);
        return true;
    case kClavierNom:
        EnterName();
        return true;
    case kRepresentation:
        ChooseStationCode();
        return true;
    case kClavierHt:
        EnterHeight();
        return true;
    case kConnuXY:
    case kConnuZ:
    case kConnuV0:
        // The boxes must reach the station's flags before EnableFields reads them.
        ApplyStationGeoHeight();
        EnableFields();
        return true;
    case kReprise: {
        int index = -1;
        CListeStationDialog list(&index, this, &m_fieldBook);
        // The index starts at -1, so a list closed with OK but without a choice falls out here, as
        // does a position past the end.
        if (list.Run() == platform::kIdOk && index >= 0 && index < m_fieldBook.m_arrStations.GetCount()) {
            const std::string base = m_fieldBook.m_arrStations.GetAt(index)->m_strNumSt;
            if (!base.empty()) {
                SetDialogItemText(this, kNom, NextResumeName(m_fieldBook, base));
                OnNameEdited();
            }
        }
        return true;
    }
    case kSelectionVisee: {
        int index = -1;
        CListeViseeDialog list(&index, this, &m_fieldBook);
        if (list.Run() == platform::kIdOk && index >= 0 && index < m_fieldBook.m_arrVisees.GetCount()) {
            TakeStationPointFrom(m_station, *m_fieldBook.m_arrVisees.GetAt(index));
            // The name just taken over would equal the control's text and OnNameEdited would
            // return at its first test; with the station's name emptied, the lookup runs.
            const std::string name = m_station.m_strNumSt;
            m_station.m_strNumSt.clear(); // treated as edited
            SetDialogItemText(this, kNom, name);
            OnNameEdited();
        }
        return true;
    }
    default:
        return GModalDialog::OnCommand(wParam, sender);
    }
}

void CDialogMiseEnStation::EnterName() {
    // The name is cut to 50 bytes before the keypad and again after it, so neither a long existing
    // name nor the entry exceeds the limit.
    std::string text = DialogItemText(this, kNom).substr(0, kMaxName);
    GEntryField field(kVtString, kNom, &text, kMaxName, -1);
    CDialogClavier keypad(QString::fromStdString(GetString(52122)), field, true, this);
    if (keypad.DoModal() != platform::kIdOk) return;
    m_bFilling = true;
    SetDialogItemText(this, kNom, text.substr(0, kMaxName));
    m_bFilling = false;
    OnNameEdited();
}

void CDialogMiseEnStation::EnterHeight() {
    double height = Number(this, kHt, m_station.m_dHt);
    GEntryField field(kVtDouble, kHt, &height, 15, 3);
    CDialogClavier keypad(QString::fromStdString(GetString(33675)), field, true, this);
    if (keypad.DoModal() != platform::kIdOk) return;
    // The height passes through the control, 1.6 becoming "1.600", because SaveFields reads the
    // control and not the local value.
    SetDialogItemText(this, kHt, platform::text::Format("%.3lf", height));
    SaveFields();
}

void CDialogMiseEnStation::Close(int result) {
    ApplyStationGeoHeight();
    // The check sees the fields as just stored. Code 53129 blocks with a message; 58786 asks, and
    // Yes opens the height keypad and leaves the dialog open, to be validated again, while No
    // accepts the station as it is. Any other code closes with the result.
    const int refusal = CheckStationBeforeClosing(m_station);
    if (refusal == 53129) {
        LinkMessage(kMbIconInformation, GetString(53129));
        return;
    }
    if (refusal == 58786 && LinkMessage(kMbYesNo | kMbIconQuestion, GetString(58786)) == kIdYes) {
        EnterHeight();
        return;
    }
    EndDialog(result);
}

void CDialogMiseEnStation::OnOK() {
    Close(CStationSetup::kValider);
}

void CDialogMiseEnStation::OnCancel() {
    // The test is on the view's current station, not on the one being edited; for a GNSS pivot the
    // dialog can't be cancelled.
    if (IsGnssPivot(m_fieldBook, m_pCurrent)) {
        LinkMessage(kMbIconInformation, GetString(26213));
        return;
    }
    EndDialog(platform::kIdCancel);
}
