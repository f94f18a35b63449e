// The measure bar over the drawing view (sizes, corners, pane mode, the
// pictures following the instrument, its buttons handed to the view) and a
// drawing view that owns its field work: an instrument on a pseudo-terminal
// pair measures, and the sighting is filed and drawn.
#include "fieldwork/ui/CFieldWorkPart.h"
#include "fieldwork/CibleImplantation.h"
#include "fieldwork/ui/CMesureDialog.h"

#include "cad/dwgview/CDwgViewer.h"
#include "codification/CCode.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/XSaisieCode.h"
#include "entities/XLine.h"
#include "fielddata/ReceivedLines.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkHooks.h"
#include "platform/drawing/GsView.h"
#include "platform/gui/FrameView.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/VexaButton.h"
#include "ui/services/XPaneDialog.h"
#include "view/CLocalTool.h"
#include "view/ui/XCadViewWidget.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs the Qt event loop on this thread until the condition holds or the time is up, since
// messages posted to a view's window are delivered by that loop. The condition is tested before
// the clock, so one that already holds succeeds at once.
bool PumpQt(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // A short rest between rounds leaves processor time to the link's thread.
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Gives the picture a button shows. An id with no button, or one of another kind, gives 0, so a
// comparison with a real picture fails instead of reading through a null pointer.
unsigned Picture(CMesureDialog& bar, int id) {
    auto* button = dynamic_cast<VexaButton*>(bar.GetDlgItem(id));
    return button ? button->BaseId() : 0;
}

TEST(MesureDialogTest, TheBarIsSizedAndPlacedByItsOptions) {
    // The scale is held between 50 and 300: 20 gives the size of 50, and 500 that of 300.
    EXPECT_EQ(CMesureDialog::ButtonSize(20), CMesureDialog::ButtonSize(50));
    EXPECT_EQ(CMesureDialog::ButtonSize(500), CMesureDialog::ButtonSize(300));
    EXPECT_LT(CMesureDialog::ButtonSize(50), CMesureDialog::ButtonSize(100));

    const QRect client(0, 0, 800, 600);
    CMesureDialog::Options o;
    o.scale = 100;
    const int side = CMesureDialog::ButtonSize(100);
    // Corners are numbered 0 upper left, 1 upper right, 2 lower left and 3 lower right. The five
    // square buttons form a row of 5 by 1, a column when vertical, or a block of 3 by 2 when
    // reduced. For corner 3 the bar starts at 800 - 5 * side and 600 - side.
    struct Case {
        int corner;
        bool vertical, reduced;
        QRect bar;
    } cases[] = {
        {0, false, false, QRect(0, 0, 5 * side, side)},
        {1, false, false, QRect(800 - 5 * side, 0, 5 * side, side)},
        {3, false, false, QRect(800 - 5 * side, 600 - side, 5 * side, side)},
        {2, true, false, QRect(0, 600 - 5 * side, side, 5 * side)},
        {0, false, true, QRect(0, 0, 3 * side, 2 * side)},
    };
    for (const Case& c : cases) {
        o.corner = c.corner;
        o.vertical = c.vertical;
        o.reduced = c.reduced;
        const auto layout = CMesureDialog::ComputeLayout(o, client);
        EXPECT_EQ(layout.bar, c.bar) << c.corner << c.vertical << c.reduced;
        ASSERT_EQ(layout.buttons.size(), 5u);
        // Buttons are placed relative to the bar and not to the view, so the first one is at 0,0
        // whatever the corner.
        EXPECT_EQ(layout.buttons[0].topLeft(), QPoint(0, 0));
    }
    // Starts again from the default options, so that the vertical and reduced settings of the last
    // row do not carry over.
    o = {};
    o.inverse = true;
    // In reverse order the first button takes the last of the five places, four button widths from
    // the left.
    EXPECT_EQ(CMesureDialog::ComputeLayout(o, client).buttons[0].topLeft(), QPoint(4 * side, 0));
}

// A document, a host and a plain window to carry the bars. The bars are locals of each test with
// this window as their parent, so they are destroyed first and take themselves off its list of
// children, and Qt does not delete them a second time.
class MesurePaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        // Pictures cached during the tests go to the isolated folder and not to the user's own
        // cache.
        BitmapRegistry::setCacheFolder((folders.Root() / "bitmaps").string());
        window.resize(640, 400);
        app.currentDoc = &doc;
    }
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    QWidget window;
};

