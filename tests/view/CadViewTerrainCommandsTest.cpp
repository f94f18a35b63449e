// The drawing view's terrain commands: the altitude texts of the coded
// observations (only the first node's unless every node is asked for, a
// refused first node stopping the pass), what the dimensioned perimeter is
// handed, the distance measure suspending the tool at work, the
// observations of drawn nodes after a Yes, and the distance meter's link
// toggled through its vendor module.
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "instruments/DistoModule.h"
#include "instruments/LinkKinds.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a document with point codes and an alignment code, then drives the view's terrain
// commands with dialogs and message boxes replaced by lambdas. Tests usually add observations with
// Shoot, which also codes them into nodes, send a command and inspect the nodes or the document.
// Messages arrive by two separate routes: the handler installed here fills asked and returns
// answer, while the application services keep their own messages and answer. The distance meter
// tests derive from this fixture and add a fake vendor module. Handlers and hooks are shared
// static state, so the destructor puts them back.
struct TerrainCommands : ::testing::Test {
    TerrainCommands() {
        kst::test::EnsureApplication();
        doc.OnNewDocument();
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        for (const char* name : {"A", "B", "C"})
            doc.m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kPoint, &doc));
        doc.m_arrCodes.Add(std::make_unique<CCode>("BORD", CCode::kAlignment, &doc));
        doc.FindCode("BORD")->GetDeport(0)->m_strPlan = "0";
        // The previous handler is kept for the destructor to put back. The lambda reads answer
        // when a message comes, so a test can change it between two commands.
        saved = SetXMessageHandler([this](unsigned int, const std::string& text) {
            asked.push_back(text);
            return answer;
        });
        view.m_optionDialogs.altitudes = [this](std::int32_t& mode) {
            ++dialogs;
            // The mode is written even when the dialog is then refused, so a cancelled run shows
            // whether the command heeds the return value.
            mode = chosenMode;
            return confirm;
        };
    }
    // These hooks outlive the fixture, and the lambdas put in them capture the fixture or a test's
    // locals. Left in place, they would be called on destroyed objects by a later test.
    ~TerrainCommands() override {
        SetXMessageHandler(std::move(saved));
        CCadView::s_generatePolyligneCotee = nullptr;
        SetDistoModuleLoader(nullptr);
    }

    // Adds an observation to the document and applies its codes, one node per code: "A B" gives
    // nodes 0 and 1. Point numbers follow the count, so the first shot is "100" and the second
    // "101". The document owns the observation; the reference is only good while it stays there.
    CVisee& Shoot(const std::string& code, double x, double y, double z = 10.5) {
        auto v = std::make_unique<CVisee>();
        v->SetDocument(&doc);
        v->m_strStation = "S1";
        v->m_strPoint = std::to_string(doc.GetViseeCount() + 100);
        v->m_strCode = code;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        CVisee* added = doc.m_arrVisees.Add(std::move(v));
        doc.ApplyObservationCodes(added, nullptr, false);
        return *added;
    }
    // Null when the observation has fewer nodes or when the node is of another type, so callers
    // can test the result instead of the index.
    static CCodeVertex* Node(const CVisee& visee, std::size_t n) {
        const auto& nodes = visee.GetCodeVertices();
        return n < nodes.size() ? dynamic_cast<CCodeVertex*>(nodes[n]) : nullptr;
    }
    // Label 2 is the altitude text; a missing node counts as having none.
    static bool HasAltitude(const CVisee& visee, std::size_t n) {
        const CCodeVertex* node = Node(visee, n);
        return node && node->GetLabelText(2) != nullptr;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CCadView view{&doc};
    XMessageHandler saved;
    std::vector<std::string> asked;
    int answer = kIdOk;
    int dialogs = 0;
    std::int32_t chosenMode = 1;
    bool confirm = true;
};

