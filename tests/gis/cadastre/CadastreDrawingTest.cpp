// The drawing of a cadastral modification document: division lines in the
// cadastral frame, structure points, labels, and the admission of members.
#include "entities/XEntityStyle.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XVertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a small parcel division in memory, has XDMPC draw it, and checks the lines, structure
// points and labels that come out; a last test checks which polylines the document admits. Survey
// owns the observations, contours and drawn entities, and Division lays a mother with two
// daughters on top of it. Generer and AddEntity reach that state through the lambdas of Hooks(),
// so the tests read their effects in drawing, layers, report and beeps. Those lambdas hold the
// Survey's address, so it must stay in place while they are used. Messages collects the texts that
// would have been shown, so a refusal can be compared word for word.
class Messages {
public:
    Messages() {
        // The handler captures this object's address, so a Messages must not be copied or moved
        // while it is installed. The handler it replaces is kept for the destructor.
        m_previous = SetXMessageHandler([this](unsigned int, const std::string& text) {
            shown.push_back(text);
            return kIdOk;
        });
    }
    // Puts the earlier handler back before shown goes away; otherwise a later message would be
    // written into a destroyed vector.
    ~Messages() { SetXMessageHandler(m_previous); }
    std::vector<std::string> shown;

private:
    XMessageHandler m_previous;
};

class Style : public XEntityStyle {
public:
    const std::string& GetStyleName() const override { return m_name; }
    // Differs from the label heights expected below (1.5 and 3), so a label that took its height
    // from the style would fail the test.
    double GetScaledHeight() const override { return 2.5; }
    double GetScaledWidth() const override { return 1; }

private:
    // Held as a member because GetStyleName returns a reference, which must outlive the call.
    std::string m_name = "STANDARD";
};

// Observations, contours linked to them and a drawing that keeps what it is given.
struct Survey {
    // The observations sit behind unique_ptr, so the pointers given out stay good when the vector
    // grows. Contour links keep such pointers. A repeated name is not refused, and Find then
    // returns the first one filed.
    CVisee* Point(const std::string& name, double x, double y) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x, v->m_dYpt = y;
        points.push_back(std::move(v));
        return points.back().get();
    }
    CVisee* Find(std::string_view name) const {
        for (const auto& p : points)
            if (p->m_strPoint == name) return p.get();
        return nullptr;
    }
    // Makes a closed field contour whose vertices copy the coordinates of the observations at this
    // moment, then links each vertex to its observation. Moving an observation afterwards does not
    // move the vertex.
    CContour* Contour(const std::string& name, const std::vector<CVisee*>& on) {
        auto c = std::make_unique<CContour>();
        c->m_strName = name;
        for (CVisee* p : on)
            c->AddVertex(std::make_unique<XVertex>(p->m_dXpt, p->m_dYpt, 0));
        c->SetClosed(true);
        std::size_t i = 0;
        // Vertices and observations are paired by rank, which relies on the vertex list keeping
        // one vertex per observation in the order they were added.
        for (const auto& v : c->GetVertexList())
            c->AddLink(v.get(), on[i++]);
        c->ChainLinks();
        c->UpdateExtents();
        contours.push_back(std::move(c));
        return contours.back().get();
    }
    // A contour of plain vertices.
    CContour* Outline(const std::string& name, const std::vector<std::array<double, 2>>& corners) {
        // Without links the contour knows no observation, which suits a cadastral outline whose
        // corners were not surveyed.
        auto c = std::make_unique<CContour>();
        c->m_strName = name;
        for (const auto& p : corners)
            c->AddVertex(std::make_unique<XVertex>(p[0], p[1], 0));
        c->SetClosed(true);
        c->UpdateExtents();
        contours.push_back(std::move(c));
        return contours.back().get();
    }
    // The hooks are views on this Survey: they may be copied and used for several Generer calls,
    // but not after the Survey is gone.
    XDMPC::DrawingHooks Hooks() {
        XDMPC::DrawingHooks hooks;
        // An unknown name gives false and leaves x and y as the caller had them.
        hooks.pointXY = [this](double& x, double& y, std::string_view name) {
            const CVisee* v = Find(name);
            if (v) x = v->m_dXpt, y = v->m_dYpt;
            return v != nullptr;
        };
        hooks.report = [this](const std::string& text) { report += text; };
        // The drawing takes ownership and the caller gets a plain pointer, good until
        // eraseFromDrawing is called on it. An erasure does not shorten layers, so layers counts
        // additions while drawing holds what remains.
        hooks.addOnLayer = [this](const std::string& layer, std::unique_ptr<XEntity> e) {
            layers.push_back(layer);
            drawing.push_back(std::move(e));
            return drawing.back().get();
        };
        // Matches by address and destroys the entity, so its pointer must not be used afterwards.
        // An address that is not in the drawing changes nothing.
        hooks.eraseFromDrawing = [this](XEntity* e) {
            std::erase_if(drawing, [&](const auto& kept) { return kept.get() == e; });
        };
        hooks.findTextStyle = [this](std::string_view name) { return name == "STANDARD" ? &standard : nullptr; };
        hooks.beep = [this] { ++beeps; };
        return hooks;
    }

    std::vector<std::unique_ptr<CVisee>> points;
    std::vector<std::unique_ptr<CContour>> contours;
    std::vector<std::unique_ptr<XEntity>> drawing;
    Style standard;
    std::vector<std::string> layers;
    std::string report;
    int beeps = 0;
};

