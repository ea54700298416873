// The result screen: the tally's order and pace, the record and quest marks, gold, experience
// with its level-ups, found weapons, the jewel, the clear count, the scores, the advert banner
// and the two buttons, all against the real seeded database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "ResultTestSupport.h"
#include "actors/ResultLayer.h"
#include "app/GameController.h"
#include "app/GameSettings.h"
#include "app/RunTrace.h"
#include "battle/ExpLabel.h"
#include "battle/MainScene.h"
#include "battle/StatusMeter.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "desktop/host/Clipboard.h"
#include "desktop/host/LocalLeaderboard.h"
#include "engine/base/RefPtr.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "menu/MenuScene.h"
#include "rules/GameStateModel.h"

// Runs are written with designated initializers naming only what a case sets; the rest keeps
// its default member initializer, which is what this warning would flag.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using resulttest::ResultFixture;
using resulttest::RunTotals;

// The length of one simulated frame, used as the unit for time tolerances. Events can only land on
// a frame, so exact times are compared with a margin of a frame or two.
constexpr double kFrame = testsupport::HeadlessFixture::kFrame;

// Keeps the order of the events, because callers compare the whole sequence of writes. An event
// without a "name" gives an empty string rather than being dropped, so it would still show up as a
// mismatch.
std::vector<std::string> namesOf(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.value("name", ""));
    return names;
}

// The cases without parameters. The parameterised suites below derive from ResultFixture on their
// own, since they also need WithParamInterface.
class ResultLayerTest : public ResultFixture {};

TEST_F(ResultLayerTest, TheTallyShowsEachLineWithASoundHalfASecondApartAndOffersTheButtonsLast) {
    // endRun hands back the layer with its tally still to be played, so this case can look at the
    // screen before and during it. The totals are chosen to add no extra steps: 3 monsters clear
    // no quest, 10 experience fill no bar and there are no weapons.
    ResultLayer* layer = endRun({.stage = 1, .gold = 250, .exp = 10, .monsters = 3});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getScale(), 0.0f) << "the screen is invisible until its tally starts";
    EXPECT_EQ(layer->getexp(), 10);
    // All tally times are measured from the "result" event, because the time spent in battle
    // before it is not part of the pace being checked.
    const double start = firstEventTime("result");
    ASSERT_GE(start, 0);

    // Just before the last step there are no buttons yet, so nothing can leave early.
    step(4.0);
    // 4.0 s lies between the crediting of experience at 3.6 s and the closing step at 4.1 s, so a
    // menu added even one step early would be found here.
    EXPECT_EQ(boxChild(ResultLayer::kTagMenu), nullptr);
    ASSERT_TRUE(playTally(1.0));
    EXPECT_EQ(layer->getScale(), 1.0f);

    // Offsets in seconds from the "result" event: four alert sounds half a second apart, the meter
    // sound as the experience is credited, and the closing sound. A cleared quest, a weapon or a
    // level-up is kept out of this run so that the list stays this short.
    std::vector<std::pair<std::string, double>> expected = {
        {"System_Alert.wav", 1.6}, {"System_Alert.wav", 2.1}, {"System_Alert.wav", 2.6},
        {"System_Alert.wav", 3.1}, {"System_Meter.wav", 3.6}, {"System_ResultEnd.wav", 4.1}};
    auto played = sounds();
    // The defeat's own sound comes first.
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front().first, "System_Dead.wav");
    // Dropping the defeat sound lines up the indices of the two lists. The size is asserted next
    // because the loop reads played[i] for every expected entry.
    played.erase(played.begin());
    ASSERT_EQ(played.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(played[i].first, expected[i].first) << "sound " << i;
        // A step is noticed on the first frame at or after its due time, so it may come up to one
        // frame late. The extra half frame absorbs rounding.
        EXPECT_NEAR(played[i].second - start, expected[i].second, 1.5 * kFrame) << played[i].first << " " << i;
    }

    const int distance = endDistance();
    EXPECT_EQ(textOf(ResultLayer::kTagDistance), std::to_string(distance) + " M");
    EXPECT_EQ(textOf(ResultLayer::kTagMonsters), std::string("3") + LocalizedString("RESULT_MONSTER_NUM", nullptr));
    EXPECT_EQ(textOf(ResultLayer::kTagGold), "250 G");
    EXPECT_EQ(textOf(ResultLayer::kTagExp), "10 pt");
    EXPECT_EQ(textOf(ResultLayer::kTagExpLabel), "10 / 30");
    // The writes come in the tally's order: record, gold, experience.
    EXPECT_EQ(namesOf(eventsNamed("param")), (std::vector<std::string>{"Score", "Gold", "Exp"}));
    // The player already holds 100 gold when the run ends, so the gain is added to it and does not
    // replace it.
    EXPECT_EQ(GameModel::getPPValue("Gold"), 100 + 250);
    EXPECT_EQ(GameModel::getPPValue("Exp"), 10);

    auto* menu = dynamic_cast<eng::Menu*>(boxChild(ResultLayer::kTagMenu));
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->getChildByTag(ResultLayer::kTagHomeBtn), nullptr);
    EXPECT_NE(menu->getChildByTag(ResultLayer::kTagTweetBtn), nullptr);
}

