// The cadastral model without a survey document: parcels forgetting a
// deleted contour, points renamed in the attachment points, list rows, the
// link comparisons, and the cutting of a mother parcel into its daughters'
// faces.
#include "entities/XEntityDocument.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XCadastreDocument.h"
#include "gis/cadastre/XDMPC.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// A site holding only what the cadastral model asks of it.
class Site : public XEntityDocument, public XCadastreDocument {
public:
    void AppendEntity(XEntity*, bool) override {}
    void AddContour(std::unique_ptr<CContour> contour) override {
        contour->m_pDoc = this;
        contours.push_back(contour.get());
        owned.push_back(std::move(contour));
    }
    void AddDMPC(std::unique_ptr<XDMPC> document) override {
        document->m_pDoc = this;
        documents.push_back(document.get());
        ownedDocuments.push_back(std::move(document));
    }
    void RemoveContour(const CContour* contour) override { std::erase(contours, contour); }
    void RemoveDMPC(const XDMPC* document) override { std::erase(documents, document); }
    const std::vector<CContour*>& GetContours() const override { return contours; }
    const std::vector<XDMPC*>& GetDMPCs() const override { return documents; }
    void MarkCadastreModified() override { ++modified; }
    std::string NextFreePointName() const override { return "C1"; }
    CVisee* FindVisee(std::string_view) const override { return nullptr; }
    void MakeKnownAndRedraw(CVisee&) override {}
    CVisee* FileVisee(std::unique_ptr<CVisee>) override { return nullptr; }
    int ParsePointsOf(std::string_view, XPolyline&, std::vector<CVisee*>&) const override { return 0; }

    std::vector<CContour*> contours;
    std::vector<XDMPC*> documents;
    std::vector<std::unique_ptr<CContour>> owned;
    std::vector<std::unique_ptr<XDMPC>> ownedDocuments;
    int modified = 0;
};

CContour* Polygon(Site& site, const std::string& name, std::vector<std::array<double, 2>> corners) {
    auto contour = std::make_unique<CContour>();
    contour->m_strName = name;
    for (const auto& c : corners)
        contour->AddVertex(std::make_unique<XVertex>(c[0], c[1], 0));
    contour->SetClosed(true);
    contour->UpdateExtents();
    CContour* kept = contour.get();
    site.AddContour(std::move(contour));
    return kept;
}

std::unique_ptr<XPolyline> Line(std::vector<std::array<double, 2>> points) {
    auto line = std::make_unique<XPolyline>();
    for (const auto& p : points)
        line->AddVertex(std::make_unique<XVertex>(p[0], p[1], 0));
    line->UpdateExtents();
    return line;
}