// A mother 20 x 10 cut at x = 10 into two surveyed daughters, its cadastral
// contour 0.3 wider above and below, all shifted by the offset.
struct Division {
    // Only the cadastral outline and K1 and K2 are shifted by the offset; the field contours stay
    // at the origin. With a non-zero offset the results are right only if the fit carries the
    // field points over.
    explicit Division(double ox, double oy, bool helmert) {
        CVisee* a = survey.Point("A", 0, 0);
        CVisee* b = survey.Point("B", 20, 0);
        CVisee* c = survey.Point("C", 20, 10);
        CVisee* d = survey.Point("D", 0, 10);
        CVisee* e = survey.Point("E", 10, 0);
        CVisee* f = survey.Point("F", 10, 10);
        // K1 and K2 are A and B moved by the offset, so the fit between the two pairs is a pure
        // shift without rotation or change of scale.
        survey.Point("K1", ox, oy);
        survey.Point("K2", 20 + ox, oy);
        auto mother = std::make_unique<XParcelle>();
        mother->m_strSection = "AB";
        mother->m_strNumero = "12";
        mother->m_dSurfaceCadastre = 200;
        mother->m_pContourTerrain = survey.Contour("M", {a, b, c, d});
        // The outline runs from oy - 0.3 to oy + 10.2, past the field contour at both ends, so a
        // division line taken straight from E and F would stop short of it.
        mother->m_pContourCadastre =
            survey.Outline("MC", {{ox, oy - 0.3}, {20 + ox, oy - 0.3}, {20 + ox, 10.2 + oy}, {ox, 10.2 + oy}});
        // Each daughter is 10 x 10, half of the mother's 200. The first runs along the shared side
        // from E to F and the second from F to E, so drawing it once requires recognising the same
        // segment in opposite directions.
        for (auto [name, on] : {std::pair{"12a", std::vector<CVisee*>{a, e, f, d}},
                                std::pair{"12b", std::vector<CVisee*>{e, b, c, f}}}) {
            auto daughter = std::make_unique<XParcelle>();
            daughter->m_strSection = "AB";
            daughter->m_strNumero = name;
            daughter->m_strProprietaires = std::string("M. ") + name;
            daughter->m_pContourTerrain = survey.Contour(name, on);
            mother->AddFille(std::move(daughter));
        }
        document.m_arrParcellesMeres.push_back(std::move(mother));
        for (auto [cadastre, terrain] : {std::pair{"K1", "A"}, std::pair{"K2", "B"}}) {
            auto calage = std::make_unique<XPointCalage>();
            calage->m_strPointCadastre = cadastre;
            calage->m_strPointTerrain = terrain;
            document.m_arrPointsCalage.push_back(std::move(calage));
        }
        document.m_nAppliquerHelmert = helmert ? 1 : 0;
    }
    // Keeps the order of Members(). The pointers belong to the survey's drawing and are stale once
    // a new Generer has replaced the entities.
    std::vector<const XPolyline*> Lines() const {
        std::vector<const XPolyline*> out;
        for (XEntity* e : document.Members())
            if (auto* p = dynamic_cast<const XPolyline*>(e)) out.push_back(p);
        return out;
    }
    std::vector<const XText*> Texts() const {
        std::vector<const XText*> out;
        for (XEntity* e : document.Members())
            if (auto* t = dynamic_cast<const XText*>(e)) out.push_back(t);
        return out;
    }
    // Declared before document so that it is destroyed after it: the parcels and members point to
    // contours and entities owned here.
    Survey survey;
    XDMPC document;
};

} // namespace

