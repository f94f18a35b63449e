/*
 * Reads the entity list once into rows, labels, polylines and dimension texts, then checks tables
 * against labels, labels against the field book, and polyline sides against the texts. The order
 * matters, since each check works on what the earlier ones repaired. A repair therefore changes
 * both the drawing entity and its Row or Label copy, and a label's entries in LabelGrid and
 * m_byName as well. TextTree is built once and does not change afterwards.
 */
#include "document/CoordinateTableCheck.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "entities/XAttDef.h"
#include "entities/XInsert.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/DrawingGenerationSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Also the cell size of LabelGrid, which is why looking one cell to either side is enough; the two
// must stay tied together.
constexpr double kPositionTolerance = 0.005;
// Eighteen degrees to either side of the bearing.
constexpr double kAngleTolerance = std::numbers::pi / 10;
constexpr double kDistanceTolerance = 0.005;
constexpr unsigned int kYesNoCancel = 0x03;

constexpr std::uint32_t kQuestionTable = 33950, kQuestionMerge = 33954, kQuestionMissing = 33958,
                        kQuestionObservation = 33960;
constexpr std::uint32_t kReportTitle = 33955, kReportTables = 33956, kReportLabels = 33957,
                        kReportSides = 33962;
constexpr std::uint32_t kReportTableUpdated = 33951, kReportDrawingUpdated = 33952, kReportIncoherent = 33953,
                        kReportFiled = 33959, kReportObservationUpdated = 33961, kReportSide = 33963;

// One coordinate table. The pointers refer to entities owned by the drawing, and attrX and attrY
// are not null because AddRow drops inserts that lack them. The field read is the reading rank,
// which settles the order of rows with equal Y.
struct Row {
    std::string name;
    double x = 0, y = 0, z = 0;
    XInsert* insert = nullptr;
    XAttrib* attrX = nullptr;
    XAttrib* attrY = nullptr;
    std::size_t read = 0;
};

// x and y mirror the insertion point of the insert and decide the label's grid cell, so they
// change through MoveLabel.
struct Label {
    std::string name;
    double x = 0, y = 0, z = 0;
    XInsert* insert = nullptr;
    XAttrib* number = nullptr;
};

struct DimensionText {
    double angle = 0; // reduced into [0, pi]
    double value = 0;
    std::uint32_t order = 0;
};

// Makes a direction and its opposite equal, so a text fits a side whichever way the side is drawn:
// 270 degrees and -90 degrees both become 90. The fmod keeps the sign, hence the first loop. The
// interval is closed at pi because a tiny negative angle plus pi can round to pi itself.
// Non-finite angles become 0.
double ReduceAngle(double a) {
    if (!std::isfinite(a)) return 0;
    a = std::fmod(a, std::numbers::pi);
    while (a < 0)
        a += std::numbers::pi;
    while (a > std::numbers::pi)
        a -= std::numbers::pi;
    return a;
}

// A missing attribute reads as 0, like a point at height 0.
double ReadNumber(const XAttrib* attribute) {
    return attribute ? platform::text::ToDouble(attribute->m_text) : 0.0;
}

// The labels by cell of the position tolerance: a label within the
// tolerance of a point lies in the point's cell or one of its eight
// neighbours. Labels move as repairs place them.
class LabelGrid {
public:
    void Add(std::uint32_t label, double x, double y) { m_cells[Key(Cell(x), Cell(y))].push_back(label); }
    // Needs the coordinates the label was added with; with others the cell is not found, or is the
    // wrong one, and the old entry stays.
    void Remove(std::uint32_t label, double x, double y) {
        auto it = m_cells.find(Key(Cell(x), Cell(y)));
        if (it == m_cells.end()) return;
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), label), list.end());
    }
    // Hands out candidates without testing their distance, which is left to the caller. A label
    // may come twice when two of the nine cells share a key; Candidates removes repeats and
    // LabelAt takes a minimum, so neither is disturbed. The callback must not add or remove labels
    // during the walk.
    template <class F> void ForEachNear(double x, double y, F&& f) const {
        const std::int64_t cx = Cell(x), cy = Cell(y);
        for (std::int64_t i = cx - 1; i <= cx + 1; ++i)
            for (std::int64_t j = cy - 1; j <= cy + 1; ++j)
                if (auto it = m_cells.find(Key(i, j)); it != m_cells.end())
                    for (std::uint32_t label : it->second)
                        f(label);
    }

