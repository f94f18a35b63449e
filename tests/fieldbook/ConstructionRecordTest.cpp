// The construction records of attribute H: read back as written, the items
// a reader skips, and the midpoint and centre recomputed from their names.
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "fieldbook/XConstructionRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The table drives one loop: a text is parsed, then its kind, item count and fields are compared,
// and the text is streamed so that a failure names its case.
TEST(ConstructionRecord, ReadsEachKindAndSkipsWhatItCannotRead) {
    struct Case {
        const char* text;
        int kind;
        std::vector<XConstructionItem> items;
    };
    // In the three-field cases 25000 / 10000 gives 2.5 and 12345 / 10000 gives 1.2345. In the
    // mixed intersection row "s:B" has no distance and is dropped, so four written items leave
    // three. An unknown letter such as X yields kNone with no items, even when the item after it
    // is well formed.
    const Case cases[] = {
        {"!M!s:P-1!s:P-2!", XConstructionRecord::kMilieu, {{"s", "P-1"}, {"s", "P-2"}}},
        {" ! C ! s : A ! t:B!!u:C! ", XConstructionRecord::kCentre, {{"s", "A"}, {"t", "B"}, {"u", "C"}}},
        // Three fields: the radius in ten-thousandths; five: heights too.
        {"!B!s:A:25000!s:B:12345!", XConstructionRecord::kBulle, {{"s", "A", 2.5}, {"s", "B", 1.2345}}},
        // Exactly three fields are ten-thousandths whatever the kind.
        {"!I!s:A:5.250000:0.300000:1.100000!s:B!t:C:75000!u:D:2.5:0!",
         XConstructionRecord::kIntersection,
         {{"s", "A", 5.25, 0.3, 1.1}, {"t", "C", 7.5}, {"u", "D", 2.5}}},
        {"!I!", XConstructionRecord::kNone, {}},
        {"", XConstructionRecord::kNone, {}},
        {"!X!s:A!", XConstructionRecord::kNone, {}},
        {"Cercle à gauche", XConstructionRecord::kNone, {}},
    };
    for (const Case& c : cases) {
        const XConstructionRecord r = XConstructionRecord::Parse(c.text);
        EXPECT_EQ(r.kind, c.kind) << c.text;
        // A fatal assertion, because the loop below indexes r.items by the expected count.
        ASSERT_EQ(r.items.size(), c.items.size()) << c.text;
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(r.items[i].station, c.items[i].station) << c.text;
            EXPECT_EQ(r.items[i].point, c.items[i].point) << c.text;
            EXPECT_NEAR(r.items[i].distance, c.items[i].distance, 1e-12) << c.text;
            EXPECT_NEAR(r.items[i].deltaZ, c.items[i].deltaZ, 1e-12) << c.text;
            EXPECT_NEAR(r.items[i].distoHeight, c.items[i].distoHeight, 1e-12) << c.text;
        }
    }
}

// The layout depends on the kind: a midpoint writes names only, an intersection three decimal
// numbers, a bulle one integer in ten-thousandths.
TEST(ConstructionRecord, WritesWhatItReadsBack) {
    XConstructionRecord m{XConstructionRecord::kMilieu, {{"s", "P-1"}, {"s", "P-2"}}};
    EXPECT_EQ(m.Write(), "!M!s:P-1!s:P-2!");
    XConstructionRecord i{XConstructionRecord::kIntersection, {{"s", "A", 5, 0.25, 1.5}, {"t", "B", 7.125}}};
    EXPECT_EQ(i.Write(), "!I!s:A:5.000000:0.250000:1.500000!t:B:7.125000:0.000000:0.000000!");
    // 0.12346 * 10000 = 1234.6 is rounded, not cut, to 1235. It reads back as 0.1235, off by
    // 0.00004, hence the 1e-4 tolerance in the loop below.
    XConstructionRecord b{XConstructionRecord::kBulle, {{"s", "A", 2.5}, {"s", "B", 0.12346}}};
    EXPECT_EQ(b.Write(), "!B!s:A:25000!s:B:1235!");
    for (const XConstructionRecord& r : {m, i, b}) {
        const XConstructionRecord back = XConstructionRecord::Parse(r.Write());
        EXPECT_EQ(back.kind, r.kind);
        ASSERT_EQ(back.items.size(), r.items.size());
        for (std::size_t k = 0; k < r.items.size(); ++k) {
            EXPECT_EQ(back.items[k].point, r.items[k].point);
            EXPECT_NEAR(back.items[k].distance, r.items[k].distance, 1e-4);
        }
    }
    // A name with a separator could not be read back.
    EXPECT_FALSE(XConstructionRecord::IsWritableName("A:1"));
    EXPECT_FALSE(XConstructionRecord::IsWritableName("B!"));
    EXPECT_TRUE(XConstructionRecord::IsWritableName("P-12"));
    // The station is checked as well as the point: "s:1" with "A" would be written s:1:A, three
    // fields instead of two. The outer parentheses keep the macro from splitting its argument at
    // the commas inside the braces.
    EXPECT_FALSE((XConstructionRecord{XConstructionRecord::kMilieu, {{"s:1", "A"}}}.IsWritable()));
}

