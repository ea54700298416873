/*
 * Shows the result box of a finished run and saves what the run earned. init() lays the box out
 * from the level and experience saved so far; show() pays everything, then starts a chain of timed
 * steps, each started by the one before. The pay-out also fills the distance, the record and quest
 * flags and the weapon list that later steps read, so it has to come first. Experience is worked
 * through twice by one rule: on local copies when paying, and on the members while the bar is
 * animated.
 */
#include "actors/ResultLayer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "actors/BattleContext.h"
#include "app/GameController.h"
#include "app/GameSettings.h"
#include "app/RunTrace.h"
#include "battle/BattleAudio.h"
#include "battle/ExpLabel.h"
#include "battle/ScaleLabelBMFont.h"
#include "battle/StatusMeter.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "menu/HubContext.h"
#include "menu/LabelOnBtn.h"
#include "rules/GameStateModel.h"

namespace {
const char* const kFont = "LevelUp.fnt";
const char* const kMarkFont = "Yellow_Eisu.fnt";
constexpr float kStepDelay = 0.5f;

GameStateModel* state() { return GameStateModel::sharedInstance(); }
GameController* controller() { return GameController::sharedInstance(); }

int savedLevel() { return static_cast<int>(GameModel::getPPValue("Level")); }

// One crediting step against the bar of `level` holding `have`: the bar fills (a level-up,
// `amount` is what filled it), takes `exp` without reaching an end, or stays empty (nothing
// held, nothing to credit). The pay-out and the animation take the same steps.
enum class Credit { LevelUp, Add, Empty };
// With 30 held of 100 needed and 150 to credit, `amount` is 70 and the caller keeps 80 for the
// next level. If more is held than needed, `amount` is negative and the surplus moves on: 120 held
// of 100 with nothing to credit gives -20, which leaves 20. A need of 0 or less is no level-up, so
// the callers' repetition ends there.
Credit creditStep(int level, int64_t have, int64_t exp, int64_t* amount) {
    const int64_t need = controller()->playerNextLevelExp(level);
    if (have + exp >= need && need > 0) {
        *amount = need - have;
        return Credit::LevelUp;
    }
    *amount = exp;
    // Reaching the need exactly is a level-up that leaves nothing held and nothing to credit, so
    // the step after it is Empty.
    return have + exp <= 0 ? Credit::Empty : Credit::Add;
}

// One tallied line of the box: its caption, its height and its value label.
struct Line {
    const char* caption;
    float belowTop;  // units below 0.85 of the box height
    int valueTag;
    const char* initial;
};
// The last column is only the text shown until the line's own tally step replaces it.
constexpr Line kLines[] = {
    {"RESULT_LENGTH", 0, ResultLayer::kTagDistance, "M"},
    {"RESULT_MONSTER", 25, ResultLayer::kTagMonsters, ""},
    {"RESULT_GOLD", 50, ResultLayer::kTagGold, "G"},
    {"RESULT_EXP", 75, ResultLayer::kTagExp, "pt"},
};
}  // namespace

ResultLayer* ResultLayer::create() { return eng::createWithInit<ResultLayer>(); }

// The unchecked cast relies on init() having added a sprite under this tag; valid only after
// init() has succeeded.
eng::Sprite* ResultLayer::box() const { return static_cast<eng::Sprite*>(getChildByTag(kTagBox)); }

