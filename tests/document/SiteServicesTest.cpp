// The site's small services: attribute styles renamed through the codes,
// the dialogs' name lists, drawing look-ups, the clearing of the generated
// drawing beside the sketch networks, the mirrors erased, the constraint
// label room and the place beside the drawing.
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "codification/CAttributDefaultValue.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "compute/XDbStation.h"
#include "entities/XLine.h"
#include "fieldbook/XDbVisee.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbDimension.h"
#include "platform/drawing/SymbolTable.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kFlags = 0x8 | 0x10 | 0x100 | 0x200 | 0x800 | 0x2000 | 0x10000;

// Takes the place of a dialog's list and keeps the names in the order they arrive, repeats
// included. A text is as wide as its count of bytes, so no font is needed.
class RecordedNames : public XNameList {
public:
    bool IsListBox() const override { return false; }
    void AddName(const std::string& name) override { names.push_back(name); }
    int TextWidth(const std::string& name) const override { return static_cast<int>(name.size()); }
    void SetDropDownWidth(int) override {}
    std::vector<std::string> names;
};

// Keeps only the hint of each update, so a test can check both how often the view was told and
// with what.
class RecordedHints : public XDocumentView {
public:
    void OnUpdate(const void*, int hint, const void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

// Starts each test from a new document holding one point code, PT, and two line codes, BORD and
// MUR. Shoot adds observations and applies their codes, which is what creates the generated
// objects that Objects collects; Wall and AddLine add entities that do not come from codes. The
// helpers hand out raw pointers or references to things the document or a network holds.
class SiteServicesTest : public ::testing::Test {
protected:
    // The classes are registered once, before the first fixture builds its document, and
    // unregistered after the last one is destroyed.
    static void SetUpTestSuite() {
        XDbVisee::RegisterClass();
        XDbStation::RegisterClass();
    }
    static void TearDownTestSuite() {
        XDbVisee::UnregisterClass();
        XDbStation::UnregisterClass();
    }
    // OnNewDocument comes first, since the style, the flags and the codes are added to the
    // document it prepares. STANDARD is added only where the new document lacks it, so it is not
    // there twice.
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_nGenererFlags = kFlags;
        Code("PT", CCode::kPoint).SetOption(CCode::kDrawPoint, true);
        for (const char* line : {"BORD", "MUR"})
            Code(line, CCode::kAlignment).GetDeport(0)->m_strPlan = "0";
    }
    CCode& Code(const char* name, std::int16_t kind) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetLast();
    }
    CStyleAttribut* Style(const std::string& name) {
        auto style = std::make_unique<CStyleAttribut>();
        style->m_strName = name;
        return doc.m_arrStylesAttribut.Add(std::move(style));
    }
    // A line refers to its style by name and not by pointer, which is why renaming a style has to
    // go through the codes.
    static std::unique_ptr<CAttributDefaultValue> Line(const std::string& style) {
        auto line = std::make_unique<CAttributDefaultValue>();
        line->m_strStyle = style;
        return line;
    }
    // The point is named from the count before it is added, so the first is "100" and the second
    // "101". Coordinates are set before the codes are applied, because the objects are built from
    // them. The station is only a name here: no station is inserted.
    CVisee& Shoot(const std::string& code, double x, double y, double z) {
        auto visee = std::make_unique<CVisee>();
        visee->m_strStation = "S1";
        visee->m_strPoint = std::to_string(doc.m_arrVisees.GetCount() + 100);
        visee->m_strCode = code;
        visee->m_dXpt = x, visee->m_dYpt = y, visee->m_dZpt = z;
        // AddVisee receives the unique_ptr itself, so the observation is fetched again from the
        // end of the array, where -1 puts it.
        doc.AddVisee(visee, -1);
        CVisee* added = doc.m_arrVisees.GetLast();
        doc.ApplyObservationCodes(added, nullptr, false);
        return *added;
    }
    // Keeps the order of the entity list, so the object of the code shot first comes first.
    std::vector<XCode*> Objects() const {
        std::vector<XCode*> out;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* o = dynamic_cast<XCode*>(e)) out.push_back(o);
        return out;
    }
    // The ends are looked up before they are made, so two walls meeting at one position share a
    // vertex. The constraint is held by the network and the tests never delete it.
    XContrainte* Wall(CReseau& network, double x1, double y1, double x2, double y2) {
        double a[2] = {x1, y1}, b[2] = {x2, y2};
        std::vector<XSommetReseau*> ends{network.GetOrCreateSommet(a), network.GetOrCreateSommet(b)};
        auto* c = new XContrainte(XContrainte::kDistance, &ends, &network);
        network.AddContrainte(c);
        return c;
    }
    // The pointer is taken before the move, after which the local unique_ptr is empty.
    XEntity* AddLine(double x1, double y1, double x2, double y2) {
        auto line = std::make_unique<XLine>(XEntityExtents{x1, y1, x2, y2, 0, 0}, 0);
        XEntity* raw = line.get();
        doc.AddEntity(std::move(line));
        return raw;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(SiteServicesTest, ARenamedStyleIsRenamedWhereverACodeNamesIt) {
    CStyleAttribut* cotes = Style("COTES");
    Style("TITRE");
    CCode& bord = *doc.FindCode("BORD");
    CDeport& main = *bord.GetDeport(0);
    // The name is planted in each place a code can hold it here: a main offset, an offset below
    // it, the code's default lines, the lines of an associated code, and a second code. TITRE
    // stands beside them as the name that must not change.
    main.m_strStyleAttribut = "COTES";
    main.m_lstSousDeports.push_back(std::make_unique<CDeport>());
    main.m_lstSousDeports.back()->m_strStyleAttribut = "COTES";
    bord.m_arrAttributDefaults.push_back(Line("COTES"));
    bord.m_arrAttributDefaults.push_back(Line("TITRE"));
    auto associated = std::make_unique<CCodeAssocieDesc>();
    associated->m_arrAttributs.push_back(Line("COTES"));
    bord.m_arrCodesAssocies.push_back(std::move(associated));
    CCode& pt = *doc.FindCode("PT");
    pt.m_arrAttributDefaults.push_back(Line("COTES"));

    // Refused: an empty name, a name another style bears; nothing changes.
    doc.m_bCodificationModified = false;
    EXPECT_FALSE(doc.RenameCodeStyle(*cotes, ""));
    EXPECT_FALSE(doc.RenameCodeStyle(*cotes, "TITRE"));
    EXPECT_EQ(main.m_strStyleAttribut, "COTES");
    EXPECT_FALSE(doc.m_bCodificationModified);

    ASSERT_TRUE(doc.RenameCodeStyle(*cotes, "MESURES"));
    EXPECT_TRUE(doc.m_bCodificationModified); // the codification is to be saved
    EXPECT_EQ(cotes->m_strName, "MESURES");
    EXPECT_EQ(doc.FindCodeStyle("MESURES"), cotes);
    EXPECT_EQ(doc.FindCodeStyle("COTES"), nullptr);
    EXPECT_EQ(main.m_strStyleAttribut, "MESURES");
    EXPECT_EQ(main.m_lstSousDeports[0]->m_strStyleAttribut, "MESURES");
    EXPECT_EQ(bord.m_arrAttributDefaults[0]->m_strStyle, "MESURES");
    EXPECT_EQ(bord.m_arrAttributDefaults[1]->m_strStyle, "TITRE");
    EXPECT_EQ(bord.m_arrCodesAssocies[0]->m_arrAttributs[0]->m_strStyle, "MESURES");
    EXPECT_EQ(pt.m_arrAttributDefaults[0]->m_strStyle, "MESURES");
    // Its own name again is no clash.
    EXPECT_TRUE(doc.RenameCodeStyle(*cotes, "MESURES"));

    // Taken out, the style is the caller's; a second time there is none.
    std::unique_ptr<CStyleAttribut> taken = doc.RemoveCodeStyle(cotes);
    EXPECT_EQ(taken.get(), cotes);
    EXPECT_EQ(doc.FindCodeStyle("MESURES"), nullptr);
    // The style is still alive in taken, so cotes is a valid pointer that the document simply no
    // longer holds; the answer is null, as it is for a null argument.
    EXPECT_EQ(doc.RemoveCodeStyle(cotes), nullptr);
    EXPECT_EQ(doc.RemoveCodeStyle(nullptr), nullptr);
    EXPECT_NE(doc.FindCodeStyle("TITRE"), nullptr);
}

TEST_F(SiteServicesTest, TheNameListTakesStationsThenPointsAsAsked) {
    for (const char* name : {"S1", "S2"}) {
        doc.InsertNewStation(doc.m_arrStations.GetCount());
        doc.m_arrStations.GetLast()->m_strNumSt = name;
    }
    // "12" is there twice and "S1" is also a station: the list drops no repeats, neither among
    // points nor between points and stations.
    for (const char* name : {"12", "S1", "12"}) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        doc.AddVisee(v, -1);
    }
    struct Case {
        bool points, stations;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {true, true, {"S1", "S2", "12", "S1", "12"}},
        {true, false, {"12", "S1", "12"}},
        {false, true, {"S1", "S2"}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        RecordedNames list;
        doc.FillNameCombo(list, c.points, c.stations);
        EXPECT_EQ(list.names, c.names) << c.points << c.stations;
    }
}

TEST_F(SiteServicesTest, ACodeNodeIsFoundByItsPlaceAndItsHeight) {
    Shoot("BORD.1", 10, 10, 5);
    Shoot("BORD.1", 20, 10, 5);
    Shoot("MUR.1", 10, 10, 8); // a second line starting on the first one's point, higher
    Shoot("MUR.1", 30, 30, 8);
    const std::vector<XCode*> objects = Objects();
    ASSERT_EQ(objects.size(), 2u);

    // The place is off by 0.004 in x and in y, within the 0.01 allowed. Nodes are numbered from 1,
    // so GetVertexAt(1) is the start of the line.
    EXPECT_EQ(doc.FindCodeVertexNear(10.004, 9.996, 5, 0.01), objects[0]->GetVertexAt(1));
    // The first object's node lies there but too low: the second's is taken.
    EXPECT_EQ(doc.FindCodeVertexNear(10, 10, 8, 0.01), objects[1]->GetVertexAt(1));
    // Right place but 1 too high, then the right height but halfway between two nodes: only nodes
    // answer, not the line joining them.
    EXPECT_EQ(doc.FindCodeVertexNear(20, 10, 6, 0.01), nullptr);
    EXPECT_EQ(doc.FindCodeVertexNear(15, 10, 5, 0.01), nullptr);
}

TEST_F(SiteServicesTest, DetachedNodesForgetTheirGraphicsWhichTheObjectKeeps) {
    Shoot("PT", 5, 5, 1);
    const std::vector<XCode*> objects = Objects();
    ASSERT_EQ(objects.size(), 1u);
    CCodeVertex* node = objects[0]->GetVertexAt(1);
    ASSERT_NE(node, nullptr);
    XEntity* marker = node->GetPointMarker();
    ASSERT_NE(marker, nullptr);
    const std::size_t graphics = objects[0]->GetGraphics().size();

    // Only the node's pointer is cleared. The marker itself stays among the object's graphics, so
    // the earlier pointer can still be looked for there.
    doc.DetachCodeVertexGraphics();
    EXPECT_EQ(node->GetPointMarker(), nullptr);
    EXPECT_EQ(objects[0]->GetGraphics().size(), graphics);
    EXPECT_NE(std::find(objects[0]->GetGraphics().begin(), objects[0]->GetGraphics().end(), marker),
              objects[0]->GetGraphics().end());
}

TEST_F(SiteServicesTest, ClearingTheGeneratedDrawingSparesTheSketchNetworks) {
    RecordedHints view;
    doc.AddView(&view);
    CReseau& current = *doc.m_pCurReseau;
    XContrainte* wall = Wall(current, 0, 0, 4, 0);
    CReseau* other = doc.m_arrReseaux.Add(std::make_unique<CReseau>("Deux"));
    // This network is made by the test, so its link to the document is set by hand before Wall,
    // whose constraint is expected in the drawing just below.
    other->m_pDoc = &doc;
    XContrainte* far = Wall(*other, 10, 10, 12, 10);
    Shoot("PT", 5, 5, 1);
    XEntity* line = AddLine(0, 5, 1, 5);
    XLayer* murs = doc.AddLayer("Murs");
    // The layer becomes current only after the walls are made, so finding their members on it
    // later shows that the clearing put them back and did not merely leave them in place.
    doc.SetCurrentLayer(murs);
    doc.Select(wall);
    ASSERT_TRUE(doc.GetEntityList().Contains(wall));
    ASSERT_TRUE(doc.GetEntityList().Contains(far));

    // The generated objects go while the plain line stays. The last argument brings in the
    // networks: the current one returns to the drawing, and the other is taken out of it but keeps
    // its constraint.
    doc.ClearGeneratedDrawing(true, false, false, true);
    EXPECT_TRUE(Objects().empty());
    EXPECT_TRUE(doc.GetEntityList().Contains(line));
    // The current network's members back in the drawing, on the current layer.
    for (XEntity* member : {static_cast<XEntity*>(wall), static_cast<XEntity*>(current.m_lstSommets[0])}) {
        EXPECT_TRUE(doc.GetEntityList().Contains(member));
        EXPECT_EQ(member->m_pLayer, murs);
    }
    // The other network keeps its members, out of the drawing.
    EXPECT_FALSE(doc.GetEntityList().Contains(far));
    ASSERT_EQ(other->m_lstContraintes.size(), 1u);
    EXPECT_EQ(other->m_lstContraintes[0], far);
    EXPECT_EQ(doc.GetSelection().GetCount(), 0);
    // The view has been told exactly once up to here, with hint 5.
    EXPECT_EQ(view.hints, std::vector<int>{5});

    // Without constraints the networks stay where they are.
    doc.ClearGeneratedDrawing(true, true, false, false);
    EXPECT_FALSE(doc.GetEntityList().Contains(line));
    EXPECT_TRUE(doc.GetEntityList().Contains(wall));
    // The view is local and the document belongs to the fixture, so it must be removed before it
    // goes out of scope or the document would keep a dangling pointer.
    doc.RemoveView(&view);
}

TEST_F(SiteServicesTest, ADetachedEntityIsTheCallersAndNoLongerSelected) {
    XEntity* line = AddLine(0, 0, 3, 3);
    const double pick[3] = {1, 1, 0};
    doc.Select(line, pick);
    // The caller now owns the line, which keeps the raw pointer usable below. Detaching also
    // resets the hit point left by the selection, and a second call finds nothing.
    std::unique_ptr<XEntity> out = doc.DetachEntity(line);
    EXPECT_EQ(out.get(), line);
    EXPECT_FALSE(doc.GetEntityList().Contains(line));
    EXPECT_FALSE(doc.IsSelected(line));
    EXPECT_EQ(line->GetHitPoint()[0], 0);
    EXPECT_EQ(doc.DetachEntity(line), nullptr);
}

TEST_F(SiteServicesTest, DrawingObjectsAreFoundByTheirMirrors) {
    // The database must be there before the line is added, as that is when the line gets its id.
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    XEntity* line = AddLine(0, 0, 3, 3);
    ASSERT_FALSE(line->m_idDwg.IsNull());
    EXPECT_EQ(doc.FindEntityOwning(line->m_idDwg), line);
    // A null id finds nothing; otherwise an entity without a mirror, whose id is null too, could
    // be taken for the one sought.
    EXPECT_EQ(doc.FindEntityOwning(platform::drawing::ObjectId()), nullptr);
    // The look-up goes through blocks only, so the line's id gives nothing until a block bears the
    // same one.
    EXPECT_EQ(doc.FindBlockById(line->m_idDwg), nullptr);
    auto block = std::make_unique<XBlock>();
    block->m_name = "ARBRE";
    block->m_blockRecordId = line->m_idDwg; // any id the database gave
    XBlock* raw = block.get();
    doc.AddBlock(std::move(block));
    EXPECT_EQ(doc.FindBlockById(line->m_idDwg), raw);
    EXPECT_EQ(doc.FindBlockById(platform::drawing::ObjectId()), nullptr);
}

TEST_F(SiteServicesTest, SurveyMirrorsAreErasedAndTheirTextsEmptied) {
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    CVisee& v = Shoot("", 3, 4, 1);
    doc.InsertNewStation(0);
    doc.m_arrStations.GetAt(0)->m_strNumSt = "S1";
    doc.WriteViseesToDrawing();
    doc.WriteStationsToDrawing();
    XEntity* line = AddLine(0, 0, 1, 1);
    ASSERT_FALSE(v.m_idDwg.IsNull());
    ASSERT_FALSE(line->m_idDwg.IsNull());
    // Given some text by hand, so that finding it empty afterwards proves the erasing emptied it.
    v.Json() = "{}";

    doc.EraseSurveyMirrors();
    EXPECT_TRUE(v.m_idDwg.IsNull());
    EXPECT_TRUE(doc.m_arrStations.GetAt(0)->m_idDwg.IsNull());
    EXPECT_TRUE(v.GetJson().empty());
    // Mirrors of observations and stations are gone, but that of an ordinary entity stays until
    // EraseDwgMirrors takes it.
    EXPECT_FALSE(line->m_idDwg.IsNull());

    doc.EraseDwgMirrors();
    EXPECT_TRUE(line->m_idDwg.IsNull());
}

TEST_F(SiteServicesTest, DimensionStylesAreListedInTableOrder) {
    std::vector<std::string> names{"before"};
    doc.ListDimensionStyles(names); // no drawing yet
    EXPECT_EQ(names, std::vector<std::string>{"before"});
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    auto& db = *doc.m_pDwgDatabase;
    {
        // The table is opened for writing in a block of its own, so the handle is released before
        // the styles are listed.
        auto styles = db.Open<platform::drawing::SymbolTable>(db.DimStyleTableId(true),
                                                              platform::drawing::OpenMode::ForWrite);
        for (const char* name : {"Releve", "Cotes"}) {
            auto record = std::make_unique<platform::drawing::DimStyleTableRecord>();
            record->SetName(name);
            styles->Add(std::move(record));
        }
    }
    doc.ListDimensionStyles(names);
    // The table is made with its "Standard" style.
    EXPECT_EQ(names, (std::vector<std::string>{"before", "Standard", "Releve", "Cotes"}));
    // Outside the drawing mode nothing is listed, even though the database and its styles are
    // still there.
    app.dwgMode = false;
    names.clear();
    doc.ListDimensionStyles(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(SiteServicesTest, ConstraintLabelsTakeTheRoomOfTheTallestFontWhenShown) {
    // Heights run from -10 downwards, one less for each style, and the last reaches -17. The room
    // is the greatest size without its sign, hence 17 on the four sides; the -90 of style 4 is
    // passed over.
    for (int i = 0; i < CKestDoc::kConstraintStyles; ++i)
        doc.m_lfContrainte[static_cast<std::size_t>(i)].lfHeight = -10 - i;
    doc.m_lfContrainte[4].lfHeight = -90; // the font that does not count
    std::int32_t margins[4] = {1, 2, 3, 4};
    doc.GetLabelFontMargins(margins, nullptr);
    EXPECT_EQ(std::vector<std::int32_t>(margins, margins + 4), std::vector<std::int32_t>(4, 17));
    // A cell height (positive, as the default font's) is room all the same.
    doc.m_lfContrainte[7].lfHeight = 21;
    doc.GetLabelFontMargins(margins, nullptr);
    EXPECT_EQ(margins[0], 21);
    // Put back to its first value so that the cases below expect 17 again.
    doc.m_lfContrainte[7].lfHeight = -17;

    CReseau& network = *doc.m_pCurReseau;
    XContrainte* wall = Wall(network, 0, 0, 4, 0);
    struct Case {
        std::uint32_t kind;
        std::int32_t flags;
        bool applied;
    };
    // Each kind answers to its own bit: distance to 0x01, liaison to 0x02, angle to 0x04, parallel
    // to 0x08, perpendicular distance to 0x20. 0x37 is 0x3F without 0x08, so it gives a parallel
    // nothing; alignment has no bit among the low six and needs 64.
    const Case cases[] = {
        {XContrainte::kDistance, 0x01, true},
        {XContrainte::kDistance, 0x02, false},
        {XContrainte::kLiaison, 0x02, true},
        {XContrainte::kAngle, 0x04, true},
        {XContrainte::kDistancePerpendiculaire, 0x20, true},
        {XContrainte::kParallele, 0x08, true},
        {XContrainte::kParallele, 0x37, false},
        {XContrainte::kAlignement, 0x3F, false},
        {XContrainte::kAlignement, 64, true},
    };
    for (const Case& c : cases) {
        wall->m_nType = c.kind;
        doc.m_contrainte.nFlag = c.flags;
        // Fresh margins for each case: where the label is not shown they must come back as they
        // went in, 1 first and 4 last.
        std::int32_t m[4] = {1, 2, 3, 4};
        doc.GetLabelFontMargins(m, wall);
        EXPECT_EQ(m[0], c.applied ? 17 : 1) << c.kind << " " << c.flags;
        EXPECT_EQ(m[3], c.applied ? 17 : 4) << c.kind << " " << c.flags;
    }
    wall->m_nType = XContrainte::kDistance;
    // Another entity has no kind of label: only the flags of 64 or more give it the room.
    XEntity* line = AddLine(0, 0, 1, 1);
    doc.m_contrainte.nFlag = 0x3F;
    std::int32_t m[4] = {1, 2, 3, 4};
    doc.GetLabelFontMargins(m, line);
    EXPECT_EQ(m[0], 1);
}

TEST_F(SiteServicesTest, ThePlaceBesideTheDrawingIsRightOfEverythingAtTheTop) {
    EXPECT_EQ(doc.FormatPositionBesideDrawing(), "(20.000,0.000)"); // a tenth of 1/200 from 0
    Shoot("", 10, 20, 0);
    Shoot("", 30, 5, 0);
    // The greatest x, 30, plus a tenth of 200 gives 50; y is the greatest found, 20.
    EXPECT_EQ(doc.FormatPositionBesideDrawing(), "(50.000,20.000)");
    AddLine(-5, 0, 45, 28.25);
    doc.m_nEchelleReference = 500;
    // The line reaches x 45 and y 28.25, past both points, and a scale of 500 adds 50: 45 + 50 =
    // 95.
    EXPECT_EQ(doc.FormatPositionBesideDrawing(), "(95.000,28.250)");
}

TEST_F(SiteServicesTest, AClickFindsTheObservationWhereNoEntityLies) {
    CVisee& v = Shoot("", 50, 50, 2);
    XEntity* line = AddLine(0, 0, 100, 0);
    double hit[3] = {};
    const double onPoint[3] = {50.01, 50, 0};
    // The click is 0.01 away in x, within the 0.1 allowed, and the point's height of 2 against the
    // click's 0 does not matter. The hit point receives the observation's position.
    EXPECT_EQ(doc.FindEntitiesAt(onPoint, hit, 0.1, nullptr, nullptr, false), &v);
    EXPECT_DOUBLE_EQ(hit[1], 50);
    const double nowhere[3] = {50, 25, 0};
    EXPECT_EQ(doc.FindEntitiesAt(nowhere, hit, 0.1, nullptr, nullptr, false), nullptr);

    // A point on both: alone the entity wins; a list collects both, the entity first.
    CVisee& onLine = Shoot("", 20, 0, 0);
    const double both[3] = {20, 0.01, 0};
    EXPECT_EQ(doc.FindEntitiesAt(both, hit, 0.1, nullptr, nullptr, false), line);
    // With a list the search does not stop at the first find, yet the returned entity is still the
    // one that wins without a list.
    std::vector<XEntity*> list;
    EXPECT_EQ(doc.FindEntitiesAt(both, hit, 0.1, &list, nullptr, false), line);
    EXPECT_EQ(list, (std::vector<XEntity*>{line, &onLine}));
}

} // namespace
