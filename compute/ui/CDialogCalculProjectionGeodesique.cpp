/*
 * Turns the user's choice of projection, grids, points and options into the formula of a
 * projection or calibration computation, and reads such a formula back when the dialog opens. The
 * calibration dialog reuses the combo handling of the projection dialog, but has its own field
 * order and an extra last entry in the projection list that opens the projection editor. Changing
 * the projection goes through OnCommand to SelectDefaultGrids, which proposes the grids named by
 * the projection table. OnOK writes the formula only once ReadChoice has accepted the projection.
 */
#include "compute/ui/CDialogCalculProjectionGeodesique.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"

#include "compute/CCalculVavo.h"
#include "geodesy/CTableParametresProjection.h"
#include "geodesy/GeodesyServices.h"
#include "geodesy/GridFolder.h"
#include "geodesy/ui/CProjectionDialog.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <filesystem>

namespace {
constexpr int kProjection = 3861, kGrid = 3351, kGeoid = 3758, kPoints = 1173, kStations = 3775;
constexpr int kReferences = 1662, kScale = 3772;

// The table is read from the configuration file at each call, so what the projection editor saved
// shows up at the next use.
CTableParametresProjection LoadTable() {
    CTableParametresProjection table;
    table.Load(GetGpsConfigFile(), CTableParametresProjection::kModeLoad);
    return table;
}

// A text that is not in the combo, the empty one included, selects entry 0, which is "none" in the
// grid combos.
void SelectComboText(QComboBox* combo, const std::string& text) {
    const int i = combo->findText(QString::fromStdString(text), Qt::MatchExactly);
    combo->setCurrentIndex(i >= 0 ? i : 0);
}

// Entry 0 is the "none" text put in by FillCombos; it becomes an empty name so that the displayed
// wording never reaches the formula.
std::string GridOf(const QComboBox* combo) {
    return combo->currentIndex() <= 0 ? std::string() : combo->currentText().toStdString();
}

} // namespace

CDialogCalculProjectionGeodesique::CDialogCalculProjectionGeodesique(CKestDoc& doc, CCalculVavo& calcul,
                                                                     QWidget* parent, unsigned templateId)
    : CCalculDialog(templateId, doc, &calcul, parent) {}

void CDialogCalculProjectionGeodesique::FillCombos(const XProjectionField& field) {
    const CTableParametresProjection table = LoadTable();
    QComboBox* projection = Combo(kProjection);
    projection->clear();
    for (const auto& system : table.m_Systemes)
        projection->addItem(QString::fromStdString(system.m_strNom));
    // A projection missing from the table gives -1 and leaves nothing selected, which ReadChoice
    // refuses; no other projection is put in its place.
    projection->setCurrentIndex(
        projection->findText(QString::fromStdString(field.projection), Qt::MatchExactly));
    const QString none = QString::fromStdString(GetString(53237));
    // One list at a time: the extension lists must outlive the listing.
    const auto fill = [&none](QComboBox* combo, std::initializer_list<std::string_view> extensions,
                              const std::string& text) {
        combo->clear();
        combo->addItem(none);
        for (const std::string& name : ListGridFiles(extensions))
            combo->addItem(QString::fromStdString(name));
        SelectComboText(combo, text);
    };
    fill(Combo(kGrid), {".mnt"}, field.grid);
    fill(Combo(kGeoid), kGeoidGridExtensions, field.geoid);
}

