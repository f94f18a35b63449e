// The undo records of one drawing database, kept in memory.
//
// A record is opened by a mark and collects the actions that put back what
// the changes after it did; undoing runs the actions of the last record in
// reverse order and drops it. While recording is off, changes leave nothing.
// A change recorded with what does it again can be redone once undone, until
// a new change is recorded.
#pragma once

#include <functional>
#include <vector>

class XUndoController {
public:
    // Opens a record.
    void StartUndoRecord();
    // Adds what undoes one change (and, when given, what does it again) to
    // the open record; nothing without a record or while recording is off.
    void Record(std::function<void()> undo, std::function<void()> redo = {});
    void DisableUndoRecording(bool disable) { m_bDisabled = disable; }
    bool IsRecordingDisabled() const { return m_bDisabled; }
    // Undoes the last record (a command undoing its own record); false when
    // there is none.
    bool Undo();
    // The user's undo: the records that hold no change are dropped first;
    // false when there is no change to undo.
    bool UndoLastChange();
    // The last record undone done again, in its order; false when none.
    bool Redo();
    bool CanUndo() const;
    bool CanRedo() const { return !m_redo.empty(); }
    size_t RecordCount() const { return m_records.size(); }

private:
    struct Action {
        std::function<void()> undo;
        std::function<void()> redo;
    };
    using Actions = std::vector<Action>;
    std::vector<Actions> m_records;
    std::vector<Actions> m_redo; // the last undone at the back
    bool m_bDisabled = false;
};
