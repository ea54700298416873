// The --script line format: commands, defaults, gesture expansion, bad lines and playback.
#include <gtest/gtest.h>

#include "desktop/app/InputScript.h"

namespace embervale::desktop {
namespace {

using T = InputEvent::Type;

// Checks how a script text becomes timed touch, key and text events, and how those are handed out
// as time passes. Two tables drive parameterised tests: one pairs good scripts with the exact
// events expected, the other pairs bad lines with part of the message expected. The single tests
// after them cover typed text, overlapping gestures, playback, very long drags and unreadable
// files. Each test parses or loads its own InputScript and then reads errors(), events() or what
// playUntil() passes to a sink, so no state goes from one test to the next.
struct ScriptCase {
    const char* name;
    std::string text;
    // Compared index by index, so the order counts, also between events of equal time: the last
    // Moved stands before Ended.
    std::vector<InputEvent> events;  // with a step of 0.25 s so drags stay short
};

class InputScriptTable : public ::testing::TestWithParam<ScriptCase> {};

// Parses with a step of 0.25 s and compares time, type and position. The text of an event is not
// compared here; typed text has its own test below.
TEST_P(InputScriptTable, ExpandsIntoTouchEvents) {
    InputScript s = InputScript::parse(GetParam().text, 0.25);
    // The message reads errors()[0] only if there is one, so a script that is not ok but lists no
    // error fails the test instead of reading past an empty vector.
    EXPECT_TRUE(s.ok()) << (s.errors().empty() ? "" : s.errors()[0]);
    const std::vector<InputEvent> events = s.events();
    // An ASSERT, because the loop indexes both lists with the same i and needs them equally long.
    ASSERT_EQ(events.size(), GetParam().events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        const InputEvent& a = events[i];
        const InputEvent& e = GetParam().events[i];
        // Times are sums such as 2.5 + 0.05, which a double does not hold exactly, hence the small
        // tolerance.
        EXPECT_NEAR(a.time, e.time, 1e-9) << i;
        EXPECT_EQ(a.type, e.type) << i;
        EXPECT_FLOAT_EQ(a.x, e.x) << i;
        EXPECT_FLOAT_EQ(a.y, e.y) << i;
    }
}

// A gesture gives Began, one Moved per step and one at its end, then Ended at the same time and
// place. With 0.75 s and a step of 0.25 s, a swipe from y 0 to 300 moves to 100, 200 and 300. The
// default swipe of 0.15 s is shorter than a step, so it has just the final move. A tap without a
// hold time lasts 0.05 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptTable,
    ::testing::Values(
        ScriptCase{
            "tap", "2.5 tap 160 300", {{2.5, T::Began, 160, 300}, {2.55, T::Ended, 160, 300}}},
        ScriptCase{"tap_held", "1 tap 10 20 0.4", {{1, T::Began, 10, 20}, {1.4, T::Ended, 10, 20}}},
        ScriptCase{"back", "4 back", {{4, T::Back, 0, 0}}},
        ScriptCase{"drag_default_half_second",
                   "0 drag 0 0 100 200",
                   {{0, T::Began, 0, 0},
                    {0.25, T::Moved, 50, 100},
                    {0.5, T::Moved, 100, 200},
                    {0.5, T::Ended, 100, 200}}},
        ScriptCase{
            "swipe_quick_by_default",
            "3 swipe 160 100 160 300",
            {{3, T::Began, 160, 100}, {3.15, T::Moved, 160, 300}, {3.15, T::Ended, 160, 300}}},
        ScriptCase{"swipe_with_duration",
                   "3 swipe 0 0 0 300 0.75",
                   {{3, T::Began, 0, 0},
                    {3.25, T::Moved, 0, 100},
                    {3.5, T::Moved, 0, 200},
                    {3.75, T::Moved, 0, 300},
                    {3.75, T::Ended, 0, 300}}},
        ScriptCase{"comments_blank_lines_and_sorting",
                   "# a run\n\n  5 back   # late\n1 tap 1 2\r\n",
                   {{1, T::Began, 1, 2}, {1.05, T::Ended, 1, 2}, {5, T::Back, 0, 0}}},
        ScriptCase{"back_during_a_drag_is_allowed",
                   "0 drag 0 0 0 100 0.5\n0.3 back",
                   {{0, T::Began, 0, 0},
                    {0.25, T::Moved, 0, 50},
                    {0.3, T::Back, 0, 0},
                    {0.5, T::Moved, 0, 100},
                    {0.5, T::Ended, 0, 100}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string text;
    std::string error;  // expected part of the first error
};

class InputScriptErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(InputScriptErrors, BadLinesAreReportedWithTheirNumberAndLeftOut) {
    // The bad line sits between two good ones, which shows that parsing goes on after an error and
    // that the line count in the message is right.
    InputScript s = InputScript::parse("1 back\n" + GetParam().text + "\n9 back");
    ASSERT_EQ(s.errors().size(), 1u);
    EXPECT_NE(s.errors()[0].find("line 2: "), std::string::npos) << s.errors()[0];
    EXPECT_NE(s.errors()[0].find(GetParam().error), std::string::npos) << s.errors()[0];
    // The good lines around it still play.
    ASSERT_GE(s.events().size(), 2u);
    // The hundred-day drag starts at 0 s, so if any of it were kept, the first event would not be
    // at 1 s.
    EXPECT_EQ(s.events().front().time, 1);
    EXPECT_EQ(s.events().back().time, 9);
}

// Numbers must be finite: the words inf and nan are refused as not being numbers. 1e7 does read as
// a number, but as a duration it is far above the limit of 86400 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptErrors,
    ::testing::Values(BadCase{"unknown", "2 tpa 1 2", "unknown command 'tpa'"},
                      BadCase{"no_time", "tap 1 2", "'tap' is not a time"},
                      BadCase{"negative_time", "-1 back", "is not a time"},
                      BadCase{"too_few", "2 tap 5", "tap takes 2 or 3 numbers, not 1"},
                      BadCase{"too_many", "2 back 1", "back takes 0 numbers"},
                      BadCase{"not_a_number", "2 drag 1 2 x 4", "'x' is not a number"},
                      BadCase{"zero_duration", "2 swipe 1 2 3 4 0", "duration above 0"},
                      BadCase{"no_command", "2", "command is missing"},
                      BadCase{"drag_of_a_hundred_days", "0 drag 160 100 160 300 1e7",
                              "drag lasts longer than the run can use (86400 s at most)"},
                      BadCase{"endless_swipe", "2 swipe 1 2 3 4 inf", "'inf' is not a number"},
                      BadCase{"tap_held_nan", "2 tap 1 2 nan", "'nan' is not a number"},
                      BadCase{"type_nothing", "2 type", "type takes one word"},
                      BadCase{"type_two_words", "2 type ab cd", "type takes one word"}),
    [](const auto& info) { return std::string(info.param.name); });

// The word is typed at 0.3 s, in the middle of a drag, and is no error because only touches
// compete for the finger. Sorted by time it falls between the moves at 0.25 s and 0.5 s, so it has
// index 2 of the five events.
TEST(InputScript, TypedTextNeedsNoFingerAndKeepsItsWord) {
    InputScript s = InputScript::parse("0 drag 0 0 0 100 0.5\n0.3 type Ab3dE6gH", 0.25);
    ASSERT_TRUE(s.ok()) << s.errors()[0];
    const std::vector<InputEvent> events = s.events();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[2].type, T::Text);
    EXPECT_DOUBLE_EQ(events[2].time, 0.3);
    EXPECT_EQ(events[2].text, "Ab3dE6gH");
}

TEST(InputScript, OverlappingGesturesAreRejectedBecauseThereIsOneFinger) {
    // The drag holds the finger from 1 s to 2 s. The tap at 1.5 s falls inside and is dropped; the
    // one at 2 s starts just as the drag ends and is accepted.
    InputScript s = InputScript::parse("1 drag 0 0 10 10 1\n1.5 tap 5 5\n2 tap 5 5");
    ASSERT_EQ(s.errors().size(), 1u);
    EXPECT_NE(s.errors()[0].find("line 2: starts before the gesture of line 1"), std::string::npos)
        << s.errors()[0];
    // The last event is the end of the accepted tap, 2 s plus the default hold of 0.05 s.
    EXPECT_DOUBLE_EQ(s.events().back().time, 2.05);
}

TEST(InputScript, PlaysEachEventOnceWhenItsTimeHasCome) {
    InputScript s = InputScript::parse("0.5 tap 1 1\n1 back");
    std::vector<InputEvent> got;
    auto sink = [&](const InputEvent& e) { got.push_back(e); };
    s.playUntil(0.4, sink);
    EXPECT_TRUE(got.empty());
    // The limit is inclusive: an event at exactly 0.5 s is played by playUntil(0.5).
    s.playUntil(0.5, sink);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, T::Began);
    // Asking for the same time again delivers nothing, since played events are not repeated.
    s.playUntil(0.5, sink);
    EXPECT_EQ(got.size(), 1u);
    // One large jump delivers what is left in order: the tap's end at 0.55 s, then the back key at
    // 1 s.
    s.playUntil(10, sink);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].type, T::Back);
    EXPECT_TRUE(s.finished());
    EXPECT_DOUBLE_EQ(s.endTime(), 1);
}

