// The surface dialog (495): the name and area of a measured surface, the
// label texts written into the drawing at the label point (style, layer,
// paper size, decimals, kept in the surface settings) and the room added to
// a lot of the document's shares table.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class CKestDoc;
class CTantieme;

class CDialogSurface : public GDialog {
public:
    static constexpr unsigned kTemplate = 495;
    static constexpr int kName = 1167, kArea = 2365, kTexts = 2546, kShares = 2692, kPrecision = 2651,
                         kSize = 2838, kStyle = 1427, kLayer = 1440, kLot = 2816;

    CDialogSurface(CKestDoc& doc, std::string& name, double area, const double label[2],
                   QWidget* parent = nullptr);
    // Runs the dialog; false on Cancel. The name is the one confirmed.
    static bool Run(std::string& name, double area, const double label[2]);

    CTantieme* Shares() const { return m_pShares; }

protected:
    bool OnInitDialog() override;
    // Nothing is written until every check passed: a refused OK leaves the
    // drawing and the shares as they were.
    bool ValidateData() override;

private:
    CKestDoc& m_doc;
    std::string& m_rName;
    std::string m_strName;
    double m_dArea;
    double m_label[2];
    std::int16_t m_nTexts = 1, m_nShares = 0, m_nPrecision = 0;
    double m_dSize = 3.0;
    std::string m_strStyle, m_strLayer, m_strLot;
    CTantieme* m_pShares = nullptr;
};
