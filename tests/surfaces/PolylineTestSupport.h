// Polylines for the tests: one of the document built from (x, y, z, bulge)
// rows, its extents updated, then put on a layer of the document (which
// writes its mirror); or one of no document.
#pragma once

#include "surfaces/entities/XPolyline.h"
#include "tests/entities/EntityFixture.h"

#include "settings/XMessageHook.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kst::test {

inline XPolyline* AddPolyline(FakeDocument& doc, std::initializer_list<std::array<double, 4>> list,
                              bool closed) {
    auto* p = new XPolyline();
    p->m_pDoc = &doc;
    for (const auto& v : list) {
        auto vertex = std::make_unique<XVertex>(v[0], v[1], v[2]);
        vertex->m_bulge = v[3];
        p->AddVertex(std::move(vertex));
    }
    p->SetClosed(closed);
    p->UpdateExtents();
    return doc.Add(p);
}

// A polyline of no document from (x, y, z, bulge) rows, its extents updated.
struct PolylineRow {
    double x, y, z = 0, bulge = 0;
};

inline std::unique_ptr<XPolyline> MakePolyline(std::initializer_list<PolylineRow> list, bool closed = false) {
    auto p = std::make_unique<XPolyline>();
    for (const PolylineRow& v : list) {
        auto vertex = std::make_unique<XVertex>(v.x, v.y, v.z);
        vertex->m_bulge = v.bulge;
        p->AddVertex(std::move(vertex));
    }
    p->SetClosed(closed);
    p->UpdateExtents();
    return p;
}

// The plan positions of the vertices, rounded to the nanometre.
inline std::vector<std::pair<double, double>> RoundedPlan(const XPolyline& p) {
    std::vector<std::pair<double, double>> out;
    auto round = [](double v) { return std::round(v * 1e9) / 1e9 + 0.0; };
    for (const auto& v : p.GetVertexList())
        out.emplace_back(round(v->m_x), round(v->m_y));
    return out;
}

// Every message box shown while the object lives, answered with one button.
struct MessageAnswer {
    explicit MessageAnswer(int button) {
        previous = SetXMessageHandler([this, button](unsigned int, const std::string& text) {
            shown.push_back(text);
            return button;
        });
    }
    ~MessageAnswer() { SetXMessageHandler(previous); }
    XMessageHandler previous;
    std::vector<std::string> shown;
};

} // namespace kst::test
