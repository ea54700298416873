/*
 * Builds the battle's status panel and keeps its parts in step with the run. init places each part
 * at a fraction of the box picture's size and gives it a fixed tag. The other methods find the
 * parts again by tag and skip one that is absent. The numbers live in GameStateModel, not here, so
 * the labels hold only starting text until the first stateUpdate. The two recover methods also
 * write the run state themselves.
 */
#include "battle/GameStatusBox.h"

#include <cinttypes>
#include <cstdio>

#include "app/GameController.h"
#include "battle/ScaleLabelBMFont.h"
#include "battle/SkillNumMeter.h"
#include "battle/StatusMeter.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/NodeCast.h"
#include "rules/GameStateModel.h"

namespace {
const char* const kFont = "LevelUp_En.fnt";

// A null label is skipped, so a failed create costs one part and not the whole box. With
// leftAnchored, x is the text's left edge, so a growing number extends to the right, away from its
// icon.
void addLabel(eng::Node* box, ScaleLabelBMFont* label, float x, float y, int tag, bool leftAnchored) {
    if (!label) return;
    if (leftAnchored) label->setAnchorPoint(eng::Vec2(0, 0.5f));
    label->setPosition(x, y);
    box->addChild(label, 1, tag);
}

std::string hpText(int64_t hp, int64_t max) {
    // Two 64-bit numbers take at most 20 characters each, so with the separator and the terminator
    // 44 bytes are enough.
    char text[64];
    snprintf(text, sizeof text, "%" PRId64 " / %" PRId64, hp, max);
    return text;
}
}  // namespace

GameStatusBox* GameStatusBox::create() { return eng::createWithInit<GameStatusBox>(); }

bool GameStatusBox::init() {
    if (!initWithFile("Box_GamePlayerState.png")) return false;
    const eng::Size box = getContentSize();
    const float W = box.width;
    const float H = box.height;
    auto* controller = GameController::sharedInstance();
    const int64_t maxHp = controller->playerHitPoint(static_cast<int>(GameModel::getPPValue("Level")));

    addLabel(this, ScaleLabelBMFont::create("HP", kFont, 50, 0.8f), 0.1f * W, 0.76f * H, kTagHpLabel, false);
    StatusMeter* meter = StatusMeter::create(kMeterVerPlayer, maxHp, maxHp);
    // The bar's width becomes the width limit of the hit point numbers below, so the meter has to
    // be made before that label.
    float meterWidth = 0;
    if (meter) {
        meter->setPosition(0.35f * W, 0.78f * H);
        meterWidth = meter->getContentSize().width;
        addChild(meter, 1, kTagHpMeter);
    }
    addLabel(this, ScaleLabelBMFont::create("", kFont, meterWidth, 0.5f), 0.35f * W, 0.58f * H, kTagHpNumbers,
             false);

    // Shifts the gold text to the right of its icon. It stays 0 when the picture does not load,
    // and the text then starts at the icon's place.
    float iconWidth = 0;
    if (auto* gold = eng::Sprite::create("Icon_Gold.png")) {
        gold->setPosition(0.7f * W, 0.76f * H);
        iconWidth = gold->getContentSize().width;
        addChild(gold, 1, kTagGoldIcon);
    }
    addLabel(this, ScaleLabelBMFont::create("0", kFont, 200, 0.7f), 0.7f * W + iconWidth, 0.76f * H, kTagGold,
             true);

    addLabel(this, ScaleLabelBMFont::create(LocalizedString("GAME_FRIEND", nullptr), kFont, 30, 0.8f), 0.1f * W,
             0.3f * H, kTagFriendLabel, false);
    // Stays 0 when no character data is found for the saved "Friend" value; the marks are then
    // created for zero uses.
    int skillUses = 0;
    if (auto character = GameModel::getCharacterData(static_cast<int>(GameModel::getPPValue("Friend")))) {
        skillUses = controller->characterSkillNum(character->getLevel());
    }
    if (auto* marks = SkillNumMeter::create(skillUses, 0)) {
        marks->setPosition(0.2f * W, 0.3f * H);
        addChild(marks, 1, kTagSkillMarks);
    }

    // Cleared so that a missing monster picture does not leave the gold icon's width in the next
    // label's position.
    iconWidth = 0;
    if (auto* monster = eng::Sprite::create("Icon_Monster.png")) {
        monster->setPosition(0.7f * W, 0.3f * H);
        iconWidth = monster->getContentSize().width;
        addChild(monster, 1, kTagMonsterIcon);
    }
    addLabel(this, ScaleLabelBMFont::create("", kFont, 200, 0.7f), 0.7f * W + iconWidth, 0.3f * H, kTagMonsters,
             true);
    return true;
}

void GameStatusBox::stateUpdate() {
    auto* state = GameStateModel::sharedInstance();
    if (auto* meter = dynamic_cast<StatusMeter*>(getChildByTag(kTagHpMeter))) meter->setPoint(state->getplayerHp(), false);
    if (auto* numbers = dynamic_cast<ScaleLabelBMFont*>(getChildByTag(kTagHpNumbers))) {
        numbers->setString(hpText(state->getplayerHp(), state->getmaxPlayerHp()));
    }
    char text[64];
    if (auto* gold = dynamic_cast<ScaleLabelBMFont*>(getChildByTag(kTagGold))) {
        snprintf(text, sizeof text, "%" PRId64, state->getgetGold());
        gold->setString(text);
    }
    if (auto* monsters = dynamic_cast<ScaleLabelBMFont*>(getChildByTag(kTagMonsters))) {
        // The target grows by 20 per quest, counted from 0: a "Quest" value of 0 gives 20, and 2
        // gives 60.
        const int64_t target = (GameModel::getSPValue("Quest") + 1) * 20;
        snprintf(text, sizeof text, "%d / %" PRId64, state->getmonsterCnt(), target);
        monsters->setString(text);
    }
    if (auto* marks = eng::nodeCast<SkillNumMeter>(getChildByTag(kTagSkillMarks))) marks->setSkillNum(state->getskillNum());
}

void GameStatusBox::recoverHP(float percent) {
    auto* state = GameStateModel::sharedInstance();
    const int64_t max = state->getmaxPlayerHp();
    // The sum is made in double and its fraction dropped. With a maximum of 250 and 50 percent,
    // 100 hit points become 225, while 200 would become 325 and is cut to 250 below.
    int64_t hp = static_cast<int64_t>(static_cast<double>(state->getplayerHp()) +
                                      static_cast<double>(max) * (static_cast<double>(percent) * 0.01));
    if (hp > max) hp = max;
    if (auto* meter = dynamic_cast<StatusMeter*>(getChildByTag(kTagHpMeter))) meter->setPoint(hp, false);
    if (auto* numbers = dynamic_cast<ScaleLabelBMFont*>(getChildByTag(kTagHpNumbers))) {
        numbers->setString(hpText(hp, max));
    }
    state->setplayerHp(hp);
}

void GameStatusBox::recoverSkill() {
    auto* state = GameStateModel::sharedInstance();
    if (auto* marks = eng::nodeCast<SkillNumMeter>(getChildByTag(kTagSkillMarks))) marks->setSkillNum(state->getmaxSkillNum());
    state->setskillNum(state->getmaxSkillNum());
}
