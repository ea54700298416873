// The small HUD widgets on the real fonts and meter pictures: the width-limited label, the bar
// meter of every kind, the skill marks and the counting label, timed by the headless director.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/ExpLabel.h"
#include "battle/ScaleLabelBMFont.h"
#include "battle/SkillNumMeter.h"
#include "battle/StatusMeter.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/SceneFixture.h"

namespace {

// Parameterised cases are named by their place in the table.
const auto caseName = [](const auto& info) { return "case" + std::to_string(info.index); };

// The aliases below all name this one class. They give each widget its own suite name in the test
// report while sharing the same setup.
class HudWidgetTest : public testsupport::SceneFixture {};

// Width on screen in the parent's units: the content size does not include the node's own scale,
// which is where the squeeze takes place.
float shownWidth(const eng::Node* label) { return label->getContentSize().width * label->getScaleX(); }

// ---- width-limited label ----------------------------------------------------------------------

using ScaleLabelTest = HudWidgetTest;

TEST_F(ScaleLabelTest, TextThatFitsKeepsTheGivenScaleBothWays) {
    ScaleLabelBMFont* label = ScaleLabelBMFont::create("HP", "LevelUp_En.fnt", 50, 0.8f);
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getLimitWidth(), 50.0f);
    EXPECT_FLOAT_EQ(label->getCurrentScale(), 0.8f);
    EXPECT_FLOAT_EQ(label->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(label->getScaleY(), 0.8f);
    // An empty layout would pass the width limit as well, so this makes sure that the text was
    // really laid out.
    EXPECT_GT(label->getContentSize().width, 0.0f);
    EXPECT_LE(shownWidth(label), 50.0f);
    EXPECT_EQ(label->getAlignment(), eng::TextAlignment::Left);
}

// shortText has to fit into limit at the given scale and longText has to exceed it. The test
// asserts both before it relies on them.
struct SqueezeCase {
    const char* font;
    float limit;
    float scale;
    const char* shortText;
    const char* longText;
};

class ScaleLabelSqueezeTest : public HudWidgetTest, public ::testing::WithParamInterface<SqueezeCase> {};

// A growing number shrinks to exactly the limit, keeps its height, and stays narrow when its
// text gets short again.
TEST_P(ScaleLabelSqueezeTest, GrowingTextSqueezesToTheLimitAndStaysNarrow) {
    const SqueezeCase& c = GetParam();
    ScaleLabelBMFont* label = ScaleLabelBMFont::create(c.shortText, c.font, c.limit, c.scale);
    ASSERT_NE(label, nullptr);
    ASSERT_LE(shownWidth(label), c.limit) << "the short text must fit for this case to mean anything";
    EXPECT_FLOAT_EQ(label->getScaleX(), c.scale);

    label->setString(c.longText);
    ASSERT_GT(label->getContentSize().width * c.scale, c.limit) << "the long text must overflow";
    // Only the horizontal scale gives way. With a limit of 60 and a text 120 wide, it drops from
    // 0.7 to 60 / 120 = 0.5 and the vertical scale stays at 0.7.
    EXPECT_NEAR(shownWidth(label), c.limit, 0.01f);
    EXPECT_FLOAT_EQ(label->getScaleY(), c.scale);
    // Kept for the comparison after the short text returns: the squeezed scale has to survive, so
    // a counter does not jump in width when its text gets shorter.
    const float squeezed = label->getScaleX();

    label->setString(c.shortText);
    EXPECT_FLOAT_EQ(label->getScaleX(), squeezed) << "a squeezed label is not widened again";
    EXPECT_FLOAT_EQ(label->getScaleY(), c.scale);
}

INSTANTIATE_TEST_SUITE_P(Fonts, ScaleLabelSqueezeTest,
                         ::testing::Values(SqueezeCase{"LevelUp_En.fnt", 60, 0.7f, "0", "123456789"},
                                           SqueezeCase{"LevelUp_En.fnt", 30, 0.5f, "1 / 9", "123456 / 123456"},
                                           SqueezeCase{"LevelUp.fnt", 100, 1.0f, "OK", "A MUCH LONGER CAPTION"}), caseName);

TEST_F(ScaleLabelTest, ScalingTheLabelUpReappliesTheLimit) {
    ScaleLabelBMFont* label = ScaleLabelBMFont::create("12345", "LevelUp_En.fnt", 40, 0.5f);
    ASSERT_NE(label, nullptr);
    const float width = label->getContentSize().width;
    // The two conditions together need a text between 20 and 80 units wide, which fits at scale
    // 0.5 and overflows at 2.0.
    ASSERT_LT(width * 0.5f, 40.0f);
    ASSERT_GT(width * 2.0f, 40.0f);
    // The label's current scale and the node's scale are set separately, and both go to 2.0. The
    // height then follows in full, while the width is held at 40, so the limit acts on a change of
    // scale as well as on a change of text.
    label->setCurrentScale(2.0f);
    label->setScale(2.0f);
    EXPECT_NEAR(shownWidth(label), 40.0f, 0.01f);
    EXPECT_FLOAT_EQ(label->getScaleY(), 2.0f);
}

// ---- bar meter ---------------------------------------------------------------------------------

using StatusMeterTest = HudWidgetTest;

// percent is current * 100 / max, for example 100 of 250 gives 40. It runs from 0 to 100, not from
// 0 to 1.
struct MeterCase {
    int kind;
    int64_t max;
    int64_t current;
    float percent;
};

class StatusMeterFillTest : public HudWidgetTest, public ::testing::WithParamInterface<MeterCase> {};

// The fill's left edge stays at -w/2: at 0 % it has no width, at 100 % it is centred on the
// meter's origin at its full width.
TEST_P(StatusMeterFillTest, FillScaleAndPositionFollowThePercentage) {
    const MeterCase& c = GetParam();
    StatusMeter* meter = StatusMeter::create(c.kind, c.max, c.current);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->getMeterVer(), c.kind);
    EXPECT_EQ(meter->getMeterMaxPoint(), c.max);
    EXPECT_EQ(meter->getMeterStatusPoint(), c.current);
    EXPECT_FLOAT_EQ(meter->getMeterPercent(), c.percent);