TEST(CadastreDrawing, OneDivisionLineEndingOnTheCadastralContourAndItsLabels) {
    struct Case {
        const char* what;
        double ox, oy;
        bool helmert;
        std::int32_t printScale;
        double nameHeight;
    };
    // The name height times the print scale is 3000 in both scaled cases: 1.5 at 2000 and 3 at
    // 1000. Scale 0 must give the same 1.5 as 2000.
    const Case cases[] = {
        {"fitted", 100, 200, true, 2000, 1.5},
        {"field frame without the fit", 0, 0, false, 2000, 1.5},
        {"print scale 1000", 100, 200, true, 1000, 3},
        {"print scale 0 takes the default", 100, 200, true, 0, 1.5},
    };
    for (const Case& c : cases) {
        Division division(c.ox, c.oy, c.helmert);
        division.document.m_nEchelleImpression = c.printScale;
        Messages messages;
        ASSERT_TRUE(division.document.Generer(division.survey.Hooks())) << c.what;
        EXPECT_TRUE(messages.shown.empty()) << c.what << ": " << (messages.shown.empty() ? "" : messages.shown[0]);

        // The shared side once, none on the mother's outline; its ends on the cadastral contour.
        const auto lines = division.Lines();
        ASSERT_EQ(lines.size(), 1u) << c.what;
        ASSERT_EQ(lines[0]->GetVertexCount(), 2) << c.what;
        EXPECT_NEAR(lines[0]->FirstVertex()->m_x, 10 + c.ox, 1e-6) << c.what;
        // In the fitted case E at (10, 0) goes to (110, 200) and the line is then carried down to
        // the outline at (110, 199.7). The other end stops at (110, 210.2).
        EXPECT_NEAR(lines[0]->FirstVertex()->m_y, c.oy - 0.3, 1e-6) << c.what;
        EXPECT_NEAR(lines[0]->LastVertex()->m_x, 10 + c.ox, 1e-6) << c.what;
        EXPECT_NEAR(lines[0]->LastVertex()->m_y, 10.2 + c.oy, 1e-6) << c.what;
        EXPECT_EQ(lines[0]->FirstVertex()->m_name, "E") << c.what;
        EXPECT_EQ(lines[0]->m_nColor, 10);
        // Nine additions: one division line and four labels for each of the two daughters.
        EXPECT_EQ(division.survey.layers, std::vector<std::string>(9, "0")) << c.what;
        ASSERT_EQ(division.document.m_arrPointsStructure.size(), 2u) << c.what;
        // The structure points keep the fitted positions of E and F, (110, 200) and (110, 210) in
        // the first case, and are not carried to the outline as the line ends are.
        EXPECT_NEAR(division.document.m_arrPointsStructure[0].x, 10 + c.ox, 1e-6) << c.what;
        EXPECT_NEAR(division.document.m_arrPointsStructure[0].y, c.oy, 1e-6) << c.what;
        EXPECT_NEAR(division.document.m_arrPointsStructure[1].y, 10 + c.oy, 1e-6) << c.what;

        // The mother's field contour shares E and F with its daughters.
        EXPECT_EQ(division.document.m_arrParcellesMeres[0]->m_pContourTerrain->GetVertexCount(), 6) << c.what;

        // Per daughter, from the bottom: name, area, owners, "(A)", 2 apart, at the label point moved 2 down.
        const auto texts = division.Texts();
        ASSERT_EQ(texts.size(), 8u) << c.what;
        const char* expected[] = {"12a", "01a00ca", "M. 12a", "(A)"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(texts[i]->m_text, expected[i]) << c.what;
            EXPECT_NEAR(texts[i]->m_position[0], 5 + c.ox, 1e-6) << c.what;
            // The middle of daughter 12a is (5, 5), so her labels start at y = 3; fitted, they
            // stand at x = 105 and y = 203, 205, 207 and 209.
            EXPECT_NEAR(texts[i]->m_position[1], 3 + c.oy + 2 * i, 1e-6) << c.what;
            EXPECT_DOUBLE_EQ(texts[i]->m_height, i == 0 ? c.nameHeight : 1.5) << c.what;
            EXPECT_EQ(texts[i]->m_nColor, 200);
        }
        EXPECT_EQ(texts[4]->m_text, "12b") << c.what;
        EXPECT_EQ(division.document.m_arrParcellesMeres[0]->m_arrFilles[0]->m_dSurfaceCadastre, 100);
        if (c.helmert) EXPECT_NE(division.survey.report.find(" K1, K2,"), std::string::npos) << c.what;
        else EXPECT_TRUE(division.survey.report.empty()) << c.what;
    }
}

