// The facade plane the drawing view looks at face on: two points give the
// vertical plane through them, a third ("Point 3") the plane of the three.
// The points are the caller's, shown in the fields at opening and read back
// from them on OK. The pickers list the stations and the observed points.
#pragma once

#include "ui/GModalDialog.h"

class CKestDoc;

class CDialogVueFacade : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 510;
    static constexpr int kThird = 3993;
    static constexpr int kPickers[3] = {1142, 1155, 4864};
    static constexpr int kFields[3][3] = {{1401, 1402, 1403}, {2293, 1471, 2796}, {4826, 4825, 4827}};

    CDialogVueFacade(CKestDoc& doc, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // X, Y, Z of the three points, all 0 at first.
    double m_points[3][3] = {};
    // The third point counts; off when the dialog opens.
    bool m_bThird = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowFields();
    void ReadFields();
    // The third point's picker and fields usable exactly when it counts.
    void EnableThirdPoint();

    CKestDoc& m_doc;
};
