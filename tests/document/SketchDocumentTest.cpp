/*
 * Builds small networks of walls in a new document and moves a connected part from one to another,
 * then checks the rasters made from files and the colours, fonts and angle unit that constraints
 * are shown with. Walls are tied together only by the vertices they share, and the moving and
 * gathering of parts rest on that. The display settings are fields of the document that a test
 * changes directly and reads back through its getters. The angle unit comes from the application
 * services instead.
 */
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "entities/XDeviceContext.h"
#include "entities/XRaster.h"
#include "tests/common/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fstream>

namespace {

class SketchDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { doc.OnNewDocument(); }
    // Corners at equal coordinates become one vertex, because GetOrCreateSommet hands back the one
    // already there. Two walls given the same corner are thereby connected.
    XContrainte* Wall(CReseau& network, double x1, double y1, double x2, double y2) {
        double a[2] = {x1, y1}, b[2] = {x2, y2};
        std::vector<XSommetReseau*> ends{network.GetOrCreateSommet(a), network.GetOrCreateSommet(b)};
        auto* c = new XContrainte(XContrainte::kDistance, &ends, &network);
        network.AddContrainte(c);
        return c;
    }
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(SketchDocumentTest, ThePartOfASelectedEntityMovesToAnotherNetwork) {
    CReseau& first = *doc.m_pCurReseau;
    // This wall and the next meet at (4, 0) and form one part of two constraints and three
    // vertices. The far wall is a part of its own with two vertices.
    XContrainte* ab = Wall(first, 0, 0, 4, 0);
    Wall(first, 4, 0, 4, 3);
    XContrainte* far = Wall(first, 10, 10, 12, 10);
    double lone[2] = {20, 20};
    XSommetReseau* unused = first.GetOrCreateSommet(lone);
    // The new document already has its current network at index 0, so this one gets index 1.
    CReseau* second = doc.m_arrReseaux.Add(std::make_unique<CReseau>("Deux"));
    second->m_pDoc = &doc;
    EXPECT_EQ(doc.FindReseauIndex(second), 1);
    EXPECT_EQ(doc.FindReseauIndex(nullptr), -1);

    doc.Select(ab);
    doc.Select(far);
    std::vector<std::unique_ptr<CReseau>> parts;
    std::vector<CReseau*> holding;
    doc.GatherSelectedNetworks(parts, holding);
    ASSERT_EQ(holding.size(), 2u);
    // The entry is the part around ab, not the whole network: it has two constraints where the
    // network has three.
    EXPECT_EQ(holding[0]->m_lstContraintes.size(), 2u);

    // Without a target the chooser is asked; Cancel moves nothing.
    doc.m_chooseReseau = [&](CReseau* initial) {
        EXPECT_EQ(initial, &first);
        return static_cast<CReseau*>(nullptr);
    };
    EXPECT_FALSE(doc.MoveSelectionToReseau(ab, nullptr));
    EXPECT_TRUE(second->m_lstContraintes.empty());

    // The entity given decides which part goes: far is selected too but stays. The wall joined to
    // ab goes along, so the vertex at (4, 0) is not split between two networks.
    ASSERT_TRUE(doc.MoveSelectionToReseau(ab, second));
    EXPECT_EQ(doc.GetSelection().GetCount(), 1);
    EXPECT_EQ(second->m_lstContraintes.size(), 2u);
    EXPECT_EQ(second->m_lstSommets.size(), 3u);
    // The back pointers of the constraint and its vertices have to follow the move, or they would
    // still name the old network.
    EXPECT_EQ(ab->m_pReseau, second);
    EXPECT_EQ(ab->m_lstSommets[0]->m_pReseau, second);
    EXPECT_EQ(first.m_lstContraintes.size(), 1u);
    EXPECT_EQ(first.m_lstSommets.size(), 3u); // the far wall and the lone vertex
    // A vertex that no constraint uses belongs to no part: nothing moves.
    EXPECT_FALSE(doc.MoveSelectionToReseau(unused, second));
    EXPECT_EQ(unused->m_pReseau, &first);
}

TEST_F(SketchDocumentTest, APhotoBecomesARasterFittedToItsImageAndANoteKeepsItsSquare) {
    const std::string photo = (dir / "photo.png").string(), note = (dir / "note.rtf").string();
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(QString::fromStdString(photo)));
    std::ofstream(note) << "{\\rtf1 note}";
    const double box[4] = {5, 5, 30, 30};
    double top = 0;
    // The image is 200 by 100, so a width of 30 - 5 = 25 gives a height of 12.5, and the top
    // becomes 5 + 12.5 = 17.5 instead of the box's 30.
    ASSERT_TRUE(doc.InsertRasterImage(photo, box, nullptr, top));
    EXPECT_DOUBLE_EQ(top, 17.5); // 25 wide, half as high
    ASSERT_TRUE(doc.InsertRasterImage(note, box, nullptr, top));
    EXPECT_DOUBLE_EQ(top, 30);
    int rasters = 0;
    for (XEntity* e : doc.GetEntityList().Items())
        if (dynamic_cast<XRaster*>(e)) ++rasters;
    EXPECT_EQ(rasters, 2);
}

} // namespace

namespace {

class DegreeApp : public FakeAppServices {
public:
    double RadianToAngleUnit(double r) const override { return r * 180 / 3.14159265358979323846; }
};

TEST_F(SketchDocumentTest, ConstraintsTakeTheDocumentColoursOfTheirKindAndLabelsTheAngleUnit) {
    doc.m_crContrainte = CKestDoc::DefaultConstraintColours();
    for (std::uint32_t kind = 0; kind <= 9; ++kind)
        EXPECT_EQ(doc.GetContrainteColor(kind), CReseauDocument::DefaultContrainteColor(kind)) << kind;
    EXPECT_EQ(doc.GetContrainteErrorColor(), 0xFFFF00u);
    doc.m_crContrainte[5] = 0x123456;
    doc.m_crContrainte[6] = 0x654321;
    EXPECT_EQ(doc.GetContrainteColor(XContrainte::kAngle), 0x123456u);
    // Entry 5 serves the angle constraints and entry 6 the error colour; alignments still answer
    // with their default, so neither change spreads to them.
    EXPECT_EQ(doc.GetContrainteColor(XContrainte::kAlignement), CReseauDocument::DefaultContrainteColor(4));
    EXPECT_EQ(doc.GetContrainteErrorColor(), 0x654321u);
    doc.m_lfContrainte.fill(CKestDoc::DefaultConstraintFont());
    doc.m_lfContrainte[7].lfFaceName = "Arial";
    doc.m_lfContrainte[7].lfHeight = 14;
    XFontRecord font;
    ASSERT_TRUE(doc.GetContrainteFont(7, font));
    EXPECT_EQ(font.faceName, "Arial");
    EXPECT_EQ(font.height, 14);
    ASSERT_TRUE(doc.GetContrainteFont(0, font));
    EXPECT_EQ(font.faceName, "Courier New");
    // Entry 7 is the last one with a font; an index past it returns false.
    EXPECT_FALSE(doc.GetContrainteFont(8, font));
    EXPECT_FALSE(doc.GetContrainteLabels().degrees);
    // Making this object is enough to put it in place of the fixture's app. It turns pi into 180,
    // and the labels then report degrees.
    DegreeApp degrees;
    EXPECT_TRUE(doc.GetContrainteLabels().degrees);
}

} // namespace
