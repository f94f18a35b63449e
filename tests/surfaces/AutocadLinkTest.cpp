/*
 * Drives the link to AutoCAD against a fake peer that plays its windows, clipboard and command
 * history. A reception has the history copied, keeps the part that is new since the previous copy
 * and appends the points read there to the caller's list; in the other direction a script is put
 * on the clipboard and pasted by a command. InitGlobalBuffer ties a link to its peer and comes
 * before the other calls on that link, and StartAutocadLink takes what is already printed as old.
 */
#include "surfaces/editing/CAutocadLink.h"

#include "tests/surfaces/FakeAutocadPeer.h"

#include <gtest/gtest.h>

using kst::test::FakeAutocadPeer;

TEST(AutocadLink, EachReceptionReadsOnlyWhatWasPrintedSince) {
    FakeAutocadPeer peer;
    CAutocadLink link;
    InitGlobalBuffer(link, &peer);
    peer.history = "Commande: ID\r\nX = 1.0  Y = 2.0  Z = 3.0\r\n";
    ASSERT_TRUE(StartAutocadLink(link));
    std::vector<XCoord> points;
    ASSERT_TRUE(ReceiveAutocadPoints(link, points));
    EXPECT_TRUE(points.empty()) << "what was there at the start is not new";

    peer.history += "Commande: ID\r\nX = 12.5  Y = 7.25\r\nCommande: ID\r\nX = -4  Y = 5  Z = 6.5\r\n";
    ASSERT_TRUE(ReceiveAutocadPoints(link, points));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], XCoord(12.5, 7.25, 0.0)) << "no Z label: z is 0";
    EXPECT_EQ(points[1], XCoord(-4, 5, 6.5));

    ASSERT_TRUE(ReceiveAutocadPoints(link, points)) << "copied again with no new line";
    EXPECT_EQ(points.size(), 2u);
    // One copy command for the start and one for each of the three receptions.
    EXPECT_EQ(peer.commands, (std::vector<int>{20, 20, 20, 20}));
    FreeGlobalBuffer(link);
}

TEST(AutocadLink, AHistoryWhoseStartWasCutAwayStillFindsTheOverlap) {
    const std::string previous = "a\r\nb\r\nX = 1 Y = 1\r\nc\r\n";
    const std::string current = "X = 1 Y = 1\r\nc\r\nX = 2 Y = 3\r\n";
    // The end of the old text, from "X = 1" on, is the beginning of the new one, so only what
    // follows that overlap is returned.
    EXPECT_EQ(NewHistoryPart(previous, current), "X = 2 Y = 3\r\n");
    EXPECT_EQ(NewHistoryPart("", current), current);
    EXPECT_EQ(NewHistoryPart("zzz\r\nyyy", current), current) << "no overlap: all of it is new";
    EXPECT_EQ(NewHistoryPart(current, current), "");
    FakeAutocadPeer peer;
    CAutocadLink link;
    InitGlobalBuffer(link, &peer);
    peer.history = previous;
    std::vector<XCoord> points;
    ASSERT_TRUE(ReceiveAutocadPoints(link, points));
    EXPECT_EQ(points.size(), 1u) << "without a previous text all of it is new";
    peer.history = current;
    ASSERT_TRUE(ReceiveAutocadPoints(link, points));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1], XCoord(2, 3, 0));
}

TEST(AutocadLink, LinesAreCutAtTheirLimitAndAtAnyBreak) {
    std::vector<XCoord> points;
    // After 1020 spaces the limit of 1023 leaves just "X =" of the label, with no number behind
    // it. The lines before it show a lone line feed and a lone carriage return each ending a line.
    const std::string padding(1020, ' ');
    ReadHistoryPoints("X = 1 Y = 2\nX = 3 Y = 4\rno point\r\n" + padding + "X = 5 Y = 6", points);
    ASSERT_EQ(points.size(), 2u) << "the label past 1023 characters is not read";
    EXPECT_EQ(points[1], XCoord(3, 4, 0));
}

TEST(AutocadLink, WithoutItsWindowsNothingIsSentAndTheClipboardIsLeftAlone) {
    FakeAutocadPeer peer;
    peer.running = false;
    CAutocadLink link;
    InitGlobalBuffer(link, &peer);
    std::vector<XCoord> points;
    EXPECT_FALSE(ReceiveAutocadPoints(link, points));
    EXPECT_FALSE(CopyScriptToClipboard(link, "_LINE 0,0 1,1\n"));
    EXPECT_FALSE(SendEscapeToAutocad(link));
    // A true result therefore does not mean that a window was found.
    EXPECT_TRUE(FindAutocadWindow(link)) << "the search itself always succeeds";
    EXPECT_EQ(peer.reads, 0);
    EXPECT_TRUE(peer.clipboard.empty());
    EXPECT_TRUE(peer.commands.empty());

    // The platform's own peer finds nothing either.
    CAutocadLink alone;
    InitGlobalBuffer(alone);
    EXPECT_FALSE(ReceiveAutocadPoints(alone, points));
    EXPECT_FALSE(CopyScriptToClipboard(alone, "x"));
    EXPECT_FALSE(SendEscapeToAutocad(alone));
    EXPECT_TRUE(points.empty());
}

TEST(AutocadLink, AScriptIsPastedAndEscapeReachesTheView) {
    FakeAutocadPeer peer;
    CAutocadLink link;
    InitGlobalBuffer(link, &peer);
    ASSERT_TRUE(CopyScriptToClipboard(link, "_LINE 0,0 1,1\n"));
    EXPECT_EQ(peer.clipboard, "_LINE 0,0 1,1\n");
    EXPECT_EQ(peer.commands, (std::vector<int>{CAutocadLink::kPaste}));
    EXPECT_TRUE(SendEscapeToAutocad(link));
    EXPECT_EQ(peer.escapes, 1);
    // The clipboard fails before the command is due, so the count of commands stays at the one
    // paste above.
    peer.clipboardOpens = false;
    EXPECT_FALSE(CopyScriptToClipboard(link, "x"));
    EXPECT_EQ(peer.commands.size(), 1u) << "no paste of what could not be put";
}

TEST(AutocadLink, AReceptionCannotBeEnteredAgainWhileItRuns) {
    FakeAutocadPeer peer;
    CAutocadLink link;
    InitGlobalBuffer(link, &peer);
    // True at first, so that false proves the nested call was made and refused. That call uses a
    // link of its own, which shows that the guard is shared between links.
    bool inner = true;
    peer.onRead = [&] {
        std::vector<XCoord> more;
        CAutocadLink other;
        InitGlobalBuffer(other, &peer);
        inner = ReceiveAutocadPoints(other, more);
    };
    peer.history = "X = 1 Y = 2\r\n";
    std::vector<XCoord> points;
    EXPECT_TRUE(ReceiveAutocadPoints(link, points));
    EXPECT_FALSE(inner);
    EXPECT_EQ(points.size(), 1u);
    // The callback would otherwise start a nested reception again in the last call.
    peer.onRead = nullptr;
    EXPECT_TRUE(ReceiveAutocadPoints(link, points)) << "the guard is released";
}
