// "Modifier les altitudes": a shift added to every numeric text of a layer.
#pragma once

#include "ui/GModalDialog.h"

#include <string>

class CKestDoc;

class CModifierAltitudesDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 459;
    static constexpr int kLayer = 1173, kShift = 1106;
    CModifierAltitudesDialog(const CKestDoc* doc, std::string& layer, double& shift, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    // "Le plan %s n'existe pas" for a name the drawing has no layer of; the
    // dialog stays.
    bool ValidateData() override;
    void DoDataExchange(bool save) override;

private:
    const CKestDoc* m_pDoc;
    std::string& m_layer;
    double& m_shift;
    double m_dShift;
};
