/*
 * Walks from the given widget up through its parents; the first target met gives the final answer,
 * even false.
 */
#include "ui/services/XWindowMessage.h"

#include <QWidget>

bool SendWindowMessage(QWidget* to, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    for (QWidget* w = to; w; w = w->parentWidget())
        if (auto* target = dynamic_cast<XMessageTarget*>(w))
            return target->OnWindowMessage(message, wParam, lParam);
    return false;
}
