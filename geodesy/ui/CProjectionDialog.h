// The editor of the coordinate-system table ("Configuration des paramètres
// de la transformation"): the user adds, changes and deletes the entries of
// their own (ellipsoids with their datum shift, projections, systems, a
// system possibly given by an EPSG code) and saves the whole table to
// "Gps.cfg". Built-in entries are shown, never changed.
//
// The dialog works on a copy of the table read at construction; "&Ajouter"
// checks everything before it touches that copy, so that a refused click
// leaves the table as it was. Deletions are saved at once, each having been
// confirmed. Callers reload the table afterwards, whatever the result.
#pragma once

#include "geodesy/CTableParametresProjection.h"
#include "ui/GModalDialog.h"

#include <cstdint>
#include <string>

class QComboBox;
class QLineEdit;

class CProjectionDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 8650;
    enum : int {
        kSysteme = 5001,
        kNomSysteme = 5002,
        kSupSysteme = 5003,
        kEpsg = 5004,
        kCodeEpsg = 5005,
        kGrille = 5010,
        kGeoide = 5011,
        kLonMin = 5020,
        kLonMax = 5021,
        kLatMin = 5022,
        kLatMax = 5023,
        kEllipse = 5030,
        kSupEllipse = 5031,
        kNomEllipse = 5032,
        kDemiAxe = 5033,
        kExcentricite = 5034,
        kTx = 5035,
        kTy = 5036,
        kTz = 5037,
        kRx = 5038,
        kRy = 5039,
        kRz = 5040,
        kEchelle = 5041,
        kCylindrique = 5050,
        kConique = 5051,
        kProjection = 5052,
        kSupProjection = 5053,
        kNomProjection = 5054,
        kXs = 5055,
        kYs = 5056,
        kC = 5057,
        kN = 5058,
        kMeridien = 5059,
        kFuseau = 5060,
        kHemisphere = 5061,
        kDefinitionEpsg = 5070,
        kLabelNomEllipse = 5080,
        kLabelNomProjection = 5081,
    };
    // The meridian of "Paris" (radians).
    static constexpr double kMeridienParis = 0.04079234433;

    explicit CProjectionDialog(QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // The working table (what "Gps.cfg" holds after a save).
    const CTableParametresProjection& Table() const { return m_table; }
    bool TableRead() const { return m_bTableRead; }
    // The code as the "EPSG" button takes it once asked.
    void SetEpsgCode(int code);
    // Whether the EPSG definition area is shown (the EPSG mode).
    bool IsEpsgMode() const;
    const std::string& EpsgDefinition() const { return m_strDefinitionEpsg; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    // An opened list of systems, ellipsoids or projections starts again
    // from "Personnaliser".
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* Combo(int id) const;
    QLineEdit* Edit(int id) const;
    bool Conique() const;
    void Warn(const std::string& text);
    bool Ask(const std::string& text);
    // Writes the whole table; false (said by the table) when it cannot be written.
    bool SaveTable();

    void FillSystems();
    void FillEllipses();
    void FillProjections(int keep);
    void FillGrids();

    void OnNameChange(int id);
    void OnNameFocus(int id);
    void OnSystemeSelected();
    void OnEllipseSelected();
    void OnKindChosen(bool conique);
    void OnProjectionSelected();
    void OnEpsgButton();
    void RefreshEpsg(bool showAllowed);
    void EnableSystemControls(bool on);
    void ShowKindFields();
    void ShowEpsgArea(bool shown);

    void OnSupEllipse();
    void OnSupProjection();
    void OnSupSysteme();

    CTableParametresProjection m_table;
    bool m_bTableRead = false;
    bool m_bFilling = false;

    // The bound values.
    double m_a = 6378137.0, m_e = 0.08181919106;
    double m_tx = 0, m_ty = 0, m_tz = 0, m_rx = 0, m_ry = 0, m_rz = 0, m_echelle = 0;
    double m_xs = 0, m_ys = 0, m_c = 0, m_n = 0;
    std::int32_t m_nFuseau = 1;
    double m_lonMin = 0, m_lonMax = 0, m_latMin = 0, m_latMax = 0;
    double m_lambda0 = 0; // the selected conic projection's meridian
    bool m_bNord = true;
    std::string m_strSysteme, m_strEllipse, m_strProjection;
    std::string m_strDefinitionEpsg;
};

// Runs the editor over the current table; its result (OK or Cancel).
int RunProjectionEditor(QWidget* parent);
