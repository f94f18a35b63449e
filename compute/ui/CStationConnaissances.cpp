/*
 * Binds the controls to the station's own members, so a value typed, a V0 computed or an
 * observation assigned lands in the station before OK. The constructor's copies are the only way
 * back. The boxes that enable the edit fields are bits of one flag word, and UpdateFieldStates has
 * to run after every change to that word. The constructor must be given a document that has a
 * field book, since it dereferences the pointer at once.
 */
#include "compute/ui/CStationConnaissances.h"

#include "compute/CStationVavo.h"
#include "compute/ui/CCalculV0Dialog.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CListeViseeDialog.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/DialogScaling.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <charconv>

namespace {

constexpr unsigned kGeoreferenced = 59481;

// The tick fields take a signed 16-bit word and a bit number, while the station keeps its flags
// unsigned. Reading an integer through its signed counterpart is allowed by the aliasing rules, so
// both names see the same bits.
std::int16_t* FlagWord(CStationVavo& s) {
    return reinterpret_cast<std::int16_t*>(&s.m_nFlags);
}

void Enable(QWidget* w, bool on) {
    if (w) w->setEnabled(on);
}

// A plain decimal number of a control's text; false when it holds none.
bool ReadDecimal(QWidget* control, double& value) {
    const auto* edit = qobject_cast<const QLineEdit*>(control);
    if (!edit) return false;
    // "12,5" reads as 12.5. from_chars ignores the locale and must consume the whole text, so
    // "12.5 m", "1 234.5" and an empty box all return false and leave value untouched.
    std::string text = edit->text().trimmed().toStdString();
    for (char& c : text)
        if (c == ',') c = '.';
    double read = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    value = read;
    return true;
}

} // namespace

CStationConnaissances::CStationConnaissances(CStationVavo& station, CKestDoc& doc, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_station(station), m_doc(doc), m_fieldBook(*FieldBookOf(&doc)),
      m_nFlags(station.m_nFlags), m_dXst(station.m_dXst), m_dYst(station.m_dYst), m_dZst(station.m_dZst),
      m_dV0(station.m_dV0) {
    // Row is handed over by address, so the chooser writes the picked index straight into the
    // caller's variable.
    m_chooseVisee = [this](int& row) {
        CListeViseeDialog chooser(&row, this, &m_fieldBook);
        return chooser.Run() == platform::kIdOk;
    };
}

bool CStationConnaissances::OnInitDialog() {
    std::int16_t* flags = FlagWord(m_station);
    AddField(kKnownXY, flags, 0, 0);
    AddField(kX, &m_station.m_dXst)->SetDigits(17, 4)->SetPicture("*17.4");
    AddField(kY, &m_station.m_dYst)->SetDigits(17, 4)->SetPicture("*17.4");
    AddField(kKnownZ, flags, 1, 0);
    AddField(kZ, &m_station.m_dZst)->SetDigits(17, 4)->SetPicture("*17.4");
    AddField(kKnownV0, flags, 2, 0);
    AddField(kV0, &m_station.m_dV0)->SetDigits(17, 4)->SetPicture("*17.4");
    // A station placed by a precise GNSS position is computed in plan and
    // height whatever its bits say.
    const bool precise = m_station.HasPreciseGnssPosition();
    // For a precise position these two boxes get no field, so the ticks forced below are display
    // only and never reach the flag word.
    if (!precise) {
        AddField(kComputedXY, flags, 3, 0);
        AddField(kComputedZ, flags, 4, 0);
    }
    AddField(kComputedV0, flags, 6, 0);
    AddField(kDecimetric, flags, 5, 0);
    const bool result = GModalDialog::OnInitDialog();
    if (precise)
        for (unsigned id : {kComputedXY, kComputedZ})
            if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(id))) {
                box->setChecked(true);
                box->setEnabled(false);
            }
    if (QWidget* title = GetDlgItem(kTitle))
        platform::SetControlText(title,
                                 QString::fromStdString(FillText(GetString(52121), {m_station.m_strNumSt})));
    UpdateFieldStates();
    return result;
}