bool ResultLayer::init() {
    if (!eng::Layer::init()) return false;
    isQuest_ = false;
    // Experience is copied here, while gold and monsters are read from the run's state later.
    // Create the layer after the last experience is earned, or the line in the tally and the
    // credited amount will differ.
    exp_ = state()->getgetExp();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Sprite* panel = eng::Sprite::create("Box_ResultBox.png");
    if (!panel) return false;  // the sprite has logged the missing picture
    panel->setPosition(0.5f * win.width, 0.5f * win.height + 4);
    addChild(panel, 1, kTagBox);
    const float bw = panel->getContentSize().width;
    const float bh = panel->getContentSize().height;

    if (auto* title = eng::LabelBMFont::create(LocalizedString("RESULT_TITLE", nullptr), kFont)) {
        title->setPosition(0.5f * bw, 0.95f * bh);
        panel->addChild(title, 1, kTagCaption);
    }
    auto caption = [&](const char* key, float y) {
        auto* label = eng::LabelBMFont::create(LocalizedString(key, nullptr), kFont, 0,
                                               eng::TextAlignment::Left);
        if (!label) return;
        // Anchored at the left edge, so captions of different lengths all start at 6% of the box
        // width.
        label->setAnchorPoint(eng::Vec2(0, 0.5f));
        label->setScale(0.85f);
        label->setPosition(0.06f * bw, y);
        panel->addChild(label, 1, kTagCaption);
    };
    caption("RESULT_ARM", 0.46f * bh);
    for (const Line& line : kLines) {
        const float y = 0.85f * bh - line.belowTop;
        caption(line.caption, y);
        if (auto* value = ScaleLabelBMFont::create(line.initial, kFont, 0.5f * bw, 0.85f)) {
            value->setAlignment(eng::TextAlignment::Right);
            // Anchored at the right edge, so a longer number grows to the left; markLeftOf()
            // counts on this.
            value->setAnchorPoint(eng::Vec2(1, 0.5f));
            value->setPosition(0.94f * bw, y);
            panel->addChild(value, 1, line.valueTag);
        }
    }
    // Both shown values must be read before the bar and its label are built from them, and before
    // the pay-out changes the saved ones.
    shownLevel_ = savedLevel();
    shownExp_ = GameModel::getPPValue("Exp");
    addExpMeter(shownLevel_);
    if (auto* label = ExpLabel::create(controller()->playerNextLevelExp(shownLevel_), shownExp_)) {
        label->setPosition(0.5f * bw, 0.53f * bh);
        panel->addChild(label, 1, kTagExpLabel);
    }
    setScale(0);
    return true;
}

// The new bar starts at `shownExp_`, so set that first. An earlier bar has to be removed by the
// caller, because both would carry the same tag.
void ResultLayer::addExpMeter(int level) {
    eng::Sprite* panel = box();
    const int64_t next = controller()->playerNextLevelExp(level);
    if (auto* meter = StatusMeter::create(kMeterVerResultExp, next, shownExp_)) {
        meter->setPosition(0.5f * panel->getContentSize().width, 0.6f * panel->getContentSize().height);
        panel->addChild(meter, 1, kTagExpMeter);
    }
}

void ResultLayer::onEnter() { eng::Layer::onEnter(); }

void ResultLayer::onEnterTransitionDidFinish() { eng::Layer::onEnterTransitionDidFinish(); }

void ResultLayer::onExit() {
    eng::Layer::onExit();
    controller()->showAst(100, 1);
}

// The tally steps use this to start their successor. Calling it twice from one step would split
// the tally into two chains running side by side.
void ResultLayer::after(float seconds, void (ResultLayer::*next)()) {
    runAction(eng::Sequence::create(eng::DelayTime::create(seconds),
                                    eng::CallFunc::create(this, [this, next] { (this->*next)(); })));
}

void ResultLayer::setValue(int tag, const char* text) {
    // A label that could not be created is skipped, and the tally goes on without it.
    if (auto* label = dynamic_cast<eng::LabelBMFont*>(box()->getChildByTag(tag))) label->setString(text);
}

void ResultLayer::markLeftOf(int tag, const char* text, float limitWidth) {
    eng::Node* value = box()->getChildByTag(tag);
    auto* mark = ScaleLabelBMFont::create(text, kMarkFont, limitWidth, 0.5f);
    if (!value || !mark) return;
    mark->setAnchorPoint(eng::Vec2(1, 0.5f));
    // The value's x is its right edge. A value 100 wide at scale 0.85 covers 85 units and the mark
    // ends 102 left of that edge, which leaves a gap of 17. The value's text must therefore be set
    // before the mark is placed.
    mark->setPosition(value->getPositionX() - 1.2f * value->getContentSize().width * value->getScaleX(),
                      value->getPositionY());
    box()->addChild(mark, 1, kTagMark);
}

// Call this once per run: a second call would add the gold again.
void ResultLayer::show() {
    RunTrace::instance().event("result", {{"gold", state()->getgetGold()},
                                          {"exp", state()->getgetExp()},
                                          {"monsters", state()->getmonsterCnt()}});
    // Paid before the first action is queued, since the steps read the flags, distance and weapon
    // list set here.
    payOut();
    runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::ScaleTo::create(0.3f, 1.0f),
                                    eng::DelayTime::create(0.3f),
                                    eng::CallFunc::create(this, [this] { resultActionOne(); })));
}

