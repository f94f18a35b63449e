/*
 * Fills a combo box with the systems of the projections table, preselects the caller's name or, if
 * that is empty, the one ReadKeyGPSGrilles gives, and writes the chosen text back on OK. With no
 * entry selected the caller's string stays as it was.
 */
#include "gis/ui/CShapeChoixProjectionDialog.h"

#include "geodesy/CTableParametresProjection.h"
#include "geodesy/GeodesyServices.h"
#include "settings/InstrumentSections.h"

#include <QComboBox>

CShapeChoixProjectionDialog::CShapeChoixProjectionDialog(std::string& name, QWidget* parent)
    : GDialog(kTemplateId, parent), m_strName(name) {}

QComboBox* CShapeChoixProjectionDialog::Projections() const {
    return qobject_cast<QComboBox*>(GetDlgItem(kProjection));
}

bool CShapeChoixProjectionDialog::OnInitDialog() {
    std::string name = m_strName;
    if (name.empty()) {
        std::string shiftGrid, geoidGrid;
        ReadKeyGPSGrilles(name, shiftGrid, geoidGrid);
    }
    if (QComboBox* list = Projections()) {
        CTableParametresProjection table;
        table.Load(GetGpsConfigFile(), CTableParametresProjection::kModeLoad);
        for (const CAssociationEllipseProjection& system : table.m_Systemes) {
            list->addItem(QString::fromStdString(system.m_strNom));
            if (system.m_strNom == name) list->setCurrentIndex(list->count() - 1);
        }
        // A combo box selects the first item it receives by itself, so a name found in no system
        // needs the selection cleared explicitly.
        if (list->findText(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            list->setCurrentIndex(-1);
        // Added after the search, so the name is compared with the table's systems only.
        list->addItem(QStringLiteral("Personnaliser"));
    }
    return GDialog::OnInitDialog();
}

void CShapeChoixProjectionDialog::OnOK() {
    if (QComboBox* list = Projections(); list && list->currentIndex() >= 0)
        m_strName = list->currentText().toStdString();
    GDialog::OnOK();
}
