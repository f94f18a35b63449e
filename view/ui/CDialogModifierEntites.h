// "Modifications des polylignes": the three clean-up passes of the drawing's
// polylines and their two limits, owned by the command.
#pragma once

#include "ui/GModalDialog.h"

#include <cstdint>

class CDialogModifierEntites : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 461;
    static constexpr unsigned kArcs = 3816, kChord = 1103, kCut = 1406, kMaxVertices = 1407,
                              kTwoVertices = 1408;
    explicit CDialogModifierEntites(QWidget* parent = nullptr);

    std::int32_t m_bArcs = 1;
    double m_dChord = 0.05;
    std::int32_t m_bCut = 1;
    std::int32_t m_nMaxVertices = 48;
    std::int32_t m_bTwoVertices = 1;

protected:
    bool OnInitDialog() override;
};
