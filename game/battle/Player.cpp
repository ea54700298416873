/*
 * Drives the hero: his walk animation, his attacks, his collisions and his way out of a stage. In
 * a field he stands still while the map scrolls, and he walks only once the strip has ended; in a
 * boss scene he walks from the start and is thrown back on contact. Three named timers carry the
 * collision test, the walk and the attack, and each can be started only while he is active. After
 * a boss, a chain of actions and callbacks leads him to the door and hands control back to the
 * battle.
 */
#include "battle/Player.h"

#include <cstdio>
#include <vector>

#include "actors/ArmEffect.h"
#include "actors/BattleContext.h"
#include "actors/Enemy.h"
#include "actors/FlightAtackEffect.h"
#include "actors/TreasureBox.h"
#include "app/GameController.h"
#include "battle/BattleAudio.h"
#include "battle/MapTexture.h"
#include "data/GameModel.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/Blink.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/NodeCast.h"
#include "engine/scene/TransitionFade.h"

// The widest the hero is drawn, just inside a 44-unit floor tile.
float PlayerFrameSize = 42.0f;

namespace {
constexpr int kWalkActionTag = 4;
constexpr int kAtackEffectTag = 2;
constexpr int kGoldIconTag = 3;
// Each timer has its own key, so the attack can stop while collisions and the walk go on.
const char* const kCheckKey = "checkCollision";
const char* const kMoveKey = "move";
const char* const kAtackKey = "atack";

std::string frameName(int version, int frame, int direction) {
    char name[48];
    snprintf(name, sizeof name, "Player_%d_%d_%d.png", version, frame, direction);
    return name;
}

eng::Size winSize() { return eng::Director::getInstance()->getWinSize(); }
}  // namespace

Player* Player::create(int version, PlayerDirection direction, bool animate, bool isBoss) {
    return eng::createWithInit<Player>(version, direction, animate, isBoss);
}

bool Player::init(int version, PlayerDirection direction, bool animate, bool isBoss) {
    version_ = version;
    diraction_ = direction;
    isBoss_ = isBoss;
    atackVer_ = 1;
    isCollision_ = true;
    atackEffect_ = nullptr;
    isActive_ = isDoubleAtack_ = isDoubleGold_ = false;
    if (!initWithSpriteFrameName(frameName(version, 1, direction))) return false;
    if (getTexture()) getTexture()->setAliasTexParameters();
    if (animate) {
        // A random wait of 0 to 0.9 s keeps figures created together from stepping in time.
        const float delay = static_cast<float>(eng::platform::arc4random() % 10) * 0.1f;
        runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                        eng::CallFunc::create([this] { animateStart(); })));
    }
    const float width = getContentSize().width;
    // Only shrinks: a frame 84 wide is drawn at half size, a narrower one than 42 keeps its size.
    if (width > PlayerFrameSize) setScale(PlayerFrameSize / width);
    return true;
}

// Can be called again after a change of direction: the old walk is stopped by its tag and the
// frames are picked anew. The steps 0, 1, 2, 1 at 0.4 s each make a cycle of 1.6 s, and frames
// missing from the cache are skipped.
void Player::animateStart() {
    stopActionByTag(kWalkActionTag);
    std::vector<eng::SpriteFrame*> frames;
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (int f : {0, 1, 2, 1}) {
        if (auto* frame = cache->spriteFrameByName(frameName(version_, f, diraction_))) {
            frames.push_back(frame);
        }
    }
    if (frames.empty()) return;
    auto* walk = eng::RepeatForever::create(
        eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, 0.4f)));
    walk->setTag(kWalkActionTag);
    runAction(walk);
}

void Player::animateStop() { stopActionByTag(kWalkActionTag); }

void Player::activate() {
    // Must be set first, because the three starts below return at once for an inactive hero.
    isActive_ = true;
    checkStart();
    atackStart(1);
    if (isBoss_) moveStart();
}

void Player::activateStop() {
    // Cleared first so that callbacks still waiting in actions, such as the end of a knock-back or
    // of a double attack, cannot start the timers again.
    isActive_ = false;
    atackEnd();
    moveStop();
    checkEnd();
}

void Player::checkStart() {
    if (!isActive_) return;
    schedule([this](float) { checkCollision(); }, kCheckKey);
}

void Player::checkEnd() { unschedule(kCheckKey); }

void Player::moveStart() {
    if (!isActive_) return;
    schedule([this](float dt) { move(dt); }, kMoveKey);
}

void Player::moveStop() { unschedule(kMoveKey); }

int Player::equippedArmId() const { return static_cast<int>(GameModel::getPPValue("Arm")); }

