// The distance-meter link of a document asked for a Bluetooth low-energy
// meter: on a machine without an adapter it says so and starts nothing.
#include "document/CKestDoc.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/DistoBleLink.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DistoBleConnectTest, WithoutAnAdapterTheLinkSaysSoAndDoesNotStart) {
    std::string why;
    if (links::FindBleAdapter(why)) GTEST_SKIP() << "this machine has a Bluetooth adapter";
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    CKestDoc doc;
    app.currentDoc = &doc;
    doc.m_linkDisto.Port.PortName = "BLE:00:11:22:33:44:55";
    doc.ConnectDisto(window.Handle());
    EXPECT_FALSE(doc.m_pThreadDisto);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0],
              "Distancemètre Bluetooth: aucun adaptateur Bluetooth n'est présent sur cette machine");
}

} // namespace
