// The whole-drawing clean-ups behind the drawing view's commands: the
// altitude texts of the coded objects deleted, the lines made polylines.
#include "document/DrawingConversions.h"
#include "FakeAppServices.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCodePoint.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "entities/XArc.h"
#include "entities/XDisplaySettings.h"
#include "entities/XLine.h"
#include "entities/XText.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test runs against a fresh document in DWG mode whose layer "0" is at hand. A test builds
// entities with Text and Object or directly, clears the modified flag, runs a conversion, then
// compares its returned count with the entity list, the drawing ids and the flag.
class DrawingConversionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings and the polyline maker outlive a test, so both are read here before the
        // lines below change them; TearDown puts these copies back.
        m_saved = XDisplaySettings::Current();
        m_maker = XPolylineMaker::Get();
        InstallPolylineMaker();
        // Both switches are set before OnNewDocument and LoadDrawingAtOpening, so that those calls
        // already run in DWG mode.
        XDisplaySettings::Current().dwgBackEnd = true;
        app.dwgMode = true;
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.LoadDrawingAtOpening();
        layer = doc.FindLayer("0");
        ASSERT_TRUE(layer);
    }
    void TearDown() override {
        XPolylineMaker::Set(m_maker);
        // The document is a member and dies after TearDown, so the current pointer is cleared
        // first and cannot be left pointing at it.
        XEntityDocument::SetCurrent(nullptr);
        XDisplaySettings::Current() = m_saved;
    }

    // Makes a text 1 wide and 0.2 high with its left edge at x. The caller gets a bare new object
    // and has to hand it on, to a node's label or to the document's list.
    XText* Text(const char* text, double x) {
        auto* entity = new XText(XEntityExtents{x, 0, x + 1, 0.2, 0, 0});
        entity->m_text = text;
        entity->m_pDoc = static_cast<XEntityDocument*>(&doc);
        entity->m_pLayer = layer;
        return entity;
    }

    // A coded object of the kind with one node per altitude; a node given
    // an empty altitude has its number text only.
    template <class T> T* Object(const std::vector<std::string>& altitudes) {
        // Node i lies at x = i and has number i + 1: {"10.50", "", "11.25"} gives nodes 1, 2 and 3
        // at x 0, 1 and 2, where node 2 has no second label.
        auto object = std::make_unique<T>();
        T* raw = object.get();
        raw->m_strCodeName = "BORD";
        raw->m_pDoc = static_cast<XEntityDocument*>(&doc);
        for (std::size_t i = 0; i < altitudes.size(); ++i) {
            auto node = std::make_unique<CCodeVertex>();
            node->m_dX = static_cast<double>(i);
            // The pointer is taken first because AddVertex is given the unique_ptr itself and may
            // leave it empty.
            CCodeVertex* kept = node.get();
            raw->AddVertex(node, static_cast<int>(i) + 1);
            kept->SetLabelText1(Text("P1", static_cast<double>(i)));
            if (!altitudes[i].empty())
                kept->SetLabelText2(Text(altitudes[i].c_str(), static_cast<double>(i)));
        }
        // Once Object returns, the label texts have ids in the drawing; the altitude test depends
        // on that when it follows the id of node 1's second label.
        raw->WriteGraphicsToDatabase();
        doc.AddEntity(std::move(object));
        return raw;
    }

    template <class T> int Count() const {
        int n = 0;
        // The typeid match is exact, so an entity of a derived class is not counted as its base.
        for (XEntity* e : doc.GetEntityList().Items())
            n += typeid(*e) == typeid(T) ? 1 : 0;
        return n;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    XLayer* layer = nullptr;
    XDisplaySettings m_saved;
    XPolylineMaker* m_maker = nullptr;
};

} // namespace

