// The commands of a selected polyline or surface that hand it to the
// contour, profile, surface and cadastre operations: what the menu offers,
// what each asks and what comes of the answer.
#include "document/XLayer.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "gis/cadastre/XParcelle.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/profiles/XProfil.h"
#include "tests/tools/ToolFixture.h"
#include "tools/CCmdTool.h"
#include "tools/CPolyTool.h"
#include "tools/ui/CPolyToolHooks.h"
#include "ui/XPopupMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using kst::test::ToolFixture;

// Heights are 0 and the extents are not computed here; Add does that when the polyline goes into
// the document.
std::unique_ptr<XPolyline> MakePolyline(std::initializer_list<std::array<double, 2>> points, bool closed) {
    auto p = std::make_unique<XPolyline>();
    for (const auto& q : points)
        p->AddVertex(std::make_unique<XVertex>(q[0], q[1], 0));
    p->SetClosed(closed);
    return p;
}

// A surface of one triangle per corner triple given.
std::unique_ptr<XPolyline> MakeMesh(std::initializer_list<std::array<double, 6>> triangles) {
    auto p = std::make_unique<XPolyline>();
    for (const auto& t : triangles) {
        // AddFace takes four corners, so a triangle repeats its third. The six numbers are x, y of
        // the three corners, all at height 1.
        const double corners[4][3] = {{t[0], t[1], 1}, {t[2], t[3], 1}, {t[4], t[5], 1}, {t[4], t[5], 1}};
        p->AddFace(corners);
    }
    return p;
}

// Messages reach the tests by two ways: those recorded by the application in app.messages, and
// those passed to the message handler, kept in boxes. The surface operations, the profile dialogs
// and the handler are global, so the fixture keeps or clears them around each test.
class PolyToolSurface : public ToolFixture {
protected:
    PolyToolSurface() {
        CPolyTool::RegisterInstance();
        poly = static_cast<CPolyTool*>(CDrawTool::FindTool(CPolyTool::kShape));
        doc.m_pCurLayer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
        CDrawTool::SelectTool(CDrawTool::kSelection);
        // A copy of the whole set of operations, so a test may replace single members and the
        // destructor puts everything back.
        kept = CPolyTool::s_surface;
    }
    // The hooks set by the tests capture their locals by reference, and those are gone by now.
    // Nothing that could call them may stay installed for the next test.
    ~PolyToolSurface() override {
        CPolyTool::s_surface = kept;
        SetProfilDialogs({});
        SetXMessageHandler(keptHandler);
    }
    template <class T> T* Add(std::unique_ptr<T> p) {
        p->UpdateExtents();
        T* raw = p.get();
        doc.m_pCurLayer->AddEntity(p.release(), false, true);
        return raw;
    }
    // Puts the tool in the state a pick leaves: entity held, step 0, tracking point at the pick.
    // It does not touch the document's selection, so a test whose command reads the selection
    // calls doc.Select as well.
    void Pick(XPolyline* p, double x, double y) {
        poly->m_pEntity = p;
        poly->SetStep(0);
        CDrawTool::State().tracking[0] = x, CDrawTool::State().tracking[1] = y,
        CDrawTool::State().tracking[2] = 0;
    }
    // Counts polylines with faces for true and those without for false. Types derived from
    // XPolyline count too, so a contour adds one to the plain polylines. Entities of another type
    // give a null cast and are passed over before HasFaces is called.
    int Count(bool meshes) const {
        int n = 0;
        for (std::ptrdiff_t i = 0; i < doc.GetEntityList().GetCount(); ++i) {
            auto* p = dynamic_cast<XPolyline*>(doc.GetEntityList().GetAt(i));
            n += p && p->HasFaces() == meshes;
        }
        return n;
    }
    // Looks in both message lists. Neither is emptied here, so a text shown earlier in the same
    // test still counts.
    bool Shown(std::uint32_t id) const {
        for (const std::string& m : app.messages)
            if (m == ::GetString(id)) return true;
        for (const std::string& m : boxes)
            if (m == ::GetString(id)) return true;
        return false;
    }
    std::vector<std::string> boxes;
    // Installing the handler returns the one before it, which the destructor restores. Member
    // initialisers run in declaration order, so boxes, which the handler writes to, must stay
    // declared above this line. The handler answers OK to whatever it is shown.
    XMessageHandler keptHandler = SetXMessageHandler([this](unsigned, const std::string& text) {
        boxes.push_back(text);
        return kIdOk;
    });
    CPolyTool* poly = nullptr;
    CPolyTool::SurfaceOperations kept;
};

