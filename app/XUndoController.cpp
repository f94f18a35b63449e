#include "app/XUndoController.h"

#include <algorithm>

void XUndoController::StartUndoRecord() {
    if (!m_bDisabled) m_records.emplace_back();
}

void XUndoController::Record(std::function<void()> undo, std::function<void()> redo) {
    if (m_bDisabled || m_records.empty()) return;
    m_records.back().push_back({.undo = std::move(undo), .redo = std::move(redo)});
    // A new change: what was undone can no longer be done again.
    m_redo.clear();
}

bool XUndoController::CanUndo() const {
    return std::any_of(m_records.begin(), m_records.end(), [](const Actions& a) { return !a.empty(); });
}

bool XUndoController::UndoLastChange() {
    while (!m_records.empty() && m_records.back().empty())
        m_records.pop_back();
    return Undo();
}

bool XUndoController::Undo() {
    if (m_records.empty()) return false;
    Actions actions = std::move(m_records.back());
    m_records.pop_back();
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
        if (it->undo) it->undo();
    // A record with a change that cannot be done again ends the redo chain:
    // redoing the ones before it would skip it.
    const bool redoable =
        std::all_of(actions.begin(), actions.end(), [](const Action& a) { return bool(a.redo); });
    if (actions.empty()) return true;
    if (redoable)
        m_redo.push_back(std::move(actions));
    else
        m_redo.clear();
    return true;
}

bool XUndoController::Redo() {
    if (m_redo.empty()) return false;
    Actions actions = std::move(m_redo.back());
    m_redo.pop_back();
    for (const Action& a : actions)
        a.redo();
    m_records.push_back(std::move(actions));
    return true;
}
