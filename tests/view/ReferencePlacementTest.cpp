// External references just attached: where they are offered to go, the
// caption of the load switch, and the order of the list.
#include "view/ReferencePlacement.h"

#include "document/CKestDoc.h"
#include "entities/XLine.h"
#include "entities/XRef.h"
#include "settings/Texts.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

namespace {

// A reference 100 m wide centred on (500, 500).
constexpr XEntityExtents kPlan{450, 480, 550, 520, 0, 0};

TEST(ReferencePlacement, AReferenceFarFromWhereTheSurveyorLooksIsOfferedToMove) {
    using P = XReferencePrePosition;
    struct Case {
        const char* what;
        bool link;
        std::int64_t ageMs;
        double last[2], centre[2];
        P::Ask ask;
    } cases[] = {
        {"900 m from the screen centre", false, 0, {0, 0}, {1400, 500}, P::kNone},
        {"1100 m from the screen centre", false, 0, {0, 0}, {1600, 500}, P::kScreenCentre},
        {"a fresh measurement far away", true, 1000, {500, 5000}, {500, 500}, P::kLastPosition},
        {"a fresh measurement near, the screen far", true, 49999, {520, 500}, {9000, 9000}, P::kNone},
        {"a measurement 60 s old", true, 60000, {500, 5000}, {1600, 500}, P::kScreenCentre},
        {"a measurement without a link", false, 1000, {500, 5000}, {500, 500}, P::kNone},
    };
    for (const Case& c : cases) {
        const P p = ChooseReferencePrePosition(kPlan, c.link, c.ageMs, c.last, c.centre);
        EXPECT_EQ(p.ask, c.ask) << c.what;
        const double* target = c.link && c.ageMs < kRecentMeasurementMs ? c.last : c.centre;
        EXPECT_DOUBLE_EQ(p.dx, target[0] - 500) << c.what;
        EXPECT_DOUBLE_EQ(p.dy, target[1] - 500) << c.what;
    }
    EXPECT_EQ(PrePositionQuestion(P::kLastPosition), 61962u);
    EXPECT_EQ(PrePositionQuestion(P::kScreenCentre), 61963u);
    EXPECT_EQ(PrePositionQuestion(P::kNone), 0u);
}

TEST(ReferencePlacement, TheLoadSwitchReadsOffOnlyWhileEverySelectedReferenceIsLoaded) {
    EXPECT_EQ(ReferenceLoadCaption({true, true}, "&Voir"), GetString(25229));
    EXPECT_EQ(ReferenceLoadCaption({true, false, true}, "&Off"), "&Voir");
    EXPECT_EQ(ReferenceLoadCaption({}, "&Off"), "&Off");
    EXPECT_EQ(GetString(25229), "&Off");
}

TEST(ReferencePlacement, TheListShowsTheLastReferenceFirst) {
    FakeAppServices app;
    CKestDoc doc;
    app.currentDoc = &doc;
    doc.OnNewDocument();
    auto ref = [&doc] {
        auto r = std::make_unique<XRef>();
        XRef* raw = r.get();
        doc.AddEntity(std::move(r));
        return raw;
    };
    XRef* first = ref();
    doc.AddEntity(std::make_unique<XLine>());
    XRef* second = ref();
    EXPECT_EQ(ReferenceListOrder(doc), (std::vector<XRef*>{second, first}));
}

} // namespace
