// The site commands' two groups: a subsystem may register one runner in
// each, and the routing reaches only the group it asks.
#include "document/XSiteCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SiteCommandsGroups, EachGroupKeepsItsOwnRunnersInTheirOrder) {
    std::vector<std::string> asked;
    const auto runner = [&asked](std::string name, std::uint32_t takes) {
        return [&asked, name, takes](std::uint32_t id, CKestDoc*, QWidget*) {
            asked.push_back(name);
            return id == takes;
        };
    };
    RegisterSiteCommands("groups.a", runner("a-after", 91001));
    RegisterSiteCommands("groups.a", runner("a-before", 91002), XSiteCommandGroup::kBeforeView);
    RegisterSiteCommands("groups.b", runner("b-before", 91003), XSiteCommandGroup::kBeforeView);

    // The same subsystem in the other group does not replace its runner.
    EXPECT_TRUE(RunSiteCommand(91001, nullptr, nullptr));
    EXPECT_EQ(asked, std::vector<std::string>{"a-after"});
    asked.clear();
    EXPECT_TRUE(RunSiteCommand(91003, nullptr, nullptr, XSiteCommandGroup::kBeforeView));
    EXPECT_EQ(asked, (std::vector<std::string>{"a-before", "b-before"}));
    asked.clear();
    // A command of the other group is not reached.
    EXPECT_FALSE(RunSiteCommand(91002, nullptr, nullptr));
    EXPECT_FALSE(RunSiteCommand(91001, nullptr, nullptr, XSiteCommandGroup::kBeforeView));

    // Registered again, a runner keeps its place in its group.
    RegisterSiteCommands("groups.a", runner("a-before again", 91004), XSiteCommandGroup::kBeforeView);
    asked.clear();
    EXPECT_TRUE(RunSiteCommand(91003, nullptr, nullptr, XSiteCommandGroup::kBeforeView));
    EXPECT_EQ(asked, (std::vector<std::string>{"a-before again", "b-before"}));

    for (const char* name : {"groups.a", "groups.b"})
        for (XSiteCommandGroup group : {XSiteCommandGroup::kAfterView, XSiteCommandGroup::kBeforeView})
            RegisterSiteCommands(name, {}, group);
}

} // namespace
