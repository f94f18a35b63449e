// The stake-out offset panes without their windows: the values shown on
// binding, the slope arithmetic of each field, the quiet refreshes, the
// buttons' cycles and faces, the shown and enabled rules and the chainage
// commands.
#include "fieldwork/CDialogBarImplantationDeport.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/CibleImplantation.h"
#include "fieldwork/Implantation.h"

#include "document/CKestDoc.h"
#include "settings/SurfaceSections.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

namespace {

using Bar = CDialogBarImplantationDeport;

struct NumberApp : FakeAppServices {
    bool AskNumber(const std::string& prompt, double& value) override {
        prompts.push_back(prompt);
        if (!number) return false;
        value = *number;
        return true;
    }
    std::optional<double> number;
    std::vector<std::string> prompts;
};

// The pane's window as the frame makes it: edits showing "%.3lf" of their
// variables, whose every change (typed or shown) notifies the pane.
struct FakeWindow {
    explicit FakeWindow(Bar& bar) : bar(bar) {
        bar.onBind = [this](CibleImplantation* r) {
            vars[Bar::kEditDeport] = &r->m_dDeport;
            vars[Bar::kEditPK0] = &r->m_dPK0;
            vars[Bar::kEditPas] = &r->m_dPas;
            vars[Bar::kEditOffsetPK] = &r->m_dOriginePas;
            record = r;
        };
        vars[Bar::kEditPente] = &bar.m_dPente;
        vars[Bar::kEditRatioH] = &bar.m_dRatioH;
        vars[Bar::kEditRatioV] = &bar.m_dRatioV;
        vars[Bar::kEditDeltaZ] = &bar.m_dDeltaZ;
        vars[Bar::kEditAltitude] = &bar.m_dAltitude;
        vars[Bar::kEditPente2] = &bar.m_dPente2;
        vars[Bar::kEditRatio2H] = &bar.m_dRatio2H;
        vars[Bar::kEditRatio2V] = &bar.m_dRatio2V;
        bar.displayField = [this](int id) {
            if (id == 0) {
                for (auto& [field, var] : this->vars)
                    Show(field);
            } else {
                Show(id);
            }
        };
        bar.readFields = [this] {
            ++reads;
            bool all = true;
            for (auto& [field, text] : texts) {
                char* end = nullptr;
                const double v = std::strtod(text.c_str(), &end);
                if (text.empty() || *end) {
                    all = false;
                    continue;
                }
                *this->vars[field] = v;
            }
            if (record) record->m_bPente = entree;
            return all;
        };
    }
    void Show(int id) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.3lf", *vars[id]);
        texts[id] = buffer;
        bar.OnFieldChanged(id);
    }
    void Type(int id, const std::string& text) {
        texts[id] = text;
        bar.OnFieldChanged(id);
    }
    std::string Ratio() { return texts[Bar::kEditRatioH] + " / " + texts[Bar::kEditRatioV]; }

    Bar& bar;
    std::map<int, double*> vars;
    std::map<int, std::string> texts;
    CibleImplantation* record = nullptr;
    int entree = 0;
    int reads = 0;
};

std::unique_ptr<XPolyline> Axis() {
    auto p = std::make_unique<XPolyline>();
    p->AddVertex(std::make_unique<XVertex>(0, 0, 100));
    p->AddVertex(std::make_unique<XVertex>(100, 0, 100));
    p->AddVertex(std::make_unique<XVertex>(100, 100, 100));
    p->UpdateExtents();
    return p;
}

class StakeOutOffsetBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        impl.bringIntoView = [this](const double*, double) { ++centred; };
        work.m_nMode = CImplantation::kModeStakeOut;
    }
    // A record of the axis's first segment in the kind; the pane bound to it.
    CibleImplantation& Stake(int kind, double offset, double slope, Bar& bar) {
        CibleImplantation* r = CibleImplantation::GetOrCreate(axis.get());
        r->m_nMode = kind;
        r->SetSegment(0);
        r->m_dDeport = offset;
        r->m_dDevers = slope;
        r->m_dDeportZ = offset * slope;
        UpdateCibleImplantation(*r);
        impl.m_pCibleObjet = axis.get();
        bar.SetImplantation(r, &impl);
        return *r;
    }

    kst::test::IsolatedUserFolders folders;
    NumberApp app;
    CKestDoc doc;
    CFieldWork work{doc};
    CImplantation impl{doc, work};
    std::unique_ptr<XPolyline> axis = Axis();
    FakeWindow window{impl.m_barDeport};
    FakeWindow windowPK{impl.m_barDeportPK};
    int centred = 0;
};

