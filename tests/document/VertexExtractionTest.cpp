// Observations at the vertices of a line: one per place, within half a
// millimetre, numbered from a free first number the surveyor confirms.
#include "FakeAppServices.h"
#include "document/CKestDoc.h"
#include "document/XDocumentView.h"
#include "document/XLayer.h"
#include "entities/XText.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

// Plays the surveyor at the question for the first number. No answer means cancel, an empty one
// confirms the proposal, "<vide>" returns an emptied field, and anything else replaces the
// proposal.
class AnsweringApp : public FakeAppServices {
public:
    bool AskText(std::string& value, const std::string& prompt) override {
        // Recorded before the answer is looked at, so cancelled questions are counted as well.
        proposed.push_back(value);
        prompts.push_back(prompt);
        if (!answer) return false;
        if (!answer->empty()) value = *answer;
        // The marker is needed because an empty answer already means confirming. The line above
        // has copied the marker into value, and this clears it again.
        if (*answer == "<vide>") value.clear();
        return true;
    }
    std::optional<std::string> answer = std::string(); // empty: confirm as proposed
    std::vector<std::string> proposed, prompts;
};

class VertexExtractionTest : public ::testing::Test {
protected:
    VertexExtractionTest() { doc.OnNewDocument(); }
    // Builds a line in the current layer with Z fixed at 5, so its places differ in X and Y alone.
    // The tests use the returned pointer but never delete it.
    XPolyline* Line(std::initializer_list<std::array<double, 2>> points) {
        auto* line = new XPolyline();
        for (const auto& p : points) {
            auto vertex = std::make_unique<XVertex>();
            vertex->m_x = p[0], vertex->m_y = p[1], vertex->m_z = 5;
            XPolyline::AddVertex(*line, std::move(vertex));
        }
        doc.m_pCurLayer->AddEntity(line, false, true);
        return line;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const CVisee* v : doc.m_arrVisees.Items())
            names.push_back(v->m_strPoint);
        return names;
    }

    AnsweringApp app;
    CKestDoc doc;
};

TEST_F(VertexExtractionTest, OneObservationPerPlaceWithinHalfAMillimetre) {
    struct Case {
        const char* name;
        std::initializer_list<std::array<double, 2>> points;
        std::vector<std::string> made;
    };
    // The tolerance works on each coordinate, not on the distance: points 0.0004 apart in both X
    // and Y are about 0.00057 apart, more than half a millimetre, and still count as one place. At
    // 0.0006 in each they are two.
    for (const Case& c : {
             Case{"closed, last on first", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, {"P1", "P2", "P3"}},
             Case{"0.0004 apart", {{0, 0}, {0.0004, 0.0004}}, {"P1"}},
             Case{"0.0006 apart", {{0, 0}, {0.0006, 0.0006}}, {"P1", "P2"}},
         }) {
        SCOPED_TRACE(c.name);
        // Frees the name P1 again, so that each case numbers from the start and Names holds its
        // own results alone.
        while (doc.GetViseeCount() > 0)
            doc.RemoveViseeAt(0);
        const std::string first = "P1";
        EXPECT_TRUE(doc.ExtractSommets(Line(c.points), &first));
        EXPECT_EQ(Names(), c.made);
        // Both bits must be set, hence the comparison with the full mask; a plain non-zero test
        // would accept one of them.
        for (const CVisee* v : doc.m_arrVisees.Items())
            EXPECT_EQ(v->m_nFlags & (CVisee::kKnownXY | CVisee::kKnownZ), CVisee::kKnownXY | CVisee::kKnownZ);
    }
}

TEST_F(VertexExtractionTest, ATakenFirstNumberMovesOnAndAnEmptyOneIsRefused) {
    auto taken = std::make_unique<CVisee>();
    taken->m_strPoint = "P10";
    // Puts the existing observation far from the line's vertices at X 0 and 1, so it matters for
    // its name and not for its place.
    taken->m_dXpt = 500;
    doc.AddVisee(taken, -1);
    XPolyline* line = Line({{0, 0}, {1, 0}});
    const std::string first = "P10";
    EXPECT_TRUE(doc.ExtractSommets(line, &first));
    // One question for the whole line: P10 is taken, P11 is proposed, and the second vertex takes
    // P12 without asking.
    ASSERT_EQ(app.proposed.size(), 1u);
    EXPECT_EQ(app.proposed[0], "P11") << "proposed already free";
    EXPECT_EQ(Names(), (std::vector<std::string>{"P10", "P11", "P12"}));

    // Typed over with a taken name: made free before the first vertex.
    doc.RemoveViseeAt(2);
    // Removed from the end backwards, since removing index 1 first would shift the other one down.
    doc.RemoveViseeAt(1);
    app.answer = "P10";
    EXPECT_TRUE(doc.ExtractSommets(line, &first));
    EXPECT_EQ(Names(), (std::vector<std::string>{"P10", "P11", "P12"}));

    app.messages.clear();
    app.answer = "<vide>";
    EXPECT_FALSE(doc.ExtractSommets(line, &first));
    EXPECT_EQ(app.messages, (std::vector<std::string>{"Le numéro de sommet doit être renseigné"}));
    // No answer at all now, which is a cancel. Like the empty number it makes nothing, so the
    // count stays at the three observations from before.
    app.answer.reset();
    EXPECT_FALSE(doc.ExtractSommets(line, &first)) << "cancelled";
    EXPECT_EQ(doc.GetViseeCount(), 3u);
}

struct HintRecorder : XDocumentView {
    void OnUpdate(const void*, int hint, const void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

TEST_F(VertexExtractionTest, TextsAloneMakeNothingButTheCommandSucceedsAndRefreshesTheViews) {
    HintRecorder views;
    doc.AddView(&views);
    auto* text = new XText();
    doc.m_pCurLayer->AddEntity(text, false, true);
    // Drops whatever adding the text may have sent, so the list holds the hints of the extraction
    // alone.
    views.hints.clear();
    EXPECT_TRUE(doc.ExtractSommets(text));
    EXPECT_EQ(doc.GetViseeCount(), 0u);
    EXPECT_EQ(views.hints, (std::vector<int>{13}));

    XPolyline* line = Line({{0, 0}});
    views.hints.clear();
    app.answer.reset();
    EXPECT_FALSE(doc.ExtractSommets(line));
    EXPECT_TRUE(views.hints.empty()) << "a cancelled extraction refreshes nothing";
    // The recorder is a local and is destroyed before the document, which would otherwise keep a
    // pointer to a dead view.
    doc.RemoveView(&views);
}

} // namespace
