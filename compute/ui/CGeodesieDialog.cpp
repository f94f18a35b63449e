/*
 * The dialog offers the systems of the caller's table and the grid files found, then turns the
 * selections into indexes, a flag and a file name. The install function at the end registers this
 * dialog and two others with the field book view as callbacks, so the view can open them without
 * knowing their classes. Each callback reports whether the user confirmed.
 */
#include "compute/ui/CGeodesieDialog.h"

#include "compute/ui/CCalculLatLonChoixProjectionDialog.h"
#include "compute/ui/CDialogCalculProjectionGeodesique.h"
#include "fieldbook/ui/CCarnetView.h"
#include "geodesy/GridFolder.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>

namespace {
// "Aucune", the grid list's first line.
constexpr unsigned kNoGrid = 53237;
} // namespace

CGeodesieDialog::CGeodesieDialog(QWidget* parent) : GModalDialog(kTemplateId, parent) {}

QComboBox* CGeodesieDialog::Combo(int id) const {
    // Null when the id is absent or names another kind of control.
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

bool CGeodesieDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    m_strGrille.clear();
    for (int id : {kDepart, kArrivee}) {
        QComboBox* list = Combo(id);
        list->clear();
        for (const CAssociationEllipseProjection& system : m_table.m_Systemes)
            list->addItem(QString::fromStdString(system.m_strNom));
    }
    // The first system as departure and the second as arrival: a table of
    // one system leaves the arrival to be chosen.
    Combo(kDepart)->setCurrentIndex(Combo(kDepart)->count() > 0 ? 0 : -1);
    Combo(kArrivee)->setCurrentIndex(Combo(kArrivee)->count() > 1 ? 1 : -1);
    // Keeping the altitudes is the starting choice, whatever m_bAltitude held before.
    if (auto* altitude = qobject_cast<QRadioButton*>(GetDlgItem(kAltitude))) altitude->setChecked(true);
    QComboBox* grid = Combo(kGrille);
    grid->clear();
    // This line takes row 0, so grid files start at row 1; OnOK depends on that to tell a file
    // from no grid.
    grid->addItem(QString::fromStdString(GetString(kNoGrid)));
    for (const std::string& name : ListGridFiles({".mnt"}))
        grid->addItem(QString::fromStdString(name));
    grid->setCurrentIndex(0);
    return result;
}

void CGeodesieDialog::OnOK() {
    QComboBox* grid = Combo(kGrille);
    // Row 0 or no selection gives an empty name, never the text of the first line.
    m_strGrille = grid->currentIndex() > 0 ? grid->currentText().toStdString() : std::string();
    m_nDepart = Combo(kDepart)->currentIndex();
    m_nArrivee = Combo(kArrivee)->currentIndex();
    const auto* altitude = qobject_cast<QRadioButton*>(GetDlgItem(kAltitude));
    // If the radio button is missing, the altitudes count as kept.
    m_bAltitude = !altitude || altitude->isChecked();
    // The members are already written when a check refuses; the return keeps the dialog open. With
    // a single system in the table, the departure is 0 and the arrival -1, so an unchanged dialog
    // stops at the second check.
    if (m_nDepart < 0) {
        XMessageBox(kMbIconExclamation, "%s", "Veuillez choisir un système géodésique de départ");
        return;
    }
    if (m_nArrivee < 0) {
        XMessageBox(kMbIconExclamation, "%s", "Veuillez choisir un système géodésique d'arrivée");
        return;
    }
    GModalDialog::OnOK();
}

void InstallFieldBookGeodesyDialogs() {
    CCarnetView::SetSystemChangeDialog(
        [](const CTableParametresProjection& table, CCarnetView::XSystemChoice& choice) {
            // The parent is looked up at each call, so the dialog opens over the window active at
            // that moment.
            CGeodesieDialog dialog(QApplication::activeWindow());
            // The table has to be in place before Run, because OnInitDialog fills both lists from
            // it.
            dialog.m_table = table;
            // On cancel the caller's choice is left untouched.
            if (dialog.Run() != platform::kIdOk) return false;
            choice.depart = dialog.m_nDepart;
            choice.arrivee = dialog.m_nArrivee;
            choice.altitude = dialog.m_bAltitude;
            choice.grid = dialog.m_strGrille;
            return true;
        });
    CCarnetView::SetGeodesicProjectionDialog([](CKestDoc& doc, CCalculVavo& record) {
        CDialogCalculProjectionGeodesique dialog(doc, record, QApplication::activeWindow());
        return dialog.Run() == platform::kIdOk;
    });
    // This dialog works on the caller's three strings through their addresses, so nothing is
    // copied back here.
    CCarnetView::SetLatLonSystemDialog([](std::string& system, std::string& grid, std::string& geoid) {
        CCalculLatLonChoixProjectionDialog dialog(&system, &grid, &geoid, QApplication::activeWindow());
        return dialog.Run() == platform::kIdOk;
    });
}
