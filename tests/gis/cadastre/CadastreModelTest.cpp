// The cadastral model without a survey document: parcels forgetting a
// deleted contour, points renamed in the attachment points, list rows, the
// link comparisons, and the cutting of a mother parcel into its daughters'
// faces.
#include "entities/XEntityDocument.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XCadastreDocument.h"
#include "gis/cadastre/XDMPC.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/FakeEntityDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// A site holding only what the cadastral model asks of it.
class Site : public kst::test::DroppingEntityDocument, public XCadastreDocument {
public:
    // The site owns the contour through owned, while contours is the list the model sees. The back
    // pointer is set first, so the contour can reach its site from then on.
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
    // Takes the contour off the visible list only. It stays alive in owned, so a test may go on
    // comparing its address after the deletion.
    void RemoveContour(const CContour* contour) override { std::erase(contours, contour); }
    void RemoveDMPC(const XDMPC* document) override { std::erase(documents, document); }
    const std::vector<CContour*>& GetContours() const override { return contours; }
    const std::vector<XDMPC*>& GetDMPCs() const override { return documents; }
    void MarkCadastreModified() override { ++modified; }
    std::string NextFreePointName() const override { return "C1"; }
    CVisee* FindVisee(std::string_view point) const override {
        for (CVisee* visee : visees)
            if (visee->m_strPoint == point) return visee;
        return nullptr;
    }
    void MakeKnownAndRedraw(CVisee&) override {}
    CVisee* FileVisee(std::unique_ptr<CVisee>) override { return nullptr; }
    int ParsePointsOf(std::string_view, XPolyline&, std::vector<CVisee*>&) const override { return 0; }

    std::vector<CVisee*> visees;
    std::vector<CContour*> contours;
    std::vector<XDMPC*> documents;
    std::vector<std::unique_ptr<CContour>> owned;
    std::vector<std::unique_ptr<XDMPC>> ownedDocuments;
    int modified = 0;
};

// Returns a plain pointer to a contour owned by the site, good as long as the site lives. The
// closing side comes from the closed flag, so the first corner is not repeated.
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

// The caller keeps ownership. A document given this line by AddMember holds a plain pointer, so
// the line must be removed from it before it is destroyed.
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
            // Plain messages get OK and do not use up an answer, so answers lists the replies to
            // Yes/No questions alone.
            if (!(style & kMbYesNo)) return kIdOk;
            if (answers.empty()) return kIdYes;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~Messages() { SetXMessageHandler(m_previous); }
    // Compares the beginning only, so a test can leave out the part of a message that varies.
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

// Every mother is named AB 12, so messages can be compared as fixed texts. The parcel sits behind
// a unique_ptr, and the pointer returned stays good when other mothers are added.
XParcelle* Mother(XDMPC& document, CContour* cadastre) {
    auto mother = std::make_unique<XParcelle>();
    mother->m_strSection = "AB";
    mother->m_strNumero = "12";
    mother->m_pContourCadastre = cadastre;
    document.m_arrParcellesMeres.push_back(std::move(mother));
    return document.m_arrParcellesMeres.back().get();
}

// A null field contour makes a daughter that was not surveyed. AddFille takes ownership and
// returns the daughter filed.
XParcelle* Daughter(XParcelle& mother, const std::string& number, CContour* field) {
    auto daughter = std::make_unique<XParcelle>();
    daughter->m_strSection = "AB";
    daughter->m_strNumero = number;
    daughter->m_pContourTerrain = field;
    return mother.AddFille(std::move(daughter));
}

