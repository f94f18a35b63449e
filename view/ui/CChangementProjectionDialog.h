// Dialog 11313 "Transformation géodésique": the origin and destination
// coordinate systems of a change of system, each with its transformation
// and geoid grids. Choosing a system suggests its grids; "Aucune" comes
// back as an empty grid.
#pragma once

#include "ui/GModalDialog.h"

#include <string>

class QComboBox;

struct XProjectionChange {
    // 0 origin, 1 destination.
    std::string projection[2], grid[2], geoid[2];
};

class CChangementProjectionDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 11313;
    static constexpr int kProjection[2] = {3861, 4987}, kGrid[2] = {3351, 3352}, kGeoid[2] = {3758, 4983};

    CChangementProjectionDialog(XProjectionChange& change, QWidget* parent = nullptr);

    QComboBox* Combo(int id) const;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // The grids the side's chosen system suggests, selected when listed.
    void SelectGridDefaults(int side);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XProjectionChange& m_change;
};