    // Tag 3 is the fill and tag 2 the frame. The fill has the higher z order, so it is drawn over
    // the frame.
    eng::Node* fill = meter->getChildByTag(3);
    eng::Node* frame = meter->getChildByTag(2);
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(fill->getZOrder(), 2);
    EXPECT_EQ(frame->getZOrder(), 1);
    const float w = fill->getContentSize().width;
    EXPECT_GT(w, 0.0f);
    // The meter takes its size from the unscaled fill, so its size does not shrink as the bar
    // empties.
    EXPECT_EQ(meter->getContentSize(), fill->getContentSize());
    EXPECT_FLOAT_EQ(fill->getScaleX(), c.percent * 0.01f);
    EXPECT_FLOAT_EQ(fill->getScaleY(), 1.0f);
    // The position is the centre of the fill, so it has to move left as the fill gets narrower.
    // With w = 100 at 40 % it is 20 - 50 = -30, and the left edge is -30 - 20 = -50, the same as
    // for a full bar.
    EXPECT_NEAR(fill->getPositionX(), 0.5f * w * c.percent * 0.01f - 0.5f * w, 1e-4f);
    // The left edge of the fill, whatever the percentage.
    EXPECT_NEAR(fill->getPositionX() - 0.5f * w * fill->getScaleX(), -0.5f * w, 1e-4f);
}

// Covers both ends of the bar, a percentage that does not come out even, and points above the
// 32-bit range, which would come out wrong if the meter narrowed them to int.
INSTANTIATE_TEST_SUITE_P(Kinds, StatusMeterFillTest,
                         ::testing::Values(MeterCase{0, 100, 0, 0.0f}, MeterCase{0, 100, 100, 100.0f},
                                           MeterCase{1, 250, 0, 0.0f}, MeterCase{1, 250, 250, 100.0f},
                                           MeterCase{1, 250, 100, 40.0f}, MeterCase{2, 3, 1, 100.0f / 3.0f},
                                           MeterCase{3, 5000000000LL, 5000000000LL, 100.0f},
                                           MeterCase{3, 5000000000LL, 2000000000LL, 40.0f}), caseName);

