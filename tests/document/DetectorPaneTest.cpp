// The detection link shows the gas detector's pane while a gas detector is
// connected, and gives the other detectors their ribbon button back.
#include "document/CKestDoc.h"
#include "document/GasTrackerPane.h"
#include "instruments/LinkKinds.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kst::test::PtyPair;
using kst::test::RecordingWindow;

// Each family gets a fresh document and goes through one connect and one disconnect. The handler
// records the flag of each call, so comparing vectors checks count and order together: {true,
// false} for the gas family, no call for the other.
TEST(DetectorPane, FollowsTheGasDetectorsLinkOnly) {
    struct Case {
        std::uint16_t family;
        std::vector<bool> shows;
        const char* buttonAfter;
    };
    const Case cases[] = {
        {links::kFamilyGasTracker, {true, false}, "&Arrêt Détecteur..."},
        {links::kFamilyDetection, {}, "&Liaison Détecteur..."},
    };
    for (const Case& c : cases) {
        PtyPair pty;
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        FakeAppServices app;
        RecordingWindow window;
        CKestDoc doc;
        app.currentDoc = &doc;
        doc.m_hLinkNotifyWnd = window.Handle();
        doc.m_linkDetecteur.Port.PortName = pty.Near();
        doc.m_linkDetecteur.FormatFichier = c.family;
        std::vector<bool> shows;
        // The handler lives outside the document and refers to locals of this pass, so the
        // previous one is kept here and put back before they go out of scope.
        const GasTrackerPaneHandler before =
            SetGasTrackerPaneHandler([&shows, &doc](CKestDoc& shown, bool show) {
                EXPECT_EQ(&shown, &doc);
                shows.push_back(show);
            });
        doc.ConnectDetecteur();
        ASSERT_TRUE(doc.m_pThreadDetecteur);
        doc.DisconnectDetecteur();
        EXPECT_FALSE(doc.m_pThreadDetecteur);
        EXPECT_EQ(shows, c.shows) << c.family;
        // Read after the disconnect: the locator's button has its connect text again, while the
        // gas family leaves the stop text in place.
        EXPECT_EQ(app.buttonTexts[34220], c.buttonAfter) << c.family;
        SetGasTrackerPaneHandler(before);
        doc.StopAllLinks();
    }
}

} // namespace
