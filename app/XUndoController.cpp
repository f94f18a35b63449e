#include "app/XUndoController.h"

void XUndoController::StartUndoRecord() {
    if (!m_bDisabled) m_records.emplace_back();
}

void XUndoController::Record(std::function<void()> undo) {
    if (m_bDisabled || m_records.empty()) return;
    m_records.back().push_back(std::move(undo));
}

bool XUndoController::Undo() {
    if (m_records.empty()) return false;
    std::vector<std::function<void()>> actions = std::move(m_records.back());
    m_records.pop_back();
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
        (*it)();
    return true;
}