TEST_F(DrawingConversionsTest, AltitudeTextsOfEveryNodeGoAndNothingElse) {
    // Two altitudes here, one on point and none on bare make the three deletions expected below.
    auto* line = Object<XAlignement>({"10.50", "", "11.25"});
    auto* point = Object<XCodePoint>({"9.00"});
    auto* bare = Object<XCodePoint>({""});
    // A text of the drawing itself that reads like an altitude stays.
    XText* loose = Text("12.00", 40);
    doc.AddEntity(std::unique_ptr<XEntity>(loose));
    // The id is copied before the deletion because the text that holds it will be gone; the id
    // itself can still be asked whether its object is erased.
    const platform::drawing::ObjectId mirror = line->GetVertexAt(1)->GetLabelText(2)->m_idDwg;
    ASSERT_FALSE(mirror.IsNull());
    const std::size_t lineGraphics = line->GetGraphics().size();
    // Building the objects may have marked the document, so the flag is cleared to make the later
    // check speak for DeleteAltitudes alone.
    doc.SetModifiedFlag(false);

    EXPECT_EQ(DeleteAltitudes(doc), 3);
    for (XCode* object : {static_cast<XCode*>(line), static_cast<XCode*>(point), static_cast<XCode*>(bare)})
        for (int n = 1; n <= object->GetNodeCount(); ++n) {
            EXPECT_EQ(object->GetVertexAt(n)->GetLabelText(2), nullptr);
            ASSERT_NE(object->GetVertexAt(n)->GetLabelText(1), nullptr) << "the number text stays";
        }
    // Two graphics fewer, for "10.50" and "11.25"; the empty altitude of node 2 had no text to
    // remove.
    EXPECT_EQ(line->GetGraphics().size(), lineGraphics - 2);
    EXPECT_TRUE(mirror.IsErased());
    EXPECT_TRUE(doc.IsInEntityList(loose));
    EXPECT_EQ(loose->m_text, "12.00");
    EXPECT_TRUE(doc.IsModified());

    // Again: nothing left, and the site is not marked for it.
    doc.SetModifiedFlag(false);
    EXPECT_EQ(DeleteAltitudes(doc), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DrawingConversionsTest, EachLineBecomesAPolylineWithTheSameEndsLayerAndColour) {
    auto* flat = new XLine(XEntityExtents{0, 0, 10, 5, 0, 0}, 0);
    flat->m_pLayer = layer;
    flat->m_nColor = 3;
    doc.AddEntity(std::unique_ptr<XEntity>(flat));
    auto* raised = new XLine(XEntityExtents{1, 1, 2, 2, 0, 0}, 1);
    // The extents give the ends in plan, while the heights are separate members; the polyline has
    // to take both, ending at (1, 1, 100) and (2, 2, 101.5).
    raised->m_z1 = 100, raised->m_z2 = 101.5;
    raised->m_pLayer = layer;
    doc.AddEntity(std::unique_ptr<XEntity>(raised));
    // Another layer's line keeps it.
    XLayer* other = doc.AddLayer("MURS");
    ASSERT_TRUE(other);
    auto* walls = new XLine(XEntityExtents{-3, -3, -1, -1, 0, 0}, 0);
    walls->m_pLayer = other;
    doc.AddEntity(std::unique_ptr<XEntity>(walls));
    auto arc = std::make_unique<XArc>();
    arc->m_radius = 1;
    arc->UpdateExtents();
    doc.AddEntity(std::move(arc));
    // Kept from before the conversion, as the line that holds this id is replaced.
    const platform::drawing::ObjectId mirror = flat->m_idDwg;
    ASSERT_FALSE(mirror.IsNull());
    doc.SetModifiedFlag(false);

    EXPECT_EQ(ConvertLinesToPolylines(doc), 3);
    EXPECT_EQ(Count<XLine>(), 0);
    EXPECT_EQ(Count<XArc>(), 1) << "only lines are turned";
    ASSERT_EQ(Count<XPolyline>(), 3);
    EXPECT_TRUE(mirror.IsErased());
    EXPECT_TRUE(doc.IsModified());
    // A colour of -1 means that the test does not check it; just the line with colour 3 set by
    // hand is compared.
    struct Expected {
        double a[3], b[3];
        XLayer* layer;
        int colour;
    };
    std::vector<Expected> expected = {{{0, 0, 0}, {10, 5, 0}, layer, 3},
                                      {{1, 1, 100}, {2, 2, 101.5}, layer, -1},
                                      {{-3, -3, 0}, {-1, -1, 0}, other, -1}};
    for (XEntity* e : doc.GetEntityList().Items()) {
        auto* polyline = dynamic_cast<XPolyline*>(e);
        if (!polyline) continue;
        // Vertices are numbered from 1, and the count is asserted before both are read.
        ASSERT_EQ(polyline->GetVertexCount(), 2);
        const auto a = polyline->GetVertex(1), b = polyline->GetVertex(2);
        // Exact comparison is intended: the ends are to be carried over unchanged, and the list
        // order of the new polylines is left open.
        auto match = std::find_if(expected.begin(), expected.end(), [&](const Expected& x) {
            return x.a[0] == a[0] && x.a[1] == a[1] && x.a[2] == a[2] && x.b[0] == b[0] && x.b[1] == b[1] &&
                   x.b[2] == b[2];
        });
        ASSERT_NE(match, expected.end()) << a[0] << "," << a[1] << "," << a[2];
        EXPECT_EQ(polyline->m_pLayer, match->layer);
        if (match->colour >= 0) {
            EXPECT_EQ(polyline->m_nColor, match->colour);
        }
        // A matched entry is removed, so two polylines made from the same line could not both
        // pass.
        expected.erase(match);
    }

    // Without a polyline maker no line can be replaced: all stay.
    doc.AddEntity(std::make_unique<XLine>(XEntityExtents{0, 0, 1, 1, 0, 0}, 0));
    // The line is added while the maker is still set, then the maker is taken away; TearDown
    // restores the one saved in SetUp.
    XPolylineMaker::Set(nullptr);
    doc.SetModifiedFlag(false);
    EXPECT_EQ(ConvertLinesToPolylines(doc), 0);
    EXPECT_EQ(Count<XLine>(), 1);
    EXPECT_FALSE(doc.IsModified());
}