TEST_F(TerrainCommands, AltitudesGoToTheFirstNodeOfEachObservationUnlessEveryNodeIsAsked) {
    CVisee& one = Shoot("A B", 1, 2);
    CVisee& two = Shoot("A B", 5, 6);
    ASSERT_TRUE(Node(one, 1) && Node(two, 1));
    // The order matters: the run for every node comes first and gives the second nodes a text,
    // which the run without the flag must then take away.
    for (const bool everyNode : {true, false}) {
        doc.m_nGenererFlags = everyNode ? 4 : 0;
        ASSERT_TRUE(view.OnCommand(CCadView::kCmdAltitudeTexts));
        for (const CVisee* v : {&one, &two}) {
            EXPECT_TRUE(HasAltitude(*v, 0)) << everyNode;
            // Cleared, the second node loses the text the first run gave it.
            EXPECT_EQ(HasAltitude(*v, 1), everyNode) << everyNode;
        }
    }
}

TEST_F(TerrainCommands, AFirstNodeRefusedStopsThePassAndKeepsWhatWasPlaced) {
    CVisee& placed = Shoot("A", 1, 2);
    CVisee& refused = Shoot("C", 3, 4);
    CVisee& after = Shoot("A", 5, 6);
    // C's altitude layer leaves the library: its texts are refused. And
    // whatever the coding of the shots placed goes: only the command places.
    doc.FindCode("C")->m_strPlanAlti = "ABSENT";
    for (const CVisee* v : {&placed, &refused, &after})
        Node(*v, 0)->SetLabelText2(nullptr);
    // Anything reported while the shots were coded is dropped, so the count below covers the
    // command alone.
    app.messages.clear();
    // The library's message about the missing layer is answered Cancel.
    app.answer = kIdCancel;
    // The pass follows the order of the shots: the first gets its text, the second raises the
    // message, and Cancel ends the pass before the third is reached.
    view.OnCommand(CCadView::kCmdAltitudeTexts);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_TRUE(HasAltitude(placed, 0));
    EXPECT_FALSE(HasAltitude(refused, 0));
    EXPECT_FALSE(HasAltitude(after, 0));
    // OK to the same message goes on with the next observation.
    app.answer = kIdOk;
    view.OnCommand(CCadView::kCmdAltitudeTexts);
    EXPECT_TRUE(HasAltitude(after, 0));
}

TEST_F(TerrainCommands, AltitudeDialogCancelPlacesNothing) {
    CVisee& v = Shoot("A", 1, 2);
    confirm = false;
    view.OnCommand(CCadView::kCmdAltitudeTexts);
    // The dialog did come up, so the missing text is due to the refusal and not to a command that
    // never ran.
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(HasAltitude(v, 0));
}

TEST_F(TerrainCommands, DimensionedPerimeterHandsThePolylineOrTheOutlineAlone) {
    XPolyline polyline, other;
    CContour contour;
    struct Case {
        const char* what;
        std::vector<XEntity*> selection;
        std::vector<XPolyline*> list;
        XPolyline* entity;
    };
    // A lone polyline goes through the entity pointer with an empty list; a lone outline goes
    // through the list with a null pointer. Any other selection here hands over nothing, even two
    // polylines.
    const std::vector<Case> cases = {
        {"one polyline", {&polyline}, {}, &polyline},
        {"one outline", {&contour}, {&contour}, nullptr},
        {"two entities", {&polyline, &other}, {}, nullptr},
        {"nothing", {}, {}, nullptr},
    };
    for (const Case& c : cases) {
        // Both outputs start with a stale polyline, so a case that forgot to reset one of them
        // would fail.
        std::vector<XPolyline*> list{&other};
        XPolyline* entity = &other;
        CCadView::DimensionedPerimeterInputs(c.selection, list, entity);
        EXPECT_EQ(list, c.list) << c.what;
        EXPECT_EQ(entity, c.entity) << c.what;
    }
}