TEST_F(StakeOutOffsetBarTest, BindingShowsTheSlopeEveryWayAndAPercentTypedRefreshesTheOthersQuietly) {
    // Kind 2: 10 beyond the end of the segment (100, 0).
    CibleImplantation& r = Stake(2, 10, 0.05, impl.m_barDeport);
    EXPECT_EQ(window.texts[Bar::kEditDeport], "10.000");
    EXPECT_EQ(window.texts[Bar::kEditPente], "5.000");
    EXPECT_EQ(window.texts[Bar::kEditDeltaZ], "0.500");
    EXPECT_EQ(window.Ratio(), "10.000 / 0.500");
    EXPECT_EQ(window.texts[Bar::kEditAltitude], "100.500");
    EXPECT_TRUE(impl.m_barDeport.IsVisible());

    window.reads = 0;
    window.Type(Bar::kEditPente, "10");
    // Only the typed field's handler read the fields: the refreshed ones ran none.
    EXPECT_EQ(window.reads, 1);
    EXPECT_EQ(window.texts[Bar::kEditDeltaZ], "1.000");
    EXPECT_EQ(window.Ratio(), "1.000 / 0.100");
    EXPECT_DOUBLE_EQ(r.m_dDevers, 0.1);
    EXPECT_DOUBLE_EQ(r.m_dDeportZ, 1.0);
    EXPECT_DOUBLE_EQ(r.m_ptCible[0], 110);
    EXPECT_DOUBLE_EQ(r.m_ptCible[2], 101);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(impl.m_cible[i], r.m_ptCible[i]);

    // A ratio typed gives the percent and the height; the absolute height follows.
    window.Type(Bar::kEditRatioH, "4");
    EXPECT_EQ(window.texts[Bar::kEditPente], "2.500");
    EXPECT_EQ(window.texts[Bar::kEditDeltaZ], "0.250");
    EXPECT_EQ(window.texts[Bar::kEditAltitude], "100.250");

    // A longer offset keeps the slope given and raises the height.
    window.Type(Bar::kEditDeport, "20");
    EXPECT_EQ(window.texts[Bar::kEditDeltaZ], "0.500");
    EXPECT_DOUBLE_EQ(r.m_ptCible[0], 120);
    EXPECT_DOUBLE_EQ(r.m_ptCible[2], 100.5);
}

// The target moved from elsewhere: the bound pane shows the record again,
// the height where the base now is; the unbound pane shows nothing, and the
// pane's own edit leaves the text being typed as it is.
TEST_F(StakeOutOffsetBarTest, TheTargetsRefreshShowsTheRecordAgainInTheBoundPane) {
    CibleImplantation& r = Stake(2, 10, 0.05, impl.m_barDeport);
    window.Type(Bar::kEditPente, "10");
    EXPECT_EQ(window.texts[Bar::kEditPente], "10");
    r.m_dDeport = 30;
    r.m_ptBase[2] = 120;
    window.reads = 0;
    impl.UpdateRibbonPosition();
    EXPECT_EQ(window.texts[Bar::kEditDeport], "30.000");
    EXPECT_EQ(window.texts[Bar::kEditPente], "10.000");
    EXPECT_EQ(window.texts[Bar::kEditAltitude], "121.000");
    // Shown quietly: no handler ran.
    EXPECT_EQ(window.reads, 0);
    EXPECT_TRUE(windowPK.texts.empty());
}

TEST_F(StakeOutOffsetBarTest, HeightsGiveTheSlopeAndAZeroOffsetGivesZerosWithoutDividing) {
    const struct {
        int field;
        const char* typed;
        double offset;
        const char *deltaZ, *percent, *ratio;
    } cases[] = {
        {Bar::kEditAltitude, "101.0", 10, "1.000", "10.000", "1.000 / 0.100"},
        {Bar::kEditAltitude, "101.0", 0, "1.000", "0.000", "0.000 / 0.000"},
        {Bar::kEditDeltaZ, "1.0", 10, "1.000", "10.000", "1.000 / 0.100"},
        {Bar::kEditDeltaZ, "1.0", 0.000001, "1.000", "0.000", "0.000 / 0.000"},
        {Bar::kEditRatioH, "0", 10, "0.000", "0.000", "0 / 0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CibleImplantation& r = Stake(2, c.offset, 0.01, impl.m_barDeport);
        if (c.field == Bar::kEditRatioH) window.texts[Bar::kEditRatioV] = "0.1";
        window.Type(c.field, c.typed);
        // The typed field keeps its text, the others show the values.
        EXPECT_DOUBLE_EQ(std::atof(window.texts[Bar::kEditDeltaZ].c_str()), std::atof(c.deltaZ));
        EXPECT_EQ(window.texts[Bar::kEditPente], c.percent);
        EXPECT_EQ(window.Ratio(), c.ratio);
        EXPECT_NEAR(r.m_dDevers * 100, std::atof(c.percent), 1e-12);
        EXPECT_DOUBLE_EQ(r.m_ptCible[2], 100 + std::atof(c.deltaZ));
    }
}

TEST_F(StakeOutOffsetBarTest, ARefusedTextKeepsTheTarget) {
    CibleImplantation& r = Stake(2, 10, 0.05, impl.m_barDeport);
    const double before[3] = {r.m_ptCible[0], r.m_ptCible[1], r.m_ptCible[2]};
    window.Type(Bar::kEditPente, "1,2x");
    window.Type(Bar::kEditDeport, "");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r.m_ptCible[i], before[i]);
    EXPECT_DOUBLE_EQ(r.m_dDevers, 0.05);
}