TEST_F(PolyToolSurface, MenuOffersTheTwoSurfaceCommandsOnlyWithASecondSurfaceSelected) {
    XPolyline* a = Add(MakeMesh({{0, 0, 10, 0, 0, 10}}));
    XPolyline* b = Add(MakeMesh({{20, 0, 30, 0, 20, 10}}));
    Pick(a, 1, 1);
    doc.Select(a);
    XPopupMenu alone;
    poly->BuildSelectedMenu(alone);
    EXPECT_TRUE(alone.HasCommand(CPolyTool::kCmdGreyLevels));
    EXPECT_FALSE(alone.HasCommand(CPolyTool::kCmdMergeMeshes));
    // Adds to the selection: the first surface stays selected and held by the tool, and the second
    // is what makes the three commands for two surfaces appear.
    doc.Select(b);
    XPopupMenu two;
    poly->BuildSelectedMenu(two);
    for (int id : {CPolyTool::kCmdMergeMeshes, CPolyTool::kCmdVolumeTwo, CPolyTool::kCmdMeshIntersections})
        EXPECT_TRUE(two.HasCommand(id)) << id;
    // Every item a surface offers is wired.
    for (const XPopupMenu::Item& item : two.Items()) {
        // Items without a command number have nothing to wire and are passed over.
        if (item.command) {
            EXPECT_TRUE(item.enabled) << item.command;
        }
    }
    // A polyline with a surface selected projects, cuts and, when 3D, applies a threshold.
    XPolyline* line = Add(MakePolyline({{0, 5}, {30, 5}}, false));
    // Both surfaces remain selected beside the line, which is what lets its menu offer the
    // commands that need a surface.
    doc.Select(line);
    Pick(line, 5, 5);
    XPopupMenu flat;
    poly->BuildSelectedMenu(flat);
    EXPECT_FALSE(flat.HasCommand(CPolyTool::kCmdThreshold));
    // This flag is what counts as 3D here, not the vertex heights, which are still 0. Setting it
    // on the same polyline is enough for a newly built menu to offer the threshold.
    line->m_flags |= CPolyTool::kThresholdFlag;
    XPopupMenu withMesh;
    poly->BuildSelectedMenu(withMesh);
    for (const XPopupMenu::Item& item : withMesh.Items()) {
        if (item.command) {
            EXPECT_TRUE(item.enabled) << item.command;
        }
    }
    EXPECT_TRUE(withMesh.HasCommand(CPolyTool::kCmdProject));
    EXPECT_TRUE(withMesh.HasCommand(CPolyTool::kCmdThreshold));
}

TEST_F(PolyToolSurface, ContourWithAnEmptyNameIsRefusedAndThePointsStay) {
    XPolyline* p = Add(MakePolyline({{0, 0}, {10, 0}, {10, 10}}, true));
    Pick(p, 5, 0);
    app.answer = kIdYes;
    app.text = "100";
    std::string proposed = "?";
    // The hook gets the proposed name and writes its answer over it. Three spaces with a true
    // result mean OK was given with a name that is empty once trimmed.
    CPolyTool::s_surface.askContour = [&](std::string& name, std::int16_t&) {
        proposed = name;
        name = "   ";
        return true;
    };
    poly->OnCommand(CPolyTool::kCmdCreateContour, 0);
    // The variable started as "?", so an empty value shows both that the hook ran and that no name
    // was proposed.
    EXPECT_TRUE(proposed.empty());
    EXPECT_TRUE(Shown(54099));
    // One point for each of the three corners. They are extracted before the name is asked, so a
    // refused name does not take them back.
    EXPECT_EQ(doc.GetViseeCount(), 3u) << "the extracted points stay";
    EXPECT_TRUE(doc.GetContours().empty());

    // Named, the contour is made on the points and the tool lets the polyline go.
    CPolyTool::s_surface.askContour = [](std::string& name, std::int16_t& colour) {
        name = " Parcelle ";
        colour = 3;
        return true;
    };
    Pick(p, 5, 0);
    poly->OnCommand(CPolyTool::kCmdCreateContour, 0);
    ASSERT_EQ(doc.GetContours().size(), 1u);
    // The spaces around the typed name are cut off before it is stored.
    EXPECT_EQ(doc.GetContours().front()->m_strName, "Parcelle");
    EXPECT_EQ(doc.GetContours().front()->m_nColor, 3);
    EXPECT_EQ(poly->Polyline(), nullptr);
    // The contour counts as a polyline without faces: the drawn one and its contour make 2.
    EXPECT_EQ(Count(false), 2) << "the polyline stays beside its contour";
}

