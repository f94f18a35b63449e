#include "settings/XCommandRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A window that names its scopes and greys what its rule refuses.
class Window : public XCommandScopes {
public:
    explicit Window(std::vector<std::string> scopes) : m_scopes(std::move(scopes)) {}
    std::vector<std::string> CommandScopes() const override { return m_scopes; }
    bool IsCommandEnabled(std::uint32_t id) const override { return id != refused; }
    std::uint32_t refused = 0;

private:
    std::vector<std::string> m_scopes;
};

TEST(CommandRegistryTest, AViewsCommandsAnswerOnlyWhileAViewNamingItsScopeIsActive) {
    const XCommandTable view("TestGrid", XCommandTable::kView, {910001, 910003}, {{910010, 910012}});
    const Window grid({"TestGrid"});
    const Window other({"TestOther"});
    for (std::uint32_t id : {910001u, 910003u, 910010u, 910011u, 910012u}) {
        EXPECT_TRUE(XCommandRegistry::IsAnswered(id, &grid)) << id;
        EXPECT_FALSE(XCommandRegistry::IsAnswered(id, &other)) << id;
        EXPECT_FALSE(XCommandRegistry::IsAnswered(id, nullptr)) << id;
    }
    for (std::uint32_t id : {910002u, 910009u, 910013u})
        EXPECT_FALSE(XCommandRegistry::IsAnswered(id, &grid)) << id;
    EXPECT_EQ(view.Ids(), (std::vector<std::uint32_t>{910001, 910003, 910010, 910011, 910012}));

    // The window's own rule greys what its table holds.
    Window refusing({"TestGrid"});
    refusing.refused = 910003;
    EXPECT_TRUE(XCommandRegistry::IsAnswered(910001, &refusing));
    EXPECT_FALSE(XCommandRegistry::IsAnswered(910003, &refusing));
}

TEST(CommandRegistryTest, TheProgramsCommandsAnswerWhateverViewIsActiveAsTheirRuleAllows) {
    bool site = false;
    const XCommandTable program("TestProgram", XCommandTable::kProgram, {910101, 910102}, {},
                                [&site](std::uint32_t id) { return id != 910102 || site; });
    const Window any({"TestElsewhere"});
    EXPECT_TRUE(XCommandRegistry::IsAnswered(910101, nullptr));
    EXPECT_TRUE(XCommandRegistry::IsAnswered(910101, &any));
    EXPECT_FALSE(XCommandRegistry::IsAnswered(910102, &any));
    // A refused command is not taken either: it runs nothing when sent anyway.
    EXPECT_EQ(program.Take(910102), XCommandTake::kPass);
    site = true;
    EXPECT_TRUE(XCommandRegistry::IsAnswered(910102, &any));
    EXPECT_EQ(program.Take(910102), XCommandTake::kRun);
}

TEST(CommandRegistryTest, TakingCountsAndProbingRunsNothing) {
    const XCommandTable table("TestCount", XCommandTable::kView, {910201});
    const std::uint64_t before = XCommandRegistry::TakenCount(910201);
    EXPECT_EQ(table.Take(910202), XCommandTake::kPass);
    EXPECT_EQ(XCommandRegistry::TakenCount(910202), 0u);
    EXPECT_EQ(table.Take(910201), XCommandTake::kRun);
    XCommandRegistry::SetProbing(true);
    EXPECT_EQ(table.Take(910201), XCommandTake::kProbe);
    XCommandRegistry::SetProbing(false);
    EXPECT_EQ(XCommandRegistry::TakenCount(910201), before + 2);
}

// A handler that finds it does nothing with a command of its table greys
// the command from then on, and the take it declined is not counted; the
// commands it does handle stay as they were.
TEST(CommandRegistryTest, ACommandItsHandlerDeclinesIsGreyedAndNotCounted) {
    const XCommandTable table("TestDecline", XCommandTable::kView, {910401, 910402});
    const Window window({"TestDecline"});
    int ran = 0;
    auto handler = [&](std::uint32_t id) {
        return [&ran, id] {
            ++ran;
            return id == 910401; // its switch has no case for 910402
        };
    };
    const std::uint64_t before = XCommandRegistry::TakenCount(910402);
    EXPECT_TRUE(table.Run(910401, handler(910401)));
    EXPECT_FALSE(table.Run(910402, handler(910402)));
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(XCommandRegistry::TakenCount(910402), before);
    EXPECT_TRUE(XCommandRegistry::IsAnswered(910401, &window));
    EXPECT_FALSE(XCommandRegistry::IsAnswered(910402, &window));
    const std::vector<std::uint32_t> declined = XCommandRegistry::DeclinedIds();
    EXPECT_NE(std::find(declined.begin(), declined.end(), 910402u), declined.end());
    EXPECT_EQ(std::find(declined.begin(), declined.end(), 910401u), declined.end());
    // Sent again, it reaches no handler.
    EXPECT_EQ(table.Take(910402), XCommandTake::kPass);
    EXPECT_FALSE(table.Run(910402, handler(910402)));
    EXPECT_EQ(ran, 2);
    // A handler that declines after a plain Take does the same.
    EXPECT_EQ(table.Take(910401), XCommandTake::kRun);
    table.Decline(910401);
    EXPECT_FALSE(XCommandRegistry::IsAnswered(910401, &window));
}

TEST(CommandRegistryTest, ATableThatGoesTakesItsCommandsWithIt) {
    const Window window({"TestGone"});
    auto table =
        std::make_unique<XCommandTable>("TestGone", XCommandTable::kView, std::vector<std::uint32_t>{910301});
    EXPECT_TRUE(XCommandRegistry::IsAnswered(910301, &window));
    EXPECT_EQ(XCommandRegistry::TablesOf("TestGone").size(), 1u);
    table.reset();
    EXPECT_FALSE(XCommandRegistry::IsAnswered(910301, &window));
    EXPECT_TRUE(XCommandRegistry::TablesOf("TestGone").empty());
}

} // namespace
