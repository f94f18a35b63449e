// An edit of coded objects kept as one step of the document's undo records.
//
// A coded object's nodes are tied to the field book's observations, to each
// other across objects (pivots, references, sub-nodes), to the alignments
// that carry it and to the open code that builds it, and its graphics are
// made again from its nodes. No entity copy can keep all of that, so the
// step keeps what the site file keeps: before the edit and after it, the
// records of every coded object (written as the site writes them, the
// observations named by their place, with each symbol's reference points
// and the nodes the code tools made), the field book's observations by
// address with their code texts and the vertices of the sketch they anchor,
// and the open codes with the working state that the next coded point
// continues. Undo and redo put one of the two states back whole: the coded
// objects are made again from their records, relinked and regenerated;
// observations the edit filed leave the field book and come back, held by
// the step meanwhile.
//
// An edit the step cannot keep (one that deletes observations, changes
// stations, networks or plain entities, or a site read in an older form)
// ends the history instead, so that undo never jumps over it; the status
// bar says so. User-interface thread only.
#pragma once

#include <memory>
#include <vector>

class CKestDoc;
class CVisee;

class XCodedEditStep {
public:
    // Notes the state before the edit. A step made while another is open
    // does nothing: the outer one keeps the whole edit.
    explicit XCodedEditStep(CKestDoc& doc);
    // Commits, unless Commit or Cancel came first.
    ~XCodedEditStep();
    XCodedEditStep(const XCodedEditStep&) = delete;
    XCodedEditStep& operator=(const XCodedEditStep&) = delete;

    // Records the step when the edit changed something it can keep, ends the
    // history when it cannot; true when recorded. In an open record, the
    // step joins the record the caller opened (other changes of one edit).
    bool Commit(bool inOpenRecord = false);
    // Nothing is recorded, the history stays (the edit was given up).
    void Cancel();

    struct State;
    struct Data;

private:
    static void Take(CKestDoc& doc, State& state);
    static void Restore(CKestDoc& doc, const State& from, const State& to,
                        std::vector<std::unique_ptr<CVisee>>& held);

    CKestDoc& m_doc;
    std::shared_ptr<Data> m_data;
    bool m_bDone = false;
    bool m_bOuter = false;
};