TEST_F(PolyToolSurface, LongProfileCancelledStillGivesTheDocumentsProfile) {
    XPolyline* p = Add(MakePolyline({{0, 0}, {10, 0}, {20, 5}}, false));
    XProfil* seen = nullptr;
    bool ok = false;
    XProfilDialogs dialogs;
    // Called by the profile command in both runs. It captures ok by reference, so changing that
    // variable turns the second run from Cancel into OK without installing the dialogs again. The
    // checks inside are the settings proposed before the user touches them.
    dialogs.editSettings = [&](XProfil& profile) {
        seen = &profile;
        EXPECT_EQ(profile.m_strName, "TN");
        EXPECT_EQ(profile.m_nEchelleX, 200);
        EXPECT_EQ(profile.m_nEchelleZ, 100);
        EXPECT_EQ(profile.m_dPlanComp, 0);
        return ok;
    };
    SetProfilDialogs(dialogs);
    XPolyline* along = nullptr;
    // Records which polyline the document's own profile is asked for; a null pointer afterwards
    // means it was not called.
    CPolyTool::s_surface.longProfile = [&](CKestDoc&, XPolyline& axis) {
        along = &axis;
        return 1;
    };
    Pick(p, 5, 0);
    app.answer = kIdYes;
    poly->OnCommand(CPolyTool::kCmdProfile, 0);
    // Only compared with null: after a Cancel the profile it pointed to need not exist any more.
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(along, p);
    // While the settings are asked, the polyline belongs to the profile being made. A Cancel must
    // hand it back with its three vertices, or it would vanish together with the profile.
    EXPECT_EQ(p->m_pParent, nullptr) << "the polyline is the drawing's again";
    EXPECT_EQ(Count(false), 1);
    EXPECT_EQ(p->GetVertexList().size(), 3u);
    EXPECT_EQ(poly->Polyline(), nullptr);

    // OK: the profile is filed on layer 0 and owns the polyline.
    ok = true;
    // Reset because the first run filled it. After OK it must stay null: the profile entity takes
    // the place of the document's profile.
    along = nullptr;
    Pick(p, 5, 0);
    poly->OnCommand(CPolyTool::kCmdProfile, 0);
    EXPECT_EQ(along, nullptr);
    XProfil* filed = nullptr;
    for (std::ptrdiff_t i = 0; i < doc.GetEntityList().GetCount(); ++i)
        if (auto* profile = dynamic_cast<XProfil*>(doc.GetEntityList().GetAt(i))) filed = profile;
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(filed->m_pLayer, doc.FindLayerByName("0"));
    // Ownership has passed to the filed profile, which is why the parent is set here and was null
    // after the Cancel.
    EXPECT_EQ(p->m_pParent, filed);
}

TEST_F(PolyToolSurface, MeshingTheAreaSkipsObservationsWithoutHeight) {
    InstallPolyToolDialogs();
    XPolyline* zone = Add(MakePolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true));
    auto flat = std::make_unique<CVisee>();
    flat->m_strPoint = "1";
    // It lies inside the zone, but a height of 0 counts as no height.
    flat->m_dXpt = 5, flat->m_dYpt = 5, flat->m_dZpt = 0;
    doc.AddVisee(flat, -1);
    auto outside = std::make_unique<CVisee>();
    outside->m_strPoint = "2";
    // This one has a height but lies at x = 50, outside the zone that ends at x = 10. With neither
    // point usable there is nothing to mesh, so a message appears and no surface is made.
    outside->m_dXpt = 50, outside->m_dYpt = 5, outside->m_dZpt = 12;
    doc.AddVisee(outside, -1);
    Pick(zone, 5, 0);
    poly->OnCommand(CPolyTool::kCmdMeshArea, 0);
    EXPECT_TRUE(Shown(54088));
    EXPECT_EQ(Count(true), 0);
}