TEST_F(MesurePaneTest, InPaneModeTheViewsBarStaysHidden) {
    CMesureDialog bar(&window);
    CMesureDialog::Options o;
    o.paneMode = true;
    o.scale = 20;
    ASSERT_TRUE(bar.Create(o));
    // Create stores the corrected scale: the 20 asked for becomes 50.
    EXPECT_EQ(bar.GetOptions().scale, 50);
    bar.UpdateLayout(true, true);
    EXPECT_TRUE(bar.isHidden());
    // A hidden bar takes no room, so the drawing keeps the whole window.
    EXPECT_EQ(bar.AdjustClientRect(window.rect()), window.rect());

    CMesureDialog shown(&window);
    o.paneMode = false;
    o.corner = 0;
    ASSERT_TRUE(shown.Create(o));
    // The second argument tells whether there is an instrument; the bar needs it to appear.
    shown.UpdateLayout(true, false); // no instrument
    EXPECT_TRUE(shown.isHidden());
    shown.UpdateLayout(true, true);
    EXPECT_FALSE(shown.isHidden());
    // A bar along the top edge pushes the drawing down by one button, here at scale 50.
    EXPECT_EQ(shown.AdjustClientRect(window.rect()).top(), CMesureDialog::ButtonSize(50));
    // The stake-out display leaves the upper fifth to its readouts.
    EXPECT_EQ(bar.AdjustClientRect(window.rect(), 3, 5).top(), 80);
    // The same hidden bar with 6 in place of 5 takes nothing. With 5 the top was 400 / 5 = 80, due
    // to the readouts alone.
    EXPECT_EQ(bar.AdjustClientRect(window.rect(), 3, 6), window.rect());
    // The bar keeps its corner as the view grows.
    shown.hide();
    o.corner = 3;
    CMesureDialog lower(&window);
    ASSERT_TRUE(lower.Create(o));
    lower.UpdateLayout(true, true);
    window.resize(800, 500);
    QCoreApplication::sendPostedEvents();
    // The window is never shown here, and Qt holds back the resize event of a hidden widget, so
    // the event is sent by hand to reach the bar.
    QResizeEvent resize(QSize(800, 500), QSize(640, 400));
    QCoreApplication::sendEvent(&window, &resize);
    // The last pixel of a QRect is at width - 1 and height - 1, hence 799,499 for a window of 800
    // by 500.
    EXPECT_EQ(lower.geometry().bottomRight(), QPoint(799, 499));
}

TEST_F(MesurePaneTest, InPaneModeTheFramesPaneTakesThePicturesAndTheBarIsUntouched) {
    XPaneDialog framePane(11319, &window);
    ASSERT_TRUE(framePane.Create());
    CMesureDialog bar(&window);
    CMesureDialog::Options o;
    o.paneMode = true;
    ASSERT_TRUE(bar.Create(o));
    // Lets the field work write to the frame's pane through the same pointer, m_pMesurePane, that
    // holds the bar in other tests. The bar created above is not connected to it.
    CFramePaneButtons buttons(&framePane);
    CFieldWork work(doc);
    work.m_pMesurePane = &buttons;
    // Only marks the link as running, with no thread or port behind it. It is set back at the end
    // so the document is not destroyed with that mark.
    doc.m_linkInstrument.m_bRunning = true;
    work.m_dHauteurPrisme = 2;
    work.UpdateMesureStatus();
    auto* height = dynamic_cast<VexaButton*>(framePane.GetDlgItem(mesurepane::kButtonHauteur));
    ASSERT_TRUE(height);
    // Heights are shown with three decimals, so 2 reads "2.000".
    EXPECT_EQ(height->Text().toStdString(), "2.000");
    EXPECT_EQ(height->BaseId(), unsigned(mesurepane::kPicturePrism));
    EXPECT_NE(Picture(bar, mesurepane::kButtonHauteur), unsigned(mesurepane::kPicturePrism));
    doc.m_linkInstrument.m_bRunning = false;
}