// Selects the grids the table names for the current projection and returns whether the user may
// still change them: yes if the system is editable, names no grid, or is not in the table. A fixed
// system naming a single grid returns false. With report set, a named grid absent from the combo
// is announced.
bool CDialogCalculProjectionGeodesique::SelectDefaultGrids(bool report) {
    const CTableParametresProjection table = LoadTable();
    const std::string name = Combo(kProjection)->currentText().toStdString();
    for (const auto& system : table.m_Systemes) {
        if (system.m_strNom != name) continue;
        for (auto [id, grid] : {std::pair{kGrid, system.m_strGrilleTransformation},
                                std::pair{kGeoid, system.m_strGrilleGeoide}}) {
            // A system that names no grid of this kind leaves the combo as it stands.
            if (grid.empty() || IsNoGridName(grid)) continue;
            QComboBox* combo = Combo(id);
            const int i = combo->findText(QString::fromStdString(grid), Qt::MatchExactly);
            if (i >= 0)
                combo->setCurrentIndex(i);
            else if (report)
                Tell(FillText(GetFormatString(54517), {grid}), kMbIconInformation);
        }
        const bool namesNoGrid =
            (system.m_strGrilleTransformation.empty() || IsNoGridName(system.m_strGrilleTransformation)) &&
            (system.m_strGrilleGeoide.empty() || IsNoGridName(system.m_strGrilleGeoide));
        return system.m_bEditable || namesNoGrid;
    }
    return true;
}

bool CDialogCalculProjectionGeodesique::ReadChoice(XProjectionField& field) {
    // The points are taken over even when the projection is then refused. The OnOK methods rely on
    // this, as they build the formula from m_strPoints after this call.
    m_strPoints = Edit(kPoints)->text().toStdString();
    QComboBox* projection = Combo(kProjection);
    // The second test catches the calibration dialog's editor entry, which sits in the list but is
    // no projection.
    if (projection->currentIndex() < 0 ||
        projection->currentText() == QString::fromStdString(GetString(53388))) {
        Tell(GetString(54236), kMbIconInformation);
        return false;
    }
    field.projection = projection->currentText().toStdString();
    field.grid = GridOf(Combo(kGrid));
    field.geoid = GridOf(Combo(kGeoid));
    return true;
}

bool CDialogCalculProjectionGeodesique::OnInitDialog() {
    const bool result = CCalculDialog::OnInitDialog();
    Check(kStations)->setChecked(true);
    XProjectionField field;
    // The fields are the projection with its grids, the points and the stations flag, and a
    // shorter formula keeps the defaults for the rest. A flag of "1" ticks the box, "0" clears it.
    const auto fields = SplitFormulaFields(m_pCalcul->m_strFormule, Sep());
    if (!fields.empty()) {
        field = SplitProjectionField(fields[0]);
        if (fields.size() > 1) m_strPoints = fields[1];
        if (fields.size() > 2) Check(kStations)->setChecked(platform::text::ToLong(fields[2]) >= 1);
    }
    // Without points the computation covers everything, and the stations box is ticked again even
    // if the formula had cleared it.
    if (m_strPoints.empty()) {
        m_strPoints.assign(1, '-'); // all observations
        Check(kStations)->setChecked(true);
    }
    Edit(kPoints)->setText(QString::fromStdString(m_strPoints));
    FillCombos(field);
    return result;
}

bool CDialogCalculProjectionGeodesique::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandId(wParam) == kProjection &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        SelectDefaultGrids(true);
        return true;
    }
    return CCalculDialog::OnCommand(wParam, sender);
}

void CDialogCalculProjectionGeodesique::OnOK() {
    XProjectionField field;
    if (!ReadChoice(field)) return;
    m_pCalcul->m_strFormule = MakeProjectionFormula(Sep(), field, m_strPoints, Check(kStations)->isChecked());
    EndDialog(platform::kIdOk);
}

// ---- calibration ----

CDialogCalculCalibration::CDialogCalculCalibration(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent)
    : CDialogCalculProjectionGeodesique(doc, calcul, parent, kTemplateId) {}

