// The review bar's window: docked at the bottom of the main window, showing
// the view's bar state, its buttons greyed without handler, its clicks and
// list choices handed to the view, gone with the review.
#include "document/CKestDoc.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "tests/view/PlanViewFixture.h"
#include "ui/controls/CustomControls.h"
#include "view/ui/CGenerationBarPane.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The application and the template controls, before any window is built.
struct Controls {
    Controls() {
        kst::test::EnsureApplication();
        RegisterCustomControls();
    }
};

struct GenerationBarPane : ::testing::Test {
    GenerationBarPane() {
        auto* viewWindow = new QWidget;
        frame.setCentralWidget(viewWindow);
        InstallGenerationBar(view, viewWindow);
    }
    ~GenerationBarPane() override { UninstallGenerationBar(view); }

    CGenerationBarPane* Pane() const {
        return frame.findChild<CGenerationBarPane*>(QStringLiteral("bar464"));
    }
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void Click(int id) {
        Pane()->OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked),
                          nullptr);
    }

    Controls controls;
    FakeAppServices app;
    CKestDoc doc;
    kst::test::PlanView view{&doc};
    QMainWindow frame;
};

TEST_F(GenerationBarPane, DocksAtTheBottomOnlyAndShowsTheViewsState) {
    view.m_stepBar.SetVisee("Visée de S1 -> 4");
    ASSERT_TRUE(view.m_stepBar.Open());
    CGenerationBarPane* pane = Pane();
    ASSERT_TRUE(pane);
    EXPECT_EQ(frame.dockWidgetArea(pane), Qt::BottomDockWidgetArea);
    EXPECT_EQ(pane->allowedAreas(), Qt::BottomDockWidgetArea);
    EXPECT_EQ(platform::ControlId(pane), 299);
    EXPECT_EQ(platform::ControlText(pane->GetDlgItem(3485)).toStdString(), "Visée de S1 -> 4");

    // What the stepping writes shows at once.
    view.m_stepBar.SetCode("BORD.1");
    view.m_stepBar.SetOpenCodes({"S0\tBORD\t0\t0\t0\tS1\t4\tBordure", "S1\tMUR\t0\t0\t0\tS1\t2\t"});
    EXPECT_EQ(platform::ControlText(pane->GetDlgItem(1432)).toStdString(), "BORD.1");
    auto* list = qobject_cast<QListWidget*>(pane->GetDlgItem(1169));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text().toStdString(), "S1\tMUR\t0\t0\t0\tS1\t2\t");

    // Seven stops, kept in dialog units: each the template's mapping of its units.
    const std::vector<int> stops = platform::ListTabStops(list);
    ASSERT_EQ(stops.size(), 7u);
    for (std::size_t i = 0; i < stops.size(); ++i)
        EXPECT_EQ(stops[i],
                  pane->Content()->MapDialogRect(QRect(0, 0, CGenerationBarPane::kTabStops[i], 0)).width());
}

TEST_F(GenerationBarPane, ClicksAndChoicesGoToTheViewAndCancelTakesThePaneAway) {
    std::string typed;
    std::vector<int> rows;
    view.m_stepBar.SetButton(XGenerationBar::kGoTo, [&] { typed = view.m_stepBar.TypedName(); });
    view.m_stepBar.SetButton(XGenerationBar::kCancel, [&] { view.m_stepBar.Close(); });
    view.m_stepBar.onSelect = [&](int row) { rows.push_back(row); };
    view.m_stepBar.SetOpenCodes({"S0\tA", "S1\tB"});
    ASSERT_TRUE(view.m_stepBar.Open());
    CGenerationBarPane* pane = Pane();
    ASSERT_TRUE(pane);

    // Without a handler a step button is greyed.
    for (int id : {XGenerationBar::kNext, XGenerationBar::kStepQuiet, XGenerationBar::kOk})
        EXPECT_FALSE(pane->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(pane->GetDlgItem(XGenerationBar::kGoTo)->isEnabled());

    qobject_cast<QLineEdit*>(pane->GetDlgItem(1104))->setText(QStringLiteral(" P12 "));
    Click(XGenerationBar::kGoTo);
    EXPECT_EQ(typed, "P12");

    // A refill chooses nothing; the user's choice does.
    auto* list = qobject_cast<QListWidget*>(pane->GetDlgItem(1169));
    list->setCurrentRow(1);
    view.m_stepBar.SetOpenCodes({"S0\tA"});
    EXPECT_EQ(rows, (std::vector<int>{1}));

    QPointer<CGenerationBarPane> guard(pane);
    Click(XGenerationBar::kCancel);
    EXPECT_FALSE(view.m_stepBar.IsOpen());
    Flush();
    EXPECT_TRUE(guard.isNull());
    // The state goes on without a window.
    view.m_stepBar.SetVisee("x");
    EXPECT_EQ(view.m_stepBar.Visee(), "x");

    // Opened again, a new pane shows the state as it is.
    ASSERT_TRUE(view.m_stepBar.Open());
    ASSERT_TRUE(Pane());
    EXPECT_EQ(platform::ControlText(Pane()->GetDlgItem(3485)).toStdString(), "x");
    UninstallGenerationBar(view);
    Flush();
    EXPECT_FALSE(Pane());
}

TEST_F(GenerationBarPane, EnterHeldInTheBarIsWhatOkSeesAndTheStepBackButtonAnswers) {
    std::vector<bool> enter;
    int back = 0;
    view.m_stepBar.SetButton(XGenerationBar::kOk, [&] { enter.push_back(view.m_stepBar.EnterDown()); });
    view.m_stepBar.SetButton(XGenerationBar::kStepBack, [&] { ++back; });
    ASSERT_TRUE(view.m_stepBar.Open());
    CGenerationBarPane* pane = Pane();
    ASSERT_TRUE(pane);
    QWidget* stepBack = pane->GetDlgItem(XGenerationBar::kStepBack);
    ASSERT_TRUE(stepBack);
    EXPECT_TRUE(stepBack->isEnabled());
    Click(XGenerationBar::kStepBack);
    EXPECT_EQ(back, 1);

    QWidget* name = pane->GetDlgItem(XGenerationBar::kName);
    ASSERT_TRUE(name);
    Click(XGenerationBar::kOk);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(name, &press);
    Click(XGenerationBar::kOk);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(name, &release);
    Click(XGenerationBar::kOk);
    EXPECT_EQ(enter, (std::vector<bool>{false, true, false}));

    // Without the window, Enter is never held.
    view.m_stepBar.Close();
    Flush();
    EXPECT_FALSE(view.m_stepBar.EnterDown());
}

} // namespace