TEST_F(StakeOutOffsetBarTest, ThePositionButtonCyclesTheKindsWithTheirFaces) {
    CibleImplantation& r = Stake(2, 3, 0, impl.m_barDeport);
    const struct {
        int kind, image;
        unsigned text;
    } cycle[] = {{8, 34270, 59054}, {4, 34268, 59054}, {3, 34265, 59052}, {5, 34267, 59055},
                 {6, 4886, 59124},  {7, 4885, 59124},  {9, 34269, 59055}, {2, 4357, 59053}};
    for (const auto& step : cycle) {
        ASSERT_TRUE(impl.m_barDeport.OnCommand(Bar::kBtnPosition));
        EXPECT_EQ(r.m_nMode, step.kind);
        EXPECT_EQ(impl.m_barDeport.ButtonFace(Bar::kBtnPosition).image, step.image);
        EXPECT_EQ(impl.m_barDeport.ButtonFace(Bar::kBtnPosition).text, step.text);
        EXPECT_DOUBLE_EQ(impl.m_cible[0], r.m_ptCible[0]);
        EXPECT_DOUBLE_EQ(impl.m_cible[1], r.m_ptCible[1]);
    }
    // The PK pane switches right and left.
    CibleImplantation& pk = Stake(10, 2, 0, impl.m_barDeportPK);
    impl.m_barDeportPK.OnCommand(Bar::kBtnPosition);
    EXPECT_EQ(pk.m_nMode, 11);
    EXPECT_EQ(impl.m_barDeportPK.ButtonFace(Bar::kBtnPosition).image, 34276);
    impl.m_barDeportPK.OnCommand(Bar::kBtnPosition);
    EXPECT_EQ(pk.m_nMode, 10);
    EXPECT_EQ(impl.m_barDeportPK.ButtonFace(Bar::kBtnPosition).image, 34275);
}

TEST_F(StakeOutOffsetBarTest, TheSlopeModesShowTheirFieldsAndTheGroundEntryEnablesTheSecondSlope) {
    Bar& bar = impl.m_barDeport;
    CibleImplantation& r = Stake(2, 10, 0.05, bar);
    auto shown = [&](int id) { return bar.Control(id).shown; };
    const struct {
        int mode, image;
        unsigned text;
        int field;
    } modes[] = {{1, 34273, 59056, Bar::kEditRatioH},
                 {3, 34277, 59057, Bar::kEditDeltaZ},
                 {4, 34830, 25420, Bar::kEditAltitude},
                 {0, 34274, 59056, Bar::kEditPente}};
    for (const auto& m : modes) {
        bar.OnCommand(Bar::kBtnPente);
        EXPECT_EQ(bar.m_nModePente, m.mode);
        EXPECT_EQ(bar.ButtonFace(Bar::kBtnPente).image, m.image);
        EXPECT_EQ(bar.ButtonFace(Bar::kBtnPente).text, m.text);
        for (int id : {Bar::kEditPente, Bar::kEditRatioH, Bar::kEditDeltaZ, Bar::kEditAltitude})
            EXPECT_EQ(shown(id), id == m.field) << m.mode << " " << id;
        EXPECT_EQ(shown(Bar::kEditRatioV), m.field == Bar::kEditRatioH);
        EXPECT_EQ(shown(Bar::kTextRatio), m.field == Bar::kEditRatioH);
    }
    // The mode chosen is the one the next binding opens in.
    bar.OnCommand(Bar::kBtnPente);
    bar.OnCommand(Bar::kBtnPente2);
    bar.SetImplantation(&r, &impl);
    EXPECT_EQ(bar.m_nModePente, 1);
    EXPECT_EQ(bar.m_nModePente2, 1);
    EXPECT_EQ(bar.ButtonFace(Bar::kBtnPente2).image, 34271);

    // Without "Entrée en terre" the second slope is greyed and kept.
    r.m_dPente = 0.25;
    bar.SetImplantation(&r, &impl);
    for (int id : {Bar::kBtnPente2, Bar::kEditRatio2H, Bar::kEditRatio2V})
        EXPECT_FALSE(bar.Control(id).enabled) << id;
    EXPECT_EQ(window.texts[Bar::kEditRatio2V], "0.250");
    window.entree = 1;
    const int before = centred;
    bar.OnCommand(Bar::kCheckEntreeEnTerre);
    EXPECT_EQ(r.m_bPente, 1);
    EXPECT_GT(centred, before);
    for (int id : {Bar::kBtnPente2, Bar::kEditRatio2H, Bar::kEditRatio2V})
        EXPECT_TRUE(bar.Control(id).enabled) << id;
    EXPECT_EQ(window.texts[Bar::kEditRatio2V], "0.250");
    window.Type(Bar::kEditRatio2H, "2");
    EXPECT_DOUBLE_EQ(r.m_dPente, 0.125);
    EXPECT_EQ(window.texts[Bar::kEditPente2], "12.500");
    window.Type(Bar::kEditRatio2H, "0");
    EXPECT_EQ(r.m_dPente, 0);
}

