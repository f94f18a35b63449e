// The constraint tool's context on the main window's ribbon, as the program
// installs its hooks: a dimension handed over shows its commands, the list
// of dimension styles with its own chosen, and the ends' known marks; a
// picture of it is written under the build folder.
#include "app/install/Install.h"

#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "frame/CMainFrame.h"
#include "platform/gui/Ribbon.h"
#include "tests/tools/ToolFixture.h"
#include "tests/ui/UiTestApp.h"
#include "tools/CContrainteTool.h"
#include "view/SketchCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using kst::test::ToolFixture;

// The hooks and the registered tool are reached through statics and outlive a single test. The
// destructor body therefore detaches them while the frame and the document still exist; the
// members and the base are destroyed after it.
class ConstraintToolContext : public ToolFixture {
protected:
    ConstraintToolContext() {
        kst::test::EnsureApplication();
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->LoadFrame());
        // The lambda captures this and reads frame at each call, so it must not run once the
        // fixture is gone.
        InstallCodeToolHooks([this] { return frame.get(); });
        CContrainteTool::RegisterInstance();
        network = doc.GetCurReseau();
    }
    ~ConstraintToolContext() override {
        // The tool stays registered after the test and would keep pointing at this test's
        // dimension.
        if (CDrawTool* tool = CDrawTool::FindTool(CContrainteTool::kShape)) tool->m_pEntity = nullptr;
        CContrainteTool::s_showRibbonContext = nullptr;
        CDrawTool::s_hideContextCategories = nullptr;
        XSketchCommandHooks::s_dimensionStyleChoice = nullptr;
        XSketchCommandHooks::s_networkComboPosition = nullptr;
    }
    // Null covers two cases, a context the ribbon does not know (a negative index) and a category
    // that exists but is hidden, so one check in the test rules out both.
    platform::RibbonCategory* Shown(std::uint32_t contextId) const {
        platform::Ribbon* r = frame->Ribbon();
        const int index = r->FindContext(contextId);
        return index >= 0 && r->IsCategoryVisible(index) ? r->Category(index) : nullptr;
    }
    std::unique_ptr<CMainFrame> frame;
    CReseau* network = nullptr;
};

TEST_F(ConstraintToolContext, AHandedDimensionShowsItsStyleListAndItsEnds) {
    ASSERT_NE(network, nullptr);
    double a[2] = {0, 0}, b[2] = {4, 0};
    std::vector<XSommetReseau*> ends{network->GetOrCreateSommet(a, false, true),
                                     network->GetOrCreateSommet(b, false, true)};
    auto* dimension = new XContrainte(XContrainte::kCotation, &ends, network);
    dimension->SetDimensionStyle("Aucun");
    network->AddContrainte(dimension);
    auto* tool = static_cast<CContrainteTool*>(CDrawTool::FindTool(CContrainteTool::kShape));
    // Step and entity are set by hand, without clicks in a view. Both come before
    // ShowRibbonContext, whose list is expected to stand on the entity's own style.
    tool->SetStep(0);
    tool->m_pEntity = dimension;
    tool->ShowRibbonContext();

    platform::RibbonCategory* shown = Shown(34102);
    ASSERT_NE(shown, nullptr);
    // The controls are found by object name, which is the command number written as text.
    auto* styles = shown->findChild<QComboBox*>(QStringLiteral("34312"));
    ASSERT_NE(styles, nullptr);
    // Guards the next line: on an empty list count() - 1 would be -1.
    ASSERT_GE(styles->count(), 1);
    EXPECT_EQ(styles->itemText(styles->count() - 1), "Aucun");
    EXPECT_EQ(styles->currentText(), "Aucun") << "the dimension's own style";
    EXPECT_EQ(styles->width(), 94);
    bool captioned = false;
    for (const QLabel* label : shown->findChildren<QLabel*>())
        captioned = captioned || label->text() == "Style cotation";
    EXPECT_TRUE(captioned);
    const auto* first = shown->findChild<QCheckBox*>(QStringLiteral("34313"));
    const auto* second = shown->findChild<QCheckBox*>(QStringLiteral("34314"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->text(), "Sommet 1 connu");
    EXPECT_EQ(second->text(), "Sommet 2 connu");

    // What the view's command reads of the list.
    std::string chosen;
    ASSERT_TRUE(XSketchCommandHooks::s_dimensionStyleChoice);
    ASSERT_TRUE(XSketchCommandHooks::s_dimensionStyleChoice(chosen));
    EXPECT_EQ(chosen, "Aucun");

    QDir(KST_TEST_OUTPUT).mkpath("screenshots");
    frame->resize(1200, 300);
    frame->show();
    // Lets Qt handle the events of the resize and the show, so that the ribbon is laid out for the
    // new width before it is grabbed.
    QCoreApplication::processEvents();
    const QString path =
        QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath("sketch-constraints-context.png");
    EXPECT_TRUE(frame->Ribbon()->grab().toImage().save(path));
}

} // namespace
