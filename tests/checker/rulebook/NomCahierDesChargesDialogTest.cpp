/*
 * Runs the rule book name dialog without a user and checks what reaches the caller's string. A
 * responder stands in for the person: it reads the title and the name shown, types a new name and
 * presses a button. Both cases type the same text, so only the button decides the outcome.
 */
#include "checker/ui/CNomCahierDesChargesDialog.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "tests/ui/UiTestApp.h"

#include <QString>
#include <gtest/gtest.h>

#include <string>

namespace {

// OK takes the typed name, Cancel leaves the caller's text as it was.
TEST(NomCahierDesChargesDialog, OkTakesTheNameCancelKeepsIt) {
    kst::test::EnsureApplication();
    struct Case {
        int button;
        std::string expected;
    } cases[] = {{platform::kIdOk, "Voirie 2"}, {platform::kIdCancel, "Voirie"}};
    for (const Case& c : cases) {
        std::string name = "Voirie";
        std::string title, shown;
        // Must be installed before Run, which calls it while the dialog is up.
        GModalDialog::SetResponder([&](GModalDialog& d) {
            title = d.windowTitle().toStdString();
            shown = platform::ControlText(d.GetDlgItem(CNomCahierDesChargesDialog::kName)).toStdString();
            platform::SetControlText(d.GetDlgItem(CNomCahierDesChargesDialog::kName),
                                     QStringLiteral("Voirie 2"));
            d.Press(c.button);
            return d.Result();
        });
        CNomCahierDesChargesDialog dialog(&name);
        EXPECT_EQ(dialog.Run(), c.button);
        // The responder refers to locals of this pass of the loop, so it is removed before they go
        // out of scope.
        GModalDialog::SetResponder({});
        EXPECT_EQ(title, "Cahier des charges");
        EXPECT_EQ(shown, "Voirie");
        EXPECT_EQ(name, c.expected);
    }
}

} // namespace
