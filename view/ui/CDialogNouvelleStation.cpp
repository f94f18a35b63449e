/*
 * Fills in a new station by name, instrument height and optional known coordinates, with an
 * on-screen keypad for the text fields. The station passed in is the working state itself: its
 * m_nFlags decide which rows are editable and which typed values are read back. Each name change
 * runs a lookup that refreshes the coordinates shown. OnOK reads the fields, has the station
 * checked, and closes only when both the station and the height are accepted.
 */
#include "view/ui/CDialogNouvelleStation.h"

#include "view/ui/ViewAsks.h"

#include "compute/CStationVavo.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CListeViseeDialog.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "ui/KeypadKey.h"
#include "ui/XMessageBox.h"
#include "view/CStationCommandsPart.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

constexpr unsigned kInformationIcon = 0x40;

// Buttons 2101 to 2108 run in order from '2' to '9', so 2105 gives '2' + 4 = '6'; '0' and '1' have
// identifiers outside that run. A result of 0 tells OnCommand that the button is not a keypad key.
char KeyOfButton(int id) {
    switch (id) {
    case 2109:
        return '0';
    case 2130:
        return '1';
    case 1142:
        return '.';
    case 3574:
        return 'R';
    case 2156:
        return kKeypadBackspace;
    case 2111:
        return kKeypadSign;
    default:
        return id >= 2101 && id <= 2108 ? static_cast<char>('2' + (id - 2101)) : 0;
    }
}

// Only these fields can become the keypad's target, so focus moving to a button leaves the target
// where it was.
bool IsKeypadField(int id) {
    using D = CDialogNouvelleStation;
    return id == D::kName || id == D::kHeight || id == D::kX || id == D::kY || id == D::kZ || id == D::kV0;
}

} // namespace

CDialogNouvelleStation::CDialogNouvelleStation(CKestDoc& doc, CStationVavo& station, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_doc(doc), m_station(station) {
    // Gives the point name of the chosen observation, or nothing when the list is cancelled or its
    // index lies outside the field book.
    m_chooseObservation = [this]() -> std::optional<std::string> {
        int index = -1;
        CListeViseeDialog list(&index, this, FieldBookOf(&m_doc));
        if (list.DoModal() != platform::kIdOk || index < 0 ||
            static_cast<std::size_t>(index) >= FieldBookOf(&m_doc)->GetViseeCount())
            return std::nullopt;
        return FieldBookOf(&m_doc)->GetViseeAt(static_cast<std::size_t>(index))->m_strPoint;
    };
    m_inform = [](const std::string& text) { XMessageBox(kInformationIcon, "%s", text.c_str()); };
}

std::string CDialogNouvelleStation::Text(int id) const {
    const auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
    return edit ? edit->text().toStdString() : std::string();
}

void CDialogNouvelleStation::SetText(int id, const std::string& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) edit->setText(QString::fromStdString(text));
}

void CDialogNouvelleStation::ShowCoordinates() {
    // While this is set, OnCommand does not take a change of the name field for typing, so filling
    // the fields cannot start another lookup.
    m_bFilling = true;
    // Ticked rows are later read back from this text, hence with four decimals: 12.34567 returns
    // as 12.3457.
    SetText(kX, platform::text::Format("%.4lf", m_station.m_dXst));
    SetText(kY, platform::text::Format("%.4lf", m_station.m_dYst));
    SetText(kZ, platform::text::Format("%.4lf", m_station.m_dZst));
    SetText(kV0, platform::text::Format("%.4lf", m_station.m_dV0));
    m_bFilling = false;
}

void CDialogNouvelleStation::EnableCoordinates() {
    // The flags are the single source for both the enabled fields and the ticks; one flag governs
    // X and Y together.
    const auto flags = m_station.m_nFlags;
    const struct {
        int id;
        bool on;
    } rows[] = {{kX, (flags & CStationVavo::kKnownXY) != 0},
                {kY, (flags & CStationVavo::kKnownXY) != 0},
                {kZ, (flags & CStationVavo::kKnownZ) != 0},
                {kV0, (flags & CStationVavo::kKnownV0) != 0}};
    for (const auto& r : rows)
        if (QWidget* w = GetDlgItem(r.id)) w->setEnabled(r.on);
    const struct {
        int id;
        bool on;
    } boxes[] = {{kKnownXY, (flags & CStationVavo::kKnownXY) != 0},
                 {kKnownZ, (flags & CStationVavo::kKnownZ) != 0},
                 {kKnownV0, (flags & CStationVavo::kKnownV0) != 0}};
    for (const auto& b : boxes)
        if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(b.id))) box->setChecked(b.on);
}

void CDialogNouvelleStation::OnNameChanged() {
    m_station.m_strNumSt = Text(kName);
    // Coordinates the user typed in a ticked row are his: read them before
    // the lookup rewrites the others.
    if (m_station.m_nFlags & CStationVavo::kKnownXY) {
        m_station.m_dXst = platform::text::ToDouble(Text(kX));
        m_station.m_dYst = platform::text::ToDouble(Text(kY));
    }
    if (m_station.m_nFlags & CStationVavo::kKnownZ) m_station.m_dZst = platform::text::ToDouble(Text(kZ));
    LookUpStationName(m_doc, m_station);
    ShowCoordinates();
}

