// The undo records of one drawing database, kept in memory.
//
// A record is opened by a mark and collects the actions that put back what
// the changes after it did; undoing runs the actions of the last record in
// reverse order and drops it. While recording is off, changes leave nothing.
#pragma once

#include <functional>
#include <vector>

class XUndoController {
public:
    void StartUndoRecord();
    // Adds what undoes one change to the open record; nothing without a
    // record or while recording is off.
    void Record(std::function<void()> undo);
    void DisableUndoRecording(bool disable) { m_bDisabled = disable; }
    bool IsRecordingDisabled() const { return m_bDisabled; }
    // False when there is no record to undo.
    bool Undo();
    size_t RecordCount() const { return m_records.size(); }

private:
    std::vector<std::vector<std::function<void()>>> m_records;
    bool m_bDisabled = false;
};
