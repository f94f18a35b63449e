// Overlapping texts moved apart: the smallest shift that clears a text, the
// overlap allowed left alone, a crowd that cannot be cleared set aside, and
// one undo that puts every text back.
#include "FakeAppServices.h"

#include "document/CKestDoc.h"
#include "document/XTextOverlap.h"
#include "document/XUndoRecording.h"
#include "entities/XEntityDocument.h"
#include "entities/XText.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Takes the lower left corner and the size, and turns them into the two corners an XTextBox holds.
// The default text is 10 wide and 2 high, so clearing it upwards is usually shorter than sideways.
XTextBox Box(double x, double y, double w = 10, double h = 2) { return {x, y, x + w, y + h}; }

XTextBox Shifted(const XTextBox& b, const XTextShift& s) {
    return {b.xmin + s.dx, b.ymin + s.dy, b.xmax + s.dx, b.ymax + s.dy};
}

// Every pair of the boxes left in the plan overlaps by no more than percent.
void ExpectNoneOverlap(const std::vector<XTextBox>& boxes, const std::vector<std::optional<XTextShift>>& shifts,
                       double percent) {
    // Boxes without a shift were set aside and take no part in the check. Indexes in a failure
    // message are those of this shortened list, not of the boxes given.
    std::vector<XTextBox> placed;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (shifts[i]) placed.push_back(Shifted(boxes[i], *shifts[i]));
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            ASSERT_LE(OverlapPercent(placed[i], placed[j]), percent) << i << " " << j;
}

// The undo records of the application, reduced to one record replayed
// backwards.
class RecordingUndo : public XUndoRecording {
public:
    // Puts itself in place as the application's recorder and keeps the one before it, which the
    // destructor puts back. Such objects must therefore be destroyed in the reverse order of their
    // making.
    RecordingUndo() { m_before = SetUndoRecording(this); }
    ~RecordingUndo() override { SetUndoRecording(m_before); }
    // A new record drops the steps of the last one, so Undo and Redo cover the latest record only,
    // while the counter goes on over all of them.
    void StartUndoRecord(CKestDoc&) override {
        ++records;
        undo.clear();
        redo.clear();
    }
    void Record(CKestDoc&, std::function<void()> u, std::function<void()> r) override {
        undo.push_back(std::move(u));
        redo.push_back(std::move(r));
    }
    // Steps are undone last first, since a later step may rest on the state an earlier one left;
    // Redo runs them in their first order. Neither empties the lists, so a Redo can follow an
    // Undo.
    bool Undo(CKestDoc&) override {
        for (auto it = undo.rbegin(); it != undo.rend(); ++it)
            (*it)();
        return true;
    }
    bool Redo(CKestDoc&) override {
        for (auto& r : redo)
            r();
        return true;
    }
    int records = 0;
    std::vector<std::function<void()>> undo, redo;

private:
    XUndoRecording* m_before = nullptr;
};

} // namespace

