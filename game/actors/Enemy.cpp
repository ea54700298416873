/*
 * Runs a monster or boss from its table row to its removal. activete starts the scroll-off test
 * and, after a delay, the shot timers, whose bullets go into the battle scene's enemy shot node.
 * Damage arrives through effectAndDamege or directly in receiveAtack, which lowers the hit points
 * and the meter together, pays the reward on a kill and hands over to dead or bossDead; both end
 * in remove. isDead_ is the guard shared by shooting, hits and the boss's death, so a kill is paid
 * once.
 */
#include "actors/Enemy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "actors/ArmEffectManager.h"
#include "actors/BaseEffect.h"
#include "actors/BattleContext.h"
#include "actors/EnemyShot.h"
#include "app/GameController.h"
#include "app/RunTrace.h"
#include "battle/BattleAudio.h"
#include "battle/ScaleLabelBMFont.h"
#include "battle/StatusMeter.h"
#include "data/EnemyData.h"
#include "engine/actions/Blink.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Platform.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "rules/GameStateModel.h"

// A normal monster 88 units wide gets scale 0.5 from this limit, and its meter scale 2 to make up
// for it. Bosses keep their full size.
float EnemyFrameSize = 44.0f;

namespace {
const char* const kShotKey = "shot";
const char* const kBossShotKey = "bossShot";

eng::Size winSize() { return eng::Director::getInstance()->getWinSize(); }
}  // namespace

// Carries the number itself in the pointer's bits. The result points at nothing and must only be
// turned back by the receiveAtack overload that takes a data word.
void* Enemy::damageData(int damage) {
    intptr_t word = damage;
    return reinterpret_cast<void*>(word);
}

Enemy* Enemy::create(EnemyData* row) { return eng::createWithInit<Enemy>(row); }

bool Enemy::init(EnemyData* row) {
    if (!row) return false;
    area_ = row->getArea();
    type_ = row->getType();
    char name[64];
    // The row counts area and type from 0, the pictures from 1: area 0, type 5 loads
    // Enemy_1_6.png, a boss.
    snprintf(name, sizeof name, "Enemy_%d_%d.png", area_ + 1, type_ + 1);
    if (!initWithSpriteFrameName(name)) return false;
    if (getTexture()) getTexture()->setAliasTexParameters();
    hitPoint_ = maxHitPoint_ = row->getHp();
    atackPoint_ = row->getAtack();
    atackType_ = row->getAtackType();
    gold_ = static_cast<int64_t>(row->getGold());
    exp_ = static_cast<int64_t>(row->getExp());
    isDead_ = false;
    isBoss_ = type_ == 5;

    StatusMeter* meter = StatusMeter::create(kMeterVerEnemy, hitPoint_, hitPoint_);
    const eng::Size size = getContentSize();
    if (meter) {
        // The position is in the enemy's own unscaled units, 10 above its top edge.
        meter->setPosition(0.5f * size.width, size.height + 10);
        addChild(meter, 4, kMeterTag);
    }
    if (size.width > EnemyFrameSize && !isBoss_) setScale(EnemyFrameSize / size.width);
    // Meters look the same size on every enemy.
    if (meter && getScale() != 0) meter->setScale(1.0f / getScale());
    return true;
}

void Enemy::activete() {
    scheduleUpdate();
    // Normal monsters wait 0.0 to 1.9 s in tenths, which spreads out the fire of a group activated
    // together.
    const float delay = isBoss_ ? 0.2f : static_cast<float>(eng::platform::arc4random() % 20) / 10.0f;
    runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                    eng::CallFunc::create([this] { shotStart(); })));
}

// A normal monster fires at once and then every 2 s. A boss's rate is chosen here, from its hit
// points at the moment of the call: every 0.5 s above half, otherwise one aimed straight down at
// once and then every 0.25 s. Exactly half counts as the lower case.
void Enemy::shotStart() {
    if (!isBoss_) {
        shot();
        schedule([this](float) { shot(); }, kShotKey, 2.0f);
    } else if (static_cast<double>(hitPoint_) > 0.5 * static_cast<double>(maxHitPoint_)) {
        schedule([this](float) { bossShot(); }, kBossShotKey, 0.5f);
    } else {
        shot();
        schedule([this](float) { bossShot(); }, kBossShotKey, 0.25f);
    }
}

void Enemy::shot() {
    if (isDead_) return;
    // Monsters above the top edge keep their timer but hold their fire.
    if (convertToWorldSpace(eng::Vec2(0, 0)).y >= winSize().height) return;
    BattleContext* scene = runningBattle();
    if (!scene || !scene->getEnemyAtackNode()) return;
    EnemyShot* bullet = EnemyShot::create(atackType_, atackPoint_);
    if (!bullet) return;
    // The position is copied without conversion, so the shot node and the enemy's parent have to
    // share one coordinate space.
    bullet->setPosition(getPosition());
    scene->getEnemyAtackNode()->addChild(bullet, 4, 1);
    bullet->shot(3);
}

