/*
 * Keeps a bounded list of pick candidates, raising their end heights by the list's offset on entry
 * and, once full, letting a new one in only in place of the farthest.
 */
#include "entities/XHitList.h"

#include <algorithm>

namespace {

// The list must not be empty, since callers dereference the result; among equal distances the
// first one added is chosen.
std::vector<XHitCandidate>::iterator Farthest(std::vector<XHitCandidate>& list) {
    return std::max_element(list.begin(), list.end(), [](const XHitCandidate& a, const XHitCandidate& b) {
        return a.distance < b.distance;
    });
}

} // namespace

void XHitList::RecordHit(XHitCandidate c) {
    c.p1[2] += m_heightOffset;
    c.p2[2] += m_heightOffset;
    if (static_cast<int>(m_candidates.size()) < kMaxCandidates) {
        m_candidates.push_back(c);
        return;
    }
    auto far = Farthest(m_candidates);
    if (far->distance == 0 || c.distance > far->distance) return;
    *far = c;
}

void XHitList::RecordPointHit(XHitCandidate c) {
    c.p1[2] += m_heightOffset;
    c.p2[2] += m_heightOffset;
    if (static_cast<int>(m_candidates.size()) < kMaxCandidates) {
        m_candidates.push_back(c);
        return;
    }
    auto far = Farthest(m_candidates);
    if (far->distance > c.distance) *far = c;
}