TEST_F(PolyToolSurface, SurfaceEditsInPlace) {
    // Two triangles apart: dissociated into two surfaces.
    XPolyline* m = Add(MakeMesh({{0, 0, 10, 0, 0, 10}, {20, 0, 30, 0, 20, 10}}));
    Pick(m, 1, 1);
    poly->OnCommand(CPolyTool::kCmdDissociate, 0);
    // The first triangle stays in the original entity and the second goes to a new one, so the
    // pointer held by the tool and the test remains good.
    EXPECT_EQ(Count(true), 2);
    EXPECT_EQ(m->GetFaceList().size(), 1u);

    // Grey levels toggle.
    poly->OnCommand(CPolyTool::kCmdGreyLevels, 0);
    EXPECT_EQ(m->m_bShaded, 1);
    poly->OnCommand(CPolyTool::kCmdGreyLevels, 0);
    EXPECT_EQ(m->m_bShaded, 0);

    // The selected surface merges every other surface of its layer on Yes.
    doc.Select(m);
    // The answer No comes first because a merge cannot be taken back: the two surfaces must still
    // be there for the Yes.
    app.answer = kIdNo;
    poly->OnCommand(CPolyTool::kCmdMergeMeshes, 0);
    EXPECT_EQ(Count(true), 2);
    app.answer = kIdYes;
    poly->OnCommand(CPolyTool::kCmdMergeMeshes, 0);
    EXPECT_EQ(Count(true), 1);
    // The two faces are back in the surface the tool holds, and the other surface is gone from the
    // document.
    EXPECT_EQ(m->GetFaceList().size(), 2u);
}

// A surface without faces is not kept. The tool must drop its pointer at the same time, or its
// next command would work on a removed entity. The pick (3, 3) is inside the triangle, since 3 + 3
// is less than 10.
TEST_F(PolyToolSurface, DeletingTheLastFaceRemovesTheSurface) {
    XPolyline* m = Add(MakeMesh({{0, 0, 10, 0, 0, 10}}));
    Pick(m, 3, 3);
    poly->OnCommand(CPolyTool::kCmdDeleteLink, 0);
    EXPECT_EQ(Count(true), 0);
    EXPECT_EQ(poly->Polyline(), nullptr);
}

TEST_F(PolyToolSurface, RemoveFromItsCadastralDocument) {
    auto* dmpc = Add(std::make_unique<XDMPC>());
    XPolyline* p = Add(MakePolyline({{0, 0}, {10, 0}}, false));
    // Membership shows in two places, the document's member list and the polyline's parent, and
    // the removal has to undo both. The polyline itself stays in the drawing.
    ASSERT_TRUE(dmpc->AddMember(p));
    Pick(p, 5, 0);
    poly->OnCommand(CPolyTool::kCmdRemoveFromDmpc, 0);
    EXPECT_TRUE(dmpc->Members().empty());
    EXPECT_EQ(p->m_pParent, nullptr);
    // Not a member: nothing.
    poly->OnCommand(CPolyTool::kCmdRemoveFromDmpc, 0);
    EXPECT_EQ(Count(false), 1);
}

