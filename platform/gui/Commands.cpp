/*
 * Climbs from the addressee to the nearest CommandTarget, whose answer is final: a false goes no
 * higher.
 */
#include "platform/gui/Commands.h"

#include <QWidget>

namespace platform {

bool SendCommand(QWidget* to, std::uint32_t wParam, QWidget* sender) {
    for (QWidget* w = to; w; w = w->parentWidget()) {
        if (auto* target = dynamic_cast<CommandTarget*>(w)) return target->OnCommand(wParam, sender);
    }
    return false;
}

} // namespace platform