TEST_F(StatusMeterTest, AFullBarIsCentredOnTheOriginAtFullWidthAndAnEmptyOneHasNoWidth) {
    StatusMeter* full = StatusMeter::create(1, 80, 80);
    StatusMeter* empty = StatusMeter::create(1, 80, 0);
    ASSERT_NE(full, nullptr);
    ASSERT_NE(empty, nullptr);
    eng::Node* fill = full->getChildByTag(3);
    EXPECT_FLOAT_EQ(fill->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(fill->getScaleX(), 1.0f);
    // The bounding box includes the scale, so it gives the width really drawn: the whole picture
    // for the full bar and nothing for the empty one.
    EXPECT_FLOAT_EQ(fill->getBoundingBox().size.width, fill->getContentSize().width);
    EXPECT_FLOAT_EQ(empty->getChildByTag(3)->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(empty->getChildByTag(3)->getBoundingBox().size.width, 0.0f);
}

// A zero maximum (a broken master row) shows an empty bar instead of dividing by zero.
TEST_F(StatusMeterTest, ZeroMaximumShowsAnEmptyBar) {
    StatusMeter* meter = StatusMeter::create(0, 0, 10);
    ASSERT_NE(meter, nullptr);
    EXPECT_FLOAT_EQ(meter->getMeterPercent(), 0.0f);
    EXPECT_FLOAT_EQ(meter->getChildByTag(3)->getScaleX(), 0.0f);
    // With no maximum the percentage stays at 0 whatever is added or set, and 0 counts as an end,
    // so both calls return true.
    EXPECT_TRUE(meter->addPoint(5, false));
    EXPECT_TRUE(meter->setPoint(5, false));
    EXPECT_FLOAT_EQ(meter->getMeterPercent(), 0.0f);
}

TEST_F(StatusMeterTest, MissingPictureKindFailsCreation) {
    // No meter is returned for a kind without pictures, so callers that pass a computed kind have
    // to check for null.
    EXPECT_EQ(StatusMeter::create(7, 10, 10), nullptr);
}

// atEnd is the expected return value, true when the bar comes to rest at 0 or 100 %. percent is
// clamped to that range and value is not: 30 - 45 leaves the value at -15 and the bar at 0 %.
struct AddCase {
    int64_t max;
    int64_t start;
    int64_t delta;
    bool atEnd;
    float percent;
    int64_t value;
};

class StatusMeterAddTest : public HudWidgetTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(StatusMeterAddTest, AddPointClampsAtTheEndsAndReportsThem) {
    const AddCase& c = GetParam();
    StatusMeter* meter = StatusMeter::create(0, c.max, c.start);
    ASSERT_NE(meter, nullptr);
    // The second argument turns the animation off, so the fill can be checked straight after the
    // call without letting time pass.
    EXPECT_EQ(meter->addPoint(c.delta, false), c.atEnd);
    EXPECT_FLOAT_EQ(meter->getMeterPercent(), c.percent);
    EXPECT_EQ(meter->getMeterStatusPoint(), c.value) << "the value itself is not clamped";
    EXPECT_FLOAT_EQ(meter->getChildByTag(3)->getScaleX(), c.percent * 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Crossings, StatusMeterAddTest,
                         ::testing::Values(AddCase{100, 50, -20, false, 30.0f, 30},  // stays inside
                                           AddCase{100, 50, -50, true, 0.0f, 0},     // lands on 0
                                           AddCase{100, 30, -45, true, 0.0f, -15},   // crosses 0
                                           AddCase{100, 90, 10, true, 100.0f, 100},  // lands on 100
                                           AddCase{100, 90, 25, true, 100.0f, 115},  // crosses 100
                                           AddCase{100, 0, -10, true, 0.0f, -10},    // already empty
                                           AddCase{3000000000LL, 1500000000LL, -300000000LL, false, 40.0f,
                                                   1200000000LL}), caseName);

TEST_F(StatusMeterTest, AnEmptyMeterReportsTheEndOnEveryFurtherHit) {
    StatusMeter* meter = StatusMeter::create(0, 100, 30);
    ASSERT_NE(meter, nullptr);
    // The value goes 30, 10, -10, -30, -31. The return value tells where the bar stands, not that
    // it has just arrived there, so a caller that must act once on an empty bar has to remember
    // that itself.
    EXPECT_FALSE(meter->addPoint(-20, false));
    EXPECT_TRUE(meter->addPoint(-20, false));
    EXPECT_TRUE(meter->addPoint(-20, false));
    EXPECT_TRUE(meter->addPoint(-1, false));
    EXPECT_FLOAT_EQ(meter->getMeterPercent(), 0.0f);
}

TEST_F(StatusMeterTest, SetPointRaisesBelowZeroButHasNoUpperClamp) {
    StatusMeter* meter = StatusMeter::create(1, 200, 200);
    ASSERT_NE(meter, nullptr);
    EXPECT_FALSE(meter->setPoint(50, false));
    EXPECT_FLOAT_EQ(meter->getMeterPercent(), 25.0f);
    EXPECT_TRUE(meter->setPoint(0, false));
    EXPECT_FLOAT_EQ(meter->getMeterPercent(), 0.0f);
    EXPECT_TRUE(meter->setPoint(-40, false));
    EXPECT_FLOAT_EQ(meter->getMeterPercent(), 0.0f);
    EXPECT_EQ(meter->getMeterStatusPoint(), -40);
    // 300 of 200 gives 150 %, which is not reported as an end, and the fill is drawn half as wide
    // again as its picture. A caller that can exceed the maximum has to cap the value before
    // setPoint().
    EXPECT_FALSE(meter->setPoint(300, false));
    EXPECT_FLOAT_EQ(meter->getMeterPercent(), 150.0f);
    EXPECT_FLOAT_EQ(meter->getChildByTag(3)->getScaleX(), 1.5f);
}

TEST_F(StatusMeterTest, AnimatedChangeMovesTheFillOverHalfASecond) {
    // The animation is an action and needs a running scene to advance, so this meter is shown and
    // not only created.
    StatusMeter* meter = show(StatusMeter::create(1, 100, 100));
    ASSERT_NE(meter, nullptr);
    eng::Node* fill = meter->getChildByTag(3);
    const float w = fill->getContentSize().width;
    EXPECT_FALSE(meter->addPoint(-60, true));
    EXPECT_FLOAT_EQ(meter->getMeterPercent(), 40.0f) << "the percentage is stored at once";
    EXPECT_FLOAT_EQ(fill->getScaleX(), 1.0f) << "the picture follows over time";
    step(0.25);
    // Half way through the 0.5 s the scale is half way from 1.0 to 0.4, that is 0.7. The tolerance
    // allows for time passing in whole frames.
    EXPECT_NEAR(fill->getScaleX(), 0.7f, 0.02f);
    // Brings the total to 0.55 s, just past the end, where the scale has to be exactly 0.4 with no
    // rounding left over from the frames.
    step(0.3);
    EXPECT_FLOAT_EQ(fill->getScaleX(), 0.4f);
    EXPECT_FLOAT_EQ(fill->getScaleY(), 1.0f);
    EXPECT_NEAR(fill->getPositionX(), 0.5f * w * 0.4f - 0.5f * w, 1e-4f);
}

// ---- skill marks -------------------------------------------------------------------------------

using SkillNumMeterTest = HudWidgetTest;

// left is the number of filled marks, and the remaining ones up to max are drawn hollow.
struct MarksCase {
    int max;
    int left;
    const char* marks;
};

class SkillMarksTest : public HudWidgetTest, public ::testing::WithParamInterface<MarksCase> {};

TEST_P(SkillMarksTest, EachMarkIsFollowedByASpace) {
    const MarksCase& c = GetParam();
    // The meter itself is created with a count of 0, which shows that getMarkString() goes by its
    // argument and not by the stored count.
    SkillNumMeter* meter = SkillNumMeter::create(c.max, 0);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->getMarkString(c.left), c.marks);
}

// A count above the maximum fills every mark and adds none: 5 of 3 gives three filled marks. A
// maximum of 0 gives an empty string.
INSTANTIATE_TEST_SUITE_P(Counts, SkillMarksTest,
                         ::testing::Values(MarksCase{3, 1, "● ◯ ◯ "}, MarksCase{3, 0, "◯ ◯ ◯ "},
                                           MarksCase{3, 3, "● ● ● "}, MarksCase{3, 5, "● ● ● "},
                                           MarksCase{1, 1, "● "}, MarksCase{0, 2, ""},
                                           MarksCase{5, 2, "● ● ◯ ◯ ◯ "}), caseName);

TEST_F(SkillNumMeterTest, MarksLabelIsLeftAnchoredInTheYellowFont) {
    SkillNumMeter* meter = SkillNumMeter::create(3, 2);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->getmaxNum(), 3);
    EXPECT_EQ(meter->getskillNum(), 2);
    auto* marks = dynamic_cast<ScaleLabelBMFont*>(meter->getChildByTag(1));
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->getString(), "● ● ◯ ");
    EXPECT_EQ(marks->getFntFile(), "Yellow_Eisu.fnt");
    EXPECT_FLOAT_EQ(marks->getLimitWidth(), 100.0f);
    EXPECT_FLOAT_EQ(marks->getScaleY(), 0.4f);
    EXPECT_EQ(marks->getAnchorPoint(), eng::Vec2(0, 0.5f));
    EXPECT_EQ(marks->getZOrder(), 1);
    EXPECT_LE(shownWidth(marks), 100.0f);
    // The font has both marks: each is drawn with its own glyph, not the fallback.
    const auto& glyphs = marks->getLayout().glyphs;
    // The string has six characters, but the layout places only the three marks: the spaces move
    // the pen and leave no entry. Index 2 below is therefore the third mark.
    ASSERT_EQ(glyphs.size(), 3u);
    for (const auto& placed : glyphs) {
        ASSERT_NE(placed.glyph, nullptr);
        // A character missing from the font would be placed with another glyph, so the placed
        // glyph is compared with the font's own entry for that character.
        EXPECT_EQ(placed.glyph, marks->getConfiguration()->glyph(placed.codepoint));
    }
    EXPECT_EQ(glyphs[0].codepoint, U'●');
    EXPECT_EQ(glyphs[2].codepoint, U'◯');
}

