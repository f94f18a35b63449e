// 339: a centre as for the rotation, a ratio and bit 0 "Homothétie en Z".
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class XDocFieldBook;

class CHomothetieDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 339, kCentre = 1142, kRatio = 2175, kInZ = 2176;
    CHomothetieDialog(const XDocFieldBook& doc, std::string* centre, double* ratio, std::int32_t* withZ,
                      QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    const XDocFieldBook& m_doc;
    std::string* m_pCentre;
    double* m_pRatio;
    std::int32_t* m_pWithZ;
};