// Supplies references from memory. Holding each visee by unique_ptr keeps the pointers returned by
// Add valid when the vector grows; Book stays the owner.
struct Book : CViseeDocument {
    std::size_t GetViseeCount() const override { return visees.size(); }
    CVisee* GetViseeAt(std::size_t i) const override { return visees[i].get(); }
    CVisee* Add(const char* station, const char* point, double x, double y) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station, v->m_strPoint = point, v->m_dXpt = x, v->m_dYpt = y;
        visees.push_back(std::move(v));
        return visees.back().get();
    }
    std::vector<std::unique_ptr<CVisee>> visees;
};

TEST(ConstructionRecord, MidpointsAndCentresFollowTheirReferences) {
    Book book;
    book.Add("s", "P-1", 0, 0);
    book.Add("s", "P-2", 10, 0);
    book.Add("s", "P-3", 0, 10);
    CVisee* p = book.Add("s", "P", 0, 0);
    p->m_dZpt = 7;
    // Index 7 is attribute H, counting from A at 0. The midpoint of (0,0) and (10,0) is (5,0); the
    // Z of 7 must survive, as only the plane position is rebuilt.
    p->m_strAttrib[7] = "!M!s:P-1!s:P-2!";
    ASSERT_TRUE(UpdateFromConstruction(*p, book));
    EXPECT_DOUBLE_EQ(p->m_dXpt, 5);
    EXPECT_DOUBLE_EQ(p->m_dYpt, 0);
    EXPECT_DOUBLE_EQ(p->m_dZpt, 7);
    // P-1 is the right angle of the triangle (0,0), (10,0), (0,10), so the centre is the middle of
    // the opposite side, (5,5).
    p->m_strAttrib[7] = "!C!s:P-1!s:P-2!s:P-3!";
    ASSERT_TRUE(UpdateFromConstruction(*p, book));
    EXPECT_NEAR(p->m_dXpt, 5, 1e-12);
    EXPECT_NEAR(p->m_dYpt, 5, 1e-12);
    // A reference gone, or aligned centre points: nothing moves.
    p->m_strAttrib[7] = "!M!s:P-1!s:Q!";
    EXPECT_FALSE(UpdateFromConstruction(*p, book));
    // Index 2 is P-3, in order of insertion. Moved to (20,0) it lies on y = 0 with the other two,
    // and no circle passes through all three.
    book.visees[2]->m_dXpt = 20, book.visees[2]->m_dYpt = 0;
    p->m_strAttrib[7] = "!C!s:P-1!s:P-2!s:P-3!";
    EXPECT_FALSE(UpdateFromConstruction(*p, book));
    // Still the centre found earlier: neither of the two refused updates may have written to the
    // point.
    EXPECT_NEAR(p->m_dXpt, 5, 1e-12);
    EXPECT_NEAR(p->m_dYpt, 5, 1e-12);
    // Both named points exist, yet an intersection record is expected to be refused.
    p->m_strAttrib[7] = "!I!s:P-1:5!s:P-2:5!";
    EXPECT_FALSE(UpdateFromConstruction(*p, book));
}

} // namespace
