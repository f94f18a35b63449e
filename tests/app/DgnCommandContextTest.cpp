// The commands on the DGN drawing: the document keeps one command context,
// whose requests the document's DGN view answers by its clicks and typed
// texts, and ZOOM runs there as the view's own command.
#include "app/XDgnCommandContext.h"

#include "app/XCommandServices.h"
#include "cad/dgnview/CDgnViewer.h"
#include "cad/ui/XDgnViewWidget.h"
#include "document/CKestDoc.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XLine.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/GsView.h"
#include "tests/document/FakeAppServices.h"
#include "view/CDrawTool.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>

using namespace platform::drawing;

namespace {

// Drives DGN commands through a real document, viewer and widget with nobody at the keyboard. A
// test queues closures in events, then makes the call that waits for input; each turn of the
// replaced pump runs one closure against the viewer, and an empty queue makes the pump return
// false. Input must therefore be queued before the call that consumes it. Prompts the viewer shows
// gather in lines, while what the command context or the run puts out goes to app.output.
void EnsureApp() {
    // QApplication keeps references to argc and argv, so they are static to live as long as it
    // does.
    static int argc = 1;
    static char name[] = "tests_app";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

struct App : FakeAppServices {
    bool ExecuteCommand(CKestDoc& doc, const std::string& text, bool echo) override {
        return RunDgnCommandText(doc, text, echo, run);
    }
    std::shared_ptr<XCommandContext> NewDgnCommandContext(CKestDoc& doc) override {
        ++contexts;
        // The leading :: picks the free function; without it the name would find this member and
        // not compile with two arguments.
        return ::NewDgnCommandContext(doc, [this](const std::string& t) { output.push_back(t); });
    }
    XDwgCommandRun run;
    int contexts = 0;
    std::vector<std::string> output;
};

struct DgnCommands : ::testing::Test {
    DgnCommands() {
        EnsureApp();
        // The display settings are shared by the whole process: the destructor puts this copy back
        // for the tests that follow.
        saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = false;
        app.dwgMode = false;
        app.currentDoc = &doc;
        app.run.stack = &stack;
        app.run.output = [this](const std::string& t) { app.output.push_back(t); };
        doc.OnNewDocument();
        doc.m_pDgnDatabase = std::make_shared<DgnDatabase>();
        XEntityDocument::SetCurrent(&doc);
        CDrawTool::SetCurrentId(CDrawTool::kSelection);
        InputLoop::SetPump([this] {
            if (events.empty()) return false;
            // Taken off the queue before it runs, so an event that turns the pump again meets the
            // next one and not itself.
            auto next = std::move(events.front());
            events.pop_front();
            next();
            return true;
        });
        auto v = std::make_unique<CDgnViewer>(&doc);
        // The widget takes ownership on the next line; this plain pointer is valid only while the
        // widget lives.
        viewer = v.get();
        widget = std::make_unique<XDgnViewWidget>(std::move(v));
        widget->resize(400, 300);
        viewer->m_commandLine = [this](const std::string& text) { lines.push_back(text); };
        EXPECT_TRUE(viewer->OnInitialUpdate());
        viewer->OnSize(400, 300);
        // Same numbers as the size in pixels, so a drawing unit is about a pixel and a click lands
        // within 1.0 of its point.
        const double box[4] = {0, 0, 400, 300};
        viewer->ZoomToWorldRect(box);
        viewer->m_bActive = true;
        CDrawTool::SetCurrentView(viewer);
    }
    ~DgnCommands() override {
        // The pump captures this fixture, so it is removed before the members it uses are
        // destroyed.
        InputLoop::SetPump(nullptr);
        CDrawTool::SetCurrentView(nullptr);
        widget.reset();
        XEntityDocument::SetCurrent(nullptr);
        XDisplaySettings::Current() = saved;
    }
    XDevicePoint At(double x, double y) {
        const Point3d d = GsView::Transform(viewer->GetGsView()->WorldToDeviceMatrix(), Point3d(x, y, 0));
        return {static_cast<int>(std::lround(d.x())), static_cast<int>(std::lround(d.y()))};
    }
    void ClickLater(double x, double y) {
        // At runs when the event does, so the click follows the view as it stands then, even after
        // a zoom.
        events.push_back([this, x, y] {
            viewer->OnLButtonDown(0, At(x, y), 1000);
            viewer->OnLButtonUp(0, At(x, y), 1010);
        });
    }
    void Type(const std::string& text) {
        // Unsigned, so that a byte above 127 doesn't reach OnChar as a negative number.
        for (unsigned char c : text)
            events.push_back([this, c] { viewer->OnChar(c, 1, 0); });
    }
    double FieldWidth() { return viewer->GetGsView()->FieldWidth(); }

    // Declared before doc and so destroyed after it.
    App app;
    XDisplaySettings saved;
    CKestDoc doc;
    XCommandStack stack;
    CDgnViewer* viewer = nullptr;
    std::unique_ptr<XDgnViewWidget> widget;
    std::deque<std::function<void()>> events;
    std::vector<std::string> lines;
};

TEST_F(DgnCommands, TheDocumentKeepsOneContextWhosePointsTheViewAnswers) {
    const std::shared_ptr<XCommandContext> ctx = doc.GetDgnCommandContext();
    ASSERT_TRUE(ctx && ctx->io);
    EXPECT_EQ(doc.GetDgnCommandContext(), ctx);
    EXPECT_EQ(app.contexts, 1);
    EXPECT_EQ(ctx->doc, &doc);

    ClickLater(120, 80);
    const XUserAnswer point = ctx->io->GetInput("Point:", "", 0);
    EXPECT_EQ(point.kind, XUserAnswer::Point);
    EXPECT_NEAR(point.x, 120, 1.0);
    EXPECT_NEAR(point.y, 80, 1.0);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Point:"), lines.end());

    // Without a view the request is cancelled, its prompt on the output.
    widget.reset();
    viewer = nullptr;
    EXPECT_THROW(ctx->io->GetInput("Point:", "", 0), XCommandCancel);
    EXPECT_EQ(app.output.back(), "Point:");
}

// ZOOM's options are French, as its prompt shows them: F for Fenêtre, ET for
// ETendu (a lone E is Echelle).
TEST_F(DgnCommands, ZoomWindowAsksBothCornersByClicksInTheView) {
    Type("F\r");
    events.push_back([this] { EXPECT_EQ(viewer->GetPrompt(), "Spécifiez le premier coin:"); });
    ClickLater(100, 100);
    // The first click answered: the second corner is asked.
    events.push_back([this] { EXPECT_EQ(viewer->GetPrompt(), "Spécifiez le coin opposé:"); });
    ClickLater(200, 200);
    // The second click ends the command: nothing more is waited for.
    events.push_back([] { ADD_FAILURE() << "the command asked for more"; });
    EXPECT_TRUE(doc.ExecuteCommand("ZOOM", true));
    EXPECT_EQ(events.size(), 1u);
    const auto first = std::find(lines.begin(), lines.end(), "Spécifiez le premier coin:");
    ASSERT_NE(first, lines.end());
    // The search starts at the first prompt, which proves the order of the two.
    EXPECT_NE(std::find(first, lines.end(), "Spécifiez le coin opposé:"), lines.end());
    EXPECT_EQ(viewer->GetInputMode(), CDgnViewer::kModeIdle);
}

TEST_F(DgnCommands, ZoomByAFactorAndToTheModelsExtents) {
    const double before = FieldWidth();
    EXPECT_TRUE(doc.ExecuteCommand("ZOOM 2x", false));
    EXPECT_NEAR(FieldWidth(), before / 2, 1e-6);

    // An empty model leaves the view as it is.
    EXPECT_TRUE(doc.ExecuteCommand("ZOOM ET", false));
    EXPECT_NEAR(FieldWidth(), before / 2, 1e-6);

    auto line = std::make_unique<XLine>(XEntityExtents{1000, 1000, 1100, 1000}, 0);
    XLine* raw = line.get();
    doc.AddEntity(std::move(line));
    // Added here only if AddEntity gave it no DGN element, so the line is never in the database
    // twice.
    if (raw->DgnId().IsNull()) raw->AddToDatabase(nullptr, doc.m_pDgnDatabase.get());
    EXPECT_TRUE(doc.ExecuteCommand("ZOOM ET", false));
    // The line runs from x = 1000 to 1100: its width of 100 plus a tenth gives 110, centred on
    // 1050.
    EXPECT_NEAR(FieldWidth(), 110, 1e-6);
    EXPECT_NEAR(viewer->GetGsView()->Target().x(), 1050, 1e-6);
}

} // namespace