TEST_F(ResultLayerTest, EveryResultIsStoredWhenTheTallyStartsAndTheTallyOnlyShowsIt) {
    // With "Quest" at 0 the target is 20 monsters, so the 25 of this run clear it and bring the
    // quest and jewel writes into the list below.
    GameModel::setSPValue("Quest", 0);
    ASSERT_NE(endRun({.stage = 1, .gold = 250, .exp = 100, .monsters = 25, .weapons = {"2"}}),
              nullptr);
    // Before the first line is shown, the whole run is in the database: quitting during the
    // tally loses nothing of it.
    EXPECT_EQ(GameModel::getPPValue("Gold"), 100 + 250);
    EXPECT_EQ(GameModel::getPPValue("Level"), 1);
    // The 100 experience fill the 30-point bar of level 0 and leave 70, which is short of the 79
    // that level 1 needs.
    EXPECT_EQ(GameModel::getPPValue("Exp"), 70);
    EXPECT_EQ(GameModel::getSPValue("Quest"), 1);
    EXPECT_EQ(GameModel::getPPValue("Jewel"), 5 + 1);
    EXPECT_EQ(stockOf(2), 1);
    const auto written = eventsNamed("param");
    // The level-up accounts for "Level" and for the additional "Exp": a run that fills no bar
    // writes "Exp" once, as in the test above. "Jewel" closes the list although the quest that
    // earns it is written second.
    EXPECT_EQ(namesOf(written),
              (std::vector<std::string>{"Score", "Quest", "Gold", "Level", "Exp", "Exp", "Jewel"}));
    // Equal timestamps prove that the writes share one moment. Had a write been left to a later
    // step of the tally, its time would differ from the first one.
    for (const auto& e : written) EXPECT_EQ(e["t"], written.front()["t"]) << e.dump();

    ASSERT_TRUE(playTally());
    // The count is compared with the one taken before playing, so a repeated credit is caught even
    // if it would leave the same value behind.
    EXPECT_EQ(eventsNamed("param").size(), written.size()) << "the tally writes nothing more";
    EXPECT_EQ(textOf(ResultLayer::kTagExpLabel), "70 / 79");
    EXPECT_EQ(labelsShowing("LevelUp!!").size(), 0u) << "the level-up mark has come and gone";
    EXPECT_EQ(labelsShowing("New!").size(), 1u);
    EXPECT_EQ(GameModel::getPPValue("Exp"), 70);
}

// The old best is given relative to the distance because the distance is known only once the run
// is about to end.
struct RecordCase {
    const char* name;
    int scoreFromDistance;  // "Score" before the run, relative to the run's distance
    bool record;
};
// Test names and failure messages show the case, not its bytes.
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

