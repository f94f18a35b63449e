// "Définition du plan de la façade": the two or three points of the facade
// the drawing view turns to, each picked by a station or point name or typed.
#pragma once

#include "ui/GModalDialog.h"
#include "view/CFacadeViewPart.h"

class CKestDoc;

class CDialogVueFacade : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 510;
    static constexpr int kPickers[3] = {1142, 1155, 4864};
    static constexpr int kFields[3][3] = {{1401, 1402, 1403}, {2293, 1471, 2796}, {4826, 4825, 4827}};
    static constexpr int kThird = 3993;

    // Edits the points, which are settled on OK.
    CDialogVueFacade(CKestDoc& doc, XFacadePoints& points, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::array<double, 3>& Point(int index);
    void ShowFields();
    void ReadFields();
    void EnableThirdPoint();
    void PickPoint(int index);

    CKestDoc& m_doc;
    XFacadePoints& m_points;
};
