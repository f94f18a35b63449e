// The small dialogs of the shares window: name and base of a table (745),
// rows made from the document's contours (743), and the layout of the drawn
// table (744).
#pragma once

#include "building/shares/CTantiemeDrawing.h"
#include "ui/GDialog.h"

class CKestDoc;
class CTantieme;

class CTantiemeBaseDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 745;
    enum Control : int { kNom = 1167, kBase = 1436 };
    CTantiemeBaseDialog(CTantieme& table, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CTantieme& m_table;
};

class CAjouterContourDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 743;
    enum Control : int { kListe = 1169, kLot = 1167, kCouleur = 1112 };
    CAjouterContourDialog(CKestDoc& doc, CTantieme& table, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc& m_doc;
    CTantieme& m_table;
};

class CTantiemeGenererDessinDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 744;
    enum Control : int {
        kBatiment = 2891,
        kEtage = 3426,
        kTitreDesignation = 1467,
        kTitreSurfB = 2594,
        kTitreCoeff = 2595,
        kTitreSurfP = 2596,
        kTitreTantieme = 2597,
        kTitreBatiment = 2899,
        kTitreEtage = 2900,
        kHauteur = 1161,
        kPlan = 1166,
        kEpContour = 2605,
        kTeinte = 2606,
        kPlanTeinte = 2607,
        kInsertion = 1142,
    };
    // The controls of one column layout; 0 for a control the layout lacks.
    struct LayoutControls {
        int style, taille, format, justification, largeur, marge;
    };
    CTantiemeGenererDessinDialog(CKestDoc& doc, CTantiemeDrawingSettings& settings, QWidget* parent = nullptr);
    // The insertion point read at OK.
    double m_point[2] = {0, 0};

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc& m_doc;
    CTantiemeDrawingSettings& m_settings;
};
