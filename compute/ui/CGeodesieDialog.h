// "Transformation géodésique": the choices of the field book's change of
// coordinate system (the departure and arrival systems of the caller's
// table, the vertical component kept and an optional datum-shift grid of
// the geodesy data folder). It only collects them; the caller converts.
#pragma once

#include "compute/ui/ComputeAsks.h"
#include "geodesy/CTableParametresProjection.h"
#include "ui/GModalDialog.h"

#include <string>

class QComboBox;

class CGeodesieDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 8718;
    static constexpr int kDepart = 1601, kArrivee = 1602, kAltitude = 1603, kHauteur = 1604, kGrille = 1605;

    // The caller fills m_table before the dialog opens.
    explicit CGeodesieDialog(QWidget* parent = nullptr);

    QComboBox* Combo(int id) const;

    CTableParametresProjection m_table;
    // Indexes into the table's systems, -1 for none.
    int m_nDepart = -1;
    int m_nArrivee = -1;
    // True: the altitudes are kept and only the planimetry converts; false:
    // the ellipsoidal height converts with it.
    bool m_bAltitude = true;
    // A grid file of the geodesy data folder, empty for none.
    std::string m_strGrille;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};