TEST_F(PolyToolSurface, ThresholdForcesThe3DPolylineIntoEachSelectedSurface) {
    // Two triangles sharing the edge (10, 0)-(0, 10), and one apart that is not selected.
    XPolyline* mesh = Add(MakeMesh({{0, 0, 10, 0, 0, 10}, {10, 0, 10, 10, 0, 10}}));
    XPolyline* aside = Add(MakeMesh({{0, 0, 10, 0, 0, 10}}));
    auto line = MakePolyline({{2, 2}, {8, 8}}, false);
    // The line runs from (2, 2) to (8, 8) and crosses the shared edge x + y = 10 at (5, 5),
    // halfway along. The height there is midway between 4 and 6, that is 5.
    line->VertexAt(0)->m_z = 4;
    line->VertexAt(1)->m_z = 6;
    XPolyline* p = Add(std::move(line));
    // The line and one surface are selected. The other surface lies in the same place but is left
    // out, so it shows that the selection decides and not the position.
    doc.Select(p);
    doc.Select(mesh);
    // Taken once, before the loop. The cases therefore go from those that change nothing to the
    // one that does; after the last one the surface is cut for good.
    const std::size_t faces = mesh->GetFaceList().size(), corners = mesh->GetVertexList().size();
    const struct {
        const char* what;
        bool threeD;
        int answer;
        bool changed;
    } cases[] = {
        {"answered No", true, kIdNo, false},
        {"not 3D", false, kIdYes, false},
        {"3D, Yes", true, kIdYes, true},
    };
    for (const auto& c : cases) {
        p->m_flags = c.threeD ? CPolyTool::kThresholdFlag : 0;
        app.answer = c.answer;
        Pick(p, 5, 5);
        // The ribbon sends its commands with this base added. The tool has to find the same
        // command behind both numbers.
        poly->OnCommand(CDrawTool::kRibbonCommandBase + CPolyTool::kCmdThreshold, 0);
        EXPECT_TRUE(Shown(54096)) << c.what;
        EXPECT_EQ(mesh->GetFaceList().size() > faces, c.changed) << c.what;
        EXPECT_EQ(aside->GetFaceList().size(), 1u) << c.what;
    }
    // Each end became a corner of the surface at the line's height, and the
    // crossing of the shared edge one at the height between them.
    ASSERT_EQ(mesh->GetVertexList().size(), corners + 3);
    double z[3];
    // The new corners are appended after the old ones, so they start at the former count. They are
    // sorted by height because the order among the three is not part of what is tested.
    for (int i = 0; i < 3; ++i)
        z[i] = mesh->VertexAt(corners + static_cast<std::size_t>(i))->m_z;
    std::sort(z, z + 3);
    EXPECT_DOUBLE_EQ(z[0], 4);
    EXPECT_DOUBLE_EQ(z[1], 5);
    EXPECT_DOUBLE_EQ(z[2], 6);
    EXPECT_EQ(poly->Polyline(), p) << "the polyline stays edited";
    EXPECT_EQ(Count(false), 1);
}

