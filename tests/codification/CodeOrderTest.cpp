// The order of the codes after a code button is dropped onto another.
#include "codification/CCode.h"
#include "codification/CCodeOrder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(CodeOrder, TheDroppedCodeTakesTheTargetsOrderAndTheOthersShift) {
    struct Case {
        int source, target;
        bool moved;
        std::vector<int> orders;
    } cases[] = {
        {4, 1, true, {10, 12, 13, 14, 11}}, // button 5 onto button 2
        {1, 4, true, {10, 14, 11, 12, 13}}, // and back the other way
        {2, 2, false, {10, 11, 12, 13, 14}},
        {0, 4, true, {14, 10, 11, 12, 13}},
        {3, -1, false, {10, 11, 12, 13, 14}}, // a target not in the array
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<CCode>> owned;
        std::vector<CCode*> codes;
        for (int i = 0; i < 5; ++i) {
            owned.push_back(std::make_unique<CCode>());
            owned.back()->m_nOrdre = 10 + i;
            codes.push_back(owned.back().get());
        }
        CCode stranger;
        const CCode* target = c.target < 0 ? &stranger : codes[static_cast<std::size_t>(c.target)];
        EXPECT_EQ(MoveCodeOrder(codes, codes[static_cast<std::size_t>(c.source)], target), c.moved)
            << c.source << " onto " << c.target;
        std::vector<int> orders;
        for (const CCode* code : codes)
            orders.push_back(code->m_nOrdre);
        EXPECT_EQ(orders, c.orders) << c.source << " onto " << c.target;
    }
}

} // namespace