// Restarts the attack with the weapon equipped now. The factor stretches the time between blows:
// with 0.5, an interval of 0.6 s becomes 0.3 s.
void Player::atackStart(float factor) {
    // Drops the old timer and effect first, so a restart replaces the attack and does not add a
    // second one.
    atackEnd();
    if (!isActive_) return;
    const int armId = equippedArmId();
    atackArmId_ = armId;
    shotModel_.reset();
    auto master = GameModel::getArmMaster(armId);
    if (!master) {
        ENG_LOGE("Player: no ArmMaster row for the equipped weapon %d; the hero does not attack",
                 armId);
        return;
    }
    float interval = 0;
    // Weapons below 13 strike with an effect fixed to the hero; the others send out separate
    // shots.
    if (master->getAtackVer() < 13) {
        ArmEffect* effect = ArmEffect::create(armId);
        if (!effect) return;
        const eng::Size size = getContentSize();
        // In the hero's own coordinates, so the effect sits right above his head and moves with
        // him.
        effect->setPosition(size.width / 2, size.height + effect->getContentSize().height / 2);
        addChild(effect, 1, kAtackEffectTag);
        atackEffect_ = effect;
        atackVer_ = 0;
        interval = effect->getatackInterval() * factor;
    } else {
        // This one is not put on the screen. It supplies the interval and then serves atack() as
        // the pattern for the shots.
        FlightAtackEffect* probe = FlightAtackEffect::create(armId);
        if (!probe) return;
        shotModel_ = probe;
        interval = probe->getatackInterval() * factor;
    }
    schedule([this](float) { atack(); }, kAtackKey, interval);
}

void Player::atackEnd() {
    unschedule(kAtackKey);
    if (atackEffect_) {
        atackEffect_->removeFromParent();
        // Cleared together with the removal, so that atack() does not reach for an effect that is
        // gone.
        atackEffect_ = nullptr;
    }
}

// One beat of the attack timer. A fixed effect is replayed and tested for hits on the spot;
// otherwise a new shot is launched and flies on its own.
void Player::atack() {
    if (!isActive_) return;
    if (atackVer_ == 0) {
        if (!atackEffect_) return;
        atackEffect_->effectIn();
        atackEffect_->checkCollision();
        return;
    }
    BattleContext* scene = runningBattle();
    if (!scene || !scene->getflightAtackEffectNode()) return;
    // Copies the pattern while it belongs to the current weapon, and otherwise builds the shot
    // from the weapon's id.
    FlightAtackEffect* shot = shotModel_ && shotModel_->getarmId() == atackArmId_
                                  ? FlightAtackEffect::createLike(*shotModel_)
                                  : FlightAtackEffect::create(atackArmId_);
    if (!shot) return;
    // The shot belongs to the battle's own layer, not to the hero, so it starts from his position
    // there and does not follow him afterwards.
    shot->setPosition(getPositionX(), getPositionY() + getContentSize().height);
    scene->getflightAtackEffectNode()->addChild(shot, 1, 2);
    shot->Flight(1);
}

// Runs every frame. isCollision_ is true while the hero can be hit; the first hit clears it, and
// the checks in both loops then end the pass. So he takes at most one hit per frame, and boxes do
// not react while he is recovering.
void Player::checkCollision() {
    BattleContext* scene = runningBattle();
    if (!scene) return;
    auto* controller = GameController::sharedInstance();
    const eng::Rect mine = controller->getViewRect(this);
    for (const eng::RefPtr<eng::Node>& node : scene->getAllEnemy()) {
        if (!isCollision_) return;
        auto* enemy = eng::nodeCast<Enemy>(node.get());
        if (!enemy || enemy->getisDead()) continue;
        if (!mine.intersectsRect(controller->getViewRect(enemy))) continue;
        battle::playSound("System_Damage_0.wav");
        isCollision_ = false;
        // In a field the map is pushed back for 0.4 s and the hero can be hit again after 0.5 s,
        // when the push is over. In a boss scene his own knock-back restores the flag at its end.
        if (!isBoss_) {
            scene->clashEnemy();
            runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                            eng::CallFunc::create([this] { resumeCollinsion(); })));
        } else {
            clash();
        }
        scene->recieveDamage(static_cast<int64_t>(enemy->getatackPoint()));
    }
    for (const eng::RefPtr<eng::Node>& node : scene->getAllTreasure()) {
        if (!isCollision_) return;
        auto* box = eng::nodeCast<TreasureBox>(node.get());
        if (box && mine.intersectsRect(controller->getViewRect(box))) box->clash();
    }
}

void Player::move(float dt) {
    // 5280 units in 20 s, the same 264 a second as the map's scroll, so his pace matches when the
    // map stops and he walks on.
    const float step = dt > 0 ? MapTexture::kScrollLength / (20.0f / dt) : 0.0f;
    setPosition(getPositionX(), getPositionY() + step);
    const eng::Size win = winSize();
    if (!isBoss_) {
        // He has to be a full body height above the window before the scene changes. Stopping all
        // timers first makes the change happen once.
        if (getPositionY() > win.height + getContentSize().height) {
            unscheduleAllSelectors();
            bossStageTransration();
        }
    } else if (getPositionY() > 0.62f * win.height + 60.0f) {
        clash();
    }
}