TEST_F(PolyToolSurface, AddToACadastralDocumentChecksThePolylineAndAlwaysLetsItGo) {
    // The polylines start on this layer so that a move to layer "0" can be told apart from staying
    // where they were.
    XLayer* walls = doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, "MURS"));
    auto* zero = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
    ASSERT_NE(zero, nullptr);
    // The first document has no mother; the second's mother lies over (0, 0)-(20, 10).
    doc.AddDMPC(std::make_unique<XDMPC>());
    doc.AddDMPC(std::make_unique<XDMPC>());
    auto contour = std::make_unique<CContour>();
    for (const auto& q : {std::array<double, 2>{0, 0}, {20, 0}, {20, 10}, {0, 10}})
        contour->AddVertex(std::make_unique<XVertex>(q[0], q[1], 0));
    contour->SetClosed(true);
    contour->UpdateExtents();
    auto mother = std::make_unique<XParcelle>();
    // The mother parcel refers to the contour by plain pointer. It has to be read here, before the
    // move on the next line empties the unique_ptr, and the document then keeps the contour alive.
    mother->m_pContourCadastre = contour.get();
    doc.AddContour(std::move(contour));
    doc.GetDMPCs()[1]->m_arrParcellesMeres.push_back(std::move(mother));
    XDMPC* site = doc.GetDMPCs()[1];

    // Both ends lie on sides of the mother's rectangle, at y = 0 and y = 10. The loose one stops
    // at (5, 5), in the middle, and so touches with one end only.
    const auto across = MakePolyline({{5, 0}, {5, 10}}, false);
    const auto loose = MakePolyline({{5, 0}, {5, 5}}, false);
    // The number chosen is an index into the two cadastral documents: -1 is a cancelled choice and
    // 2 is one past the last. A null message means that no box may appear, and a null member that
    // the polyline must stay free.
    const struct {
        const char* what;
        const XPolyline* shape;
        int chosen;
        XDMPC* member;
        const char* message;
    } cases[] = {
        {"cancelled", across.get(), -1, nullptr, nullptr},
        {"outside the list", across.get(), 2, nullptr, nullptr},
        {"no mother", across.get(), 0, nullptr,
         "Vous devez renseigner au moins une parcelle mère avant de pouvoir ajouter une polyligne à un DMPC"},
        {"a loose end", loose.get(), 1, nullptr, "La polyligne doit obligatoirement toucher les autres lignes du DMPC"},
        {"side to side", across.get(), 1, site, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case: the polyline stays in the drawing afterwards, and in the
        // last case it becomes a member, so one entity could not serve them all.
        auto copy = std::make_unique<XPolyline>();
        for (const auto& v : c.shape->GetVertexList())
            copy->AddVertex(std::make_unique<XVertex>(v->m_x, v->m_y, 0));
        copy->UpdateExtents();
        XPolyline* p = copy.release();
        // The qualified name calls the base document's own function, which puts the polyline on
        // the layer given here.
        doc.XEntityDocument::AddEntityToLayer(walls, p, false, true);
        // Read after the polyline was added, so it is included in the count of its layer. Joining
        // then shows as one less here and one more on layer "0".
        const int wallsBefore = walls->m_nEntities, zeroBefore = zero->m_nEntities;
        CPolyTool::s_chooseDmpc = [&](CKestDoc&) { return c.chosen; };
        // Emptied for each case, so that the size check below counts the boxes of this case alone.
        boxes.clear();
        Pick(p, 5, 1);
        poly->OnCommand(CDrawTool::kRibbonCommandBase + CPolyTool::kCmdAddToDmpc, 0);
        EXPECT_EQ(poly->Polyline(), nullptr) << c.what;
        EXPECT_EQ(p->m_pParent, c.member) << c.what;
        // Becoming a member changes the parent and the layer, but the polyline remains in the
        // document's entity list. Leaving that list would take it out of the drawing.
        EXPECT_TRUE(doc.m_lstEntities.Contains(p)) << c.what;
        EXPECT_EQ(p->GetVertexList().size(), c.shape->GetVertexList().size()) << c.what;
        if (c.member) {
            EXPECT_EQ(site->Members().back(), p);
            EXPECT_EQ(p->m_pLayer, zero) << c.what;
            EXPECT_EQ(walls->m_nEntities, wallsBefore - 1);
            EXPECT_EQ(zero->m_nEntities, zeroBefore + 1);
        } else {
            EXPECT_EQ(p->m_pLayer, walls) << c.what;
            EXPECT_EQ(walls->m_nEntities, wallsBefore) << c.what;
        }
        if (c.message) {
            ASSERT_EQ(boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes[0], c.message) << c.what;
        } else {
            EXPECT_TRUE(boxes.empty()) << c.what;
        }
    }
    EXPECT_TRUE(doc.GetDMPCs()[0]->Members().empty());
    EXPECT_EQ(site->Members().size(), 1u);

    // Without a layer "0" the document cannot take it: it stays where it was.
    zero->m_strName = "PLAN";
    // This line runs from side to side of the rectangle and would be accepted like the last case
    // above. The missing layer "0" is thus the one reason left for the refusal.
    auto copy = MakePolyline({{10, 0}, {10, 10}}, false);
    copy->UpdateExtents();
    XPolyline* p = copy.release();
    doc.XEntityDocument::AddEntityToLayer(walls, p, false, true);
    CPolyTool::s_chooseDmpc = [](CKestDoc&) { return 1; };
    Pick(p, 10, 1);
    poly->OnCommand(CDrawTool::kRibbonCommandBase + CPolyTool::kCmdAddToDmpc, 0);
    EXPECT_EQ(p->m_pParent, nullptr);
    EXPECT_EQ(p->m_pLayer, walls);
    EXPECT_EQ(site->Members().size(), 1u);
    zero->m_strName = "0";
    // The hook is static and the fixture does not reset it, so the test does.
    CPolyTool::s_chooseDmpc = nullptr;
}

