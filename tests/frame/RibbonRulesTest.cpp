/*
 * Checks which ribbon categories appear for a given ribbon state, and how a command's text is cut
 * into description and tooltip. States are built by Site and then adjusted field by field. Shown
 * asks IsCategoryShown about one id after another and gathers the answers into a set, so the first
 * test can compare everything visible at once, while the field test asks about single categories.
 */
#include "frame/ribbon/RibbonCategoryRules.h"
#include "frame/ribbon/RibbonIds.h"
#include "frame/ribbon/RibbonTooltip.h"
#include "instruments/LinkKinds.h"

#include <gtest/gtest.h>

#include <set>

using namespace ribbon;

namespace {

// A category can turn up in the result only if it is listed here, so an id left out would go
// unnoticed by the exact comparisons below.
std::set<std::int32_t> Shown(const XRibbonState& s) {
    std::set<std::int32_t> out;
    for (std::int32_t id : {kCatMenu,         kCatFichier,      kCatCarnet,    kCatImplantationCarnet,
                            kCatStation,      kCatCalculs,      kCatTantieme,  kCatResultats,
                            kCatCodification, kCatDessin,       kCatObjets,    kCatOutils,
                            kCatLorvex,       kCatBrindel,      kCatAppareil,  kCatImplantationDessin,
                            kCatOrientation,  kCatLocalisation, kCatDetection, kCatSondeur,
                            kCatSaisiePoint})
        if (IsCategoryShown(id, s)) out.insert(id);
    return out;
}

// An open document. With saved false it has no path, and the rules then show the same as for no
// document at all: kCatFichier alone.
XRibbonState Site(int kind, bool saved = true) {
    XRibbonState s;
    s.hasDocument = true;
    s.hasPath = saved;
    s.viewKind = kind;
    return s;
}

} // namespace

TEST(RibbonRulesTest, CategoriesFollowTheDocumentAndTheViewKind) {
    EXPECT_EQ(Shown(XRibbonState{}), (std::set<std::int32_t>{kCatFichier}));
    EXPECT_EQ(Shown(Site(0, false)), (std::set<std::int32_t>{kCatFichier})) << "a site never saved";
    EXPECT_EQ(Shown(Site(0)), (std::set<std::int32_t>{kCatMenu}));
    EXPECT_EQ(Shown(Site(kViewCarnet)),
              (std::set<std::int32_t>{kCatMenu, kCatCarnet, kCatImplantationCarnet}));
    EXPECT_EQ(Shown(Site(kViewPad)), (std::set<std::int32_t>{kCatMenu, kCatResultats}));
    EXPECT_EQ(Shown(Site(kViewStation)), (std::set<std::int32_t>{kCatMenu, kCatStation}));
    EXPECT_EQ(Shown(Site(kViewCalcul)), (std::set<std::int32_t>{kCatMenu, kCatCalculs}));
    EXPECT_EQ(Shown(Site(kViewCode)), (std::set<std::int32_t>{kCatMenu, kCatCodification}));
    EXPECT_EQ(Shown(Site(kViewTantieme)), (std::set<std::int32_t>{kCatMenu, kCatTantieme}));
    // The exact match also shows that kCatLorvex and the device categories are hidden in a plain
    // drawing; each waits for a flag of its own.
    const std::set<std::int32_t> drawing{kCatMenu, kCatDessin, kCatObjets, kCatOutils, kCatBrindel};
    EXPECT_EQ(Shown(Site(kViewDessin)), drawing);
    EXPECT_EQ(Shown(Site(kViewDessin3)), drawing);
    XRibbonState dgn = Site(kViewDessin);
    dgn.dgnMode = true;
    EXPECT_TRUE(IsCategoryShown(kCatLorvex, dgn));
    EXPECT_FALSE(IsCategoryShown(kCatSaisiePoint, dgn)) << "a context category is no permanent one";
}

TEST(RibbonRulesTest, FieldCategoriesFollowTheLinksAndTheMode) {
    struct Case {
        int kind, mode, protocol;
        bool link, appareil, implantation, orientation;
    };
    // With a running link on a drawing, mode 5 adds kCatImplantationDessin and mode 4 adds
    // kCatOrientation. In the kProtocolLogiciel and kProtocolSocket rows these modes add neither,
    // yet kCatAppareil stays. The last row has a link and mode 5 but no drawing, and gets none of
    // the three.
    const Case cases[] = {
        {kViewDessin, 5, 0, false, false, false, false}, // no link thread
        {kViewDessin, 0, 0, true, true, false, false},
        {kViewDessin, 5, 0, true, true, true, false},
        {kViewDessin3, 4, 0, true, true, false, true},
        {kViewDessin, 5, links::kProtocolLogiciel, true, true, false, false},
        {kViewDessin, 4, links::kProtocolSocket, true, true, false, false},
        {kViewCarnet, 5, 0, true, false, false, false}, // not a drawing
    };
    for (const Case& c : cases) {
        XRibbonState s = Site(c.kind);
        s.viewMode = c.mode;
        s.linkProtocol = c.protocol;
        s.linkRunning = c.link;
        EXPECT_EQ(IsCategoryShown(kCatAppareil, s), c.appareil)
            << c.kind << " " << c.mode << " " << c.protocol;
        EXPECT_EQ(IsCategoryShown(kCatImplantationDessin, s), c.implantation) << c.mode << " " << c.protocol;
        EXPECT_EQ(IsCategoryShown(kCatOrientation, s), c.orientation) << c.mode << " " << c.protocol;
    }
    // No link is set here: the antenna and the detector bring their categories without one.
    XRibbonState s = Site(kViewDessin);
    s.antennaRunning = true;
    s.detectorRunning = true;
    s.detectorFamily = links::kFamilySondeur;
    EXPECT_TRUE(IsCategoryShown(kCatLocalisation, s));
    EXPECT_TRUE(IsCategoryShown(kCatSondeur, s));
    EXPECT_FALSE(IsCategoryShown(kCatDetection, s));
    s.detectorFamily = links::kFamilyDetection;
    EXPECT_TRUE(IsCategoryShown(kCatDetection, s));
}

TEST(RibbonRulesTest, TooltipIsTheTextAfterTheLineBreakWithoutMnemonics) {
    // Only the first line break divides the text: the last case keeps its second break inside the
    // tooltip and loses the trailing ampersand. A doubled ampersand becomes one, a single one
    // vanishes, and text without a break is all description.
    const struct {
        const char* text;
        const char* description;
        const char* tooltip;
    } cases[] = {
        {"desc\n&Tool", "desc", "Tool"},
        {"Copie\nCopier && coller", "Copie", "Copier & coller"},
        {"Seule description", "Seule description", ""},
        {"", "", ""},
        {"a\nb\nc&", "a", "b\nc"},
    };
    for (const auto& c : cases) {
        const auto [description, tooltip] = SplitCommandText(c.text);
        EXPECT_EQ(description, c.description) << c.text;
        EXPECT_EQ(tooltip, c.tooltip) << c.text;
    }
}