// The two setters differ only in the case of one letter. setskillNum() stores the count and leaves
// the label as it was, while setSkillNum() stores it and rewrites the label.
TEST_F(SkillNumMeterTest, SetSkillNumRedrawsThePlainSetterDoesNot) {
    SkillNumMeter* meter = SkillNumMeter::create(3, 3);
    ASSERT_NE(meter, nullptr);
    auto* marks = dynamic_cast<ScaleLabelBMFont*>(meter->getChildByTag(1));
    ASSERT_NE(marks, nullptr);
    meter->setskillNum(1);
    EXPECT_EQ(meter->getskillNum(), 1);
    EXPECT_EQ(marks->getString(), "● ● ● ");
    meter->setSkillNum(1);
    EXPECT_EQ(meter->getskillNum(), 1);
    EXPECT_EQ(marks->getString(), "● ◯ ◯ ");
    // A new maximum is picked up by the next setSkillNum(), which builds the whole string again,
    // here with four marks.
    meter->setmaxNum(4);
    meter->setSkillNum(0);
    EXPECT_EQ(marks->getString(), "◯ ◯ ◯ ◯ ");
}

// ---- counting label ----------------------------------------------------------------------------

using ExpLabelTest = HudWidgetTest;

TEST_F(ExpLabelTest, StartsWithThePairAndItsOwnLimits) {
    // The maximum comes first in create() and setPoint(), but the text shows the current value
    // first. Swapped arguments would still compile, as both are numbers.
    ExpLabel* label = ExpLabel::create(1000, 50);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "50 / 1000");
    EXPECT_EQ(label->getFntFile(), "LevelUp_En.fnt");
    EXPECT_FLOAT_EQ(label->getlimitWidth(), 300.0f);
    EXPECT_FLOAT_EQ(label->getcurrentScale(), 0.92f);
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.0f) << "the label's own scale is not changed";
    EXPECT_EQ(label->getaddExp(), 0);
    EXPECT_EQ(label->getcycleCnt(), 0);
    label->setPoint(2000, 1999);
    EXPECT_EQ(label->getString(), "1999 / 2000");
    EXPECT_EQ(label->getmaxExp(), 2000);
    EXPECT_EQ(label->getexp(), 1999);
}