class RecordTest : public ResultFixture, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordTest, OnlyADistanceAboveTheBestIsStoredAndMarked) {
    const RecordCase c = GetParam();
    int distance = -1;
    // beforeEnd is called with the final distance while the old best can still be changed, so the
    // best can be placed exactly one above, one below or level with it. The -1 start value lets
    // the later check on distance prove that the callback ran.
    ASSERT_NE(finishRun({.stage = 1, .beforeEnd = [&](int d) {
                             distance = d;
                             GameModel::setSPValue("Score", d + c.scoreFromDistance);
                         }}),
              nullptr);
    ASSERT_GT(distance, 0);
    // Without a record the planted value must survive. For "BelowTheBest" and a distance d,
    // "Score" stays at d + 1.
    EXPECT_EQ(GameModel::getSPValue("Score"), c.record ? distance : distance + c.scoreFromDistance);
    // The value planted in beforeEnd is not counted here; the expected number covers only what the
    // result itself writes.
    EXPECT_EQ(paramWrites("Score").size(), c.record ? 1u : 0u);
    const auto marks = labelsShowing("[New!!]");
    ASSERT_EQ(marks.size(), c.record ? 1u : 0u);
    if (c.record) {
        // Right-aligned just left of the distance.
        eng::Node* value = boxChild(ResultLayer::kTagDistance);
        EXPECT_FLOAT_EQ(marks[0]->getPositionY(), value->getPositionY());
        // The distance label is anchored at its right edge, so its left edge is x minus the drawn
        // width. The content size is unscaled and has to be multiplied by the scale first.
        EXPECT_LT(marks[0]->getPositionX(), value->getPositionX() - value->getContentSize().width * value->getScaleX());
        EXPECT_EQ(marks[0]->getAnchorPoint(), eng::Vec2(1, 0.5f));
    }
}

// For a distance d, an old best of d - 1 is beaten while d and d + 1 are not, which fixes the
// comparison as strictly greater.
INSTANTIATE_TEST_SUITE_P(Cases, RecordTest,
                         ::testing::Values(RecordCase{"FirstRunEver", -1000000, true},
                                           RecordCase{"OneAboveTheBest", -1, true},
                                           RecordCase{"EqualToTheBest", 0, false},
                                           RecordCase{"BelowTheBest", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultLayerTest, AFirstRecordIsStoredAndTheSameDistanceLaterIsNot) {
    ASSERT_EQ(GameModel::getSPValue("Score"), 0);
    ASSERT_NE(finishRun({.stage = 1}), nullptr);
    const int first = endDistance();
    EXPECT_EQ(GameModel::getSPValue("Score"), first);
    EXPECT_EQ(labelsShowing("[New!!]").size(), 1u);

    // The database carries over from the first run, so this one meets its own distance as the
    // best. The checks on writes and marks see only the second run.
    ASSERT_NE(finishRun({.stage = 1}), nullptr);
    ASSERT_EQ(endDistance(), first) << "both runs end at the start of the same field";
    EXPECT_TRUE(paramWrites("Score").empty());
    EXPECT_TRUE(labelsShowing("[New!!]").empty());
}

// "Quest" counts the quests already cleared, and the target is 20 * (questBefore + 1): 20, 40 and
// 60 monsters for 0, 1 and 2.
struct QuestCase {
    int questBefore;
    int monsters;
    bool cleared;
};
void PrintTo(const QuestCase& c, std::ostream* out) { *out << "Quest " << c.questBefore << ", " << c.monsters << " monsters"; }

class QuestTest : public ResultFixture, public ::testing::WithParamInterface<QuestCase> {};

TEST_P(QuestTest, TwentyMoreMonstersPerQuestClearIt) {
    const QuestCase c = GetParam();
    GameModel::setSPValue("Quest", c.questBefore);
    // The holding is read first so that the reward is checked as a difference, whatever number of
    // jewels the player starts with.
    const int64_t jewels = GameModel::getPPValue("Jewel");
    ResultLayer* layer = finishRun({.monsters = c.monsters});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getisQuest(), c.cleared);
    EXPECT_EQ(GameModel::getSPValue("Quest"), c.questBefore + (c.cleared ? 1 : 0));
    EXPECT_EQ(GameModel::getPPValue("Jewel"), jewels + (c.cleared ? 1 : 0));
    EXPECT_EQ(labelsShowing("[Clear!!]").size(), c.cleared ? 1u : 0u);
    const auto texts = alertTexts();
    const std::string message = LocalizedString("RESULT_QUEST_CLEAR", nullptr);
    const bool alerted = std::find(texts.begin(), texts.end(), message) != texts.end();
    EXPECT_EQ(alerted, c.cleared);
    // The quest writes come between the record and the gold; the jewel comes last.
    const auto names = namesOf(eventsNamed("param"));
    if (c.cleared) {
        // Neither list has "Exp", since these runs credit nothing to an empty bar. "Score" is in
        // both because the first distance beats a best of 0.
        EXPECT_EQ(names, (std::vector<std::string>{"Score", "Quest", "Gold", "Jewel"}));
    } else {
        EXPECT_EQ(names, (std::vector<std::string>{"Score", "Gold"}));
    }
}

// Each target is tried from both sides, such as 39 and 40 for the second quest. The 45 monsters
// would also meet the target of 40, yet "Quest" rises by one only: a run clears at most one quest.
INSTANTIATE_TEST_SUITE_P(Cases, QuestTest,
                         ::testing::Values(QuestCase{0, 19, false}, QuestCase{0, 20, true}, QuestCase{0, 45, true},
                                           QuestCase{1, 39, false}, QuestCase{1, 40, true}, QuestCase{2, 59, false},
                                           QuestCase{2, 60, true}),
                         [](const auto& info) {
                             return "Quest" + std::to_string(info.param.questBefore) + "With" +
                                    std::to_string(info.param.monsters) + "Monsters";
                         });

TEST_F(ResultLayerTest, AfterTheFirstQuestTheNextTargetIsForty) {
    ASSERT_NE(finishRun({.monsters = 20}), nullptr);
    ASSERT_EQ(GameModel::getSPValue("Quest"), 1);
    // The two runs have 40 monsters between them, but the count starts afresh with each run. The
    // 20 here are measured against 40 alone and fall short.
    ResultLayer* again = finishRun({.monsters = 20});
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->getisQuest());
    EXPECT_EQ(GameModel::getSPValue("Quest"), 1);
}