void Enemy::bossShot() {
    if (isDead_ || !isBoss_) return;
    BattleContext* scene = runningBattle();
    if (!scene || !scene->getEnemyAtackNode()) return;
    EnemyShot* bullet = EnemyShot::create(atackType_, atackPoint_);
    if (!bullet) return;
    const float w = getContentSize().width * getScale();
    const int span = static_cast<int>(w);
    const uint32_t r = eng::platform::arc4random();
    // Picks a start point across the boss's scaled width: at 100 units the offset is 0 to 99, so
    // the shot starts between 50 left and 49 right of x. The test on span avoids a modulo by zero.
    const float offset = span > 0 ? static_cast<float>(r % static_cast<uint32_t>(span)) : 0.0f;
    bullet->setPosition(getPositionX() + offset - 0.5f * w, getPositionY());
    scene->getEnemyAtackNode()->addChild(bullet, 4, 1);
    const uint32_t r2 = eng::platform::arc4random();
    const bool strong = static_cast<double>(hitPoint_) > 0.5 * static_cast<double>(maxHitPoint_);
    // Above half of the hit points the direction is 2 to 4, a narrow fan around straight down;
    // from half downwards it is 0 to 6, the whole lower half circle. This is checked again for
    // each shot, unlike the timer's rate.
    bullet->shot(strong ? 2 + static_cast<int>(r2 % 3) : static_cast<int>(r2 % 7));
}

void Enemy::effectAndDamege(int64_t damage, int atackVer, eng::Node* clock) {
    if (BaseEffect* effect = ArmEffectManager::getArm(atackVer)) {
        addChild(effect, 4, 1);
        effect->effectInCenter();
    }
    // Only the low 32 bits are carried on, so the damage has to fit a signed 32-bit integer.
    const int hit = static_cast<int>(static_cast<uint32_t>(damage));
    // On another node's time the enemy may have left the field before the strike lands.
    (clock ? clock : this)
        ->runAction(eng::Sequence::create(eng::DelayTime::create(0.11f),
                                          eng::CallFunc::create(this, [this, hit, clock] {
                                              if (getParent()) receiveAtack(hit, clock);
                                          })));
}

void Enemy::receiveAtack(eng::Node*, void* data) {
    receiveAtack(static_cast<int>(reinterpret_cast<intptr_t>(data)));
}

// A hit on an enemy already dead ends at the first test, so strikes still pending after the kill
// neither pay again nor restart the death.
void Enemy::receiveAtack(int damage, eng::Node* clock) {
    if (isDead_) return;
    BattleContext* scene = runningBattle();
    if (isBoss_) {
        battle::playSound("System_BossDamage.wav");
        runAction(eng::Sequence::create(eng::MoveBy::create(0.02f, eng::Vec2(0, 4)),
                                        eng::MoveBy::create(0.02f, eng::Vec2(0, -4))));
    } else {
        runAction(eng::Blink::create(0.02f, 1));
    }
    // Widened to 64 bits so that the doubling by companion 2's skill cannot overflow.
    int64_t hit = damage;
    if (scene && scene->getfriendVer() == 2 && scene->isCompanionSkillRunning()) {
        hit *= 2;
    }
    hitPoint_ = static_cast<int>(static_cast<int64_t>(hitPoint_) - hit);
    // The meter is looked up by tag because no member keeps it. When there is none, the hit points
    // alone decide the kill.
    auto* meter = dynamic_cast<StatusMeter*>(getChildByTag(kMeterTag));
    const bool atEnd = meter ? meter->addPoint(-hit, false) : hitPoint_ <= 0;
    // The meter reports both of its ends; only the empty end is a kill (a hit of 0 on an
    // unhurt monster leaves it full and alive).
    const bool killed = atEnd && (meter ? meter->getMeterPercent() <= 0 : true);
    if (!killed) return;

    const bool doubled = scene && scene->isPlayerDoubleGold();
    auto* state = GameStateModel::sharedInstance();
    // The doubling applies to gold, not to experience: 40 gold pays 80 while the experience stays
    // as it is.
    state->setgetGold(state->getgetGold() + (doubled ? 2 * gold_ : gold_));
    state->setgetExp(state->getgetExp() + exp_);
    state->setmonsterCnt(state->getmonsterCnt() + 1);
    RunTrace::instance().event("kill", {{"stage", scene ? scene->getstageNum() : -1},
                                        {"kind", type_},
                                        {"gold", gold_},
                                        {"exp", exp_},
                                        {"doubled", doubled}});
    // Comes after the totals are written, so that the scene can see the new values.
    if (scene) scene->stateUpdate();
    // The boss branch has to leave before isDead_ is set below, because bossDead returns at once
    // when the flag is already true.
    if (isBoss_) {
        bossDead();
        return;
    }
    // Set now rather than in dead, which runs 0.01 s later, so that no further hit counts in
    // between.
    isDead_ = true;
    (clock ? clock : this)
        ->runAction(eng::Sequence::create(eng::DelayTime::create(0.01f),
                                          eng::CallFunc::create(this, [this] {
                                              if (getParent()) dead();
                                          })));
}

