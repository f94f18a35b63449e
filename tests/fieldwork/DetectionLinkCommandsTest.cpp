// The detection link started and stopped from its ribbon button, and the
// observation designated for the next detection.
#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "document/GasTrackerPane.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/DetectionCommands.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

using K = CDetectionCommands;

// The fixture gives the commands a scripted link dialog, driver files written on demand and a
// pseudo-terminal as the port, so a link can really start. Window, pane and ribbon calls are
// recorded for the tests to compare.
class DetectionLinkCommands : public ::testing::Test {
protected:
    void SetUp() override {
        app.currentDoc = &doc;
        doc.m_hLinkNotifyWnd = window.Handle();
        doc.m_arrCodes.Add(std::make_unique<CCode>("C", CCode::kAlignment));
        commands.setRibbonText = [this](int c, const std::string& t) { texts[c] = t; };
        commands.updateRibbon = [this] { ++ribbonUpdates; };
        // The driver name is written even when the dialog is then cancelled. An empty name
        // afterwards must therefore have been cleared by the command.
        commands.linkDialog = [this](CRecepThreadInfo& link) {
            ++dialogs;
            link.PilotFileName = driver;
            return accept;
        };
        // The pane handler is set outside the fixture and captures it, so the former one is kept
        // for TearDown to put back.
        previous = SetGasTrackerPaneHandler([this](CKestDoc&, bool show) { panes.push_back(show); });
    }
    // Links are stopped here because the window and the pseudo-terminal still exist at this point;
    // the members are destroyed only after TearDown.
    void TearDown() override {
        SetGasTrackerPaneHandler(previous);
        doc.StopAllLinks();
    }
    // A driver of a family, on the pseudo-terminal.
    std::string Driver(int family) {
        // The family is part of the file name, so drivers of different families do not overwrite
        // each other.
        const std::string path = (dir.Path() / ("d" + std::to_string(family) + ".sta")).string();
        // The second line carries the family, for example "0 2" for family 2. The temporary stream
        // closes at the end of this statement, so the file is complete before its path is handed
        // out.
        std::ofstream(path) << "10 Essai\n0 " << family << "\n";
        return path;
    }
    // The document owns the observation; the pointer returned serves to recognise it later.
    CVisee* AddObservation(const char* name, double x, double y) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x;
        v->m_dYpt = y;
        CVisee* raw = v.get();
        doc.m_arrVisees.Add(std::move(v));
        return raw;
    }

    kst::test::TempDir dir;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    FakeAppServices app;
    CKestDoc doc;
    XGeneralOptions options;
    CDetectionCommands commands{doc, options};
    GasTrackerPaneHandler previous;
    std::map<int, std::string> texts;
    std::vector<bool> panes;
    std::string driver;
    bool accept = true;
    int dialogs = 0, ribbonUpdates = 0;
};

TEST_F(DetectionLinkCommands, OnlyADetectorsDriverConnects) {
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    // Cancelled, or a driver that cannot be read: the driver name goes.
    accept = false;
    driver = Driver(links::kFamilyDetection);
    commands.OnCommand(K::kCmdDetection);
    EXPECT_EQ(doc.m_linkDetecteur.PilotFileName, "");
    accept = true;
    // No file of this name is ever written, so reading the driver has to fail.
    driver = (dir.Path() / "none.sta").string();
    commands.OnCommand(K::kCmdDetection);
    EXPECT_EQ(doc.m_linkDetecteur.PilotFileName, "");
    EXPECT_FALSE(doc.m_pThreadDetecteur);

    driver = Driver(2); // a total station
    commands.OnCommand(K::kCmdDetection);
    EXPECT_FALSE(doc.m_pThreadDetecteur);
    // The whole list is compared, which also shows that neither the cancel nor the unreadable
    // driver produced a message.
    EXPECT_EQ(host.Messages(),
              std::vector<std::string>{
                  "Vous devez choisir un pilote de détecteur ou de sondeur pour la liaison de détection"});
    EXPECT_EQ(ribbonUpdates, 0);

    driver = Driver(links::kFamilyGasTracker);
    // The port is needed only from here on, as the attempts before are refused without starting a
    // link.
    doc.m_linkDetecteur.Port.PortName = pty.Near();
    commands.OnCommand(K::kCmdDetection);
    ASSERT_TRUE(doc.m_pThreadDetecteur);
    EXPECT_EQ(panes, std::vector<bool>{true});
    EXPECT_EQ(ribbonUpdates, 1);

    // Stopping asks first; No leaves it running.
    host.answer = [](unsigned, const std::string&) { return kIdNo; };
    // The same button stops a running link, so this press leads to the question and not to the
    // link dialog.
    commands.OnCommand(K::kCmdDetection);
    EXPECT_EQ(host.Messages().back(), "Voulez-vous arrêter la liaison avec le détecteur?");
    EXPECT_TRUE(doc.m_pThreadDetecteur);
    // Four dialogs: the cancel, the unreadable file, the total station and the gas tracker. The
    // press that asked about stopping added none.
    EXPECT_EQ(dialogs, 4);
    host.answer = [](unsigned, const std::string&) { return kIdYes; };
    commands.OnCommand(K::kCmdDetection);
    EXPECT_FALSE(doc.m_pThreadDetecteur);
    EXPECT_EQ(panes.back(), false);
    // One update for the start and one for the stop; the refused stop in between caused none.
    EXPECT_EQ(ribbonUpdates, 2);
}