private:
    static std::int64_t Cell(double v) {
        // Floor rather than truncation, so the cells around zero are as wide as the others: 0.012
        // gives 2.4 and cell 2, -0.001 gives -0.2 and cell -1.
        const double c = std::floor(v / kPositionTolerance);
        // Far-off or broken coordinates share the edge cells: still found,
        // only slower.
        constexpr double kLimit = 4.0e18;
        // Converting a double beyond the range of a 64-bit integer is undefined. The limit stays
        // well below 9.2e18, which also leaves room for the cell to either side in ForEachNear.
        return static_cast<std::int64_t>(std::isfinite(c) ? std::clamp(c, -kLimit, kLimit) : 0.0);
    }
    static std::uint64_t Key(std::int64_t i, std::int64_t j) {
        return static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(j);
    }
    struct Hash {
        std::size_t operator()(std::uint64_t k) const { return static_cast<std::size_t>(k ^ (k >> 29)); }
    };
    // Cells are keyed by a mix of both numbers; two cells mixing alike only
    // share a list, which the distance test then sorts out.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>, Hash> m_cells;
};

// The dimension texts sorted by angle, each node of the tree holding its
// texts' values sorted: the value nearest a length among the texts of an
// angle window comes in a few binary searches.
class TextTree {
public:
    // Builds a segment tree in an array: node n has children 2n and 2n + 1, and text i in angle
    // order is leaf m_size + i. Five texts give m_size 8, leaves 8 to 12 filled and 13 to 15
    // empty. A text is stored once per level, so memory grows with n log n.
    explicit TextTree(std::vector<DimensionText> texts) : m_texts(std::move(texts)) {
        std::sort(m_texts.begin(), m_texts.end(),
                  [](const DimensionText& a, const DimensionText& b) { return a.angle < b.angle; });
        m_size = 1;
        while (m_size < m_texts.size())
            m_size <<= 1;
        m_nodes.assign(2 * m_size, {});
        for (std::size_t i = 0; i < m_texts.size(); ++i)
            m_nodes[m_size + i] = {{m_texts[i].value, m_texts[i].order}};
        // Runs from the bottom up, as a parent merges children that are already sorted. With
        // m_size 1 the loop starts at 0 and does not run, which covers an empty drawing.
        for (std::size_t n = m_size - 1; n >= 1; --n) {
            auto& node = m_nodes[n];
            const auto& l = m_nodes[2 * n];
            const auto& r = m_nodes[2 * n + 1];
            node.resize(l.size() + r.size());
            std::merge(l.begin(), l.end(), r.begin(), r.end(), node.begin());
        }
    }
    bool Empty() const { return m_texts.empty(); }

    struct Best {
        double diff = std::numeric_limits<double>::infinity();
        double value = 0;
        std::uint32_t order = std::numeric_limits<std::uint32_t>::max();
        // Equal distances go to the text read first, so the result does not depend on the order in
        // which the nodes are searched. For length 10, texts 9.5 of order 7 and 10.5 of order 3
        // tie at 0.5, and 10.5 wins.
        void Offer(double v, std::uint32_t o, double length) {
            const double d = std::abs(v - length);
            if (d < diff || (d == diff && o < order)) diff = d, value = v, order = o;
        }
    };

