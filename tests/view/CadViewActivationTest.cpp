// The drawing view's activation: leaving the view takes its caret away and
// hides its links panel, unless field work runs with the companion map on
// the main link; coming back starts the caret at the corner, shows the
// command line again and, outside field work, refreshes the ribbon. And the
// palette message: the views redraw only when the screen's palette changed.
#include "document/CKestDoc.h"
#include "platform/drawing/ScreenPalette.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "view/CCadView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// CCadView is driven here without its widget: recording callbacks, service overrides and stub
// windows take the place of the screen. The activation tests call OnActivateView with true or
// false and look at the caret, the links panel, the ribbon requests and the command line text. The
// palette test sends OnPaletteMessage and follows the result through a replaced palette realizer
// to the hint a second view of the document receives. Several callbacks capture locals, so the
// order of declaration and the clean-up at the end of a test matter.
TEST(CadViewActivation, DeactivationHidesThePanelAndTheCaretButInCompanionMapFieldWork) {
    kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CCadView view(&doc);
    std::vector<bool> panel;
    view.m_showLinksPanel = [&panel](bool shown) { panel.push_back(shown); };
    struct Case {
        const char* what;
        int mode;
        std::uint16_t family, state;
        bool hides;
    };
    // The panel stays only when mode 5, family 18 and state 16 come together. Each of the first
    // three rows departs from that in one value: mode 0, family 2, then state 0.
    const Case cases[] = {
        {"drawing", 0, 18, 16, true},
        {"field work, other instrument", 5, 2, 16, true},
        {"field work, companion map not ready", 5, 18, 0, true},
        {"field work with the companion map", 5, 18, 16, false},
    };
    for (const Case& c : cases) {
        panel.clear();
        view.SetMode(c.mode);
        doc.m_linkInstrument.FormatFichier = c.family;
        doc.m_linkInstrument.FluxProtocol = c.state;
        // The caret starts visible and away from the corner, so that both the move to 0, 0 and the
        // hiding are real changes in every round.
        view.m_bCaretShown = true;
        view.m_ptCaret = {40, 50};
        view.OnActivateView(true);
        EXPECT_EQ(view.CaretPosition(), (XDevicePoint{0, 0})) << c.what;
        view.OnActivateView(false);
        EXPECT_FALSE(view.IsCaretShown()) << c.what;
        // An empty list means the callback was not called at all during the round, so the
        // activation just before did not ask for the panel either.
        EXPECT_EQ(panel, c.hides ? std::vector<bool>{false} : std::vector<bool>{}) << c.what;
    }
}

// Keeps the arguments of each ribbon request instead of acting on them, so a test can check how
// many were made as well as what they asked.
struct RibbonServices : FakeAppServices {
    struct Refresh {
        CKestDoc* doc;
        int kind;
        bool hideContext;
        int mode;
    };
    std::vector<Refresh> refreshes;
    void UpdateRibbonCategories(CKestDoc* doc, int kind, bool hideContext, int mode) override {
        refreshes.push_back({doc, kind, hideContext, mode});
    }
};

TEST(CadViewActivation, ActivationRefreshesTheRibbonForTheViewsModeOutsideFieldWork) {
    kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    RibbonServices app;
    CKestDoc doc, other;
    app.currentDoc = &other; // the frame's current document lags behind
    CCadView view(&doc);
    for (int mode : {0, 4, 5, 6}) {
        view.SetMode(mode);
        app.refreshes.clear();
        view.OnActivateView(true);
        if (mode == 5) {
            EXPECT_TRUE(app.refreshes.empty()) << "field work keeps its categories";
            continue;
        }
        ASSERT_EQ(app.refreshes.size(), 1u) << mode;
        EXPECT_EQ(app.refreshes[0].doc, &doc) << "the view's own document";
        EXPECT_EQ(app.refreshes[0].kind, CCadView::kRibbonDrawing);
        EXPECT_TRUE(app.refreshes[0].hideContext);
        EXPECT_EQ(app.refreshes[0].mode, mode);
        app.refreshes.clear();
        view.OnActivateView(false);
        EXPECT_TRUE(app.refreshes.empty()) << "leaving refreshes nothing";
    }
    // Locals are destroyed in reverse order, so both documents go before the services. Clearing
    // the pointer keeps the services from holding the address of a dead document.
    app.currentDoc = nullptr;
}

