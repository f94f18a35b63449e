// The entry of points by coordinates (731): each OK files one known point
// at the end of the field book and keeps the dialog open for the next, the
// code and the altitude choice staying; Cancel closes, the points filed stay.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class XDocFieldBook;

class CCarnetSaisieCoordonnees : public GDialog {
public:
    static constexpr unsigned kTemplateId = 731;
    static constexpr unsigned kPoint = 1142, kCode = 1432, kX = 1401, kY = 1402, kZ = 1403, kAltitude = 1400;
    static constexpr int kPointSize = 20, kCodeSize = 60;

    CCarnetSaisieCoordonnees(XDocFieldBook& doc, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    int FiledCount() const { return m_nFiled; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XDocFieldBook& m_doc;
    std::string m_strPoint, m_strCode;
    double m_dX = 0, m_dY = 0, m_dZ = 0;
    std::int32_t m_bAltitude = 1;
    int m_nFiled = 0;
};