TEST(TextOverlapTest, EachTextTakesTheSmallestShiftThatClearsIt) {
    // A shift clears the text completely instead of stopping at the percentage allowed: two equal
    // boxes 2 high are parted by 2, though 1.6 would already bring them down to 20 percent. In the
    // second row the text spans -1 to 1 against 0 to 2, so 1 down is enough where going up would
    // take 3. In the third the boxes share 1 of their 10 in width, a tenth of each: too much at 1
    // percent, allowed at 20. The earlier text keeps its place and the later one moves.
    const struct {
        const char* what;
        std::vector<XTextBox> boxes;
        double percent;
        std::vector<std::optional<XTextShift>> expected;
    } cases[] = {
        {"the same place: up by its height", {Box(0, 0), Box(0, 0)}, 20, {XTextShift{}, XTextShift{0, 2}}},
        {"a little below: down, the short way", {Box(0, 0), Box(3, -1)}, 20, {XTextShift{}, XTextShift{0, -1}}},
        {"end to end: right, the short way", {Box(0, 0), Box(9, 0)}, 1, {XTextShift{}, XTextShift{1, 0}}},
        {"an overlap allowed stays", {Box(0, 0), Box(9, 0)}, 20, {XTextShift{}, XTextShift{}}},
        {"touching is no overlap", {Box(0, 0), Box(10, 0)}, 1, {XTextShift{}, XTextShift{}}},
        // Squares all round: the nearest free place is twice the text's
        // size away, further than it may go.
        {"walled in",
         {Box(0, 0, 2, 2), Box(0, 2, 2, 2), Box(0, -2, 2, 2), Box(-2, 0, 2, 2), Box(2, 0, 2, 2), Box(2, 2, 2, 2),
          Box(-2, 2, 2, 2), Box(2, -2, 2, 2), Box(-2, -2, 2, 2), Box(0, 0, 2, 2)},
         20,
         {XTextShift{}, XTextShift{}, XTextShift{}, XTextShift{}, XTextShift{}, XTextShift{}, XTextShift{},
          XTextShift{}, XTextShift{}, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto shifts = SeparateTextBoxes(c.boxes, c.percent);
        ASSERT_EQ(shifts.size(), c.expected.size());
        for (std::size_t i = 0; i < shifts.size(); ++i) {
            // Whether a text is set aside must agree before the shifts are compared, as an empty
            // optional has no dx or dy to read.
            ASSERT_EQ(shifts[i].has_value(), c.expected[i].has_value()) << i;
            if (!shifts[i]) continue;
            EXPECT_NEAR(shifts[i]->dx, c.expected[i]->dx, 1e-12) << i;
            EXPECT_NEAR(shifts[i]->dy, c.expected[i]->dy, 1e-12) << i;
        }
    }
}

TEST(TextOverlapTest, ACrowdOfLabelsIsLeftWithNoneOverlapping) {
    // The fixed seed makes the engine give the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(0, 60);
    std::vector<XTextBox> boxes;
    // Each box covers 9 square units, 18000 in all, for corners drawn from a square of 60 by 60,
    // or 3600. The crowd is about five times denser than the ground it starts on.
    for (int i = 0; i < 2000; ++i)
        boxes.push_back(Box(place(random), place(random), 6, 1.5));
    for (double percent : {1.0, 20.0, 60.0}) {
        SCOPED_TRACE(percent);
        const auto shifts = SeparateTextBoxes(boxes, percent);
        ExpectNoneOverlap(boxes, shifts, percent);
        int moved = 0;
        // Counts real moves only: a text set aside has no shift, and one left alone has a shift of
        // zero.
        for (const auto& s : shifts)
            moved += s && (s->dx != 0 || s->dy != 0);
        EXPECT_GT(moved, 10);
    }
}

class TextOverlapDocTest : public ::testing::Test {
protected:
    TextOverlapDocTest() {
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        app.currentDoc = &doc;
        doc.AddLayer("PLANNUMERO");
        doc.AddLayer("EXCLUS");
        doc.AddLayer("AUTRE");
    }
    // Runs before the members are destroyed, so the current document never points at one that is
    // gone.
    ~TextOverlapDocTest() override { XEntityDocument::SetCurrent(nullptr); }

    XText* Label(const std::string& layer, double x, double y, const std::string& name) {
        auto text = std::make_unique<XText>();
        text->SetTextAndHeight(1, name);
        text->SetPosition(x, y, 0);
        // The layer takes over the ownership below, so the plain pointer is taken before the move.
        // The tests use it to follow the text from layer to layer.
        XText* raw = text.get();
        EXPECT_TRUE(doc.AddEntityToLayer(layer, std::move(text)));
        return raw;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    // Built before the document and destroyed after it, so the recorder stays in place for the
    // document's whole life.
    RecordingUndo undo;
    CKestDoc doc;
};

TEST_F(TextOverlapDocTest, TwoHundredLabelsAreMovedApartAndOneUndoPutsThemBack) {
    std::vector<XText*> labels;
    // Point names of a dense cloud: 200 labels on a 20 x 10 grid tighter
    // than the labels themselves.
    for (int i = 0; i < 200; ++i)
        labels.push_back(Label("PLANNUMERO", (i % 20) * 1.5, (i / 20) * 0.6, "P" + std::to_string(1000 + i)));
    // Same place and same name as the first label but on a layer not searched: it would overlap
    // that label entirely if it were taken into account.
    XText* other = Label("AUTRE", 0, 0, "P1000");
    const XEntityExtents otherBefore = other->GetExtents();
    struct Where {
        XEntityExtents box;
        const XEntityLayer* layer;
    };
    // Both the box and the layer are kept, as a text may be either shifted or sent to another
    // layer, and the undo has to restore both.
    std::vector<Where> before;
    for (XText* t : labels)
        before.push_back({t->GetExtents(), t->m_pLayer});

    // Searches the texts of the layers listed, allows 20 percent of overlap and sends those that
    // find no place to EXCLUS.
    const CKestDoc::TextOverlapCount count = doc.SeparateOverlappingTexts({"PLANNUMERO"}, "EXCLUS", 20);
    EXPECT_GT(count.moved, 20);
    EXPECT_EQ(count.left, 0);
    // Moves and changes of layer share one record, which is why a single Undo is enough below.
    EXPECT_EQ(undo.records, 1);
    std::vector<XTextBox> kept;
    int aside = 0;
    for (XText* t : labels) {
        if (t->m_pLayer == doc.FindLayerByName("EXCLUS")) {
            ++aside;
            continue;
        }
        const XEntityExtents& x = t->GetExtents();
        kept.push_back({x.xmin, x.ymin, x.xmax, x.ymax});
    }
    EXPECT_EQ(aside, count.setAside);
    for (std::size_t i = 0; i < kept.size(); ++i)
        for (std::size_t j = i + 1; j < kept.size(); ++j)
            ASSERT_LE(OverlapPercent(kept[i], kept[j]), 20) << i << " " << j;
    // Texts of the layers not searched stay where they are.
    EXPECT_EQ(other->GetExtents().xmin, otherBefore.xmin);
    EXPECT_EQ(other->GetExtents().ymin, otherBefore.ymin);
    EXPECT_EQ(other->m_pLayer, doc.FindLayerByName("AUTRE"));

    // The recorder returned is the fixture's own, put in place by its constructor.
    ASSERT_TRUE(GetUndoRecording()->Undo(doc));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Shifting a text there and back can leave a rounding error in the last digits, hence the
        // small margin; the layer must be exactly the one before.
        EXPECT_NEAR(labels[i]->GetExtents().xmin, before[i].box.xmin, 1e-9) << i;
        EXPECT_NEAR(labels[i]->GetExtents().ymin, before[i].box.ymin, 1e-9) << i;
        EXPECT_EQ(labels[i]->m_pLayer, before[i].layer) << i;
    }
    ASSERT_TRUE(GetUndoRecording()->Redo(doc));
    int asideAgain = 0;
    for (XText* t : labels)
        asideAgain += t->m_pLayer == doc.FindLayerByName("EXCLUS");
    EXPECT_EQ(asideAgain, count.setAside);
}
