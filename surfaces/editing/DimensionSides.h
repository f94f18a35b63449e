// The sides a dimensioned perimeter annotates: every side of the polylines
// given, the closing side of a closed one included, kept once however many
// boundaries share it. Two sides are one when their end points are equal,
// exactly, in either order, so that two parcels built from the same points
// share the side they have in common, and one of them given twice does not
// double its annotations.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

class XPolyline;

class XDimensionSides {
public:
    // Appends, as a two-vertex polyline on no layer, each side of the
    // polyline not collected before: a copy of its first vertex (with the
    // arc it starts) and a copy of its second with no arc.
    void Add(const XPolyline& polyline);
    std::vector<std::unique_ptr<XPolyline>>& Sides() { return m_sides; }
    std::size_t size() const { return m_sides.size(); }

private:
    struct Key {
        double x0, y0, x1, y1;
        bool operator==(const Key& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    std::vector<std::unique_ptr<XPolyline>> m_sides;
    std::unordered_set<Key, KeyHash> m_seen;
};