// Throws the hero back 180 units in half a second, then lets him walk and be hit again.
void Player::clash() {
    if (!isActive_) return;
    // The walk would otherwise work against the push at 264 units a second.
    moveStop();
    runAction(eng::Sequence::create(eng::MoveBy::create(0.5f, eng::Vec2(0, -180)),
                                    eng::CallFunc::create([this] { moveStart(); }),
                                    eng::CallFunc::create([this] { resumeCollinsion(); })));
}

void Player::resumeCollinsion() { isCollision_ = true; }

// Only the flicker of a hit; the hit points are handled by the battle.
void Player::recieveDamage() {
    runAction(eng::Sequence::create(eng::FadeTo::create(0.05f, 100), eng::FadeTo::create(0.1f, 255)));
}

// Restarts the attack at half the interval, and ten seconds later doubleAtackEnd() puts it back.
void Player::doubleAtackStart() {
    isDoubleAtack_ = true;
    atackStart(0.5f);
    runAction(eng::Sequence::create(eng::DelayTime::create(10.0f),
                                    eng::CallFunc::create([this] { doubleAtackEnd(); })));
}

void Player::doubleAtackEnd() {
    isDoubleAtack_ = false;
    // Harmless after the fight has ended: atackStart() returns for an inactive hero.
    atackStart(1);
}

void Player::doubleGoldStart() {
    isDoubleGold_ = true;
    // The ten seconds run on the hero and not on the icon, so the bonus ends on time even if the
    // picture is missing.
    runAction(eng::Sequence::create(eng::DelayTime::create(10.0f),
                                    eng::CallFunc::create([this] { doubleGoldEnd(); })));
    if (auto* icon = eng::Sprite::create("Icon_State_Gold.png")) {
        const eng::Size size = getContentSize();
        icon->setPosition(size.width / 2, 1.5f * size.height);
        addChild(icon, 1, kGoldIconTag);
        icon->runAction(eng::RepeatForever::create(eng::Blink::create(0.5f, 1)));
    }
}

void Player::doubleGoldEnd() {
    isDoubleGold_ = false;
    removeChildByTag(kGoldIconTag);
}

// The battle itself builds the boss scene, which keeps the stage number out of this class.
void Player::bossStageTransration() {
    BattleContext* scene = runningBattle();
    if (!scene) return;
    eng::Director::getInstance()->replaceScene(
        eng::TransitionFade::create(1.0f, scene->createBossScene()));
}

// Ends the fight and places the hero for what follows. On the last stage he steps back to 0.38 of
// the height first and then waits the given seconds; elsewhere he waits first and then walks up to
// 0.65, close to the gate.
void Player::bossClear(float seconds) {
    activateStop();
    const eng::Size win = winSize();
    BattleContext* scene = runningBattle();
    const bool lastStage = scene && scene->getstageNum() == BattleContext::kLastStage;
    auto* after = eng::CallFunc::create([this] { bossClearAfter(); });
    if (lastStage) {
        runAction(eng::Sequence::create(
            eng::MoveTo::create(1.0f, eng::Vec2(win.width / 2, 0.38f * win.height)),
            eng::DelayTime::create(seconds), after));
    } else {
        runAction(eng::Sequence::create(
            eng::DelayTime::create(seconds),
            eng::MoveTo::create(1.0f, eng::Vec2(win.width / 2, 0.65f * win.height)), after));
    }
}

void Player::bossClearAfter() {
    BattleContext* scene = runningBattle();
    if (!scene) return;
    if (scene->getstageNum() == BattleContext::kLastStage) {
        // The last stage has its own ending, which opens the door itself and later calls
        // clearStageAfter().
        scene->lastStageClear();
        return;
    }
    // The door opens before he sets off, so that he walks into the open one.
    scene->doorOpan();
    const eng::Size win = winSize();
    // He moves to 30 units above the gate's foot while shrinking to nothing. The two run side by
    // side and the shrinking lasts longer, so the next step comes after 0.3 + 2 = 2.3 s.
    runAction(eng::Sequence::create(
        eng::DelayTime::create(0.3f),
        eng::Spawn::create(eng::MoveTo::create(1.0f, eng::Vec2(win.width / 2, 0.62f * win.height + 90)),
                           eng::ScaleTo::create(2.0f, 0.0f)),
        eng::CallFunc::create([this] { bossClearAfterAfter(); })));
}

// Gives control back to the battle, which saves the progress and chooses what comes next.
void Player::bossClearAfterAfter() {
    if (BattleContext* scene = runningBattle()) scene->clearStageAfter();
}