void Enemy::dead() {
    battle::playSound("System_EnemyDead.wav");
    removeChildByTag(kMeterTag);
    // Hidden rather than removed: the gold label is a child of this node and needs it until the
    // label's animation ends.
    setOpacity(0);
    isDead_ = true;
    BattleContext* scene = runningBattle();
    const bool doubled = scene && scene->isPlayerDoubleGold();
    char text[48];
    // Shows the base amount with the mark, not the product: 78 gold doubled reads "78G x2" and has
    // paid 156.
    snprintf(text, sizeof text, doubled ? "%lldG x2" : "%lldG", static_cast<long long>(gold_));
    const eng::Size size = getContentSize();
    auto* label = ScaleLabelBMFont::create(text, "Yellow_Eisu.fnt", 0, kGoldLabelScale);
    if (!label) {
        // The label's action is what normally calls remove, so without a label the monster has to
        // go right away.
        remove();
        return;
    }
    // Wider than a column, the amount shrinks on both axes (a squeezed "78G x2" is unreadable)
    // so that neighbours killed together keep theirs apart. The label is the monster's child:
    // its scale is in the monster's (scaled) units.
    const float monsterScale = std::abs(getScaleX()) > 0 ? std::abs(getScaleX()) : 1.0f;
    const float onScreen = label->getContentSize().width * kGoldLabelScale * monsterScale;
    // For a label 100 wide on an unscaled monster, onScreen is 70, so the scale becomes 0.7 * 40 /
    // 70 = 0.4 and the text is 40 wide.
    if (onScreen > kGoldLabelWidth) label->setScale(kGoldLabelScale * kGoldLabelWidth / onScreen);
    label->setPosition(size.width / 2, size.height / 2);
    addChild(label, 4, 1);
    label->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveBy::create(0.25f, eng::Vec2(0, 30)), eng::FadeTo::create(0.5f, 0)),
        eng::CallFunc::create(this, [this] { remove(); })));
}

void Enemy::bossDead() {
    if (isDead_) return;
    isDead_ = true;
    battle::playSound("System_BossDead.wav");
    // Ends the shot timer and the scroll-off test, leaving the removal to the last step of the
    // sequence below.
    unscheduleAllSelectors();
    // Bosses stand on their bottom edge; turning about the centre must not move the picture.
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // With a height of 100 at scale 1, a boss standing at y 200 moves to 250.
    setPosition(getPositionX(), getPositionY() + 0.5f * getContentSize().height * getScale());
    BattleContext* scene = runningBattle();
    // Clears the shots still in flight, so they cannot hurt the hero while the boss dies.
    if (scene && scene->getEnemyAtackNode()) scene->getEnemyAtackNode()->removeAllChildren();
    if (scene) scene->clearStage(3.1f);

    std::vector<eng::FiniteTimeAction*> steps;
    // Eight steps right and seven left leave the boss 5 units to the right. The whole sequence
    // lasts 1.5 + 0.3 + 0.8 = 2.6 s, less than the 3.1 passed to clearStage.
    for (int i = 0; i < 15; ++i) steps.push_back(eng::MoveBy::create(0.1f, eng::Vec2(i % 2 == 0 ? 5.0f : -5.0f, 0)));
    steps.push_back(eng::DelayTime::create(0.3f));
    steps.push_back(eng::Spawn::create(eng::RotateBy::create(0.8f, 360.0f), eng::ScaleTo::create(0.8f, 0.0f),
                                       eng::MoveBy::create(0.8f, eng::Vec2(0, 80))));
    steps.push_back(eng::CallFunc::create([this] { remove(); }));
    runAction(eng::Sequence::createWithArray(steps));
}

void Enemy::remove() {
    if (isBoss_) {
        battle::stopMusic();
        battle::playSound("System_StageClear.wav");
    }
    // Stays last, since leaving the parent may release this object.
    removeFromParent();
}

// Tests the lower left corner against the scaled height, so the picture is wholly below the edge:
// 60 units high at scale 0.5 goes below -30. Leaving this way pays nothing.
void Enemy::update(float) {
    if (convertToWorldSpace(eng::Vec2(0, 0)).y < -(getContentSize().height * getScale())) removeFromParent();
}
