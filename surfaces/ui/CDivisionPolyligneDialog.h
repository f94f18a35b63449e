// The area division dialog: the area typed or shared into equal lots, the
// direction of the cut, whether the remaining part is created, and the
// layer that receives the results. OK keeps the dialog open, with a
// message, while the area is not given or fewer than two lots are asked.
#pragma once

#include "ui/GDialog.h"

#include <functional>
#include <string>

struct XDivisionChoice {
    enum Mode { kArea, kEqualLots };
    enum Direction { kParallel, kPerpendicular, kPivot, kAngle };
    Mode mode = kArea;
    double area = 0;
    int lots = 2;
    Direction direction = kParallel;
    // In the user's angle unit while the dialog shows it.
    double angle = 0;
    bool createRest = true;
    std::string layer;
};

class CDivisionPolyligneDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 473;
    static constexpr int kAreaModeId = 2417;
    static constexpr int kLotsModeId = 2418;
    static constexpr int kAreaId = 2419;
    static constexpr int kLotsId = 2509;
    static constexpr int kParallelId = 2415;
    static constexpr int kPerpendicularId = 3446;
    static constexpr int kPivotId = 2416;
    static constexpr int kAngleModeId = 2508;
    static constexpr int kAngleId = 2510;
    static constexpr int kRestId = 2511;
    static constexpr int kLayerId = 2771;

    // fillLayers puts the layer names into the combo.
    CDivisionPolyligneDialog(QWidget* parent, XDivisionChoice& choice,
                             std::function<void(QWidget* dialog, int controlId)> fillLayers);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // Enables each entry only with the choice it belongs to.
    void UpdateControls();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XDivisionChoice Read() const;

    XDivisionChoice& m_choice;
    std::function<void(QWidget*, int)> m_fillLayers;
};
