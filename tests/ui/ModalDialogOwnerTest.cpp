// A modal dialog opened without an owner, as the commands that take "the
// active window" do when no window of the program is active, opens over
// the program's main window all the same.
#include "ui/GModalDialog.h"

#include "platform/gui/DialogTemplate.h"
#include "tests/ui/UiTestApp.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(ModalDialogOwner, ADialogWithoutOwnerOpensCentredOverTheMainWindow) {
    kst::test::EnsureApplication();
    platform::RegisterDialogTemplate(9180, R"(dialog 9180 "Sans parent" 0 0 120 50
control 1 BUTTON "&Ok" 8 30 50 14 default
)");
    QMainWindow main;
    main.setGeometry(300, 200, 700, 500);
    main.show();
    QApplication::setActiveWindow(nullptr);

    for (QWidget* given : {static_cast<QWidget*>(nullptr), static_cast<QWidget*>(&main)}) {
        SCOPED_TRACE(given ? "owner given" : "no owner");
        GModalDialog dialog(9180, given);
        QWidget* owner = nullptr;
        QPoint centre;
        bool shown = false;
        // Looked at once it shows, then closed.
        std::function<void(int)> look = [&](int tries) {
            if (QApplication::activeModalWidget() == &dialog || dialog.isVisible()) {
                shown = true;
                owner = dialog.parentWidget();
                centre = dialog.frameGeometry().center();
                dialog.Press(1);
            } else if (tries > 0) {
                QTimer::singleShot(10, [&look, tries] { look(tries - 1); });
            }
        };
        QTimer::singleShot(10, [&look] { look(3000); });
        EXPECT_EQ(dialog.Run(), 1);
        ASSERT_TRUE(shown);
        EXPECT_EQ(owner, &main);
        EXPECT_LE((centre - main.frameGeometry().center()).manhattanLength(), 40)
            << centre.x() << "," << centre.y();
    }
}

} // namespace
