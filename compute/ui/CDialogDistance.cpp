/*
 * Shows the horizontal distance, the bearing and the slope distance between two entries picked in
 * two lists. The mode decides whether each list holds stations or sights, and a change of mode
 * refills both and blanks the results. Each change of selection blanks them again, then LookUp
 * turns the text of both entries into coordinates and the three results are computed. They pass
 * through string members that hold kNothing until there is a value, and ShowResults copies these
 * to the controls.
 */
#include "compute/ui/CDialogDistance.h"

#include "compute/CCalculVavo.h"
#include "compute/CStationVavo.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"

#include <QListWidget>
#include <QRadioButton>

#include <cmath>
#include <sstream>

using platform::text::Format;

CDialogDistance::CDialogDistance(XDocFieldBook& doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc) {
    m_strDistance = m_strGisement = m_strPente = kNothing;
}

bool CDialogDistance::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // Sorted rows no longer follow the order of the document, so a row number cannot serve as an
    // index and LookUp goes by the text of the entry.
    for (int id : {kLeft, kRight})
        if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(id))) list->setSortingEnabled(true);
    SetMode(0);
    return result;
}

void CDialogDistance::Fill(QListWidget* list, bool stations) {
    if (!list) return;
    // Clearing and filling would otherwise send selection changes while the two lists still belong
    // to different modes.
    const QSignalBlocker quiet(list);
    list->clear();
    if (stations) {
        for (std::size_t i = 0; i < m_doc.GetStationCount(); ++i)
            if (const CStationVavo* s = m_doc.GetStationAt(i))
                list->addItem(QString::fromStdString(s->GetStationName()));
    } else {
        for (std::size_t i = 0; i < m_doc.GetViseeCount(); ++i)
            if (const CVisee* v = m_doc.GetViseeAt(i))
                list->addItem(QString::fromStdString(
                    Format("%s -> %s", v->m_strStation.c_str(), v->m_strPoint.c_str())));
    }
    // Leaves no current row, so nothing is computed until the user has picked an entry on both
    // sides.
    list->setCurrentRow(-1);
}

// Mode 0 compares two sights, mode 1 a station on the left with a sight on the right, mode 2 two
// stations. OnSelectionChanged passes the same two conditions to LookUp, so they must be changed
// together.
void CDialogDistance::SetMode(int mode) {
    m_nMode = mode;
    for (int i = 0; i < 3; ++i)
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(kMode0 + i))) {
            const QSignalBlocker quiet(radio);
            radio->setChecked(i == mode);
        }
    Fill(qobject_cast<QListWidget*>(GetDlgItem(kLeft)), mode != 0);
    Fill(qobject_cast<QListWidget*>(GetDlgItem(kRight)), mode == 2);
    m_strDistance = m_strGisement = m_strPente = kNothing;
    ShowResults();
}

bool CDialogDistance::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated()) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        const unsigned code = platform::CommandCode(wParam);
        // The ids of the three mode buttons must be consecutive, as the mode is the distance from
        // kMode0.
        if (code == platform::kNotifyClicked && id >= kMode0 && id < kMode0 + 3) {
            SetMode(id - kMode0);
            return true;
        }
        if (code == platform::kNotifySelChange && (id == kLeft || id == kRight)) {
            OnSelectionChanged();
            return true;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

// Finds the coordinates behind a list entry. x, y and z are set only when it returns true. The
// text must have the form written by Fill, since a sight is split again at its arrow.
bool CDialogDistance::LookUp(const std::string& entry, bool station, double& x, double& y, double& z) const {
    if (station) {
        const CStationVavo* s = m_doc.FindStationByName(entry);
        if (!s) return false;
        x = s->GetStationX();
        y = s->GetStationY();
        z = s->GetStationZ();
        return true;
    }
    const std::size_t arrow = entry.find("->");
    if (arrow == std::string::npos) return false;
    std::string text = entry;
    // With the arrow blanked out, reading by whitespace splits the names: "S1 -> P2" yields S1,
    // then P2. For " -> P2" the first word is already the point, and reading it as the station
    // would leave the point empty.
    text.replace(arrow, 2, "  ");
    std::string stationName, point;
    // An entry that begins with " -> " has no station: the point from any.
    if (entry.rfind(" -> ", 0) == 0) {
        std::istringstream(text) >> point;
    } else {
        std::istringstream(text) >> stationName >> point;
    }
    if (point.empty()) return false;
    const CVisee* v = m_doc.FindVisees(stationName, point, false);
    if (!v) return false;
    x = v->m_dXpt;
    y = v->m_dYpt;
    z = v->m_dZpt;
    return true;
}

void CDialogDistance::OnSelectionChanged() {
    // The slope distance too: a result of the previous pair never stays
    // beside another selection.
    m_strDistance = m_strGisement = m_strPente = kNothing;
    auto* left = qobject_cast<QListWidget*>(GetDlgItem(kLeft));
    auto* right = qobject_cast<QListWidget*>(GetDlgItem(kRight));
    ShowResults();
    // After a change of mode the first pick ends here, with the blank results already shown.
    if (!left || !right || !left->currentItem() || !right->currentItem()) return;
    // Left without values on purpose: a failed LookUp on either side returns before they are read.
    double x1, y1, z1, x2, y2, z2;
    if (!LookUp(left->currentItem()->text().toStdString(), m_nMode != 0, x1, y1, z1) ||
        !LookUp(right->currentItem()->text().toStdString(), m_nMode == 2, x2, y2, z2))
        return;
    // Heights count only in the slope distance: from (0, 0, 0) to (3, 4, 12) this gives 5.000 and
    // the slope distance 13.000.
    m_strDistance = Format("%12.3lf", std::hypot(x1 - x2, y1 - y2));
    const double g = ComputeGisement(x1, y1, x2, y2);
    if (g > 0.0) m_strGisement = Format("%12.4lf", g);
    m_strPente =
        Format("%12.3lf", std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2)));
    ShowResults();
}

void CDialogDistance::ShowResults() {
    platform::SetControlText(GetDlgItem(kDistance), QString::fromStdString(m_strDistance));
    platform::SetControlText(GetDlgItem(kGisement), QString::fromStdString(m_strGisement));
    platform::SetControlText(GetDlgItem(kPente), QString::fromStdString(m_strPente));
}