// Answers the questions in turn (Yes when the list runs out) and keeps every text shown.
class Messages {
public:
    Messages() {
        m_previous = SetXMessageHandler([this](unsigned int style, const std::string& text) {
            shown.push_back(text);
            if (!(style & kMbYesNo)) return kIdOk;
            if (answers.empty()) return kIdYes;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~Messages() { SetXMessageHandler(m_previous); }
    bool Shows(const std::string& start) const {
        for (const auto& text : shown)
            if (text.rfind(start, 0) == 0) return true;
        return false;
    }
    std::vector<std::string> shown;
    std::deque<int> answers;

private:
    XMessageHandler m_previous;
};

XParcelle* Mother(XDMPC& document, CContour* cadastre) {
    auto mother = std::make_unique<XParcelle>();
    mother->m_strSection = "AB";
    mother->m_strNumero = "12";
    mother->m_pContourCadastre = cadastre;
    document.m_arrParcellesMeres.push_back(std::move(mother));
    return document.m_arrParcellesMeres.back().get();
}

XParcelle* Daughter(XParcelle& mother, const std::string& number, CContour* field) {
    auto daughter = std::make_unique<XParcelle>();
    daughter->m_strSection = "AB";
    daughter->m_strNumero = number;
    daughter->m_pContourTerrain = field;
    return mother.AddFille(std::move(daughter));
}

TEST(CadastreModel, ADeletedContourLeavesEveryParcelOfEveryDocument) {
    Site site;
    CContour* shared = Polygon(site, "P1", {{0, 0}, {10, 0}, {10, 10}});
    CContour* other = Polygon(site, "P2", {{0, 0}, {5, 0}, {5, 5}});
    for (int i = 0; i < 2; ++i) {
        site.AddDMPC(std::make_unique<XDMPC>());
        XParcelle* mother = Mother(*site.documents.back(), shared);
        mother->m_pContourTerrain = other;
        Daughter(*mother, "13", shared);
    }
    EXPECT_EQ(site.FindParcelUsing(shared), site.documents[0]->m_arrParcellesMeres[0].get());
    EXPECT_EQ(site.FindContour("P2"), other);
    EXPECT_EQ(site.FindContour("p2"), nullptr);

    shared->RemoveFromDatabase();
    EXPECT_EQ(site.FindParcelUsing(shared), nullptr);
    EXPECT_EQ(site.FindContour("P1"), nullptr);
    for (XDMPC* document : site.documents) {
        const XParcelle& mother = *document->m_arrParcellesMeres[0];
        EXPECT_EQ(mother.m_pContourCadastre, nullptr);
        EXPECT_EQ(mother.m_pContourTerrain, other);
        EXPECT_EQ(mother.m_arrFilles[0]->m_pContourTerrain, nullptr);
        EXPECT_EQ(mother.m_arrFilles[0]->m_pParent, &mother);
    }
}

TEST(CadastreModel, RenamingAPointRenamesItInEveryAttachmentPoint) {
    Site site;
    for (int i = 0; i < 2; ++i) {
        site.AddDMPC(std::make_unique<XDMPC>());
        for (const char* names : {"12|7", "7|12", "8|9"}) {
            auto point = std::make_unique<XPointCalage>();
            const std::string text = names;
            point->m_strPointCadastre = text.substr(0, text.find('|'));
            point->m_strPointTerrain = text.substr(text.find('|') + 1);
            site.documents.back()->m_arrPointsCalage.push_back(std::move(point));
        }
    }
    site.RenamePointInDMPCs("12", "R12");
    for (XDMPC* document : site.documents) {
        EXPECT_EQ(document->m_arrPointsCalage[0]->GetRow(), "R12 <=> 7");
        EXPECT_EQ(document->m_arrPointsCalage[1]->GetRow(), "7 <=> R12");
        EXPECT_EQ(document->m_arrPointsCalage[2]->GetRow(), "8 <=> 9");
    }
}

TEST(CadastreModel, RowsAndLinkComparisons) {
    Site site;
    CContour* contour = Polygon(site, "P1", {{0, 0}, {10, 0}, {10, 10}});
    contour->m_nColor = 3;
    contour->m_strPointsDescription = " 1 2 3 1";
    EXPECT_EQ(contour->GetRow(), "P1\t3\t 1 2 3 1");
    XDMPC document;
    document.m_strSection = "AB";
    document.m_strDescription = "Division";
    EXPECT_EQ(document.GetRow(), "AB\tDivision");
    XParcelle* mother = Mother(document, contour);
    mother->m_pContourTerrain = contour;
    mother->m_strProprietaires = "Durand";
    EXPECT_EQ(mother->GetRow(), "AB 12 - P1 Durand");

    CVisee a, b, c;
    a.m_strPoint = "1", b.m_strPoint = "2", c.m_strPoint = "3";
    const auto& vertices = contour->GetVertexList();
    auto it = vertices.begin();
    XVertex* v1 = it->get();
    XVertex* v2 = (++it)->get();
    XVertex* v3 = (++it)->get();
    contour->AddLink(v1, &a);
    contour->AddLink(v2, &b);
    contour->AddLink(v3, &c);
    contour->ChainLinks();
    const auto& links = contour->Links();
    EXPECT_EQ(links[2]->m_pLinked, links[0].get());
    links[0]->m_strName = "note";
    EXPECT_EQ(links[0]->GetRow(), "1\t2\tdroit\tnote");
    CContourLiaison lonely;
    EXPECT_EQ(lonely.GetRow(), "_ _ \t_ \t");

    // The same two observations the other way round: the same segment.
    CContourLiaison back, backNext;
    back.m_pVisee = &b, backNext.m_pVisee = &a;
    back.m_pLinked = &backNext;
    EXPECT_TRUE(links[0]->IsSameSegment(back));
    EXPECT_FALSE(links[1]->IsSameSegment(back));
    EXPECT_FALSE(lonely.IsSameSegment(back));
    // An arc on one side only matches an arc of nearly the same radius.
    XVertex arcStart(0, 0, 0), plain(10, 0, 0);
    arcStart.m_bulge = 0.5, arcStart.m_radius = 7.0;
    CContourLiaison arc, arcNext;
    arc.m_pVisee = &a, arc.m_pVertex = &arcStart, arc.m_pLinked = &arcNext;
    arcNext.m_pVisee = &b, arcNext.m_pVertex = &plain;
    back.m_pVertex = &plain, backNext.m_pVertex = &arcStart;
    EXPECT_TRUE(arc.IsSameSegment(back));
    arcStart.m_radius = 7.5;
    backNext.m_pVertex = &plain;
    EXPECT_FALSE(arc.IsSameSegment(back));

    links[0]->m_nValue1 = 4, links[0]->m_nValue2 = 5;
    const auto copy = links[0]->Duplicate();
    EXPECT_EQ(copy->m_strName, "note");
    EXPECT_EQ(copy->m_nValue1, 4);
    EXPECT_EQ(copy->m_nValue2, 5);
    EXPECT_EQ(copy->m_pVisee, nullptr);
    EXPECT_EQ(copy->m_pLinked, nullptr);
}

// The faces of each cut, each made a contour by the hook.
struct Made {
    std::vector<int> areas;
    std::vector<std::string> daughters;
    XDMPC::FaceContourMaker Hook(Site& site) {
        return [this, &site](XParcelle& daughter, const XPolyline& face) -> CContour* {
            areas.push_back(static_cast<int>(std::lround(std::fabs(face.ComputeSurface()))));
            daughters.push_back(daughter.m_strNumero);
            auto contour = std::make_unique<CContour>();
            face.CopyInto(*contour);
            contour->m_strName = daughter.m_strSection + daughter.m_strNumero + "-cad";
            CContour* kept = contour.get();
            site.AddContour(std::move(contour));
            return kept;
        };
    }
};

TEST(DaughterContours, ASquareCutSideToSideGivesEachDaughterTheNearerFace) {
    Site site;
    Messages messages;
    Made made;
    XDMPC document;
    CContour* square = Polygon(site, "M", {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    XParcelle* mother = Mother(document, square);
    // The right-hand daughter first: each takes the face it lies on, not the first.
    XParcelle* right =
        Daughter(*mother, "14", Polygon(site, "T14", {{6, 0.2}, {9.8, 0.2}, {9.8, 9.8}, {6, 9.8}}));
    XParcelle* left =
        Daughter(*mother, "13", Polygon(site, "T13", {{0.2, 0.2}, {4, 0.2}, {4, 9.8}, {0.2, 9.8}}));
    auto division = Line({{4, 0}, {4, 10}});
    document.AddMember(division.get());

    document.ComputeDaughterContours(site, made.Hook(site));
    EXPECT_EQ(mother->m_dSurfaceGraphique, 100);
    EXPECT_EQ(right->m_dSurfaceGraphique, 60);
    EXPECT_EQ(left->m_dSurfaceGraphique, 40);
    ASSERT_NE(right->m_pContourCadastre, nullptr);
    EXPECT_EQ(right->m_pContourCadastre->m_strName, "AB14-cad");
    EXPECT_EQ(made.areas, (std::vector<int>{60, 40}));
    EXPECT_TRUE(
        messages.Shows("Voulez vous créer les contours cadastres correspondant aux contours terrains"));
    EXPECT_GT(site.modified, 0);
    document.RemoveEntity(division.get());
}

TEST(DaughterContours, NoToTheCreationKeepsTheAreasAndAnEqualContourAsksNothing) {
    Site site;
    Messages messages;
    Made made;
    XDMPC document;
    CContour* square = Polygon(site, "M", {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    XParcelle* mother = Mother(document, square);
    XParcelle* left = Daughter(*mother, "13", Polygon(site, "T13", {{0, 0}, {5, 0}, {5, 10}, {0, 10}}));
    XParcelle* right = Daughter(*mother, "14", Polygon(site, "T14", {{5, 0}, {10, 0}, {10, 10}, {5, 10}}));
    CContour* existing = Polygon(site, "old", {{5, 0}, {10, 0}, {10, 10}, {5, 10}});
    right->m_pContourCadastre = existing;
    auto division = Line({{5, 10}, {5, 0}});
    document.AddMember(division.get());

    messages.answers = {kIdNo};
    document.ComputeDaughterContours(site, made.Hook(site));
    EXPECT_EQ(left->m_dSurfaceGraphique, 50);
    EXPECT_EQ(right->m_dSurfaceGraphique, 50);
    EXPECT_EQ(left->m_pContourCadastre, nullptr);
    EXPECT_EQ(right->m_pContourCadastre, existing);
    EXPECT_TRUE(made.areas.empty());
    EXPECT_EQ(messages.shown.size(), 1u);
    document.RemoveEntity(division.get());
}

TEST(DaughterContours, AFaceLeftOverIsOfferedToTheDaughtersWithoutFieldContour) {
    Site site;
    Messages messages;
    Made made;
    XDMPC document;
    CContour* square = Polygon(site, "M", {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    XParcelle* mother = Mother(document, square);
    Daughter(*mother, "13", Polygon(site, "T13", {{0, 0}, {3, 0}, {3, 10}, {0, 10}}));
    XParcelle* first = Daughter(*mother, "14", nullptr);
    XParcelle* second = Daughter(*mother, "15", nullptr);
    auto division = Line({{3, 0}, {3, 10}});
    document.AddMember(division.get());

    // Yes to the field contours, No for the first daughter, Yes for the second.
    messages.answers = {kIdYes, kIdNo, kIdYes};
    document.ComputeDaughterContours(site, made.Hook(site));
    EXPECT_EQ(first->m_pContourCadastre, nullptr);
    ASSERT_NE(second->m_pContourCadastre, nullptr);
    EXPECT_EQ(second->m_dSurfaceGraphique, 70);
    EXPECT_EQ(made.daughters, (std::vector<std::string>{"13", "15"}));
    EXPECT_TRUE(messages.Shows("Voulez vous créer le contour cadastre pour la parcelle fille AB 14 avec une "
                               "superficie graphique de 70 m²"));
    document.RemoveEntity(division.get());
}

TEST(DaughterContours, AGridCutsAMotherIntoEveryCell) {
    Site site;
    Messages messages;
    Made made;
    XDMPC document;
    CContour* square = Polygon(site, "M", {{0, 0}, {30, 0}, {30, 30}, {0, 30}});
    XParcelle* mother = Mother(document, square);
    std::vector<std::unique_ptr<XPolyline>> lines;
    // Each grid line is drawn cell by cell, as the drawing ends its lines on each other.
    for (int k = 1; k <= 2; ++k)
        for (int j = 0; j < 3; ++j) {
            lines.push_back(Line({{10.0 * k, 10.0 * j}, {10.0 * k, 10.0 * (j + 1)}}));
            lines.push_back(Line({{10.0 * (j + 1), 10.0 * k}, {10.0 * j, 10.0 * k}}));
        }
    for (auto& line : lines)
        document.AddMember(line.get());
    for (int i = 0; i < 9; ++i)
        Daughter(*mother, std::to_string(i), nullptr);

    document.ComputeDaughterContours(site, made.Hook(site));
    EXPECT_EQ(made.areas, std::vector<int>(9, 100));
    EXPECT_EQ(mother->m_dSurfaceGraphique, 900);
    for (auto& line : lines)
        document.RemoveEntity(line.get());
}

TEST(DaughterContours, AnOpenDivisionStopsThatMotherAloneAndAreasAreStillSet) {
    Site site;
    Messages messages;
    Made made;
    XDMPC document;
    XParcelle* open = Mother(document, Polygon(site, "M1", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    Daughter(*open, "13", Polygon(site, "T13", {{0, 0}, {5, 0}, {5, 10}, {0, 10}}));
    XParcelle* alone = Mother(document, Polygon(site, "M2", {{20, 0}, {30, 0}, {30, 10.4}, {20, 10}}));
    auto division = Line({{5, 0}, {5, 9.998}});
    document.AddMember(division.get());

    document.ComputeDaughterContours(site, made.Hook(site));
    EXPECT_TRUE(messages.Shows("Contour ouvert au point 5.000, 9.998"));
    EXPECT_TRUE(made.areas.empty());
    EXPECT_EQ(open->m_arrFilles[0]->m_dSurfaceGraphique, 0);
    EXPECT_EQ(open->m_dSurfaceGraphique, 100);
    EXPECT_EQ(alone->m_dSurfaceGraphique, 102);
    document.RemoveEntity(division.get());
}

TEST(DaughterContours, NoMotherOrNoCadastralContourStopsWithItsMessage) {
    Site site;
    Messages messages;
    XDMPC document;
    document.ComputeDaughterContours(site, nullptr);
    EXPECT_TRUE(messages.Shows("Vous devez renseigner au moins une parcelle mère"));

    XParcelle* first = Mother(document, nullptr);
    XParcelle* second = Mother(document, Polygon(site, "M", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    document.ComputeDaughterContours(site, nullptr);
    EXPECT_EQ(first->m_dSurfaceGraphique, 0);
    EXPECT_EQ(second->m_dSurfaceGraphique, 0);
}

TEST(DaughterContours, TheNextSegmentTurnsMostToTheLeftAndNeverLoops) {
    // From (0,0)-(5,0): straight on, up, and a segment that only ends at (5,0).
    std::vector<XSegment> pool(4);
    auto set = [](XSegment& s, double x0, double y0, double x1, double y1, int fixed) {
        s.start[0] = x0, s.start[1] = y0, s.end[0] = x1, s.end[1] = y1, s.m_nFlag = fixed;
    };
    XSegment current;
    set(current, 0, 0, 5, 0, 1);
    set(pool[0], 5, 0, 10, 0, 1);
    set(pool[1], 5, 5, 5, 0, 0);
    set(pool[2], 5, 0, 0, 0, 0);
    set(pool[3], 5, -5, 5, 0, 1);
    EXPECT_EQ(XEntity::FindNextSegment(pool, current), 1);
    EXPECT_EQ(pool[1].start[1], 0); // turned round to leave from (5,0)
    EXPECT_EQ(pool[1].end[1], 5);
    // Only the way back is left: taken at a dead end; nothing at all: -1.
    std::vector<XSegment> back{pool[2]};
    EXPECT_EQ(XEntity::FindNextSegment(back, current), 0);
    std::vector<XSegment> none{pool[3]};
    EXPECT_EQ(XEntity::FindNextSegment(none, current), -1);
}

} // namespace
