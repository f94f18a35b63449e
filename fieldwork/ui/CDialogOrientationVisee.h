// "Saisie du point visé": the known point a resection or orientation sight
// aimed at, a field-book point, a station, a point picked in the drawing or
// typed coordinates, with the offsets applied to the sight on OK.
#pragma once

#include "ui/GModalDialog.h"

#include <cstddef>
#include <memory>
#include <vector>

class CKestDoc;
class XDocFieldBook;
class CStationVavo;
class CVisee;

class CDialogOrientationVisee : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 8522;
    enum : int {
        kPoint = 2098,
        kAz = 2182,
        kDz = 2776,
        kDsp = 2099,
        kHp = 2100,
        kX = 1401,
        kY = 1402,
        kZ = 1403,
        kDroite = 2295,
        kGauche = 2636,
        kAvant = 2204,
        kDefautDroite = 2377,
        kDefautGauche = 2378,
        kDefautAvant = 2379,
        kLocalisation = 4317,
        kDeVisee = 4873,
        kDeStation = 1101,
        kSaisieDessin = 4903,
        kConnaissances = 4904,
        kImage = 907,
        kGuidage = 3562,
    };
    // The default offsets of "&D", "&G" and "&A" (cm).
    static int s_nDefaultOffsets[3];

    // listSize: the sights the resection list already holds.
    CDialogOrientationVisee(CKestDoc& doc, CVisee& sight, CStationVavo* station, bool hidePick,
                            std::size_t listSize = 0, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    int Picture() const { return m_nPicture; }
    // The localisation antenna's recent fix (none: 4317 stays greyed) and
    // the resection list whose names its reference name avoids; both
    // outlive the dialog. Given before it opens.
    void SetLocalisation(const CVisee* fix, const std::vector<std::unique_ptr<CVisee>>* list);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowFields();
    void SaveFields();
    void RefreshGuidance();
    void OnLocalisation();

    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    CVisee& m_sight;
    CStationVavo* m_pStation;
    bool m_bHidePick;
    std::size_t m_nListSize;
    const CVisee* m_pLocalisation = nullptr;
    const std::vector<std::unique_ptr<CVisee>>* m_pList = nullptr;
    int m_nPicture = 907;
    bool m_bFilling = false;
};