TEST(InputScript, GesturesLongerThanTheRunAreRefusedAndLongOnesPlayAsTheyGo) {
    // The third argument is the longest duration accepted, here 40 s, and the message quotes it in
    // place of the default 86400 s.
    InputScript tooLong = InputScript::parse("0 back\n1 drag 0 0 0 100 41", 1.0 / 60, 40);
    ASSERT_EQ(tooLong.errors().size(), 1u);
    EXPECT_EQ(tooLong.errors()[0], "line 2: drag lasts longer than the run can use (40 s at most)");

    // A day-long drag: its moves are made as time passes, one per step.
    InputScript day = InputScript::parse("0 drag 0 0 0 86400 86400", 0.5);
    // A drag of exactly 86400 s is still accepted, so the limit itself is allowed.
    ASSERT_TRUE(day.ok());
    EXPECT_DOUBLE_EQ(day.endTime(), 86400);
    std::vector<InputEvent> got;
    day.playUntil(2.0, [&](const InputEvent& e) { got.push_back(e); });
    ASSERT_EQ(got.size(), 5u);  // down, then moves at 0.5, 1, 1.5, 2
    EXPECT_EQ(got[0].type, T::Began);
    EXPECT_EQ(got[4].type, T::Moved);
    EXPECT_DOUBLE_EQ(got[4].time, 2.0);
    // 86400 units in 86400 s is one unit a second, so y is 2 after 2 s.
    EXPECT_FLOAT_EQ(got[4].y, 2.0f);
    EXPECT_FALSE(day.finished());
}

TEST(InputScript, UnreadableFileIsOneError) {
    InputScript s = InputScript::load("/nonexistent/dir/script.txt");
    ASSERT_EQ(s.errors().size(), 1u);
    EXPECT_NE(s.errors()[0].find("/nonexistent/dir/script.txt"), std::string::npos);
    // A directory gets a message of its own, apart from the one for a path that does not exist.
    InputScript dir = InputScript::load("/tmp");
    ASSERT_EQ(dir.errors().size(), 1u);
    EXPECT_NE(dir.errors()[0].find("/tmp is a directory"), std::string::npos) << dir.errors()[0];
}

}  // namespace
}  // namespace embervale::desktop
