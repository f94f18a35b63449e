// The name and colour index of a contour being made, bound to the caller's
// values (kept as they were on Cancel).
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class CPolyContourDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 472;
    enum Control : int { kName = 2667, kColor = 2778 };

    CPolyContourDialog(std::string& name, std::int16_t& colour, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    std::string& m_strName;
    std::int16_t& m_nColor;
};
