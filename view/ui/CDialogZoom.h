// The zoom pad: the small dialog the floating zoom button opens in the
// top-right corner of the drawing. Each picture button names a zoom kind
// (the answer the view turns into its zoom command) or a switch: the
// auto-centring of an open link, the next pick adding to the selection,
// the spoken feedback, the layer properties.
#pragma once

#include "ui/GModalDialog.h"

#include <cstdint>

class CCadView;

class CDialogZoom : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 6008;
    CDialogZoom(CCadView& view, QWidget* parent = nullptr);

    // Runs the pad modally; -1 nothing, 0 window, 1 centred, 3 x2, 4 x4,
    // 5 /2, 6 /4, 7 extents, 8 recentre on an observation.
    int RunPad();
    int ZoomResult() const { return m_nResult; }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;

private:
    CCadView& m_view;
    std::int16_t m_nResult = -1;
};
