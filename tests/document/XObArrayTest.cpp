/*
 * Checks the owning array XObArray and its counterpart XRefArray, which merely refers to objects.
 * Item reports its own destruction into a shared number, so the tests can see whether, and in
 * which order, the owning array deletes. Objects enter as unique_ptr and leave the same way
 * through RemoveAt or TakeIf, while DeleteAll destroys them in place. Bad indexes raise an error
 * and leave the contents as they were.
 */
#include "document/XObArray.h"

#include <gtest/gtest.h>

namespace {

struct Item {
    explicit Item(int v, int* deleted = nullptr) : value(v), deletedLog(deleted) {}
    ~Item() {
        // Appends the value as a digit, so the number reads in order of destruction: 3 and then 1
        // give 0 * 10 + 3 = 3, then 3 * 10 + 1 = 31. This works for values of a single digit, with
        // the log starting at 0.
        if (deletedLog) *deletedLog = *deletedLog * 10 + value;
    }
    int value;
    int* deletedLog;
};

std::vector<int> Values(const XObArray<Item>& a) {
    std::vector<int> out;
    for (Item* i : a.Items())
        out.push_back(i->value);
    return out;
}

TEST(XObArrayTest, BadIndexRaisesAndChangesNothing) {
    XObArray<Item> a;
    a.Add(std::make_unique<Item>(1));
    a.Add(std::make_unique<Item>(2));
    for (std::ptrdiff_t bad : {-1, 2, 100}) {
        EXPECT_THROW(a.GetAt(bad), XInvalidArgument) << bad;
        EXPECT_THROW(a.RemoveAt(bad), XInvalidArgument) << bad;
    }
    // The list differs from the one above because inserting at the count, here 2, is allowed and
    // appends; 3 is the first index too far.
    for (std::ptrdiff_t bad : {-1, 3}) {
        auto item = std::make_unique<Item>(9);
        EXPECT_THROW(a.InsertAt(bad, std::move(item)), XInvalidArgument) << bad;
    }
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2}));
    XObArray<Item> empty;
    EXPECT_THROW(empty.GetAt(0), XInvalidArgument);
    // An empty array has no last object and says so with null, where GetAt raises an error.
    EXPECT_EQ(empty.GetLast(), nullptr);
    // The error is the collections' own, an invalid argument to the caller.
    EXPECT_THROW(empty.RemoveAt(0), std::invalid_argument);
}

TEST(XObArrayTest, InsertRemoveAndDeleteLastFirst) {
    int log = 0;
    XObArray<Item> a;
    a.Add(std::make_unique<Item>(2, &log));
    a.InsertAt(0, std::make_unique<Item>(1, &log));
    a.InsertAt(2, std::make_unique<Item>(3, &log)); // count: append
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3}));
    std::unique_ptr<Item> taken = a.RemoveAt(1);
    EXPECT_EQ(taken->value, 2);
    EXPECT_EQ(log, 0); // removing hands the object back
    EXPECT_EQ(a.IndexOf(taken.get()), -1);
    a.DeleteAll();
    // The remaining 1 and 3 were deleted from the end. The removed 2 is missing from the log
    // because taken still owns it.
    EXPECT_EQ(log, 31);
    EXPECT_TRUE(a.IsEmpty());
}

// Taking keeps both orders, whatever the run of taken objects it begins
// with, and taking all leaves the array empty and usable; no object is
// destroyed on the way.
TEST(XObArrayTest, TakeIfKeepsBothOrders) {
    struct Case {
        std::vector<int> values;
        std::vector<int> taken, kept;
    };
    const auto odd = [](const Item& i) { return i.value % 2 == 1; };
    for (const Case& c : {Case{{1, 3, 5}, {1, 3, 5}, {}}, Case{{1, 3, 4, 5, 6, 7}, {1, 3, 5, 7}, {4, 6}},
                          Case{{2, 1, 4, 3}, {1, 3}, {2, 4}}, Case{{2, 4}, {}, {2, 4}}, Case{{}, {}, {}}}) {
        int deleted = 0;
        XObArray<Item> a;
        for (int v : c.values)
            a.Add(std::make_unique<Item>(v, &deleted));
        std::vector<std::unique_ptr<Item>> taken = a.TakeIf(odd);
        std::vector<int> takenValues;
        for (const auto& t : taken)
            takenValues.push_back(t->value);
        EXPECT_EQ(takenValues, c.taken) << c.values.size();
        EXPECT_EQ(Values(a), c.kept) << c.values.size();
        // Looked at while taken still holds its objects, so a zero means that neither the array
        // nor the move destroyed one.
        EXPECT_EQ(deleted, 0);
        a.Add(std::make_unique<Item>(8));
        EXPECT_EQ(a.GetLast()->value, 8);
    }
}

TEST(XRefArrayTest, RefersWithoutOwning) {
    // Locals on the stack: an array that deleted its contents would fail badly here.
    Item one(1), two(2);
    XRefArray<Item> r;
    r.Add(&one);
    r.Add(&two);
    r.Add(&one);
    EXPECT_THROW(r.InsertAt(4, &two), XInvalidArgument);
    // Removes both entries for the same object and returns how many went, leaving the one for two.
    EXPECT_EQ(r.RemoveAll(&one), 2u);
    EXPECT_EQ(r.GetCount(), 1);
    EXPECT_EQ(r.GetAt(0), &two);
}

} // namespace
