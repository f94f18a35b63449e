// The parameter dialogs of the Helmert transformation (type 15): the pairs
// of homologous points with a preview of the fit, and the entry of one pair,
// each point typed as coordinates or taken from the field book.
#pragma once

#include "compute/ui/CCalculDialog.h"

class CDialogCalculTransformationHelmert : public CCalculDialog {
public:
    static constexpr unsigned kTemplateId = 8612;
    CDialogCalculTransformationHelmert(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    double EcartMax() const { return m_dEcartMax; }
    double Alteration() const { return m_dAlteration; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ReadPairs();
    void WriteFormula();
    void Preview();
    void Redisplay();
    double m_dEcartMax = 0.0;
    double m_dAlteration = 0.0;
};

class CDialogCalculTransformationHelmertAjouter : public CCalculDialog {
public:
    static constexpr unsigned kTemplateId = 9229;
    // line receives the pair line on OK.
    CDialogCalculTransformationHelmertAjouter(CKestDoc& doc, std::string& line, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    struct Point {
        std::string name;
        double x = 0.0, y = 0.0;
        int mode = 1; // 0 typed coordinates, 1 an observation of the field book
    };
    void ApplyModes();
    void ReadPoints();
    void ShowPoints();
    Point m_points[2];
    std::string& m_line;
};
