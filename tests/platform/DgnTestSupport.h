// A DGN drawing that holds every kind of element the database interprets.
#pragma once

#include "platform/drawing/DgnDatabase.h"

#include <cmath>
#include <numbers>

namespace kst::test {

using namespace platform::drawing;

// Builds an element with fill, puts it on a level and hands it to the database. The id returned
// can serve as owner of later elements. With component set, owner must be the id of an element
// that takes components, such as a cell; otherwise it is the id of a model.
template <class T>
DgElementId AddDg(DgnDatabase& db, DgElementId owner, std::uint32_t level, T&& fill, bool component = false) {
    auto e = fill();
    // The helpers that serve as fill leave the write count at 0, so it is raised again here for
    // the level.
    e->m_writeOpens = 1;
    // AddLevel is called for each element, so the same number comes many times, and its name is
    // the number as text: level 12 is named "12".
    e->SetLevelId(db.AddLevel(level, std::to_string(level)));
    e->m_writeOpens = 0;
    // The element enters the database unmarked, whatever the setters above did to its changed
    // flag.
    e->m_changed = false;
    return component ? db.AddComponent(owner, std::move(e)) : db.AddElement(owner, std::move(e));
}

inline std::unique_ptr<DgLine2d> MakeLine(const Point3d& a, const Point3d& b) {
    auto l = std::make_unique<DgLine2d>();
    l->m_writeOpens = 1;
    l->SetStartPoint(a);
    l->SetEndPoint(b);
    l->m_writeOpens = 0;
    return l;
}

// Works for element types that have SetVertices, here line strings and shapes. A shape needs its
// first vertex repeated at the end by the caller; nothing here closes it.
template <class T> std::unique_ptr<T> MakeMulti(std::vector<Point3d> v) {
    auto l = std::make_unique<T>();
    l->m_writeOpens = 1;
    l->SetVertices(std::move(v));
    l->m_writeOpens = 0;
    return l;
}

// Around (652000, 6862000): lines, line strings (one of 250 vertices),
// shapes, arcs, ellipses, texts, a text node, a cell and a complex shape on
// levels 1, 12 and 63.
inline void FillSampleDgn(DgnDatabase& db) {
    const double x0 = 652000, y0 = 6862000;
    const DgElementId model = db.DefaultModelId();
    for (std::uint32_t level : {1u, 12u, 63u}) {
        // Levels 1, 12 and 63 give offsets of 10, 120 and 630, so the three rows of elements do
        // not overlap.
        const double dy = level * 10.0;
        AddDg(db, model, level, [&] { return MakeLine({x0, y0 + dy, 0}, {x0 + 10, y0 + dy + 5, 0}); });
        AddDg(db, model, level, [&] {
            return MakeMulti<DgLineString2d>(
                {{x0, y0 + dy, 0}, {x0 + 3, y0 + dy + 1, 0}, {x0 + 6, y0 + dy - 2, 0}});
        });
        // The fourth vertex equals the first, which closes the triangle.
        AddDg(db, model, level, [&] {
            return MakeMulti<DgShape2d>({{x0 + 20, y0 + dy, 0},
                                         {x0 + 25, y0 + dy, 0},
                                         {x0 + 25, y0 + dy + 4, 0},
                                         {x0 + 20, y0 + dy, 0}});
        });
        AddDg(db, model, level, [&] {
            auto a = std::make_unique<DgArc2d>();
            a->m_writeOpens = 1;
            a->SetOrigin({x0 + 40, y0 + dy, 0});
            // Equal axes and a quarter turn make a circular arc of radius 5; the ellipse below has
            // unequal axes, 4 and 2.
            a->SetAxes(5, 5);
            a->SetAngles(0, std::numbers::pi / 2);
            a->m_writeOpens = 0;
            return a;
        });
        AddDg(db, model, level, [&] {
            auto a = std::make_unique<DgEllipse2d>();
            a->m_writeOpens = 1;
            a->SetOrigin({x0 + 60, y0 + dy, 0});
            a->SetAxes(4, 2);
            a->m_writeOpens = 0;
            return a;
        });
        AddDg(db, model, level, [&] {
            auto t = std::make_unique<DgText2d>();
            t->m_writeOpens = 1;
            DgTextProperties p;
            p.origin = {x0 + 80, y0 + dy, 0};
            p.height = 2.5;
            p.length = 2.0;
            p.font = 1;
            t->SetTextProperties(p);
            // The accented letter makes the text depend on how characters are encoded in the file.
            t->SetText("Bâti " + std::to_string(level));
            t->m_writeOpens = 0;
            return t;
        });
    }
    // A DGN V7 line string element holds at most 101 vertices, so this one cannot be stored as a
    // single element. Its vertices run from x0 to x0 + 124.5 in steps of 0.5, along a wave one
    // unit high around y0 - 20.
    std::vector<Point3d> long250;
    for (int i = 0; i < 250; ++i)
        long250.push_back({x0 + i * 0.5, y0 - 20 + std::sin(i / 10.0), 0});
    AddDg(db, model, 12, [&] { return MakeMulti<DgLineString2d>(long250); });

    // The node's id is kept because the two texts below are added as its components, not as
    // elements of the model.
    const DgElementId node = AddDg(db, model, 12, [&] {
        auto n = std::make_unique<DgTextNode2d>();
        n->m_writeOpens = 1;
        DgTextProperties p;
        p.origin = {x0 + 100, y0, 0};
        p.height = 1.5;
        p.length = 1.5;
        n->SetTextProperties(p);
        n->SetNodeNumber(3);
        n->m_writeOpens = 0;
        return n;
    });
    // The first line stands at y0 and the second at y0 - 2, so texts 1.5 high do not touch.
    for (int k = 0; k < 2; ++k)
        AddDg(
            db, node, 12,
            [&] {
                auto t = std::make_unique<DgText2d>();
                t->m_writeOpens = 1;
                DgTextProperties p;
                p.origin = {x0 + 100, y0 - 2.0 * k, 0};
                p.height = 1.5;
                p.length = 1.5;
                t->SetTextProperties(p);
                t->SetText(k == 0 ? "Ligne un" : "Ligne deux");
                t->m_writeOpens = 0;
                return t;
            },
            true);

    // The origin lies where the two component lines cross, at (x0 + 120, y0).
    const DgElementId cell = AddDg(db, model, 63, [&] {
        auto c = std::make_unique<DgCellHeader2d>();
        c->m_writeOpens = 1;
        c->SetName("ARBRE");
        c->SetOrigin({x0 + 120, y0, 0});
        c->m_writeOpens = 0;
        return c;
    });
    AddDg(
        db, cell, 63,
        [&] {
            return MakeLine({x0 + 119, y0, 0}, {x0 + 121, y0, 0});
        },
        true);
    AddDg(
        db, cell, 63,
        [&] {
            return MakeLine({x0 + 120, y0 - 1, 0}, {x0 + 120, y0 + 1, 0});
        },
        true);

    // The outline is made by its two components: the first ends at (x0 + 150, y0 + 10), where the
    // second starts, and the second ends at (x0 + 140, y0), where the first started. Changing one
    // of these points opens the shape.
    const DgElementId complex = AddDg(db, model, 1, [&] { return std::make_unique<DgComplexShape>(); });
    AddDg(
        db, complex, 1,
        [&] {
            return MakeMulti<DgLineString2d>({{x0 + 140, y0, 0}, {x0 + 150, y0, 0}, {x0 + 150, y0 + 10, 0}});
        },
        true);
    AddDg(
        db, complex, 1,
        [&] {
            return MakeMulti<DgLineString2d>(
                {{x0 + 150, y0 + 10, 0}, {x0 + 140, y0 + 10, 0}, {x0 + 140, y0, 0}});
        },
        true);
}

} // namespace kst::test
