// The field book's commands over its rows, without windows: the sort of the
// selection put back as one block, the code replacement and selection, the
// criterion editor's caret, and the selection by criterion with its modes.
#include "fieldbook/CCarnetCommands.h"

#include "app/CDataDictionary.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/XViseeCodeNode.h"
#include "settings/XMessageHook.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Owns the observations and hands the commands a separate vector of raw pointers in book order. A
// sort permutes rows alone; owned keeps creation order, so the pointers stay valid however the
// rows are moved.
struct Rows {
    explicit Rows(const std::vector<std::string>& points) {
        for (const std::string& p : points) {
            owned.push_back(std::make_unique<CVisee>());
            owned.back()->m_strPoint = p;
            rows.push_back(owned.back().get());
        }
    }
    // Joins the point names in the current row order, so one string comparison shows both a wrong
    // order and a lost or doubled row.
    std::string Points() const {
        std::string text;
        for (const CVisee* v : rows)
            text += (text.empty() ? "" : " ") + v->m_strPoint;
        return text;
    }
    std::vector<std::unique_ptr<CVisee>> owned;
    std::vector<CVisee*> rows;
};

// The order of the selection matters: its first entry fixes where the block lands, and ties follow
// it. In numeric mode points that start with a letter tie with each other and come ahead of the
// positive numbers here, hence A before 9, and P10 and P9 unchanged before 12. In text mode 10
// precedes 9 because the characters are compared.
TEST(CarnetSort, TheSortedSelectionGoesBackAsOneBlock) {
    struct Case {
        std::vector<std::string> points;
        std::vector<std::uint32_t> selection;
        bool numeric;
        std::string expected;
    } cases[] = {
        // Rows 5, 3, 8 go where row 5 stands once rows 3 and 8 are out.
        {{"a", "b", "c", "30", "d", "50", "e", "f", "8", "g"}, {5, 3, 8}, true, "a b c d 8 30 50 e f g"},
        {{"10", "9", "A"}, {0, 1, 2}, true, "A 9 10"},
        {{"10", "9", "A"}, {0, 1, 2}, false, "10 9 A"},
        // Equal keys keep their selection order, not their row order.
        {{"7x", "7y", "3"}, {1, 0, 2}, true, "3 7y 7x"},
        // The first entry's place past the remaining rows: appended.
        {{"x", "2", "1"}, {2, 1}, true, "x 1 2"},
        // A row outside the array is passed over.
        {{"2", "1"}, {1, 0, 9}, true, "1 2"},
        {{"P10", "P9", "12"}, {0, 1, 2}, true, "P10 P9 12"},
    };
    for (const Case& c : cases) {
        Rows r(c.points);
        EXPECT_TRUE(SortCarnetSelection(r.rows, c.selection, c.numeric));
        EXPECT_EQ(r.Points(), c.expected);
    }
    // An empty selection has no first entry to place a block at: the sort answers false and leaves
    // the rows as they were.
    Rows r({"2", "1"});
    EXPECT_FALSE(SortCarnetSelection(r.rows, {}, true));
    EXPECT_EQ(r.Points(), "2 1");
    // A number with too many digits for a long long is held at the maximum instead of wrapping to
    // a small or negative key.
    EXPECT_EQ(CarnetNumericKey("99999999999999999999999"), LLONG_MAX);
}

TEST(CarnetSort, EverythingSelectedLeavesTheBookAscending) {
    std::vector<std::string> points;
    std::vector<std::uint32_t> all;
    // 7919 leaves 419 modulo 500, which shares no factor with 500, so the products give each
    // number from 0 to 499 once, in scrambled order. After the sort row i must therefore hold the
    // number i. The selection lists the rows backwards, and no unselected row remains to place the
    // block against.
    for (int i = 0; i < 500; ++i) {
        points.push_back(std::to_string((i * 7919) % 500));
        all.push_back(static_cast<std::uint32_t>(499 - i));
    }
    Rows r(points);
    ASSERT_TRUE(SortCarnetSelection(r.rows, all, true));
    for (std::size_t i = 0; i < r.rows.size(); ++i)
        EXPECT_EQ(r.rows[i]->m_strPoint, std::to_string(i));
}