void ResultLayer::payOut() {
    BattleContext* scene = runningBattle();
    if (!scene) ENG_LOGW("ResultLayer: no battle scene is running; the distance counts as 0");
    distance_ = scene ? scene->getMeter() : 0;
    const int monsters = state()->getmonsterCnt();
    // Every result of the run is written here at once, in the order the tally shows it, so
    // quitting during the tally keeps all of it and a failed write keeps none of it.
    PlayerAction pay("the results of the run");
    // The comparison has to come before the new score is written. Equalling the old record is not
    // a new one.
    isRecord_ = GameModel::getSPValue("Score") < static_cast<int64_t>(distance_);
    if (isRecord_) GameModel::setSPValue("Score", distance_);
    // 20, 40, 60, ... monsters in one run, one quest after the other.
    isQuest_ = static_cast<int64_t>(monsters) >= 20 * (GameModel::getSPValue("Quest") + 1);
    // One run clears at most one quest: with 2 cleared the goal is 20 * 3 = 60, and a run of 100
    // monsters still adds just 1.
    if (isQuest_) GameModel::addSPValue("Quest", 1);
    GameModel::addPPValue("Gold", state()->getgetGold());
    // Local copies, because resultActionFive() starts from the unchanged members to show the same
    // steps again.
    int level = shownLevel_;
    int64_t have = shownExp_, exp = exp_, amount = 0;
    Credit step;
    // With 30 held, 300 to credit and needs of 100, 150 and 200, the steps take 70 and 150 as
    // level-ups and then add 80: two levels higher with 80 saved. After the first pass `have` is
    // 0, so each further level-up takes a positive amount and the loop ends.
    while ((step = creditStep(level, have, exp, &amount)) == Credit::LevelUp) {
        exp -= amount;
        ++level;
        have = 0;
        GameModel::addPPValue("Level", 1);
        GameModel::setPPValue("Exp", 0);
    }
    // Adds to the old saved experience, or to the 0 written by the last level-up.
    if (step == Credit::Add) GameModel::addPPValue("Exp", exp);
    // Must stay before pay.end(), so that the weapons' stock belongs to the same transaction as
    // the other results.
    payWeapons();
    if (isQuest_) GameModel::addPPValue("Jewel", 1);
    // A run that ends on the last stage counts, whether the boss fell or the hero did.
    if (scene && scene->getstageNum() == BattleContext::kLastStage) GameModel::addSPValue("Clear", 1);
    pay.end();
}

void ResultLayer::payWeapons() {
    eng::Array* found = state()->getarmIdArray();
    if (!found) return;
    for (const auto& object : *found) {
        auto* text = dynamic_cast<eng::String*>(object.get());
        if (!text) continue;
        const int id = text->intValue();
        ArmData* data = GameModel::getArmData(id);
        if (!data) {
            ENG_LOGE("ResultLayer: found weapon %d has no ArmData row; it is not credited", id);
            continue;
        }
        // A weapon found twice is credited twice. Starting from a stock of 0, its entries hold 1
        // and 2, so only the first icon gets the "New!" mark.
        data->setStock(data->getStock() + 1);
        GameModel::setArmData(data);
        GameModel::traceAfterCommit("stock", {{"id", id}, {"stock", data->getStock()}});
        paidWeapons_.push_back({id, data->getStock()});
    }
    // Emptied after the loop, because removing entries inside it would upset the iteration. A
    // further call then finds nothing to credit.
    found->removeAllObjects();
}

void ResultLayer::resultActionOne() {
    battle::playSound("System_Alert.wav");
    char text[48];
    snprintf(text, sizeof text, "%d M", distance_);
    // The text goes in first, as the mark's place depends on the width of the finished value.
    setValue(kTagDistance, text);
    if (isRecord_) markLeftOf(kTagDistance, "[New!!]", 100);
    after(kStepDelay, &ResultLayer::resultActionTwo);
}

void ResultLayer::resultActionTwo() {
    battle::playSound("System_Alert.wav");
    // Larger than the other steps' buffers because the unit after the number is a translated text.
    char text[160];
    snprintf(text, sizeof text, "%d%s", state()->getmonsterCnt(),
             LocalizedString("RESULT_MONSTER_NUM", nullptr));
    setValue(kTagMonsters, text);
    if (isQuest_) markLeftOf(kTagMonsters, "[Clear!!]", 130);
    after(kStepDelay, &ResultLayer::resultActionThree);
}

// Gold is read from the run's state again, as are monsters and experience in their steps. That
// state must not be reset while this layer is in use, or the display would no longer match what
// was paid.
void ResultLayer::resultActionThree() {
    battle::playSound("System_Alert.wav");
    char text[48];
    snprintf(text, sizeof text, "%lld G", static_cast<long long>(state()->getgetGold()));
    setValue(kTagGold, text);
    after(kStepDelay, &ResultLayer::resultActionFour);
}