// endExp is what remains in the bar of endLevel, not a total over all levels.
struct ExpCase {
    const char* name;
    int level;
    int64_t held;  // "Exp" before the run
    int64_t gained;
    int endLevel;
    int64_t endExp;
};
void PrintTo(const ExpCase& c, std::ostream* out) { *out << c.name; }

class ExperienceTest : public ResultFixture, public ::testing::WithParamInterface<ExpCase> {};

TEST_P(ExperienceTest, ExperienceIsCreditedWithOneLevelUpPerFilledBar) {
    const ExpCase c = GetParam();
    GameModel::setPPValue("Level", c.level);
    GameModel::setPPValue("Exp", c.held);
    ResultLayer* layer = endRun({.exp = c.gained});
    ASSERT_NE(layer, nullptr);
    const double start = firstEventTime("result");
    ASSERT_TRUE(playTally());
    const int levelUps = c.endLevel - c.level;
    EXPECT_EQ(GameModel::getPPValue("Level"), c.endLevel);
    EXPECT_EQ(GameModel::getPPValue("Exp"), c.endExp);
    // The layer's value is the part that goes into the last bar. Without a level-up that is the
    // whole gain, endExp - held. After a level-up the new bar starts empty, so it is endExp
    // itself: 70 for a gain of 100 from level 0.
    EXPECT_EQ(layer->getexp(), c.endExp - (levelUps == 0 ? c.held : 0)) << "what is left to credit at the end";
    EXPECT_EQ(paramWrites("Level").size(), static_cast<size_t>(levelUps));

    // One crediting per bar, each level-up 0.7 s of animation and 0.5 s to the next crediting.
    int meters = 0;
    // Stays at -1 if the closing sound is missing, which then fails the time check below.
    double end = -1;
    for (const auto& [file, t] : sounds()) {
        if (file == "System_Meter.wav") ++meters;
        if (file == "System_ResultEnd.wav") end = t - start;
    }
    EXPECT_EQ(meters, levelUps + 1);
    // The 1.2 s is 0.7 + 0.5 per level-up, so two of them move the end from 4.1 s to 6.5 s. The
    // margin is wider than for a plain tally because each further wait can add its own part of a
    // frame.
    EXPECT_NEAR(end, 4.1 + 1.2 * levelUps, 2.5 * kFrame);

    // The bar and the numbers end on the final level's curve.
    auto* controller = GameController::sharedInstance();
    // The curve is asked for the final level, since every level-up changes the length of the bar.
    // In "ThroughTheStepAtLevelFive", 280 + 5 fills the 285 of level 4, the next 737 fill level 5,
    // and 1 is left at level 6.
    const int64_t next = controller->playerNextLevelExp(c.endLevel);
    auto* meter = dynamic_cast<StatusMeter*>(boxChild(ResultLayer::kTagExpMeter));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->getMeterMaxPoint(), next);
    EXPECT_NEAR(meter->getMeterPercent(), 100.0 * static_cast<double>(c.endExp) / static_cast<double>(next), 1e-3);
    EXPECT_EQ(textOf(ResultLayer::kTagExpLabel), std::to_string(c.endExp) + " / " + std::to_string(next));
    EXPECT_EQ(boxChild(ResultLayer::kTagLevelUp), nullptr) << "the level-up mark removes itself";
}

