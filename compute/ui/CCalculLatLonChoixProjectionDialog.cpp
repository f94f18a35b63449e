/*
 * Lets the user choose a coordinate system and two grid files, then hands the three names back
 * through pointers supplied by the caller. Opening fills the lists from the saved GPS settings and
 * the current table, then runs the selection handler once so that the grids match the system. The
 * table read at opening is kept in the dialog, and rows of the projection list serve directly as
 * indexes into it, so both must keep the same order.
 */
#include "compute/ui/CCalculLatLonChoixProjectionDialog.h"

#include "geodesy/GeodesyServices.h"
#include "geodesy/GridFolder.h"
#include "platform/gui/Commands.h"
#include "settings/InstrumentSections.h"
#include "settings/Texts.h"

#include <QComboBox>

namespace {

constexpr unsigned kNoGrid = 53237;

bool NamesGrid(const std::string& name) {
    return !name.empty() && !IsNoGridName(name);
}

void SelectText(QComboBox* combo, const std::string& text, bool orFirst) {
    // An empty text counts as not found and is not searched for. With orFirst false, a name the
    // list lacks leaves the present selection alone.
    const int i = text.empty() ? -1 : combo->findText(QString::fromStdString(text), Qt::MatchExactly);
    if (i >= 0)
        combo->setCurrentIndex(i);
    else if (orFirst)
        combo->setCurrentIndex(0);
}

// "Aucune" then the folder's grids of those extensions, the chosen one selected.
void FillGridList(QComboBox* combo, std::initializer_list<std::string_view> extensions,
                  const std::string& chosen) {
    combo->clear();
    combo->addItem(QString::fromStdString(GetString(kNoGrid)));
    for (const std::string& name : ListGridFiles(extensions))
        combo->addItem(QString::fromStdString(name));
    SelectText(combo, chosen, true);
}

std::string GridOf(const QComboBox* combo) {
    // Row 0 is the "none" entry and -1 means no selection, so both give an empty name; from row 1
    // on the text is a file name.
    return combo->currentIndex() <= 0 ? std::string() : combo->currentText().toStdString();
}

} // namespace

CCalculLatLonChoixProjectionDialog::CCalculLatLonChoixProjectionDialog(std::string* system, std::string* grid,
                                                                       std::string* geoid, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_pSystem(system), m_pGrid(grid), m_pGeoid(geoid) {}

QComboBox* CCalculLatLonChoixProjectionDialog::Combo(int id) const {
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

bool CCalculLatLonChoixProjectionDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    std::string current, grid, geoid;
    ReadKeyGPSGrilles(current, grid, geoid);
    LoadCurrentTable(m_table);
    QComboBox* projection = Combo(kProjection);
    projection->clear();
    for (const CAssociationEllipseProjection& system : m_table.m_Systemes)
        projection->addItem(QString::fromStdString(system.m_strNom));
    // A saved system that the table lacks gives -1, which leaves the list without a selection and
    // makes OnProjectionChanged return early.
    projection->setCurrentIndex(projection->findText(QString::fromStdString(current), Qt::MatchExactly));
    FillGridList(Combo(kGrille), {".mnt"}, grid);
    FillGridList(Combo(kGeoide), kGeoidGridExtensions, geoid);
    // Must follow the filling of both grid lists, because it selects rows in them: a grid named by
    // the system takes precedence over the one from the settings.
    OnProjectionChanged();
    return result;
}

void CCalculLatLonChoixProjectionDialog::OnProjectionChanged() {
    const int index = Combo(kProjection)->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_table.m_Systemes.size())) return;
    const CAssociationEllipseProjection& system = m_table.m_Systemes[index];
    // One named grid is enough to clear the flag: a system with a geoid grid alone gives false,
    // and its datum-shift list is then enabled only if the system is editable.
    m_bFreeGrid = !NamesGrid(system.m_strGrilleTransformation) && !NamesGrid(system.m_strGrilleGeoide);
    if (NamesGrid(system.m_strGrilleTransformation))
        SelectText(Combo(kGrille), system.m_strGrilleTransformation, false);
    if (NamesGrid(system.m_strGrilleGeoide)) SelectText(Combo(kGeoide), system.m_strGrilleGeoide, false);
    Combo(kGrille)->setEnabled(system.m_bEditable || m_bFreeGrid);
    Combo(kGeoide)->setEnabled(true);
}

bool CCalculLatLonChoixProjectionDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandId(wParam) == kProjection &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        OnProjectionChanged();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CCalculLatLonChoixProjectionDialog::OnOK() {
    // Each pointer may be null when the caller does not want that name.
    if (m_pSystem) *m_pSystem = Combo(kProjection)->currentText().toStdString();
    if (m_pGrid) *m_pGrid = GridOf(Combo(kGrille));
    if (m_pGeoid) *m_pGeoid = GridOf(Combo(kGeoide));
    GModalDialog::OnOK();
}