// The level fills the low 16 bits and the fraction, in whole percent, the high 16. Level 3 with
// 0.5 gives 3 + 50 * 65536 = 3276803, and 0.125 is 12.5 percent, rounded to 13.
TEST(MesurePaneOverlayTest, TheLevelAndItsFractionTakeTheTwoHalvesOfThePictureWord) {
    const struct {
        int level;
        double fraction;
        std::uint32_t word;
    } cases[] = {{0, 0.5, 0},
                 {-3, 0.5, 0},
                 {3, 0.5, 3u | 50u << 16},
                 {3, 0.125, 3u | 13u << 16},
                 {3, 0.0, 3u},
                 {3, -1.0, 3u},
                 {3, std::nan(""), 3u},
                 {3, 1e9, 3u | 65535u << 16}};
    // A level of 0 or less empties the whole word. A fraction that is zero, negative or not a
    // number leaves the level alone, and a huge one stops at 65535, so it cannot spill out of its
    // half.
    for (const auto& c : cases)
        EXPECT_EQ(mesurepane::PictureOverlay(c.level, c.fraction), c.word) << c.level << " " << c.fraction;
}

TEST_F(MesurePaneTest, ALevelIsDrawnOverTheButtonAndGoesWithTheNextPlainPicture) {
    CMesureDialog bar(&window);
    ASSERT_TRUE(bar.Create(CMesureDialog::Options{}));
    // The bar is used through the interface that the field work knows it by.
    XMesurePane& pane = bar;
    auto* entry = dynamic_cast<VexaButton*>(bar.GetDlgItem(mesurepane::kButtonSaisie));
    ASSERT_TRUE(entry);
    pane.SetButton(mesurepane::kButtonSaisie, mesurepane::kPictureEntryOn, {}, {});
    EXPECT_EQ(entry->OverlayId(), 0u);
    // The same picture with a level: the button is drawn again with it.
    pane.SetButton(mesurepane::kButtonSaisie, mesurepane::kPictureEntryOn, {}, {}, mesurepane::kPictureTools,
                   0.5);
    EXPECT_EQ(entry->BaseId(), unsigned(mesurepane::kPictureEntryOn));
    EXPECT_EQ(entry->OverlayId(), unsigned(mesurepane::kPictureTools));
    // Leaving out the level is what removes it; no separate call is needed.
    pane.SetButton(mesurepane::kButtonSaisie, mesurepane::kPictureEntryOn, {}, {});
    EXPECT_EQ(entry->OverlayId(), 0u);
}

