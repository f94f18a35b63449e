/*
 * Shows a sighting's station, point, code and two flags from the caller's variables, and accepts
 * them on OK only if the document has the station and the point name is not blank. The checks run
 * before the caller's variables are touched; these are written together after the last check, so a
 * refusal or a cancel leaves them unchanged.
 */
#include "document/ui/CDialogCreerVisee.h"

#include "document/XDocFieldBook.h"
#include "document/ui/DialogItemText.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>

CDialogCreerVisee::CDialogCreerVisee(const XDocFieldBook* doc, std::string& station, std::string& point,
                                     std::string& code, int& update, int& knownZ, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_station(station), m_point(point), m_code(code),
      m_update(update), m_knownZ(knownZ) {}

bool CDialogCreerVisee::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    SetDialogItemText(this, kStation, m_station);
    SetDialogItemText(this, kPoint, m_point);
    SetDialogItemText(this, kCode, m_code);
    for (const auto& [id, value] : {std::pair{kUpdate, m_update}, std::pair{kKnownZ, m_knownZ}})
        if (auto* box = qobject_cast<QAbstractButton*>(platform::FindControl(this, id))) box->setChecked(value != 0);
    return result;
}

void CDialogCreerVisee::OnOK() {
    // The station is searched and stored without its outer blanks, so " S1 " finds S1.
    const std::string station(platform::text::Trim(DialogItemText(this, kStation)));
    const std::string point = DialogItemText(this, kPoint);
    // Shows the message and puts the focus on the field concerned; the return at each call then
    // leaves the dialog open.
    auto refuse = [this](int field, const std::string& text) {
        XMessageBox(kMbIconInformation, "%s", text.c_str());
        SetFocusField(field, true);
    };
    if (station.empty()) return refuse(kStation, GetString(54230));
    // Without a document no station can be found, so every name is refused.
    if (!m_pDoc || !m_pDoc->FindStationByName(station))
        return refuse(kStation, platform::text::Format(GetString(53169).c_str(), station.c_str()));
    if (platform::text::Trim(point).empty()) return refuse(kPoint, GetString(54231));
    m_station = station;
    m_point = point;
    m_code = DialogItemText(this, kCode);
    auto checked = [this](int id) {
        const auto* box = qobject_cast<const QAbstractButton*>(platform::FindControl(this, id));
        return box && box->isChecked() ? 1 : 0;
    };
    m_update = checked(kUpdate);
    m_knownZ = checked(kKnownZ);
    EndDialog(platform::kIdOk);
}