    // The text nearest the length among those whose angle differs from the
    // bearing by less than the tolerance, both taken modulo pi.
    Best Nearest(double bearing, double length) const {
        Best best;
        // The bearing must already lie in [0, pi], so one wrap at either end is enough. Bearing
        // 0.1 gives the window -0.214 to 0.414: the first search takes the angles up to 0.414, the
        // last those above 2.927, where a text at 3.10 counts as -0.04. Both bounds are exclusive.
        const double lo = bearing - kAngleTolerance, hi = bearing + kAngleTolerance;
        Search(FirstAbove(lo), FirstAtOrAbove(hi), length, best);
        if (hi > std::numbers::pi) Search(0, FirstAtOrAbove(hi - std::numbers::pi), length, best);
        if (lo < 0) Search(FirstAbove(lo + std::numbers::pi), m_texts.size(), length, best);
        return best;
    }

private:
    using Entry = std::pair<double, std::uint32_t>; // value, drawing order

    std::size_t FirstAbove(double a) const {
        return static_cast<std::size_t>(
            std::upper_bound(m_texts.begin(), m_texts.end(), a,
                             [](double v, const DimensionText& t) { return v < t.angle; }) -
            m_texts.begin());
    }
    std::size_t FirstAtOrAbove(double a) const {
        return static_cast<std::size_t>(
            std::lower_bound(m_texts.begin(), m_texts.end(), a,
                             [](const DimensionText& t, double v) { return t.angle < v; }) -
            m_texts.begin());
    }
    // In a list sorted by value, the nearest is either the first value not below the length or the
    // largest one below it. Order 0 in the search key puts it ahead of equal values, so the lowest
    // order is found. With (4.0, 2), (4.0, 9), (5.0, 1) and length 4.4, the step back lands on
    // (4.0, 9) and the second search moves to (4.0, 2).
    void SearchNode(const std::vector<Entry>& node, double length, Best& best) const {
        auto above = std::lower_bound(node.begin(), node.end(), Entry{length, 0});
        if (above != node.end()) best.Offer(above->first, above->second, length);
        if (above != node.begin()) {
            // The earliest text of the largest value below the length.
            const double below = std::prev(above)->first;
            auto first = std::lower_bound(node.begin(), node.end(), Entry{below, 0});
            best.Offer(first->first, first->second, length);
        }
    }
    // Covers the half-open range of texts with a few whole nodes. With m_size 8, texts 1 to 3
    // start as l = 9 and r = 12: node 9 is searched, then one level up node 5, which holds texts 2
    // and 3, and the bounds meet at 3.
    void Search(std::size_t from, std::size_t to, double length, Best& best) const {
        if (from >= to) return;
        std::size_t l = from + m_size, r = to + m_size;
        while (l < r) {
            if (l & 1) SearchNode(m_nodes[l++], length, best);
            if (r & 1) SearchNode(m_nodes[--r], length, best);
            l >>= 1;
            r >>= 1;
        }
    }

    std::vector<DimensionText> m_texts;
    std::size_t m_size = 1;
    std::vector<std::vector<Entry>> m_nodes;
};

class Check {
public:
    Check(CKestDoc& doc, const DrawingQuestion& ask)
        : m_doc(doc), m_fieldBook(*FieldBookOf(&doc)), m_drawing(*DrawingOf(&doc)), m_ask(ask) {}