TEST_F(MesurePaneTest, ThePicturesFollowTheInstrumentAndTheButtonsGoToTheView) {
    CFieldWork work(doc);
    CMesureDialog bar(&window);
    CMesureDialog::Options o;
    o.corner = 0;
    o.scale = 150;
    ASSERT_TRUE(bar.Create(o));
    // Commands go from the bar to the field work here, while the pictures come back through
    // m_pMesurePane below. Both directions must be connected for a press to change its own button.
    bar.onCommand = [&](int command) { work.OnCommand(command); };
    work.m_pMesurePane = &bar;
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.m_bRunning = true;

    // A total station: the lock flags choose the main picture.
    work.m_dHauteurPrisme = 1.65;
    work.UpdateMesureStatus();
    // With neither flag set the first index is 2. ATRFlag lowers it to 1 and LOCKFlag to 0.
    EXPECT_EQ(Picture(bar, mesurepane::kButtonMesure), unsigned(mesurepane::StatePicture(2, 0)));
    auto* height = dynamic_cast<VexaButton*>(bar.GetDlgItem(mesurepane::kButtonHauteur));
    ASSERT_TRUE(height);
    EXPECT_EQ(height->Text().toStdString(), "1.650");
    EXPECT_EQ(Picture(bar, mesurepane::kButtonMoyennage), unsigned(mesurepane::kPictureNoSearch));
    link.ATRFlag = 1;
    work.UpdateMesureStatus();
    EXPECT_EQ(Picture(bar, mesurepane::kButtonMesure), unsigned(mesurepane::StatePicture(1, 0)));
    link.LOCKFlag = 1;
    work.UpdateMesureStatus(true);
    EXPECT_EQ(Picture(bar, mesurepane::kButtonMesure), unsigned(mesurepane::StatePicture(0, 1)));

    // A receiver: the fix chooses it; the measure mode button is a station's.
    link.FormatFichier = 10;
    std::string quality;
    work.onGnssQuality = [&](const std::string& text) { quality = text; };
    // Mode 5 is a float solution: the quality text begins with FLOAT and the first index is 1.
    // Mode 4 below gives index 0.
    doc.m_nGpsMode = 5;
    work.UpdateMesureStatus();
    EXPECT_EQ(Picture(bar, mesurepane::kButtonMesure), unsigned(mesurepane::StatePicture(1, 1)));
    // rfind with position 0 looks just at the start of the text, so whatever follows FLOAT is left
    // open.
    EXPECT_EQ(quality.rfind("FLOAT", 0), 0u);
    doc.m_nGpsMode = 4;
    work.UpdateMesureStatus();
    EXPECT_EQ(Picture(bar, mesurepane::kButtonMesure), unsigned(mesurepane::StatePicture(0, 1)));
    EXPECT_EQ(Picture(bar, mesurepane::kButtonMoyennage), unsigned(mesurepane::kPictureAveragingOff));

    // The entry button switches the view's entry mode and its picture.
    auto* entry = dynamic_cast<VexaButton*>(bar.GetDlgItem(mesurepane::kButtonSaisie));
    ASSERT_TRUE(entry);
    bar.OnCommand(mesurepane::kButtonSaisie, entry);
    EXPECT_TRUE(work.m_bSaisie);
    EXPECT_EQ(Picture(bar, mesurepane::kButtonSaisie), unsigned(mesurepane::kPictureEntryOn));
    // The bare command number with no button acts on the same switch, so this second call turns
    // the entry mode off again.
    bar.OnCommand(956, nullptr);
    EXPECT_FALSE(work.m_bSaisie);

    auto* main = dynamic_cast<VexaButton*>(bar.GetDlgItem(mesurepane::kButtonMesure));
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->HasPicture());
    EXPECT_EQ(main->toolTip().toStdString(), "Demande une mesure");
    // Continuous measuring: the link's thread asks the view's window for the
    // refresh, and the same button then records.
    kst::test::RecordingWindow view;
    work.m_hViewWnd = view.Handle();
    link.ContinuActive = 1;
    // Qt widgets may be touched only from the interface thread, so a call from another one must
    // post a message and leave the button alone. Joining first means the post has been made before
    // it is waited for.
    std::thread([&work] { work.ChangeMeasureButton(6517, 2268); }).join();
    ASSERT_TRUE(view.WaitFor(0x400 + 0x2C, 30s));
    // The recording window does not pass the message on, so the test delivers it, this time on the
    // interface thread, where the button may change.
    EXPECT_TRUE(work.OnLinkMessage(0x400 + 0x2C, 0, 1));
    EXPECT_EQ(main->toolTip().toStdString(), "Enregistrer");
    link.ContinuActive = 0;
    bar.UpdateLayout(true, true);
    kst::test::ShowActive(window);
    const QString png = QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/mesure-pane.png");
    EXPECT_TRUE(window.grab().save(png));
    link.m_bRunning = false;
}

// The antenna link's status texts reach the frame's message pane.
TEST(FieldWorkViewTest, AntennaStatusTextsGoToTheMessagePane) {
    kst::test::EnsureApplication();
    FakeAppServices app;
    CKestDoc doc;
    app.currentDoc = &doc;
    auto owned = std::make_unique<CDwgViewer>(&doc);
    // Counts pixels of pure red; blended ones along an edge do not count, so the limit below is a
    // minimum and not an exact size.
    CDwgViewer* viewer = owned.get();
    XCadViewWidget window(std::move(owned));
    viewer->OnInitialUpdate();
    viewer->AttachPart(std::make_unique<CFieldWorkPart>(doc, *viewer, &window));
    CFieldWorkPart* part = CFieldWorkPart::Of(*viewer);
    ASSERT_TRUE(part);
    std::map<std::uint32_t, std::string> panes;
    platform::SetPaneTextHandler([&](std::uint32_t pane, const std::string& t) { panes[pane] = t; });
    part->Work().ShowStatusPane("Connexion Caster terminée");
    // The handler holds a reference to the local map, so it is removed before the map goes out of
    // scope.
    platform::SetPaneTextHandler({});
    // Had no text arrived for pane 0, the lookup would add an empty one and the comparison would
    // fail without a crash.
    EXPECT_EQ(panes[0], "Connexion Caster terminée");
}