bool CDialogNouvelleStation::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    // The coordinates must be shown before the first OnNameChanged, which reads ticked rows back
    // from the fields and would otherwise take their initial text for the station's values.
    ShowCoordinates();
    SetText(kHeight, "1.");
    SetText(kName, m_station.m_strNumSt);
    // Called explicitly because a QLineEdit signals no change when its text stays the same, as
    // with an empty name.
    OnNameChanged();
    EnableCoordinates();
    m_target = {};
    m_target.m_nFieldId = kHeight;
    if (auto* height = qobject_cast<QLineEdit*>(GetDlgItem(kHeight))) {
        height->setFocus();
        // An empty selection at the end puts the keypad's caret after "1.", ready for the
        // decimals.
        m_target.m_nSelStart = m_target.m_nSelEnd = static_cast<int>(height->text().size());
    }
    return result;
}

void CDialogNouvelleStation::TypeKey(char key) {
    KeypadFieldKey(*this, m_target, key);
}

// Focus and change notifications are noted here and still passed to the base class, whereas clicks
// handled here stop. Any other notification goes straight to the base class.
bool CDialogNouvelleStation::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifySetFocus && IsKeypadField(id)) {
        // The field that had the focus last is the keypad's target; its
        // selection is kept whenever a key is pressed.
        m_target.m_nFieldId = id;
        KeepKeypadSelection(*this, m_target);
        return GModalDialog::OnCommand(wParam, sender);
    }
    if (code == platform::kNotifyChange) {
        if (id == kName && !m_bFilling) OnNameChanged();
        return GModalDialog::OnCommand(wParam, sender);
    }
    if (code != platform::kNotifyClicked) return GModalDialog::OnCommand(wParam, sender);
    if (const char key = KeyOfButton(id); key != 0) {
        // The selection is read again only while the field still has the focus; otherwise the one
        // last kept in m_target is used.
        if (auto* field = qobject_cast<QLineEdit*>(GetDlgItem(m_target.m_nFieldId));
            field && field->hasFocus())
            KeepKeypadSelection(*this, m_target);
        TypeKey(key);
        return true;
    }
    const struct {
        int box;
        std::uint16_t bit;
    } boxes[] = {{kKnownXY, CStationVavo::kKnownXY},
                 {kKnownZ, CStationVavo::kKnownZ},
                 {kKnownV0, CStationVavo::kKnownV0}};
    for (const auto& b : boxes)
        if (id == b.box) {
            const auto* box = qobject_cast<QCheckBox*>(GetDlgItem(id));
            // The box's new state goes into the flags first, and EnableCoordinates then redraws
            // the rows from them.
            if (box && box->isChecked())
                m_station.m_nFlags |= b.bit;
            else
                m_station.m_nFlags &= static_cast<std::uint16_t>(~b.bit);
            EnableCoordinates();
            return true;
        }
    if (id == kVisees) {
        if (m_chooseObservation)
            if (auto point = m_chooseObservation()) SetText(kName, *point);
        return true;
    }
    if (id == 1315) return true; // "Sup" has no action here
    return GModalDialog::OnCommand(wParam, sender);
}

void CDialogNouvelleStation::OnOK() {
    m_station.m_strNumSt = Text(kName);
    // Only ticked rows are read; an unticked one keeps the value the station already holds.
    if (m_station.m_nFlags & CStationVavo::kKnownXY) {
        m_station.m_dXst = platform::text::ToDouble(Text(kX));
        m_station.m_dYst = platform::text::ToDouble(Text(kY));
    }
    if (m_station.m_nFlags & CStationVavo::kKnownZ) m_station.m_dZst = platform::text::ToDouble(Text(kZ));
    if (m_station.m_nFlags & CStationVavo::kKnownV0) m_station.m_dV0 = platform::text::ToDouble(Text(kV0));
    // Zero means accepted; any other result is the identifier of the message to show. Only 54233
    // takes the station name as an argument. Returning without the base OnOK keeps the dialog
    // open.
    if (const std::uint32_t refused = CheckNewStation(m_doc, m_station); refused != 0) {
        const std::string text =
            refused == 54233 ? platform::text::Format(GetString(54233).c_str(), m_station.m_strNumSt.c_str())
                             : GetString(refused);
        if (m_inform) m_inform(text);
        return;
    }
    // Parsed into a local, so a refused height leaves m_dHt unchanged.
    double height = m_station.m_dHt;
    if (!ParseInstrumentHeight(Text(kHeight), height)) {
        if (m_inform) m_inform(GetString(61950));
        SetFocusField(kHeight, true);
        return;
    }
    m_station.m_dHt = height;
    GModalDialog::OnOK();
}

// The station is modified while the dialog is open, so after false it may hold a name, flags or
// coordinates from the abandoned entry.
bool RunNewStationDialog(CKestDoc& doc, CStationVavo& station, QWidget* parent) {
    CDialogNouvelleStation dialog(doc, station, parent);
    return dialog.Run() == platform::kIdOk;
}
