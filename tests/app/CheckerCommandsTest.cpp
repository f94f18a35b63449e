// The checker's commands reach the DGN window once the start-up installs them.
#include "app/install/Install.h"
#include "cad/dgnview/CDgnViewer.h"
#include "settings/XCommandRegistry.h"

#include <gtest/gtest.h>

TEST(CheckerCommands, TheChecksAndLevelNamingAreAnsweredByTheDgnWindow) {
    InstallChecker();
    const auto tables = XCommandRegistry::TablesOf(CDgnViewer::kClassName);
    const auto answered = [&](std::uint32_t id) {
        for (const XCommandTable* t : tables)
            if (t->Answers(id)) return true;
        return false;
    };
    for (std::uint32_t id : {34197u, 34198u, 34213u, 34214u, 34211u, 34212u, 34323u, 34183u, 34188u, 34190u,
                             34192u, 34180u, 34181u, 34201u}) {
        EXPECT_EQ(CDgnViewer::CheckerCommands().count(static_cast<int>(id)), 1u) << id;
        EXPECT_TRUE(answered(id)) << id;
    }
    EXPECT_TRUE(CDgnViewer::s_showBaseMapErrors);
    EXPECT_TRUE(CDgnViewer::s_chooseCellLibrary);
    EXPECT_TRUE(CDgnViewer::s_editConversionTable);
    // The group button has no command of its own in the window.
    EXPECT_FALSE(answered(34194));
}