// The same contour serves as cadastral contour of the mother and field contour of the daughter, in
// two documents, so its deletion has to clear four pointers. The mother's other contour shows that
// unrelated pointers stay.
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
    // The first parcel of the first document is returned, the mother before her daughter.
    EXPECT_EQ(site.FindParcelUsing(shared), site.documents[0]->m_arrParcellesMeres[0].get());
    EXPECT_EQ(site.FindContour("P2"), other);
    EXPECT_EQ(site.FindContour("p2"), nullptr);

    // The contour finds the documents through the site set by AddContour; one that was not filed
    // there would have no such link.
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
        // The bar separates the cadastral name from the field name. 12 stands once on each side,
        // so a renaming that handled one side only would be noticed.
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
    // Name, colour and points description, separated by tabs; the leading space belongs to the
    // description.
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
    // The contour is closed, so ChainLinks ties the last link back to the first and each of the
    // three has a successor.
    EXPECT_EQ(links[2]->m_pLinked, links[0].get());
    links[0]->m_strName = "note";
    // A link runs from its own observation to that of the link it is chained to, here 1 to 2;
    // "droit" stands for a straight side.
    EXPECT_EQ(links[0]->GetRow(), "1\t2\tdroit\tnote");
    CContourLiaison lonely;
    // A link without observation or successor still gives a row, with underscores where the names
    // would be.
    EXPECT_EQ(lonely.GetRow(), "_ _ \t_ \t");

    // The same two observations the other way round: the same segment.
    CContourLiaison back, backNext;
    // A link alone gives only the start of a segment; its end is the observation of m_pLinked.
    // back therefore needs backNext to describe 2 to 1.
    back.m_pVisee = &b, backNext.m_pVisee = &a;
    back.m_pLinked = &backNext;
    EXPECT_TRUE(links[0]->IsSameSegment(back));
    EXPECT_FALSE(links[1]->IsSameSegment(back));
    // A link that lacks its observations matches nothing and must not be followed through its null
    // pointers.
    EXPECT_FALSE(lonely.IsSameSegment(back));
    // An arc on one side only matches an arc of nearly the same radius.
    XVertex arcStart(0, 0, 0), plain(10, 0, 0);
    // The arc is held by the vertex it starts from. For the reversed link the arc vertex therefore
    // belongs to its successor, as set up for backNext below.
    arcStart.m_bulge = 0.5, arcStart.m_radius = 7.0;
    CContourLiaison arc, arcNext;
    arc.m_pVisee = &a, arc.m_pVertex = &arcStart, arc.m_pLinked = &arcNext;
    arcNext.m_pVisee = &b, arcNext.m_pVertex = &plain;
    back.m_pVertex = &plain, backNext.m_pVertex = &arcStart;
    EXPECT_TRUE(arc.IsSameSegment(back));
    arcStart.m_radius = 7.5;
    // Now one side has an arc and the other is straight. The observations still agree, so the
    // false result comes from the shape alone.
    backNext.m_pVertex = &plain;
    EXPECT_FALSE(arc.IsSameSegment(back));

    links[0]->m_nValue1 = 4, links[0]->m_nValue2 = 5;
    // The copy takes the name and the values but not the observation or the chaining, so it has to
    // be linked again before it stands for a segment.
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
    // The returned lambda refers to this object and to the site, so both must outlive the
    // computation. It plays the part of the caller that turns a face into a contour.
    XDMPC::FaceContourMaker Hook(Site& site) {
        return [this, &site](XParcelle& daughter, const XPolyline& face) -> CContour* {
            // The area is taken without its sign, so the direction in which a face is walked does
            // not matter, and is rounded to a whole number for the comparison.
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
    // Cuts the square at x = 4 into faces of 40 and 60. The field contours stay 0.2 inside the
    // square and 14 starts at x = 6, so they match no face exactly and have to be paired by
    // position.
    auto division = Line({{4, 0}, {4, 10}});
    document.AddMember(division.get());

    document.ComputeDaughterContours(site, made.Hook(site));
    EXPECT_EQ(mother->m_dSurfaceGraphique, 100);
    EXPECT_EQ(right->m_dSurfaceGraphique, 60);
    EXPECT_EQ(left->m_dSurfaceGraphique, 40);
    ASSERT_NE(right->m_pContourCadastre, nullptr);
    EXPECT_EQ(right->m_pContourCadastre->m_strName, "AB14-cad");
    // The order is that of the daughters, 14 before 13, and not that of the faces.
    EXPECT_EQ(made.areas, (std::vector<int>{60, 40}));
    EXPECT_TRUE(
        messages.Shows("Voulez-vous créer les contours cadastres correspondant aux contours terrains"));
    EXPECT_GT(site.modified, 0);
    // The line is destroyed before the document, being declared later, so the document must drop
    // its pointer here.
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
    // Same corners as the right-hand face, so this daughter already has the contour that would be
    // made and is left out of the question.
    CContour* existing = Polygon(site, "old", {{5, 0}, {10, 0}, {10, 10}, {5, 10}});
    right->m_pContourCadastre = existing;
    auto division = Line({{5, 10}, {5, 0}});
    document.AddMember(division.get());

    // No refuses the contours but not the measuring: both daughters still receive their 50.
    messages.answers = {kIdNo};
    document.ComputeDaughterContours(site, made.Hook(site));
    EXPECT_EQ(left->m_dSurfaceGraphique, 50);
    EXPECT_EQ(right->m_dSurfaceGraphique, 50);
    EXPECT_EQ(left->m_pContourCadastre, nullptr);
    EXPECT_EQ(right->m_pContourCadastre, existing);
    EXPECT_TRUE(made.areas.empty());
    // One question for the left daughter. A second would have been answered Yes, since the list is
    // empty by then, and made.areas would show it.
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
    EXPECT_TRUE(messages.Shows("Voulez-vous créer le contour cadastre pour la parcelle fille AB 14 avec une "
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
            // Vertical pieces run upwards and the horizontal ones below from right to left, twelve
            // pieces in all. Faces must therefore be found whatever way a piece was drawn.
            lines.push_back(Line({{10.0 * k, 10.0 * j}, {10.0 * k, 10.0 * (j + 1)}}));
            lines.push_back(Line({{10.0 * (j + 1), 10.0 * k}, {10.0 * j, 10.0 * k}}));
        }
    for (auto& line : lines)
        document.AddMember(line.get());
    // None of the nine daughters has a field contour, so the cells are handed out by questions,
    // which get Yes because no answer was prepared.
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
    // Ten wide, with sides of 10 and 10.4, so its area is 102. It has no daughters and shows that
    // the mother after the failing one is still measured.
    XParcelle* alone = Mother(document, Polygon(site, "M2", {{20, 0}, {30, 0}, {30, 10.4}, {20, 10}}));
    // Stops 0.002 short of the top side at y = 10. That gap is enough for the cut to be reported
    // as open at the end of the line.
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
    // The hook may be null here because the computation ends before it would make a contour.
    document.ComputeDaughterContours(site, nullptr);
    EXPECT_TRUE(messages.Shows("Vous devez renseigner au moins une parcelle mère"));

    XParcelle* first = Mother(document, nullptr);
    XParcelle* second = Mother(document, Polygon(site, "M", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // The second mother is sound, yet her area stays 0 as well: a missing cadastral contour ends
    // the whole computation, unlike the open division above.
    document.ComputeDaughterContours(site, nullptr);
    EXPECT_EQ(first->m_dSurfaceGraphique, 0);
    EXPECT_EQ(second->m_dSurfaceGraphique, 0);
}

TEST(DaughterContours, TheNextSegmentTurnsMostToTheLeftAndNeverLoops) {
    // From (0,0)-(5,0): straight on, up, and a segment that only ends at (5,0).
    std::vector<XSegment> pool(4);
    // The last value goes into m_nFlag. A segment with 1 can only be followed from its start to
    // its end, while one with 0 may be turned round.
    auto set = [](XSegment& s, double x0, double y0, double x1, double y1, int fixed) {
        s.start[0] = x0, s.start[1] = y0, s.end[0] = x1, s.end[1] = y1, s.m_nFlag = fixed;
    };
    XSegment current;
    set(current, 0, 0, 5, 0, 1);
    set(pool[0], 5, 0, 10, 0, 1);
    set(pool[1], 5, 5, 5, 0, 0);
    set(pool[2], 5, 0, 0, 0, 0);
    set(pool[3], 5, -5, 5, 0, 1);
    // Heading right at (5, 0), pool[0] goes straight on and pool[1], turned round, goes up, which
    // is further left. pool[2] leads back, and pool[3] would have to be reversed but is fixed.
    EXPECT_EQ(XEntity::FindNextSegment(pool, current), 1);
    // The chosen segment is turned round in the pool itself, so the caller can go on from its end.
    EXPECT_EQ(pool[1].start[1], 0); // turned round to leave from (5,0)
    EXPECT_EQ(pool[1].end[1], 5);
    // Only the way back is left: taken at a dead end; nothing at all: -1.
    std::vector<XSegment> back{pool[2]};
    EXPECT_EQ(XEntity::FindNextSegment(back, current), 0);
    // This segment ends at (5, 0) but has flag 1, so it cannot be used backwards and the search
    // finds nothing.
    std::vector<XSegment> none{pool[3]};
    EXPECT_EQ(XEntity::FindNextSegment(none, current), -1);
}

} // namespace

TEST(CadastreAreas, HectaresAresAndCentiares) {
    // One hectare is 10000 m² and one are 100 m², so 12345 splits into 1, 23 and 45. Parts that
    // are zero are left out except the centiares. 99.5 is rounded to 100 before the split and so
    // becomes 01a00ca, not 00a100ca.
    const struct {
        double area;
        const char* text;
    } cases[] = {{12345, "1ha23a45ca"}, {10005, "1ha05ca"}, {345, "03a45ca"}, {5, "05ca"},
                 {2.5, "03ca"},         {2.4, "02ca"},    {0, "00ca"},       {99.5, "01a00ca"}};
    for (const auto& c : cases) {
        std::string text = "old";
        FormatSurfaceHaACa(c.area, text);
        EXPECT_EQ(text, c.text) << c.area;
    }
    // The area text rounds halves up, the cadastral areas towards zero.
    EXPECT_EQ(RoundToInt(2.5), 2);
    std::string text = "kept";
    // 2e10 m² does not fit a 32-bit integer, and the text is left as it was. A caller that reuses
    // a string would still see its earlier content.
    FormatSurfaceHaACa(2e10, text);
    EXPECT_EQ(text, "kept");
}

namespace {

// A closed rectangle of the given area, 10 wide, as a contour of the site.
CContour* Rectangle(Site& site, const std::string& name, double area, double x0 = 0) {
    // The height is a tenth of the area: 1000 gives 10 x 100. x0 shifts the rectangle so that the
    // daughters lie side by side.
    return Polygon(site, name, {{x0, 0}, {x0 + 10, 0}, {x0 + 10, area / 10}, {x0, area / 10}});
}

} // namespace

TEST(CadastreAreas, ProportionalCompensationOnTheGraphicalAreas) {
    Site site;
    XDMPC document;
    XParcelle* mother = Mother(document, Rectangle(site, "M", 1000));
    mother->m_dSurfaceCadastre = 1010;
    mother->m_pContourTerrain = Rectangle(site, "MT", 1000);
    XParcelle* a = Daughter(*mother, "13", nullptr);
    XParcelle* b = Daughter(*mother, "14", nullptr);
    a->m_pContourCadastre = Rectangle(site, "A", 300);
    b->m_pContourCadastre = Rectangle(site, "B", 700, 10);
    // Stale values that the computation has to replace.
    a->m_dSurfaceCadastre = b->m_dSurfaceCadastre = 55;
    Messages messages;
    XDMPC::ComputeDaughterAreas(*mother);
    EXPECT_TRUE(messages.shown.empty());
    // A rate in per cent: the cadastral 1010 is 10 more than the graphical 1000, which is 1 per
    // cent.
    EXPECT_EQ(mother->m_dCompensation, 1);
    EXPECT_EQ(a->m_dSurfaceGraphique, 300);
    EXPECT_EQ(b->m_dSurfaceGraphique, 700);
    // The daughters' compensations are areas and not rates: 1 per cent of 300 is 3 and of 700 is
    // 7. Added to the graphical areas they give 303 and 707, together the mother's 1010.
    EXPECT_EQ(a->m_dCompensation, 3);
    EXPECT_EQ(b->m_dCompensation, 7);
    EXPECT_EQ(a->m_dSurfaceCadastre, 303);
    EXPECT_EQ(b->m_dSurfaceCadastre, 707);
    EXPECT_EQ(a->m_dSurfaceArpentee, 0);

    // Without any graphical area the compensation cannot run.
    a->m_pContourCadastre = b->m_pContourCadastre = nullptr;
    // The first run left 300 and 700 here, and clearing the contour pointers does not change them,
    // so they are set to 0 by hand.
    a->m_dSurfaceGraphique = b->m_dSurfaceGraphique = 0;
    XDMPC::ComputeDaughterAreas(*mother);
    EXPECT_TRUE(messages.Shows("Les contours cadastre sont mal configurés pour les parcelles filles"));
    EXPECT_EQ(a->m_dSurfaceCadastre, 0);
}

TEST(CadastreAreas, TheUnsurveyedDaughterTakesTheRemainder) {
    Site site;
    XDMPC document;
    XParcelle* mother = Mother(document, Rectangle(site, "M", 1000));
    mother->m_dSurfaceCadastre = 1010;
    // A value left from an earlier proportional run; with a remainder to give out there is no
    // compensation and it must go back to 0.
    mother->m_dCompensation = 1;
    mother->m_pContourTerrain = Rectangle(site, "MT", 1000);
    XParcelle* a = Daughter(*mother, "13", Rectangle(site, "A", 40.4));
    XParcelle* b = Daughter(*mother, "14", Rectangle(site, "B", 30, 10));
    // No field contour, so this daughter cannot be measured in the field. Her graphical area of
    // 900 is recorded but does not decide her cadastral area.
    XParcelle* c = Daughter(*mother, "15", nullptr);
    c->m_pContourCadastre = Rectangle(site, "C", 900, 20);
    Messages messages;
    XDMPC::ComputeDaughterAreas(*mother);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(mother->m_dCompensation, 0);
    // The surveyed area keeps its decimals, while the cadastral area below is a whole number. The
    // three cadastral areas 40, 30 and 940 add up to the mother's 1010.
    EXPECT_NEAR(a->m_dSurfaceArpentee, 40.4, 1e-9);
    EXPECT_EQ(a->m_dSurfaceCadastre, 40);
    EXPECT_EQ(b->m_dSurfaceCadastre, 30);
    EXPECT_EQ(c->m_dSurfaceCadastre, 940); // RoundToInt(1010 - 70.4)
    EXPECT_EQ(c->m_dSurfaceGraphique, 900);
    EXPECT_EQ(c->m_dCompensation, 0);
}

TEST(CadastreAreas, SurveyedDaughtersMustAddUpToTheMother) {
    Site site;
    XDMPC document;
    XParcelle* mother = Mother(document, Rectangle(site, "M", 1000));
    mother->m_dSurfaceCadastre = 1010;
    mother->m_dCompensation = 1;
    mother->m_pContourTerrain = Rectangle(site, "MT", 1000);
    XParcelle* a = Daughter(*mother, "13", Rectangle(site, "A", 400));
    Daughter(*mother, "14", Rectangle(site, "B", 600, 10));
    Messages messages;
    XDMPC::ComputeDaughterAreas(*mother);
    EXPECT_TRUE(messages.shown.empty());
    // With both daughters surveyed the measured 400 is taken over unchanged. The 10 between the
    // mother's cadastral 1010 and her surveyed 1000 is neither shared out nor reported.
    EXPECT_EQ(a->m_dSurfaceCadastre, 400);
    EXPECT_EQ(mother->m_dCompensation, 1); // left as it was

    // The sum is now 399 + 600 = 999 against the mother's surveyed 1000, and the message gives
    // both figures.
    a->m_pContourTerrain = Rectangle(site, "A2", 399);
    XDMPC::ComputeDaughterAreas(*mother);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              "La somme des arpentages est différentes de l'arpentage de la parcelle mère: 999.00 != 1000.00");
}

TEST(CadastreAreas, MotherChecksStopOrWarnInTheirOrder) {
    struct Case {
        const char* what;
        double cadastralArea;
        // The first three describe a sound set-up when true; the last takes the cadastral contour
        // from the unsurveyed daughter when true. Each failing case changes one thing, so its
        // message can have only one cause.
        bool motherField, owners, closed, unsurveyedWithoutCadastre;
        bool passes;
        const char* message;
    };
    const Case cases[] = {
        {"sound", 1010, true, true, true, false, true, nullptr},
        {"no cadastral area", 0, true, true, true, false, true,
         "La superficie cadastrale de la parcelle mère AB 12 doit être renseignée"},
        {"no mother field contour", 1010, false, true, true, false, false,
         "Problème sur la parcelle AB 12: Une parcelle mère doit obligatoirement être définie par un contour "
         "terrain"},
        {"no owners", 1010, true, false, true, false, false,
         "Vous devez renseigner un nom de propriétaire pour la parcelle fille Section AB numéro 13"},
        {"open daughter", 1010, true, true, false, false, false,
         "La parcelle fille 13 de 12 a un contour terrain A qui n'est pas fermé\nFermez ce contour pour "
         "continuer"},
        {"unsurveyed daughter without cadastral contour", 1010, true, true, true, true, false,
         "L'ensemble des parcelles filles doit être associé à un contour cadastre pour permettre le calcul "
         "des "
         "compensations"},
    };
    for (const Case& c : cases) {
        Site site;
        XDMPC document;
        XParcelle* mother = Mother(document, Rectangle(site, "M", 1000));
        mother->m_dSurfaceCadastre = c.cadastralArea;
        if (c.motherField) mother->m_pContourTerrain = Rectangle(site, "MT", 1000);
        XParcelle* a = Daughter(*mother, "13", Rectangle(site, "A", 400));
        a->m_pContourTerrain->SetClosed(c.closed);
        if (c.owners) a->m_strProprietaires = "DUPONT";
        a->m_pContourCadastre = Rectangle(site, "AC", 400);
        XParcelle* b = Daughter(*mother, "14", nullptr);
        // Set wrongly on purpose: this daughter has no field contour, so the check must bring the
        // flag back to 0. For the other daughter it must end as 1.
        b->m_nArpentage = 1;
        if (!c.unsurveyedWithoutCadastre) b->m_pContourCadastre = Rectangle(site, "B", 600, 10);
        Messages messages;
        EXPECT_EQ(XDMPC::CheckMother(*mother), c.passes) << c.what;
        // One message per case: a missing cadastral area warns and lets the check pass, while the
        // other faults end it at the first one found.
        if (c.message) {
            ASSERT_EQ(messages.shown.size(), 1u) << c.what;
            EXPECT_EQ(messages.shown[0], c.message) << c.what;
        } else {
            EXPECT_TRUE(messages.shown.empty()) << c.what;
        }
        if (c.passes) {
            EXPECT_EQ(a->m_nArpentage, 1) << c.what;
            EXPECT_EQ(b->m_nArpentage, 0) << c.what;
        }
    }
}

TEST(CadastreContours, SnapVertexOntoTheNearestFootOrAVertexNearby) {
    Site site;
    CContour* square = Polygon(site, "S", {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // (10.5, -0.5) has no foot on the bottom or right side, as it lies beyond their ends, but the
    // corner (10, 0) is about 0.71 away, within 1.0. (12, -2) is about 2.83 from it and stays
    // where it is.
    const struct {
        double x, y;
        bool moved;
        double toX, toY;
    } cases[] = {
        {5, 0.004, true, 5, 0},      // foot on the first side
        {0.003, 6, true, 0, 6},      // foot on the closing side
        {10.5, -0.5, true, 10, 0},   // past both sides' ends, the corner within 1.0
        {12, -2, false, 12, -2},     // too far from everything
        {5, 0, false, 5, 0},         // already on the side
    };
    for (const auto& c : cases) {
        XVertex vertex(c.x, c.y, 0);
        // The result tells whether the vertex moved, not whether it lies on the contour: (5, 0) is
        // on the side already and gives false.
        EXPECT_EQ(CContour::SnapVertex(*square, vertex), c.moved) << c.x << "," << c.y;
        EXPECT_NEAR(vertex.m_x, c.toX, 1e-12);
        EXPECT_NEAR(vertex.m_y, c.toY, 1e-12);
    }
}

TEST(CadastreContours, ALinkOnAnotherBoundaryBecomesItsSharedVertex) {
    Site site;
    // The observations have no names here and are told apart by their addresses.
    CVisee p1, p2, p3, p4, q1, q2;
    CContour* mother = Polygon(site, "M", {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    CVisee* corners[] = {&p1, &p2, &p3, &p4};
    int i = 0;
    for (const auto& v : mother->GetVertexList())
        mother->AddLink(v.get(), corners[i++]);
    mother->ChainLinks();
    // Marks the link of the bottom side, to see later what becomes of it when that side is split.
    mother->Links()[0]->m_strName = "note";

    // A division from (4, 0) on the bottom side to (10, 6.003) by the right side.
    CContour* division = Polygon(site, "D", {{4, 0}, {10, 6.003}});
    // Polygon closes its contours; this one is opened again before its links are chained, as it
    // stands for a line with two ends.
    division->SetClosed(false);
    division->AddLink(division->FirstVertex(), &q1);
    division->AddLink(division->LastVertex(), &q2);
    division->ChainLinks();

    // The count of vertices inserted. One link brings both of its ends, Q1 on the bottom side and
    // Q2 on the right side, each placed between the corners of the side it lies on.
    EXPECT_EQ(CContour::InsertLinkVertex(*mother, *division->Links()[0]), 2);
    ASSERT_EQ(mother->GetVertexCount(), 6);
    const std::vector<std::array<double, 2>> expected = {{0, 0}, {4, 0}, {10, 0}, {10, 6.003}, {10, 10}, {0, 10}};
    i = 0;
    for (const auto& v : mother->GetVertexList()) {
        EXPECT_NEAR(v->m_x, expected[i][0], 1e-12) << i;
        EXPECT_NEAR(v->m_y, expected[i][1], 1e-12) << i;
        ++i;
    }
    const auto& links = mother->Links();
    ASSERT_EQ(links.size(), 6u);
    EXPECT_EQ(links[1]->m_pVisee, &q1);
    EXPECT_EQ(links[1]->m_pVertex, mother->VertexAt(1));
    // The new link starts the second half of the split bottom side and takes over the name of the
    // link that was split.
    EXPECT_EQ(links[1]->m_strName, "note");
    EXPECT_EQ(links[3]->m_pVisee, &q2);
    // The ring stays closed after the insertions: the last of the six links still leads to the
    // first.
    EXPECT_EQ(links[5]->m_pLinked, links[0].get());

    // Again: both points are vertices now, and a corner link adds nothing.
    EXPECT_EQ(CContour::InsertLinkVertex(*mother, *division->Links()[0]), 0);
    EXPECT_EQ(CContour::InsertLinkVertex(*mother, *mother->Links()[0]), 0);
    EXPECT_EQ(mother->GetVertexCount(), 6);
}