TEST_F(PolyToolSurface, AltimetricReferenceAsksWithTheLayerName) {
    XPolyline* m = Add(MakeMesh({{0, 0, 10, 0, 0, 10}}));
    const XPolyline* given = nullptr;
    // Captures a local by reference, so it is taken out again at the end of the test. The
    // fixture's destructor does not cover this hook.
    CPolyTool::s_setAltimetricReference = [&](const XPolyline& surface) { given = &surface; };
    Pick(m, 1, 1);
    app.answer = kIdNo;
    poly->OnCommand(CPolyTool::kCmdAltimetricReference, 0);
    EXPECT_EQ(given, nullptr);
    ASSERT_FALSE(app.messages.empty());
    // The layer's name is "0"; the spaces around it keep the search from matching a zero inside
    // some other number of the message.
    EXPECT_NE(app.messages.back().find(" 0 "), std::string::npos) << app.messages.back();
    app.answer = kIdYes;
    poly->OnCommand(CPolyTool::kCmdAltimetricReference, 0);
    EXPECT_EQ(given, m);
    CPolyTool::s_setAltimetricReference = nullptr;
}

TEST_F(PolyToolSurface, AStakeOutPointIsTheNextVertex) {
    CDrawTool::SelectTool(CPolyTool::kShape);
    Click(0, 0);
    ASSERT_NE(poly->Polyline(), nullptr);
    bool cancel = true;
    // The coordinates are written even when the choice is cancelled. The result alone must decide
    // whether a vertex is placed, so a caller may not judge by the point.
    CPolyTool::s_choosePoint = [&](double p[3]) {
        p[0] = 7, p[1] = 3, p[2] = 2;
        return !cancel;
    };
    poly->OnCommand(CDrawTool::kRibbonCommandBase + CPolyTool::kCmdStakeOutPoint, 0);
    EXPECT_EQ(poly->Polyline()->GetVertexList().size(), 1u) << "Cancel places nothing";
    cancel = false;
    poly->OnCommand(CDrawTool::kRibbonCommandBase + CPolyTool::kCmdStakeOutPoint, 0);
    ASSERT_EQ(poly->Polyline()->GetVertexList().size(), 2u);
    EXPECT_EQ(poly->Polyline()->LastVertex()->m_x, 7);
    // The height comes from the chosen point too, unlike a vertex clicked in the plan.
    EXPECT_EQ(poly->Polyline()->LastVertex()->m_z, 2);
    CPolyTool::s_choosePoint = nullptr;
}

TEST_F(PolyToolSurface, OffsetParallelAndSlideHandThePolylineToTheCommandTool) {
    // The fixture registers the polyline tool alone, and these three commands switch to the
    // command tool, which must exist by then.
    CCmdTool::RegisterInstance();
    XPolyline* p = Add(MakePolyline({{0, 0}, {10, 0}}, false));
    // The commands differ in the option they leave in the shared state and in whether they turn
    // snapping off for the next click.
    const struct {
        int command, option;
        bool noSnap;
    } cases[] = {{CPolyTool::kCmdOffset, 7, false},
                 {CPolyTool::kCmdParallel, 11, true},
                 {CPolyTool::kCmdSlide, 12, true}};
    for (const auto& c : cases) {
        // The pass before left the command tool current, the polyline selected and perhaps a snap
        // override. Without the reset, what one command did could pass for the work of the next.
        CDrawTool::SelectTool(CDrawTool::kSelection);
        doc.ClearSelection();
        doc.SnapOverride = 0;
        Pick(p, 5, 0);
        poly->OnCommand(c.command, 0);
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCommand) << c.command;
        EXPECT_EQ(CDrawTool::State().option, c.option) << c.command;
        ASSERT_EQ(doc.GetSelection().GetCount(), 1) << c.command;
        // The tool was only holding the polyline. The command tool works on the selection, so the
        // polyline has to be put there, and alone.
        EXPECT_EQ(doc.GetSelection().GetAt(0), p);
        EXPECT_EQ(doc.SnapOverride, c.noSnap ? 1u << 12 : 0u) << c.command;
    }
}

} // namespace