TEST(CadastreDrawing, ARegenerationReplacesAndARefusedCheckKeepsThePreviousDrawing) {
    Division division(100, 200, true);
    const auto hooks = division.survey.Hooks();
    ASSERT_TRUE(division.document.Generer(hooks));
    // Nothing is cleared between the two runs, so nine members and not eighteen show that the
    // second run erased what the first had drawn.
    ASSERT_TRUE(division.document.Generer(hooks));
    EXPECT_EQ(division.document.Members().size(), 9u);
    EXPECT_EQ(division.survey.drawing.size(), 9u);
    EXPECT_EQ(division.document.m_arrPointsStructure.size(), 2u);

    // A second mother without field contour: refused before anything goes.
    const std::vector<XEntity*> before = division.document.Members();
    auto second = std::make_unique<XParcelle>();
    second->m_strSection = "AC";
    second->m_strNumero = "7";
    second->m_dSurfaceCadastre = 50;
    division.document.m_arrParcellesMeres.push_back(std::move(second));
    Messages messages;
    EXPECT_FALSE(division.document.Generer(hooks));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "Problème sur la parcelle AC 7: Une parcelle mère doit obligatoirement être définie "
                                 "par un contour terrain");
    // Compares addresses, so even an identical drawing made anew would fail here: the refusal must
    // come before the first erasure.
    EXPECT_EQ(division.document.Members(), before);
    EXPECT_EQ(division.survey.drawing.size(), 9u);
    EXPECT_EQ(division.document.m_arrPointsStructure.size(), 2u);

    // No mother at all.
    division.document.m_arrParcellesMeres.clear();
    EXPECT_FALSE(division.document.Generer(hooks));
    EXPECT_EQ(messages.shown.back(),
              "Vous devez renseigner au moins une parcelle mère avant de pouvoir générer le DMPC");
}