void ResultLayer::resultActionFour() {
    battle::playSound("System_Alert.wav");
    char text[48];
    snprintf(text, sizeof text, "%lld pt", static_cast<long long>(state()->getgetExp()));
    setValue(kTagExp, text);
    after(kStepDelay, &ResultLayer::resultActionFive);
}

void ResultLayer::resultActionFive() {
    battle::playSound("System_Meter.wav");
    const int64_t need = controller()->playerNextLevelExp(shownLevel_);
    auto* label = dynamic_cast<ExpLabel*>(box()->getChildByTag(kTagExpLabel));
    // After a level-up this gives the label the new level's need and sets its held experience back
    // to 0.
    if (label) label->setPoint(need, shownExp_);
    if (auto* meter = dynamic_cast<StatusMeter*>(box()->getChildByTag(kTagExpMeter))) {
        // The bar is given all the experience still to be credited, the label below only this
        // step's part. This has to run before the switch lowers `exp_`.
        meter->addPoint(exp_, true);
    }
    // The bar shows the step the pay-out took; nothing is written any more.
    int64_t amount = 0;
    void (ResultLayer::*next)() = &ResultLayer::resultActionSix;
    switch (creditStep(shownLevel_, shownExp_, exp_, &amount)) {
        case Credit::Add:
            shownExp_ += amount;
            if (label) label->addPoint(amount);
            break;
        // Fills the label up to the need first. The members already move on to the next level,
        // from which levelUp() builds an empty bar half a second later.
        case Credit::LevelUp:
            exp_ -= amount;
            if (label) label->addPoint(amount);
            ++shownLevel_;
            shownExp_ = 0;
            next = &ResultLayer::levelUp;
            break;
        case Credit::Empty:
            break;
    }
    // Either a level-up, which leads back to this method, or the final step once nothing is left
    // to credit.
    after(kStepDelay, next);
}

void ResultLayer::levelUp() {
    battle::playSound("System_Alert.wav");
    eng::Sprite* panel = box();
    // The old bar goes first, so that the lookup by tag below can only find the new one.
    panel->removeChildByTag(kTagExpMeter);
    addExpMeter(shownLevel_);
    // Null when the new bar could not be created; the mark then has nothing to be placed against.
    eng::Node* meter = panel->getChildByTag(kTagExpMeter);
    auto* mark = ScaleLabelBMFont::create("LevelUp!!", kMarkFont, 200, 0.7f);
    if (!mark || !meter) {
        // Without the animation the crediting still goes on, at the same pace.
        after(0.7f, &ResultLayer::resultActionFive);
        return;
    }
    mark->setPosition(meter->getPositionX(), meter->getPositionY() - 30);
    mark->setScale(0);
    panel->addChild(mark, 1, kTagLevelUp);
    // Grows while rising 5, drops back 5 and rests, 0.7 s in all. The next crediting step starts
    // before the mark removes itself, but another level-up waits at least 0.5 s more, so two marks
    // do not overlap.
    mark->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(0.3f, 1.0f), eng::MoveBy::create(0.3f, eng::Vec2(0, 5))),
        eng::MoveBy::create(0.1f, eng::Vec2(0, -5)), eng::DelayTime::create(0.3f),
        eng::CallFunc::create(this, [this] { resultActionFive(); }), eng::RemoveSelf::create()));
}

