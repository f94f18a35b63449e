// The drawing view's commands that only open an option dialog and act on
// its answer: the observation labels, the theme and date filter of the
// coded objects, and the direction sliders of the 3D view; and the switch
// of the contours it shows.
#include "view/CCadView.h"

#include "document/CodedObjectDateFilter.h"
#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "settings/XCommandRegistry.h"

#include <cmath>

namespace {

// The contour switch: the view shows or hides the site's contours.
constexpr int kCmdShowContours = 7151;

const XCommandTable kOptionCommands(CCadView::kCommandScope, XCommandTable::kView,
                                    {CCadView::kCmdObservationLabels, CCadView::kCmdObjectFilter,
                                     CCadView::kCmdViewDirection, kCmdShowContours});

} // namespace

XObjectFilterChoice CCadView::ObjectFilterStart(const platform::DateTime& now) {
    XObjectFilterChoice choice;
    choice.limited = 1;
    choice.from = {std::floor(now.m_dt) + 5.0 / 24.0, platform::DateTime::Valid};
    choice.to = now;
    return choice;
}

bool CCadView::OnOptionCommand(int command) {
    switch (kOptionCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    if (command == kCmdShowContours) {
        m_bContours = m_bContours ? 0 : 1;
        Invalidate(false);
    } else if (command == kCmdObservationLabels) {
        if (m_optionDialogs.observationFilter && m_optionDialogs.observationFilter()) Invalidate(false);
    } else if (command == kCmdViewDirection) {
        if (m_optionDialogs.viewDirection) m_optionDialogs.viewDirection();
    } else if (command == kCmdObjectFilter) {
        CKestDoc* doc = m_pDocument;
        XObjectFilterChoice choice = ObjectFilterStart(platform::DateTime::Now());
        if (!doc || !m_optionDialogs.objectFilter || !m_optionDialogs.objectFilter(choice)) return true;
        ApplyDateFilter(*DrawingOf(doc), choice.themes, (choice.limited & 1) != 0, choice.from, choice.to);
        // The frame refreshes the drawing shown.
        if (XAppServices* app = GetAppServices()) app->SendFrameCommand(kCmdFrameRefresh);
    }
    return true;
}
