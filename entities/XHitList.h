// The candidates of one pick: at most ten segments, arcs, circles or points
// under the cursor, from which the view chooses what the pick snaps to.
#pragma once

#include <vector>

struct XHitCandidate {
    int type = 0; // 0 segment, 2 arc, 3 point, 5 circle
    double p1[3] = {0, 0, 0};
    double p2[3] = {0, 0, 0};
    double nearest[3] = {0, 0, 0};
    double pick[3] = {0, 0, 0};
    double distance = 0;
};

class XHitList {
public:
    static constexpr int kMaxCandidates = 10;

    // Adds a candidate (its end heights raised by the height offset). A full
    // list replaces its farthest candidate when the new one is not farther;
    // a full list of candidates at distance 0 keeps them all.
    void RecordHit(XHitCandidate candidate);
    // The point's rule: a full list replaces its farthest candidate only when
    // that one is strictly farther than the new one.
    void RecordPointHit(XHitCandidate candidate);

    const std::vector<XHitCandidate>& Candidates() const { return m_candidates; }
    void Clear() { m_candidates.clear(); }
    double m_heightOffset = 0;

private:
    std::vector<XHitCandidate> m_candidates;
};
