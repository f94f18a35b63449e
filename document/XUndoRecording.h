// Where an edit of the drawing opens its undo record. The undo records
// belong to the application, above the document: it installs its recorder
// here at start-up; until it does, an edit opens none.
#pragma once

#include <functional>

class CKestDoc;
class XEntity;

class XUndoRecording {
public:
    virtual ~XUndoRecording() = default;
    // Opens a record in the document's drawing database: the changes that
    // follow undo together.
    virtual void StartUndoRecord(CKestDoc& doc) = 0;
    // Whether the document's drawing database has a change to undo, or an
    // undone one to do again.
    virtual bool CanUndo(const CKestDoc& doc) const { return false; }
    virtual bool CanRedo(const CKestDoc& doc) const { return false; }
    // Adds to the open record what undoes one change and what does it
    // again; nothing when no record is open.
    virtual void Record(CKestDoc& doc, std::function<void()> undo, std::function<void()> redo) {}
    // Drops the document's records: its content is emptied, or it goes.
    virtual void Forget(const CKestDoc& doc) {}
    // False when there was nothing to undo or redo.
    virtual bool Undo(CKestDoc& doc) { return false; }
    virtual bool Redo(CKestDoc& doc) { return false; }
};

// Installs the recorder (null: none); returns the one installed before.
XUndoRecording* SetUndoRecording(XUndoRecording* recorder);
XUndoRecording* GetUndoRecording();

// Opens a record of the document through the installed recorder.
void StartUndoRecord(CKestDoc& doc);

// Adds one change of an entity: undo and redo are given the entity, and do
// nothing once it has been destroyed (an edit that was not recorded may
// have deleted it since).
void RecordEntityEdit(CKestDoc& doc, XEntity& entity, std::function<void(XEntity&)> undo,
                      std::function<void(XEntity&)> redo);
// Drops the document's records through the installed recorder.
void ForgetUndoRecords(const CKestDoc& doc);
