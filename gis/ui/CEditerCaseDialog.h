// The dialogs of one map-sheet box: its identification records ("CASE")
// and its street list ("Edition des voies"). What they confirm reaches the
// box's identification cells, which are the lasting form of these records.
#pragma once

#include "gis/sheets/XCase.h"
#include "gis/ui/GisAsks.h"
#include "settings/XDate.h"
#include "ui/GDialog.h"

#include <array>
#include <string>

class QWidget;

class CEditerCaseDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 6014;
    enum Control : int {
        kNom = 4268,
        kEchelle = 4276,
        kProjection = 4277,
        kQualification = 4278,
        kOrigine = 4279,
        kTypePlan = 4280,
        kTypeFeuille = 4281,
        kDateMaj = 4282,
        kGeneraliser = 4285,
        kEditerVoies = 4299,
    };

    explicit CEditerCaseDialog(XCase& box, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnGeneraliser();
    void OnEditerVoies();

    // "0" shows "Folio", "1" "Casé", anything else "Autre"; and back, "Autre"
    // storing "3".
    static std::string SheetKindText(const std::string& code);
    static std::string SheetKindCode(const std::string& text);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The typed dates and the sheet kind into the box's records.
    void StoreEditedValues();

    XCase& m_box;
    std::string m_strTypeFeuille;
    // The records' dates as the date fields edit them.
    XDate m_dateFdp;
    std::array<XDate, 4> m_datesEle;
    std::array<XDate, 5> m_datesGaz;
    std::array<XDate, 2> m_datesAut;
};

class CEditerVoiesDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 6015;
    enum Control : int {
        kVoies = 1173,
        kCommune = 4286,
        kVoie = 4287,
        kInsee = 4288,
        kPrincipale = 4296,
        kGeneraliserCommune = 1434,
        kAjouterVoie = 3578,
        kSupprimerVoie = 3538,
    };

    explicit CEditerVoiesDialog(XCase& box, QWidget* parent = nullptr);
    // Modal; cancelled without showing when the box has no street and none
    // was added at the start.
    int Run();
    bool ClosedAtStart() const { return m_bClosedAtStart; }

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnSelChangeVoies();
    void OnGeneraliserCommune();
    void OnAjouterVoie();
    void OnSupprimerVoie();
    int Selection() const { return m_nSelection; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillVoieList();
    // The edited street back into the box, the others losing the principal
    // mark when it has it.
    void StoreSelected();
    void ShowStreet(int index);

    XCase& m_box;
    int m_nSelection = -1;
    bool m_bClosedAtStart = false;
    CIDVOIE m_voie;
};
