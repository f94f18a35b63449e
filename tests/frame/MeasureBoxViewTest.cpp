// The measure box dialog from the options tree: without a measuring view it
// opens over the options and changes nothing on screen; with an instrument
// connected on a serial line and a drawing view, it closes the options
// first, moves the view's measure bar at each click and Annuler puts it back.
#include "frame/options/COptionDialog.h"
#include "frame/options/MeasureOptionDialogs.h"

#include "cad/dwgview/CDwgViewer.h"
#include "document/CKestDoc.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "fieldwork/ui/CMesureDialog.h"
#include "instruments/CRecepThreadInfo.h"
#include "settings/SettingsStore.h"
#include "settings/XGeneralOptions.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"
#include "view/ui/XCadViewWidget.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using B = CConfigBoitMesureDialog;

// Runs Qt's event loop in short slices until done() holds. The condition is tested before the
// deadline, so one that is already true returns at once, and false means the whole limit passed
// without it. Conditions that depend on queued events need this, since nothing else delivers
// events while a test body runs.
bool PumpQt(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns early when the queue is empty, so the pause keeps the wait from
        // spinning at full load.
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Left null, the view stands for a frame with nothing to measure in. Each ShowMeasurePane call is
// appended to panes, so a test can check the number of calls as well as their values.
struct MeasuringFrame : XOptionFrame {
    CCadView* MeasuringView() override { return view; }
    void ShowMeasurePane(bool shown) override { panes.push_back(shown); }
    CCadView* view = nullptr;
    std::vector<bool> panes;
};

// A user's click toggles a checkable button before its handler runs; here the toggle is done by
// hand and the command follows. A control that isn't a button is only pressed.
void Click(GModalDialog& d, int id) {
    if (auto* button = qobject_cast<QAbstractButton*>(d.GetDlgItem(id)))
        button->setChecked(!button->isChecked());
    d.Press(id);
}

void PressOptions(COptionDialog& d, int id) {
    // -1 is neither accepted nor rejected, so a result that is still -1 afterwards shows that the
    // command left the dialog open.
    d.setResult(-1);
    d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
}

TEST(MeasureBoxFromOptions, WithoutADocumentTheOptionsStayOpenAndNothingMoves) {
    kst::test::IsolatedUserFolders store;
    FakeAppServices app;
    ReadKeyOptions(app.options);
    MeasuringFrame frame;
    COptionDialog options(&frame);
    ASSERT_TRUE(options.Create());
    int opened = 0;
    // The responder plays the user while the box is up. It captures locals by reference, so it has
    // to be cleared before they go out of scope.
    GModalDialog::SetResponder([&](GModalDialog& box) {
        ++opened;
        EXPECT_EQ(box.parentWidget(), &options);
        Click(box, B::kTopLeft);
        Click(box, B::kPaneMode);
        box.Press(1);
        return box.Result();
    });
    PressOptions(options, 35214);
    GModalDialog::SetResponder({});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(options.result(), -1) << "the options dialog stays open";
    EXPECT_TRUE(frame.panes.empty());
    // What the box stored is what the options' own OK stores later.
    EXPECT_EQ(app.options.m_wMesureCorner, 0);
    EXPECT_EQ(options.Values().options.m_wMesureCorner, 0);
    // Only bit 0 is looked at; the word's other bits are left out of the check.
    EXPECT_EQ(options.Values().options.m_wMesurePaneMode & 1, 1);
}

TEST(MeasureBoxFromOptions, AConnectedInstrumentsViewMovesAtEachClickAndAnnulerPutsItBack) {
    kst::test::IsolatedUserFolders store;
    kst::test::RecordingLinkHost host;
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    FakeAppServices app;
    ReadKeyOptions(app.options);
    CKestDoc doc;
    app.currentDoc = &doc;
    // The window takes ownership of the viewer, and the raw pointer stays usable as long as the
    // window lives. doc is declared first, so it outlives both.
    auto owned = std::make_unique<CDwgViewer>(&doc);
    CDwgViewer* viewer = owned.get();
    XCadViewWidget window(std::move(owned));
    window.resize(640, 400);
    viewer->OnInitialUpdate();
    viewer->OnSize(640, 400);
    viewer->AttachPart(std::make_unique<CFieldWorkPart>(doc, *viewer, &window));
    CFieldWorkPart* part = CFieldWorkPart::Of(*viewer);
    ASSERT_TRUE(part && part->Bar());
    CMesureDialog* bar = part->Bar();

    // The document talks to the near end of the pair and the emulator to the far end. Port and
    // emulator are in place before the connection starts.
    doc.m_linkInstrument.Port.PortName = pty.Near();
    doc.m_linkInstrument.FormatFichier = 0;
    kst::test::InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    doc.ConnectInstrument();
    ASSERT_TRUE(PumpQt([&] { return doc.m_linkInstrument.m_bRunning.load(); }, 30s));
    // The link's "connected" state, which the recording host keeps from the
    // view, as the view hands it to the field work.
    part->Work().OnLinkState(1, 0);
    ASSERT_FALSE(bar->isHidden());

    MeasuringFrame frame;
    frame.view = viewer;
    COptionDialog options(&frame);
    ASSERT_TRUE(options.Create());
    // Taken before the first click, as the layout that Annuler has to restore.
    const QRect before = bar->geometry();
    std::vector<QRect> seen;
    bool optionsClosed = false;
    GModalDialog::SetResponder([&](GModalDialog& box) {
        // Read while the box is open, because the order matters here: the options must already
        // have closed at this point, not merely by the end.
        optionsClosed = options.result() == platform::kIdOk;
        Click(box, B::kTopLeft);
        // Each position is copied right after its click, since Press(2) undoes them all before the
        // responder returns.
        seen.push_back(bar->geometry());
        Click(box, B::kBottomRight);
        seen.push_back(bar->geometry());
        Click(box, B::kVertical);
        seen.push_back(bar->geometry());
        box.Press(2);
        return box.Result();
    });
    PressOptions(options, 35214);
    GModalDialog::SetResponder({});
    EXPECT_TRUE(optionsClosed) << "the options were accepted before the box opened";
    std::string stored;
    EXPECT_TRUE(ReadKeyString(".\\MesureDialog\\wndMesureScale", stored, 32, ""));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[0], before);
    EXPECT_EQ(seen[0].topLeft(), QPoint(0, 0));
    // QRect's bottom right corner is inclusive, so in a 640 by 400 view it is 639, 399.
    EXPECT_EQ(seen[1].bottomRight(), QPoint(639, 399));
    EXPECT_NE(seen[2].size(), seen[1].size()) << "vertical and horizontal bars differ in shape";
    EXPECT_EQ(bar->geometry(), before) << "Annuler lays the box out as it was";
    // Four calls, as many as the three clicks and the Annuler, and none of them asks for the pane.
    EXPECT_EQ(frame.panes, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(part->Work().m_pMesurePane, static_cast<XMesurePane*>(bar));
    // Stops the link while the emulator, window and document are all still alive; the first two
    // are destroyed before the document when the body ends.
    doc.StopAllLinks();
}

} // namespace