TEST_F(ExpLabelTest, CountsUpInSixteenStepsOfThirtyMilliseconds) {
    ExpLabel* label = show(ExpLabel::create(1000, 50));
    ASSERT_NE(label, nullptr);
    label->addPoint(100);
    // The first step shows at once; every further one 0.03 s after the one before. Sampled in
    // the middle of each step, with frames of 5 ms.
    const std::vector<int> shown = {56, 62, 68, 75, 81, 87, 93, 100, 106, 112, 118, 125, 131, 137, 143, 150};
    EXPECT_EQ(label->getString(), "56 / 1000");
    EXPECT_EQ(label->getexp(), 50) << "the stored value changes only at the last step";
    // Moves the sampling point half a step past the first change, so each later check falls 15 ms
    // away from a change and a frame more or less does not matter.
    step(0.015, 0.005f);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(label->getString(), std::to_string(shown[i]) + " / 1000") << "step " << i + 1;
        // The stored value is left out for the last step, because that step is the one that writes
        // it.
        if (i + 1 < shown.size()) {
            EXPECT_EQ(label->getexp(), 50);
        }
        step(0.03, 0.005f);
    }
    EXPECT_EQ(label->getexp(), 150);
    EXPECT_EQ(label->getcycleCnt(), 16);
    // The repeating action has to end by itself after the sixteenth step. The further 0.3 s below
    // show that nothing more is added.
    EXPECT_EQ(label->numberOfRunningActions(), 0u);
    step(0.3);
    EXPECT_EQ(label->getString(), "150 / 1000");
}

