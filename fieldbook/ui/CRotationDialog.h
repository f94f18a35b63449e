// 344: a centre, which must read as a point of the site, and an angle.
#pragma once

#include "ui/GDialog.h"

#include <string>

class XDocFieldBook;

class CRotationDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 344, kCentre = 1142, kAngle = 1091;
    CRotationDialog(const XDocFieldBook& doc, std::string* centre, double* angle, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    const XDocFieldBook& m_doc;
    std::string* m_pCentre;
    double* m_pAngle;
};
