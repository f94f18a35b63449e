/*
 * Lets the user pick a coordinate system and two grids for each side of a change, side 0 being the
 * origin and side 1 the destination. OnInitDialog fills the lists and selects the remembered
 * names, a new choice of system passes through OnCommand to SelectGridDefaults, and OnOK copies
 * the selections into the caller's XProjectionChange, which must outlive the dialog. Text 53237
 * stands for "no grid" in the lists and becomes an empty string on the way out.
 */
#include "view/ui/CChangementProjectionDialog.h"

#include "geodesy/CTableParametresProjection.h"
#include "geodesy/GeodesyServices.h"
#include "geodesy/GridFolder.h"
#include "platform/gui/Commands.h"
#include "settings/InstrumentSections.h"
#include "settings/Texts.h"
#include "view/ProjectionGridDefaults.h"

#include <QComboBox>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The "no grid" text goes in first because OnInitDialog falls back to index 0 when a remembered
// grid is not listed.
void FillGrids(QComboBox* combo, std::initializer_list<std::string_view> extensions) {
    if (!combo) return;
    combo->clear();
    combo->addItem(Q(::GetString(53237)));
    for (const std::string& name : ListGridFiles(extensions))
        combo->addItem(Q(name));
}

// Gives -1 both for a missing combo and for a text not found, so callers have one case to handle.
int IndexOf(const QComboBox* combo, const std::string& text, Qt::MatchFlags flags) {
    return combo ? combo->findText(Q(text), flags) : -1;
}

} // namespace

CChangementProjectionDialog::CChangementProjectionDialog(XProjectionChange& change, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_change(change) {}

// Null when the control is absent or is not a combo box, which is why the callers test the result.
QComboBox* CChangementProjectionDialog::Combo(int id) const {
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

bool CChangementProjectionDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    XProjectionChange& c = m_change;
    // A system given by the caller keeps the origin's three names as they came; otherwise they are
    // read from the settings together. The destination's names are read in either case.
    if (c.projection[0].empty()) ReadKeyGPSGrilles(c.projection[0], c.grid[0], c.geoid[0]);
    ReadKeyGPSGrilles(c.projection[1], c.grid[1], c.geoid[1]);

    CTableParametresProjection table;
    table.Load(GetGpsConfigFile(), CTableParametresProjection::kModeLoad);
    for (int side = 0; side < 2; ++side)
        if (QComboBox* combo = Combo(kProjection[side])) {
            combo->clear();
            for (const auto& system : table.m_Systemes)
                combo->addItem(Q(system.m_strNom));
            // Both sides start on the origin's system.
            combo->setCurrentIndex(IndexOf(combo, c.projection[0], Qt::MatchExactly));
        }
    for (int side = 0; side < 2; ++side) {
        FillGrids(Combo(kGrid[side]), {".mnt"});
        FillGrids(Combo(kGeoid[side]), {".geo", ".byn"});
    }
    // The origin's index is reused for the destination. This holds because both combos of a pair
    // are filled with the same extensions, so equal indexes name the same file; filling them
    // differently would need a search on each side.
    for (auto [from, to, text] :
         {std::tuple{kGrid[0], kGrid[1], c.grid[0]}, std::tuple{kGeoid[0], kGeoid[1], c.geoid[0]}}) {
        const int i = std::max(0, IndexOf(Combo(from), text, Qt::MatchExactly));
        if (QComboBox* origin = Combo(from)) origin->setCurrentIndex(i);
        if (QComboBox* destination = Combo(to)) destination->setCurrentIndex(i);
    }
    return result;
}

void CChangementProjectionDialog::SelectGridDefaults(int side) {
    QComboBox* projection = Combo(kProjection[side]);
    if (!projection || projection->currentIndex() < 0) return;
    std::string grid, geoid;
    // Without defaults for the system, the grids already selected stay.
    if (!ProjectionGridDefaults(projection->currentText().toStdString(), grid, geoid)) return;
    for (auto [id, text] : {std::pair{kGrid[side], grid}, std::pair{kGeoid[side], geoid}}) {
        QComboBox* combo = Combo(id);
        // MatchFixedString ignores case, so a suggested "GRID.MNT" selects a listed "grid.mnt". A
        // suggestion that is not listed leaves the selection alone.
        const int i = IndexOf(combo, text, Qt::MatchFixedString);
        if (i >= 0) combo->setCurrentIndex(i);
    }
}

bool CChangementProjectionDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) == platform::kNotifySelChange &&
        (id == kProjection[0] || id == kProjection[1])) {
        SelectGridDefaults(id == kProjection[0] ? 0 : 1);
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CChangementProjectionDialog::OnOK() {
    const std::string none = ::GetString(53237);
    for (int side = 0; side < 2; ++side)
        for (auto [id, text] :
             {std::pair{kProjection[side], &m_change.projection[side]},
              std::pair{kGrid[side], &m_change.grid[side]}, std::pair{kGeoid[side], &m_change.geoid[side]}}) {
            const QComboBox* combo = Combo(id);
            if (combo && combo->currentIndex() >= 0) *text = combo->currentText().toStdString();
            // This also runs when the combo had no selection, so a "no grid" text already in the
            // change is emptied too. The system's name is exempt.
            if (id != kProjection[side] && *text == none) text->clear();
        }
    GModalDialog::OnOK();
}