// A drawing view that owns its field work: the instrument's lines reach it
// through the window the links post to, and the sighting is drawn.
TEST(FieldWorkViewTest, AStationAndASightingFromTheSerialLineAreFiledAndDrawn) {
    kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    FakeAppServices app;
    CKestDoc doc;
    app.currentDoc = &doc;
    fielddata::InstallReceivedLineDecoders();
    auto owned = std::make_unique<CDwgViewer>(&doc);
    // The plain pointer is taken before ownership moves to the window; it stays valid for as long
    // as the window lives.
    CDwgViewer* viewer = owned.get();
    XCadViewWidget window(std::move(owned));
    window.resize(640, 400);
    viewer->OnInitialUpdate();
    viewer->OnSize(640, 400);
    viewer->AttachPart(std::make_unique<CFieldWorkPart>(doc, *viewer, &window));
    CFieldWorkPart* part = CFieldWorkPart::Of(*viewer);
    ASSERT_TRUE(part);
    // Attaching the part registers it with the document as the link's view and as the window to
    // notify, so neither is set by hand here.
    EXPECT_EQ(doc.m_pLinkView, &part->Work());
    EXPECT_EQ(doc.m_hLinkNotifyWnd, part->Handle());
    ASSERT_TRUE(part->Bar());
    EXPECT_TRUE(part->Bar()->isHidden()); // until the instrument connects
    // States 1 and 3, connected and disconnected, are enough to show and hide the bar; no link is
    // open yet.
    part->Work().OnLinkState(1, 0);
    EXPECT_FALSE(part->Bar()->isHidden());
    part->Work().OnLinkState(3, 0);
    EXPECT_TRUE(part->Bar()->isHidden());

    doc.m_linkInstrument.Port.PortName = pty.Near();
    doc.m_linkInstrument.FormatFichier = 0;
    kst::test::InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    doc.ConnectInstrument();
    ASSERT_TRUE(doc.m_pThreadInstrument);
    instrument.Send("2=ST1 3=1.55\r\n");
    // The sighting is held back until the station exists, as it is filed from the current one.
    ASSERT_TRUE(PumpQt([&] { return doc.m_arrStations.GetCount() >= 1; }, 30s));
    // The operator gives the sighting its code.
    doc.m_arrCodes.Add(std::make_unique<CCode>("A", CCode::kPoint, &doc));
    int asked = 0;
    XCodeEntryDialogs dialogs;
    // Answers in place of the code dialog, which would otherwise wait for an operator. Returning
    // true accepts the code "A", which was added to the document's list beforehand.
    dialogs.assistant = [&](CKestDoc&, CVisee& o, XCodeEntryView*, int, bool, bool) {
        ++asked;
        o.m_strCode = "A";
        return true;
    };
    struct Restore {
        XCodeEntryDialogs before;
        // Puts the former dialogs back even when an ASSERT leaves the test early. The object is
        // declared after the counter that the callback refers to, so it is destroyed before it.
        ~Restore() { SetCodeEntryDialogs(before); }
    } restore{SetCodeEntryDialogs(dialogs)};
    instrument.Send("5=1001 7=100.0000 8=100.0000 9=25.000\r\n");
    ASSERT_TRUE(PumpQt([&] { return doc.m_arrVisees.GetCount() >= 1; }, 30s));
    EXPECT_EQ(asked, 1);

    const CStationVavo* st1 = doc.FindStationByName("ST1");
    ASSERT_TRUE(st1);
    EXPECT_EQ(st1->m_dXst, 1000.0);
    EXPECT_EQ(st1->m_dYst, 5000.0);
    EXPECT_EQ(st1->m_dZst, 100.0);
    EXPECT_EQ(part->Work().m_pCurStation, st1);
    const CVisee& v = *doc.m_arrVisees.GetAt(0);
    EXPECT_EQ(v.m_strPoint, "1001");
    EXPECT_EQ(v.m_strStation, "ST1");
    EXPECT_NEAR(v.m_dXpt, 1025.0, 1e-6);
    EXPECT_NEAR(v.m_dYpt, 5000.0, 1e-6);
    EXPECT_EQ(v.m_strCode, "A");

    // The rod's position dates the guidance and shows in the readout.
    EXPECT_EQ(part->Implantation().m_nLastPositionTicks, part->Work().m_nLastMesureTicks);
    // Two zeros would also be equal, so this shows that a time was really recorded.
    EXPECT_NE(part->Implantation().m_nLastPositionTicks, 0u);
    // At a zenith angle of 100 gons the line of sight is level, so the horizontal distance equals
    // the measured 25.
    EXPECT_NE(part->Implantation().m_strReadout.find("Dh25.000"), std::string::npos)
        << part->Implantation().m_strReadout;

    // The view keeps the new point in sight.
    ASSERT_TRUE(viewer->GetGsView());
    EXPECT_NEAR(viewer->GetGsView()->Target().x(), 1025.0, 1e-6);
    EXPECT_NEAR(viewer->GetGsView()->Target().y(), 5000.0, 1e-6);

    // Lower left and upper right corners, wide enough for both the station at 1000,5000 and the
    // point at 1025,5000.
    const double box[4] = {990, 4985, 1040, 5015};
    viewer->ZoomToWorldRect(box);
    QImage image(640, 400, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the pixels are read and the image is saved.
        QPainter p(&image);
        viewer->OnRedraw(p);
    }
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_GE(red, 7); // the sighting's cross
    EXPECT_TRUE(image.save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/fieldwork-sighting.png")));

    // The links post to the view's own window, and a stake-out command posted
    // there reaches the view's stake-out: "Sortir" leaves stake-out.
    EXPECT_EQ(part->Handle(), viewer->GetLinkWindow());
    part->Work().m_nMode = CImplantation::kModeStakeOut;
    // Posted and not called, so the mode changes only once the event loop below has delivered the
    // command.
    platform::PostToWindow(viewer->GetLinkWindow(), platform::kWmCommand, CImplantation::kCmdSortir);
    EXPECT_TRUE(PumpQt([&] { return part->Work().m_nMode == CImplantation::kModeSurvey; }, 30s));

    // The links stop first, so no line is being received when the process-wide hooks are cleared.
    doc.StopAllLinks();
    CKestDoc::SetLineDispatcher({});
    SetInstrumentErrorDecoder({});

    // "Désigner un point" hands the next click to the local tool with its option.
    CLocalTool::RegisterInstance();
    part->Implantation().OnCommand(CImplantation::kCmdDesigner);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kLocal);
    EXPECT_EQ(CDrawTool::State().option, 2);
    // Its click reaches the view's stake-out: the clicked point is the target.
    CDrawTool::SetCurrentView(viewer);
    // With snapping off a click keeps its own position instead of jumping to a nearby point.
    doc.m_nSnapMode = 0;
    part->Work().m_nMode = CImplantation::kModeStakeOut;
    auto deviceOf = [&](double x, double y) {
        XDevicePoint p;
        viewer->editorObject().WorldToDevice({x, y, 0}, p.x, p.y);
        return p;
    };
    // A click falls on whole pixels, so the target can differ slightly from the point asked for;
    // the tolerance is two pixels in drawing units.
    const double pixel = viewer->Transform().PixelsToWorld(1);
    // The drawing's own clicks hand the release to the current tool.
    auto click = [&](double x, double y) {
        viewer->m_bActive = true;
        // Press and release share one position, which makes this a click and not a drag.
        viewer->OnLButtonDown(0, deviceOf(x, y), 1000);
        viewer->OnLButtonUp(0, deviceOf(x, y), 1010);
    };
    click(1010, 4995);
    EXPECT_NEAR(part->Implantation().m_cible[0], 1010, 2 * pixel);
    EXPECT_NEAR(part->Implantation().m_cible[1], 4995, 2 * pixel);
    // A line picked for a stake-out along it becomes the target object.
    auto line = std::make_unique<XLine>(XEntityExtents{1000, 4990, 1030, 4990, 0, 0}, 0);
    // Kept for the comparison below, since the document takes ownership of the line.
    XLine* raw = line.get();
    doc.SetCurrentLayer(doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, "0")));
    doc.AddEntity(std::move(line));
    CDrawTool::SelectTool(CDrawTool::kLocal, CLocalTool::kOptObjectFirst);
    // The middle of the line from 1000,4990 to 1030,4990, well away from both ends.
    click(1015, 4990);
    CibleImplantation* record = part->Implantation().GetRecord();
    ASSERT_TRUE(record);
    // The record in use must be the one attached to the picked line, not a separate copy.
    EXPECT_EQ(CibleImplantation::Get(raw), record);
    EXPECT_EQ(record->m_nMode, CibleImplantation::kFile);
    // The current tool and its view are shared by the whole process. They are reset here because
    // the viewer is destroyed at the end of the test and would leave a dangling pointer.
    CDrawTool::SetCurrentView(nullptr);
    CDrawTool::SelectTool(CDrawTool::kSelection);
}

} // namespace
