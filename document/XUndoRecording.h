// Where an edit of the drawing opens its undo record. The undo records
// belong to the application, above the document: it installs its recorder
// here at start-up; until it does, an edit opens none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CKestDoc;
class CReseau;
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
// An edit that cannot be undone: the records go, so that no undo passes
// over it to an older change, and the status bar says so.
void EndUndoHistory(CKestDoc& doc);

// An entity an undo record refers to without owning it: Get gives null once
// the entity is destroyed (an edit left out of the records may delete it).
class XEntityWatch {
public:
    explicit XEntityWatch(XEntity* entity);
    XEntity* Get() const;

private:
    std::shared_ptr<void> m_watch;
};

// An edit that adds, changes or deletes whole entities, kept as one step of
// the document's undo records. The entities it may change or delete are
// copied before it runs; once it has run, Commit records what takes the
// entities back to their state before it (undo) and to the state it left
// (redo): new entities go out and come back, changed ones swap with their
// copies, deleted ones come back from theirs, each at its place in the
// list. An edit the step cannot keep whole (an entity that cannot be copied,
// a coded object, a change to the field book) ends the history instead, so
// that the user's undo never passes over it to an older change.
class XEntityEditStep {
public:
    XEntityEditStep(CKestDoc& doc, const std::vector<XEntity*>& touched = {});
    // The entities a user's action adds, when what it does is not known in
    // advance (a click, a key, a command handed to a drawing view): kept as
    // a step only when nothing else was recorded meanwhile, the history left
    // alone otherwise, and never read again once the document's records were
    // dropped (its content emptied, or the document gone).
    static std::unique_ptr<XEntityEditStep> WatchAdditions(CKestDoc& doc);
    // Commits, unless Commit or Cancel came first.
    ~XEntityEditStep();
    XEntityEditStep(const XEntityEditStep&) = delete;
    XEntityEditStep& operator=(const XEntityEditStep&) = delete;
    // Whether the edit, as far as it is known before it runs, can be kept.
    bool CanKeep() const;
    // Records the step (or ends the history when it cannot be kept); true
    // when it was recorded.
    bool Commit();
    // The edit changed nothing: nothing is recorded, the history stays.
    void Cancel();

    struct Data;

private:
    CKestDoc& m_doc;
    std::shared_ptr<Data> m_data;
    bool m_bDone = false;
    bool m_bWeak = false;
    std::uint64_t m_nChanges = 0;
};

// An edit of a sketch network's members in place (a grip dragged on a
// vertex or a constraint), kept as one step: the network's vertices, their
// ties to the field book and the places of those sightings are kept before
// the edit and after it, and undo and redo put one state back whole; the
// network's drawing is laid out again after either. The network keeps its
// members: an edit that adds or takes out members is not one of these.
class XNetworkEditStep {
public:
    XNetworkEditStep(CKestDoc& doc, CReseau& network);
    XNetworkEditStep(const XNetworkEditStep&) = delete;
    XNetworkEditStep& operator=(const XNetworkEditStep&) = delete;
    ~XNetworkEditStep();
    // The network that lists a vertex or a constraint, null for any other
    // entity.
    static CReseau* NetworkOf(const XEntity& member);
    // Records the step, in the record opened last when joined (an edit of
    // other entities with it); false when the edit changed nothing (nothing
    // is recorded, the history stays) or changed the network's members (the
    // history ends).
    bool Commit(bool joined = false);

    struct State;

private:
    CKestDoc& m_doc;
    CReseau& m_network;
    std::shared_ptr<State> m_before;
};