// Calls the base dialog directly and skips the projection dialog's version, which would read field
// 0 as the projection; here field 0 holds the references and the projection comes second.
bool CDialogCalculCalibration::OnInitDialog() {
    const bool result = CCalculDialog::OnInitDialog();
    Check(kScale)->setChecked(true);
    QListWidget* references = List(kReferences);
    references->setSelectionMode(QAbstractItemView::MultiSelection);
    // Only points with both known and geographic coordinates can serve as references; a latitude
    // or longitude of exactly 0.0 counts as not set.
    for (const CVisee* v : m_fieldBook.m_arrVisees.Items())
        if (IsViseeKnownPoint(*v) && v->m_dLatitude != 0.0 && v->m_dLongitude != 0.0)
            references->addItem(QString::fromStdString(v->m_strPoint));
    for (const CStationVavo* s : m_fieldBook.m_arrStations.Items())
        if ((s->m_nFlags & CStationVavo::kKnownXY) && s->m_dLatitudeSt != 0.0 && s->m_dLongitudeSt != 0.0)
            references->addItem(QString::fromStdString(s->m_strNumSt));
    XProjectionField field;
    const auto fields = SplitFormulaFields(m_pCalcul->m_strFormule, Sep());
    if (!fields.empty()) {
        // A field that is exactly a station's name is selected as such; anything else is parsed as
        // a point formula and each resulting point selected by name.
        if (m_fieldBook.FindStation(fields[0])) {
            SelectText(references, fields[0]);
        } else {
            XDocFieldBook::XPointList list;
            m_fieldBook.ParsePointFormula(fields[0], list);
            for (const CVisee* v : list.points)
                SelectText(references, v->m_strPoint);
            // Comes after the selection, because the points in list must not be used once this
            // call has run.
            XDocFieldBook::DeleteUnattachedEntities(list);
        }
        if (fields.size() > 1) field = SplitProjectionField(fields[1]);
        if (fields.size() > 2) m_strPoints = fields[2];
        if (fields.size() > 3) Check(kScale)->setChecked(platform::text::ToLong(fields[3]) >= 1);
        if (fields.size() > 4) Check(kStations)->setChecked(platform::text::ToLong(fields[4]) >= 1);
    }
    Edit(kPoints)->setText(QString::fromStdString(m_strPoints));
    FillCombos(field);
    // Added after FillCombos, which clears the combo, and kept last, because OnCommand recognises
    // the entry by its position.
    Combo(kProjection)->addItem(QString::fromStdString(GetString(53388)));
    return result;
}

bool CDialogCalculCalibration::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandId(wParam) == kProjection &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        QComboBox* projection = Combo(kProjection);
        if (projection->currentIndex() == projection->count() - 1) {
            const int result = RunProjectionEditor(this);
            // The editor may have saved even when cancelled: always read it again.
            XProjectionField field;
            // FillCombos rebuilds all three combos, so the grids chosen so far are carried across
            // in field. The projection is left empty because its index is set just below.
            field.grid = GridOf(Combo(kGrid));
            field.geoid = GridOf(Combo(kGeoid));
            FillCombos(field);
            projection->addItem(QString::fromStdString(GetString(53388)));
            // After OK the last real projection is selected, just before the editor entry: three
            // systems make four entries and index 2. After a cancel it is the first.
            projection->setCurrentIndex(result == platform::kIdOk ? std::max(0, projection->count() - 2) : 0);
            // Only the editor entry is left, so there is no projection to take grids from.
            if (projection->count() <= 1) return true;
        }
        // A missing grid file is not announced here, and the grid combos are locked when the
        // projection fixes its own grids.
        const bool free = SelectDefaultGrids(false);
        Combo(kGrid)->setEnabled(free);
        Combo(kGeoid)->setEnabled(free);
        return true;
    }
    return CCalculDialog::OnCommand(wParam, sender);
}

void CDialogCalculCalibration::OnOK() {
    XProjectionField field;
    if (!ReadChoice(field)) return;
    // The fields must go out in the order OnInitDialog reads them: references, projection, points,
    // scale flag, stations flag.
    m_pCalcul->m_strFormule =
        MakeCalibrationFormula(Sep(), Lines(List(kReferences), true), field, m_strPoints,
                               Check(kScale)->isChecked(), Check(kStations)->isChecked());
    EndDialog(platform::kIdOk);
}