// A second count started before the first has ended credits the first in full: nothing is lost
// and nothing is added twice. A pair set during a count stops it.
TEST_F(ExpLabelTest, OverlappingCountsEndOnTheExactSum) {
    ExpLabel* label = show(ExpLabel::create(1000, 50));
    ASSERT_NE(label, nullptr);
    label->addPoint(100);
    step(0.1, 0.005f);
    label->addPoint(40);
    // Starting the second count stores the whole first gain at once, 50 + 100 = 150, although its
    // steps had shown only part of it. The new count then starts from 150.
    EXPECT_EQ(label->getexp(), 150);
    EXPECT_EQ(label->getString(), "152 / 1000");  // 150 + 40 / 16, truncated
    step(1.0, 0.005f);
    EXPECT_EQ(label->getexp(), 190);
    EXPECT_EQ(label->getString(), "190 / 1000");

    label->addPoint(80);
    step(0.1, 0.005f);
    // Set in the middle of the count from 190 to 270. The pair replaces the value and the 80
    // points are dropped, so the text still reads 20 a second later.
    label->setPoint(500, 20);
    step(1.0, 0.005f);
    EXPECT_EQ(label->getString(), "20 / 500");
    EXPECT_EQ(label->getexp(), 20);
    // A stopped label can count again, and it starts from the pair that was set: 20 + 16 = 36.
    label->addPoint(16);
    step(1.0, 0.005f);
    EXPECT_EQ(label->getString(), "36 / 500");
}

TEST_F(ExpLabelTest, ALongPairIsSqueezedToThreeHundredUnits) {
    ExpLabel* label = ExpLabel::create(1, 0);
    ASSERT_NE(label, nullptr);
    // Both numbers have 19 digits and lie just below the largest signed 64-bit value, so this is
    // close to the longest text that the label can get.
    label->setPoint(9000000000000000000LL, 8999999999999999999LL);
    ASSERT_GT(label->getContentSize().width * 0.92f, 300.0f);
    EXPECT_NEAR(shownWidth(label), 300.0f, 0.01f);
    EXPECT_FLOAT_EQ(label->getScaleY(), 1.0f);
    label->setPoint(1, 0);
    // The squeeze is kept as in the width-limited label, so the short pair is drawn at the narrow
    // scale and comes out far below the limit.
    EXPECT_LT(shownWidth(label), 30.0f) << "the short pair keeps the squeeze";
    EXPECT_LT(label->getScaleX(), 1.0f);
}

}  // namespace
