// The ZOOM command of the DWG view: typed factors, the window keyword, the
// extents of an empty sheet and the real-time drag.
#include "cad/dwgview/OdExZoomCmd.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbViewport.h"
#include "tests/cad/SnapTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <variant>

using namespace platform::drawing;

namespace {

// Cancel plays Esc and is thrown as InputCancel; Empty plays Return and is thrown as InputOther
// with an empty text.
struct Cancel {};
struct Empty {};
using Answer = std::variant<Point3d, std::string, Empty, Cancel>;

// A console that answers from a list and keeps what it was asked and told.
class ScriptedIO : public UserIO {
public:
    explicit ScriptedIO(std::deque<Answer> answers) : m_answers(std::move(answers)) {}
    // The prompt and options are recorded before anything is thrown, so a cancelled prompt is
    // counted too. A point is returned, while typed text leaves as an InputOther exception.
    Point3d GetPoint(const std::string& prompt, std::uint32_t options, PointTracker* tracker) override {
        prompts.push_back(prompt);
        this->options.push_back(options);
        // A script that has run out acts as Esc, which ends a command that keeps asking instead of
        // leaving it in a loop.
        if (m_answers.empty()) throw InputCancel();
        const Answer a = m_answers.front();
        m_answers.pop_front();
        // The tracker gets the drag position before the answer is given, as if the mouse had moved
        // first.
        if (tracker && drag) tracker->SetValue(*drag);
        if (const auto* p = std::get_if<Point3d>(&a)) return *p;
        if (const auto* t = std::get_if<std::string>(&a)) throw InputOther(*t);
        if (std::holds_alternative<Empty>(a)) throw InputOther("");
        throw InputCancel();
    }
    std::string GetString(const std::string&, std::uint32_t, StringTracker*) override { throw InputCancel(); }
    void PutString(const std::string& text) override { told.push_back(text); }
    std::vector<std::string> prompts, told;
    std::vector<std::uint32_t> options;
    std::optional<Point3d> drag;

private:
    std::deque<Answer> m_answers;
};

struct Zoom : ::testing::Test {
    // Runs the command; how many times it stored the view.
    int Run(ScriptedIO& io) {
        // The count is returned even after a cancel, because the exception is caught here; a test
        // can then tell "cancelled" from "stored".
        int stored = 0;
        OdExZoomCmd::Context c;
        c.db = &db;
        c.io = &io;
        c.view = &view;
        c.storeView = [&] { ++stored; };
        try {
            OdExZoomCmd().execute(c);
        } catch (const InputCancel&) {
            cancelled = true;
        }
        return stored;
    }
    Database db;
    GsView view = kst::test::PixelView();
    bool cancelled = false;
};

TEST_F(Zoom, TypedFactors) {
    struct Case {
        const char* text;
        // The field width after the command: a factor n divides 400, so "2x" gives 200 and ".5"
        // gives 800. Refused texts leave 400, and the view is still stored once.
        double width; // of 400
        bool message;
    } cases[] = {
        {"2x", 200, false},      {"4X", 100, false},  {".5", 800, false},  {".25", 1600, false},
        {"3", 400 / 3.0, false}, {"3XP", 400, false}, {"3xp", 400, false}, {"3Y", 400, true},
        {"abc", 400, true},      {"0", 400, true},    {"-2x", 400, true},
    };
    for (const Case& c : cases) {
        // The view is reset for each case, since the factors would otherwise multiply from one
        // case to the next.
        view = kst::test::PixelView();
        ScriptedIO io({std::string(c.text)});
        EXPECT_EQ(Run(io), 1) << c.text;
        EXPECT_NEAR(view.FieldWidth(), c.width, 1e-9) << c.text;
        EXPECT_EQ(io.told.size(), c.message ? 1u : 0u) << c.text;
        if (c.message) {
            EXPECT_EQ(io.told.front(), "Requiert une distance, nX, ou une option.");
        }
    }
}

TEST_F(Zoom, TheButtonsScriptThroughTheCommandText) {
    ScriptedIO console({});
    MacroInput macro("zoom 2x ", &console);
    // Neither db nor storeView is filled in, so a typed factor has to work with both left at their
    // defaults.
    OdExZoomCmd::Context c;
    c.io = &macro;
    c.view = &view;
    OdExZoomCmd().execute(c);
    EXPECT_NEAR(view.FieldWidth(), 200, 1e-9);
    EXPECT_TRUE(console.prompts.empty());
}

TEST_F(Zoom, FChoosesTheWindowWithItsTwoPrompts) {
    // The corners (100, 100) and (150, 125) have their middle at (125, 112.5). The box is 50 wide
    // and 25 high; at the view's 4 to 3 shape a width of 50 shows 37.5 in height, so the width
    // decides.
    ScriptedIO io({std::string("f"), Point3d(100, 100, 0), Point3d(150, 125, 0)});
    EXPECT_EQ(Run(io), 1);
    ASSERT_EQ(io.prompts.size(), 3u);
    EXPECT_EQ(io.prompts[1], "Spécifiez le premier coin:");
    EXPECT_EQ(io.prompts[2], "Spécifiez le coin opposé:");
    EXPECT_EQ(io.options[0], 0xC0000040u);
    EXPECT_EQ(io.options[2], 0x4Au);
    EXPECT_NEAR(view.Target().x(), 125, 1e-9);
    EXPECT_NEAR(view.Target().y(), 112.5, 1e-9);
    EXPECT_NEAR(view.FieldWidth(), 50, 1e-9);

    // Corners with one x leave the view as it was (it is still stored).
    view = kst::test::PixelView();
    // No keyword is given here: a point at the first prompt is already the first corner.
    ScriptedIO flat({Point3d(100, 100, 0), Point3d(100, 180, 0)});
    EXPECT_EQ(Run(flat), 1);
    EXPECT_NEAR(view.FieldWidth(), 400, 1e-9);
    // Esc at the second corner stores nothing.
    ScriptedIO escaped({Point3d(100, 100, 0), Cancel{}});
    EXPECT_EQ(Run(escaped), 0);
    EXPECT_TRUE(cancelled);
}

// Target and width both stay as they were, yet the command ends normally and stores the view once.
TEST_F(Zoom, KeywordsThatChangeNothing) {
    for (const char* keyword : {"p", "t", "c", "dy", "e", "o"}) {
        view = kst::test::PixelView();
        ScriptedIO io({std::string(keyword)});
        EXPECT_EQ(Run(io), 1) << keyword;
        EXPECT_NEAR(view.FieldWidth(), 400, 1e-9) << keyword;
        EXPECT_EQ(view.Target(), Point3d(200, 150, 0)) << keyword;
    }
}

TEST_F(Zoom, TheExtentsOfAnEmptyMetricSheet) {
    // With tile mode off the sheet is used. It is 297 by 210, so its middle is (148.5, 105), and a
    // 2 percent margin gives a field of 302.94 by 214.2.
    db.SetTileMode(false);
    ScriptedIO io({std::string("et")});
    EXPECT_EQ(Run(io), 1);
    EXPECT_NEAR(view.Target().x(), 148.5, 1e-9);
    EXPECT_NEAR(view.Target().y(), 105, 1e-9);
    EXPECT_NEAR(view.FieldWidth(), 297 * 1.02, 1e-9);
    EXPECT_NEAR(view.FieldHeight(), 210 * 1.02, 1e-9);
}

TEST_F(Zoom, ARealTimeDragBackAtItsStartingHeightIsFactorOne) {
    RTZoomTracker tracker;
    tracker.Start(view, Point3d(200, 150, 0));
    // Moving sideways has no effect; the height alone sets the factor, which scales the field
    // width, so a value below 1 shows less of the world.
    EXPECT_DOUBLE_EQ(tracker.FactorAt(Point3d(260, 150, 0)), 1.0);
    EXPECT_LT(tracker.FactorAt(Point3d(200, 200, 0)), 1.0); // up zooms in
    EXPECT_GT(tracker.FactorAt(Point3d(200, 100, 0)), 1.0);
    tracker.SetValue(Point3d(200, 100, 0));
    // The factor applies to the view as it was at Start, not to the last step. Going down and back
    // to height 150 therefore restores 400 exactly instead of piling up.
    tracker.SetValue(Point3d(230, 150, 0));
    EXPECT_NEAR(view.FieldWidth(), 400, 1e-9);

    // Return, a drag that zooms in, then Esc: the zoom is stored.
    ScriptedIO io({Empty{}, Point3d(200, 150, 0), Point3d(200, 200, 0), Cancel{}});
    // This is 50 units above the press point (200, 150), hence a narrower field.
    io.drag = Point3d(200, 200, 0);
    EXPECT_EQ(Run(io), 1);
    EXPECT_LT(view.FieldWidth(), 400);
    EXPECT_EQ(io.prompts[1], "ESC ou ENTREE pour sortir.");
    EXPECT_EQ(io.options[1], 0x80000052u);
    EXPECT_EQ(io.options[2], 0x80000062u);
    // Return during the loop keeps the zoom without storing it.
    ScriptedIO enter({Empty{}, Empty{}});
    EXPECT_EQ(Run(enter), 0);
}

} // namespace