TEST_F(StakeOutOffsetBarTest, TheChainageCommandsAndTheFloatingChainage) {
    Bar& bar = impl.m_barDeportPK;
    CibleImplantation& r = Stake(10, 2, 0, bar);
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_FALSE(impl.m_barDeport.Control(Bar::kEditPK0).shown);

    // "PK flottant" greys the chainage fields and "PK courant", which then does nothing.
    bar.OnCommand(Bar::kCheckPKFlottant);
    EXPECT_EQ(r.m_bSuiviCanne, 1);
    for (int id : {Bar::kEditPK0, Bar::kEditPas, Bar::kEditOffsetPK, Bar::kBtnPKCourant})
        EXPECT_FALSE(bar.Control(id).enabled) << id;
    bool enabled = true;
    EXPECT_TRUE(bar.OnUpdateCommand(Bar::kBtnPKCourant, enabled));
    EXPECT_FALSE(enabled);
    app.number = 50;
    bar.OnCommand(Bar::kBtnPKCourant);
    EXPECT_TRUE(app.prompts.empty());
    bar.OnCommand(Bar::kCheckPKFlottant);
    EXPECT_TRUE(bar.Control(Bar::kEditPK0).enabled);

    // "PK courant" asks for the chainage; cancelled it changes nothing.
    app.number.reset();
    const double pk = r.m_dPK;
    bar.OnCommand(Bar::kBtnPKCourant);
    ASSERT_EQ(app.prompts.size(), 1u);
    EXPECT_EQ(app.prompts[0], "PK courant");
    EXPECT_EQ(r.m_dPK, pk);
    app.number = 30;
    bar.OnCommand(Bar::kBtnPKCourant);
    EXPECT_EQ(r.m_dPK, 30);
    EXPECT_DOUBLE_EQ(impl.m_cible[0], 30);
    EXPECT_DOUBLE_EQ(impl.m_cible[1], -2);

    // Chainages from the first point of a record 35.0 along its polyline.
    r.SetSegment(0);
    r.m_ptDebut[0] = 35;
    // The command comes through the view's stake-out.
    EXPECT_TRUE(impl.OnCommand(Bar::kCmdOrigineSurAxe));
    EXPECT_EQ(windowPK.texts[Bar::kEditPK0], "-35.000");
    EXPECT_EQ(r.m_dPK0, -35);
    EXPECT_EQ(r.m_dPK, 0);
    bar.OnCommand(Bar::kBtnOrigineZero);
    EXPECT_EQ(r.m_dPK0, 0);
    EXPECT_EQ(windowPK.texts[Bar::kEditPK0], "0.000");
}

TEST_F(StakeOutOffsetBarTest, AnUnboundPaneEditsARecordOfItsOwn) {
    Bar bar;
    EXPECT_EQ(bar.Target().m_nMode, 1);
    bar.BindFields();
    bar.m_dPente = 5;
    EXPECT_TRUE(bar.OnFieldChanged(Bar::kEditPente));
    EXPECT_DOUBLE_EQ(bar.Target().m_dDevers, 0.05);
    EXPECT_FALSE(bar.OnFieldChanged(Bar::kEditOffsetPK));
    EXPECT_FALSE(bar.OnCommand(1));
}

} // namespace