// playerNextLevelExp: 30, 79, 130 (level 2), ..., 285 (level 4), 737 (level 5).
INSTANTIATE_TEST_SUITE_P(
    Cases, ExperienceTest,
    ::testing::Values(ExpCase{"HundredFromLevelZero", 0, 0, 100, 1, 70},
                      ExpCase{"ExactlyOneBar", 0, 0, 30, 1, 0},
                      ExpCase{"ExactlyTheRestOfABar", 0, 10, 20, 1, 0},
                      ExpCase{"OneShortOfABar", 0, 0, 29, 0, 29},
                      ExpCase{"NothingOnAnEmptyBar", 0, 0, 0, 0, 0},
                      ExpCase{"NothingOnAPartBar", 0, 12, 0, 0, 12},
                      ExpCase{"TwoBarsAndSome", 0, 0, 30 + 79 + 5, 2, 5},
                      ExpCase{"ThroughTheStepAtLevelFive", 4, 280, 5 + 737 + 1, 6, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A bar that stays at zero is not written back at all, not even with an unchanged value.
TEST_F(ResultLayerTest, AnEmptyBarWithNothingToCreditWritesNoExperience) {
    ASSERT_NE(finishRun({.exp = 0}), nullptr);
    EXPECT_TRUE(paramWrites("Exp").empty());
    EXPECT_TRUE(paramWrites("Level").empty());
}

TEST_F(ResultLayerTest, TheLevelUpMarkRisesUnderTheNewBar) {
    ASSERT_NE(endRun({.exp = 100}), nullptr);
    // The crediting step at 3.6 s fills the bar; the level-up follows 0.5 s later.
    step(4.1 + 0.15);
    auto* mark = dynamic_cast<eng::LabelBMFont*>(boxChild(ResultLayer::kTagLevelUp));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getString(), "LevelUp!!");
    auto* meter = dynamic_cast<StatusMeter*>(boxChild(ResultLayer::kTagExpMeter));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->getMeterMaxPoint(), 79) << "a new bar for level 1";
    // The check falls 0.15 s into the 0.7 s animation, while the mark is still growing, so both
    // limits are strict. It has also begun to climb from 30 below the bar.
    EXPECT_GT(mark->getScale(), 0.0f);
    EXPECT_LT(mark->getScale(), 1.0f);
    EXPECT_GT(mark->getPositionY(), meter->getPositionY() - 30);
    EXPECT_EQ(mark->getPositionX(), meter->getPositionX());
}

TEST_F(ResultLayerTest, AWeaponFoundTwiceShowsTwoIconsAddsTwoStockAndIsNewOnlyOnce) {
    ASSERT_EQ(stockOf(1), 1) << "the player starts with the first weapon";
    ASSERT_EQ(stockOf(2), 0);
    // Finds are paid in order, which decides the marks: the first "2" meets an empty stock, the
    // second meets the one just added, and "1" is owned from the start.
    ASSERT_NE(finishRun({.weapons = {"2", "2", "1"}}), nullptr);
    EXPECT_EQ(stockOf(2), 2);
    EXPECT_EQ(stockOf(1), 2);
    const auto frames = weaponFrames();
    ASSERT_EQ(frames.size(), 3u);
    const auto news = labelsShowing("New!");
    ASSERT_EQ(news.size(), 1u) << "only the first find of weapon 2 is new";
    EXPECT_FLOAT_EQ(news[0]->getPositionX(), frames[0]->getPositionX());
    EXPECT_LT(news[0]->getPositionY(), frames[0]->getPositionY());
    // The list must be empty after payment, or the same finds would still be there to be paid with
    // a later run.
    EXPECT_EQ(GameStateModel::sharedInstance()->getarmIdArray()->count(), 0u) << "the finds are paid out";
    // Each frame holds its weapon's icon at half size in its centre.
    for (eng::Sprite* frame : frames) {
        ASSERT_EQ(frame->getChildrenCount(), 1u);
        eng::Node* icon = frame->getChildren().front().get();
        EXPECT_EQ(icon->getScale(), 0.5f);
        // A child's position is relative to its parent's lower left corner, so half the frame's
        // size is its centre wherever the frame stands in the box.
        EXPECT_EQ(icon->getPosition(), eng::Vec2(frame->getContentSize().width / 2, frame->getContentSize().height / 2));
    }
    EXPECT_EQ(eventsNamed("stock").size(), 3u);
}

TEST_F(ResultLayerTest, FoundWeaponsGoFiveToARowAndTheEleventhStartsTheThirdRow) {
    RunTotals run;
    // Eleven is the smallest number that needs a third row: two full rows of five and one more.
    for (int id = 1; id <= 11; ++id) run.weapons.push_back(std::to_string(id));
    ASSERT_NE(finishRun(run), nullptr);
    const auto frames = weaponFrames();
    ASSERT_EQ(frames.size(), 11u);
    const float bw = box()->getContentSize().width;
    // Rows are one frame height plus five percent apart, which leaves a narrow gap between the
    // icons.
    const float rowStep = 1.05f * frames[0]->getContentSize().height;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Icon 10 gives column 0 and row 2, so it stands under the first icon. The y axis points
        // up, hence rows are subtracted from the first icon's height.
        const size_t column = i % 5, row = i / 5;
        EXPECT_FLOAT_EQ(frames[i]->getPositionX(), frames[0]->getPositionX() + bw / 5 * static_cast<float>(column))
            << "icon " << i;
        EXPECT_NEAR(frames[i]->getPositionY(), frames[0]->getPositionY() - rowStep * static_cast<float>(row), 1e-3)
            << "icon " << i;
    }
    // The third row still lies in the box, above the buttons.
    eng::Node* menu = boxChild(ResultLayer::kTagMenu);
    eng::Node* home = menu->getChildByTag(ResultLayer::kTagHomeBtn);
    const float eleventhBottom = frames[10]->getPositionY() - 0.5f * frames[10]->getContentSize().height;
    EXPECT_GT(eleventhBottom, home->getPositionY() + 0.5f * home->getContentSize().height);
    EXPECT_EQ(labelsShowing("New!").size(), 10u) << "every weapon but the first was new";
    // Weapon 1 ends at 2 because the player already had one; for the same reason it is the one
    // icon without a "New!" mark.
    for (int id = 1; id <= 11; ++id) EXPECT_EQ(stockOf(id), id == 1 ? 2 : 1) << "weapon " << id;
}

