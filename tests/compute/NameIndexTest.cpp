#include "compute/NameIndex.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Random adds, replacements, erasures and look-ups beside a plain map: names
// short and long (past the 15 bytes held in a slot), the empty one, names
// that differ only in their last byte or their length, few enough that
// chains of neighbouring slots form and are cut by the erasures.
TEST(NameIndex, FindsWhatAPlainMapFinds) {
    std::mt19937 random(7);
    std::deque<std::string> names; // stable addresses: long names are held as views
    names.emplace_back("");
    for (int i = 0; i < 300; ++i) {
        std::string n = "P" + std::to_string(i);
        if (i % 3 == 1) n += std::string(15, 'x');                            // 17 bytes and more
        if (i % 7 == 2) n = std::string(14 + i % 4, 'a') + char('a' + i % 5); // around the limit
        names.push_back(n);
    }
    std::vector<int> values(names.size());
    NameIndex<int> index;
    std::map<std::string, int*> plain;
    for (int step = 0; step < 20000; ++step) {
        const std::string& name = names[random() % names.size()];
        int* value = &values[random() % values.size()];
        switch (random() % 4) {
        case 0: {
            const bool added = index.Add(name, value);
            EXPECT_EQ(added, plain.emplace(name, value).second) << name;
            break;
        }
        case 1:
            index.Set(name, value);
            plain[name] = value;
            break;
        case 2:
            EXPECT_EQ(index.Erase(name), plain.erase(name) == 1) << name;
            break;
        default:
            break;
        }
        ASSERT_EQ(index.Size(), plain.size());
        if (step % 500 == 0)
            for (const std::string& n : names) {
                const auto it = plain.find(n);
                ASSERT_EQ(index.Find(n), it == plain.end() ? nullptr : it->second) << n << " at " << step;
            }
    }
    index.Clear();
    EXPECT_EQ(index.Size(), 0u);
    for (const std::string& n : names)
        EXPECT_EQ(index.Find(n), nullptr);
}

TEST(NameIndex, ALongNameIsNotTheShortOneItStartsWith) {
    const std::string longName(20, 'b');
    int a = 0, b = 0;
    NameIndex<int> index;
    index.Reserve(4);
    index.Add(longName, &a);
    index.Add(std::string_view(longName).substr(0, 15), &b);
    EXPECT_EQ(index.Find(longName), &a);
    EXPECT_EQ(index.Find(std::string_view(longName).substr(0, 15)), &b);
    EXPECT_EQ(index.Find(std::string_view(longName).substr(0, 16)), nullptr);
    EXPECT_TRUE(index.Erase(longName));
    EXPECT_EQ(index.Find(longName), nullptr);
    EXPECT_EQ(index.Find(std::string_view(longName).substr(0, 15)), &b);
}

} // namespace
