/*
 * Feeds coordinate text to CPointListReception through a fake peer and checks what reaches the
 * caller's string. Start sets up a timer only when the peer reports a running program; the test
 * then calls Tick by hand, so no event loop has to run. Tick invokes the callback given to Start,
 * where Receive fetches the new points and Append writes them behind the text. Append and
 * CheckPointText are also tried alone, without Start.
 */
#include "surfaces/ui/PointListReception.h"

#include "document/CKestDoc.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/FakeAutocadPeer.h"
#include "tests/ui/UiTestApp.h"

#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

using kst::test::FakeAutocadPeer;

namespace {

class PointListReception : public ::testing::Test {
protected:
    // Built before each test body, because the QDialog made there needs a living QApplication.
    QApplication& app = kst::test::EnsureApplication();
};

} // namespace

TEST_F(PointListReception, WithoutTheProgramNoTimerStarts) {
    QDialog dialog;
    FakeAutocadPeer peer;
    peer.running = false;
    CPointListReception reception(CPointListReception::Format::kXY, 0, &peer);
    reception.Start(&dialog, [] {});
    EXPECT_EQ(reception.TimerId(), 0);
    EXPECT_EQ(reception.Timer(), nullptr);
    CPointListReception alone(CPointListReception::Format::kXY);
    alone.Start(&dialog, [] {});
    EXPECT_EQ(alone.TimerId(), 0) << "this platform's peer finds nothing";
}

TEST_F(PointListReception, PointsPrintedBetweenTicksAreAppendedInOrderAfterTheText) {
    QDialog dialog;
    FakeAutocadPeer peer;
    peer.history = "Commande: ID\r\n";
    CPointListReception reception(CPointListReception::Format::kXY, 0, &peer);
    std::string text = "P1-P3";
    int ticks = 0;
    reception.Start(&dialog, [&] {
        ++ticks;
        reception.Append(text, reception.Receive());
    });
    ASSERT_EQ(reception.TimerId(), CPointListReception::kTimerId);
    ASSERT_NE(reception.Timer(), nullptr);
    EXPECT_EQ(reception.Timer()->interval(), 1500);
    EXPECT_TRUE(reception.Timer()->isActive());

    // Under kXY the first line's Z is dropped and the second needs none; both become pairs with
    // three decimals.
    peer.history += "X = 10.5  Y = 20.25  Z = 3\r\nX = 11  Y = 21\r\n";
    reception.Tick();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(text, "P1-P3 (10.500, 20.250) (11.000, 21.000)");
    reception.Tick();
    EXPECT_EQ(text, "P1-P3 (10.500, 20.250) (11.000, 21.000)") << "nothing new";
    reception.Stop();
    EXPECT_EQ(reception.TimerId(), 0);
}

TEST_F(PointListReception, ABoundedTextDropsAPointThatWouldReachItsSize) {
    CPointListReception reception(CPointListReception::Format::kXYZ, 256);
    const std::vector<XCoord> points = {{1, 2, 3}};
    std::string text;
    reception.Append(text, points);
    EXPECT_EQ(text, " (1.000, 2.000, 3.000000)");
    // The item is 25 characters long: 230 + 25 = 255 is accepted, while 231 + 25 = 256 leaves the
    // text untouched instead of cutting the point short.
    const std::size_t item = text.size();
    text = std::string(255 - item, 'P');
    reception.Append(text, points);
    EXPECT_EQ(text.size(), 255u) << "255 bytes and the zero still fit";
    text = std::string(256 - item, 'P');
    const std::string before = text;
    reception.Append(text, points);
    EXPECT_EQ(text, before) << "256 bytes would not leave room for the zero";
}

TEST_F(PointListReception, TheTextIsCheckedByTheDocumentsParserOnOk) {
    FakeAppServices services;
    // The services pointer is global and the fake lives on this stack, so the old one must return
    // before the end. The checks are EXPECT, which carries on after a failure and still reaches
    // that line.
    XAppServices* old = GetAppServices();
    SetAppServices(&services);
    CKestDoc doc;
    EXPECT_TRUE(CPointListReception::CheckPointText(doc, "(10.5, 20.25) (11, 21, 3)"));
    EXPECT_TRUE(services.messages.empty());
    EXPECT_FALSE(CPointListReception::CheckPointText(doc, "(10.5, 20.25) (11"));
    EXPECT_EQ(services.messages.size(), 1u) << "the parser told the user";
    SetAppServices(old);
}