TEST_F(ResultLayerTest, AWeaponWithoutADataRowIsSkippedAndTheOthersArePaid) {
    // The unknown id stands in the middle on purpose: the second "3" is paid only if the loop
    // carries on after skipping it.
    ASSERT_NE(finishRun({.weapons = {"3", "9999", "3"}}), nullptr);
    EXPECT_EQ(stockOf(3), 2);
    EXPECT_EQ(weaponFrames().size(), 2u);
    EXPECT_EQ(eventsNamed("score").size(), 3u) << "the tally went on to the end";
}

// The two conditions are combined in all four ways. 3 monsters stay below the first quest's target
// of 20 and 20 just reach it.
struct BannerCase {
    const char* name;
    std::vector<std::string> weapons;
    int monsters;
    bool banner;
};
void PrintTo(const BannerCase& c, std::ostream* out) { *out << c.name; }

class BannerTest : public ResultFixture, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerTest, TheAdvertFillsTheEmptyBoxOnlyWithoutWeaponsAndQuest) {
    const BannerCase c = GetParam();
    ASSERT_NE(finishRun({.monsters = c.monsters, .weapons = c.weapons}), nullptr);
    const auto banners = eventsNamed("banner");
    if (c.banner) {
        ASSERT_EQ(banners.size(), 1u);
        EXPECT_EQ(banners[0].value("height", 0.0), 160.0) << "the design window is 568 high";
        // A "hide" of 0 is a request to show the banner; leaving by the home button sends 1.
        EXPECT_EQ(banners[0].value("hide", -1), 0);
    } else {
        EXPECT_TRUE(banners.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BannerTest,
                         ::testing::Values(BannerCase{"NothingFound", {}, 3, true},
                                           BannerCase{"AWeaponFound", {"4"}, 3, false},
                                           BannerCase{"QuestCleared", {}, 20, false},
                                           BannerCase{"Both", {"4"}, 20, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// stage is a zero-based index, and 19 is the last one.
struct ClearCase {
    int stage;
    bool boss;
    int added;
};
void PrintTo(const ClearCase& c, std::ostream* out) { *out << (c.boss ? "boss " : "field ") << c.stage; }

class ClearTest : public ResultFixture, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearTest, ARunEndingOnTheLastStageCountsAsAClear) {
    const ClearCase c = GetParam();
    // Starting from 2 rather than 0 shows that the count is raised by one and not simply set to 1.
    GameModel::setSPValue("Clear", 2);
    ASSERT_NE(finishRun({.stage = c.stage, .boss = c.boss}), nullptr);
    EXPECT_EQ(GameModel::getSPValue("Clear"), 2 + c.added);
    EXPECT_EQ(paramWrites("Clear").size(), static_cast<size_t>(c.added));
    const auto scores = eventsNamed("score");
    ASSERT_EQ(scores.size(), 3u);
    // The board receives the running total, so a run without a clear posts the unchanged 2.
    EXPECT_EQ(scores[2].value("score", -1), 2 + c.added) << "the clears board gets the new count";
}

// Only the stage decides: index 19 counts with or without the boss, while the boss of index 18
// does not.
INSTANTIATE_TEST_SUITE_P(Cases, ClearTest,
                         ::testing::Values(ClearCase{19, false, 1}, ClearCase{19, true, 1}, ClearCase{18, true, 0},
                                           ClearCase{0, false, 0}),
                         [](const auto& info) {
                             return std::string(info.param.boss ? "Boss" : "Field") + "OfStageIndex" +
                                    std::to_string(info.param.stage);
                         });

TEST_F(ResultLayerTest, TheDistanceMonstersAndClearsArePostedToTheirBoards) {
    ASSERT_NE(finishRun({.stage = 3, .monsters = 7}), nullptr);
    const int distance = endDistance();
    const GameSettings& settings = GameSettings::getInstance();
    const auto scores = eventsNamed("score");
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].value("board", ""), settings.getLeaderboardDistance());
    EXPECT_EQ(scores[0].value("score", -1), distance);
    EXPECT_EQ(scores[1].value("board", ""), settings.getLeaderboardMonsters());
    EXPECT_EQ(scores[1].value("score", -1), 7);
    EXPECT_EQ(scores[2].value("board", ""), settings.getLeaderboardClears());
    EXPECT_EQ(scores[2].value("score", -1), 0);
    // Without a host kit the desktop keeps the boards in a file.
    embervale::desktop::LocalLeaderboard boards(dataDir());
    // The scores are all brought to int64_t because the elements of a braced list in a range-for
    // must share one type.
    for (const auto& [board, score] : {std::pair{settings.getLeaderboardDistance(), int64_t{distance}},
                                       std::pair{settings.getLeaderboardMonsters(), int64_t{7}},
                                       std::pair{settings.getLeaderboardClears(), int64_t{0}}}) {
        const auto entries = boards.entries(board);
        ASSERT_EQ(entries.size(), 1u) << board;
        EXPECT_EQ(entries[0].score, score) << board;
    }
}

TEST_F(ResultLayerTest, TheShareButtonTweetsTheRunsGoldAsOftenAsItIsPressed) {
    // Shares go to the log only, never to this machine's clipboard.
    embervale::desktop::Clipboard::setCommand({"none"});
    ASSERT_NE(finishRun({.gold = 1234}), nullptr);
    eng::Node* share = boxChild(ResultLayer::kTagMenu)->getChildByTag(ResultLayer::kTagTweetBtn);
    ASSERT_NE(share, nullptr);
    // Two taps show that the button stays usable after the first share and repeats the same text.
    tapNode(share);
    tapNode(share);
    const auto shares = eventsNamed("share");
    ASSERT_EQ(shares.size(), 2u);
    for (const auto& s : shares) {
        EXPECT_EQ(s.value("text", ""), std::string(LocalizedString("TWEET_RESULT_1", nullptr)) + "1234" +
                                           LocalizedString("TWEET_RESULT_2", nullptr));
        EXPECT_EQ(s.value("url", ""), GameSettings::getInstance().getWebPageUrl() + "/Embervale/?la=en");
        EXPECT_EQ(s.value("kind", -1), 1);
    }
    int pushes = 0;
    // The comparison gives 0 or 1, so the sum counts the button sounds among all sounds of the
    // run.
    for (const auto& [file, t] : sounds()) pushes += file == "System_BtnPush.wav";
    EXPECT_EQ(pushes, 2);
    EXPECT_NE(result(), nullptr) << "sharing stays on the result screen";
    // The clipboard command is static and outlives this test, so it is set back to empty for the
    // tests that follow.
    embervale::desktop::Clipboard::setCommand({});
}

TEST_F(ResultLayerTest, TheHomeButtonGoesToTheHubAtOnceAndHidesTheBanner) {
    ASSERT_NE(finishRun({.gold = 5}), nullptr);
    // The reference keeps the old scene alive through the switch. If it were freed, a new scene
    // could be given the same address and the comparison below would prove nothing.
    eng::RefPtr<eng::Scene> before = eng::Director::getInstance()->getRunningScene();
    eng::Node* home = boxChild(ResultLayer::kTagMenu)->getChildByTag(ResultLayer::kTagHomeBtn);
    ASSERT_NE(home, nullptr);
    // This run found nothing and so has already shown a banner. Clearing the log leaves only what
    // the tap causes, and the first banner event is then the one sent on leaving.
    RunTrace::instance().clearEvents();
    tapNode(home);
    frames(1);
    EXPECT_EQ(countEvents("home"), 1);
    eng::Scene* now = eng::Director::getInstance()->getRunningScene();
    EXPECT_NE(now, before.get()) << "the scene is replaced without a transition";
    ASSERT_NE(now, nullptr);
    ASSERT_GT(now->getChildrenCount(), 0u);
    // The hub is looked for as the last child of the new scene, which is why the scene must have
    // at least one child before back() is read.
    EXPECT_NE(dynamic_cast<MenuScene*>(now->getChildren().back().get()), nullptr) << "home is the menu hub";
    const auto banners = eventsNamed("banner");
    ASSERT_FALSE(banners.empty());
    EXPECT_EQ(banners.front().value("height", 0.0), 100.0);
    EXPECT_EQ(banners.front().value("hide", -1), 1);
}

}  // namespace

namespace {

// These cases steer a battle by hand up to its end and past it, instead of letting endRun or
// finishRun do it.
class RunEndTest : public ResultFixture {};

TEST_F(RunEndTest, ACompanionSkillFinishingAfterTheEndNeitherRestartsTheFieldNorPaysTwice) {
    MainScene* scene = startBattle(0, false);
    ASSERT_NE(scene, nullptr);
    step(3);
    // A quick flick up fires the companion's skill; while it runs the pause button still works.
    swipe({160, 200}, {160, 300});
    // Without a running skill the rest would pass without testing anything, so the flick is
    // confirmed before the pause.
    ASSERT_EQ(countEvents("skill"), 1);
    auto* pause = dynamic_cast<eng::Menu*>(scene->getChildByTag(MainScene::kTagMenu));
    ASSERT_NE(pause, nullptr);
    ASSERT_FALSE(pause->getChildren().empty());
    tapNode(pause->getChildren().front().get());
    tap({80, 233});  // the pause screen's End button
    ASSERT_EQ(countEvents("result"), 1);
    // The skill ends behind the result screen; the battle stays stopped.
    step(2);
    // A skill that finishes normally lets the battle go on. After the result it must leave the
    // stop flag set, because a field that ran again could lead to a second defeat.
    EXPECT_TRUE(scene->getisGameStop());
    // So the pause button does nothing, and no second defeat can start another tally.
    tapNode(pause->getChildren().front().get());
    // The same point ended the run before. If the pause screen had opened again, this tap would
    // end it a second time.
    tap({80, 233});
    // Calls the defeat directly as well, so the guard is tried without depending on any button.
    scene->gameOver();
    ASSERT_TRUE(playTally());
    // Leaves time after the tally for a late second one to appear before the counts are taken.
    step(2);
    EXPECT_EQ(countEvents("result"), 1);
    // A single "Gold" write shows that the run was paid once, which the count of "result" events
    // alone would not prove.
    EXPECT_EQ(paramWrites("Gold").size(), 1u);
}

}  // namespace