bool ResultLayer::showWeapons() {
    eng::Sprite* panel = box();
    const float bw = panel->getContentSize().width;
    const float bh = panel->getContentSize().height;
    bool shown = false;
    // The "New!" marks hang below their frames into the row below; they are added after every
    // frame so that no later frame covers them.
    std::vector<eng::Vec2> newMarks;
    int i = 0;
    for (const PaidWeapon& paid : paidWeapons_) {
        if (auto* frame = eng::Sprite::create("Box_IconBox_Small.png")) {
            // Five to a row, rows going down.
            const eng::Size icon = frame->getContentSize();
            // For index 7 this gives column 2 of the second row: 7 % 5 = 2 and 7 / 5 = 1.
            frame->setPosition(bw / 5 * static_cast<float>(i % 5) + 0.5f * icon.width + 9,
                               0.37f * bh - 1.05f * icon.height * static_cast<float>(i / 5));
            panel->addChild(frame, 1, kTagMark);
            // Set by the frame alone, so a missing weapon picture still counts as shown.
            shown = true;
            char name[32];
            snprintf(name, sizeof name, "Arm_Icon_%d.png", paid.id);
            // Stays 0 without a weapon picture, which puts a "New!" mark 8 above the frame's
            // centre instead of below it.
            float weaponHeight = 0;
            if (auto* weapon = eng::Sprite::create(name)) {
                weapon->setScale(0.5f);
                weapon->setPosition(icon.width / 2, icon.height / 2);
                weaponHeight = weapon->getContentSize().height;
                frame->addChild(weapon, 1, kTagMark);
            }
            // The player did not own this weapon before the run.
            if (paid.stock == 1) {
                newMarks.emplace_back(frame->getPositionX(), frame->getPositionY() - 0.5f * weaponHeight + 8);
            }
        }
        // Counted even when a frame fails to load, so the other weapons keep their places.
        ++i;
    }
    for (const eng::Vec2& at : newMarks) {
        if (auto* label = eng::LabelBMFont::create("New!", kMarkFont)) {
            label->setScale(0.3f);
            label->setPosition(at);
            panel->addChild(label, 1, kTagMark);
        }
    }
    return shown;
}

// Called by the last step only, so the tally cannot be left through these buttons before it has
// finished.
void ResultLayer::addButtons() {
    eng::Sprite* panel = box();
    const float bw = panel->getContentSize().width;
    const float bh = panel->getContentSize().height;
    eng::Menu* menu = eng::Menu::create({});
    if (auto* home = LabelOnBtn::create("Box_Game_Back.png", LocalizedString("RESULT_HOME", nullptr), this,
                                        &ResultLayer::pressBtn)) {
        home->setPosition(0.5f * bw, 0.1f * bh);
        home->setTag(kTagHomeBtn);
        menu->addChild(home);
    }
    if (auto* share = eng::MenuItemImage::create("Icon_Twitter.png", "Icon_Twitter.png", this,
                                                 &ResultLayer::pressBtn)) {
        // Both states use the same picture; the lower opacity is what shows the press.
        if (auto* selected = share->getSelectedImage()) selected->setOpacity(155);
        share->setPosition(0.85f * bw, 0.1f * bh);
        share->setTag(kTagTweetBtn);
        menu->addChild(share);
    }
    // With the menu at the origin, the buttons' positions count from the corner of the box.
    menu->setPosition(0, 0);
    panel->addChild(menu, 1, kTagMenu);
}

void ResultLayer::resultActionSix() {
    battle::playSound("System_ResultEnd.wav");
    // Kept for the banner decision below, which applies only when there is neither a quest alert
    // nor a weapon frame on screen.
    const bool shownWeapon = showWeapons();
    addButtons();

    if (isQuest_) {
        controller()->showAlert(nullptr, nullptr, this,
                                LocalizedString("RESULT_QUEST_CLEAR", nullptr), 1);
    } else if (!shownWeapon) {
        const float height = eng::Director::getInstance()->getWinSize().height;
        controller()->showAst(height == 568 ? 160 : 135, 0);
    }
    const GameSettings& settings = GameSettings::getInstance();
    // The distance is this run's own, even when it is no record, while the clears are the saved
    // total including this run.
    controller()->postScores({{settings.getLeaderboardDistance(), distance_},
                              {settings.getLeaderboardMonsters(), state()->getmonsterCnt()},
                              {settings.getLeaderboardClears(), GameModel::getSPValue("Clear")}});
}

void ResultLayer::pressBtn(eng::Ref* item) {
    battle::playSound("System_BtnPush.wav");
    auto* node = dynamic_cast<eng::Node*>(item);
    if (!node) return;
    // The tags set in addButtons() tell the two buttons apart; an item with another tag only makes
    // the sound.
    if (node->getTag() == kTagTweetBtn) tweet();
    if (node->getTag() == kTagHomeBtn) replaceScene();
}

void ResultLayer::tweet() {
    char text[512];
    // A long translation is cut off at the buffer's size instead of running past it.
    snprintf(text, sizeof text, "%s%lld%s", LocalizedString("TWEET_RESULT_1", nullptr),
             static_cast<long long>(state()->getgetGold()), LocalizedString("TWEET_RESULT_2", nullptr));
    controller()->postTweet(text, gameWebLink());
}

void ResultLayer::replaceScene() {
    RunTrace::instance().event("home");
    // Nothing needs saving here, as show() has already written the results.
    eng::Director::getInstance()->replaceScene(HubContext::scene());
}