TEST_F(TerrainCommands, DimensionedPerimeterIsGreyedUntilTheDocumentCommandExists) {
    // Asks the first command table of the view's scope that holds the command whether it would
    // answer; false if no table holds it.
    auto answers = [] {
        for (const XCommandTable* table : XCommandRegistry::TablesOf(CCadView::kCommandScope))
            if (table->Holds(CCadView::kCmdDimensionedPerimeter))
                return table->Answers(CCadView::kCmdDimensionedPerimeter);
        return false;
    };
    EXPECT_FALSE(answers());
    int runs = 0;
    const std::vector<XPolyline*>* handedList = nullptr;
    CCadView::s_generatePolyligneCotee = [&](CKestDoc&, const std::vector<XPolyline*>* list, XPolyline*) {
        ++runs;
        handedList = list;
    };
    EXPECT_TRUE(answers());
    // No selection: the document's command asks for its own input.
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdDimensionedPerimeter));
    // The list pointer also starts null, so it is this count that proves the callback ran and was
    // really handed null.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(handedList, nullptr);
}

TEST_F(TerrainCommands, TheDistanceMeasureSuspendsTheToolAtWork) {
    CDrawTool::ClearRegistry();
    for (int id : {0, 100, 101})
        CDrawTool::Register(std::make_unique<CDrawTool>(id));
    CDrawTool::SetCurrentView(&view);
    // Tool 0 is at work with nothing suspended (-1) when the measure is asked for. The measure
    // runs as the zoom tool with option 9, already at step 5, and ending it must bring tool 0
    // back.
    CDrawTool::SelectTool(0, 0);
    CDrawTool::State().suspendedId = -1;
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdDistance));
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kZoom);
    EXPECT_EQ(CDrawTool::State().option, 9);
    EXPECT_EQ(CDrawTool::Current()->GetStep(), 5);
    CDrawTool::EndTool();
    EXPECT_EQ(CDrawTool::GetCurrentId(), 0) << "the line resumes after the measure";
    // The current view and the registry are static: they are cleared before the fixture's view is
    // destroyed.
    CDrawTool::SetCurrentView(nullptr);
    CDrawTool::ClearRegistry();
}

TEST_F(TerrainCommands, NodeObservationsAreMadeOnlyAfterYes) {
    // An alignment whose first node was moved off its observation.
    auto owned = std::make_unique<CVisee>();
    owned->SetDocument(&doc);
    owned->m_strStation = "S1", owned->m_strPoint = "12";
    CVisee* visee = doc.m_arrVisees.Add(std::move(owned));
    auto* object = new XAlignement();
    object->m_strCodeName = "BORD";
    object->m_pDoc = &doc;
    doc.AppendEntity(object);
    auto moved = std::make_unique<CCodeVertex>();
    // The raw pointer is taken before AddVertex is given the owner, because the node is still
    // needed to tie it to its observation and to select its object.
    CCodeVertex* node = moved.get();
    node->m_dX = 3, node->m_dY = 0;
    node->m_nLiaison = 1;
    object->AddVertex(moved, 1);
    node->SetVisee(visee);
    doc.Select(node->m_pObject);
    // Counted after the setup has added its own observation, so the Yes must bring exactly one
    // more.
    const std::size_t before = doc.GetViseeCount();
    answer = kIdNo;
    view.OnCommand(CCadView::kCmdNodesToObservations);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], GetString(54220));
    EXPECT_EQ(doc.GetViseeCount(), before);
    answer = kIdYes;
    view.OnCommand(CCadView::kCmdNodesToObservations);
    EXPECT_EQ(doc.GetViseeCount(), before + 1);
}

// The vendor module of the meter, as a loader would give it.
struct FakeModule : XDistoLibrary {
    // Static because the exports are plain function pointers with no module object to refer to.
    // The values therefore carry over from test to test until the DistoLink constructor resets
    // them.
    static inline int connectAnswer = 1, connects = 0, closes = 0;
    static int Connect(platform::WindowHandle) {
        ++connects;
        return connectAnswer;
    }
    static void Close() { ++closes; }
    // Only these two names are found, and any other gives null, as a lookup in a module lacking
    // the export would.
    void* FindExport(const char* name) const override {
        const std::string n(name);
        if (n == "ConnectDisto") return reinterpret_cast<void*>(&Connect);
        if (n == "DistoGattClose") return reinterpret_cast<void*>(&Close);
        return nullptr;
    }
};