// The replacement changes the first occurrence alone, compares case, and edits the code in place.
// Removing 12 from "BOR 12" leaves the space before it. An empty searched text reports false
// rather than matching at the start.
TEST(CarnetCodes, ReplacementAndSelectionByCode) {
    struct Case {
        std::string code, searched, replacement, expected;
        bool replaced;
    } cases[] = {
        {"MUR MUR", "MUR", "CLO", "CLO MUR", true},
        {"BOR 12", "12", "", "BOR ", true},
        {"mur", "MUR", "CLO", "mur", false},
        {"MUR", "", "CLO", "MUR", false},
    };
    for (const Case& c : cases) {
        std::string code = c.code;
        EXPECT_EQ(ReplaceFirstOccurrence(code, c.searched, c.replacement), c.replaced) << c.code;
        EXPECT_EQ(code, c.expected);
    }
    Rows r({"1", "2", "3"});
    r.rows[0]->m_strCode = "MUR";
    r.rows[1]->m_strCode = "mur";
    EXPECT_EQ(SelectCarnetByCode(r.rows, "MUR"), (std::vector<std::uint32_t>{0}));
    // Here, unlike in the replacement, an empty text matches: it selects the coded rows as well as
    // the one whose code was not set.
    EXPECT_EQ(SelectCarnetByCode(r.rows, ""), (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(CritereCaret, ItemsGoInAtTheRememberedPosition) {
    std::string text = "A";
    std::size_t caret = 1;
    // The caret is passed by reference and moves past the inserted text: 1 plus the four
    // characters of " ET " gives 5, so a next item would follow directly.
    InsertCritereItem(text, caret, " ET ");
    EXPECT_EQ(text, "A ET ");
    EXPECT_EQ(caret, 5u);
    // A caret past the end of a shortened text inserts at the end.
    text = "Z";
    caret = 12;
    InsertCritereItem(text, caret, " > ");
    EXPECT_EQ(text, "Z > ");
    EXPECT_EQ(caret, 4u);
    caret = 0;
    InsertCritereItem(text, caret, "ZPT");
    EXPECT_EQ(text, "ZPTZ > ");
}

// A coded object over some observations, as the codification's are.
struct Object;
// Ties one observation to its object through two plain pointers. It owns neither; the object that
// holds the node sets both before registering it.
struct Node : XViseeCodeNode {
    Object* owner = nullptr;
    CVisee* visee = nullptr;
    XViseeCodedObject* GetOwnerObject() const override;
    const XViseeCodeNode* GetPivotNode() const override { return nullptr; }
    CVisee* GetNodeVisee() const override { return visee; }
    XViseeCodeValues GetCodeValues() const override { return {}; }
};
// Owns its nodes through unique_ptr, so their addresses survive growth of the vector while the
// observations hold them as code vertices. The observations must outlive the object, because its
// destructor still calls into them.
struct Object : XViseeCodedObject {
    std::vector<std::unique_ptr<Node>> nodes;
    bool deleted = false;
    Object(std::initializer_list<CVisee*> visees) {
        for (CVisee* v : visees) {
            nodes.push_back(std::make_unique<Node>());
            nodes.back()->owner = this;
            nodes.back()->visee = v;
            v->AddCodeVertex(nodes.back().get());
        }
    }
    ~Object() { DeleteObject(); }
    Kind GetCodedKind() const override { return Kind::Alignement; }
    std::string GetCodedName() const override { return "BOR"; }
    CodeInfo GetCodeInfo() const override { return {}; }
    std::vector<const XViseeCodeNode*> GetCodeNodes() const override {
        std::vector<const XViseeCodeNode*> list;
        for (const auto& n : nodes)
            list.push_back(n.get());
        return list;
    }
    // The node is withdrawn from its observation before the erase frees it; the other order would
    // leave the observation with a dangling pointer. An unknown node changes nothing and also
    // answers true.
    bool DeleteVertexNode(XViseeCodeNode* node) override {
        for (auto it = nodes.begin(); it != nodes.end(); ++it)
            if (it->get() == node) {
                (*it)->visee->RemoveCodeVertex(node);
                nodes.erase(it);
                return true;
            }
        return true;
    }
    void RegenerateFromLibrary(int) override {}
    // Withdraws all the nodes before freeing them. A second call, as when the destructor follows
    // an explicit deletion, finds an empty list and does no harm.
    void DeleteObject() override {
        for (const auto& n : nodes)
            n->visee->RemoveCodeVertex(n.get());
        nodes.clear();
        deleted = true;
    }
};
// Defined after Object because converting Object* to its base needs the complete type.
XViseeCodedObject* Node::GetOwnerObject() const {
    return owner;
}

class CritereTest : public ::testing::Test {
protected:
    CritereTest() : r({"1", "2", "3", "4", "5", "6"}) {
        BuildDataDictionary();
        // The handler captures this and collects the message texts, so it must not stay installed
        // beyond the life of the fixture; the destructor puts the previous one back before the
        // members go.
        previous = SetXMessageHandler([this](unsigned, const std::string& text) {
            messages.push_back(text);
            return 1;
        });
        const double z[] = {90, 120, 130, 101, 50, 80};
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            r.rows[i]->m_dZpt = z[i];
    }
    ~CritereTest() override { SetXMessageHandler(previous); }
    Rows r;
    std::vector<std::string> messages;
    XMessageHandler previous;
};

TEST_F(CritereTest, RowsAbove100MetresAndAFailingRowStopsTheLoop) {
    // The heights are 90, 120, 130, 101, 50 and 80, so indices 1, 2 and 3 pass.
    XCritereResult result = SelectCarnetByCriterion(r.rows, "ZPT>100");
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.selection, (std::vector<std::uint32_t>{1, 2, 3}));
    // The division fails on the fifth row (Z 50): the rows before it stay chosen.
    result = SelectCarnetByCriterion(r.rows, "1/(ZPT-50)>0");
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.failedRow, 4u);
    // The divisors 40, 70, 80 and 51 give positive results, then 50-50 gives zero. The last row,
    // at 80, would pass too, but the loop has already stopped.
    EXPECT_EQ(result.selection, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(messages.size(), 1u) << "the evaluator tells its error once";
}

TEST_F(CritereTest, InclusiveAddsWholeObjectsExclusiveDropsPartOnes) {
    // Object a over rows 0 and 1, b over 2 and 5, c over 3 alone.
    Object a({r.rows[0], r.rows[1]}), b({r.rows[2], r.rows[5]}), c({r.rows[3]});
    // Rows 1 and 2 each bring in the other half of their object, 0 and 5, in the inclusive mode,
    // and are dropped for the lack of it in the exclusive one. Row 3 is the whole of c and stays.
    // The independent mode returns the choice in its given order, while the inclusive result is
    // ascending.
    const std::vector<std::uint32_t> chosen = {3, 2, 1};
    EXPECT_EQ(ApplyCritereMode(r.rows, chosen, XCritereMode::kIndependant), chosen);
    EXPECT_EQ(ApplyCritereMode(r.rows, chosen, XCritereMode::kInclusif),
              (std::vector<std::uint32_t>{0, 1, 2, 3, 5}));
    EXPECT_EQ(ApplyCritereMode(r.rows, chosen, XCritereMode::kExclusif), (std::vector<std::uint32_t>{3}));
    // An observation of the object that is not shown keeps it from being whole.
    std::vector<CVisee*> shown = {r.rows[3], r.rows[2]};
    // The indices now refer to shown: 0 is row 3 of the book and 1 is row 2, whose partner, row 5,
    // is absent.
    EXPECT_EQ(ApplyCritereMode(shown, {0, 1}, XCritereMode::kExclusif), (std::vector<std::uint32_t>{0}));
}

} // namespace