TEST(CadViewActivation, ActivationShowsTheCommandLineAgain) {
    kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CCadView view(&doc);
    std::vector<std::string> shown;
    view.CommandLine().m_refresh = [&shown](const std::string& text) { shown.push_back(text); };
    view.CommandLine().SetPrompt("Premier point : ");
    view.CommandLine().SetInput("12");
    // Whatever the two setters reported is dropped here, so the list shows only what the
    // activation calls send.
    shown.clear();
    view.OnActivateView(false);
    EXPECT_TRUE(shown.empty());
    view.OnActivateView(true);
    // The refreshed text is the prompt followed directly by the input: "Premier point : " and "12"
    // give one string, sent once.
    EXPECT_EQ(shown, std::vector<std::string>{"Premier point : 12"});
    // The callback writes to a list declared after the view and therefore destroyed before it, so
    // it is taken off while both still exist.
    view.CommandLine().m_refresh = nullptr;
}

// The screen stand-in: how each realisation was asked, and what it answers.
struct ScreenPalette {
    // Installs a realizer that captures this, so the object must stay in place while it is
    // installed. Inside the lambda, this->changed names the member, because the plain name would
    // mean the constructor's parameter.
    explicit ScreenPalette(int changed) : changed(changed) {
        platform::drawing::SetPaletteRealizer([this](const std::vector<std::uint32_t>& c, bool background) {
            colours = c;
            backgrounds.push_back(background);
            return this->changed;
        });
    }
    // An empty function takes the realizer out again, since the installed one would otherwise
    // point to a destroyed object.
    ~ScreenPalette() { platform::drawing::SetPaletteRealizer({}); }
    int changed;
    std::vector<std::uint32_t> colours;
    std::vector<bool> backgrounds;
};

// Records the hints the document sends its views.
struct HintView : XDocumentView {
    std::vector<int> hints;
    void OnUpdate(const void*, int hint, const void*) override { hints.push_back(hint); }
};

// Its drawing calls do nothing: the test only needs two windows with different addresses, one
// given to the view and one foreign to it.
struct SomeWindow : XViewWindow {
    XDeviceRect ClientRect() const override { return {0, 0, 100, 100}; }
    void InvalidateRect(const XDeviceRect*, bool) override {}
    void UpdateWindow() override {}
    void PostPaint() override {}
    bool AskYesNo(const std::string&) override { return false; }
};

TEST(CadViewPalette, TheViewsRedrawOnlyWhenRealisingTheSitesPaletteChangedTheScreen) {
    kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CCadView view(&doc);
    SomeWindow own, elsewhere;
    view.SetWindow(&own);
    HintView listener;
    doc.AddView(&listener);
    struct Case {
        const char* what;
        const XViewWindow* source;
        int changed;
        std::vector<bool> backgrounds;
        std::vector<int> hints;
    };
    // The source decides whether the palette is realised and how: none gives no call, a foreign
    // window gives background true, the view's own gives false. Hint 8 is then expected only if
    // the realizer answers with a count other than 0.
    const Case cases[] = {
        {"no window: nothing", nullptr, 3, {}, {}},
        {"another window, entries changed", &elsewhere, 3, {true}, {8}},
        {"the view's own window, in front", &own, 2, {false}, {8}},
        {"nothing changed on the screen", &elsewhere, 0, {true}, {}},
    };
    for (const Case& c : cases) {
        // The replacement lives for one round only, so after the loop no realizer of this test is
        // left installed.
        ScreenPalette screen(c.changed);
        listener.hints.clear();
        EXPECT_EQ(view.OnPaletteMessage(c.source), 0) << c.what;
        EXPECT_EQ(screen.backgrounds, c.backgrounds) << c.what;
        EXPECT_EQ(listener.hints, c.hints) << c.what;
        // Without a source window no realisation took place, so there are no colours to examine.
        if (c.backgrounds.empty()) continue;
        ASSERT_EQ(screen.colours.size(), 256u) << c.what;
        std::uint32_t tint = 0;
        ASSERT_TRUE(doc.GetPaletteColor(8, tint));
        EXPECT_EQ(screen.colours[8], tint) << "the site's own colours";
        EXPECT_EQ(screen.colours[1], 0x00FFFFu) << "yellow, 0x00BBGGRR";
    }
    // A true-colour screen, with no stand-in: realising changes nothing.
    listener.hints.clear();
    EXPECT_EQ(view.OnPaletteMessage(&elsewhere), 0);
    EXPECT_TRUE(listener.hints.empty());
    // The listener and the window were declared after the document and the view and are destroyed
    // first, so both links are cut here.
    doc.RemoveView(&listener);
    view.SetWindow(nullptr);
}

} // namespace