struct DistoLink : TerrainCommands {
    DistoLink() {
        // Counts as a codification already loaded; with 0 the command goes through
        // m_loadCodification first.
        doc.m_nCodificationState = 1;
        view.m_runDistoConnectionDialog = [this] {
            ++connectionDialogs;
            CRecepThreadInfo& link = doc.m_linkDisto;
            link.FormatFichier = links::kFamilyDistoBt4;
            link.PilotFileName = "Disto.sta";
            // The pilot file is written before chooseDriver is looked at, so a cancelled dialog
            // has still filled the link and written its file.
            return link.WritePilotFile() && chooseDriver;
        };
        FakeModule::connectAnswer = 1, FakeModule::connects = 0, FakeModule::closes = 0;
    }
    // Kept out of the constructor so that a test can also run without a module. The loader notes
    // the path it was asked for and hands out a new fake each time.
    void LoadFakes() {
        SetDistoModuleLoader([this](const std::string& path) -> std::unique_ptr<XDistoLibrary> {
            loadedFrom = path;
            return std::make_unique<FakeModule>();
        });
    }
    int connectionDialogs = 0;
    bool chooseDriver = true;
    std::string loadedFrom;
};

TEST_F(DistoLink, WithoutTheModuleTheUserIsToldWhy) {
    view.OnCommand(CCadView::kCmdDistoLink);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              "Impossible de charger la dll DistoBt40, vous devez utiliser Windows 8 ou suppérieur");
    EXPECT_FALSE(doc.m_pDistoLibrary);
}

TEST_F(DistoLink, TheModuleConnectsFromTheProgramFolderAndTheNextPressClosesIt) {
    LoadFakes();
    view.OnCommand(CCadView::kCmdDistoLink);
    EXPECT_EQ(loadedFrom, (std::filesystem::path(GetModulePath()) / "DistoBt40").string());
    EXPECT_EQ(FakeModule::connects, 1);
    ASSERT_TRUE(doc.m_pDistoLibrary);
    EXPECT_TRUE(asked.empty());
    // The same command acts as a toggle: with a library held by the document it closes the link
    // and releases the library.
    view.OnCommand(CCadView::kCmdDistoLink);
    EXPECT_EQ(FakeModule::closes, 1);
    EXPECT_FALSE(doc.m_pDistoLibrary);
    EXPECT_EQ(connectionDialogs, 1) << "closing asks for nothing";
}

TEST_F(DistoLink, ARefusedConnectionIsShownInFrenchAndTheModuleFreed) {
    LoadFakes();
    // Set after the constructor has put the answer back to 1. A zero from Connect is a refusal,
    // after which the document must hold no library.
    FakeModule::connectAnswer = 0;
    view.OnCommand(CCadView::kCmdDistoLink);
    EXPECT_FALSE(doc.m_pDistoLibrary);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("La connexion au distance-mètre Bluetooth a échoué"), std::string::npos)
        << asked[0];
}

TEST_F(DistoLink, CancelOrNoCodificationConnectsNothing) {
    LoadFakes();
    chooseDriver = false;
    view.OnCommand(CCadView::kCmdDistoLink);
    EXPECT_EQ(connectionDialogs, 1);
    EXPECT_EQ(FakeModule::connects, 0);
    // No codification, and none is loaded: the dialog is not even shown.
    doc.m_nCodificationState = 0;
    doc.m_loadCodification = [] { return false; };
    // The driver would now be accepted, so only the absent codification can stop the command. The
    // dialog count stays at 1, from the first press.
    chooseDriver = true;
    view.OnCommand(CCadView::kCmdDistoLink);
    EXPECT_EQ(connectionDialogs, 1);
    EXPECT_EQ(FakeModule::connects, 0);
}

} // namespace