    void Run() {
        Collect();
        Report(kReportTitle);
        CheckTables();
        CheckLabels();
        CheckSides();
    }

private:
    // Fills the lists and indexes the three checks rely on, so it must run first. Attribute
    // definitions are kept out of the dimension texts.
    void Collect() {
        std::vector<DimensionText> texts;
        for (XEntity* e : m_drawing.GetEntityList().Items()) {
            if (auto* insert = dynamic_cast<XInsert*>(e)) {
                if (insert->m_blockName == "COORDONNEES")
                    AddRow(*insert);
                else if (insert->m_blockName == "SOMMET")
                    AddLabel(*insert);
            } else if (auto* polyline = dynamic_cast<XPolyline*>(e)) {
                m_polylines.push_back(polyline);
            } else if (auto* text = dynamic_cast<XText*>(e); text && !dynamic_cast<XAttDef*>(e)) {
                // A text that does not read as a length above 0 can never
                // be a side's dimension.
                const double value = platform::text::ToDouble(text->m_text);
                // NaN fails the first test and infinity the second, so the sorting in TextTree
                // compares finite values. The order is the rank among the texts kept, not among
                // all entities.
                if (value > 0 && std::isfinite(value))
                    texts.push_back(
                        {ReduceAngle(text->m_rotation), value, static_cast<std::uint32_t>(texts.size())});
            }
        }
        m_texts = std::make_unique<TextTree>(std::move(texts));
        // Ascending Y; of equal Y, the row read later first.
        std::sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) {
            if (a.y != b.y) return a.y < b.y;
            return a.read > b.read;
        });
        // Labels go in by ascending index, which leaves the lists in m_byName sorted; RenameLabel
        // keeps them so.
        for (std::uint32_t i = 0; i < m_labels.size(); ++i) {
            m_grid.Add(i, m_labels[i].x, m_labels[i].y);
            m_byName[m_labels[i].name].push_back(i);
        }
    }

    // An insert lacking one of the four attributes is left out of the check entirely.
    void AddRow(XInsert& insert) {
        XAttrib* number = insert.FindAttribute("NUMERO");
        XAttrib* x = insert.FindAttribute("X");
        XAttrib* y = insert.FindAttribute("Y");
        XAttrib* z = insert.FindAttribute("Z");
        if (!number || !x || !y || !z) return;
        m_rows.push_back(
            {number->m_text, ReadNumber(x), ReadNumber(y), ReadNumber(z), &insert, x, y, m_rows.size()});
    }

    // The number alone is required. A missing ALTITUDE gives z = 0, which is also the height of an
    // observation filed from this label.
    void AddLabel(XInsert& insert) {
        XAttrib* number = insert.FindAttribute("NUMERO");
        if (!number) return;
        m_labels.push_back({number->m_text, insert.m_insertion[0], insert.m_insertion[1],
                            ReadNumber(insert.FindAttribute("ALTITUDE")), &insert, number});
    }

    void Report(std::uint32_t id) { m_fieldBook.PrintReportText(-1, GetFormatString(id)); }
    void ReportSection(std::uint32_t id, bool any) {
        m_fieldBook.PrintReport(-1, GetFormatString(id).c_str(), any ? "Oui\n" : "Non\n");
    }
    // The text found under the id must hold placeholders for a string and two doubles, in that
    // order.
    void ReportPoint(std::uint32_t id, const std::string& name, double x, double y) {
        m_fieldBook.PrintReport(-1, GetFormatString(id).c_str(), name.c_str(), x, y);
    }
    // Without a question function the answer is No. In the two questions about differing
    // positions, No moves the label; in the merge and missing point questions it changes nothing.
    int Ask(unsigned int buttons, const std::string& text) {
        return m_ask ? m_ask(buttons | kMbIconQuestion, text) : kIdNo;
    }

    // Keeps the label, the grid and the drawing entity in step. The grid entry goes out before x
    // and y are overwritten, because its cell is found from the old position.
    void MoveLabel(std::uint32_t index, double x, double y) {
        Label& label = m_labels[index];
        m_grid.Remove(index, label.x, label.y);
        label.x = x;
        label.y = y;
        m_grid.Add(index, x, y);
        label.insert->SetInsertionX(x);
        label.insert->SetInsertionY(y);
        label.insert->UpdateExtents();
        label.insert->UpdateDwgEntity();
        for (const auto& attribute : label.insert->GetAttributes())
            attribute->UpdateDwgEntity();
        m_fieldBook.MarkDataModified();
    }

    void RenameLabel(std::uint32_t index, const std::string& name) {
        Label& label = m_labels[index];
        auto& old = m_byName[label.name];
        old.erase(std::remove(old.begin(), old.end(), index), old.end());
        auto& list = m_byName[name];
        // Inserted at its sorted place, so the labels of one name stay in label order.
        list.insert(std::lower_bound(list.begin(), list.end(), index), index);
        label.name = name;
        label.number->m_text = name;
        label.number->UpdateDwgEntity();
        label.insert->UpdateDwgEntity();
        m_fieldBook.MarkDataModified();
    }

    // The row keeps the full value while the text is rounded: 123.4567 is written as 123.46 with
    // two decimals, yet later comparisons in this run use 123.4567. CheckTables sets m_decimals
    // before the first call.
    void WriteRow(Row& row, double x, double y) {
        row.x = x;
        row.y = y;
        row.attrX->m_text = platform::text::Format("%.*lf", m_decimals, x);
        row.attrY->m_text = platform::text::Format("%.*lf", m_decimals, y);
        row.attrX->UpdateDwgEntity();
        row.attrY->UpdateDwgEntity();
        row.insert->UpdateDwgEntity();
        m_fieldBook.MarkDataModified();
    }

    // The labels a row may question, after the one before: those of its
    // name and those near it, in label order.
    void Candidates(const Row& row, std::int64_t after, std::vector<std::uint32_t>& out) const {
        // Labels named like the row {2, 7} and labels near it {5, 7} give 2, 5, 7; with after = 2
        // they give 5, 7. An after of -1 lets label 0 through, which is why the comparison is
        // signed.
        out.clear();
        if (auto it = m_byName.find(row.name); it != m_byName.end())
            for (std::uint32_t i : it->second)
                if (static_cast<std::int64_t>(i) > after) out.push_back(i);
        m_grid.ForEachNear(row.x, row.y, [&](std::uint32_t i) {
            if (static_cast<std::int64_t>(i) > after) out.push_back(i);
        });
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

    void CheckTables() {
        ReportSection(kReportTables, !m_rows.empty());
        if (m_rows.empty()) return;
        {
            double largeur, hauteur, tailleNumpt, tailleCoord, tailleCol, tailleTEntete, tailleTPied;
            std::string stNumero, stCoordonnees, stTitres, numero, x, y, z, plan, entete, pied;
            std::int32_t nbChiffre = 2, saisieDessin = 0;
            ReadKeyCoordonnees(largeur, hauteur, stNumero, stCoordonnees, stTitres, numero, x, y, z, plan,
                               entete, pied, tailleNumpt, tailleCoord, tailleCol, tailleTEntete, tailleTPied,
                               nbChiffre, saisieDessin);
            // The other settings come along with the call and are not used here. The lower bound
            // matters because printf formatting treats a negative precision as none given and
            // writes six decimals.
            m_decimals = std::clamp(nbChiffre, 0, 12);
        }
        std::vector<std::uint32_t> candidates;
        for (Row& row : m_rows) {
            Candidates(row, -1, candidates);
            for (std::size_t c = 0; c < candidates.size(); ++c) {
                const std::uint32_t index = candidates[c];
                Label& label = m_labels[index];
                const double dx = label.x - row.x, dy = label.y - row.y;
                // far needs one axis beyond the tolerance, near needs both within it; a difference
                // of exactly the tolerance is neither. With dx 0.004 and dy 0.006 the label is
                // far. A label of the same name that is not far agrees with the row, and one of
                // another name that is not near has nothing to do with it.
                const bool far = std::abs(dx) > kPositionTolerance || std::abs(dy) > kPositionTolerance;
                const bool near = std::abs(dx) < kPositionTolerance && std::abs(dy) < kPositionTolerance;
                if (label.name == row.name && far) {
                    const int answer =
                        Ask(kYesNoCancel, platform::text::Format(GetFormatString(kQuestionTable).c_str(),
                                                                 row.name.c_str(), dx, dy));
                    if (answer == kIdYes) {
                        WriteRow(row, label.x, label.y);
                        ReportPoint(kReportTableUpdated, row.name, row.x, row.y);
                        // The row stands elsewhere now: other labels may be near it.
                        Candidates(row, index, candidates);
                        // The increment of the loop wraps this to 0, so the walk restarts on the
                        // new list. That list holds labels after index alone, so the walk moves
                        // forward and ends, and no label is asked about twice for one row.
                        c = static_cast<std::size_t>(-1);
                    } else if (answer == kIdNo) {
                        // The candidates hold indexes and the positions are read afresh at each
                        // step, so moving or renaming a label leaves the list usable.
                        MoveLabel(index, row.x, row.y);
                        ReportPoint(kReportDrawingUpdated, row.name, label.x, label.y);
                    } else {
                        // Cancel changes nothing and does not stop the check; the next candidate
                        // follows.
                        ReportPoint(kReportIncoherent, row.name, label.x, label.y);
                    }
                } else if (label.name != row.name && near) {
                    const int answer =
                        Ask(kMbYesNo, FillMessage(GetFormatString(kQuestionMerge), {label.name, row.name}));
                    if (answer == kIdYes) {
                        RenameLabel(index, row.name);
                        ReportPoint(kReportDrawingUpdated, label.name, label.x, label.y);
                    }
                }
            }
        }
    }

    void CheckLabels() {
        ReportSection(kReportLabels, !m_labels.empty());
        if (m_labels.empty()) return;
        // The first sighting of each name, in field-book order.
        std::unordered_map<std::string, CVisee*> first;
        // try_emplace leaves an existing entry alone, so later observations of a point are not
        // compared.
        for (std::size_t i = 0, n = m_fieldBook.GetViseeCount(); i < n; ++i)
            if (CVisee* v = m_fieldBook.GetViseeAt(i)) first.try_emplace(v->m_strPoint, v);
        for (std::uint32_t index = 0; index < m_labels.size(); ++index) {
            Label& label = m_labels[index];
            auto it = first.find(label.name);
            if (it == first.end()) {
                // Any answer but Yes leaves the label without an observation and goes on to the
                // next.
                if (Ask(kMbYesNo, FillMessage(GetFormatString(kQuestionMissing), {label.name})) != kIdYes)
                    continue;
                auto visee = std::make_unique<CVisee>();
                visee->m_strPoint = label.name;
                visee->m_dXpt = label.x;
                visee->m_dYpt = label.y;
                visee->m_dZpt = label.z;
                visee->m_nFlags |= CVisee::kKnownXY;
                CVisee* kept = nullptr;
                m_fieldBook.AddVisee(visee, -1, 0, &kept);
                if (kept) {
                    m_fieldBook.UpdateDrawing(*kept);
                    // A second label of this name is now compared with the new observation instead
                    // of being asked about as missing.
                    first.try_emplace(label.name, kept);
                }
                m_fieldBook.MarkDataModified();
                ReportPoint(kReportFiled, label.name, label.x, label.y);
                continue;
            }
            CVisee& visee = *it->second;
            // Observation minus label, whereas CheckTables takes label minus row; the question
            // shows these signed values.
            const double dx = visee.m_dXpt - label.x, dy = visee.m_dYpt - label.y;
            if (std::abs(dx) <= kPositionTolerance && std::abs(dy) <= kPositionTolerance) continue;
            const int answer =
                Ask(kYesNoCancel, platform::text::Format(GetFormatString(kQuestionObservation).c_str(),
                                                         label.name.c_str(), dx, dy));
            // Yes trusts the drawing and moves the observation in X and Y, leaving its height; No
            // trusts the field book and moves the label.
            if (answer == kIdYes) {
                visee.m_dXpt = label.x;
                visee.m_dYpt = label.y;
                m_fieldBook.UpdateDrawing(visee);
                m_fieldBook.MarkDataModified();
                ReportPoint(kReportObservationUpdated, visee.m_strPoint, visee.m_dXpt, visee.m_dYpt);
            } else if (answer == kIdNo) {
                MoveLabel(index, visee.m_dXpt, visee.m_dYpt);
                ReportPoint(kReportDrawingUpdated, visee.m_strPoint, label.x, label.y);
            } else {
                ReportPoint(kReportIncoherent, visee.m_strPoint, label.x, label.y);
            }
        }
    }

    // The first label, in label order, within the tolerance of the point.
    const Label* LabelAt(double x, double y) const {
        // The largest index stands for none found and fails the size test at the end. Keeping the
        // smallest index makes the result independent of the order of the cells.
        std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
        m_grid.ForEachNear(x, y, [&](std::uint32_t i) {
            const Label& l = m_labels[i];
            if (i < best && std::abs(l.x - x) < kPositionTolerance && std::abs(l.y - y) < kPositionTolerance)
                best = i;
        });
        return best < m_labels.size() ? &m_labels[best] : nullptr;
    }

    // A side with an unlabelled end is passed over without a report. Length and bearing come from
    // the label positions, not from the vertices.
    void CheckSide(const XVertex& a, const XVertex& b) {
        const Label* p = LabelAt(a.m_x, a.m_y);
        if (!p) return;
        const Label* q = LabelAt(b.m_x, b.m_y);
        if (!q) return;
        const double bearing = ReduceAngle(std::atan2(p->y - q->y, p->x - q->x));
        const double length = std::hypot(p->x - q->x, p->y - q->y);
        // Starts as if a dimension of 0 had been read, off by the whole length. For a side of
        // 25.00, a text of 24.98 is off by 0.02 and reported, one of 25.003 passes, and one of 60
        // is no better than none, so the report shows 0 and 25. DimensionText carries no position,
        // so a text elsewhere in the drawing with a fitting angle and value also settles the side.
        double best = length, value = 0;
        if (!m_texts->Empty())
            if (const TextTree::Best near = m_texts->Nearest(bearing, length); near.diff < best)
                best = near.diff, value = near.value;
        if (best > kDistanceTolerance) {
            m_fieldBook.PrintReport(-1, GetFormatString(kReportSide).c_str(), p->name.c_str(),
                                    q->name.c_str(), value, length, best);
            // The text has no line end of its own: one side a line.
            m_fieldBook.PrintReportText(-1, "\n");
        }
    }

    void CheckSides() {
        ReportSection(kReportSides, !m_polylines.empty());
        for (XPolyline* polyline : m_polylines) {
            const auto& vertices = polyline->GetVertexList();
            // Two vertices at least, since the loop steps past the first before testing for the
            // end.
            if (vertices.size() < 2) continue;
            for (auto it = vertices.begin(), next = std::next(it); next != vertices.end(); ++it, ++next)
                CheckSide(**it, **next);
            // Four vertices give three sides in the loop; a closed polyline adds the one from last
            // to first.
            if (polyline->IsClosed()) CheckSide(*vertices.back(), *vertices.front());
        }
    }

    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XDocDrawing& m_drawing;
    // A reference to the caller's function, which must outlive this object.
    const DrawingQuestion& m_ask;
    std::vector<Row> m_rows;
    // Must not grow or be reordered after Collect, since m_grid, m_byName and the candidate lists
    // refer to labels by index.
    std::vector<Label> m_labels;
    std::vector<XPolyline*> m_polylines;
    std::unique_ptr<TextTree> m_texts;
    LabelGrid m_grid;
    std::unordered_map<std::string, std::vector<std::uint32_t>> m_byName;
    int m_decimals = 2;
};

} // namespace

void VerifyCoordinateTables(CKestDoc& doc, const DrawingQuestion& ask) {
    Check check(doc, ask);
    check.Run();
}
