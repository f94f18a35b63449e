// The offsets of an alignment followed from node to node (the graphics the
// new span cannot reach kept, the parallels worked from their last unchanged
// vertex) against the same offsets built whole at every node: after each
// node both give the same graphics, value for value.
#include "codification/COffsetMemory.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "document/CKestDoc.h"
#include "entities/XBlock.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityLineType.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "surfaces/entities/XContourPolyline.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

std::string Hex(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

// Everything a graphic shows or stores, exactly.
std::string Describe(const XEntity& e) {
    std::string out = typeid(e).name();
    out += " colour " + std::to_string(e.m_nColor) + " spare " + std::to_string(e.m_nSpare) + " scale " +
           Hex(e.GetLineTypeScale()) + " type " + (e.m_pLineType ? e.m_pLineType->GetLineTypeName() : "-") +
           " layer " + (e.m_pLayer ? e.m_pLayer->GetLayerName() : "-");
    if (auto* line = dynamic_cast<const XLine*>(&e)) {
        for (double v : {line->m_x1, line->m_y1, line->m_z1, line->m_x2, line->m_y2, line->m_z2})
            out += " " + Hex(v);
    } else if (auto* insert = dynamic_cast<const XInsert*>(&e)) {
        out += " " + insert->m_blockName;
        for (double v : {insert->m_insertion[0], insert->m_insertion[1], insert->m_insertion[2],
                         insert->m_scaleX, insert->m_scaleY, insert->m_scaleZ, insert->m_rotation})
            out += " " + Hex(v);
    } else if (auto* polyline = dynamic_cast<const XPolyline*>(&e)) {
        out += " flags " + std::to_string(polyline->m_flags);
        if (auto* contour = dynamic_cast<const XContourPolyline*>(&e))
            out += " fill " + std::to_string(contour->m_nFillKind) + " " + Hex(contour->m_dLineSpacing);
        for (const auto& v : polyline->GetVertexList()) {
            out += " |";
            for (double c : {v->m_x, v->m_y, v->m_z, v->m_bulge, v->m_radius})
                out += " " + Hex(c);
            out += " " + std::to_string(v->m_flags) + " " + std::to_string(v->m_nColor);
        }
    }
    return out;
}

struct Survey {
    CKestDoc doc;
    std::vector<std::unique_ptr<CVisee>> visees;
    XCode* object = nullptr;

    Survey() {
        doc.OnNewDocument();
        auto block = std::make_unique<XBlock>();
        block->m_name = "BORNE";
        block->AddEntity(new XLine(XEntityExtents{0, 0, 1, 1, 0, 0}, 0), doc.FindLayerByName("0"));
        doc.AdoptBlock(std::move(block));
        auto code = std::make_unique<CCode>("ROUTE", CCode::kAlignment, &doc);
        code->GetDeport(0)->m_strPlan = "0";
        Add(*code, CDeport::kLigne, "2");
        Add(*code, CDeport::kContour, "-3");
        CDeport& blocks = Add(*code, CDeport::kBloc, "1");
        blocks.m_strBlock = "BORNE";
        blocks.m_strEspacement = "3";
        CDeport& ticks = Add(*code, CDeport::kAmorces, "0.5!0.25");
        ticks.m_strEspacement = "0.7";
        ticks.m_dAngle = std::numbers::pi / 2;
        CDeport& slope = Add(*code, CDeport::kHachures, "4");
        slope.m_strEspacement = "0.6";
        slope.m_dAngle = std::numbers::pi / 2;
        doc.m_arrCodes.Add(std::move(code));
        doc.m_nGenererFlags = 0;
    }

    static CDeport& Add(CCode& code, int kind, const char* formula) {
        auto offset = std::make_unique<CDeport>();
        offset->m_nType = 1u << kind;
        offset->m_strPlan = "0";
        offset->m_strDeport = formula;
        code.m_lstDeports.push_back(std::move(offset));
        return *code.m_lstDeports.back();
    }

    void Shoot(double x, double y, double z, bool last) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S1";
        v->m_strPoint = std::to_string(visees.size() + 1);
        v->m_strCode = last ? "ROUTE.0" : "ROUTE.1";
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        visees.push_back(std::move(v));
        doc.ApplyObservationCodes(visees.back().get(), nullptr, false);
        const auto& nodes = visees.back()->GetCodeVertices();
        if (!nodes.empty())
            if (auto* node = dynamic_cast<CCodeVertex*>(nodes.front())) object = node->m_pObject;
    }

    std::vector<std::string> Graphics() const {
        std::vector<std::string> out;
        if (object)
            for (const XEntity* e : object->GetGraphics())
                out.push_back(Describe(*e));
        return out;
    }
};

struct Path {
    const char* name;
    int nodes;
    std::function<void(int, double&, double&)> at;
};

class GrowingOffsetsTest : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override { COffsetMemory::Enabled() = true; }
    void TearDown() override { COffsetMemory::Enabled() = true; }
};

TEST_P(GrowingOffsetsTest, KeptOffsetsAreThoseBuiltWhole) {
    const Path& path = GetParam();
    Survey followed, whole;
    std::size_t kept = 0, seen = 0;
    std::unordered_set<const XEntity*> before;
    for (int n = 0; n < path.nodes; ++n) {
        double x = 0, y = 0;
        path.at(n, x, y);
        const bool last = n == path.nodes - 1;
        COffsetMemory::Enabled() = true;
        followed.Shoot(x, y, 100 + 0.01 * n, last);
        COffsetMemory::Enabled() = false;
        whole.Shoot(x, y, 100 + 0.01 * n, last);
        ASSERT_EQ(followed.Graphics(), whole.Graphics()) << path.name << ", node " << n;
        if (followed.object) {
            for (const XEntity* e : followed.object->GetGraphics())
                kept += before.count(e);
            seen += followed.object->GetGraphics().size();
            before = std::unordered_set<const XEntity*>(followed.object->GetGraphics().begin(),
                                                        followed.object->GetGraphics().end());
        }
    }
    // The memory was at work: most graphics stood from one node to the next.
    EXPECT_GT(kept * 2, seen) << path.name;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, GrowingOffsetsTest,
    ::testing::Values(
        // A gentle curve: every offset follows the new span only.
        Path{"curve", 90, [](int n, double& x, double& y) { x = n, y = 5 * std::sin(n / 12.0); }},
        // Sharp turns: the parallels cut loops and bridge corners.
        Path{"zigzag", 70, [](int n, double& x, double& y) { x = 1.5 * n, y = (n % 2) * 3.0; }},
        // Out and back at 5 m: the way back crosses the hatches and rungs of
        // the way out, which are made again.
        Path{"hairpin", 80,
             [](int n, double& x, double& y) {
                 if (n < 40)
                     x = n, y = 0;
                 else
                     x = 79 - n, y = 5;
             }},
        // Back at a slant towards the way out: the inner parallels cross
        // far from the end, which cuts away everything between.
        Path{"spike", 80,
             [](int n, double& x, double& y) {
                 if (n < 40)
                     x = n, y = 0;
                 else
                     x = 80 - n, y = 0.25 * (n - 40);
             }},
        // A widening spiral: the parallels meet what they made turns before.
        Path{"spiral", 90,
             [](int n, double& x, double& y) {
                 const double a = n * 0.25, r = 8 + 0.06 * n;
                 x = r * std::cos(a), y = r * std::sin(a);
             }}),
    [](const ::testing::TestParamInfo<Path>& info) { return std::string(info.param.name); });

} // namespace
