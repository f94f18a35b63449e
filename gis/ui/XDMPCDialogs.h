// The dialogs of the cadastral modification documents: their list, the
// editor of one document, the parcel editor (mother or daughter), the
// attachment-point editor and the choice of one document. They work on the
// objects they are given; a refused OK leaves them open. List rows are tied
// to their objects by their place, so that of two equal rows the one
// clicked is the one acted on.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CKestDoc;
class QComboBox;
class QListWidget;
class XDMPC;
class XParcelle;
class XPointCalage;

class XDMPCParcelleMereDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 424;
    enum Control : int {
        kSection = 4009,
        kNumero = 4818,
        kProprietaires = 4010,
        kContourCadastre = 4011,
        kContourTerrain = 4012,
        kSurfaceCadastre = 4029,
        kSurfaceArpentee = 4030,
        kSurfaceGraphique = 4813,
        kEcart = 4031,
    };

    XDMPCParcelleMereDialog(CKestDoc& doc, XParcelle& parcel, QWidget* parent = nullptr);
    QComboBox* Combo(int id) const;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // The contours chosen become the parcel's, with their areas and the
    // difference text.
    void RefreshAreas();

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    CKestDoc& m_doc;
    XParcelle& m_parcel;
};

class XDMPCPointCalageDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 425;
    enum Control : int { kPointCadastre = 4013, kPointTerrain = 4014 };

    XDMPCPointCalageDialog(CKestDoc& doc, XPointCalage& point, QWidget* parent = nullptr);
    QComboBox* Combo(int id) const;

protected:
    bool OnInitDialog() override;
    // Both texts must give a point (the document says why not).
    bool ValidateData() override;

private:
    CKestDoc& m_doc;
    XPointCalage& m_point;
};

class XDMPCDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 422;
    enum Control : int {
        kDepartement = 3998,
        kInsee = 4850,
        kCommune = 4817,
        kSection = 3999,
        kDescription = 4812,
        kEchelleOrigine = 4837,
        kEchelleEdition = 4838,
        kNature0 = 11127,
        kNature1 = 1053,
        kNature2 = 4831,
        kNature3 = 2954,
        kLotissement = 2955,
        kHelmert = 2342,
        kRapportEchelle = 4032,
        kEcartMax = 2660,
        kAlteration = 1438,
        kMeres = 1010,
        kFilles = 2864,
        kPoints = 4003,
        kAddMere = 4004,
        kDeleteMere = 4005,
        kViewMere = 4016,
        kAddFille = 7192,
        kDeleteFille = 4025,
        kViewFille = 4026,
        kAddPoint = 2714,
        kDeletePoint = 3381,
        kViewPoint = 4017,
        kCalculer = 4006,
        kRenommer = 4066,
    };

    XDMPCDialog(CKestDoc& doc, XDMPC& dmpc, QWidget* parent = nullptr);
    QListWidget* List(int id) const;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    XParcelle* SelectedMere() const;
    XParcelle* SelectedFille() const;
    XPointCalage* SelectedPoint() const;
    void FillMeres();
    void FillFilles();
    void FillPoints();

    void OnAddMere();
    void OnDeleteMere();
    void OnViewMere();
    void OnAddFille();
    void OnDeleteFille();
    void OnViewFille();
    void OnAddPoint();
    void OnDeletePoint();
    void OnViewPoint();
    void OnRenommer();

protected:
    bool OnInitDialog() override;

private:
    std::string SectionTyped() const;

    CKestDoc& m_doc;
    XDMPC& m_dmpc;
    std::int16_t m_nNatureBits = 0;
    std::int16_t m_nLotissement = 0;
    std::int16_t m_nHelmert = 0;
    std::vector<XParcelle*> m_meres, m_filles;
    std::vector<XPointCalage*> m_points;

    void DoDataExchange(bool save) override;
};

class XDMPCListeDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 423;
    enum Control : int {
        kList = 1173,
        kNouveau = 4015,
        kSupprimer = 4018,
        kVoir = 4019,
        kCalculerSuperficies = 4839,
        kGenererDMPC = 4008,
        kGenererDA = 7193,
        kImprimer = 4007,
        kExportWord = 4106,
    };

    explicit XDMPCListeDialog(CKestDoc& doc, QWidget* parent = nullptr);
    QListWidget* List() const;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void Fill();
    std::vector<XDMPC*> Selected() const;
    // The first selected document; none with "Vous devez sélectionner un
    // DMPC dans la liste".
    XDMPC* GetSelectedDMPC() const;

    void OnNouveau();
    void OnSupprimer();
    void OnVoir();
    // The drawing of the selected document, asked again when it has one.
    void OnGenerer();
    // Its DA file and points file.
    void OnFichiersDA();
    // Its table of areas printed; the list closes after OK.
    void OnImprimer();
    // Cuts the selected document's mothers along its drawn division lines,
    // each face offered as a daughter's cadastral contour; a document not
    // drawn yet is refused with its message.
    void OnCalculerSuperficies();

protected:
    bool OnInitDialog() override;

private:
    CKestDoc& m_doc;
    std::vector<XDMPC*> m_rows;
};

// The choice of one of the site's documents for the drawing tools; OK gives
// the index of the chosen row.
class XDMPCSelectionDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 426;
    static constexpr int kList = 1173;

    XDMPCSelectionDialog(CKestDoc& doc, int& chosen, QWidget* parent = nullptr);
    QListWidget* List() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc& m_doc;
    int& m_nChosen;
};
