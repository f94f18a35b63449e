// The GIS exchange's questions in the program's windows: messages with the
// icon asked for, Yes and No, the busy cursor and the progress with its
// cancel from the first step to the end of the run.
#include "gis/ui/XGisExchangeDialogs.h"

#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <QApplication>

TEST(GisExchangeDialogs, MessagesAndQuestionsGoToTheProgramsMessageBox) {
    FakeAppServices app;
    XGisExchangeDialogs dialogs;
    using Icon = XGisExchangeServices::Icon;
    dialogs.ShowMessage("a", Icon::Error);
    dialogs.ShowMessage("b", Icon::Warning);
    dialogs.ShowMessage("c", Icon::Information);
    EXPECT_EQ(app.messages, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(app.types, (std::vector<unsigned>{16, 48, 64}));
    struct Case {
        int answer;
        bool yes;
    };
    for (const Case& c : {Case{6, true}, Case{7, false}, Case{1, false}}) {
        app.answer = c.answer;
        EXPECT_EQ(dialogs.AskYesNo("Voulez-vous ?"), c.yes) << c.answer;
        EXPECT_EQ(app.types.back(), 36u);
    }
    dialogs.StatusText("Échec OGR");
    EXPECT_EQ(app.status.back(), "Échec OGR");
}

TEST(GisExchangeDialogs, TheProgressRunsFromItsFirstStepToTheEndOfTheBusyRun) {
    FakeAppServices app;
    XGisExchangeDialogs dialogs;
    dialogs.SetBusy(true);
    dialogs.SetBusy(true);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogs.Progress(0));
    EXPECT_TRUE(dialogs.Progress(50));
    app.cancelled = true;
    EXPECT_FALSE(dialogs.Progress(60));
    EXPECT_EQ(app.progress.size(), 3u);
    dialogs.SetBusy(false);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    dialogs.SetBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // An end without a start changes nothing.
    dialogs.SetBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
