// The site's information: the job reference, the site's name, place,
// section and operator (the texts the prints carry), the general
// drawing angle, the precision class, the instrument's angular deviation and
// the corrections of the reduced observations.
//
// The fields edit a copy: the site changes only when every field was
// accepted and the dialog closes with OK. Then the angle is stored in
// [0, 2 pi), every observation's horizontal distance is computed again (the
// corrections may have changed), the deviation becomes the setting of new
// sites and the views are told.
#pragma once

#include "document/CHeader.h"
#include "ui/GDialog.h"

class XDocFieldBook;

class CFichierModifierDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 599;
    static constexpr int kReference = 1453, kInfo1 = 3458, kInfo2 = 3486, kInfo3 = 2798, kOperateur = 3459,
                         kAngle = 1454, kTresHaute = 1478, kHaute = 1479, kNormale = 1480, kSommaire = 3440,
                         kEcartType = 3530, kEchelleOn = 1518, kRefractionOn = 3810, kPrismeOn = 1519,
                         kEchelle = 2180, kRefraction = 2775, kPrisme = 1520, kOffsetGeoide = 11113;

    // angle: the header's general drawing angle in the user's unit.
    CFichierModifierDialog(QWidget* parent, XDocFieldBook& doc, double angle);

    double m_dAngle;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XDocFieldBook& m_doc;
    CHeader m_edit;
};

// Shows the dialog over the site's header; true when it closed with OK.
bool EditSiteInformation(XDocFieldBook& doc, QWidget* parent);