TEST_F(DetectionLinkCommands, TheDesignatedObservationIsTakenOnceAndClearedOnTheSecondPress) {
    CVisee* p12 = AddObservation("P12", 10, 20);
    CVisee* selected = p12;
    commands.selectedObservation = [&selected] { return selected; };
    commands.OnCommand(K::kCmdPointDesigne);
    EXPECT_TRUE(commands.IsChecked(K::kCmdPointDesigne));
    EXPECT_EQ(texts[K::kCmdPointDesigne], "Visée P12");
    EXPECT_EQ(host.Statuses().back(), "popup: Lancer une détection pour modifier la visée P12");
    commands.OnCommand(K::kCmdPointDesigne);
    EXPECT_FALSE(commands.IsChecked(K::kCmdPointDesigne));
    EXPECT_EQ(texts[K::kCmdPointDesigne], "point désigné");

    // The next detection takes it, once.
    commands.OnCommand(K::kCmdPointDesigne);
    // Taking the observation also drops the designation, so the second call gets null and the
    // button returns to its neutral caption.
    EXPECT_EQ(commands.TakeObservationToReplace(), p12);
    EXPECT_EQ(commands.TakeObservationToReplace(), nullptr);
    EXPECT_EQ(texts[K::kCmdPointDesigne], "point désigné");

    // An observation deleted after its designation is never handed over.
    commands.OnCommand(K::kCmdPointDesigne);
    // Holding the removed observation keeps its memory valid. The designation must therefore lapse
    // because the document no longer lists it, not because the pointer went bad.
    std::unique_ptr<CVisee> gone = doc.RemoveViseeAt(0);
    EXPECT_FALSE(commands.IsChecked(K::kCmdPointDesigne));
    EXPECT_EQ(commands.TakeObservationToReplace(), nullptr);
}

TEST_F(DetectionLinkCommands, WithoutSelectionThePointDialogDesignatesByPlace) {
    CVisee* p7 = AddObservation("P7", 5, 6);
    commands.selectedObservation = [] { return nullptr; };
    // The dialog copies this array at each press. The first place, 1, 1, matches no observation
    // and leads to the message; changed to 5, 6 below, it finds P7.
    double place[3] = {1, 1, 0};
    commands.pointDialog = [&place](double p[3]) {
        std::copy(place, place + 3, p);
        return true;
    };
    // Stands in for the search in the drawing and knows a single place, compared exactly in x and
    // y with the height ignored.
    commands.observationAt = [p7](const double p[3]) { return p[0] == 5 && p[1] == 6 ? p7 : nullptr; };
    commands.OnCommand(K::kCmdPointDesigne);
    EXPECT_FALSE(commands.IsChecked(K::kCmdPointDesigne));
    EXPECT_EQ(host.Messages().back(),
              "Vous devez sélectionner une visée ou un noeud d'un objet topographique dans le dessin");
    place[0] = 5;
    place[1] = 6;
    commands.OnCommand(K::kCmdPointDesigne);
    EXPECT_EQ(commands.ObservationToReplace(), p7);
}

} // namespace

namespace {

// SelectDetectionAlignment is a free function that gets the options and the caption setter as
// arguments, so no document or command object is needed here.
TEST(DetectionAlignmentFromPalette, SetsTheCodeAndRelabelsItsButton) {
    kst::test::RecordingLinkHost host;
    XGeneralOptions options;
    std::map<int, std::string> texts;
    const auto setText = [&texts](int c, const std::string& t) { texts[c] = t; };
    SelectDetectionAlignment(options, "CB", setText);
    EXPECT_EQ(options.m_strDetectionCodeAlignement, "CB");
    EXPECT_EQ(texts[K::kCmdCodeAlignement], "Code CB");
    EXPECT_EQ(host.Statuses().back(), "popup: Sélection de l'alignement CB en détection");
    // An empty name clears the choice, and the button goes back to its neutral caption instead of
    // showing "Code" with nothing after it.
    SelectDetectionAlignment(options, "", setText);
    EXPECT_EQ(texts[K::kCmdCodeAlignement], "Code alignement");
}

} // namespace