// Reads the flag word, not the boxes: a tick just changed has to be stored in the station before
// this is called. X and Y hang on a single bit.
void CStationConnaissances::UpdateFieldStates() {
    Enable(GetDlgItem(kX), m_station.m_nFlags & CStationVavo::kKnownXY);
    Enable(GetDlgItem(kY), m_station.m_nFlags & CStationVavo::kKnownXY);
    Enable(GetDlgItem(kZ), m_station.m_nFlags & CStationVavo::kKnownZ);
    Enable(GetDlgItem(kV0), m_station.m_nFlags & CStationVavo::kKnownV0);
}

bool CStationConnaissances::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (platform::CommandId(wParam)) {
        case kKnownXY:
        case kKnownZ:
        case kKnownV0:
            // Called for its effect, not its answer: it brings the boxes into m_nFlags, which
            // UpdateFieldStates reads next.
            GetFirstInvalidField();
            UpdateFieldStates();
            return true;
        case kCalculV0:
            OnCalculV0();
            return true;
        case kAffecterVisee:
            OnAffecterVisee();
            return true;
        default:
            break;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CStationConnaissances::OnCalculV0() {
    // The V0 dialog works on the station itself, so what is typed here has to be stored there
    // first.
    GetFirstInvalidField();
    CCalculV0Dialog dialog(m_doc, &m_station, this);
    if (dialog.Run() != platform::kIdOk) return;
    DisplayField(kKnownV0);
    DisplayField(kV0);
    UpdateFieldStates();
}

void CStationConnaissances::OnAffecterVisee() {
    // Starting at -1 means a chooser that answers true without setting a row is turned away by the
    // range test below.
    int row = -1;
    if (!m_chooseVisee || !m_chooseVisee(row)) return;
    if (row < 0 || static_cast<std::size_t>(row) >= m_fieldBook.GetViseeCount()) return;
    const CVisee* v = m_fieldBook.GetViseeAt(static_cast<std::size_t>(row));
    if (!v) return;
    m_station.m_dXst = v->m_dXpt;
    m_station.m_dYst = v->m_dYpt;
    m_station.m_dZst = v->m_dZpt;
    if (v->IsGPS()) {
        m_station.ComputeFromVisee(*v);
        m_fieldBook.UpdateDrawing(m_station);
        XMessageBox(kMbIconInformation, "%s", GetString(kGeoreferenced).c_str());
    } else {
        // Bits 0 and 1 are the ones OnInitDialog ties to the known XY and known Z boxes, so
        // DisplayFields shows both ticked.
        m_station.Set(0, true);
        m_station.Set(1, true);
    }
    DisplayFields(true);
    UpdateFieldStates();
}

void CStationConnaissances::OnOK() {
    // A non-zero id names the first field that fails; the dialog stays open with the focus on it.
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    // The touch layout's keypad writes plain decimals, whatever the fields' pictures.
    if (IsLargeFontLayout()) {
        // Runs after validation, so it replaces what the fields stored. A text ReadDecimal refuses
        // leaves the field's value in place.
        ReadDecimal(GetDlgItem(kX), m_station.m_dXst);
        ReadDecimal(GetDlgItem(kY), m_station.m_dYst);
        ReadDecimal(GetDlgItem(kZ), m_station.m_dZst);
        ReadDecimal(GetDlgItem(kV0), m_station.m_dV0);
    }
    // Copied whatever the known bits say, and before PropagateToReprises so that it finds the
    // confirmed values.
    m_station.m_dX0st = m_station.m_dXst;
    m_station.m_dY0st = m_station.m_dYst;
    m_station.m_dZ0st = m_station.m_dZst;
    m_station.PropagateToReprises();
    m_fieldBook.UpdateDrawing(m_station);
    EndDialog(platform::kIdOk);
}

void CStationConnaissances::OnCancel() {
    m_station.m_nFlags = m_nFlags;
    m_station.m_dXst = m_dXst;
    m_station.m_dYst = m_dYst;
    m_station.m_dZst = m_dZst;
    m_station.m_dV0 = m_dV0;
    // Assigning a GNSS observation may already have redrawn the station at its new place, so the
    // drawing has to follow the values back.
    m_fieldBook.UpdateDrawing(m_station);
    EndDialog(platform::kIdCancel);
}
