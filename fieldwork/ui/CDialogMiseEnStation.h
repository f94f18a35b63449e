// "Mise en station": the station the next sights are measured from, named,
// its trunnion height given and what is known of it, with the guidance that
// tells the operator what VALIDER and RELEVEMENT will do with it.
#pragma once

#include "fieldwork/CStationSetup.h"
#include "ui/GModalDialog.h"

#include <string>

class CKestDoc;
class XDocFieldBook;
class XDocCodification;
class XDocDrawing;
class CStationVavo;
class CVisee;

class CDialogMiseEnStation : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 458;
    enum : int {
        kNom = 1167,
        kHt = 2637,
        kGuidage = 1337,
        kConnuXY = 1399,
        kX = 1401,
        kY = 1402,
        kConnuZ = 1400,
        kZ = 1403,
        kConnuV0 = 1018,
        kV0 = 1017,
        kValider = 4022,
        kReleve = 3951,
        kAnnuler = 4023,
        kReprise = 3018,
        kSelectionVisee = 4873,
        kSaisieDessin = 4903,
        kClavierNom = 3939,
        kClavierHt = 3940,
        kRepresentation = 1432,
        kCode = 3073,
        kImage = 907,
    };

    // current: the view's current station (the ANNULER check of a pivot).
    CDialogMiseEnStation(CKestDoc& doc, CStationVavo& station, const CVisee* found,
                         const CStationVavo* current, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    const XStationGuidance& Guidance() const { return m_guidance; }
    // The name field treated as edited.
    void OnNameEdited();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ShowFields();
    void SaveFields();
    void EnableFields();
    void Refresh();
    void ApplyStationGeoHeight();
    // The keyboard on the name ("&abc" 3939) and the keypad on the
    // trunnion height (3940, and Yes to 58786).
    void EnterName();
    void EnterHeight();
    static constexpr std::size_t kMaxName = 50;
    // The station's code (the application's default station code when it
    // has none), its symbol in 3073, and "Représentation>>" choosing it.
    std::string StationCode() const;
    void ShowStationCode();
    void ChooseStationCode();
    // VALIDER and RELEVEMENT: the dialog ends with result unless refused.
    void Close(int result);

    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XDocCodification& m_codification;
    XDocDrawing& m_drawing;
    CStationVavo& m_station;
    const CVisee* m_pFound;
    const CStationVavo* m_pCurrent;
    XStationGuidance m_guidance;
    bool m_bFilling = false;
};
