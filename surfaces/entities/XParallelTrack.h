// The parallel of a line that grows node after node, built again after
// every node: the records of the segments already seen, their joins and the
// loop cuts are kept from one build to the next, and only the span after the
// last unchanged vertex is worked again, so that an alignment of n nodes costs
// n small builds instead of n whole ones. Each build gives what
// XPolyline::OffsetByFormula gives for the same line; where that cannot be
// told from the kept state (a loop cut reaching back, a changed vertex at the
// start), the build starts over.
#pragma once

#include "surfaces/entities/CSegment.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XPolyline;
class XVertex;

// The record of the parallel of the segment from P to Q at offsets d0 and d1
// and height changes dz0 and dz1; false when the segment gives none (no
// length in plan, or an arc the offset would turn inside out).
bool FormulaOffsetRecord(const XVertex& P, const XVertex& Q, double d0, double d1, double dz0, double dz1,
                         CSegment& s);
// Cuts the ends of a parallel of the line at the given angles to the line's
// end directions, as OffsetByFormula does.
void CutParallelEnds(const XPolyline& line, XPolyline& result, double startCut, double endCut);

class XParallelTrack {
public:
    XParallelTrack();
    ~XParallelTrack();
    XParallelTrack(const XParallelTrack&) = delete;
    XParallelTrack& operator=(const XParallelTrack&) = delete;

    // A formula whose value cannot depend on the vertex it is evaluated at
    // (a number, a list of numbers, nothing): the only kind a track follows.
    static bool IsPlainFormula(const std::string& formula);

    // line.OffsetByFormula(...) for an open line and plain formulas; the
    // result belongs to the track and lasts until the next build. Null when
    // none can be made.
    XPolyline* Build(XPolyline& line, const std::string& offsetFormula, const std::string& heightFormula,
                     double& firstOffset, double startCut, double endCut, int side);
    // How many leading vertices of the last result hold the values they had
    // in the result before (0 after a build that started over).
    std::size_t Stable() const { return m_stable; }
    // The vertices of the result before from the last stable one on: the
    // stretch the last build replaced (null when it started over).
    const XPolyline* Replaced() const { return m_replaced.get(); }
    void Reset();

private:
    struct VertexKey {
        double x, y, z, bulge, radius, cx, cy;
        std::int32_t params[6];
        std::int32_t paramCount;
        bool operator==(const VertexKey&) const = default;
    };
    struct Step {
        std::size_t at;
        std::size_t cut;  // the record that cut it, or npos
        CSegment arrival; // the record when the scan reached it
    };
    bool Resume(std::size_t commonVertices, std::size_t& from);
    void Scan(std::size_t from);

    // What the last build was made of.
    std::string m_offsetFormula, m_heightFormula;
    double m_startCut = 0, m_endCut = 0;
    int m_side = 0;
    double m_d = 0, m_dz = 0;
    bool m_valid = false;
    std::vector<VertexKey> m_line;
    std::uint32_t m_words[3] = {0, 0, 0};
    const void* m_doc = nullptr;
    const void* m_lineType = nullptr;
    std::int32_t m_colour = 0;
    // The segment records: as made, the segment each came from, joined (the
    // bridges among them), each raw record's place in the joined list, and
    // the joined list after the loop cuts with its steps.
    std::vector<CSegment> m_raw;
    std::vector<std::size_t> m_rawSegment;
    std::vector<CSegment> m_joined;
    std::vector<std::size_t> m_rawPlace;
    std::vector<CSegment> m_final;
    std::vector<char> m_gone;
    std::vector<Step> m_steps;
    double m_uncutStart[3] = {0, 0, 0};
    double m_cutStart[3] = {0, 0, 0};
    std::unique_ptr<XPolyline> m_result;
    std::unique_ptr<XPolyline> m_replaced;
    std::size_t m_stable = 0;
};