TEST(CadastreDrawing, AMotherWithoutCadastralContourOnlyBeeps) {
    Division division(0, 0, false);
    // Clears the parcel's pointer only; the survey still owns the contour. Generer then succeeds
    // with nothing drawn, which the caller can tell from the beep.
    division.document.m_arrParcellesMeres[0]->m_pContourCadastre = nullptr;
    ASSERT_TRUE(division.document.Generer(division.survey.Hooks()));
    EXPECT_EQ(division.survey.beeps, 1);
    EXPECT_TRUE(division.document.Members().empty());
}

TEST(CadastreDrawing, AMemberPolylineMustTouchTheMotherOrTheOtherLines) {
    struct Case {
        const char* what;
        std::vector<std::array<double, 2>> points;
        bool mothers, cadastre;
        bool admitted;
        const char* message;
    };
    // A line may end on the mother's outline or on a vertex of another member. (5, 4) and (5, 5.5)
    // both lie on the existing line but between its vertices, so they are refused. A polyline
    // without vertices is refused without a message.
    const Case cases[] = {
        {"side to side", {{5, 0}, {5, 10}}, true, true, true, nullptr},
        {"onto a member line's vertex", {{5, 5}, {20, 5}}, true, true, true, nullptr},
        {"onto a member line's edge", {{5, 4}, {20, 4}}, true, true, false,
         "La polyligne doit obligatoirement toucher les autres lignes du DMPC"},
        {"loose end", {{5, 0}, {5, 5.5}}, true, true, false,
         "La polyligne doit obligatoirement toucher les autres lignes du DMPC"},
        {"no vertex", {}, true, true, false, nullptr},
        {"no mother", {{5, 0}, {5, 10}}, false, true, false,
         "Vous devez renseigner au moins une parcelle mère avant de pouvoir ajouter une polyligne à un DMPC"},
        {"no cadastral contour", {{5, 0}, {5, 10}}, true, false, false,
         "Une parcelle mère doit être définie par un contour cadastre"},
    };
    for (const Case& c : cases) {
        Survey survey;
        XDMPC document;
        const auto hooks = survey.Hooks();
        if (c.mothers) {
            auto mother = std::make_unique<XParcelle>();
            if (c.cadastre) mother->m_pContourCadastre = survey.Outline("MC", {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
            document.m_arrParcellesMeres.push_back(std::move(mother));
        }
        if (c.mothers && c.cadastre) {
            // An existing line from (5, 0) to (5, 10) by (5, 5).
            auto line = std::make_unique<XPolyline>();
            line->AddVertex(std::make_unique<XVertex>(5, 0, 0));
            line->AddVertex(std::make_unique<XVertex>(5, 5, 0));
            line->AddVertex(std::make_unique<XVertex>(5, 10, 0));
            line->UpdateExtents();
            ASSERT_TRUE(document.AddEntity("0", std::move(line), false, hooks));
        }
        // Counted after the existing line went in, so the comparison below sees the tested
        // polyline alone.
        const std::size_t members = document.Members().size();
        auto line = std::make_unique<XPolyline>();
        for (const auto& p : c.points)
            line->AddVertex(std::make_unique<XVertex>(p[0], p[1], 0));
        line->UpdateExtents();
        Messages messages;
        EXPECT_EQ(document.AddEntity("0", std::move(line), true, hooks), c.admitted) << c.what;
        EXPECT_EQ(document.Members().size(), members + (c.admitted ? 1 : 0)) << c.what;
        if (c.message) {
            ASSERT_EQ(messages.shown.size(), 1u) << c.what;
            EXPECT_EQ(messages.shown[0], c.message) << c.what;
        } else {
            EXPECT_TRUE(messages.shown.empty()) << c.what;
        }
        // Anything but a polyline is not checked.
        EXPECT_TRUE(document.AddEntity("0", std::make_unique<XText>(), true, hooks)) << c.what;
    }
}
